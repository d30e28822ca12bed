#include "Connection.h"

#include "DbError.h"
#include "MessageBoxes.h"
#include "Query.h"

#include <QAtomicInt>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>

namespace db {

namespace {

QAtomicInt g_connectionSerial;

#ifdef Q_OS_LINUX
// Without TZ, glibc looks at /etc/localtime again (a stat of the file) on every conversion of a
// local date-time, and reading the date-times of a large data set spends most of its time there.
// TZ naming the same file gives the same zone, read once. Set while the program starts, before any
// thread could read the environment.
const bool g_localZonePinned = [] {
    if (!qEnvironmentVariableIsSet("TZ") && QFileInfo::exists(QStringLiteral("/etc/localtime")))
        qputenv("TZ", ":/etc/localtime");
    return true;
}();
#endif
QAtomicInteger<quint64> g_sessionSerial;

// The embedded files the process's connections have open, each with how many connections have it.
QMutex g_openFilesMutex;
QHash<QString, int> g_openFiles;

// A file's path with its folder resolved (links, "..") without opening anything, so that two names of
// one file compare equal; the file itself need not exist.
QString comparablePath(const QString& path) {
    const QFileInfo file(path);
    const QString folder = QFileInfo(file.absolutePath()).canonicalFilePath();
    return (folder.isEmpty() ? file.absolutePath() : folder) + QLatin1Char('/') + file.fileName();
}

bool isIdentifier(const QString& s) {
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(s).hasMatch();
}

FieldType typeFromDeclared(const QString& declared, int* size) {
    const QString t = declared.trimmed().toLower();
    *size = 0;
    static const QRegularExpression sizeRe(QStringLiteral("\\((\\d+)"));
    const auto m = sizeRe.match(t);
    if (m.hasMatch())
        *size = m.captured(1).toInt();
    if (t.startsWith(QLatin1String("bigint")) || t == QLatin1String("int8"))
        return FieldType::LargeInt;
    if (t.startsWith(QLatin1String("int")) || t == QLatin1String("smallint") || t == QLatin1String("int4") ||
        t == QLatin1String("int2"))
        return FieldType::Integer;
    if (t.startsWith(QLatin1String("double")) || t == QLatin1String("real") ||
        t.startsWith(QLatin1String("float")) || t.startsWith(QLatin1String("numeric")) ||
        t.startsWith(QLatin1String("decimal")))
        return FieldType::Float;
    if (t.startsWith(QLatin1String("timestamp")) || t.startsWith(QLatin1String("datetime")))
        return FieldType::DateTime;
    if (t == QLatin1String("date"))
        return FieldType::Date;
    if (t.startsWith(QLatin1String("bool")))
        return FieldType::Boolean;
    if (t == QLatin1String("text"))
        return FieldType::Memo;
    if (t == QLatin1String("blob") || t == QLatin1String("bytea"))
        return FieldType::Blob;
    return FieldType::String;
}

} // namespace

ConnectionParams ConnectionParams::parse(const QString& text) {
    ConnectionParams p;
    bool driverGiven = false;
    const auto parts = text.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        const int eq = part.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        const QString key = part.left(eq).trimmed().toLower();
        const QString value = part.mid(eq + 1).trimmed();
        if (key == QLatin1String("driver") || key == QLatin1String("drivername")) {
            const QString v = value.toUpper();
            driverGiven = true;
            p.engine = (v == QLatin1String("QSQLITE") || v == QLatin1String("SQLITE")) ? Engine::SQLite
                                                                                       : Engine::PostgreSQL;
        } else if (key == QLatin1String("database")) {
            p.database = value;
        } else if (key == QLatin1String("hostname") || key == QLatin1String("host")) {
            p.host = value;
        } else if (key == QLatin1String("port")) {
            p.port = value.toInt();
        } else if (key == QLatin1String("user_name") || key == QLatin1String("user")) {
            p.user = value;
        } else if (key == QLatin1String("password")) {
            p.password = value;
        } else if (key == QLatin1String("schema")) {
            p.schema = value;
        } else if (key == QLatin1String("sslmode")) {
            p.sslMode = value;
        }
    }
    // Without a driver, a server host means the shared server database.
    if (!driverGiven)
        p.engine = p.host.isEmpty() ? Engine::SQLite : Engine::PostgreSQL;
    // A SQL Server host may carry its port as "host,port".
    const int comma = p.host.indexOf(QLatin1Char(','));
    if (comma > 0) {
        if (p.port == 0)
            p.port = p.host.mid(comma + 1).toInt();
        p.host.truncate(comma);
    }
    return p;
}

