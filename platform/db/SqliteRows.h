#pragma once

#include <QVariant>
#include <memory>

class QSqlQuery;

namespace db {

// The rows of an executed SQLite statement read straight from the engine. Qt's driver has the engine
// translate every text to UTF-16 and copies each row into a cache of its own before a value can be
// read; a data set loading thousands of rows reads the engine's UTF-8 in place instead. The values
// are the ones the driver gives (64-bit integers, doubles, texts, byte arrays, null texts).
class SqliteRows {
public:
    // A reader of the rows after the query's current one: the query is a SQLite query standing on
    // its first row, read with next() as Qt fetches it. Null when the query is of another engine,
    // when the program's SQLite driver does not share the engine library this reader is built
    // with, or when the driver would give other values than the reader (checked on the first row).
    static std::unique_ptr<SqliteRows> attach(QSqlQuery& query);
    // Whether this build reads in place at all (the driver uses the engine library linked here).
    static bool available();

    ~SqliteRows();
    SqliteRows(const SqliteRows&) = delete;
    SqliteRows& operator=(const SqliteRows&) = delete;

    // Steps to the following row; false at the end. Throws db::Error when the engine fails.
    bool next();
    QVariant value(int column) const;

private:
    explicit SqliteRows(void* statement);
    void* m_statement;
};

} // namespace db
