/*
 * Binds this program's schema, the scripts under the :/schema resource at programVersion(), to
 * db::SchemaManager, with InstallReferences run after the tables. apply, ensure, requireCurrent
 * and databaseVersion each build a fresh manager over the given connection and forward to it.
 * requireSystemFile opens a database file read-only and accepts it only if it reports a version
 * above zero. digest fingerprints everything that shapes the schema: the version, the resource
 * files and the generated trigger statements.
 */
#include "Schema.h"

#include "Connection.h"
#include "DbError.h"
#include "ReferenceTriggers.h"
#include "SchemaManager.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace schema {

namespace {

// The manager keeps no state between the calls below. The hook puts the reference triggers in once
// the tables exist.
db::SchemaManager programSchema(db::Connection& connection) {
    db::SchemaManager manager(connection, QStringLiteral(":/schema"), programVersion());
    manager.setAfterTables(InstallReferences);
    return manager;
}

} // namespace

int programVersion() {
    return VT_SCHEMA_VERSION;
}

void apply(db::Connection& connection) {
    programSchema(connection).apply();
}

void ensure(db::Connection& connection) {
    programSchema(connection).ensure();
}

void requireCurrent(db::Connection& connection) {
    programSchema(connection).requireCurrent();
}

int databaseVersion(db::Connection& connection) {
    return programSchema(connection).databaseVersion();
}

int requireSystemFile(const db::ConnectionParams& params) {
    // Opening a file that is not there would make an empty one (a missing folder the connection
    // names in its own words).
    const QFileInfo file(params.database);
    // Refuses only when the folder exists and the name is not a file; a missing folder goes on to
    // open.
    if (file.dir().exists() && !file.isFile())
        throw db::Error(QStringLiteral("数据库文件不存在：%1").arg(params.database),
                        db::ErrorKind::NotADatabase);
    db::ConnectionParams reading = params;
    // Read-only, so checking a file never writes to it.
    reading.readOnly = true;
    db::Connection connection;
    connection.open(reading);
    const int version = databaseVersion(connection);
    // Zero or less means the file holds none of this program's tables.
    if (version <= 0)
        throw db::Error(QStringLiteral("数据库文件【%1】不是本系统的数据库：其中没有本系统的数据表。")
                            .arg(params.database),
                        db::ErrorKind::NotADatabase);
    return version;
}

QString digest() {
    QStringList paths;
    QDirIterator it(QStringLiteral(":/schema"), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        paths << it.next();
    // The iterator's order is not fixed, so the paths are sorted to keep the hash independent of
    // it.
    std::sort(paths.begin(), paths.end());
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(QByteArray::number(programVersion()));
    for (const QString& path : std::as_const(paths)) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QByteArray name = path.toUtf8();
        const QByteArray body = f.readAll();
        // Lengths first, so that no two different trees give the same stream of bytes.
        hash.addData(QByteArray::number(name.size()) + ':' + name + QByteArray::number(body.size()) + ':');
        hash.addData(body);
    }
    // The trigger statements are made in code rather than read from the resource, so the texts for
    // both engines go into the hash as well; a change to kRows therefore changes the digest.
    for (const db::Engine engine : {db::Engine::SQLite, db::Engine::PostgreSQL})
        hash.addData(ReferenceStatements(engine).join(QLatin1Char('\n')).toUtf8());
    return QString::fromLatin1(hash.result().toHex());
}

} // namespace schema
