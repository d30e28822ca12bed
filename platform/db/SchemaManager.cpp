/*
 * Brings a database's schema up to the program's version, which is kept as the single row of a
 * SchemaVersion table. ensure runs apply only when the stored version is older, while
 * requireCurrent just refuses any version that differs. apply runs, in one transaction, the
 * upgrade scripts, then every table and engine script, an optional hook and the seed scripts, and
 * finally records the version. Any failure rolls all of it back.
 */
#include "SchemaManager.h"

#include "Connection.h"
#include "DbError.h"
#include "Query.h"
#include "SqlScript.h"
#include "Transaction.h"

#include <QDir>
#include <QFile>
#include <QMap>

namespace db {

namespace {

Error schemaTooNewError(int current, int program) {
    return Error(QStringLiteral("数据库的结构版本（%1）比本程序（%2）新，请先升级程序再连接此数据库。")
                     .arg(current)
                     .arg(program),
                 ErrorKind::SchemaTooNew);
}

} // namespace

SchemaManager::SchemaManager(Connection& connection, QString root, int programVersion)
    : m_conn(connection), m_root(std::move(root)), m_programVersion(programVersion) {}

// The metadata cache is cleared first so the table lookup sees the schema as it stands now. A
// missing SchemaVersion table, or an empty one, reads as version 0, which means a fresh database.
int SchemaManager::databaseVersion() {
    m_conn.clearMetadataCache();
    if (m_conn.tableColumns(QStringLiteral("SchemaVersion")).isEmpty())
        return 0;
    Query q(m_conn, QStringLiteral("SELECT MAX(Version) FROM SchemaVersion"));
    const QVariant v = q.scalar();
    return v.isNull() ? 0 : v.toInt();
}

// A failing statement's error names the file and the statement's first 200 characters. It keeps
// the original kind, so callers can still classify it.
void SchemaManager::runFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("无法读取数据库结构文件：%1").arg(path));
    const QString script = QString::fromUtf8(f.readAll());
    for (const QString& stmt : splitSqlScript(script)) {
        try {
            Query(m_conn, stmt).exec();
        } catch (const Error& e) {
            throw Error(
                QStringLiteral("%1: %2\n%3").arg(QFileInfo(path).fileName(), e.text(), stmt.left(200)),
                e.kind());
        }
    }
}

