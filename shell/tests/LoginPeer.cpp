#include "LoginPeer.h"

#include "LoginServer.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <stdexcept>

LoginPeer::LoginPeer(LoginServerConfig config) : peer_(std::move(config)) {
    if (!peer_.Listening())
        throw std::runtime_error("the login peer cannot listen");
}

QStringList LoginPeer::Requests() const {
    // The client may return before the peer's thread has read its last line (it sends and closes):
    // wait until the list has stopped growing.
    QElapsedTimer clock;
    clock.start();
    QStringList seen = peer_.Server().Requests();
    QElapsedTimer quiet;
    quiet.start();
    while (quiet.elapsed() < 150 && clock.elapsed() < 3000) {
        QThread::msleep(10);
        const QStringList now = peer_.Server().Requests();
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
