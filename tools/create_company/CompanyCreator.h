#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>

class QDateTime;
namespace db {
class Connection;
struct ConnectionParams;
} // namespace db

// A shop of the company with a depot of its own, numbered by the company's "Depot" counter, on the
// connection's open transaction. Returns the depot's ID.
qint64 AddShopWithDepot(db::Connection& conn, qint64 compId, const QString& shopId, const QString& name,
                        const QString& userName, const QDateTime& now);

// Creates a company on a database: the Company row, one shop with its depot, the company's
// SystemParam row with the default settings, and a manager who may log in. The manager gets every
// right of every function of the rights template (the first user must be able to grant them all)
// and the default switches.
//
// On PostgreSQL the connection is the administration role, which owns the schema, and the company
// gets its own login role in the same transaction: the role is created, recorded as the company's in
// CompanyRole and granted what a company needs; row-level security keeps it to its company's rows.
// The administration role needs CREATEROLE for that. As the schema's apply grants every company role
// again, the roles of companies made by earlier versions get the defaults of the limits they lack.
class CompanyCreator {
public:
    static constexpr int kDefaultConnectionLimit = 50;
    static constexpr int kDefaultLockTimeoutSeconds = 15;
    static constexpr int kDefaultStatementTimeoutSeconds = 300;
    static constexpr int kDefaultIdleInTransactionSeconds = 60;
    static constexpr int kDefaultLockWaitSeconds = 30;

    struct Options {
        qint64 compId = 0; // 0: the next free number
        QString companyName;
        QString shopId = QStringLiteral("0001"); // the four-digit form of automatic shop numbers
        QString shopName = QStringLiteral("总店");
        QString userId = QStringLiteral("ADMIN"); // stored in upper case, as the login compares it
        QString userName = QStringLiteral("管理员");
        QString password; // required; see generatePassword
        // PostgreSQL: the company's database role, a new one (defaultRoleName when empty), and its
        // password (required there: 8 to 100 printable ASCII characters).
        QString roleName;
        QString rolePassword;
        // PostgreSQL: what the company role may hold of the server, so that no company makes the
        // others wait without end or takes every connection: its sessions at once, how long a
        // statement waits for a lock, how long one statement may run (seconds; a posting that
        // exceeds either is rolled back and reports it in words), and how long a session may sit in
        // an open transaction without running a statement (the server then ends the session, and
        // the transaction with the locks it held).
        int connectionLimit = kDefaultConnectionLimit;
        int lockTimeoutSeconds = kDefaultLockTimeoutSeconds;
        int statementTimeoutSeconds = kDefaultStatementTimeoutSeconds;
        int idleInTransactionSeconds = kDefaultIdleInTransactionSeconds;
        // PostgreSQL: how long the creator waits for locks other sessions hold on what it changes
        // (the schema's version lock, which any role can take, and the tables) before it gives up in
        // words, having written nothing.
        int lockWaitSeconds = kDefaultLockWaitSeconds;
        // A demonstration company also gets the small set of base data of AddDemoData; a company
        // made for real use starts clean.
        bool demoData = false;
    };

    explicit CompanyCreator(db::Connection& connection);

    // Applies the schema, then writes the company in one transaction. Returns its CompID. Throws
    // db::Error for invalid options, an existing company or a database failure; nothing is written
    // then.
    qint64 create(const Options& options);
    // The schema versions a database had before upgrade() and has after it.
    struct Upgrade {
        int before = 0;
        int after = 0;
        // Per table, the rows kept that refer to a row that is not there (an upgraded database only).
        QMap<QString, qint64> referringToNothing;
    };
    // Brings an existing database up to date and creates nothing: applies the schema when the
    // database is older than the program, every row kept, and on PostgreSQL gives the roles of
    // existing companies the default limits they lack, as create() does. A database that is up to
    // date is left as it is. Refuses (db::Error) a database without the system's tables, one newer
    // than the program and, on PostgreSQL, a connection that is not the tables' owner; waits for
    // locks at most lockWaitSeconds, as create() does, and then stops in words with nothing changed.
    Upgrade upgrade(int lockWaitSeconds = kDefaultLockWaitSeconds);
    // PostgreSQL: the roles of existing companies that create() or upgrade() gave the default limits
    // they lacked.
    const QStringList& completedRoles() const { return m_completedRoles; }
    // What the commands print for each of completedRoles().
    static QString completedRoleText(const QString& role);

    // PostgreSQL: makes the database the parameters name, owned by their role (which needs
    // CREATEDB), and in it the schema they name, where these do not exist yet: a company that shares
    // its database with no other. Returns whether the database was made. Throws db::Error for a name
    // that is no plain name or a database failure.
    static bool createDatabase(const db::ConnectionParams& params);

    // A random password of letters and digits, without look-alike characters.
    static QString generatePassword(int length = 12);
    // The role a company gets unless one is named: database, schema and company number, so that
    // installations in other databases or schemas of one server get other names (roles belong to
    // the whole server). Empty when that is no plain name of at most 63 characters.
    static QString defaultRoleName(const QString& database, const QString& schema, qint64 compId);

private:
    // Runs work; on PostgreSQL waiting at most seconds for each lock other sessions hold, after which
    // it stops with a LockTimeout error whose words end with notDone.
    void waitingForLocksAtMost(int seconds, const QString& notDone, const std::function<void()>& work);
    // The company's rows and role in one transaction; the IDs as create() normalised them.
    qint64 write(const Options& options, const QString& userId, const QString& shopId);
    void createRole(qint64 compId, const Options& options);
    void completeRoleLimits();

    db::Connection& m_conn;
    QStringList m_completedRoles;
};
