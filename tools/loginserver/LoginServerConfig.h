#pragma once

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

// What the login-server peer answers, from its own INI file:
//   [Server]  Listen (127.0.0.1), Port (2121), ClientVersion, UpdaterVersion, UpdaterFile,
//             DownloadPrompt (the answer to "10002", "FileName?"),
//             AnnouncedUpdaterSize (announce this size but send only the file, then hang up:
//             a broken-off download for tests),
//             IdleSeconds (30: a connection that sends nothing for that long is closed),
//             MaxClients (100: connections beyond it are closed as they arrive),
//             MaxClientsPerAddress (10: connections from one address beyond it are closed as they
//             arrive, so that one address cannot take every place),
//             LineSeconds (10: a request line must be complete this long after its first byte),
//             MaxUnsentKB (64: while more of a connection's replies than this wait to be sent, its
//             further requests are not read), UnsentSeconds (30: a connection whose requests have
//             waited that long for its replies to go out is closed)
//   [<company number>]  DRIVER, SERVERNAME, PORT, DATABASENAME, USERNAME, PASSWORD, SCHEMA, SSLMODE:
//             the connection parameters handed out for that company (on PostgreSQL USERNAME and
//             PASSWORD are that company's own database role, as create_company made it: row-level
//             security keeps the role to the company's rows);
//             Code ("0"), Msg, NumericCode (send code as a JSON number), Reply (raw lines sent instead
//             of the answer, after which the server hangs up; for tests)
class LoginServerConfig {
public:
    struct Company {
        QString code = QStringLiteral("0");
        QString msg;
        bool numericCode = false;
        QString reply;
        QList<QPair<QString, QString>> entries;
    };

    QString listen = QStringLiteral("127.0.0.1");
    quint16 port = 2121;
    QString clientVersion;
    QString updaterVersion;
    QString updaterFile;
    QString downloadPrompt = QStringLiteral("FileName?");
    qint64 announcedUpdaterSize = -1;
    int idleMilliseconds = 30000;
    int maxClients = 100;
    int maxClientsPerAddress = 10;
    int lineMilliseconds = 10000;
    int maxUnsentBytes = 64 * 1024;
    int unsentMilliseconds = 30000;
    QMap<QString, Company> companies;

    // Reads the file; problems (unreadable file, bad values) are appended to problems.
    static LoginServerConfig Load(const QString& fileName, QStringList* problems);
    // "<number>=<connection parameters>", e.g. "1000=DRIVER=QSQLITE;DATABASENAME=/path/vt.db".
    bool AddCompany(const QString& entry);
    // The company that a company-login line names; none when unknown.
    const Company* FindCompany(const QString& text) const;
};
