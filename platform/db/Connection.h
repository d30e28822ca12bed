#pragma once

#include "CounterBlocks.h"
#include "DbError.h"
#include "Dialect.h"
#include "FieldType.h"
#include "StatementCache.h"

#include <QDateTime>
#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QVector>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace db {

class Query;

// Connection parameters as the login server hands them out:
// "DRIVER=QSQLITE;DataBase=/path/file.db" or
// "DRIVER=QPSQL;HostName=..;Port=..;DataBase=..;User_Name=..;Password=..;Schema=..;SslMode=..".
// SQL Server driver names map to PostgreSQL. Names are case-insensitive; unknown names are ignored.
struct ConnectionParams {
    Engine engine = Engine::SQLite;
    QString database; // SQLite: file path; PostgreSQL: database name
    QString host;
    int port = 0;
    QString user;
    QString password;
    QString schema; // PostgreSQL search_path; empty for the default
    // PostgreSQL's sslmode (disable, allow, prefer, require, verify-ca, verify-full), handed to the
    // driver; empty for the driver's default. "require" or stronger makes the connection encrypted.
    QString sslMode;
    // SQLite: the file is only read. Nothing is written to it, not even the switch of its journal
    // mode, so a file can be looked at before it is known to be this system's. Not part of the text.
    bool readOnly = false;

    static ConnectionParams parse(const QString& text);
    QString toString() const;
};

// A column of a table as the database declares it.
struct ColumnInfo {
    QString name;
    FieldType type = FieldType::String;
    int size = 0;
    bool notNull = false;
    bool hasDefault = false;
    bool primaryKey = false;
};

// The one database connection of a desktop. Transactions nest: the outermost begin starts a real
// transaction, inner ones are savepoints, so a failed inner step can be undone on its own.
class Connection {
public:
    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Throws Error with a clear message when the database cannot be opened (a SQLite file that is
    // not a database gives ErrorKind::NotADatabase, a server that cannot be reached or refuses the
    // login ErrorKind::CannotConnect, in words with the driver's text as the detail).
    void open(const ConnectionParams& params);
    void close();
    bool isOpen() const;
    // Whether path names an embedded database file a connection of this process has open, or a file
    // the engine keeps beside it (-wal, -shm, -journal). Such a file is read and written by the engine
    // alone: the engine's locks on it are the process's, and any other descriptor of it that the
    // process closed would release them all.
    static bool isOpenDatabaseFile(const QString& path);
    // Reopens with the same parameters after a lost connection; false when that fails too.
    bool reopen();

    // A connection is lost when a statement found its session gone (the server ended it, the
    // network dropped it). It is opened again once: by recover(), or before its next statement
    // outside a transaction. A read outside a transaction that found it lost opens it again at once
    // and runs once more (see Query::exec). The statements prepared on the lost session go with it,
    // unsent.
    bool lost() const { return m_lost; }
    // Opens a lost connection again, or one whose last reopening failed; a connection that works is
    // left as it is. Throws the Error of the opening when it fails (the connection stays lost).
    void recover();
    // How many times a lost connection was opened again.
    quint64 reconnects() const { return m_reconnects; }

    Engine engine() const { return m_params.engine; }
    const ConnectionParams& params() const { return m_params; }
    const Dialect& dialect() const { return m_dialect; }
    QSqlDatabase& database() { return m_db; }

    void beginTransaction();
    void commit();
    void rollback();
    bool inTransaction() const { return m_depth > 0; }
    int transactionDepth() const { return m_depth; }
    // How many connections of the calling thread are inside a transaction. While one is, the
    // thread's message boxes wait for its end (HoldMessages): nobody's reading holds the database.
    static int transactionsOpenOnThisThread();
    // How many outermost transactions this connection has rolled back after the server had aborted
    // one of their statements for a deadlock or a serialization failure (see isConflict).
    quint64 conflictAborts() const { return m_conflictAborts; }
    // How many outermost transactions this connection has committed.
    quint64 commitCount() const { return m_commits; }
    // Runs fn once the outermost transaction commits (at once when there is none); dropped when the
    // transaction level it was registered in rolls back.
    void afterCommit(std::function<void()> fn);

    QDateTime serverNow();

    // Refreshes PostgreSQL's planner statistics of these tables (plain identifiers) once the
    // current transaction commits, so the statements after a bulk load use their indexes; nothing
    // on SQLite.
    void analyze(const QStringList& tables);

    // The prepared statements kept for the next queries of the same text (see Query).
    const std::shared_ptr<StatementCache>& statements() const { return m_statements; }

    // The numbers this connection draws from the shared counters (see CounterBlocks).
    CounterBlocks& counters() { return m_counters; }
    // Test seam: runs before every statement issued through a Query on this connection (transaction
    // control excluded). A db::Error it throws fails that statement exactly as a database refusal
    // would; an empty hook removes it.
    using StatementHook = std::function<void(const QString& sql)>;
    void setStatementHook(StatementHook hook) { m_statementHook = std::move(hook); }

    // Declared columns of a table, cached per connection. Empty when the table does not exist.
    const QVector<ColumnInfo>& tableColumns(const QString& table);
    // Forgets what the connection learned of the schema: the columns, and the prepared statements
    // (PostgreSQL refuses to run a kept statement whose result columns a schema change altered).
    void clearMetadataCache();
    // Changes whenever the cached columns are dropped (pointers into them are then stale).
    quint64 metadataGeneration() const { return m_metadataGeneration; }

private:
    friend class Query;

    // One nesting level: what runs after the outermost commit, and the first statement that
    // failed inside it (PostgreSQL then refuses every statement until the level is rolled back).
    struct Level {
        std::vector<std::function<void()>> afterCommit;
        std::optional<Error> failure;
    };

    void execRaw(const QString& sql);
    // The outermost transaction began, or ended however it ended: counted, and the boxes held.
    void outermostBegun();
    void outermostEnded();
    void noteFailure(const Error& error);
    // Opens a lost connection again before a statement that starts outside a transaction.
    void recoverBeforeStatement();
    // False while PostgreSQL refuses statements: a failed statement has aborted the transaction and
    // its level is not rolled back yet.
    bool takesStatements() const;
    // Identifies the session a statement was prepared on; changes with every open.
    quint64 session() const { return m_session; }

    ConnectionParams m_params;
    Dialect m_dialect;
    QSqlDatabase m_db;
    QString m_name;
    quint64 m_session = 0;
    int m_depth = 0;
    bool m_outermostOpen = false; // counted by outermostBegun, not yet by outermostEnded
    std::vector<Level> m_levels;  // one per nesting level
    bool m_conflictSeen = false;  // in the current outermost transaction, at any level
    quint64 m_conflictAborts = 0;
    quint64 m_commits = 0;
    QHash<QString, QVector<ColumnInfo>> m_columns;
    std::shared_ptr<StatementCache> m_statements;
    CounterBlocks m_counters{*this};
    StatementHook m_statementHook;
    quint64 m_metadataGeneration = 1;
    bool m_readingMetadata = false; // the statements of tableColumns pass the statement hook by
    bool m_lost = false;
    QString m_openFile;         // the embedded file, as isOpenDatabaseFile compares it
    bool m_sessionOpen = false; // opened, and not closed on purpose since
    quint64 m_reconnects = 0;
};

} // namespace db
