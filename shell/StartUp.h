#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

// The start-up steps before any window: the login-server address from system.config, the refresh
// of the updater program (on every start), and unless the first argument is exactly "NoUpdate"
// the version check with the hand-over to the updater.
class StartUp {
public:
    struct Options {
        QString programFolder; // holds system.config and Config.ini
        QString workingFolder; // holds the updater
        QString defaultServer;
        quint16 port = 2121;
        QByteArray updaterSha256;
        int timeoutMs = 2000;
    };
    enum class Result { Continue, HandedOver };
    // Shows a text in the program's information box.
    using PlainMessage = std::function<void(const QString&)>;

    StartUp(Options options, PlainMessage plainMessage);

    // arguments: the command line without the program's name.
    Result Run(const QStringList& arguments);

    const QString& ServerAddress() const { return serverAddress_; }
    // The newest client version the server reported; empty before the version check.
    const QString& NewestVersion() const { return newestVersion_; }

private:
    Options options_;
    PlainMessage plainMessage_;
    QString serverAddress_;
    QString newestVersion_;
};
