/*
 * Tests, run once per database engine, how the points ledger, stock bill headers and lines,
 * stock-on-hand and cost lookups, the over-stock setting and the quick stock posting behave
 * against a real schema. SetUp builds a fresh database for each test and seeds both companies with
 * the shop, depots, clerk, clients, card and goods that the rows refer to. The fixture helpers
 * fill every column with fixed values, so a test only chooses keys, kinds, amounts and prices. The
 * low-level inserts must run inside a transaction the caller opened. A quick posting opens its own
 * transaction and is refused while another is open. Figures and bill numbers are checked per
 * company and per depot.
 */
#include "Connection.h"
#include "DbError.h"
#include "Field.h"
#include "IntegralUtils.h"
#include "MessageBoxes.h"
#include "MessageRecorder.h"
#include "Query.h"
#include "ReferredRows.h"
#include "StockUtils.h"
#include "TStockConfirmPosting.h"
#include "TestDatabase.h"

using db::Engine;
using db::Query;

namespace {

// Fixed clock passed as Now, OrderDate and CreateTime, so stored timestamps and the date part of
// bill numbers can be compared exactly.
const QDateTime kNow(QDate(2024, 2, 29), QTime(10, 11, 12));

// Parameterised by engine, so each test body runs once against each engine that
// testsupport::engines() returns.
class PointsStockUtilsTest : public testing::TestWithParam<Engine> {
protected:
    void SetUp() override {
        // A new database per test, so every count below starts from zero.
        tdb = std::make_unique<testsupport::TestDatabase>(GetParam());
        tdb->applySchema();
        // What the points and stock rows of both companies refer to: the shop 01 with its depot 11 and
        // two more depots, the clerk, the clients, the card and the goods.
        for (const int comp : {1, 2}) {
            testsupport::ensureShop(admin(), comp, "01", 11);
            for (const qint64 depot : {12, 13})
                testsupport::ensureRow(admin(), "Depot", {"DepotID"},
                                       {{"CompID", comp}, {"DepotID", depot}, {"DepotName", "仓库"}});
            testsupport::ensurePerson(admin(), comp, "P1");
            for (const qint64 client : {5, 8})
                testsupport::ensureRow(admin(), "Client", {"ClientID"},
                                       {{"CompID", comp}, {"ClientID", client}, {"ClientName", "客户"}});
            testsupport::ensureRow(admin(), "VipCard", {"CardID"}, {{"CompID", comp}, {"CardID", 7}});
            // A null price leaves the goods without a purchase price; tests that need one set it
            // again through inventory().
            inventory(comp, "CH000001", QVariant());
        }
    }
    db::Connection& conn() { return tdb->conn(); }
    // The owner: rows of other companies, set up or checked.
    db::Connection& admin() { return tdb->admin(); }

