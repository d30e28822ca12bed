/*
 * Makes files in a folder that are not this program's database (an empty file, another program's
 * SQLite database and a text file) and records each with a label, its path and its bytes. A test
 * can later call ForeignFile::unchanged to check that the file still exists, holds the same bytes,
 * and has no SQLite side files beside it. A failure to write or fill a file throws
 * std::runtime_error.
 */
#include "ForeignFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <stdexcept>

namespace testsupport {

namespace {

QByteArray readAll(const QString& path) {
    QFile f(path);
    // A file that cannot be opened reads as empty bytes.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

void write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    // A short write throws as well, so a recorded file always holds all its bytes.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write a test file");
}

// A database another program keeps: a table of its own, in SQLite's default rollback journal.
void makeOtherProgramsDatabase(const QString& path) {
    // The path goes into the connection name, so each file gets a connection of its own.
    const QString name = QStringLiteral("foreign-") + path;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        if (!db.open())
            throw std::runtime_error("cannot make another program's database");
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("CREATE TABLE notes (id INTEGER PRIMARY KEY, body TEXT)")) ||
            !q.exec(QStringLiteral("INSERT INTO notes (body) VALUES ('keep me')")))
            throw std::runtime_error("cannot fill another program's database");
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

} // namespace

bool ForeignFile::unchanged() const {
    const QDir dir = QFileInfo(path).dir();
    const QString base = QFileInfo(path).fileName();
    // Any WAL, shared-memory or rollback-journal file beside it means the file was opened as a
    // database.
    for (const char* suffix : {"-wal", "-shm", "-journal"})
        if (dir.exists(base + QLatin1String(suffix)))
            return false;
    // For the empty file the recorded bytes are empty, so isFile is what tells a deleted file from
    // an intact one.
    return QFileInfo(path).isFile() && readAll(path) == bytes;
}

std::vector<ForeignFile> makeForeignFiles(const QString& folder) {
    std::vector<ForeignFile> files;
    const QString empty = QDir(folder).filePath(QStringLiteral("empty.db"));
    write(empty, {});
    files.push_back({QStringLiteral("an empty file"), empty, {}});
    const QString other = QDir(folder).filePath(QStringLiteral("other.sqlite"));
    makeOtherProgramsDatabase(other);
    files.push_back({QStringLiteral("another program's database"), other, readAll(other)});
    const QString text = QDir(folder).filePath(QStringLiteral("notes.txt"));
    write(text, QByteArrayLiteral("not a database\n"));
    files.push_back({QStringLiteral("a text file"), text, readAll(text)});
    return files;
}

} // namespace testsupport
