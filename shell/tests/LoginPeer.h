#pragma once

#include "LoginClient.h"
#include "LoginServerThread.h"

#include <QStringList>

// The login-server peer on a thread of its own, listening on a free loopback port, so that the
// client's blocking exchanges can run on the test's thread.
class LoginPeer {
public:
    explicit LoginPeer(LoginServerConfig config);

    quint16 Port() const { return peer_.Port(); }
    // What the peer received, once it has stopped receiving.
    QStringList Requests() const;
    LoginClient Client() const { return LoginClient(QStringLiteral("127.0.0.1"), peer_.Port()); }

    // A loopback port that nobody listens on.
    static quint16 ClosedPort();

private:
    LoginServerThread peer_;
};
