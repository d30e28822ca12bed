/*
 * Simulates the telephone box. The driver calls only append to a call log and set the bound window
 * or off-hook state, and a call is reported by emitting IncomingCall. Ring requests come
 * in-process or over a local socket: Listen accepts connections, Serve reads one line from each,
 * Answer checks it, and Ring emits the number after the reply is written and the connection
 * closed. Ringing needs a bound window that still exists, because window_ is a QPointer that turns
 * null when the widget is destroyed.
 */
#include "SimulatedPhoneBox.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QRegularExpression>
#include <QWidget>

namespace phonebox {

namespace {

// The most bytes buffered while waiting for a newline; past this an unfinished request is refused.
constexpr int kMaxLine = 256;

} // namespace

SimulatedPhoneBox::SimulatedPhoneBox(QObject* parent) : PhoneBoxDriver(parent) {}

SimulatedPhoneBox::~SimulatedPhoneBox() = default;

QString SimulatedPhoneBox::DefaultSocketName() {
    QString user = qEnvironmentVariable("USER");
    if (user.isEmpty())
        user = qEnvironmentVariable("USERNAME");
    // Only letters, digits, '_', '.' and '-' survive, e.g. a user "ops user" gives
    // "vt-phonebox-opsuser"; a name left empty gives the shared base name.
    user.remove(QRegularExpression(QStringLiteral("[^A-Za-z0-9_.-]")));
    return user.isEmpty() ? QStringLiteral("vt-phonebox") : QStringLiteral("vt-phonebox-") + user;
}

void SimulatedPhoneBox::InitDll() {
    calls_ << QStringLiteral("InitDll");
}

void SimulatedPhoneBox::BindWindow(QWidget* window) {
    calls_ << QStringLiteral("BindWindow");
    window_ = window;
}

void SimulatedPhoneBox::UnBindWindow() {
    calls_ << QStringLiteral("UnBindWindow");
    window_ = nullptr;
}

void SimulatedPhoneBox::OffHookCtrl(int line) {
    calls_ << QStringLiteral("OffHookCtrl(%1)").arg(line);
    offHook_ = true;
}

void SimulatedPhoneBox::HangUpCtrl(int line) {
    calls_ << QStringLiteral("HangUpCtrl(%1)").arg(line);
    offHook_ = false;
}

bool SimulatedPhoneBox::Ring(const QString& number) {
    if (!IsBound() || number.isEmpty() || number.size() > kMaxNumberLength)
        return false;
    emit IncomingCall(number);
    return true;
}

bool SimulatedPhoneBox::Listen(const QString& socketName, QString* error) {
    // Listening again replaces the previous server, and its newConnection connection goes with it.
    delete server_;
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    // A socket file left behind by a program that ended without closing it would block the name.
    QLocalServer::removeServer(socketName);
    if (!server_->listen(socketName)) {
        if (error)
            *error = server_->errorString();
        delete server_;
        server_ = nullptr;
        return false;
    }
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = server_->nextPendingConnection())
            Serve(socket);
    });
    return true;
}

QString SimulatedPhoneBox::SocketName() const {
    return server_ ? server_->serverName() : QString();
}

void SimulatedPhoneBox::Serve(QLocalSocket* socket) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    // A request may arrive in pieces; each readyRead waits for a whole line unless more than
    // kMaxLine bytes are already buffered without one.
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
        if (!socket->canReadLine()) {
            if (socket->bytesAvailable() > kMaxLine) {
                socket->write("ERROR line too long\n");
                socket->disconnectFromServer();
            }
            return;
        }
        const QByteArray line = socket->readLine(kMaxLine + 1);
        QString number;
        const QByteArray reply = Answer(line.trimmed(), &number);
        socket->write(reply);
        socket->flush();
        // Each connection carries one request: the box disconnects after answering, and the socket
        // deletes itself on disconnected.
        socket->disconnectFromServer();
        // After the reply, so a slow handler of the call does not keep the tool waiting.
        if (!number.isEmpty())
            Ring(number);
    });
}

QByteArray SimulatedPhoneBox::Answer(const QByteArray& line, QString* accepted) const {
    if (!line.startsWith("RING ") && line != "RING")
        return "ERROR unknown request\n";
    // Worked: "RING  0571-88886666 \r\n" trims to "RING  0571-88886666", and the text after the
    // five bytes of "RING " trims to "0571-88886666"; a bare "RING" leaves nothing.
    const QString number = QString::fromUtf8(line.mid(5)).trimmed();
    if (number.isEmpty())
        return "ERROR no number\n";
    if (number.size() > kMaxNumberLength)
        return "ERROR number too long\n";
    for (const QChar c : number)
        if (!c.isPrint())
            return "ERROR number holds control characters\n";
    // Checked after the number, so a malformed request gets its own error even while unbound.
    if (!IsBound())
        return "ERROR the box is not bound to a window\n";
    *accepted = number;
    return "OK\n";
}

} // namespace phonebox

#include "moc_SimulatedPhoneBox.cpp"
