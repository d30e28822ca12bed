// The stock age, dead-stock, requisition and movement reports on the seeded report fixture, with
// the documents of each case added, on both engines.
#include "DeadStockReport.h"
#include "PublicUtils.h"
#include "Query.h"
#include "ReportFixture.h"
#include "RequisitionAnalysisReport.h"
#include "StatementFault.h"
#include "StockAgeReport.h"
#include "StockMovementReport.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>

using testsupport::ReportFixture;
using testsupport::RowTexts;

namespace {

// Every fixture row is written under company 1, and kRef is the date that stock age and dead stock
// are measured back from.
constexpr int kStockAnalysisReportsComp = 1;
const QDate kRef(2024, 5, 1);

// Documents fall at 10:00 unless an hour is given, which is the time dead stock prints for a last
// movement.
QDateTime at(const QDate& day, int hour = 10) {
    return QDateTime(day, QTime(hour, 0));
}

class StockAnalysisReportsTest : public testing::TestWithParam<db::Engine> {
protected:
    void SetUp() override {
        tdb = std::make_unique<testsupport::TestDatabase>(GetParam());
        tdb->applySchema();
        ReportFixture::Seed(conn(), tdb->admin(), kStockAnalysisReportsComp);
        // G5 to G9 are added with their spell code equal to their code, for each case's own
        // documents.
        for (const char* code : {"G5", "G6", "G7", "G8", "G9"})
            put("Inventory", {{"InvCode", code},
                              {"InvName", QStringLiteral("货") + QLatin1String(code)},
                              {"InvClass", "油品"},
                              {"Invunit", "个"},
                              {"InvSpellCode", QLatin1String(code)}});
    }
    db::Connection& conn() { return tdb->conn(); }
    void put(const QString& table, QVariantMap row) {
        // Every row gets the company before it is inserted, so callers never pass CompID.
        row.insert(QStringLiteral("CompID"), kStockAnalysisReportsComp);
        ReportFixture::Insert(conn(), table, row);
    }
    // One document with one line: in (rk) or out (ck) at price 2; a count sets `count`.
    qint64 doc(const QString& type, const QDateTime& date, qint64 depot, const QString& code, double rk,
               double ck, const QString& state = QStringLiteral("入帐"), const QVariantMap& header = {},
               const QVariantMap& line = {}) {
        // Ids count on from 5000, so a test's first document is SA5001, as the requisition
        // analysis expects. gtest builds a new fixture per test, so the count restarts in each
        // test.
        const qint64 id = ++m_doc;
        // Depot 1 belongs to department S1 and any other depot to S2. Line values are the quantity
        // × 2, the price. The header and line maps are inserted last and replace any default of
        // the same key.
        QVariantMap h{{"StockOrderID", id},     {"StockOrderNumber", QStringLiteral("SA%1").arg(id)},
                      {"StockOrderDate", date}, {"DeptID", depot == 1 ? "S1" : "S2"},
                      {"DepotID", depot},       {"StockOrderType", type},
                      {"State", state}};
        h.insert(header);
        put("StockOrder", h);
        QVariantMap l{{"StockOrderItemID", id},    {"StockOrderID", id}, {"InvCode", code},
                      {"InvUnit", "个"},           {"NoTaxPrice", 2.0},  {"RKAmount", rk},
                      {"RKNoTaxTotalSum", rk * 2}, {"CKAmount", ck},     {"CKNoTaxTotalSum", ck * 2}};
        l.insert(line);
        put("StockOrderItem", l);
        return id;
    }
    int scratchRows() {
        int n = 0;
        // Both scratch tables are counted through the admin connection; stock age runs must leave
        // them empty.
        for (const char* t : {"V_StockHL", "V_StockHLFX"})
            n += db::Query(tdb->admin(), QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(t)))
                     .scalar()
                     .toInt();
        return n;
    }
    static StockAgeSettings brackets(std::array<double, 5> days, std::array<QString, 5> names) {
        StockAgeSettings s;
        s.Days = days;
        s.Names = names;
        return s;
    }
    QStringList age(const StockAgeSettings& settings, qint64 depot = 0, const QString& search = {}) {
        StockAgeOptions o;
        o.CompID = kStockAnalysisReportsComp;
        // Each run takes a new TempID. The callback gets the report's statement, keeps the raw
        // rows in lastRows for the ratio checks and formats the listed columns. A non-empty
        // returned string would be a refusal, and none is expected.
        o.TempID = NewTempID(conn(), kStockAnalysisReportsComp);
        o.ReferenceDate = kRef;
        o.DepotID = depot;
        o.Filter.Search = search;
        o.Settings = settings;
        QStringList rows;
        const QString refusal = RunStockAge(conn(), o, [&](const ReportStatement& s) {
            lastRows = ReadReportRows(conn(), s);
            rows = RowTexts(lastRows, {"PX", "DepotName", "InvCode", "Amount", "HLQ1SL", "HLQ2SL", "HLQ3SL",
                                       "TotalSum", "HLQ1JE", "HLQ2JE", "HLQ3JE"});
        });
        EXPECT_EQ(refusal, QString());
        return rows;
    }

