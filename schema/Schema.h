#pragma once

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

} // namespace schema
