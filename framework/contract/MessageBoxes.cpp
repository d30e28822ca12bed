#include "MessageBoxes.h"

#include "TfrmInfoBox.h"
#include "TfrmWaringBox.h"
#include "TfrmYesNoBox.h"

#include <QDialog>
#include <memory>

namespace {

MessageAnswerer& answerer() {
    static MessageAnswerer a;
    return a;
}

bool show(MessageKind kind, const QString& title, const QString& text) {
    const MessageRequest request{kind, title, text};
    if (answerer())
        return answerer()(request);
    std::unique_ptr<TfrmInfoBox> box;
    switch (kind) {
    case MessageKind::Information:
        box = std::make_unique<TfrmInfoBox>();
        break;
    case MessageKind::Warning:
        box = std::make_unique<TfrmWaringBox>();
        break;
    case MessageKind::Question:
        box = std::make_unique<TfrmYesNoBox>();
        break;
    }
    box->SetTitle(title);
    box->SetMessage(text);
    const int result = box->exec();
    return kind == MessageKind::Question ? result == QDialog::Accepted : true;
}

} // namespace

MessageAnswerer SetMessageAnswerer(MessageAnswerer a) {
    MessageAnswerer previous = std::move(answerer());
    answerer() = std::move(a);
    return previous;
}

void ShowInfoBox(const QString& text) {
    show(MessageKind::Information, QStringLiteral("提示信息"), text);
}

void ShowWarningBox(const QString& text) {
    show(MessageKind::Warning, QStringLiteral("警告"), text);
}

bool ShowYesNoBox(const QString& text) {
    return show(MessageKind::Question, QStringLiteral("询问"), text);
}
