#include "PreviousSchema.h"

#include "Connection.h"
#include "Query.h"
#include "Schema.h"

#include <stdexcept>

namespace testsupport {

namespace {

// One thing the latest version added on one engine: the statement that takes it away, and the
// count that is 1 while it is there.
struct Addition {
    db::Engine engine;
    const char* what;
    const char* revert;
    const char* check;
};

// Version 5: the marks of the stock recomputation, the bounds of the stock on hand and the generic
// plans of the stock upkeep. Taken away in this order.
const Addition kVersion5[] = {
    {db::Engine::SQLite, "StockSumMark", "DROP TABLE StockSumMark",
     "SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND lower(name) = 'stocksummark'"},
    {db::Engine::SQLite, "StockSum_BoundsInsert", "DROP TRIGGER StockSum_BoundsInsert",
     "SELECT COUNT(*) FROM sqlite_master WHERE type = 'trigger' AND lower(name) = 'stocksum_boundsinsert'"},
    {db::Engine::SQLite, "StockSum_BoundsUpdate", "DROP TRIGGER StockSum_BoundsUpdate",
     "SELECT COUNT(*) FROM sqlite_master WHERE type = 'trigger' AND lower(name) = 'stocksum_boundsupdate'"},
    {db::Engine::PostgreSQL, "StockSumMark under row security", "DROP TABLE StockSumMark",
     "SELECT COUNT(*) FROM pg_class WHERE relnamespace = current_schema()::regnamespace "
     "AND relname = 'stocksummark' AND relrowsecurity AND relforcerowsecurity"},
    {db::Engine::PostgreSQL, "StockSum_Bounds", "DROP TRIGGER StockSum_Bounds ON StockSum",
     "SELECT COUNT(*) FROM pg_trigger WHERE tgrelid = 'stocksum'::regclass AND tgname = 'stocksum_bounds'"},
    {db::Engine::PostgreSQL, "StockSum_RefuseOutOfRange", "DROP FUNCTION StockSum_RefuseOutOfRange()",
     "SELECT COUNT(*) FROM pg_proc WHERE pronamespace = current_schema()::regnamespace "
     "AND proname = 'stocksum_refuseoutofrange'"},
    {db::Engine::PostgreSQL, "StockSum_Refresh with generic plans",
     "ALTER FUNCTION StockSum_Refresh(bigint, bigint, varchar, bigint[], timestamp, bigint) "
     "RESET plan_cache_mode",
     "SELECT COUNT(*) FROM pg_proc WHERE pronamespace = current_schema()::regnamespace "
     "AND proname = 'stocksum_refresh' AND 'plan_cache_mode=force_generic_plan' = ANY(proconfig)"},
};

constexpr int kRevertibleVersion = 5;

void requireRevertible() {
    if (schema::programVersion() != kRevertibleVersion)
        throw std::logic_error("revertToPreviousSchema has no step for the program's schema version");
}

} // namespace

void revertToPreviousSchema(db::Connection& owner) {
    requireRevertible();
    for (const Addition& a : kVersion5)
        if (a.engine == owner.engine())
            db::Query(owner, QString::fromUtf8(a.revert)).exec();
    db::Query(owner, QStringLiteral("UPDATE SchemaVersion SET Version = :V"))
        .bind(QStringLiteral("V"), kRevertibleVersion - 1)
        .exec();
    owner.clearMetadataCache();
}

QStringList missingFromLatestSchema(db::Connection& owner) {
    requireRevertible();
    QStringList missing;
    const int version = schema::databaseVersion(owner);
    if (version != schema::programVersion())
        missing << QStringLiteral("SchemaVersion %1").arg(version);
    for (const Addition& a : kVersion5)
        if (a.engine == owner.engine() && db::Query(owner, QString::fromUtf8(a.check)).scalar().toInt() != 1)
            missing << QString::fromUtf8(a.what);
    return missing;
}

} // namespace testsupport