    // Reads through connFor(comp) so another company's rows are counted on a connection that can
    // see them; the table name is spliced into the SQL and only literal names are passed.
    int count(const char* table, int comp = 1) {
        return Query(tdb->connFor(comp),
                     QStringLiteral("SELECT COUNT(*) FROM %1 WHERE CompID = :C").arg(table))
            .bind("C", comp)
            .scalar()
            .toInt();
    }
    // Card 7, client 8, shop 01 and clerk P1 are the rows seeded in SetUp. OrderID is part of the
    // key, so reusing an OrderID for the same company fails. The insert throws db::Error unless
    // the caller has a transaction open.
    void points(int comp, qint64 orderId, qint64 codeId, const QString& type, double sum) {
        InsertIntegralOrder(tdb->connFor(comp), {.CompID = comp,
                                                 .OrderID = orderId,
                                                 .CardID = 7,
                                                 .ClientID = 8,
                                                 .DeptID = "01",
                                                 .IntegralSum = sum,
                                                 .CodeID = codeId,
                                                 .OrderDate = kNow,
                                                 .OrderType = type,
                                                 .PersonID = "P1",
                                                 .Memo = "备注",
                                                 .Creator = "管理员",
                                                 .CreateTime = kNow});
    }
    // Writes a full header with fixed totals (10 net, 1.3 tax, 11.3 gross) and no Updater, Censor
    // or Accounter, which lets the header test check what the insert fills in itself. It needs an
    // open transaction, like points().
    void header(int comp, qint64 id) {
        InsertStockOrder(tdb->connFor(comp), {.CompID = comp,
                                              .StockOrderID = id,
                                              .StockOrderNumber = "XC-20240229-0001",
                                              .StockOrderDate = kNow,
                                              .DeptID = "01",
                                              .DepotID = 11,
                                              .StockOrderType = "积分兑换",
                                              .Style = " ",
                                              .State = "入帐",
                                              .ClientID = 5,
                                              .ClientNumber = "KH000005",
                                              .IndentNumber = "DH-20240229-0001",
                                              .NoTaxTotalSum = 10,
                                              .TaxTotalSum = 11.3,
                                              .TaxSum = 1.3,
                                              .TotalSum = 11.3,
                                              .SettleDate = QDateTime(kNow.date(), QTime(0, 0)),
                                              .SettleSum = 11.3,
                                              .Returned = "N",
                                              .BusinessMan = "张三",
                                              .OrderSource = "积分兑换",
                                              .Summary = "摘要",
                                              .Memo = "备注",
                                              .Creator = "管理员",
                                              .CreateTime = kNow,
                                              .DBCStockOrderID = 0});
    }
    // Goods of the company at a purchase price.
    void inventory(int comp, const QString& code, const QVariant& price) {
        // Calling this again for goods that SetUp already created works, as the cost test does.
        // The UPDATE then sets the price, and a null QVariant clears it.
        testsupport::ensureRow(tdb->connFor(comp), "Inventory", {"InvCode"},
                               {{"CompID", comp}, {"InvCode", code}, {"InvName", "机油"}});
        Query(tdb->connFor(comp), "UPDATE Inventory SET Stockprice = :P WHERE CompID = :C AND InvCode = :I")
            .bind("C", comp)
            .bind("I", code)
            .bind("P", price)
            .exec();
    }
    // A quick stock bill as the dialog posts it, the company forbidding over-stock or not; the error
    // texts.
    QStringList quick(bool in, const QString& inv, qint64 depot, double amount, double price,
                      bool refuseOverStock = false, int comp = 1) {
        // The company's over-stock setting is rewritten before every call, so a posting refuses
        // over-stock only when the caller passes true.
        testsupport::allowOverStock(tdb->admin(), comp, !refuseOverStock);
        TStockConfirmPosting p;
        p.CompID = comp;
        p.InvCode = inv;
        p.InvUnit = "瓶";
        p.Price = price;
        p.Operator = "U1";
        p.IsStockIn = in;
        p.StockOrderType = in ? "其它入库" : "其它出库";
        p.Amount = amount;
        p.StockDate = kNow.date();
        p.DeptID = "01";
        p.DepotID = depot;
        p.Now = kNow;
        // Copied before posting too, so last describes this bill even if Post throws.
        last = p;
        const QStringList errors = p.Post(tdb->connFor(comp));
        // Copied again so last carries the StockOrderNumber and StockOrderID that Post assigned; a
        // refused posting leaves the number empty.
        last = p;
        return errors;
    }

