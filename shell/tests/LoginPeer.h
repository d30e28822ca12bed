#pragma once

#include "LoginClient.h"
#include "LoginServerConfig.h"

#include <QStringList>
#include <QThread>

class LoginServer;

// The login-server peer on a thread of its own, listening on a free loopback port, so that the
// client's blocking exchanges can run on the test's thread.
class LoginPeer {
public:
    explicit LoginPeer(LoginServerConfig config);
    ~LoginPeer();

    quint16 Port() const { return port_; }
    // What the peer received, once it has stopped receiving.
    QStringList Requests() const;
    LoginClient Client() const { return LoginClient(QStringLiteral("127.0.0.1"), port_); }

    // A loopback port that nobody listens on.
    static quint16 ClosedPort();

private:
    QThread thread_;
    LoginServer* server_ = nullptr;
    quint16 port_ = 0;
};
