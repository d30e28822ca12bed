/*
 * Installs TWindowPlacement when the application object is built. notify runs every event delivery
 * inside a try: db::Abort is dropped silently, a db::Error goes to handler_ as it is, and another
 * std::exception goes as a db::Error built from what(). With no handler set, the exception is
 * simply dropped. An event that threw returns false.
 */
#include "TClientApplication.h"

#include "TWindowPlacement.h"

TClientApplication::TClientApplication(int& argc, char** argv) : QApplication(argc, argv) {
    TWindowPlacement::Install();
}

bool TClientApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const db::Abort&) {
    } catch (const db::Error& e) {
        if (handler_)
            handler_(e);
    } catch (const std::exception& e) {
        if (handler_)
            handler_(db::Error(QString::fromUtf8(e.what())));
    }
    return false;
}

#include "moc_TClientApplication.cpp"
