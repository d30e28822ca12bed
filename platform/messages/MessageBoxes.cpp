#include "MessageBoxes.h"

#include <QtGlobal>
#include <utility>

namespace {

// One answerer and one presenter for the whole program.
MessageAnswerer& installedAnswerer() {
    static MessageAnswerer answerer;
    return answerer;
}

IMessagePresenter*& installedPresenter() {
    static IMessagePresenter* presenter = nullptr;
    return presenter;
}

bool show(MessageKind kind, const QString& title, const QString& text) {
    const MessageRequest request{kind, title, text};
    if (const MessageAnswerer a = installedAnswerer())
        return a(request);
    if (IMessagePresenter* presenter = GetMessagePresenter())
        return presenter->Present(request);
    qWarning("%s: %s", qUtf8Printable(title), qUtf8Printable(text));
    return kind != MessageKind::Question;
}

} // namespace

MessageAnswerer SetMessageAnswerer(MessageAnswerer a) {
    return std::exchange(installedAnswerer(), std::move(a));
}

void SetMessagePresenter(IMessagePresenter* presenter) {
    installedPresenter() = presenter;
}

IMessagePresenter* GetMessagePresenter() {
    return installedPresenter();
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