void SchemaManager::apply() {
    const QString engineDir =
        m_conn.engine() == Engine::SQLite ? QStringLiteral("sqlite") : QStringLiteral("pg");
    const QStringList filter{QStringLiteral("*.sql")};
    Transaction transaction(m_conn);
    try {
        // Desktops that start an upgraded program at the same moment take turns: the version is read
        // only under the lock (SQLite's write lock is taken by the transaction itself).
        if (m_conn.engine() == Engine::PostgreSQL)
            Query(m_conn, QStringLiteral(
                              "SELECT pg_advisory_xact_lock(hashtext(current_schema() || '.SchemaVersion'))"))
                .exec();
        // The version is read inside the transaction and, on PostgreSQL, after the advisory lock.
        // A second desktop therefore sees the version the first one committed.
        const int current = databaseVersion();
        if (current > m_programVersion)
            throw schemaTooNewError(current, m_programVersion);
        Query(m_conn, QStringLiteral("CREATE TABLE IF NOT EXISTS SchemaVersion (Version integer NOT NULL)"))
            .exec();
        // Upgrade scripts run only on an existing schema. Example: current 3 and program 5 try
        // upgrade/4.sql and upgrade/5.sql, skipping any that are missing.
        if (current > 0) {
            for (int v = current + 1; v <= m_programVersion; ++v) {
                const QString path = QStringLiteral("%1/%2/upgrade/%3.sql").arg(m_root, engineDir).arg(v);
                if (QFile::exists(path))
                    runFile(path);
            }
        }
        // Shared and engine files run together in name order, so a subsystem's engine part (its
        // triggers) follows its tables.
        QMap<QString, QString> files;
        // A file name present in both "tables" and the engine directory throws rather than letting
        // one silently replace the other in the map.
        for (const QString& dirName : {QStringLiteral("tables"), engineDir}) {
            const QDir dir(m_root + QLatin1Char('/') + dirName);
            for (const QString& name : dir.entryList(filter, QDir::Files, QDir::Name)) {
                if (files.contains(name))
                    throw Error(QStringLiteral("数据库结构文件重名：%1").arg(name));
                files.insert(name, dir.filePath(name));
            }
        }
        // QMap iterates in key order, which gives the name order. Every table and engine script
        // runs on every apply, not only on a fresh database.
        for (const QString& path : std::as_const(files))
            runFile(path);
        if (m_afterTables)
            m_afterTables(m_conn);
        const QDir seeds(m_root + QStringLiteral("/seed"));
        for (const QString& name : seeds.entryList(filter, QDir::Files, QDir::Name))
            runFile(seeds.filePath(name));
        // Deleting before inserting keeps exactly one row, so MAX(Version) is the version just
        // applied.
        Query(m_conn, QStringLiteral("DELETE FROM SchemaVersion")).exec();
        Query(m_conn, QStringLiteral("INSERT INTO SchemaVersion (Version) VALUES (:V)"))
            .bind(QStringLiteral("V"), m_programVersion)
            .exec();
        transaction.commit();
    } catch (...) {
        transaction.rollback();
        // Columns cached during the rolled-back transaction may describe tables that no longer
        // exist.
        m_conn.clearMetadataCache();
        throw;
    }
    // Cleared after commit so the new columns are read fresh. analyzeNewTables runs only after the
    // transaction has ended.
    m_conn.clearMetadataCache();
    analyzeNewTables();
}

void SchemaManager::analyzeNewTables() {
    if (m_conn.engine() != Engine::PostgreSQL)
        return;
    // Tables that have never been analysed (created or filled by this apply) get statistics now,
    // so the first statements on them are planned with their indexes.
    try {
        Query(m_conn, QStringLiteral(R"(DO $$DECLARE t record; BEGIN
            FOR t IN SELECT c.relname
                FROM pg_class c
                JOIN pg_namespace n ON n.oid = c.relnamespace
                WHERE n.nspname = current_schema() AND c.relkind = 'r' AND c.reltuples < 0
            LOOP
                EXECUTE format('ANALYZE %I', t.relname);
            END LOOP;
        END$$)"))
            .exec();
    } catch (const Error&) {
        // Statistics are a help: the schema stands without them.
    }
}

// An equal version does nothing. A failure on a fresh database (current 0), or a SchemaTooNew
// refusal, passes through unchanged. Other failures are wrapped with both versions while keeping
// kind, code, field and detail.
void SchemaManager::ensure() {
    const int current = databaseVersion();
    if (current == m_programVersion)
        return;
    if (current > m_programVersion)
        throw schemaTooNewError(current, m_programVersion);
    try {
        apply();
    } catch (const Error& e) {
        // Another desktop may have raised the version meanwhile: apply's own refusal stands.
        if (e.kind() == ErrorKind::SchemaTooNew || current == 0)
            throw;
        throw Error(QStringLiteral("数据库的结构版本（%1）比本程序（%2）旧，升级未成功：%3")
                        .arg(current)
                        .arg(m_programVersion)
                        .arg(e.text()),
                    e.kind(), e.code(), e.field(), e.detail());
    }
}

// Never changes the schema. An older database throws SchemaTooOld and a newer one throws
// SchemaTooNew.
void SchemaManager::requireCurrent() {
    const int current = databaseVersion();
    if (current > m_programVersion)
        throw schemaTooNewError(current, m_programVersion);
    if (current < m_programVersion)
        throw Error(QStringLiteral("数据库的结构版本（%1）比本程序（%2）旧，请管理员先升级数据库。")
                        .arg(current)
                        .arg(m_programVersion),
                    ErrorKind::SchemaTooOld);
}

} // namespace db
