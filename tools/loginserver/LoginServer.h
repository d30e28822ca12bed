#pragma once

#include "LoginServerConfig.h"

#include <QAbstractSocket>
#include <QHash>
#include <QMutex>
#include <QObject>
#include <QStringList>

class QHostAddress;
class QTcpServer;
class QTimer;

// A login server for tests and demonstrations: answers the client's line protocol on one address
// and port, one connection at a time or many, from its configuration. It keeps the last lines it
// received (no secrets pass that way) for tests to inspect.
//
// What a peer can make it hold is bounded: a line longer than kMaxLine ends its connection, and so
// does a line not complete within the configured line time from its first byte; only the last
// kKeptRequests lines are kept; a connection silent for the configured idle time is closed; while
// more of a connection's replies than the configured bound wait to be sent, its further requests are
// not read (so what it has queued is at most the bound and one reply), and it is closed when they
// wait longer than the configured time; connections beyond the configured number of clients, or
// beyond the configured number from one address (so that one address cannot take every place), are
// closed as they arrive; and when accepting fails (no descriptors left) it stops accepting for a
// while, longer each time, instead of trying again at once.
class LoginServer : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kMaxLine = 1024;
    static constexpr int kKeptRequests = 1000;

    explicit LoginServer(LoginServerConfig config, QObject* parent = nullptr);
    // Ends the open connections while this is still whole: they report their end to it.
    ~LoginServer() override;

    // Listens on the configured address and port (0: any free port). False with ErrorString set
    // when that fails.
    bool Listen();
    quint16 Port() const;
    QString ErrorString() const;
    const LoginServerConfig& Config() const { return config_; }

    // The last kKeptRequests lines received, in order; safe from any thread.
    QStringList Requests() const;
    void AddRequest(const QString& line);
    // Connections open now, in all and from one address; safe from any thread.
    int Clients() const;
    int ClientsFrom(const QHostAddress& address) const;
    // Called by a connection from that address (AddressKey) as it ends.
    void ConnectionEnded(const QString& address);
    // One text for each peer address: an IPv4 address the same whether it came as such or mapped
    // into IPv6.
    static QString AddressKey(const QHostAddress& address);
    // The most reply bytes any connection has had waiting to be sent, so far; safe from any thread.
    qint64 MostUnsent() const;
    // Called by a connection after it queued replies, with what waits to be sent now.
    void NoteUnsent(qint64 bytes);

private:
    void acceptConnections();
    void acceptFailed(QAbstractSocket::SocketError error);

    LoginServerConfig config_;
    QTcpServer* server_;
    QTimer* resume_;
    int backOffMs_ = 0;
    mutable QMutex mutex_;
    QStringList requests_;
    int clients_ = 0;
    QHash<QString, int> clientsFrom_;
    qint64 mostUnsent_ = 0;
};
