#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

namespace testsupport {

// Files a connection text may name that are not this system's database: an empty file, another
// program's SQLite database and a text file, made in a folder with the bytes they hold.
struct ForeignFile {
    QString name; // what the file is, for the test's trace
    QString path;
    QByteArray bytes;
    // Whether the file holds the bytes it was made with and nothing was made beside it (a journal,
    // a write-ahead log).
    bool unchanged() const;
};
std::vector<ForeignFile> makeForeignFiles(const QString& folder);

} // namespace testsupport
