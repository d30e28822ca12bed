#pragma once

#include <QByteArray>
#include <QString>
#include <QTcpSocket>

// One connection to the login server: lines of GBK text ended by CR LF, and raw bytes. Every
// connect and every read waits at most the time-out; a time-out, a closed connection or any other
// socket failure throws std::runtime_error.
class LoginConnection {
public:
    static constexpr int kTimeoutMs = 2000;
    // A reply line longer than this is not a reply of the protocol.
    static constexpr qsizetype kMaxLine = 64 * 1024;

    explicit LoginConnection(int timeoutMs = kTimeoutMs);
    ~LoginConnection();
    LoginConnection(const LoginConnection&) = delete;
    LoginConnection& operator=(const LoginConnection&) = delete;

    void Connect(const QString& host, quint16 port);
    bool Connected() const;
    void Disconnect();

    void WriteLine(const QString& text);
    // The next line without its line end, as text and as the bytes that arrived.
    QString ReadLine();
    QByteArray ReadLineBytes();
    // Exactly count bytes.
    QByteArray ReadBytes(qint64 count);

private:
    void waitForData(const char* what);

    int timeoutMs_;
    QTcpSocket socket_;
};