    std::unique_ptr<testsupport::TestDatabase> tdb;
    // Captures message boxes raised during a test; the over-stock test expects none, so errors
    // reach the caller only through the returned list.
    MessageRecorder shown;
    TStockConfirmPosting last;
};

TEST_P(PointsStockUtilsTest, PointsRowsAreWrittenInsideTheCallersTransactionOnly) {
    conn().beginTransaction();
    points(1, 1, 100, "充值赠送", 50);
    conn().rollback();
    EXPECT_EQ(count("IntegralOrder"), 0) << "rolled back with the caller's transaction";

    // Without a transaction the insert throws and writes nothing.
    EXPECT_THROW(points(1, 1, 100, "充值赠送", 50), db::Error) << "outside a posting";
    EXPECT_EQ(count("IntegralOrder"), 0);

    conn().beginTransaction();
    points(1, 1, 100, "充值赠送", 50);
    conn().commit();
    Query q(
        conn(),
        "SELECT OrderState, CardID, ClientID, DeptID, IntegralSum, CodeID, OrderType, PersonID, Memo, "
        "Creator, CreateTime, IntegralBH, DepotID, IsCensor, Updater FROM IntegralOrder WHERE CompID = 1");
    q.exec();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "入帐");
    EXPECT_EQ(q.value(1).toLongLong(), 7);
    EXPECT_EQ(q.value(2).toLongLong(), 8);
    EXPECT_EQ(q.value(3).toString(), "01");
    EXPECT_EQ(q.value(4).toDouble(), 50);
    EXPECT_EQ(q.value(5).toLongLong(), 100);
    EXPECT_EQ(q.value(6).toString(), "充值赠送");
    EXPECT_EQ(q.value(7).toString(), "P1");
    EXPECT_EQ(q.value(8).toString(), "备注");
    EXPECT_EQ(q.value(9).toString(), "管理员");
    // Converted through db::Field so each engine's date-time storage compares equal to kNow.
    EXPECT_EQ(db::Field::convert(db::FieldType::DateTime, q.value(10)).toDateTime(), kNow);
    // Columns 11 to 14 (IntegralBH, DepotID, IsCensor, Updater) are not set by the insert and stay
    // null.
    for (int i = 11; i <= 14; ++i)
        EXPECT_TRUE(q.value(i).isNull()) << i;

    // A duplicate key is the database's error and rolls the caller's posting back.
    conn().beginTransaction();
    points(1, 2, 101, "消费赠送", 3);
    // OrderID 1 was committed above, so this insert breaks the key. The rollback also removes
    // OrderID 2, leaving the single earlier row.
    EXPECT_THROW(points(1, 1, 102, "消费赠送", 4), db::Error);
    conn().rollback();
    EXPECT_EQ(count("IntegralOrder"), 1);
}

TEST_P(PointsStockUtilsTest, DocumentPointsAreReadPerCompanyAndKind) {
    admin().beginTransaction();
    points(2, 1, 500, "消费赠送", 99);
    admin().commit();
    conn().beginTransaction();
    points(1, 1, 500, "消费赠送", 12.5);
    points(1, 2, 500, "充值赠送", 40);
    // The reversal is not netted in: company 1's figure for code 500 stays 12.5, not 0.
    points(1, 3, 500, "消费赠送", -12.5); // a later reversal of the same bill
    conn().commit();
    struct Case {
        int comp;
        const char* type;
        qint64 code;
        double points;
    };
    // Company 2 sees only its own 99. An unknown code, or a company with no rows (3), reads as 0.
    for (const Case& c : std::vector<Case>{{1, "消费赠送", 500, 12.5},
                                           {2, "消费赠送", 500, 99},
                                           {1, "充值赠送", 500, 40},
                                           {1, "消费赠送", 501, 0},
                                           {3, "消费赠送", 500, 0}}) {
        SCOPED_TRACE(testing::Message() << c.comp << c.type << c.code);
        EXPECT_EQ(GetDocumentIntegral(tdb->connFor(c.comp), c.comp, c.type, c.code), c.points);
    }
}

