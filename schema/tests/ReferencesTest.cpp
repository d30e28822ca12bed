/*
 * Tests the list of reference columns and what the database does when a write would leave a row
 * referring to nothing. The fixture builds a fresh schema for each test and reads the catalog of
 * either engine. writeDay lays down a small day of related rows, and each case is run against
 * those rows and then rolled back. Further tests check that the list covers every column that
 * looks like a reference, that refusals come with a fixed error kind and fixed wording, and that
 * two connections racing a bill against a client delete never leave a bill without its client. A
 * final test checks that an upgrade from the previous schema keeps and counts rows that already
 * refer to nothing.
 */
#include "References.h"

#include "Connection.h"
#include "DbError.h"
#include "PreviousSchema.h"
#include "Query.h"
#include "ReferenceTriggers.h"
#include "Schema.h"
#include "TestDatabase.h"
#include "Transaction.h"

#include <QSet>
#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

using db::Engine;
using db::ErrorKind;
using testsupport::execSql;
using testsupport::scalarSql;

namespace {

class ReferencesTest : public testing::TestWithParam<Engine> {
protected:
    void SetUp() override {
        tdb = std::make_unique<testsupport::TestDatabase>(GetParam());
        tdb->applySchema();
    }
    db::Connection& conn() { return tdb->conn(); }
    // The company ID of the test database; every statement binds it as :C.
    qint64 comp() const { return tdb->compId(); }

    // Per table, its columns and its key's columns, in lower case.
    struct Columns {
        QSet<QString> all;
        QSet<QString> key;
    };
    // Reads the catalog through the owner's connection. Table and column names are lower-cased, so
    // they match the lower-cased names built from the reference list.
    QMap<QString, Columns> databaseColumns() {
        db::Connection& c = tdb->admin();
        QMap<QString, Columns> out;
        if (c.engine() == Engine::SQLite) {
            db::Query tables(c, "SELECT name FROM sqlite_master WHERE type = 'table'");
            tables.exec();
            QStringList names;
            while (tables.next())
                names << tables.value(0).toString();
            for (const QString& t : names) {
                db::Query info(c, QStringLiteral("SELECT name, pk FROM pragma_table_xinfo('%1')").arg(t));
                info.exec();
                while (info.next()) {
                    const QString column = info.value(0).toString().toLower();
                    out[t.toLower()].all << column;
                    if (info.value(1).toInt() > 0)
                        out[t.toLower()].key << column;
                }
            }
        } else {
            // The EXISTS answers, for each column, whether it belongs to the table's PRIMARY KEY
            // constraint. The join on BASE TABLE leaves views out.
            db::Query q(c, R"(SELECT c.table_name, c.column_name, EXISTS (SELECT 1
                    FROM information_schema.table_constraints k
                    JOIN information_schema.key_column_usage u ON u.constraint_name = k.constraint_name
                        AND u.table_schema = k.table_schema AND u.table_name = k.table_name
                    WHERE k.table_schema = c.table_schema AND k.table_name = c.table_name
                        AND k.constraint_type = 'PRIMARY KEY' AND u.column_name = c.column_name)
                FROM information_schema.columns c
                JOIN information_schema.tables t ON t.table_schema = c.table_schema AND t.table_name = c.table_name
                WHERE c.table_schema = current_schema() AND t.table_type = 'BASE TABLE')");
            q.exec();
            while (q.next()) {
                const QString table = q.value(0).toString().toLower();
                out[table].all << q.value(1).toString().toLower();
                if (q.value(2).toBool())
                    out[table].key << q.value(1).toString().toLower();
            }
        }
        return out;
    }

    // Runs a statement inside a savepoint; the kind of the error it raised, none when it went through.
    std::optional<ErrorKind> attempt(db::Connection& c, const QString& sql) {
        // The step nests inside whatever transaction the caller holds. On PostgreSQL a failed
        // statement would otherwise abort the enclosing transaction, and the check that follows
        // could not read the day's rows.
        db::Transaction step(c);
        try {
            execSql(c, sql, {{"C", comp()}});
            step.commit();
        } catch (const db::Error& e) {
            // Returns without committing the step, so only this statement's work is undone.
            return e.kind();
        }
        return std::nullopt;
    }

