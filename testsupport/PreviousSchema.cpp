/*
 * Turns a database back to the schema version before the program's, and checks that the latest
 * version's additions are there. The kVersion6 table lists, per engine, what version 6 added: a
 * statement that drops it, for the items RemoveReferences does not take, and a check query that
 * yields 1 while it exists. Both functions refuse to run unless the program's schema version is 6,
 * since the table holds no other step.
 */
#include "PreviousSchema.h"

#include "Connection.h"
#include "Query.h"
#include "ReferenceTriggers.h"
#include "Schema.h"

#include <stdexcept>

namespace testsupport {

namespace {

// One thing the latest version added on one engine: the statement that takes it away (none where
// RemoveReferences takes it), and the count that is 1 while it is there.
struct Addition {
    db::Engine engine;
    const char* what;
    // Null for the reference triggers and indexes, which schema::RemoveReferences removes as a
    // whole.
    const char* revert;
    // Checks of the reference triggers and indexes fold any number of matches into 1 with CASE;
    // each named object's check counts its one name, matched in lower case. The LIKE patterns
    // escape '_' so that it matches itself, not any character.
    const char* check;
};

// Version 6: the references the database keeps, by triggers (with functions on PostgreSQL) and the
// indexes of their checks, taken away together; the guard of a company's last manager.
const Addition kVersion6[] = {
    {db::Engine::SQLite, "reference triggers", nullptr,
     "SELECT CASE WHEN COUNT(*) > 0 THEN 1 ELSE 0 END FROM sqlite_master WHERE type = 'trigger' "
     "AND name LIKE 'ref\\_%' ESCAPE '\\'"},
    {db::Engine::SQLite, "reference indexes", nullptr,
     "SELECT CASE WHEN COUNT(*) > 0 THEN 1 ELSE 0 END FROM sqlite_master WHERE type = 'index' "
     "AND lower(name) LIKE 'ix\\_ref\\_%' ESCAPE '\\'"},
    {db::Engine::SQLite, "PERSON_LastManagerDelete", "DROP TRIGGER PERSON_LastManagerDelete",
     "SELECT COUNT(*) FROM sqlite_master WHERE type = 'trigger' AND lower(name) = "
     "'person_lastmanagerdelete'"},
    {db::Engine::SQLite, "PERSON_LastManagerUpdate", "DROP TRIGGER PERSON_LastManagerUpdate",
     "SELECT COUNT(*) FROM sqlite_master WHERE type = 'trigger' AND lower(name) = "
     "'person_lastmanagerupdate'"},
    {db::Engine::PostgreSQL, "reference triggers", nullptr,
     "SELECT CASE WHEN COUNT(*) > 0 THEN 1 ELSE 0 END FROM pg_trigger g JOIN pg_class c ON c.oid = g.tgrelid "
     "WHERE c.relnamespace = current_schema()::regnamespace AND g.tgname IN ('ref_check', 'ref_guard')"},
    {db::Engine::PostgreSQL, "reference indexes", nullptr,
     "SELECT CASE WHEN COUNT(*) > 0 THEN 1 ELSE 0 END FROM pg_class WHERE relnamespace = "
     "current_schema()::regnamespace AND relkind = 'i' AND relname LIKE 'ix\\_ref\\_%'"},
    {db::Engine::PostgreSQL, "PERSON_LastManager", "DROP TRIGGER PERSON_LastManager ON PERSON",
     "SELECT COUNT(*) FROM pg_trigger WHERE tgrelid = 'person'::regclass AND tgname = 'person_lastmanager'"},
    {db::Engine::PostgreSQL, "PERSON_KeepLastManager", "DROP FUNCTION PERSON_KeepLastManager()",
     "SELECT COUNT(*) FROM pg_proc WHERE pronamespace = current_schema()::regnamespace "
     "AND proname = 'person_keeplastmanager'"},
};

// The only version whose step this table knows; reverting writes 5 into SchemaVersion.
constexpr int kRevertibleVersion = 6;

void requireRevertible() {
    if (schema::programVersion() != kRevertibleVersion)
        throw std::logic_error("revertToPreviousSchema has no step for the program's schema version");
}

} // namespace

void revertToPreviousSchema(db::Connection& owner) {
    requireRevertible();
    // References go first through the schema's own routine; the loop then runs only this engine's
    // entries that carry a drop statement, in table order.
    schema::RemoveReferences(owner);
    for (const Addition& a : kVersion6)
        if (a.engine == owner.engine() && a.revert)
            db::Query(owner, QString::fromUtf8(a.revert)).exec();
    db::Query(owner, QStringLiteral("UPDATE SchemaVersion SET Version = :V"))
        .bind(QStringLiteral("V"), kRevertibleVersion - 1)
        .exec();
    // Otherwise the cached metadata would still describe the dropped objects.
    owner.clearMetadataCache();
}

QStringList missingFromLatestSchema(db::Connection& owner) {
    requireRevertible();
    QStringList missing;
    const int version = schema::databaseVersion(owner);
    // Reported with the database's own number, e.g. "SchemaVersion 5" right after a revert.
    if (version != schema::programVersion())
        missing << QStringLiteral("SchemaVersion %1").arg(version);
    // Only entries of the owner's engine are checked; any result other than 1 counts as missing.
    for (const Addition& a : kVersion6)
        if (a.engine == owner.engine() && db::Query(owner, QString::fromUtf8(a.check)).scalar().toInt() != 1)
            missing << QString::fromUtf8(a.what);
    return missing;
}

} // namespace testsupport
