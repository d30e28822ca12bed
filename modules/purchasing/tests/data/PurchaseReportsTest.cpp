// The purchase reports' statements on a seeded company, on both engines: detail and summary over
// posted receipts and returns, and the payables per supplier with its documents.
#include "PurchaseReports.h"

#include "Dialect.h"
#include "PayablesReport.h"
#include "ReportFixture.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>

using testsupport::ReportFixture;
using testsupport::RowTexts;

namespace {

// Seeds a fresh database for each engine with one company's shops, goods, suppliers, purchase
// documents and payments, plus a neighbour company's rows under the same IDs. It then checks what
// the purchase detail, purchase summary, payables and payables-detail statements return for that
// data. SetUp builds every row through small lambdas that stamp the company ID and derive IDs,
// codes and amounts. The helper methods fill the report options, run the statement through
// ReadReportRows and flatten the chosen columns with RowTexts. Each expectation compares whole
// lists, so row order and number formatting are checked too.
constexpr int kComp = 1;

// Every seeded document and payment is stamped 10:00 on the given month and day of 2026; only the
// month and day vary.
QDateTime at(int month, int day) {
    return QDateTime(QDate(2026, month, day), QTime(10, 0));
}

// Suppliers 501 甲 (S001) and 502 乙 (S002) of type 配件商, 503 丙 (S003); shops S1 and S2.
// Documents (all on account): R1 receipt 1000 of 甲 on 02-10 (G1 10 x 100), R2 receipt 500 of 甲 on 03-03
// (G1 5), R3 receipt 400 of 乙 on 02-05 (G2 4), T1 return -150 of 乙 on 03-04 (G2 -1.5), R4 receipt 300
// of 丙 on 02-01 (G1 3), R5 receipt 800 of 甲 still 在制 on 03-02, R6 receipt 1000 of 甲 in shop S2 on
// 03-09 (G2 10). Payments: R1 300 on 02-20 and 200 on 03-05; R2 an advance of 100 on 03-03; R3 250 on
// 03-06 and a refund of -200 on 03-08; R4 300 on 02-01; R5 an advance of 100 and its refund -100.
class PurchaseReportsTest : public testing::TestWithParam<db::Engine> {
protected:
    // Each test gets its own database for the parameter's engine, and the schema must exist before
    // any row goes in; conn() and every helper below dereference tdb, so they depend on this
    // having run.
    void SetUp() override {
        tdb = std::make_unique<testsupport::TestDatabase>(GetParam());
        tdb->applySchema();
        // Adds CompID = kComp to every row, so each row inserted through put belongs to the
        // reported company; the neighbour's rows further down bypass put and set their own CompID.
        const auto put = [&](const QString& table, QVariantMap row) {
            row.insert("CompID", kComp);
            ReportFixture::Insert(conn(), table, row);
        };
        put("Dept", {{"DeptID", "S1"}, {"DeptName", "一店"}, {"IsShop", "Y"}, {"IsLast", "Y"}});
        put("Dept", {{"DeptID", "S2"}, {"DeptName", "二店"}, {"IsShop", "Y"}, {"IsLast", "Y"}});
        put("Depot", {{"DepotID", 1}, {"DepotName", "一库"}});
        put("Inventory", {{"InvCode", "G1"}, {"InvName", "机油"}, {"Invunit", "瓶"}, {"InvSpellCode", "JY"}});
        put("Inventory", {{"InvCode", "G2"}, {"InvName", "滤芯"}, {"Invunit", "个"}, {"InvSpellCode", "LX"}});
        const char* suppliers[][4] = {{"501", "S001", "甲供应商", "JGYS"},
                                      {"502", "S002", "乙供应商", "YGYS"},
                                      {"503", "S003", "丙供应商", "BGYS"}};
        // Every supplier gets type S and style 配件商, the ClientStyle the payables rows show; s[0]
        // becomes the integer ClientID that the documents refer to.
        for (const auto& s : suppliers)
            put("Client", {{"ClientID", QString(s[0]).toInt()},
                           {"ClientNumber", s[1]},
                           {"ClientName", QString::fromUtf8(s[2])},
                           {"SpellCode", s[3]},
                           {"ClientType", "S"},
                           {"ClientStyle", "配件商"}});
        // Item IDs continue from 100 and rise by one per document, 101 for D1 through 107 for D7,
        // so each document carries exactly one line.
        qint64 line = 100;
        // Builds one on-account document with a single line at a fixed tax price of 100. Its
        // number is D plus the ID, and its totals are quantity × 100, e.g. D4 with -1.5 gives
        // -150. Client 502 gets ClientNumber S002.
        const auto doc = [&](qint64 id, const char* type, const char* state, const QDateTime& date,
                             const char* shop, int client, const char* goods, double quantity) {
            put("StockOrder", {{"StockOrderID", id},
                               {"StockOrderNumber", QStringLiteral("D%1").arg(id)},
                               {"StockOrderDate", date},
                               {"DeptID", shop},
                               {"DepotID", 1},
                               {"StockOrderType", QString::fromUtf8(type)},
                               {"Style", "挂帐结算"},
                               {"State", QString::fromUtf8(state)},
                               {"ClientID", client},
                               {"ClientNumber", QStringLiteral("S00%1").arg(client - 500)},
                               {"TotalSum", quantity * 100}});
            put("StockOrderItem", {{"StockOrderItemID", ++line},
                                   {"StockOrderID", id},
                                   {"InvCode", goods},
                                   {"RKAmount", quantity},
                                   {"TaxPrice", 100.0},
                                   {"RKTaxTotalSum", quantity * 100},
                                   {"RKNoTaxTotalSum", quantity * 100}});
        };
        doc(1, "采购入库", "入帐", at(2, 10), "S1", 501, "G1", 10);
        doc(2, "采购入库", "入帐", at(3, 3), "S1", 501, "G1", 5);
        doc(3, "采购入库", "入帐", at(2, 5), "S1", 502, "G2", 4);
        doc(4, "采购退货", "入帐", at(3, 4), "S1", 502, "G2", -1.5);
        doc(5, "采购入库", "付讫", at(2, 1), "S1", 503, "G1", 3);
        doc(6, "采购入库", "在制", at(3, 2), "S1", 501, "G1", 8);
        doc(7, "采购入库", "入帐", at(3, 9), "S2", 501, "G2", 10);
        qint64 order = 0;
        // Each payment is a one-line AccountOrder whose item settles the given bill. The order
        // counter numbers both the document and its item, 1 through 8, and CF plus that counter is
        // its OrderNumber. A negative amount records a refund.
        const auto pay = [&](qint64 bill, const QDateTime& date, const char* type, double amount) {
            put("AccountOrder", {{"OrderID", ++order},
                                 {"OrderNumber", QStringLiteral("CF%1").arg(order)},
                                 {"OrderDate", date},
                                 {"AccountType", QString::fromUtf8(type)},
                                 {"PayType1", "现金"},
                                 {"PayNumber1", amount},
                                 {"PayNumberSum", amount}});
            put("AccountOrderItem", {{"OrderItemID", order},
                                     {"OrderID", order},
                                     {"BillID", bill},
                                     {"BillType", "采购结算"},
                                     {"SettleSum", amount}});
        };
        pay(1, at(2, 20), "应付付款", 300);
        pay(1, at(3, 5), "应付付款", 200);
        // This 预付款 on D2 is what appears as 甲's advance of 100 in March, kept apart from the 200
        // of 应付付款 paid on D1.
        pay(2, at(3, 3), "预付款", 100);
        pay(3, at(3, 6), "应付付款", 250);
        pay(3, at(3, 8), "应付付款", -200);
        pay(5, at(2, 1), "应付付款", 300);
        pay(6, at(3, 2), "预付款", 100);
        pay(6, at(3, 3), "预付款", -100);
        // A neighbour company's receipt with the same IDs, of its supplier and goods under the same codes,
        // must never show.
        ReportFixture::Insert(tdb->admin(), "Client",
                              {{"CompID", kComp + 1},
                               {"ClientID", 501},
                               {"ClientNumber", "S001"},
                               {"ClientName", "别家供应商"},
                               {"ClientType", "S"}});
        ReportFixture::Insert(tdb->admin(), "Inventory",
                              {{"CompID", kComp + 1}, {"InvCode", "G1"}, {"InvName", "别家机油"}});
        // The neighbour's document reuses StockOrderID 2, supplier 501 and goods G1, with the same
        // date and state as D2. A join on these IDs alone would therefore add 90 units and 9000 to
        // 甲's March figures.
        ReportFixture::Insert(tdb->admin(), "StockOrder",
                              {{"CompID", kComp + 1},
                               {"StockOrderID", 2},
                               {"StockOrderDate", at(3, 3)},
                               {"StockOrderType", "采购入库"},
                               {"State", "入帐"},
                               {"ClientID", 501},
                               {"TotalSum", 9000.0}});
        ReportFixture::Insert(tdb->admin(), "StockOrderItem",
                              {{"CompID", kComp + 1},
                               {"StockOrderItemID", 1},
                               {"StockOrderID", 2},
                               {"InvCode", "G1"},
                               {"RKAmount", 90.0},
                               {"RKTaxTotalSum", 9000.0}});
    }
    db::Connection& conn() { return tdb->conn(); }

