#include "LoginServerConnection.h"

#include "Gbk.h"
#include "LoginParameters.h"
#include "LoginServer.h"
#include "TextUtils.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>
#include <QTcpSocket>
#include <QTimer>

LoginServerConnection::LoginServerConnection(LoginServer& server, QTcpSocket* socket, QString address)
    : QObject(socket), server_(server), socket_(socket), address_(std::move(address)),
      idle_(deadline(server.Config().idleMilliseconds)), line_(deadline(server.Config().lineMilliseconds)),
      unsent_(deadline(server.Config().unsentMilliseconds)) {
    // The socket holds at most one line with its CR LF of what the client sent, and the connection
    // one more; the rest waits in the system, and the client's sending waits with it, until lines
    // are taken.
    socket_->setReadBufferSize(LoginServer::kMaxLine + 3);
    // Reading or a download going out is activity; silence past the interval ends the connection.
    connect(socket_, &QTcpSocket::bytesWritten, idle_, qOverload<>(&QTimer::start));
    connect(socket_, &QTcpSocket::bytesWritten, this, &LoginServerConnection::repliesSent);
    connect(socket_, &QTcpSocket::readyRead, this, &LoginServerConnection::readLines);
    connect(socket_, &QTcpSocket::disconnected, socket_, &QObject::deleteLater);
    idle_->start();
    readLines();
}

LoginServerConnection::~LoginServerConnection() {
    server_.ConnectionEnded(address_);
}

QTimer* LoginServerConnection::deadline(int milliseconds) {
    auto* timer = new QTimer(this);
    timer->setSingleShot(true);
    timer->setInterval(milliseconds);
    connect(timer, &QTimer::timeout, this, &LoginServerConnection::drop);
    return timer;
}

void LoginServerConnection::drop() {
    socket_->abort();
    socket_->deleteLater();
}

void LoginServerConnection::readLines() {
    idle_->start();
    const qint64 maxUnsent = server_.Config().maxUnsentBytes;
    // The longest request with its CR LF.
    constexpr qsizetype longest = LoginServer::kMaxLine + 2;
    while (socket_->state() == QAbstractSocket::ConnectedState) {
        const qsizetype end = pending_.indexOf('\n');
        if (end < 0) {
            // A line that does not end within the longest is no request.
            if (pending_.size() > longest) {
                drop();
                return;
            }
            if (socket_->bytesAvailable() == 0)
                break;
            // Taken out of the socket's buffer, so that it reads on once it is empty: the socket reads
            // no further while what it holds is left in it.
            pending_ += socket_->read(longest + 1 - pending_.size());
            continue;
        }
        // A client that sends requests without taking the replies gets no more queued for it: its
        // requests wait until the replies have gone out, and it is closed if they do not in time.
        if (socket_->bytesToWrite() > maxUnsent) {
            line_->stop();
            if (!unsent_->isActive())
                unsent_->start();
            return;
        }
        line_->stop();
        if (end + 1 > longest) {
            drop();
            return;
        }
        QByteArray line = pending_.left(end);
        pending_.remove(0, end + 1);
        if (line.endsWith('\r'))
            line.chop(1);
        handle(fromGbk(line));
        server_.NoteUnsent(socket_->bytesToWrite());
    }
    if (socket_->state() != QAbstractSocket::ConnectedState)
        return;
    // A line begun must be complete within the line time, however its bytes trickle in.
    if (!pending_.isEmpty() && !line_->isActive())
        line_->start();
}

void LoginServerConnection::repliesSent() {
    if (unsent_->isActive() && socket_->bytesToWrite() <= server_.Config().maxUnsentBytes) {
        unsent_->stop();
        readLines();
    }
}

void LoginServerConnection::sendLine(const QString& text) {
    socket_->write(toGbk(text) + "\r\n");
}

void LoginServerConnection::handle(const QString& line) {
    server_.AddRequest(line);
    const LoginServerConfig& config = server_.Config();
    switch (state_) {
    case State::Command:
        if (line == QLatin1String("10004")) {
            sendLine(config.clientVersion);
        } else if (line == QLatin1String("10005")) {
            sendLine(config.updaterVersion);
        } else if (line == QLatin1String("10002")) {
            sendLine(config.downloadPrompt);
            state_ = State::FileName;
        } else if (line == QLatin1String("10001")) {
            state_ = State::CompanyNumber;
        } else {
            socket_->disconnectFromHost();
        }
        break;
    case State::FileName:
        if (line == QLatin1String("vtapp\\Updater.exe")) {
            sendUpdater();
        } else {
            sendLine(QStringLiteral("-1"));
            state_ = State::Command;
        }
        break;
    case State::DownloadConfirmation:
        state_ = State::Command;
        break;
    case State::CompanyNumber:
        answerCompany(line);
        state_ = State::Command;
        break;
    }
}

void LoginServerConnection::sendUpdater() {
    const LoginServerConfig& config = server_.Config();
    QByteArray bytes;
    if (!config.updaterFile.isEmpty()) {
        QFile file(config.updaterFile);
        if (file.open(QIODevice::ReadOnly))
            bytes = file.readAll();
    }
    const bool brokenOff = config.announcedUpdaterSize >= 0;
    sendLine(QString::number(brokenOff ? config.announcedUpdaterSize : bytes.size()));
    socket_->write(bytes);
    if (brokenOff) {
        socket_->disconnectFromHost();
        return;
    }
    state_ = State::DownloadConfirmation;
}

void LoginServerConnection::answerCompany(const QString& number) {
    const LoginServerConfig::Company* company = server_.Config().FindCompany(number);
    if (company && !company->reply.isEmpty()) {
        sendLine(company->reply);
        socket_->disconnectFromHost();
        return;
    }
    // The exchange ends with the answer: the client hangs up after it, and so does the server.
    const auto hangUp = qScopeGuard([this] { socket_->disconnectFromHost(); });
    QJsonObject answer;
    if (!company) {
        answer.insert(QStringLiteral("code"), QStringLiteral("1"));
        answer.insert(QStringLiteral("msg"), QStringLiteral("企业号不存在，请检查后重新输入！"));
    } else {
        bool isNumber = false;
        const int code = company->code.toInt(&isNumber);
        answer.insert(QStringLiteral("code"),
                      company->numericCode && isNumber ? QJsonValue(code) : QJsonValue(company->code));
        answer.insert(QStringLiteral("msg"), company->msg);
    }
    sendLine(QString::fromUtf8(QJsonDocument(answer).toJson(QJsonDocument::Compact)));
    if (company && company->code == QLatin1String("0"))
        sendLine(ScrambleText(LoginParameters::Join(company->entries)));
}

#include "moc_LoginServerConnection.cpp"