QString ConnectionParams::toString() const {
    QStringList parts;
    parts << QStringLiteral("DRIVER=%1")
                 .arg(engine == Engine::SQLite ? QStringLiteral("QSQLITE") : QStringLiteral("QPSQL"));
    if (!host.isEmpty())
        parts << QStringLiteral("HostName=") + host;
    if (port)
        parts << QStringLiteral("Port=%1").arg(port);
    parts << QStringLiteral("DataBase=") + database;
    if (!user.isEmpty())
        parts << QStringLiteral("User_Name=") + user;
    if (!password.isEmpty())
        parts << QStringLiteral("Password=") + password;
    if (!schema.isEmpty())
        parts << QStringLiteral("Schema=") + schema;
    if (!sslMode.isEmpty())
        parts << QStringLiteral("SslMode=") + sslMode;
    return parts.join(QLatin1Char(';'));
}

Connection::Connection()
    : m_name(QStringLiteral("vt_conn_%1").arg(g_connectionSerial.fetchAndAddRelaxed(1))) {}

Connection::~Connection() {
    close();
}

void Connection::open(const ConnectionParams& params) {
    close();
    m_params = params;
    m_dialect = Dialect(params.engine);
    const bool sqlite = params.engine == Engine::SQLite;
    m_db = QSqlDatabase::addDatabase(sqlite ? QStringLiteral("QSQLITE") : QStringLiteral("QPSQL"), m_name);
    // Statements prepared on an earlier session belong to a driver that is gone.
    m_session = g_sessionSerial.fetchAndAddRelaxed(1) + 1;
    m_statements = std::make_shared<StatementCache>([this] { return takesStatements(); });
    if (!m_db.isValid())
        throw Error(QStringLiteral("数据库驱动不可用：%1").arg(sqlite ? "QSQLITE" : "QPSQL"));
    if (sqlite) {
        if (params.database.isEmpty())
            throw Error(QStringLiteral("没有指定数据库文件。"), ErrorKind::NotADatabase);
        const QFileInfo dir(QFileInfo(params.database).absolutePath());
        if (!dir.exists())
            throw Error(QStringLiteral("无法打开数据库文件【%1】：文件夹不存在。").arg(params.database),
                        ErrorKind::NotADatabase);
        m_db.setDatabaseName(params.database);
        m_db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000") +
                               (params.readOnly ? QStringLiteral(";QSQLITE_OPEN_READONLY") : QString()));
    } else {
        if (!params.schema.isEmpty() && !isIdentifier(params.schema))
            throw Error(QStringLiteral("连接参数中的 Schema 名称无效。"));
        m_db.setHostName(params.host);
        if (params.port)
            m_db.setPort(params.port);
        m_db.setDatabaseName(params.database);
        m_db.setUserName(params.user);
        m_db.setPassword(params.password);
        // The mode is one of the driver's words, so that it cannot carry other connection options.
        static const QStringList sslModes = {QStringLiteral("disable"),   QStringLiteral("allow"),
                                             QStringLiteral("prefer"),    QStringLiteral("require"),
                                             QStringLiteral("verify-ca"), QStringLiteral("verify-full")};
        if (!params.sslMode.isEmpty() && !sslModes.contains(params.sslMode))
            throw Error(QStringLiteral("连接参数中的 SslMode 无效。"));
        m_db.setConnectOptions(
            QStringLiteral("connect_timeout=10") +
            (params.sslMode.isEmpty() ? QString() : QStringLiteral(";sslmode=") + params.sslMode));
    }
    if (!m_db.open()) {
        const QSqlError failure = m_db.lastError();
        close();
        if (!sqlite) {
            QString message = failure.databaseText().trimmed();
            if (message.isEmpty())
                message = failure.text().trimmed();
            throw cannotConnectError(params.host, message);
        }
        const Error e = classify(failure, params.engine);
        throw Error(QStringLiteral("无法连接数据库【%1】：%2").arg(params.database, e.text()),
                    ErrorKind::NotADatabase);
    }
    try {
        if (sqlite) {
            // The first statement reads the file header: a file that is not a database fails here.
            if (params.readOnly) {
                execRaw(QStringLiteral("PRAGMA schema_version"));
            } else {
                execRaw(QStringLiteral("PRAGMA journal_mode=WAL"));
                execRaw(QStringLiteral("PRAGMA synchronous=FULL"));
            }
            execRaw(QStringLiteral("PRAGMA foreign_keys=ON"));
        } else {
            execRaw(QStringLiteral("SET client_min_messages TO warning"));
            if (!params.schema.isEmpty())
                execRaw(QStringLiteral("SET search_path TO %1").arg(params.schema));
        }
    } catch (const Error& e) {
        close();
        if (sqlite)
            throw Error(QStringLiteral("无法打开数据库文件【%1】：它不是本系统可用的数据库文件（%2）。")
                            .arg(params.database, e.text()),
                        ErrorKind::NotADatabase);
        throw;
    }
    m_sessionOpen = true;
    if (sqlite) {
        m_openFile = comparablePath(params.database);
        const QMutexLocker lock(&g_openFilesMutex);
        ++g_openFiles[m_openFile];
    }
}

