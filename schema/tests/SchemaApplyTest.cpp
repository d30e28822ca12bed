#include "Connection.h"
#include "DbError.h"
#include "Query.h"
#include "Schema.h"
#include "TestDatabase.h"

using db::Engine;
using db::Query;

namespace {

class SchemaApplyTest : public testing::TestWithParam<Engine> {
protected:
    void SetUp() override { tdb = std::make_unique<testsupport::TestDatabase>(GetParam()); }
    // The schema is the administration role's (on SQLite the one connection).
    db::Connection& conn() { return tdb->admin(); }
    std::unique_ptr<testsupport::TestDatabase> tdb;
};

TEST_P(SchemaApplyTest, TheWholeSchemaAppliesCleanlyTwice) {
    ASSERT_NO_THROW(schema::apply(conn()));
    const int modules = Query(conn(), "SELECT COUNT(*) FROM module").scalar().toInt();
    const int sorts = Query(conn(), "SELECT COUNT(*) FROM DictSort").scalar().toInt();
    ASSERT_NO_THROW(schema::apply(conn()));
    EXPECT_EQ(Query(conn(), "SELECT COUNT(*) FROM module").scalar().toInt(), modules)
        << "seeds are not doubled";
    EXPECT_EQ(Query(conn(), "SELECT COUNT(*) FROM DictSort").scalar().toInt(), sorts);
    EXPECT_EQ(Query(conn(), "SELECT Version FROM SchemaVersion").scalar().toInt(), schema::programVersion());
}

TEST_P(SchemaApplyTest, EveryModuleBlockIsRegistered) {
    schema::apply(conn());
    // One group node per module block, 10000 Steward ... 80000 Intake.
    for (int block = 10000; block <= 80000; block += 10000) {
        SCOPED_TRACE(block);
        EXPECT_EQ(Query(conn(), "SELECT COUNT(*) FROM module WHERE ModuleID = :ID")
                      .bind("ID", block)
                      .scalar()
                      .toInt(),
                  1);
    }
}

TEST_P(SchemaApplyTest, AnOlderDatabaseGetsTheIndexesAddedSince) {
    // A database of the previous version lacks the indexes the reports read by the date goods came
    // in; the program's start brings them without touching the rows.
    schema::apply(conn());
    const auto indexes = [&] {
        return Query(conn(),
                     conn().engine() == Engine::SQLite
                         ? "SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND lower(name) = "
                           "'ix_stockorderitem_indate'"
                         : "SELECT COUNT(*) FROM pg_indexes WHERE schemaname = current_schema() AND "
                           "indexname = 'ix_stockorderitem_indate'")
            .scalar()
            .toInt();
    };
    ASSERT_EQ(indexes(), 1);
    Query(conn(), "DROP INDEX IX_StockOrderItem_InDate").exec();
    Query(conn(), "UPDATE SchemaVersion SET Version = :V").bind("V", schema::programVersion() - 1).exec();
    const int modules = Query(conn(), "SELECT COUNT(*) FROM module").scalar().toInt();
    ASSERT_NO_THROW(schema::ensure(conn()));
    EXPECT_EQ(indexes(), 1);
    EXPECT_EQ(Query(conn(), "SELECT COUNT(*) FROM module").scalar().toInt(), modules);
    EXPECT_EQ(Query(conn(), "SELECT Version FROM SchemaVersion").scalar().toInt(), schema::programVersion());
}

TEST_P(SchemaApplyTest, TheProgramRefusesANewerDatabase) {
    schema::apply(conn());
    Query(conn(), "UPDATE SchemaVersion SET Version = Version + 1").exec();
    try {
        schema::ensure(conn());
        FAIL() << "a newer database was accepted";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.kind(), db::ErrorKind::SchemaTooNew);
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, SchemaApplyTest, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);

} // namespace