TEST_P(PointsStockUtilsTest, StockHeadersAreBornApprovedAndBookedInsideTheCallersTransaction) {
    // A header insert outside a transaction throws and leaves no row.
    EXPECT_THROW(header(1, 1), db::Error);
    EXPECT_EQ(count("StockOrder"), 0);

    conn().beginTransaction();
    // The line goes in before its header within one transaction, and the rollback below removes
    // both.
    InsertStockOrderItem(conn(), {.CompID = 1,
                                  .InvCode = "CH000001",
                                  .InvUnit = "瓶",
                                  .StockOrderItemID = 1,
                                  .StockOrderID = 1,
                                  .NoTaxPrice = 5,
                                  .TaxPrice = 5,
                                  .CKAmount = 2,
                                  .CKNoTaxTotalSum = 10,
                                  .CKTaxTotalSum = 10,
                                  .CostPrice = 5,
                                  .CostSum = 10,
                                  .RefrencePrice = 5,
                                  .IndentNumber = "DH-20240229-0001",
                                  .IndentItemID = 3,
                                  .BusinessMan = "",
                                  .CostObject = "油品",
                                  .Memo = ""});
    header(1, 1);
    conn().rollback();
    EXPECT_EQ(count("StockOrder"), 0);
    EXPECT_EQ(count("StockOrderItem"), 0);

    conn().beginTransaction();
    header(1, 1);
    conn().commit();
    Query q(conn(),
            "SELECT Creator, Updater, Censor, Accounter, CreateTime, UpdateTime, CheckoutDate, AccountDate, "
            "Style, State, Returned, DBCStockOrderID, TaxTotalSum, IndentNumber, OrderSource, SettleDate "
            "FROM StockOrder WHERE CompID = 1 AND StockOrderID = 1");
    q.exec();
    ASSERT_TRUE(q.next());
    // Columns 1 to 3 (Updater, Censor, Accounter) all take the creator's name, although the header
    // passed none of them.
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(q.value(i).toString(), "管理员") << i;
    // CreateTime, UpdateTime, CheckoutDate and AccountDate all carry kNow.
    for (int i = 4; i <= 7; ++i)
        EXPECT_EQ(db::Field::convert(db::FieldType::DateTime, q.value(i)).toDateTime(), kNow) << i;
    EXPECT_EQ(q.value(8).toString(), " ");
    EXPECT_EQ(q.value(9).toString(), "入帐");
    EXPECT_EQ(q.value(10).toString(), "N");
    EXPECT_EQ(q.value(11).toLongLong(), 0);
    EXPECT_DOUBLE_EQ(q.value(12).toDouble(), 11.3);
    EXPECT_EQ(q.value(13).toString(), "DH-20240229-0001");
    EXPECT_EQ(q.value(14).toString(), "积分兑换");
    // SettleDate keeps the midnight time it was given rather than the clock time.
    EXPECT_EQ(db::Field::convert(db::FieldType::DateTime, q.value(15)).toDateTime().time(), QTime(0, 0));
}

TEST_P(PointsStockUtilsTest, StockOnHandFollowsPostedQuickBillsPerDepotAndCompany) {
    inventory(1, "CH000001", 9);
    // Numbers are prefix, posting date and a four-digit counter. The counter is kept per company
    // and per direction: in-bills are OI, out-bills are OU (0001 again at the first out-bill).
    ASSERT_TRUE(quick(true, "CH000001", 11, 2, 8.5).isEmpty());
    EXPECT_EQ(last.StockOrderNumber, "OI-20240229-0001");
    ASSERT_TRUE(quick(true, "CH000001", 12, 4, 6).isEmpty());
    EXPECT_EQ(last.StockOrderNumber, "OI-20240229-0002");
    ASSERT_TRUE(quick(true, "CH000001", 11, 7, 1, false, 2).isEmpty());
    EXPECT_EQ(last.StockOrderNumber, "OI-20240229-0001") << "another company counts on its own";

    EXPECT_DOUBLE_EQ(GetStockAmount(conn(), 1, "CH000001", 11), 2);
    // Depot 0 sums all depots of the company: 2 in depot 11 plus 4 in depot 12 gives 6.
    EXPECT_DOUBLE_EQ(GetStockAmount(conn(), 1, "CH000001", 0), 6) << "all depots of the company";
    // Depot 11 holds goods posted at 8.5, so that is its cost.
    EXPECT_DOUBLE_EQ(GetActualCost(conn(), 1, "CH000001", 11), 8.5);

    ASSERT_TRUE(quick(false, "CH000001", 11, 0.5, 8.5).isEmpty());
    EXPECT_EQ(last.StockOrderNumber, "OU-20240229-0001");
    // 2 in, 0.5 out leaves 1.5 in depot 11 and 1.5 + 4 = 5.5 across depots.
    EXPECT_DOUBLE_EQ(GetStockAmount(conn(), 1, "CH000001", 11), 1.5);
    EXPECT_DOUBLE_EQ(GetStockAmount(conn(), 1, "CH000001", 0), 5.5);
    EXPECT_DOUBLE_EQ(GetStockAmount(admin(), 2, "CH000001", 0), 7);
    EXPECT_DOUBLE_EQ(GetStockAmount(conn(), 1, "CH000009", 0), 0);
    EXPECT_DOUBLE_EQ(GetStockAmount(conn(), 1, "CH000001", 13), 0);
    // One StockSum row per depot stocked (11 and 12); the out-bill changes depot 11's row instead
    // of adding one.
    EXPECT_EQ(count("StockSum"), 2);

    // The line and the header as the quick bill writes them.
    Query q(conn(),
            "SELECT h.StockOrderType, h.State, h.TotalSum, h.SettleSum, h.Creator, h.Accounter, h.Style, "
            "i.CKAmount, i.CKNoTaxTotalSum, i.RKAmount, i.NoTaxPrice, i.InvUnit FROM StockOrder h "
            "JOIN StockOrderItem i ON i.CompID = h.CompID AND i.StockOrderID = h.StockOrderID "
            "WHERE h.CompID = 1 AND h.StockOrderNumber = 'OU-20240229-0001'");
    q.exec();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "其它出库");
    EXPECT_EQ(q.value(1).toString(), "入帐");
    // Totals are amount times price: 0.5 × 8.5 = 4.25, written both as TotalSum and as SettleSum.
    EXPECT_DOUBLE_EQ(q.value(2).toDouble(), 4.25);
    EXPECT_DOUBLE_EQ(q.value(3).toDouble(), 4.25);
    EXPECT_EQ(q.value(4).toString(), "U1");
    EXPECT_EQ(q.value(5).toString(), "U1");
    EXPECT_EQ(q.value(6).toString(), " ");
    EXPECT_DOUBLE_EQ(q.value(7).toDouble(), 0.5);
    EXPECT_DOUBLE_EQ(q.value(8).toDouble(), 4.25);
    // An out-bill fills only the CK columns; RKAmount stays 0.
    EXPECT_DOUBLE_EQ(q.value(9).toDouble(), 0);
    EXPECT_DOUBLE_EQ(q.value(10).toDouble(), 8.5);
    EXPECT_EQ(q.value(11).toString(), "瓶");
}

