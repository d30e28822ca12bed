#pragma once

#include "PhoneBoxDriver.h"

#include <QPointer>
#include <QStringList>

class QLocalServer;
class QLocalSocket;
class QWidget;

namespace phonebox {

// A telephone box without hardware, for tests and for machines without a box. It rings when told
// to, in-process (Ring) or through a local socket (Listen; the ringphone tool sends
// "RING <number>" and gets "OK" or "ERROR <reason>"). Like the real box it reports calls only
// while bound to a window.
class SimulatedPhoneBox : public PhoneBoxDriver {
    Q_OBJECT
public:
    static constexpr int kMaxNumberLength = 64;

    explicit SimulatedPhoneBox(QObject* parent = nullptr);
    ~SimulatedPhoneBox() override;

    // The local socket name that Listen and ringphone use unless told otherwise (one per user).
    static QString DefaultSocketName();

    bool DetectPhoneBox() const override { return true; }
    void InitDll() override;
    void BindWindow(QWidget* window) override;
    void UnBindWindow() override;
    void OffHookCtrl(int line) override;
    void HangUpCtrl(int line) override;

    // Reports a call with that number; false (and no call) while not bound or for an empty or
    // overlong number.
    bool Ring(const QString& number);
    // Starts answering ring requests on the socket; false with the reason when it cannot.
    bool Listen(const QString& socketName, QString* error = nullptr);
    QString SocketName() const;

    // Bound to a window that still exists.
    bool IsBound() const { return !window_.isNull(); }
    bool IsOffHook() const { return offHook_; }
    // The driver calls made so far, e.g. "InitDll", "BindWindow", "OffHookCtrl(0)".
    QStringList Calls() const { return calls_; }

private:
    void Serve(QLocalSocket* socket);
    // The reply to one request line; the number to ring when the request is accepted.
    QByteArray Answer(const QByteArray& line, QString* accepted) const;

    QLocalServer* server_ = nullptr;
    QPointer<QWidget> window_;
    bool offHook_ = false;
    QStringList calls_;
};

} // namespace phonebox
