#include "MessageBoxes.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace {

MessageAnswerer& answerer() {
    static MessageAnswerer a;
    return a;
}

bool show(MessageKind kind, const QString& title, const QString& text) {
    const MessageRequest request{kind, title, text};
    if (answerer())
        return answerer()(request);
    QMessageBox box;
    box.setWindowTitle(title);
    box.setText(text);
    switch (kind) {
    case MessageKind::Information:
        box.setIcon(QMessageBox::Information);
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case MessageKind::Warning:
        box.setIcon(QMessageBox::Warning);
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case MessageKind::Question:
        box.setIcon(QMessageBox::Question);
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.button(QMessageBox::Yes)->setText(QStringLiteral("是"));
        box.button(QMessageBox::No)->setText(QStringLiteral("否"));
        break;
    }
    const int result = box.exec();
    return kind == MessageKind::Question ? result == QMessageBox::Yes : true;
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
