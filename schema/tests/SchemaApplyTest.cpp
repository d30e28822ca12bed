/*
 * Checks, on each engine the test support offers, that schema::apply builds the schema and can run
 * a second time without doubling its seed rows. It also checks that each module block is
 * registered, that schema::ensure brings a database set back to version 2 up to date, and that
 * ensure refuses a database newer than the program. On PostgreSQL only, it checks that no writer
 * can choose a reminder's MsgID. SetUp gives each test a fresh TestDatabase; SchemaApplyTest's
 * conn() is the administration connection, while ReminderIdTest also writes through the company
 * connection tdb->conn(). The older-version tests apply the current schema first and then drop or
 * alter what that version lacked.
 */
#include "Connection.h"
#include "DbError.h"
#include "Query.h"
#include "Schema.h"
#include "TestDatabase.h"

#include <QDateTime>

using db::Engine;
using db::Query;

namespace {

// Parameterised by engine, so each TEST_P below runs once per engine passed to
// INSTANTIATE_TEST_SUITE_P.
class SchemaApplyTest : public testing::TestWithParam<Engine> {
protected:
    // Each test starts from its own database; nothing written by one test is seen by the next.
    void SetUp() override { tdb = std::make_unique<testsupport::TestDatabase>(GetParam()); }
    // The schema is the administration role's (on SQLite the one connection).
    db::Connection& conn() { return tdb->admin(); }
    // Owned by the fixture, so the database lives exactly as long as one test.
    std::unique_ptr<testsupport::TestDatabase> tdb;
};

// Applying twice must neither throw nor add seed rows; the counts taken after the first run are
// the reference for the second.
TEST_P(SchemaApplyTest, TheWholeSchemaAppliesCleanlyTwice) {
    ASSERT_NO_THROW(schema::apply(conn()));
    // Seed counts are read after the first apply rather than hard-coded, so the test follows
    // whatever seeds the schema carries.
    const int modules = Query(conn(), "SELECT COUNT(*) FROM module").scalar().toInt();
    const int sorts = Query(conn(), "SELECT COUNT(*) FROM DictSort").scalar().toInt();
    ASSERT_NO_THROW(schema::apply(conn()));
    EXPECT_EQ(Query(conn(), "SELECT COUNT(*) FROM module").scalar().toInt(), modules)
        << "seeds are not doubled";
    EXPECT_EQ(Query(conn(), "SELECT COUNT(*) FROM DictSort").scalar().toInt(), sorts);
    // After apply, the stored version must equal the program's; the newer-database test below
    // relies on this to make Version + 1 exceed it.
    EXPECT_EQ(Query(conn(), "SELECT Version FROM SchemaVersion").scalar().toInt(), schema::programVersion());
}

// Module IDs are block numbers in steps of 10000, eight blocks from 10000 to 80000.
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

TEST_P(SchemaApplyTest, AVersion2DatabaseIsBroughtUpToDate) {
    // A database of version 2: its stock lines do not carry their document's date yet, and it may lack
    // the index of the date goods came in. The program's start brings both, dates the existing lines
    // from their headers and leaves the stock and the other rows as they were.
    schema::apply(conn());
    // The index lookup and the trigger names differ per engine, so the engine is read once here.
    const bool sqlite = conn().engine() == Engine::SQLite;
    // Counts indexes of a given name. PostgreSQL stores unquoted identifiers in lower case, so
    // callers pass lower-case names; SQLite is matched through lower(name).
    const auto index = [&](const char* name) {
        return Query(conn(),
                     sqlite ? "SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND lower(name) = :N"
                            : "SELECT COUNT(*) FROM pg_indexes WHERE schemaname = current_schema() AND "
                              "indexname = :N")
            .bind("N", QString::fromLatin1(name))
            .scalar()
            .toInt();
    };
    // Header date that ensure must copy onto the existing lines as DocDate.
    const QDateTime day(QDate(2024, 5, 2), QTime(0, 0));
    Query(conn(), "INSERT INTO Depot (CompID, DepotID, DepotName) VALUES (1, 5, '仓库')").exec();
    Query(conn(), "INSERT INTO Inventory (CompID, InvCode, InvName) VALUES (1, 'A', '机油')").exec();
    Query(conn(),
          "INSERT INTO StockOrder (CompID, StockOrderID, StockOrderDate, DepotID, StockOrderType, State) "
          "VALUES (1, 1, :D, 5, '其它入库', '入帐')")
        .bind("D", day)
        .exec();
    for (int line : {1, 2, 3})
        Query(conn(),
              "INSERT INTO StockOrderItem (CompID, StockOrderItemID, StockOrderID, InvCode, RKAmount, "
              "RKNoTaxTotalSum) VALUES (1, :L, :O, 'A', 2, 10)")
            .bind("L", line)
            .bind("O", line == 3 ? 9 : 1) // line 3 has no header
            .exec();
    // Reads the quantity on hand for company 1, depot 5, goods A.
    const auto stock = [&] {
        return Query(conn(), "SELECT Amount FROM StockSum WHERE CompID = 1 AND DepotID = 5 AND InvCode = 'A'")
            .scalar()
            .toDouble();
    };
    // Stock is 2 + 2 = 4 before the database is set back, so the upgrade can be shown to leave it
    // unchanged.
    ASSERT_DOUBLE_EQ(stock(), 4);

    // PostgreSQL's DROP TRIGGER needs the table after ON, SQLite's does not, hence two lists;
    // SQLite has one trigger per event where PostgreSQL has one StockOrderItem trigger.
    const QStringList triggers =
        sqlite
            ? QStringList{"StockOrderItem_DocDate_Ins", "StockOrderItem_DocDate_Upd",
                          "StockOrder_DocDate_Ins", "StockOrder_DocDate_Upd", "StockOrder_DocDate_Del"}
            : QStringList{"StockOrderItem_DocDate ON StockOrderItem", "StockOrder_DocDate_Ins ON StockOrder",
                          "StockOrder_DocDate_Upd ON StockOrder", "StockOrder_DocDate_Del ON StockOrder"};
    // The triggers go first because they read DocDate, which is dropped below.
    for (const QString& trigger : triggers)
        Query(conn(), QStringLiteral("DROP TRIGGER ") + trigger).exec();
    Query(conn(), "DROP INDEX IX_StockOrderItem_DocDate").exec();
    Query(conn(), "DROP INDEX IX_StockOrderItem_InDate").exec();
    // Dropping the column is what makes the rows look like version 2: the lines lose their dates,
    // and ensure must rebuild them from the headers.
    Query(conn(), "ALTER TABLE StockOrderItem DROP COLUMN DocDate").exec();
    // With version 2 stored, ensure runs the upgrade steps from there.
    Query(conn(), "UPDATE SchemaVersion SET Version = 2").exec();
    // Module count before the upgrade; the upgrade must not reseed.
    const int modules = Query(conn(), "SELECT COUNT(*) FROM module").scalar().toInt();

    // ensure, not apply: this is the path a program start takes on an existing database.
    ASSERT_NO_THROW(schema::ensure(conn()));
    EXPECT_EQ(Query(conn(), "SELECT Version FROM SchemaVersion").scalar().toInt(), schema::programVersion());
    EXPECT_EQ(index("ix_stockorderitem_docdate"), 1);
    EXPECT_EQ(index("ix_stockorderitem_indate"), 1);
    EXPECT_EQ(Query(conn(), "SELECT COUNT(*) FROM StockOrderItem WHERE DocDate = :D")
                  .bind("D", day)
                  .scalar()
                  .toInt(),
              2);
    EXPECT_TRUE(
        Query(conn(), "SELECT DocDate FROM StockOrderItem WHERE StockOrderItemID = 3").scalar().isNull());
    EXPECT_DOUBLE_EQ(stock(), 4);
    EXPECT_EQ(Query(conn(), "SELECT COUNT(*) FROM module").scalar().toInt(), modules);
    // The lines written from now on are dated by the new triggers.
    Query(conn(),
          "INSERT INTO StockOrder (CompID, StockOrderID, StockOrderDate, DepotID, StockOrderType, State) "
          "VALUES (1, 9, :D, 5, '其它入库', '入帐')")
        .bind("D", day.addDays(1))
        .exec();
    EXPECT_EQ(
        Query(conn(), "SELECT DocDate FROM StockOrderItem WHERE StockOrderItemID = 3").scalar().toDateTime(),
        day.addDays(1));
    EXPECT_DOUBLE_EQ(stock(), 6);
}

// A stored version one above programVersion() must make ensure throw SchemaTooNew instead of
// running.
TEST_P(SchemaApplyTest, TheProgramRefusesANewerDatabase) {
    schema::apply(conn());
    // apply left Version equal to programVersion(), so this sets it exactly one higher.
    Query(conn(), "UPDATE SchemaVersion SET Version = Version + 1").exec();
    try {
        schema::ensure(conn());
        FAIL() << "a newer database was accepted";
    } catch (const db::Error& e) {
        // Only this error kind passes; another db::Error fails the expectation, and any other
        // exception fails the test.
        EXPECT_EQ(e.kind(), db::ErrorKind::SchemaTooNew);
    }
}

// testsupport::engineName turns each engine into the test-name suffix.
INSTANTIATE_TEST_SUITE_P(Engines, SchemaApplyTest, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);

// The reminders are shared by every company on PostgreSQL: their IDs are the database's alone, so that
// no company can take the numbers another company's next reminders would get.
class ReminderIdTest : public SchemaApplyTest {
protected:
    // Whether the statement went through.
    bool written(db::Connection& c, const QString& sql, qint64 id = 0) {
        // Any db::Error counts as refusal; other exceptions propagate and fail the test.
        try {
            Query q(c, sql);
            // Only statements naming :ID get the id bound, so the same helper runs plain inserts
            // as well.
            if (q.hasParam("ID"))
                q.bind("ID", id);
            q.exec();
            return true;
        } catch (const db::Error&) {
            return false;
        }
    }
    // Highest MsgID over all companies, read through the administration connection.
    qint64 lastId() { return Query(conn(), "SELECT MAX(MsgID) FROM Msg").scalar().toLongLong(); }
};

// Every way of giving or changing an ID through the company connection must fail and leave
// MAX(MsgID) where the one plain insert put it.
TEST_P(ReminderIdTest, ACompanyCannotGiveAReminderItsID) {
    // The schema is applied through the test database rather than schema::apply, so the company
    // connection used below gets its setup as well.
    tdb->applySchema();
    db::Connection& company = tdb->conn();
    const QString plain = "INSERT INTO Msg (CompID, MsgType) VALUES (1, '提醒')";
    ASSERT_TRUE(written(company, plain));
    const qint64 first = lastId();
    struct Case {
        const char* name;
        const char* sql;
        qint64 id;
    };
    // All ids lie ahead of the current maximum, with first + 100000 far ahead, so a success would
    // show as a jump in lastId().
    const Case refused[] = {
        {"an ID given", "INSERT INTO Msg (MsgID, CompID, MsgType) VALUES (:ID, 1, '提醒')", first + 1},
        {"an ID ahead of the database's, overriding it",
         "INSERT INTO Msg (MsgID, CompID, MsgType) OVERRIDING SYSTEM VALUE VALUES (:ID, 1, '提醒')",
         first + 1},
        {"far ahead",
         "INSERT INTO Msg (MsgID, CompID, MsgType) OVERRIDING SYSTEM VALUE VALUES (:ID, 1, '提醒')",
         first + 100000},
        {"an ID changed", "UPDATE Msg SET MsgID = :ID", first + 1},
    };
    // After each refusal, lastId() must still be first, so a refused statement left no row.
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(written(company, QString::fromUtf8(c.sql), c.id));
        // Checked after each case, so a partly written row would show against that case's name.
        EXPECT_EQ(lastId(), first);
    }
    // The next reminders of any company number on.
    ASSERT_TRUE(written(company, plain));
    // A different company writes through the administration connection and must also get the next
    // generated number.
    EXPECT_TRUE(written(conn(), "INSERT INTO Msg (CompID, MsgType) VALUES (2, '提醒')"));
    // Three rows: the first plain insert, the second company-1 insert and the company-2 insert,
    // each with its own number.
    EXPECT_EQ(Query(conn(), "SELECT COUNT(DISTINCT MsgID) FROM Msg").scalar().toInt(), 3);
}