bool Connection::isOpenDatabaseFile(const QString& path) {
    if (path.isEmpty())
        return false;
    const QString file = comparablePath(path);
    const QMutexLocker lock(&g_openFilesMutex);
    for (auto it = g_openFiles.cbegin(); it != g_openFiles.cend(); ++it)
        for (const char* suffix : {"", "-wal", "-shm", "-journal"})
            if (file == it.key() + QLatin1String(suffix))
                return true;
    return false;
}

void Connection::close() {
    m_counters.reset();
    std::shared_ptr<StatementCache> statements = std::move(m_statements);
    const bool live = isOpen() && !m_lost;
    if (statements && live) {
        // The kept statements are freed while the server still takes statements.
        if (m_depth > 0) {
            QSqlQuery q(m_db);
            q.exec(QStringLiteral("ROLLBACK"));
        }
        statements->clear();
    }
    m_depth = 0;
    m_levels.clear();
    clearMetadataCache();
    if (m_db.isValid()) {
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
    }
    // A lost session's statements are let go here, after their driver: nothing is sent for them.
    m_lost = false;
    m_sessionOpen = false;
    if (!m_openFile.isEmpty()) {
        const QMutexLocker lock(&g_openFilesMutex);
        if (--g_openFiles[m_openFile] <= 0)
            g_openFiles.remove(m_openFile);
        m_openFile.clear();
    }
    outermostEnded();
}

bool Connection::isOpen() const {
    return m_db.isValid() && m_db.isOpen();
}

bool Connection::reopen() {
    const ConnectionParams p = m_params;
    try {
        open(p);
        return true;
    } catch (const Error&) {
        return false;
    }
}

void Connection::recover() {
    // A working connection, or one that was never opened, is left as it is.
    if ((isOpen() && !m_lost) || m_params.database.isEmpty())
        return;
    const ConnectionParams p = m_params;
    try {
        open(p);
    } catch (const Error&) {
        m_lost = true;
        throw;
    }
    ++m_reconnects;
}

void Connection::recoverBeforeStatement() {
    if (m_lost && m_depth == 0)
        recover();
}

void Connection::execRaw(const QString& sql) {
    QSqlQuery q(m_db);
    if (!q.exec(sql)) {
        const Error e = classify(q.lastError(), engine());
        noteFailure(e);
        throw e;
    }
}

void Connection::noteFailure(const Error& error) {
    // Only a session that was opened can be lost (the driver may already call it closed); a
    // connection closed on purpose stays closed.
    if (error.kind() == ErrorKind::LostConnection && m_sessionOpen)
        m_lost = true;
    if (m_depth > 0 && isConflict(error.kind()))
        m_conflictSeen = true;
    if (m_depth > 0 && !m_levels.empty() && !m_levels.back().failure)
        m_levels.back().failure = error;
}

bool Connection::takesStatements() const {
    if (m_params.engine != Engine::PostgreSQL)
        return true;
    return std::none_of(m_levels.begin(), m_levels.end(),
                        [](const Level& l) { return l.failure.has_value(); });
}

void Connection::clearMetadataCache() {
    m_columns.clear();
    ++m_metadataGeneration;
    if (m_statements)
        m_statements->clear();
}

