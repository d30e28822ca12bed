/*
 * Sends each box through one path. When an answerer is installed on the application object, the
 * request goes to it and its return is the answer. Otherwise the matching dialog is built, run
 * modally and discarded. SetMessageAnswerer swaps the heap-held answerer and hands the old one
 * back.
 */
#include "MessageBoxes.h"

#include "TfrmInfoBox.h"
#include "TfrmWaringBox.h"
#include "TfrmYesNoBox.h"

#include <QCoreApplication>
#include <QDialog>
#include <QVariant>
#include <memory>

namespace {

// Every module library carries its own copy of this unit, so the answerer lives once for the whole
// process, on the application object, where every copy finds it.
constexpr char kAnswererProperty[] = "vt.messageAnswerer";

MessageAnswerer* installedAnswerer() {
    if (!qApp)
        return nullptr;
    // The property holds the answerer's address as a number; no property reads back as 0 and so as
    // no answerer.
    return reinterpret_cast<MessageAnswerer*>(qApp->property(kAnswererProperty).value<quintptr>());
}

MessageAnswerer answerer() {
    MessageAnswerer* a = installedAnswerer();
    // A copy is returned, so an answerer that replaces itself while answering keeps running.
    return a ? *a : MessageAnswerer();
}

bool show(MessageKind kind, const QString& title, const QString& text) {
    const MessageRequest request{kind, title, text};
    if (const MessageAnswerer a = answerer())
        return a(request);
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
    // Only a question reads the dialog's result, true when accepted; information and warnings
    // always answer true.
    return kind == MessageKind::Question ? result == QDialog::Accepted : true;
}

} // namespace

MessageAnswerer SetMessageAnswerer(MessageAnswerer a) {
    // The old answerer's storage is freed on return, and its function is moved out first so the
    // caller gets it back.
    std::unique_ptr<MessageAnswerer> old(installedAnswerer());
    MessageAnswerer previous = old ? std::move(*old) : MessageAnswerer();
    if (qApp)
        qApp->setProperty(kAnswererProperty,
                          QVariant::fromValue<quintptr>(
                              a ? reinterpret_cast<quintptr>(new MessageAnswerer(std::move(a))) : 0));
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