    // A client with a vehicle and a bill, goods of a class with a line on the bill, a work order on a
    // service line; and beside them a client, goods and a class nobody uses.
    void writeDay(db::Connection& c) {
        const QStringList rows{
            "INSERT INTO Client (CompID, ClientID, ClientName) VALUES (:C, 1, '张先生'), (:C, 2, '李先生')",
            "INSERT INTO Vehicle (CompID, VehicleID, VehicleNumber, ClientID) VALUES (:C, 10, '苏A12345', 1)",
            "INSERT INTO Dict (CompID, DictID, SortName, DictContent) VALUES (:C, 1, '商品分类', '机油'), "
            "(:C, 2, '商品分类', '轮胎'), (:C, 3, '销售项目类别', '机油')",
            "INSERT INTO Inventory (CompID, InvCode, InvName, InvClass) VALUES (:C, 'G1', '机油', '机油'), "
            "(:C, 'G2', '滤芯', '')",
            "INSERT INTO Service (CompID, ServiceID, ServiceName, ServiceType) VALUES (:C, 'S1', '洗车', "
            "'机油')",
            "INSERT INTO SettleBill (CompID, BillID, BillNumber, ClientID, VehicleID, BillState) "
            "VALUES (:C, 100, 'XF-1', 1, 10, '在制'), (:C, 101, 'XF-2', 0, 0, '在制')",
            "INSERT INTO SettleInv (CompID, BillItemID, BillID, InvCode) VALUES (:C, 1000, 100, 'G1')",
            "INSERT INTO SettleService (CompID, BillItemID, BillID, ServiceID) VALUES (:C, 2000, 101, 'S1')",
            "INSERT INTO WorkOrder (CompID, OrderID, OrderSource, SettleBillID, SettleBillItemID) "
            "VALUES (:C, 500, '结算单', 101, 2000)"};
        for (const QString& sql : rows)
            execSql(c, sql, {{"C", comp()}});
    }

    // Binds :C and reads through the company's connection, so the count sees only the test
    // company's rows.
    qint64 count(const QString& sql) { return scalarSql(conn(), sql, {{"C", comp()}}).toLongLong(); }

    std::unique_ptr<testsupport::TestDatabase> tdb;
};

// The list decides every column of the tables that reads like a reference, names only columns the
// tables have, and gives each referred table one key.
TEST_P(ReferencesTest, TheListDecidesEveryColumnThatReadsLikeAReference) {
    const QMap<QString, Columns> tables = databaseColumns();
    ASSERT_FALSE(tables.isEmpty());
    QSet<QString> decided;
    // Per referred table, the key that its first reference used. value(parent, r.key) returns
    // r.key for a table not yet seen, so only a second, different key fails.
    QMap<QString, QString> keyOf;
    for (const schema::Reference& r : schema::References()) {
        decided << (r.table + '.' + r.column).toLower();
        EXPECT_TRUE(tables.value(r.table.toLower()).all.contains(r.column.toLower()))
            << "no column " << (r.table + '.' + r.column).toStdString();
        EXPECT_TRUE(tables.value(r.parent.toLower()).all.contains(r.key.toLower()))
            << "no key " << (r.parent + '.' + r.key).toStdString();
        EXPECT_EQ(keyOf.value(r.parent, r.key), r.key) << r.parent.toStdString() << " referred by two keys";
        keyOf[r.parent] = r.key;
    }
    // Columns the list declares are not references; none may also be listed as a reference.
    for (const schema::NotReference& n : schema::NotReferences()) {
        const QString name = (n.table + '.' + n.column).toLower();
        EXPECT_FALSE(decided.contains(name)) << "both a reference and none: " << name.toStdString();
        // The stock upkeep's work tables are the embedded engine's own.
        if (tables.contains(n.table.toLower()))
            EXPECT_TRUE(tables.value(n.table.toLower()).all.contains(n.column.toLower()))
                << "no column " << name.toStdString();
        else
            EXPECT_TRUE(n.table.startsWith("StockSum")) << "no table " << n.table.toStdString();
        // Added to decided, so the sweep below treats them as settled.
        decided << name;
    }
    for (auto t = tables.cbegin(); t != tables.cend(); ++t)
        for (const QString& column : t->all) {
            // Skipped: the company column, tempid, the table's own key columns, and names that
            // ReadsLikeReference does not flag.
            if (column == "compid" || column == "tempid" || t->key.contains(column) ||
                !schema::ReadsLikeReference(column))
                continue;
            // t.key() is the lower-case table name, the same form as the entries in decided.
            EXPECT_TRUE(decided.contains(t.key() + '.' + column))
                << "undecided: " << (t.key() + '.' + column).toStdString()
                << " (a reference in schema/References.cpp, or a column that is none, with why)";
        }
}

