#pragma once

#include "LoginServerConfig.h"

#include <QThread>

class LoginServer;

// A login server on a thread of its own, listening on a free loopback port, so that code that waits
// on sockets (a client's blocking exchanges, a test) can run on the calling thread.
class LoginServerThread {
public:
    explicit LoginServerThread(LoginServerConfig config);
    ~LoginServerThread();
    LoginServerThread(const LoginServerThread&) = delete;
    LoginServerThread& operator=(const LoginServerThread&) = delete;

    bool Listening() const { return listening_; }
    quint16 Port() const { return port_; }
    // The server; its functions documented as safe from any thread are.
    LoginServer& Server() const { return *server_; }

private:
    QThread thread_;
    LoginServer* server_ = nullptr;
    quint16 port_ = 0;
    bool listening_ = false;
};