    // Spans the whole of March with an optional shop list; an empty list restricts nothing, as the
    // first detail check still finds D7 in S2.
    static ReportFilter march(const QStringList& shops = {}) {
        ReportFilter f;
        f.From = QDate(2026, 3, 1);
        f.To = QDate(2026, 3, 31);
        f.Shops = shops;
        return f;
    }
    // Runs the detail statement with the caller's options exactly as given, so each test must set
    // CompID and the filter itself.
    QStringList detail(const PurchaseReportOptions& o) {
        return RowTexts(
            ReadReportRows(conn(), PurchaseDetailStatement(conn().dialect(), o)),
            {"StockOrderNumber", "InvCode", "ClientName", "RKAmount", "RKTaxTotalsum", "DeptName"});
    }
    // Only InvCode or ClientNumber is filled, depending on the grouping; the other shows as an
    // empty column in the joined text.
    QStringList summary(const QString& groupBy, const ReportFilter& f = march()) {
        PurchaseReportOptions o;
        o.CompID = kComp;
        o.Filter = f;
        o.GroupBy = groupBy;
        return RowTexts(ReadReportRows(conn(), PurchaseSummaryStatement(conn().dialect(), o)),
                        {"InvCode", "ClientNumber", "RKAmount", "RKTaxTotalsum", "TaxPrice"});
    }
    // With NoZero false, suppliers whose closing balance is 0, such as 丙, stay in the list.
    QStringList payables(const ReportFilter& f, bool noZero = false) {
        PayablesOptions o;
        o.CompID = kComp;
        o.Filter = f;
        o.NoZero = noZero;
        return RowTexts(ReadReportRows(conn(), PayablesStatement(conn().dialect(), o)),
                        {"ClientName", "ClientStyle", "QCWFJE", "BQYFJE", "BQFKJE", "BQYFKJE", "QMYE"});
    }

