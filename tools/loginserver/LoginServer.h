#pragma once

#include "LoginServerConfig.h"

#include <QMutex>
#include <QObject>
#include <QStringList>

class QTcpServer;

// A login server for tests and demonstrations: answers the client's line protocol on one address
// and port, one connection at a time or many, from its configuration. It keeps the lines it
// received (no secrets pass that way) for tests to inspect.
class LoginServer : public QObject {
    Q_OBJECT
public:
    explicit LoginServer(LoginServerConfig config, QObject* parent = nullptr);

    // Listens on the configured address and port (0: any free port). False with ErrorString set
    // when that fails.
    bool Listen();
    quint16 Port() const;
    QString ErrorString() const;
    const LoginServerConfig& Config() const { return config_; }

    // Every line received so far, in order; safe from any thread.
    QStringList Requests() const;
    void AddRequest(const QString& line);

private:
    void acceptConnections();

    LoginServerConfig config_;
    QTcpServer* server_;
    mutable QMutex mutex_;
    QStringList requests_;
};
