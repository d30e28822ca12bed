#pragma once

#include <QString>
#include <functional>

namespace db {

class Connection;

// Creates or upgrades a database from script files under a root folder (usually Qt resources):
//   <root>/tables/NN_*.sql             tables and indexes, the same for both engines (idempotent)
//   <root>/<engine>/NN_*.sql           what an engine spells its own way: triggers, identity columns
//   <root>/<engine>/upgrade/V.sql      what turns a version V-1 database into version V
//   <root>/seed/NN_*.sql               shared rows, for both engines (idempotent)
// where <engine> is "sqlite" or "pg"; tables/ and <engine>/ run together in file-name order. The version
// lives in table SchemaVersion. Everything runs in one transaction: a failed script leaves the database as it
// was.
class SchemaManager {
public:
    SchemaManager(Connection& connection, QString root, int programVersion);

    int programVersion() const { return m_programVersion; }
    // What runs after the tables and the engine's files, before the seed rows, in the same transaction
    // (statements the schema makes from a list of its own rather than from a file).
    void setAfterTables(std::function<void(Connection&)> step) { m_afterTables = std::move(step); }
    // 0 when the database has no schema yet.
    int databaseVersion();
    // Throws Error (SchemaTooNew) when the database is newer than the program.
    void apply();
    // Applies when the database is older than the program; refuses a newer one. A failed upgrade
    // says which versions it was between.
    void ensure();
    // Refuses a database whose version is not the program's, in words that name both versions:
    // SchemaTooNew when it is newer, SchemaTooOld when it is older (or has no schema). Writes nothing,
    // so a connection that may not change the schema checks with it.
    void requireCurrent();

private:
    void runFile(const QString& path);
    // PostgreSQL: statistics for the tables of the schema that have none yet.
    void analyzeNewTables();

    Connection& m_conn;
    QString m_root;
    int m_programVersion;
    std::function<void(Connection&)> m_afterTables;
};

} // namespace db