// What each kind of reference does to a write, on a day of rows; each case on its own.
TEST_P(ReferencesTest, TheDatabaseRefusesWhatWouldLeaveARowReferringToNothing) {
    // check must count 1 afterwards. Where a row must be gone, the query adds 1: for example,
    // deleting unused client 2 leaves COUNT 0, and 0 + 1 = 1.
    struct Case {
        const char* what;
        const char* sql;
        std::optional<ErrorKind> refused;
        const char* check; // a count that must be 1 afterwards
    };
    // In the rename case, the join finds 1 row only if goods G1 now carry the new class text while
    // service S1 keeps the old text from the other sort.
    const Case cases[] = {
        {"a client in use is not deleted", "DELETE FROM Client WHERE CompID = :C AND ClientID = 1",
         ErrorKind::InUse, "SELECT COUNT(*) FROM Client WHERE CompID = :C AND ClientID = 1"},
        {"a client nobody uses goes", "DELETE FROM Client WHERE CompID = :C AND ClientID = 2", std::nullopt,
         "SELECT COUNT(*) + 1 FROM Client WHERE CompID = :C AND ClientID = 2"},
        {"a bill for no client is not written",
         "INSERT INTO SettleBill (CompID, BillID, ClientID) VALUES (:C, 102, 99)",
         ErrorKind::ReferenceMissing,
         "SELECT COUNT(*) + 1 FROM SettleBill WHERE CompID = :C AND BillID = 102"},
        {"a walk-in bill refers to nothing",
         "INSERT INTO SettleBill (CompID, BillID, ClientID, VehicleID, PersonID) VALUES (:C, 102, 0, 0, '')",
         std::nullopt, "SELECT COUNT(*) FROM SettleBill WHERE CompID = :C AND BillID = 102"},
        {"a vehicle moves to a client that is not there",
         "UPDATE Vehicle SET ClientID = 98 WHERE CompID = :C AND VehicleID = 10", ErrorKind::ReferenceMissing,
         "SELECT COUNT(*) FROM Vehicle WHERE CompID = :C AND ClientID = 1"},
        {"goods in use keep their code",
         "UPDATE Inventory SET InvCode = 'G9' WHERE CompID = :C AND InvCode = 'G1'", ErrorKind::KeyInUse,
         "SELECT COUNT(*) FROM SettleInv WHERE CompID = :C AND InvCode = 'G1'"},
        {"goods nobody uses change their code",
         "UPDATE Inventory SET InvCode = 'G8' WHERE CompID = :C AND InvCode = 'G2'", std::nullopt,
         "SELECT COUNT(*) FROM Inventory WHERE CompID = :C AND InvCode = 'G8'"},
        {"a goods class renamed carries its goods, not the items of the same text",
         "UPDATE Dict SET DictContent = '润滑油' WHERE CompID = :C AND DictID = 1", std::nullopt,
         "SELECT COUNT(*) FROM Inventory i JOIN Service s ON s.CompID = i.CompID "
         "WHERE i.CompID = :C AND i.InvClass = '润滑油' AND s.ServiceType = '机油'"},
        {"a goods class in use is not deleted", "DELETE FROM Dict WHERE CompID = :C AND DictID = 1",
         ErrorKind::InUse, "SELECT COUNT(*) FROM Dict WHERE CompID = :C AND DictID = 1"},
        {"a goods class nobody uses goes", "DELETE FROM Dict WHERE CompID = :C AND DictID = 2", std::nullopt,
         "SELECT COUNT(*) + 1 FROM Dict WHERE CompID = :C AND DictID = 2"},
        {"a bill goes with its lines", "DELETE FROM SettleBill WHERE CompID = :C AND BillID = 100",
         std::nullopt, "SELECT COUNT(*) + 1 FROM SettleInv WHERE CompID = :C AND BillID = 100"},
        {"a bill whose line has a work order is not deleted",
         "DELETE FROM SettleBill WHERE CompID = :C AND BillID = 101", ErrorKind::InUse,
         "SELECT COUNT(*) FROM SettleService WHERE CompID = :C AND BillItemID = 2000"},
        {"a line with a work order is not deleted alone",
         "DELETE FROM SettleService WHERE CompID = :C AND BillItemID = 2000", ErrorKind::InUse,
         "SELECT COUNT(*) FROM WorkOrder WHERE CompID = :C AND SettleBillItemID = 2000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case writes the day inside this transaction and rolls it back at 670. Every case
        // therefore starts from the same rows, and keys such as BillID 102 can be used again.
        db::Transaction day(conn());
        writeDay(conn());
        // Expects either no error or exactly the listed kind.
        EXPECT_EQ(attempt(conn(), QString::fromUtf8(c.sql)), c.refused);
        EXPECT_EQ(count(QString::fromUtf8(c.check)), 1);
        day.rollback();
    }
}

// The refusals reach the user in words naming what refused.
TEST_P(ReferencesTest, TheRefusalsAreInWords) {
    // Written outside any transaction; the rows stay for the rest of this test only.
    writeDay(conn());
    // Returns an empty string when the statement went through, so a missing refusal fails every
    // comparison below.
    auto text = [&](const char* sql) {
        try {
            execSql(conn(), QString::fromUtf8(sql), {{"C", comp()}});
        } catch (const db::Error& e) {
            return e.text();
        }
        return QString();
    };
    // Only the ending of the delete refusal is fixed; the other two messages are compared in full.
    EXPECT_TRUE(text("DELETE FROM Client WHERE CompID = :C AND ClientID = 1")
                    .endsWith(QStringLiteral("该记录已经在后续业务中使用，不允许删除！")));
    EXPECT_EQ(text("UPDATE Inventory SET InvCode = 'G9' WHERE CompID = :C AND InvCode = 'G1'"),
              QStringLiteral("【商品编码】已经在后续业务中使用，不允许修改！"));
    EXPECT_EQ(
        text("INSERT INTO SettleInv (CompID, BillItemID, BillID, InvCode) VALUES (:C, 1001, 100, 'G7')"),
        QStringLiteral("【商品编码】所选的记录不存在，可能已被其他用户删除，请重新选择！"));
}

INSTANTIATE_TEST_SUITE_P(Engines, ReferencesTest, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);

// Two desktops at the same moment: one writes a bill for a client while the other deletes the client.
// Whichever comes first, the database ends with the bill and its client, or without both.
class ReferenceRaceTest : public ReferencesTest {};

TEST_P(ReferenceRaceTest, ABillForAClientAnotherDesktopDeletesNeverReferstoNothing) {
    writeDay(conn());
    // Runs both orders against a fresh client 3; the cleanup at 738 and 739 returns the rows to
    // the day before the next order.
    for (const bool billFirst : {true, false}) {
        SCOPED_TRACE(billFirst ? "the bill first" : "the delete first");
        execSql(conn(), "INSERT INTO Client (CompID, ClientID, ClientName) VALUES (:C, 3, '王先生')",
                {{"C", comp()}});
        const QString bill =
            "INSERT INTO SettleBill (CompID, BillID, BillNumber, ClientID) VALUES (:C, 103, 'XF-3', 3)";
        const QString remove = "DELETE FROM Client WHERE CompID = :C AND ClientID = 3";
        // The first desktop's transaction stays open, holding its uncommitted write while the
        // second desktop's statement runs.
        std::unique_ptr<db::Connection> first = tdb->openAnother();
        db::Transaction held(*first);
        execSql(*first, billFirst ? bill : remove, {{"C", comp()}});
        // The second desktop's statement waits for the first's transaction, then meets what it left.
        std::atomic<bool> started{false};
        std::optional<ErrorKind> second;
        // The second desktop opens its own connection inside the thread, from the same parameters.
        std::thread desk([&] {
            db::Connection c;
            c.open(tdb->params());
            // Set only after the connection is open, so the wait below covers the connecting time.
            started = true;
            try {
                execSql(c, billFirst ? remove : bill, {{"C", comp()}});
            } catch (const db::Error& e) {
                second = e.kind();
            }
        });
        // Waits until the thread has connected. The 300 ms sleep then gives its statement time to
        // reach the database and block before the commit.
        while (!started)
            std::this_thread::yield();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        // The commit releases the blocked statement, which then meets the committed result.
        held.commit();
        desk.join();
        // If the bill went first, the delete is refused as InUse; if the delete went first, the
        // bill is refused as ReferenceMissing.
        EXPECT_EQ(second, billFirst ? ErrorKind::InUse : ErrorKind::ReferenceMissing);
        EXPECT_EQ(
            count("SELECT COUNT(*) FROM SettleBill b WHERE b.CompID = :C AND b.BillID = 103 AND NOT EXISTS "
                  "(SELECT 1 FROM Client c WHERE c.CompID = b.CompID AND c.ClientID = b.ClientID)"),
            0);
        EXPECT_EQ(count("SELECT COUNT(*) FROM SettleBill WHERE CompID = :C AND BillID = 103"),
                  billFirst ? 1 : 0);
        // In the delete-first order neither row is left, so these statements delete nothing.
        execSql(conn(), "DELETE FROM SettleBill WHERE CompID = :C AND BillID = 103", {{"C", comp()}});
        execSql(conn(), "DELETE FROM Client WHERE CompID = :C AND ClientID = 3", {{"C", comp()}});
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, ReferenceRaceTest, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);

// A database of the version before kept rows that refer to nothing: the upgrade keeps them, counts them
// per table, and from then on refuses new ones while the kept rows can still be changed otherwise.
TEST_P(ReferencesTest, AnUpgradeKeepsRowsThatReferToNothingAndCountsThem) {
    writeDay(conn());
    db::Connection& owner = tdb->admin();
    // Puts the database back to the previous schema version; the next line checks that something
    // really differs from the latest schema.
    testsupport::revertToPreviousSchema(owner);
    EXPECT_FALSE(testsupport::missingFromLatestSchema(owner).isEmpty());
    // What an earlier version let through: the client and goods deleted from under their rows.
    execSql(conn(), "DELETE FROM Client WHERE CompID = :C AND ClientID = 1", {{"C", comp()}});
    execSql(conn(), "DELETE FROM Inventory WHERE CompID = :C AND InvCode = 'G1'", {{"C", comp()}});
    // Upgrades the database through the owner's connection.
    schema::apply(owner);
    EXPECT_EQ(testsupport::missingFromLatestSchema(owner), QStringList());
    // Counted per table: one row each in Vehicle, SettleBill and SettleInv. Walk-in bill 101, with
    // client 0, is not counted, so only three tables appear.
    const QMap<QString, qint64> nothing = schema::RowsReferringToNothing(owner);
    EXPECT_EQ(nothing.value("Vehicle"), 1);
    EXPECT_EQ(nothing.value("SettleBill"), 1);
    EXPECT_EQ(nothing.value("SettleInv"), 1);
    EXPECT_EQ(nothing.size(), 3);
    // The upgrade keeps the bill, still pointing at the deleted client 1.
    EXPECT_EQ(count("SELECT COUNT(*) FROM SettleBill WHERE CompID = :C AND BillID = 100 AND ClientID = 1"),
              1);
    // The kept row can still be changed in a column that is no reference.
    EXPECT_EQ(attempt(conn(), "UPDATE SettleBill SET Memo = '已核对' WHERE CompID = :C AND BillID = 100"),
              std::nullopt);
    // A new line that refers to the deleted goods is refused.
    EXPECT_EQ(
        attempt(conn(),
                "INSERT INTO SettleInv (CompID, BillItemID, BillID, InvCode) VALUES (:C, 1002, 100, 'G1')"),
        ErrorKind::ReferenceMissing);
}

} // namespace
