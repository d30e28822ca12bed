#pragma once

#include <QStringList>

namespace db {
class Connection;
}

namespace testsupport {

// Turns a database of the program's schema into one of the version before, for the tests of an
// upgrade: what the latest version added to the schema is taken away and SchemaVersion names the
// version before, every row kept. (Function and trigger bodies that the latest version only changed
// stay as they are: every apply writes them anew.) Run through the schema's owner. Each raise of the
// schema's version writes its step here; for a version without one this throws, so that no test
// upgrades from a version it only pretends.
void revertToPreviousSchema(db::Connection& owner);

// What of the latest version's additions the database lacks, one text each; empty when it has them
// all and its version is the program's.
QStringList missingFromLatestSchema(db::Connection& owner);

} // namespace testsupport