    std::unique_ptr<testsupport::TestDatabase> tdb;
    QVector<QVariantMap> lastRows;
    qint64 m_doc = 5000;
};

// Brackets of up to 30 and up to 90 days, then a third, open bracket with 0 days. The zeros and
// empty names after it leave the last two unused.
const StockAgeSettings kThree = [] {
    StockAgeSettings s;
    s.Days = {30, 90, 0, 0, 0};
    s.Names = {QStringLiteral("一月内"), QStringLiteral("三月内"), QStringLiteral("三月以上"), {}, {}};
    return s;
}();

TEST_P(StockAnalysisReportsTest, StockAgePlacesTheNewestReceiptsFirst) {
    // On hand 10 of G9: receipts of 4, 8 and 5 fill brackets 1 and 2 (8 capped at the 6 left).
    doc("采购入库", at({2023, 12, 1}), 1, "G9", 5, 0);
    // At kRef the receipt of 4 is 11 days old (bracket 1), the 8 is 61 days old (bracket 2), and
    // the 5 is more than 90 days old. The 7 issued used up the 5 and 2 of the 8, leaving 4 + 6.
    doc("采购入库", at({2024, 3, 1}), 1, "G9", 8, 0);
    doc("采购入库", at({2024, 4, 20}), 1, "G9", 4, 0);
    doc("其它出库", at({2024, 4, 25}), 1, "G9", 0, 7);
    // Not counted: a receipt on the reference date (neither its stock), a draft and an audited one.
    doc("采购入库", at(kRef), 1, "G9", 3, 0);
    doc("其它入库", at({2024, 4, 28}), 1, "G9", 50, 0, QStringLiteral("在制"));
    doc("其它入库", at({2024, 4, 28}), 1, "G9", 60, 0, QStringLiteral("审核"));
    // G8: on hand 20 after a count set 8 in January: 4, 8 and the rest 8 in the open bracket.
    doc("采购入库", at({2023, 12, 1}), 1, "G8", 5, 0);
    doc("库存盘点", at({2024, 1, 15}), 1, "G8", 0, 0, QStringLiteral("入帐"), {},
        {{"Amount", 8.0}, {"NoTaxTotalSum", 16.0}});
    doc("采购入库", at({2024, 3, 1}), 1, "G8", 8, 0);
    doc("采购入库", at({2024, 4, 20}), 1, "G8", 4, 0);
    // G7: on hand -2 without receipts: -2 in bracket 1, 0 in the last (its value on hand is 0: stock
    // that never came in has no cost).
    doc("其它出库", at({2024, 2, 1}), 2, "G7", 0, 2);
    // G6: received in depot 2 in January, moved to depot 1 in April: aged by its first receipt.
    doc("采购入库", at({2024, 1, 10}), 2, "G6", 6, 0);
    // The transfer-in line carries the original receipt date as StockInDate, so its 6 count as 112
    // days old (bracket 3) rather than 6 days old.
    const qint64 out = doc("调拨出库", at({2024, 4, 25}), 2, "G6", 0, 6);
    doc("调拨入库", at({2024, 4, 25}), 1, "G6", 6, 0, QStringLiteral("入帐"), {{"DBCStockOrderID", out}},
        {{"StockInDate", at({2024, 1, 10})}});

    // PX 0 rows are goods, PX 1 and PX 2 are depot subtotals (equal here), and PX 3 is the grand
    // total 累计. Its amount 34 is 36 + (-2), while its value stays 72, because G7's negative stock
    // is valued at 0. Bracket 1's amount of 6 is 8 + (-2).
    EXPECT_EQ(age(kThree), (QStringList{
                               "0 | 一库 | G6 | 6 | 0 | 0 | 6 | 12 | 0 | 0 | 12",
                               "0 | 一库 | G8 | 20 | 4 | 8 | 8 | 40 | 8 | 16 | 16",
                               "0 | 一库 | G9 | 10 | 4 | 6 | 0 | 20 | 8 | 12 | 0",
                               "0 | 二库 | G7 | -2 | -2 | 0 | 0 | 0 | 0 | 0 | 0",
                               "1 | 一库 |  | 36 | 8 | 14 | 14 | 72 | 16 | 28 | 28",
                               "1 | 二库 |  | -2 | -2 | 0 | 0 | 0 | 0 | 0 | 0",
                               "2 | 一库 |  | 36 | 8 | 14 | 14 | 72 | 16 | 28 | 28",
                               "2 | 二库 |  | -2 | -2 | 0 | 0 | 0 | 0 | 0 | 0",
                               "3 | 累计 |  | 34 | 6 | 14 | 14 | 72 | 16 | 28 | 28",
                           }));
    // Ratios: a bracket's share of the row's amount, the row's share of the total (72).
    EXPECT_EQ(RowTexts({lastRows.at(2)}, {"InvCode", "HLQ1BL", "HLQ2BL", "HLQ3BL", "StockBL"}),
              QStringList{"G9 | 40 | 60 | 0 | 27.78"});
    // With G7's value at 0, the bracket ratio is left empty and its share of the total is 0.
    EXPECT_EQ(RowTexts({lastRows.at(3)}, {"InvCode", "HLQ1BL", "StockBL"}), QStringList{"G7 |  | 0"});
    // One bracket takes everything; a depot and the search restrict the run.
    EXPECT_EQ(
        age(brackets({0, 0, 0, 0, 0}, {QStringLiteral("全部"), {}, {}, {}, {}}), 1, QStringLiteral("g9")),
        (QStringList{"0 | 一库 | G9 | 10 | 10 | 0 | 0 | 20 | 20 | 0 | 0",
                     "1 | 一库 |  | 10 | 10 | 0 | 0 | 20 | 20 | 0 | 0",
                     "2 | 一库 |  | 10 | 10 | 0 | 0 | 20 | 20 | 0 | 0",
                     "3 | 累计 |  | 10 | 10 | 0 | 0 | 20 | 20 | 0 | 0"}));
    EXPECT_EQ(scratchRows(), 0);
}