TEST_P(PointsStockUtilsTest, ActualCostFallsBackToThePurchasePriceThenZero) {
    // The fallback order traced below: the depot's own cost if nonzero, else the purchase price,
    // else 0.
    inventory(1, "CH000001", 9.5); // stocked at cost 8.5 in depot 11, at cost 0 in depot 12
    inventory(1, "CH000002", QVariant());
    inventory(2, "CH000003", 4);
    ASSERT_TRUE(quick(true, "CH000001", 11, 2, 8.5).isEmpty());
    ASSERT_TRUE(quick(true, "CH000001", 12, 2, 0).isEmpty());
    ASSERT_TRUE(quick(true, "CH000002", 11, 2, 0).isEmpty());
    struct Case {
        const char* name;
        const char* inv;
        qint64 depot;
        double cost;
    };
    for (const Case& c : std::vector<Case>{{"depot cost", "CH000001", 11, 8.5},
                                           {"cost 0: purchase price", "CH000001", 12, 9.5},
                                           {"no row: purchase price", "CH000001", 13, 9.5},
                                           {"depot 0 has no row of its own", "CH000001", 0, 9.5},
                                           {"no price either", "CH000002", 11, 0},
                                           {"another company's goods", "CH000003", 11, 0},
                                           {"unknown goods", "CH999999", 11, 0}}) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(GetActualCost(conn(), 1, c.inv, c.depot), c.cost);
    }
}