void Connection::beginTransaction() {
    recoverBeforeStatement();
    if (!isOpen())
        throw lostConnectionError(QStringLiteral("Bad database Connection!"));
    if (m_depth == 0) {
        m_conflictSeen = false;
        // IMMEDIATE takes SQLite's write lock at once, so counters read and written inside the
        // transaction cannot interleave with another desktop's.
        execRaw(m_params.engine == Engine::SQLite ? QStringLiteral("BEGIN IMMEDIATE")
                                                  : QStringLiteral("BEGIN ISOLATION LEVEL READ COMMITTED"));
        outermostBegun();
    } else {
        execRaw(QStringLiteral("SAVEPOINT vt_sp%1").arg(m_depth));
    }
    ++m_depth;
    m_levels.emplace_back();
    m_counters.levelBegun(m_depth);
}

void Connection::commit() {
    if (m_depth == 0)
        throw Error(QStringLiteral("No transaction is active"));
    // After a failed statement PostgreSQL has aborted the transaction, and COMMIT would end it
    // with a silent rollback: the failure stands instead. An inner level stays open for the
    // caller to roll back.
    if (m_params.engine == Engine::PostgreSQL && m_levels.back().failure) {
        const Error failure = *m_levels.back().failure;
        if (m_depth == 1) {
            try {
                rollback();
            } catch (...) {
            }
        }
        throw failure;
    }
    if (m_depth == 1) {
        const auto ended = qScopeGuard([this] { outermostEnded(); });
        try {
            m_counters.giveBack();
            execRaw(QStringLiteral("COMMIT"));
        } catch (...) {
            // A COMMIT the server refuses is noted as any failed statement is.
            const bool conflict = m_conflictSeen;
            try {
                execRaw(QStringLiteral("ROLLBACK"));
            } catch (...) {
            }
            m_conflictAborts += conflict ? 1 : 0;
            m_depth = 0;
            m_levels.clear();
            m_counters.reset();
            throw;
        }
        m_counters.reset();
        m_depth = 0;
        ++m_commits;
        auto callbacks = std::move(m_levels.back().afterCommit);
        m_levels.clear();
        for (auto& fn : callbacks)
            fn();
        return;
    }
    execRaw(QStringLiteral("RELEASE SAVEPOINT vt_sp%1").arg(m_depth - 1));
    m_counters.levelReleased();
    --m_depth;
    auto inner = std::move(m_levels.back().afterCommit);
    m_levels.pop_back();
    for (auto& fn : inner)
        m_levels.back().afterCommit.push_back(std::move(fn));
}

void Connection::rollback() {
    if (m_depth == 0)
        return;
    if (m_depth == 1) {
        const auto ended = qScopeGuard([this] { outermostEnded(); });
        m_depth = 0;
        m_levels.clear();
        m_counters.reset();
        m_conflictAborts += m_conflictSeen ? 1 : 0;
        try {
            execRaw(QStringLiteral("ROLLBACK"));
        } catch (const Error& e) {
            // A lost connection has dropped the transaction already.
            if (e.kind() != ErrorKind::LostConnection)
                throw;
            return;
        }
        m_statements->freeWaiting();
        return;
    }
    --m_depth;
    m_levels.pop_back();
    m_counters.levelRolledBack();
    execRaw(QStringLiteral("ROLLBACK TO SAVEPOINT vt_sp%1").arg(m_depth));
    execRaw(QStringLiteral("RELEASE SAVEPOINT vt_sp%1").arg(m_depth));
    m_statements->freeWaiting();
}

namespace {
thread_local int t_transactionsOpen = 0;
} // namespace

int Connection::transactionsOpenOnThisThread() {
    return t_transactionsOpen;
}

void Connection::outermostBegun() {
    if (m_outermostOpen)
        return;
    m_outermostOpen = true;
    ++t_transactionsOpen;
    HoldMessages();
}

void Connection::outermostEnded() {
    if (!m_outermostOpen)
        return;
    m_outermostOpen = false;
    --t_transactionsOpen;
    // Last: what a box waited for is shown now, over a connection that holds nothing.
    ReleaseMessages();
}

void Connection::afterCommit(std::function<void()> fn) {
    if (m_depth == 0) {
        fn();
        return;
    }
    m_levels.back().afterCommit.push_back(std::move(fn));
}