TEST_P(StockAnalysisReportsTest, StockAgeRefusesWithoutBracketsOrDateAndLeavesNoScratchRows) {
    StockAgeOptions o;
    o.CompID = kStockAnalysisReportsComp;
    o.TempID = NewTempID(conn(), kStockAnalysisReportsComp);
    o.ReferenceDate = kRef;
    bool opened = false;
    const auto open = [&](const ReportStatement&) { opened = true; };
    // Missing brackets are refused before the date is looked at, and after either refusal the
    // callback was never called.
    EXPECT_EQ(RunStockAge(conn(), o, open), QStringLiteral("没有设置货龄期，请先设置货龄！"));
    o.Settings = kThree;
    o.ReferenceDate = {};
    EXPECT_EQ(RunStockAge(conn(), o, open), QStringLiteral("参考日期不允许为空！"));
    EXPECT_FALSE(opened);

    doc("采购入库", at({2024, 3, 1}), 1, "G9", 8, 0);
    o.ReferenceDate = kRef;
    // With one receipt the run reaches more than five statements. After a fault at each of them
    // the error is swallowed, and no scratch rows may be left.
    const int statements = testsupport::ForEachStatementFault(
        conn(),
        [&] {
            try {
                RunStockAge(conn(), o, open);
            } catch (const db::Error&) {
            }
        },
        [&](int index) {
            SCOPED_TRACE(index);
            EXPECT_EQ(scratchRows(), 0);
        });
    EXPECT_GT(statements, 5);
    // A callback that throws makes the run throw, and the scratch tables are still empty
    // afterwards.
    EXPECT_ANY_THROW(RunStockAge(conn(), o, [](const ReportStatement&) { throw std::runtime_error("x"); }));
    EXPECT_EQ(scratchRows(), 0);
}

