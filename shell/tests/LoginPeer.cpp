#include "LoginPeer.h"

#include "LoginServer.h"

#include <QTcpServer>
#include <stdexcept>

LoginPeer::LoginPeer(LoginServerConfig config) {
    config.listen = QStringLiteral("127.0.0.1");
    config.port = 0;
    server_ = new LoginServer(std::move(config));
    server_->moveToThread(&thread_);
    QObject::connect(&thread_, &QThread::finished, server_, &QObject::deleteLater);
    thread_.start();
    bool listening = false;
    QMetaObject::invokeMethod(
        server_,
        [this, &listening] {
            listening = server_->Listen();
            port_ = server_->Port();
        },
        Qt::BlockingQueuedConnection);
    if (!listening)
        throw std::runtime_error("the login peer cannot listen");
}

LoginPeer::~LoginPeer() {
    thread_.quit();
    thread_.wait();
}

QStringList LoginPeer::Requests() const {
    return server_->Requests();
}

quint16 LoginPeer::ClosedPort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}
