#pragma once

#include <QEvent>

// Messages a data module sends its owner window around every open of a client data set. They are
// delivered synchronously (QCoreApplication::sendEvent); the window shows its loading panel on
// WM_LOADING_SHOW and hides it on WM_LOADING_HIDE.
inline constexpr int WM_LOADING_SHOW = 4027;
inline constexpr int WM_LOADING_HIDE = 4028;

// A data module's message to its window. The event type is a fixed number, not a registered one,
// the same in every build of a module library and of the program.
class ModuleMessageEvent : public QEvent {
public:
    static constexpr QEvent::Type EventType = QEvent::Type(QEvent::User + 4027);

    explicit ModuleMessageEvent(int code) : QEvent(EventType), m_code(code) {}

    // WM_LOADING_SHOW or WM_LOADING_HIDE.
    int code() const { return m_code; }

private:
    int m_code;
};