TEST_P(StockAnalysisReportsTest, StockAgeSettingsChecksAndSave) {
    const struct {
        std::array<double, 5> days;
        std::array<QString, 5> names;
        const char* message;
    } cases[] = {
        {{30, 90, 0, 0, 0}, {"一", "二", "三", "", ""}, ""},
        {{30, 20, 0, 0, 0}, {"一", "二", "三", "", ""}, "第2货龄期天数必须大于第1货龄期天数！"},
        {{30, 0, 0, 0, 0}, {"", "二", "", "", ""}, "设置了货龄期，货龄期名称不允许为空！"},
        {{30, 60, 0, 0, 0}, {"一", "二", " ", "", ""}, "第3货龄期名称不允许为空！"},
        {{30, 0, 0, 0, 0}, {"一", "二", "三", "", ""}, "第2货龄期天数必须大于零或将第3货龄期名称清空！"},
        {{0, 30, 0, 0, 0}, {"一", "二", "三", "", ""}, "设置了第2货龄期，第1货龄期必须设置！"},
        {{30, -1, 0, 0, 0}, {"一", "二", "三", "", ""}, "货龄期天数不允许小于零！"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(CheckStockAgeSettings(brackets(c.days, c.names)), QString::fromUtf8(c.message));
    }
    // No settings are stored yet. The second save replaces the first (Days[1] becomes 60), and
    // Count() is the three named brackets. Limit(3) of the open bracket reads 9999, and another
    // company sees none.
    EXPECT_FALSE(LoadStockAgeSettings(conn(), kStockAnalysisReportsComp).has_value());
    SaveStockAgeSettings(conn(), kStockAnalysisReportsComp,
                         brackets({30, 90, 0, 0, 0}, {" 一 ", "二", "三", "", ""}));
    SaveStockAgeSettings(conn(), kStockAnalysisReportsComp,
                         brackets({30, 60, 0, 0, 0}, {"一", "二", "三", "", ""}));
    const std::optional<StockAgeSettings> loaded = LoadStockAgeSettings(conn(), kStockAnalysisReportsComp);
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(loaded->Days[1], 60);
    EXPECT_EQ(loaded->Names[0], QStringLiteral("一"));
    EXPECT_EQ(loaded->Count(), 3);
    EXPECT_EQ(loaded->Limit(3), 9999);
    EXPECT_FALSE(LoadStockAgeSettings(conn(), kStockAnalysisReportsComp + 1).has_value());
}

TEST_P(StockAnalysisReportsTest, DeadStockCountsFromTheLastMovement) {
    // G5 in depot 2: on hand 10, last issue 45 days before the reference date.
    doc("采购入库", at({2024, 2, 1}), 2, "G5", 12, 0);
    doc("其它出库", at(kRef.addDays(-45)), 2, "G5", 0, 2);
    // G6 in depot 1, never issued: idle since its receipt; G7 on hand 0: never listed.
    doc("采购入库", at({2024, 3, 1}), 1, "G6", 3, 0);
    doc("采购入库", at({2024, 3, 1}), 1, "G7", 3, 0);
    doc("其它出库", at({2024, 3, 2}), 1, "G7", 0, 3);
    const auto dead = [&](int idle, qint64 depot = 0) {
        DeadStockOptions o;
        o.CompID = kStockAnalysisReportsComp;
        o.ReferenceDate = kRef;
        o.IdleDays = idle;
        o.DepotID = depot;
        return RowTexts(
            ReadReportRows(conn(), DeadStockStatement(conn().dialect(), o)),
            {"PX", "DepotName", "InvCode", "Amount", "DZAmount", "DZNoTaxTotalSum", "ZJStockDate", "DZDays"});
    };
    // Both exceed 30 idle days: G6 at 61 since its receipt, G5 at 45 since its issue. ZJStockDate
    // is that last movement, and DZAmount with its value (×2) is the dead quantity. Subtotal rows
    // carry no date and 0 days.
    EXPECT_EQ(dead(30), (QStringList{"0 | 一库 | G6 | 3 | 3 | 6 | 2024-03-01 10:00 | 61",
                                     "0 | 二库 | G5 | 10 | 10 | 20 | 2024-03-17 10:00 | 45",
                                     "1 | 一库 |  | 3 | 3 | 6 |  | 0", "1 | 二库 |  | 10 | 10 | 20 |  | 0",
                                     "2 | 一库 |  | 3 | 3 | 6 |  | 0", "2 | 二库 |  | 10 | 10 | 20 |  | 0",
                                     "3 | 累计 |  | 13 | 13 | 26 |  | 0"}));
    // A receipt of 4 ten days before: dead 10 of 14 still idle 45 days; with 5 idle days all 14.
    doc("采购入库", at(kRef.addDays(-10)), 2, "G5", 4, 0);
    // After the new receipt G5 holds 14, but only the 10 older than 30 days are dead, and the date
    // and 45 days stay those of the issue. With 5 idle days the 10-day-old receipt is dead too. At
    // 46 days nothing qualifies, leaving a total row with empty figures.
    EXPECT_EQ(dead(30, 2),
              (QStringList{"0 | 二库 | G5 | 14 | 10 | 20 | 2024-03-17 10:00 | 45",
                           "1 | 二库 |  | 14 | 10 | 20 |  | 0", "2 | 二库 |  | 14 | 10 | 20 |  | 0",
                           "3 | 累计 |  | 14 | 10 | 20 |  | 0"}));
    EXPECT_EQ(dead(5, 2).first(), "0 | 二库 | G5 | 14 | 14 | 28 | 2024-03-17 10:00 | 45");
    EXPECT_EQ(dead(46, 2), (QStringList{"3 | 累计 |  |  |  |  |  | 0"}));
}

TEST_P(StockAnalysisReportsTest, RequisitionAnalysisGroupsAndTotals) {
    const QDate d1 = ReportFixture::Day1();
    // SA5001 carries vehicle 1, shown as 京A1, and a bill number. SA5003 is a draft in depot 2 and
    // is still counted, while SA5004 falls after Day2 and is left out.
    doc("内部领料", at(d1), 1, "G1", 0, 1, QStringLiteral("入帐"), {{"VehicleID", 1}, {"BillNumber", "JS1"}});
    doc("内部领料", at(d1, 11), 1, "G2", 0, 3);
    doc("内部领料", at(ReportFixture::Day2()), 2, "G2", 0, 2, QStringLiteral("在制"));
    doc("内部领料", at(ReportFixture::After()), 2, "G2", 0, 9);
    const auto run = [&](const QString& grouping, bool totalsOnly, const QString& search = {},
                         const QStringList& shops = {}) {
        RequisitionAnalysisOptions o;
        o.CompID = kStockAnalysisReportsComp;
        o.Filter.From = d1;
        o.Filter.To = ReportFixture::Day2();
        o.Filter.Search = search;
        o.Filter.Shops = shops;
        o.Grouping = grouping;
        o.TotalsOnly = totalsOnly;
        return RowTexts(ReadReportRows(conn(), RequisitionAnalysisStatement(conn().dialect(), o)),
                        {"PX", "StockOrderNumber", "DeptName", "DepotName", "InvCode", "CKAmount",
                         "CKNoTaxTotalSum", "VehicleNumber"});
    };
    // PX 0 are the documents, PX 1 the groups of the grouping, and PX 2 the grand total 总合计: 1 + 3
    // + 2 = 6 issued, worth 12.
    EXPECT_EQ(
        run(QStringLiteral("按门店+商品"), false),
        (QStringList{"0 | SA5001 | 一店 | 一库 | G1 | 1 | 2 | 京A1",
                     "0 | SA5002 | 一店 | 一库 | G2 | 3 | 6 | ", "0 | SA5003 | 二店 | 二库 | G2 | 2 | 4 | ",
                     "1 |  | 一店 |  | G1 | 1 | 2 | ", "1 |  | 一店 |  | G2 | 3 | 6 | ",
                     "1 |  | 二店 |  | G2 | 2 | 4 | ", "2 |  | 总合计 |  |  | 6 | 12 | "}));
    // Totals only, by depot: depot 1 has 1 + 3 = 4 and depot 2 has 2.
    EXPECT_EQ(run(QStringLiteral("按仓库"), true),
              (QStringList{"1 |  |  | 一库 |  | 4 | 8 | ", "1 |  |  | 二库 |  | 2 | 4 | ",
                           "2 |  | 总合计 |  |  | 6 | 12 | "}));
    // The search finds SA5001 by its vehicle number.
    EXPECT_EQ(run(QStringLiteral("按商品"), false, QStringLiteral("京A1")).first(),
              "0 | SA5001 | 一店 | 一库 | G1 | 1 | 2 | 京A1");
    // Only shop S2 is kept, so the total falls to 2.
    EXPECT_EQ(run(QStringLiteral("按门店"), true, {}, {QStringLiteral("S2")}),
              (QStringList{"1 |  | 二店 |  |  | 2 | 4 | ", "2 |  | 总合计 |  |  | 2 | 4 | "}));
}

TEST_P(StockAnalysisReportsTest, MovementsOfOneGoodsItem) {
    const auto moves = [&](const QString& kind, const QDate& from = {}, const QDate& to = {},
                           qint64 depot = 0) {
        StockMovementOptions o;
        o.CompID = kStockAnalysisReportsComp;
        // The trailing space in "G1 " still matches G1's documents.
        o.InvCode = QStringLiteral("G1 ");
        o.Kind = kind;
        o.DepotID = depot;
        o.Filter.From = from;
        o.Filter.To = to;
        return RowTexts(ReadReportRows(conn(), StockMovementStatement(conn().dialect(), o)),
                        {"StockOrderNumber", "StockOrderType", "DepotName", "RKAmount", "CKAmount"});
    };
    // The documents StockSum counts: drafts and audited ones are not movements.
    doc("库存盘点", at(ReportFixture::Day2(), 16), 1, "G1", 0, 0, QStringLiteral("入帐"), {},
        {{"Amount", 2.0}});
    doc("其它入库", at(ReportFixture::Day2(), 17), 1, "G1", 5, 0, QStringLiteral("审核"));
    // Between Day1 and Day2 the count SA5001 is listed with 0 in and 0 out, while the audited
    // receipt is not. The purchase return counts as -2 received. The ST documents come from the
    // ReportFixture seed.
    EXPECT_EQ(moves(QStringLiteral("全部"), ReportFixture::Day1(), ReportFixture::Day2()),
              (QStringList{"ST2 | 装饰结算 | 一库 | 0 | 1", "ST3 | 消费结算 | 一库 | 0 | 3",
                           "ST4 | 销售出库 | 一库 | 0 | 2", "ST8 | 采购退货 | 一库 | -2 | 0",
                           "SA5001 | 库存盘点 | 一库 | 0 | 0"}));
    // Without a date range 入库 lists only receipts, the return among them as a negative receipt. 出库
    // finds nothing in depot 2 and four documents overall.
    EXPECT_EQ(moves(QStringLiteral("入库")),
              (QStringList{"ST1 | 采购入库 | 一库 | 10 | 0", "ST8 | 采购退货 | 一库 | -2 | 0"}));
    EXPECT_EQ(moves(QStringLiteral("出库"), {}, {}, 2), QStringList());
    EXPECT_EQ(moves(QStringLiteral("出库")).size(), 4);
}

TEST(StockMovementLinks, EachKindOpensItsSource) {
    const QDateTime when(QDate(2026, 3, 2), QTime(9, 0));
    const struct {
        const char* type;
        const char* column;
        int function;
        const char* numberKey;
        const char* number;
    } cases[] = {
        {"采购入库", "StockOrderNumber", 50003, "StockOrderNumber", "N1"},
        {"采购入库", "IndentNumber", 50003, "IndentNumber", "P1"},
        {"采购退货", "IndentNumber", 50004, "OStockOrderNumber", "P1"},
        {"其它出库", "StockOrderNumber", 70003, "StockOrderNumber", "N1"},
        {"内部领料", "StockOrderNumber", 70013, "StockOrderNumber", "N1"},
        {"销售出库", "StockOrderNumber", 60002, "StockOrderNumber", "N1"},
        {"调拨入库", "StockOrderNumber", 70004, "StockOrderNumber", "DB1"},
        {"消费结算", "StockOrderNumber", 40002, "BillNumber", "P1"},
        {"装饰结算", "IndentNumber", 40002, "BillNumber", "P1"},
        {"积分兑换", "StockOrderNumber", 20008, "IntegralBH", "P1"},
        {"库存盘点", "StockOrderNumber", 0, "", ""},
        {"其它入库", "IndentNumber", 0, "", ""},
        {"其它入库", "DepotName", 0, "", ""},
    };
    // Each case is one document type and the column clicked. FunctionID, NumberKey and Number say
    // which function opens and on which number, with 0 and empty keys meaning nothing opens. A
    // transfer-in opens on the transfer-out number DB1, a settlement or purchase return on the
    // indent number P1, and the depot column opens nothing.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.column);
        // Keys are lower case here; the date fields are filled but no date is checked.
        const QVariantMap row{{"stockordertype", QString::fromUtf8(c.type)},
                              {"stockordernumber", "N1"},
                              {"indentnumber", "P1"},
                              {"stockorderdate", when},
                              {"dbcordernumber", "DB1"},
                              {"dbcordedate", when.addDays(-1)},
                              {"billdate", when.addDays(-2)}};
        const StockMovementLink link = StockMovementLinkOf(row, QString::fromLatin1(c.column));
        EXPECT_EQ(link.FunctionID, c.function);
        EXPECT_EQ(link.NumberKey, QString::fromUtf8(c.numberKey));
        EXPECT_EQ(link.Number, QString::fromUtf8(c.number));
    }
    // A transfer-in opens its transfer-out document at that document's date.
    const StockMovementLink in = StockMovementLinkOf(
        {{"StockOrderType", "调拨入库"}, {"StockOrderNumber", "DR1"}, {"DBCOrderNumber", ""}},
        "StockOrderNumber");
    // With an empty transfer-out number nothing opens.
    EXPECT_EQ(in.FunctionID, 0);
}

// Instantiated once per engine, each named by engineName.
INSTANTIATE_TEST_SUITE_P(Engines, StockAnalysisReportsTest, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);

} // namespace