// Recreates a version-3 reminder table and checks that ensure both refuses given IDs and moves the
// numbering past them.
TEST_P(ReminderIdTest, AVersion3DatabaseStopsTakingGivenIds) {
    // Version 3 numbered a reminder itself only when the writer gave no ID; a given one may lie ahead.
    schema::apply(conn());
    // Drops the trigger that refuses given IDs; PostgreSQL's syntax needs ON Msg.
    Query(conn(), "DROP TRIGGER Msg_RefuseGivenID ON Msg").exec();
    // GENERATED BY DEFAULT accepts a given MsgID, as version 3 did.
    Query(conn(), "ALTER TABLE Msg ALTER COLUMN MsgID SET GENERATED BY DEFAULT").exec();
    Query(conn(), "INSERT INTO Msg (CompID, MsgType) VALUES (1, '提醒')").exec();
    // 500 lies ahead of the identity's next value, the case the upgrade has to number past.
    Query(conn(), "INSERT INTO Msg (MsgID, CompID, MsgType) VALUES (500, 2, '提醒')").exec();
    Query(conn(), "UPDATE SchemaVersion SET Version = 3").exec();

    // The upgrade from version 3 must succeed and store programVersion().
    ASSERT_NO_THROW(schema::ensure(conn()));
    EXPECT_EQ(Query(conn(), "SELECT Version FROM SchemaVersion").scalar().toInt(), schema::programVersion());
    // The given ID is refused again after the upgrade.
    EXPECT_FALSE(written(conn(), "INSERT INTO Msg (MsgID, CompID, MsgType) VALUES (:ID, 1, '提醒')", 501));
    ASSERT_TRUE(written(conn(), "INSERT INTO Msg (CompID, MsgType) VALUES (1, '提醒')"));
    // The next generated number is 501, one past the 500 given earlier, so the identity was moved
    // past existing IDs.
    EXPECT_EQ(lastId(), 501) << "numbered past the IDs given before";
}

// PostgreSQL only: the ID rules use identity columns and OVERRIDING SYSTEM VALUE.
INSTANTIATE_TEST_SUITE_P(PostgreSQL, ReminderIdTest,
                         testing::ValuesIn(testsupport::enginesOnly(Engine::PostgreSQL)),
                         testsupport::engineName);

} // namespace
