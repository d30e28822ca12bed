/*
 * Runs a bounded TCP listener for the login server and keeps the counts and request log that its
 * connections report back. Each accepted socket is checked against the overall and per-address
 * limits under the mutex, then handed to a LoginServerConnection. That connection later calls
 * AddRequest, NoteUnsent and ConnectionEnded, and tests read the same state through the locked
 * getters. When an accept fails, accepting pauses, and a single-shot timer resumes it after a
 * delay that doubles up to a cap.
 */
#include "LoginServer.h"

#include "LoginServerConnection.h"

#include <QHostAddress>
#include <QMutexLocker>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace {

constexpr int kFirstBackOffMs = 50;
constexpr int kLongestBackOffMs = 5000;

} // namespace

LoginServer::LoginServer(LoginServerConfig config, QObject* parent)
    : QObject(parent), config_(std::move(config)), server_(new QTcpServer(this)), resume_(new QTimer(this)) {
    resume_->setSingleShot(true);
    connect(resume_, &QTimer::timeout, server_, &QTcpServer::resumeAccepting);
    connect(server_, &QTcpServer::newConnection, this, &LoginServer::acceptConnections);
    connect(server_, &QTcpServer::acceptError, this, &LoginServer::acceptFailed);
}

bool LoginServer::Listen() {
    QHostAddress address;
    // Listen text that does not parse as an address falls back to the loopback address.
    if (!address.setAddress(config_.listen))
        address = QHostAddress::LocalHost;
    return server_->listen(address, config_.port);
}

quint16 LoginServer::Port() const {
    return server_->serverPort();
}

QString LoginServer::ErrorString() const {
    return server_->errorString();
}

QStringList LoginServer::Requests() const {
    QMutexLocker lock(&mutex_);
    return requests_;
}

void LoginServer::AddRequest(const QString& line) {
    QMutexLocker lock(&mutex_);
    requests_ << line;
    // Dropping the oldest line keeps the list at kKeptRequests, even with many connections adding
    // to it.
    if (requests_.size() > kKeptRequests)
        requests_.removeFirst();
}

int LoginServer::Clients() const {
    QMutexLocker lock(&mutex_);
    return clients_;
}

int LoginServer::ClientsFrom(const QHostAddress& address) const {
    QMutexLocker lock(&mutex_);
    return clientsFrom_.value(AddressKey(address));
}

QString LoginServer::AddressKey(const QHostAddress& address) {
    bool isIPv4 = false;
    const quint32 ipv4 = address.toIPv4Address(&isIPv4);
    return isIPv4 ? QHostAddress(ipv4).toString() : address.toString();
}

LoginServer::~LoginServer() {
    // Accepted sockets are children of the server, and each connection is a child of its socket.
    // Deleting the server here runs their destructors, and so ConnectionEnded, while this object's
    // members still exist.
    delete server_;
}

void LoginServer::ConnectionEnded(const QString& address) {
    QMutexLocker lock(&mutex_);
    --clients_;
    // The entry is removed at zero so that the hash holds only addresses with open connections.
    if (--clientsFrom_[address] <= 0)
        clientsFrom_.remove(address);
}

qint64 LoginServer::MostUnsent() const {
    QMutexLocker lock(&mutex_);
    return mostUnsent_;
}

void LoginServer::NoteUnsent(qint64 bytes) {
    QMutexLocker lock(&mutex_);
    mostUnsent_ = qMax(mostUnsent_, bytes);
}

void LoginServer::acceptConnections() {
    // A successful accept restarts the back-off sequence at its first step.
    backOffMs_ = 0;
    while (QTcpSocket* socket = server_->nextPendingConnection()) {
        const QString address = AddressKey(socket->peerAddress());
        {
            QMutexLocker lock(&mutex_);
            // The check and the increment share one lock, so the limits and the counts seen from
            // other threads stay consistent.
            if (clients_ >= config_.maxClients ||
                clientsFrom_.value(address) >= config_.maxClientsPerAddress) {
                lock.unlock();
                socket->abort();
                socket->deleteLater();
                continue;
            }
            ++clients_;
            ++clientsFrom_[address];
        }
        new LoginServerConnection(*this, socket, address);
    }
}

void LoginServer::acceptFailed(QAbstractSocket::SocketError) {
    // Out of descriptors, the listening socket stays readable: trying again at once would spin.
    server_->pauseAccepting();
    // Successive failures wait 50, 100, 200, 400, 800, 1600 and 3200 ms, then 5000 ms each time,
    // since 6400 is capped.
    backOffMs_ = backOffMs_ == 0 ? kFirstBackOffMs : qMin(backOffMs_ * 2, kLongestBackOffMs);
    resume_->start(backOffMs_);
}

#include "moc_LoginServer.cpp"
