/*
 * Wraps one QTcpSocket in blocking calls, each bounded by the time-out, and reports every failure
 * by throwing std::runtime_error. Lines go out as GBK ended by CR LF and come back as bytes or as
 * GBK-decoded text.
 */
#include "LoginConnection.h"

#include "Gbk.h"

#include <stdexcept>

LoginConnection::LoginConnection(int timeoutMs) : timeoutMs_(timeoutMs) {}

LoginConnection::~LoginConnection() {
    // Closing here lets callers leave by an exception without closing the connection themselves.
    Disconnect();
}

void LoginConnection::Connect(const QString& host, quint16 port) {
    socket_.connectToHost(host, port);
    if (!socket_.waitForConnected(timeoutMs_)) {
        const QString error = socket_.errorString();
        // Aborting leaves the socket unconnected, so the destructor's Disconnect then does
        // nothing.
        socket_.abort();
        throw std::runtime_error("cannot connect to the login server: " + error.toStdString());
    }
}

bool LoginConnection::Connected() const {
    return socket_.state() == QAbstractSocket::ConnectedState;
}

void LoginConnection::Disconnect() {
    if (socket_.state() == QAbstractSocket::UnconnectedState)
        return;
    socket_.disconnectFromHost();
    // disconnectFromHost may close at once when nothing is left to send. Otherwise the code waits
    // up to the time-out and then aborts.
    if (socket_.state() != QAbstractSocket::UnconnectedState && !socket_.waitForDisconnected(timeoutMs_))
        socket_.abort();
}

void LoginConnection::WriteLine(const QString& text) {
    const QByteArray line = toGbk(text) + "\r\n";
    if (socket_.write(line) != line.size())
        throw std::runtime_error("cannot send to the login server");
    // Returns only after every byte has been written out, so a following read starts after the
    // request has left.
    while (socket_.bytesToWrite() > 0)
        if (!socket_.waitForBytesWritten(timeoutMs_))
            throw std::runtime_error("cannot send to the login server: " +
                                     socket_.errorString().toStdString());
}

void LoginConnection::waitForData(const char* what) {
    if (!socket_.waitForReadyRead(timeoutMs_))
        throw std::runtime_error(std::string("no ") + what +
                                 " from the login server: " + socket_.errorString().toStdString());
}

QByteArray LoginConnection::ReadLineBytes() {
    while (!socket_.canReadLine()) {
        // A peer that sends more than kMaxLine bytes without a line end throws here instead of
        // growing the buffer.
        if (socket_.bytesAvailable() > kMaxLine)
            throw std::runtime_error("the login server sent an overlong line");
        waitForData("line");
    }
    QByteArray line = socket_.readLine(kMaxLine + 2);
    if (!line.endsWith('\n'))
        throw std::runtime_error("the login server sent an overlong line");
    // Drops the LF and then a CR if present, so "1.2\r\n" and "1.2\n" both give "1.2".
    line.chop(1);
    if (line.endsWith('\r'))
        line.chop(1);
    return line;
}

QString LoginConnection::ReadLine() {
    return fromGbk(ReadLineBytes());
}

QByteArray LoginConnection::ReadBytes(qint64 count) {
    QByteArray data;
    data.reserve(count);
    while (data.size() < count) {
        // Waits only when nothing is buffered. read asks for the remainder only, so bytes past
        // count stay for the next read.
        if (socket_.bytesAvailable() == 0)
            waitForData("data");
        data += socket_.read(count - data.size());
    }
    return data;
}
