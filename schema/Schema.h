#pragma once

#include <QString>

namespace db {
class Connection;
}

namespace schema {

// Version of the tables this program was built with.
int programVersion();
// Creates or upgrades the whole schema of the system; refuses a database newer than the program.
void apply(db::Connection& connection);
// Applies only when the database is older than the program (first connect to the embedded file).
void ensure(db::Connection& connection);
// A digest of every schema file and the program's version (hex): equal digests apply equal schemas.
QString digest();

} // namespace schema
