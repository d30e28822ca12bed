#pragma once

#include <QApplication>
#include <functional>

// The program's application object. An exception that escapes an event handler reaches the
// installed handler with its message instead of ending the program.
class TClientApplication : public QApplication {
    Q_OBJECT
public:
    using ExceptionHandler = std::function<void(const QString& message)>;

    TClientApplication(int& argc, char** argv);

    void SetExceptionHandler(ExceptionHandler handler) { handler_ = std::move(handler); }
    bool notify(QObject* receiver, QEvent* event) override;

private:
    ExceptionHandler handler_;
};
