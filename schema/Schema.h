#pragma once

#include <QString>

namespace db {
class Connection;
struct ConnectionParams;
} // namespace db

namespace schema {

// Version of the tables this program was built with.
int programVersion();
// Creates or upgrades the whole schema of the system; refuses a database newer than the program.
void apply(db::Connection& connection);
// Applies only when the database is older than the program (the embedded file at login); refuses
// a newer one.
void ensure(db::Connection& connection);
// Refuses, in words naming both versions, a database whose schema is not the program's; writes
// nothing (a company's role on PostgreSQL, which may not change the schema, checks with it).
void requireCurrent(db::Connection& connection);
// The database's schema version; 0 when it has none.
int databaseVersion(db::Connection& connection);
// Reads an SQLite file, writing nothing to it, and answers its schema version; refuses in words,
// naming the file, one that is not there, is no database or holds none of this system's tables.
// Whatever opens a file for writing asks this first, so no other file is ever changed.
int requireSystemFile(const db::ConnectionParams& params);
// A digest of every schema file and the program's version (hex): equal digests apply equal schemas.
QString digest();

} // namespace schema
