#include "LoginServer.h"

#include "LoginServerConnection.h"

#include <QHostAddress>
#include <QMutexLocker>
#include <QTcpServer>
#include <QTcpSocket>

LoginServer::LoginServer(LoginServerConfig config, QObject* parent)
    : QObject(parent), config_(std::move(config)), server_(new QTcpServer(this)) {
    connect(server_, &QTcpServer::newConnection, this, &LoginServer::acceptConnections);
}

bool LoginServer::Listen() {
    QHostAddress address;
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
}

void LoginServer::acceptConnections() {
    while (QTcpSocket* socket = server_->nextPendingConnection())
        new LoginServerConnection(*this, socket);
}
