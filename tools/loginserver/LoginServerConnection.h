#pragma once

#include <QObject>

class LoginServer;
class QTcpSocket;

// One client connection of the login server: reads request lines and answers them. It deletes
// itself when the client hangs up.
class LoginServerConnection : public QObject {
    Q_OBJECT
public:
    LoginServerConnection(LoginServer& server, QTcpSocket* socket);

private:
    enum class State { Command, FileName, DownloadConfirmation, CompanyNumber };

    void readLines();
    void handle(const QString& line);
    void sendLine(const QString& text);
    void sendUpdater();
    void answerCompany(const QString& number);

    LoginServer& server_;
    QTcpSocket* socket_;
    State state_ = State::Command;
};
