#pragma once

#include "DbError.h"

#include <QApplication>
#include <functional>

// The program's application object. An exception that escapes an event handler reaches the
// installed handler as a db::Error (another exception as an error of kind Other with its message)
// instead of ending the program. Every window it shows keeps the position the program gives it
// (TWindowPlacement), whatever the window manager reports while it takes the window over.
class TClientApplication : public QApplication {
    Q_OBJECT
public:
    using ExceptionHandler = std::function<void(const db::Error& error)>;

    TClientApplication(int& argc, char** argv);

    void SetExceptionHandler(ExceptionHandler handler) { handler_ = std::move(handler); }
    bool notify(QObject* receiver, QEvent* event) override;

private:
    ExceptionHandler handler_;
};
