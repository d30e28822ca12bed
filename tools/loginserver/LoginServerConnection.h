#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class LoginServer;
class QTcpSocket;
class QTimer;

// One client connection of the login server: reads request lines and answers them. It deletes
// itself when the client hangs up, sends a line longer than the server's limit or slower than its
// line time, stays silent past the idle time, leaves its replies untaken past the unsent time, or has
// had the answer to a company login.
class LoginServerConnection : public QObject {
    Q_OBJECT
public:
    // address: the peer's, as the server counts it (LoginServer::AddressKey).
    LoginServerConnection(LoginServer& server, QTcpSocket* socket, QString address);
    ~LoginServerConnection() override;

private:
    enum class State { Command, FileName, DownloadConfirmation, CompanyNumber };

    void readLines();
    void repliesSent();
    void handle(const QString& line);
    void sendLine(const QString& text);
    void sendUpdater();
    void answerCompany(const QString& number);
    void drop();
    // A single-shot timer that drops the connection when it runs out.
    QTimer* deadline(int milliseconds);

    LoginServer& server_;
    QTcpSocket* socket_;
    QString address_;
    // What has been read of the request line not yet complete: at most the longest line and a byte.
    QByteArray pending_;
    QTimer* idle_;
    QTimer* line_;
    QTimer* unsent_;
    State state_ = State::Command;
};
