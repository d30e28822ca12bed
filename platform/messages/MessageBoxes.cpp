#include "MessageBoxes.h"

#include <QCoreApplication>
#include <QVariant>
#include <memory>

namespace {

// Every module library carries its own copy of this unit, so the answerer and the presenter live
// once for the whole process, on the application object, where every copy finds them.
constexpr char kAnswererProperty[] = "vt.messageAnswerer";
constexpr char kPresenterProperty[] = "vt.messagePresenter";

MessageAnswerer* installedAnswerer() {
    if (!qApp)
        return nullptr;
    return reinterpret_cast<MessageAnswerer*>(qApp->property(kAnswererProperty).value<quintptr>());
}

MessageAnswerer answerer() {
    MessageAnswerer* a = installedAnswerer();
    return a ? *a : MessageAnswerer();
}

bool show(MessageKind kind, const QString& title, const QString& text) {
    const MessageRequest request{kind, title, text};
    if (const MessageAnswerer a = answerer())
        return a(request);
    if (IMessagePresenter* presenter = GetMessagePresenter())
        return presenter->Present(request);
    qWarning("%s: %s", qUtf8Printable(title), qUtf8Printable(text));
    return kind != MessageKind::Question;
}

} // namespace

MessageAnswerer SetMessageAnswerer(MessageAnswerer a) {
    std::unique_ptr<MessageAnswerer> old(installedAnswerer());
    MessageAnswerer previous = old ? std::move(*old) : MessageAnswerer();
    if (qApp)
        qApp->setProperty(kAnswererProperty,
                          QVariant::fromValue<quintptr>(
                              a ? reinterpret_cast<quintptr>(new MessageAnswerer(std::move(a))) : 0));
    return previous;
}

void SetMessagePresenter(IMessagePresenter* presenter) {
    if (qApp)
        qApp->setProperty(kPresenterProperty,
                          QVariant::fromValue<quintptr>(reinterpret_cast<quintptr>(presenter)));
}

IMessagePresenter* GetMessagePresenter() {
    if (!qApp)
        return nullptr;
    return reinterpret_cast<IMessagePresenter*>(qApp->property(kPresenterProperty).value<quintptr>());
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
