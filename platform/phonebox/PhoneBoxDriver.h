#pragma once

#include <QObject>
#include <QString>

class QWidget;

namespace phonebox {

// The USB telephone box as the shell sees it: the five calls of the box maker's driver and, once
// the box is bound to a window, one IncomingCall per ringing call. Calls are made on the user
// interface thread only; their results are of no interest.
class PhoneBoxDriver : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Whether the box is there to be bound.
    virtual bool DetectPhoneBox() const = 0;
    virtual void InitDll() = 0;
    virtual void BindWindow(QWidget* window) = 0;
    virtual void UnBindWindow() = 0;
    virtual void OffHookCtrl(int line) = 0;
    virtual void HangUpCtrl(int line) = 0;

signals:
    // The caller's number, in place of the driver's window message.
    void IncomingCall(const QString& number);
};

} // namespace phonebox