void Connection::analyze(const QStringList& tables) {
    if (m_params.engine != Engine::PostgreSQL || tables.isEmpty())
        return;
    for (const QString& t : tables)
        if (!isIdentifier(t))
            throw Error(QStringLiteral("Invalid identifier '%1'").arg(t));
    const QString sql = QStringLiteral("ANALYZE ") + tables.join(QStringLiteral(", "));
    afterCommit([this, sql] {
        // Statistics are a help, not part of the work that committed: a failure leaves them stale.
        try {
            execRaw(sql);
        } catch (const Error&) {
        }
    });
}

QDateTime Connection::serverNow() {
    Query q(*this, QStringLiteral("SELECT ") + m_dialect.now());
    const QVariant v = q.scalar();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime();
    return QDateTime::fromString(v.toString().left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

const QVector<ColumnInfo>& Connection::tableColumns(const QString& table) {
    const QString key = table.toLower();
    auto it = m_columns.find(key);
    if (it != m_columns.end())
        return *it;
    QVector<ColumnInfo> cols;
    // Reading the catalogue is no statement of the caller's: the statement hook does not see it.
    const bool wasReading = m_readingMetadata;
    m_readingMetadata = true;
    struct Restore {
        bool& flag;
        bool value;
        ~Restore() { flag = value; }
    } restore{m_readingMetadata, wasReading};
    if (m_params.engine == Engine::SQLite) {
        Query q(*this,
                QStringLiteral("SELECT name, type, \"notnull\", dflt_value, pk FROM pragma_table_info(:T)"));
        q.bind(QStringLiteral("T"), table).exec();
        while (q.next()) {
            ColumnInfo c;
            c.name = q.value(0).toString();
            c.type = typeFromDeclared(q.value(1).toString(), &c.size);
            c.notNull = q.value(2).toInt() != 0;
            c.hasDefault = !q.value(3).isNull();
            c.primaryKey = q.value(4).toInt() > 0;
            cols.push_back(c);
        }
    } else {
        // The system catalogue read directly: the same answer as information_schema.columns with its
        // primary-key view (the same columns and types, a column only where the role has a right to
        // it, a key only where it may do more than read), at a tenth of the server's time.
        Query q(*this, QStringLiteral(R"(SELECT a.attname::text, format_type(a.atttypid, NULL),
                CASE WHEN a.atttypid IN ('bpchar'::regtype, 'varchar'::regtype) AND a.atttypmod > 0
                    THEN a.atttypmod - 4 END,
                CASE WHEN a.attnotnull THEN 'NO' ELSE 'YES' END,
                CASE WHEN a.attgenerated = '' THEN pg_get_expr(d.adbin, d.adrelid) END,
                (SELECT COUNT(*)
                    FROM pg_index i
                    WHERE i.indrelid = a.attrelid AND i.indisprimary AND a.attnum = ANY (i.indkey)
                        AND (pg_has_role(c.relowner, 'USAGE')
                            OR has_table_privilege(c.oid, 'INSERT, UPDATE, DELETE, TRUNCATE, REFERENCES, TRIGGER')))
            FROM pg_attribute a
            JOIN pg_class c ON c.oid = a.attrelid
            LEFT JOIN pg_attrdef d ON d.adrelid = a.attrelid AND d.adnum = a.attnum
            WHERE c.relnamespace = (SELECT n.oid FROM pg_namespace n WHERE n.nspname = current_schema())
                AND c.relname = lower(:T)
                AND c.relkind IN ('r', 'v', 'f', 'p') AND a.attnum > 0 AND NOT a.attisdropped
                AND (pg_has_role(c.relowner, 'USAGE')
                    OR has_column_privilege(c.oid, a.attnum, 'SELECT, INSERT, UPDATE, REFERENCES'))
            ORDER BY a.attnum)"));
        q.bind(QStringLiteral("T"), table).exec();
        while (q.next()) {
            ColumnInfo c;
            c.name = q.value(0).toString();
            int ignored = 0;
            c.type = typeFromDeclared(q.value(1).toString(), &ignored);
            c.size = q.value(2).isNull() ? 0 : q.value(2).toInt();
            c.notNull = q.value(3).toString() == QLatin1String("NO");
            c.hasDefault = !q.value(4).isNull();
            c.primaryKey = q.value(5).toInt() > 0;
            cols.push_back(c);
        }
    }
    return *m_columns.insert(key, cols);
}

} // namespace db
