#include "Schema.h"

#include "SchemaManager.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>
#include <algorithm>

namespace schema {

namespace {

db::SchemaManager programSchema(db::Connection& connection) {
    return db::SchemaManager(connection, QStringLiteral(":/schema"), programVersion());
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

QString digest() {
    QStringList paths;
    QDirIterator it(QStringLiteral(":/schema"), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        paths << it.next();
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
    return QString::fromLatin1(hash.result().toHex());
}

} // namespace schema