TEST_P(PointsStockUtilsTest, ForbiddenOverStockIsCheckedAgainInsideThePosting) {
    ASSERT_TRUE(quick(true, "CH000001", 11, 3, 2).isEmpty());

    // The figure on screen said 3; meanwhile another desktop issued 2.
    ASSERT_TRUE(quick(false, "CH000001", 11, 2, 2).isEmpty());
    // 3 in minus 2 out leaves 1 on hand, so an out-bill of 3 is refused with the setting
    // forbidding over-stock.
    const QStringList errors = quick(false, "CH000001", 11, 3, 2, true);
    EXPECT_EQ(errors, QStringList{"出库数量大于现有库存数量，不允许出库！"});
    EXPECT_TRUE(last.StockOrderNumber.isEmpty());
    EXPECT_DOUBLE_EQ(GetStockAmount(conn(), 1, "CH000001", 11), 1);
    // Only the two earlier bills exist; the refused one left no header or line behind.
    EXPECT_EQ(count("StockOrder"), 2) << "nothing stays written";
    EXPECT_EQ(count("StockOrderItem"), 2);

    // The counters drawn inside went back with the posting.
    ASSERT_TRUE(quick(false, "CH000001", 11, 1, 2, true).isEmpty()) << "exactly the stock on hand";
    // The refused posting drew counter 0002 and ID 3 inside its transaction. The rollback returned
    // them, so this bill gets them.
    EXPECT_EQ(last.StockOrderNumber, "OU-20240229-0002");
    EXPECT_EQ(last.StockOrderID, 3);
    EXPECT_DOUBLE_EQ(GetStockAmount(conn(), 1, "CH000001", 11), 0);

    // Allowed over-stock goes through; a negative quantity, an in-flow in disguise, never does.
    EXPECT_TRUE(quick(false, "CH000001", 11, 4, 2).isEmpty());
    // Non-positive amounts are refused in either direction whatever the setting, and they change
    // nothing: the stock stays -4.
    EXPECT_EQ(quick(false, "CH000001", 11, -1, 2, true), QStringList{"出库数量必须大于零！"});
    EXPECT_EQ(quick(true, "CH000001", 11, -1, 2, true), QStringList{"入库数量必须大于零！"});
    EXPECT_DOUBLE_EQ(GetStockAmount(conn(), 1, "CH000001", 11), -4);
    EXPECT_TRUE(shown.empty());
}

TEST_P(PointsStockUtilsTest, QuickPostingRunsInsideACallersTransactionAndIsRefusedWhileOneIsOpen) {
    conn().beginTransaction();
    TStockConfirmPosting p;
    p.CompID = 1;
    p.InvCode = "CH000001";
    p.IsStockIn = true;
    p.StockOrderType = "其它入库";
    p.Amount = 2;
    p.Price = 3;
    p.StockDate = kNow.date();
    p.DeptID = "01";
    p.DepotID = 11;
    p.Now = kNow;
    QStringList errors;
    // PostStockConfirm writes inside the caller's open transaction and reports problems through
    // errors instead of committing.
    p.PostStockConfirm(conn(), errors);
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_DOUBLE_EQ(GetStockAmount(conn(), 1, "CH000001", 11), 2) << "seen inside the transaction";

    // A posting of its own cannot start while another holds the connection.
    EXPECT_EQ(p.Post(conn()), QStringList{"系统现在正忙，请稍后再重新做此操作..."});
    EXPECT_TRUE(conn().inTransaction());
    // Rolling back the caller's transaction removes the header, the line and the StockSum row that
    // PostStockConfirm wrote.
    conn().rollback();
    EXPECT_EQ(count("StockOrder"), 0);
    EXPECT_EQ(count("StockOrderItem"), 0);
    EXPECT_EQ(count("StockSum"), 0);
}

TEST_P(PointsStockUtilsTest, OverStockIsForbiddenUnlessTheSettingSaysY) {
    // Without a SystemParam row for the company, over-stock counts as forbidden.
    EXPECT_TRUE(IsSuperStockForbidden(conn(), 1)) << "no settings row";
    // Written through admin() because it adds rows for companies 2 and 3. Only 'Y' allows
    // over-stock; 'N' and an empty value both forbid it.
    Query(admin(), "INSERT INTO SystemParam (CompID, SupperStockOut) VALUES (1, 'Y'), (2, 'N'), (3, '')")
        .exec();
    EXPECT_FALSE(IsSuperStockForbidden(conn(), 1));
    EXPECT_TRUE(IsSuperStockForbidden(admin(), 2));
    EXPECT_TRUE(IsSuperStockForbidden(admin(), 3));
}

// Each instance is named by testsupport::engineName, so a failure shows which engine it ran on.
INSTANTIATE_TEST_SUITE_P(Engines, PointsStockUtilsTest, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);

} // namespace
