#pragma once

#include "LoginOutcome.h"

#include <QByteArray>
#include <QList>
#include <QString>

class ConfigIni;

// The client's side of the login server's line protocol. Each exchange runs on a connection of
// its own, closed at its end.
//   "10004"            -> the current client version
//   "10005"            -> the current updater version; when newer the client goes on with "10002"
//   "10002"            -> "FileName?"; the client names the file; the server sends the size line,
//                         then the bytes; the client confirms with "DOWNLOAD_OK!"
//   "10001", company   -> {"code":..,"msg":..}; when code is "0", the scrambled parameters
class LoginClient {
public:
    static constexpr quint16 kDefaultPort = 2121;
    static constexpr qint64 kChunkSize = 10000;

    LoginClient(QString serverAddress, quint16 port, int timeoutMs = 2000);

    // A version text is newer when it is greater in a plain byte-by-byte comparison of its bytes
    // (no numeric reading: 6.10 is less than 6.9).
    static bool IsNewerVersion(const QString& server, const QString& installed);

    struct VersionCheck {
        bool reached = false; // false: "服务器无法连接，无法获取最新版本！" is due
        bool newer = false;
        QString serverVersion;
    };
    // Compares the server's client version with CurVersion of Config.ini.
    VersionCheck CheckClientVersion(const ConfigIni& config) const;

    struct UpdaterRefresh {
        enum class Status {
            UpToDate,   // the server's updater is not newer
            Downloaded, // the new updater is in place and its version recorded
            Skipped,    // the server offered no file; its version is recorded all the same
            Failed      // unreachable, broken off or rejected: nothing changed
        };
        Status status = Status::Failed;
        QList<qint64> chunks; // sizes of the reads of the file, in order
    };
    // Keeps the updater program in updaterFile current. The file arrives in a temporary file beside
    // it and replaces it only when complete (exactly the announced size) and, when sha256 is given,
    // equal to it; UpdaterVersion of Config.ini is written after that.
    UpdaterRefresh RefreshUpdater(ConfigIni& config, const QString& updaterFile,
                                  const QByteArray& sha256 = QByteArray()) const;

    // The company login: on success parameters receives the decoded connection parameters. Field
    // messages name edtCompID.
    LoginOutcome RequestConnection(const QString& compIdText, QString* parameters) const;

    // Whether the text is a company number (a 32-bit integer).
    static bool IsCompanyNumber(const QString& text);

private:
    QString server_;
    quint16 port_;
    int timeoutMs_;
};