    std::unique_ptr<testsupport::TestDatabase> tdb;
};

TEST_P(PurchaseReportsTest, DetailListsThePostedLinesOfThePeriodNetOfReturns) {
    PurchaseReportOptions o;
    o.CompID = kComp;
    o.Filter = march();
    // The receipt in 在制 and the neighbour's receipt are in no report; the return is negative.
    EXPECT_EQ(detail(o),
              (QStringList{"D2 | G1 | 甲供应商 | 5 | 500 | 一店", "D4 | G2 | 乙供应商 | -1.5 | -150 | 一店",
                           "D7 | G2 | 甲供应商 | 10 | 1000 | 二店"}));
    // S1 leaves D2 and D4; D7 belongs to S2.
    o.Filter.Shops = {"S1"};
    EXPECT_EQ(detail(o).size(), 2) << "only the shops of the run";
    o.Filter = march();
    // Lowercase jgys still matches 甲's spell code JGYS, giving D2 and D7.
    o.Filter.Search = "jgys";
    EXPECT_EQ(detail(o).size(), 2) << "the supplier's spell code";
    // Opened from the summary: one goods item of one supplier, whatever the search.
    o.InvCode = "G2";
    o.ClientID = "502";
    o.Filter.Search.clear();
    EXPECT_EQ(detail(o), QStringList{"D4 | G2 | 乙供应商 | -1.5 | -150 | 一店"});
    // With InvCode G2 still set, ClientID 0 lists both G2 lines of March: D4 of 乙 and D7 of 甲.
    o.ClientID = "0";
    EXPECT_EQ(detail(o).size(), 2) << "supplier 0 restricts nothing";
}

TEST_P(PurchaseReportsTest, SummaryGroupsByGoodsSupplierOrBothWithTheAveragePrice) {
    // G2 sums D7's 10 and D4's -1.5 into 8.5, and 1000 - 150 into 850; the price is amount over
    // quantity, 850 / 8.5 = 100.
    EXPECT_EQ(summary("按商品"), (QStringList{"G1 |  | 5 | 500 | 100", "G2 |  | 8.5 | 850 | 100"}));
    // S001 adds D2 and D7, 5 + 10 = 15 and 500 + 1000 = 1500. S002 is D4 alone, -150 / -1.5 = 100.
    EXPECT_EQ(summary("按供应商"), (QStringList{" | S001 | 15 | 1500 | 100", " | S002 | -1.5 | -150 | 100"}))
        << "only returns: negative quantity and amount, positive price";
    EXPECT_EQ(summary("按商品+供应商"),
              (QStringList{"G1 | S001 | 5 | 500 | 100", "G2 | S001 | 10 | 1000 | 100",
                           "G2 | S002 | -1.5 | -150 | 100"}));
    ReportFilter f = march();
    f.Mode = 1;
    // The condition is applied to the sums: G1's 5 falls out and G2 stays at 8.5. Per line it
    // would have kept only D7's 10 and 1000.
    f.Condition = QueryCondition::Literal(QStringLiteral("RKAmount > 6"));
    EXPECT_EQ(summary("按商品", f), QStringList{"G2 |  | 8.5 | 850 | 100"})
        << "the dialog's condition on the sums";
}

TEST_P(PurchaseReportsTest, PayablesOfThePeriodPerSupplier) {
    const ReportFilter shop1 = march({"S1"});
    // 甲 opens at 1000 - 300 = 700 from D1 and adds D2's 500, then pays 200 on D1 and 100 in
    // advance, closing at 700 + 500 - 200 - 100 = 900. 乙 opens with D3's 400, the return adds
    // -150, and payments net 250 - 200 = 50, closing at 200. 丙's D5 was paid in full on its own
    // day, so all its figures are 0.
    EXPECT_EQ(payables(shop1), (QStringList{"甲供应商 | 配件商 | 700 | 500 | 200 | 100 | 900",
                                            "乙供应商 | 配件商 | 400 | -150 | 50 | 0 | 200",
                                            "丙供应商 | 配件商 | 0 | 0 | 0 | 0 | 0"}));
    EXPECT_EQ(payables(shop1, true).size(), 2) << "a closing balance of 0 is left out";
    // Without the shop filter, D7's 1000 in S2 joins 甲's period, 500 + 1000 = 1500, and the
    // closing balance becomes 1900.
    EXPECT_EQ(payables(march()).first(), "甲供应商 | 配件商 | 700 | 1500 | 200 | 100 | 1900");
    ReportFilter search = shop1;
    search.Search = "乙";
    // 乙 matches only 乙供应商's name.
    EXPECT_EQ(payables(search).size(), 1);
    // A start after the end: the opening balances at the start, no movements.
    ReportFilter reversed;
    reversed.From = QDate(2026, 3, 20);
    reversed.To = QDate(2026, 3, 10);
    reversed.Shops = {"S1"};
    // The opening at 03-20 takes in all of 甲's S1 activity up to then, 1500 - 500 - 100 = 900; the
    // inverted range adds no movements.
    EXPECT_EQ(payables(reversed).first(), "甲供应商 | 配件商 | 900 | 0 | 0 | 0 | 900");
}

TEST_P(PurchaseReportsTest, PayablesDetailListsTheSuppliersDocumentsPaidUpToTheEnd) {
    PayablesOptions o;
    o.CompID = kComp;
    o.Filter = march({"S1"});
    const QStringList columns{"StockOrderNumber", "TotalSum", "FKJE", "YFKJE", "SettleSum", "RemainSum"};
    // PayablesDetailStatement takes the supplier ID apart from the options and no dialect. D1
    // shows its two payments, 300 + 200 = 500, leaving 500; D2 shows only its advance of 100,
    // leaving 400. D6 in 在制 and D7 in S2 are absent.
    EXPECT_EQ(RowTexts(ReadReportRows(conn(), PayablesDetailStatement(o, 501)), columns),
              (QStringList{"D1 | 1000 | 500 | 0 | 500 | 500", "D2 | 500 | 0 | 100 | 100 | 400"}));
    // Ending on 03-04 drops the 200 paid on 03-05, so D1 has 300 paid and 700 left, while D2's
    // advance from 03-03 still counts.
    o.Filter.To = QDate(2026, 3, 4);
    EXPECT_EQ(RowTexts(ReadReportRows(conn(), PayablesDetailStatement(o, 501)), columns),
              (QStringList{"D1 | 1000 | 300 | 0 | 300 | 700", "D2 | 500 | 0 | 100 | 100 | 400"}));
}

// Every test runs once per engine listed by testsupport::engines(), each instance named by
// engineName.
INSTANTIATE_TEST_SUITE_P(Engines, PurchaseReportsTest, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);

} // namespace
