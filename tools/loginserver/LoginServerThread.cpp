#include "LoginServerThread.h"

#include "LoginServer.h"

LoginServerThread::LoginServerThread(LoginServerConfig config) {
    config.listen = QStringLiteral("127.0.0.1");
    config.port = 0;
    server_ = new LoginServer(std::move(config));
    server_->moveToThread(&thread_);
    // The destructor's quit ends the thread's loop, and this connection then deletes the server.
    QObject::connect(&thread_, &QThread::finished, server_, &QObject::deleteLater);
    thread_.start();
    // The lambda runs Listen on the server's thread and the constructor waits for it, so Listening
    // and Port are set before the constructor returns.
    QMetaObject::invokeMethod(
        server_,
        [this] {
            listening_ = server_->Listen();
            port_ = server_->Port();
        },
        Qt::BlockingQueuedConnection);
}

LoginServerThread::~LoginServerThread() {
    thread_.quit();
    thread_.wait();
}
