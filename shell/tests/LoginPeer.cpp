#include "LoginPeer.h"

#include "LoginServer.h"

#include <QElapsedTimer>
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
    // The client may return before the peer's thread has read its last line (it sends and closes):
    // wait until the list has stopped growing.
    QElapsedTimer clock;
    clock.start();
    QStringList seen = server_->Requests();
    QElapsedTimer quiet;
    quiet.start();
    while (quiet.elapsed() < 150 && clock.elapsed() < 3000) {
        QThread::msleep(10);
        const QStringList now = server_->Requests();
        if (now != seen) {
            seen = now;
            quiet.restart();
        }
    }
    return seen;
}

quint16 LoginPeer::ClosedPort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}
