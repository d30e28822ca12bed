#include "Connection.h"
#include "DbError.h"
#include "Query.h"
#include "TestDatabase.h"

#include <memory>

using db::Engine;
using db::Query;

namespace {

class WorkshopSchemaTest : public testing::TestWithParam<Engine> {
protected:
    void SetUp() override {
        tdb = std::make_unique<testsupport::TestDatabase>(GetParam());
        tdb->applySchema();
    }
    db::Connection& conn() { return tdb->conn(); }
    QVariant scalar(const QString& sql) { return Query(conn(), sql).scalar(); }

    std::unique_ptr<testsupport::TestDatabase> tdb;
};

// Record IDs are drawn per company, so two companies hold the same ID; within one company a second
// row with that ID is the duplicate-key refusal the windows turn into their fixed message.
TEST_P(WorkshopSchemaTest, RecordKeysAreUniquePerCompany) {
    const struct {
        const char* table;
        const char* key;
    } tables[] = {
        {"SettleBill", "BillID"},      {"SettleService", "BillItemID"}, {"SettleInv", "BillItemID"},
        {"SettleOther", "BillItemID"}, {"AccountOrder", "OrderID"},     {"AccountOrderItem", "OrderItemID"},
        {"AccountMX", "OrderMXID"},    {"WorkOrder", "OrderID"},        {"WorkOrderItem", "OrderItemID"},
    };
    for (const auto& t : tables) {
        SCOPED_TRACE(t.table);
        const QString sql =
            QStringLiteral("INSERT INTO %1 (CompID, %2) VALUES (:CompID, :ID)").arg(t.table, t.key);
        Query(conn(), sql).bind("CompID", 1).bind("ID", 7).exec();
        EXPECT_NO_THROW(Query(tdb->admin(), sql).bind("CompID", 2).bind("ID", 7).exec());
        try {
            Query(conn(), sql).bind("CompID", 1).bind("ID", 7).exec();
            ADD_FAILURE() << "a second row with the same key was accepted";
        } catch (const db::Error& e) {
            EXPECT_EQ(e.kind(), db::ErrorKind::DuplicateKey) << e.text().toStdString();
        }
    }
}

// Copies that name only some columns (the write-off copy of a bill, a line inserted by a posting)
// leave the rest to the database: flags start 'N', the settle style, business type and line settle
// type take their usual words.
TEST_P(WorkshopSchemaTest, UnwrittenColumnsTakeTheBillDefaults) {
    Query(conn(), "INSERT INTO SettleBill (CompID, BillID) VALUES (1, 1)").exec();
    Query(conn(), "INSERT INTO SettleService (CompID, BillItemID, BillID) VALUES (1, 1, 1)").exec();
    Query(conn(), "INSERT INTO SettleInv (CompID, BillItemID, BillID) VALUES (1, 2, 1)").exec();
    Query(conn(), "INSERT INTO SettleOther (CompID, BillItemID, BillID) VALUES (1, 3, 1)").exec();
    Query(conn(), "INSERT INTO WorkOrder (CompID, OrderID) VALUES (1, 1)").exec();

    const struct {
        const char* table;
        const char* column;
        QString expected;
    } cases[] = {
        {"SettleBill", "SettleStyle", QStringLiteral("现款结算")},
        {"SettleBill", "SettleBillType", QStringLiteral("美容")},
        {"SettleBill", "IsCensor", "N"},
        {"SettleBill", "IsCancel", "N"},
        {"SettleBill", "Requisitioned", "N"},
        {"SettleBill", "Completed", "N"},
        {"SettleService", "SettleType", QStringLiteral("自付")},
        {"SettleService", "IsDispatching", "N"},
        {"SettleService", "IsComplete", "N"},
        {"SettleService", "IsRequisitioned", "N"},
        {"SettleInv", "SettleType", QStringLiteral("自付")},
        {"SettleInv", "IsComplete", "N"},
        {"SettleOther", "SettleType", QStringLiteral("自付")},
        {"WorkOrder", "IsCensor", "N"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.table) + "." + c.column);
        EXPECT_EQ(
            scalar(QStringLiteral("SELECT %1 FROM %2 WHERE CompID = 1").arg(c.column, c.table)).toString(),
            c.expected);
    }
    // Money and commission stay empty: the reports read them with isnull(..., 0).
    EXPECT_TRUE(scalar("SELECT BonusSum FROM SettleBill WHERE CompID = 1").isNull());
}

// The shell opens a function only when module names it, enabled, under an installed module; new
// users copy the template rights, whose group row sorts before its functions.
TEST_P(WorkshopSchemaTest, EveryWorkshopFunctionIsInstalledWithTemplateRights) {
    EXPECT_EQ(
        scalar("SELECT COUNT(*) FROM module m JOIN Assembly a ON UPPER(a.AssemblyID) = UPPER(m.AssemblyID) "
               "WHERE m.ModuleID BETWEEN 40000 AND 40013 AND COALESCE(m.Disabled, 'N') <> 'Y'")
            .toInt(),
        14);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM UserRight WHERE CompID = 0 AND UserID = '0' "
                     "AND MDID BETWEEN 40001 AND 40013 AND FatherMDID = 40000 AND CanUse = 'Y'")
                  .toInt(),
              13);
    EXPECT_EQ(
        scalar("SELECT COUNT(*) FROM UserRight WHERE CompID = 0 AND UserID = '0' AND FatherMDID = 40000 "
               "AND Sort <= (SELECT Sort FROM UserRight WHERE CompID = 0 AND UserID = '0' AND MDID = 40000)")
            .toInt(),
        0);
    EXPECT_EQ(scalar("SELECT MODULE_TYPE FROM module WHERE ModuleID = 40000").toString(), "C");
    EXPECT_EQ(scalar("SELECT ModuleName FROM module WHERE ModuleID = 40008").toString(),
              QStringLiteral("销售提成分析"));
}

INSTANTIATE_TEST_SUITE_P(Engines, WorkshopSchemaTest, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);

} // namespace
