// The statements of the sales summaries, the sales and work commissions, the work-order ledger and
// the material usage count on the seeded report fixture, on both engines: expected rows as tables,
// periods, groupings, shop filters, the search and the condition dialog's condition.
#include "MaterialUsageReport.h"
#include "QueryCondition.h"
#include "QueryPredicate.h"
#include "ReportFixture.h"
#include "SalesCommissionReport.h"
#include "SalesSummaryReport.h"
#include "TestDatabase.h"
#include "WorkCommissionReport.h"
#include "WorkOrderLedgerReport.h"

#include <gtest/gtest.h>

using testsupport::ReportFixture;
using testsupport::RowTexts;

namespace {

constexpr int kComp = 1;

class SalesAndWorkReportsTest : public testing::TestWithParam<db::Engine> {
protected:
    void SetUp() override {
        tdb = std::make_unique<testsupport::TestDatabase>(GetParam());
        tdb->applySchema();
        ReportFixture::Seed(conn(), tdb->admin(), kComp);
    }
    db::Connection& conn() { return tdb->conn(); }

    static ReportFilter period(const QDate& from, const QDate& to, const QStringList& shops = {},
                               const QString& search = {}) {
        ReportFilter f;
        f.From = from;
        f.To = to;
        f.Shops = shops;
        f.Search = search;
        return f;
    }
    static ReportFilter days(const QStringList& shops = {}, const QString& search = {}) {
        return period(ReportFixture::Day1(), ReportFixture::Day2(), shops, search);
    }
    // The condition dialog's condition "field op value" (mode 1), over the shops the user sees.
    ReportFilter dialog(const QString& field, db::FieldType type, QueryOperator op, const QString& value,
                        const QStringList& shops = {}) {
        TFieldNode node;
        node.FieldName = field;
        node.Caption = field;
        node.DataType = type;
        QString error;
        const auto predicate = QueryPredicate::Make(node, op, value, {}, &error);
        EXPECT_TRUE(predicate.has_value()) << error.toStdString();
        ReportFilter f;
        f.Mode = 1;
        f.Shops = shops;
        if (predicate)
            f.Condition.Add(*predicate, false, conn().dialect());
        return f;
    }
    QStringList rows(const ReportStatement& s, const QStringList& columns) {
        return RowTexts(ReadReportRows(conn(), s), columns);
    }
    static QStringList sorted(QStringList list) {
        list.sort();
        return list;
    }

    std::unique_ptr<testsupport::TestDatabase> tdb;
};

// --- Sales summaries -------------------------------------------------------------------------

TEST_P(SalesAndWorkReportsTest, SalesSummaryCountsTheLinesOfSettledBillsPerItem) {
    const QStringList columns{"ServiceID", "ServiceName", "ServiceType", "rc", "iPaidMoney"};
    const auto services = [&](const ReportFilter& filter, const QString& itemClass = {}) {
        SalesSummaryOptions o;
        o.CompID = kComp;
        o.Filter = filter;
        o.ItemClass = itemClass;
        return rows(SalesSummaryStatement(o), columns);
    };
    // Bills "收讫" and "入帐" count, the one in "在制" does not; 次数 counts lines (W2 on two bills);
    // fewest sales first. The neighbour's paid line of W1 never shows.
    EXPECT_EQ(services(days()), (QStringList{"W1 | 洗车 | 洗车 | 1 | 100", "W2 | 镀膜 | 美容 | 2 | 400"}));
    // The tree's class, the shops, an open period.
    EXPECT_EQ(services(days(), "美容"), QStringList{"W2 | 镀膜 | 美容 | 2 | 400"});
    EXPECT_EQ(services(days({"S2"})), QStringList{"W1 | 洗车 | 洗车 | 1 | 100"});
    EXPECT_EQ(services(period(QDate(), QDate())),
              (QStringList{"W1 | 洗车 | 洗车 | 2 | 180", "W2 | 镀膜 | 美容 | 2 | 400"}));
    // Mode 1: the dialog's condition on the summary's columns over the visible shops; the period and
    // the class are gone (the bill before the period counts).
    ReportFilter single = dialog("rc", db::FieldType::Integer, QueryOperator::Equal, "1", {"S1"});
    single.From = ReportFixture::Day1();
    EXPECT_EQ(services(single, "美容"), QStringList{"W1 | 洗车 | 洗车 | 1 | 80"});

    SalesSummaryOptions goods;
    goods.CompID = kComp;
    goods.Kind = SalesSummaryOptions::Goods;
    goods.Filter = days();
    EXPECT_EQ(rows(SalesSummaryStatement(goods), {"InvCode", "InvName", "InvClass", "InvUnit", "AMount", "iPaidMoney"}),
              (QStringList{"G1 | 机油 | 油品 | 瓶 | 1 | 50", "G2 | 滤芯 | 配件 | 个 | 1 | 0"}));
    goods.ItemClass = QStringLiteral("配件");
    EXPECT_EQ(rows(SalesSummaryStatement(goods), {"InvCode"}), QStringList{"G2"});
}

TEST_P(SalesAndWorkReportsTest, SalesSummaryDetailListsTheLinesOfOneItem) {
    SalesSummaryOptions o;
    o.CompID = kComp;
    o.Filter = days();
    const QStringList columns{"BillID", "BillDate",   "CardNumber", "ClientName",   "ServiceName",
                              "iMoney", "iPaidMoney", "SettleType", "DeptName", "PERSON_NAME"};
    EXPECT_EQ(rows(SalesSummaryDetailStatement(o, "W2"), columns),
              (QStringList{"1 | 2026-03-02 09:00 |  | 王五 | 镀膜 | 250 | 250 | 自付 | 一店 | 张三",
                           "2 | 2026-03-02 10:00 | K11 | 王五 | 镀膜 | 200 | 150 | 自付 | 一店 | 张三"}));
    o.Filter = days({"S2"});
    EXPECT_TRUE(ReadReportRows(conn(), SalesSummaryDetailStatement(o, "W2")).isEmpty());
    o.Kind = SalesSummaryOptions::Goods;
    o.Filter = days();
    EXPECT_EQ(rows(SalesSummaryDetailStatement(o, "G1"),
                   {"BillID", "InvName", "InvClass", "AMount", "iMoney", "iPaidMoney", "VehicleNumber"}),
              QStringList{"1 | 机油 | 油品 | 1 | 50 | 50 | 京A1"});
}

// --- Sales commission ------------------------------------------------------------------------

TEST_P(SalesAndWorkReportsTest, SalesCommissionOfPaidLinesAndCards) {
    const QStringList columns{"PaidDate",    "DeptID",      "DeptName", "PERSON_NAME",  "ServiceType",
                              "ServiceID", "ServiceName", "TotalSum", "TotalBonusSum"};
    const auto report = [&](const ReportFilter& filter, const QString& groupBy, bool monthly = false) {
        SalesCommissionOptions o;
        o.CompID = kComp;
        o.Filter = filter;
        o.GroupBy = groupBy;
        o.Monthly = monthly;
        return rows(SalesCommissionStatement(conn().dialect(), o), columns);
    };
    // Bill 1's two lines and the paid card; the bill on account, the card on account, the line
    // without commission and the bill in "在制" stay out.
    EXPECT_EQ(report(days(), "按门店"), QStringList{"2026-03-02 | S1 | 一店 |  |  |  |  | 1300 | 60"});
    EXPECT_EQ(sorted(report(days(), "按人员+项目类别+项目")),
              sorted({"2026-03-02 | S1 | 一店 | 张三 | 美容 | W2 | 镀膜 | 250 | 25",
                      "2026-03-02 | S1 | 一店 | 张三 | 油品 | G1 | 机油 | 50 | 5",
                      "2026-03-02 | S1 | 一店 | 张三 | 金额卡 |  | 办卡提成 | 1000 | 30"}));
    EXPECT_EQ(report(days(), "按人员"), QStringList{"2026-03-02 | S1 | 一店 | 张三 |  |  |  | 1300 | 60"});
    // By month, in calendar order; the search keeps the card sale only; shop S2 earned nothing.
    EXPECT_EQ(report(period(QDate(2026, 1, 1), QDate(2026, 12, 31)), "按门店", true),
              (QStringList{"2月 | S1 | 一店 |  |  |  |  | 80 | 8", "3月 | S1 | 一店 |  |  |  |  | 1300 | 60"}));
    EXPECT_EQ(report(days({}, "办卡"), "按项目"), QStringList{"2026-03-02 | S1 | 一店 |  |  |  | 办卡提成 | 1000 | 30"});
    EXPECT_TRUE(report(days({}, "无此项目"), "按门店").isEmpty());
    EXPECT_TRUE(report(days({"S2"}), "按门店").isEmpty());
    // Mode 1 keeps the period and shops and adds the dialog's condition on the result.
    ReportFilter f = dialog("TotalBonusSum", db::FieldType::Float, QueryOperator::Greater, "10");
    f.From = ReportFixture::Day1();
    f.To = ReportFixture::Day2();
    EXPECT_EQ(sorted(report(f, "按项目")),
              sorted({"2026-03-02 | S1 | 一店 |  |  | W2 | 镀膜 | 250 | 25",
                      "2026-03-02 | S1 | 一店 |  |  |  | 办卡提成 | 1000 | 30"}));
}

// --- Work commission -------------------------------------------------------------------------

TEST_P(SalesAndWorkReportsTest, WorkCommissionOfAuditedLinesByTheChosenParts) {
    const QStringList columns{"CheckOutDate", "DeptName",    "PERSON_NAME", "ServiceName",
                              "WageService",  "ServiceType", "iCount",      "BonusSum"};
    const auto report = [&](const ReportFilter& filter, const QString& groupBy, bool monthly = false) {
        WorkCommissionOptions o;
        o.CompID = kComp;
        o.Filter = filter;
        o.GroupBy = groupBy;
        o.Monthly = monthly;
        return rows(WorkCommissionStatement(conn().dialect(), o), columns);
    };
    // The order not audited, the lines without commission and the order before the period stay out.
    EXPECT_EQ(report(days(), "按门店"), (QStringList{"2026-03-02 | 一店 |  |  |  |  | 2 | 15",
                                                    "2026-03-03 | 一店 |  |  |  |  | 1 | 4",
                                                    "2026-03-03 | 二店 |  |  |  |  | 1 | 8"}));
    // A worker missing from PERSON counts with an empty name.
    EXPECT_EQ(sorted(report(days(), "按施工员+施工类别")),
              sorted({"2026-03-02 |  | 张三 |  |  | 清洗 | 1 | 5", "2026-03-02 |  | 李四 |  |  | 美容 | 1 | 10",
                      "2026-03-03 |  | 张三 |  |  | 美容 | 1 | 8", "2026-03-03 |  |  |  |  | 清洗 | 1 | 4"}));
    EXPECT_EQ(report(days({}, "打蜡"), "按施工项目"),
              (QStringList{"2026-03-02 |  |  | 打蜡 |  |  | 1 | 10", "2026-03-03 |  |  | 打蜡 |  |  | 1 | 8"}));
    EXPECT_EQ(sorted(report(period(QDate(2026, 1, 1), QDate(2026, 12, 31)), "按薪金项目", true)),
              sorted({"2月 |  |  |  | 洗车工资 |  | 1 | 6", "3月 |  |  |  | 洗车工资 |  | 2 | 9",
                      "3月 |  |  |  | 美容工资 |  | 2 | 18"}));
    EXPECT_EQ(report(days({"S2"}), "按门店+施工员"), QStringList{"2026-03-03 | 二店 | 张三 |  |  |  | 1 | 8"});
    // Mode 1 keeps the period and shops.
    ReportFilter f = dialog("BonusSum", db::FieldType::Float, QueryOperator::NotLess, "8", {"S1"});
    f.From = ReportFixture::Day1();
    f.To = ReportFixture::Day2();
    EXPECT_EQ(report(f, "按门店"), QStringList{"2026-03-02 | 一店 |  |  |  |  | 2 | 15"});
}

// --- Work-order ledger -----------------------------------------------------------------------

TEST_P(SalesAndWorkReportsTest, WorkOrderLedgerListsTheLinesOfAuditedOrders) {
    const QStringList columns{"OrderNumber",  "IsCensor",  "OrderItemID", "WorkDate",      "SellName",
                              "ClientName",   "MobilePhone", "VehicleNumber", "DeptName",   "WorkName",
                              "ServiceType",  "ServiceName", "WorkNumber",    "Bonus",      "SettlementPice",
                              "SettlementSum", "MaterialID", "InvCode",       "InvName"};
    const auto ledger = [&](const ReportFilter& filter, const QString& workClass = {}) {
        WorkOrderLedgerOptions o;
        o.CompID = kComp;
        o.Filter = filter;
        o.WorkClass = workClass;
        return rows(WorkOrderLedgerStatement(conn().dialect(), o), columns);
    };
    // SG3 is not audited and SG5 before the period. SG4's settle bill is missing and SG6 comes from a
    // points redemption: neither has a sales adviser or client. A line without material is priced at
    // quantity x settlement price.
    const QStringList all{
        "SG1 | Y | 1 | 2026-03-02 10:00 | 张三 | 王五 | 13800000001 | 京A1 | 一店 | 张三 | 清洗 | 精洗 | 1 | 5 | 20 | 20 | M1 | G1 | 机油",
        "SG1 | Y | 2 | 2026-03-02 10:00 | 张三 | 王五 | 13800000001 | 京A1 | 一店 | 李四 | 美容 | 打蜡 | 2 | 10 | 50 | 100 | M1 | G1 | 机油",
        "SG1 | Y | 3 | 2026-03-02 10:00 | 张三 | 王五 | 13800000001 | 京A1 | 一店 | 李四 | 清洗 | 精洗 | 1 | 0 | 20 | 20 | M1 | G1 | 机油",
        "SG2 | Y | 4 | 2026-03-03 11:00 | 张三 | 王五 | 13800000001 | 京A1 | 二店 | 张三 | 美容 | 打蜡 | 1 | 8 | 50 | 50 | M2 | G2 | 滤芯",
        "SG4 | Y | 6 | 2026-03-03 13:00 |  |  |  | 京A1 | 一店 |  | 清洗 | 精洗 | 3 | 4 | 20 | 60 |  |  | ",
        "SG6 | Y | 8 | 2026-03-03 14:00 |  |  |  | 京A1 | 一店 | 张三 | 美容 | 打蜡 | 1 | 0 | 50 | 50 |  |  | "};
    EXPECT_EQ(ledger(days()), all);
    // The work class, the search (client, plate, mobile), the visible shops.
    EXPECT_EQ(ledger(days(), "清洗"), (QStringList{all[0], all[2], all[4]}));
    EXPECT_EQ(ledger(days({}, "13800000001")), all.mid(0, 4));
    EXPECT_EQ(ledger(days({}, "京a")), all);
    EXPECT_EQ(ledger(days({"S2"})), QStringList{all[3]});
    // Mode 1: the dialog's condition replaces period, class and search, the visible shops stay.
    EXPECT_EQ(ledger(dialog("OrderNumber", db::FieldType::String, QueryOperator::Equal, "SG5"), "美容").size(), 1);
    EXPECT_TRUE(ledger(dialog("OrderNumber", db::FieldType::String, QueryOperator::Equal, "SG1", {"S2"})).isEmpty());
    EXPECT_EQ(ledger(dialog("SettlementSum", db::FieldType::Float, QueryOperator::NotLess, "60")),
              (QStringList{all[1], all[4]}));
    EXPECT_EQ(ledger(dialog("IsCensor", db::FieldType::String, QueryOperator::Equal, "N")), QStringList{});
}

// --- Material usage --------------------------------------------------------------------------

TEST_P(SalesAndWorkReportsTest, MaterialUsageCountsTheLinesThatUsedEachMaterial) {
    const QStringList columns{"MaterialID",    "InvCode",     "InvName",     "InvClass",  "UseTimes",
                              "WorkServiceID", "ServiceName", "ServiceType", "CountTimes"};
    const auto report = [&](const ReportFilter& filter, MaterialUsageOptions::Grouping groupBy) {
        MaterialUsageOptions o;
        o.CompID = kComp;
        o.Filter = filter;
        o.GroupBy = groupBy;
        return rows(MaterialUsageStatement(conn().dialect(), o), columns);
    };
    // Every order counts, audited or not, of any date; M1 three times on one order; M3 never used; the
    // neighbour's use of its own M1 stays out.
    EXPECT_EQ(report({}, MaterialUsageOptions::ByMaterial),
              (QStringList{"M1 | G1 | 机油 | 油品 | 10 |  |  |  | 4", "M2 | G2 | 滤芯 | 配件 | 5 |  |  |  | 2"}));
    EXPECT_EQ(report({}, MaterialUsageOptions::ByMaterialAndItem),
              (QStringList{"M1 | G1 | 机油 | 油品 | 10 | WS1 | 精洗 |  | 3", "M1 | G1 | 机油 | 油品 | 10 | WS2 | 打蜡 |  | 1",
                           "M2 | G2 | 滤芯 | 配件 | 5 | WS1 | 精洗 |  | 1", "M2 | G2 | 滤芯 | 配件 | 5 | WS2 | 打蜡 |  | 1"}));
    EXPECT_EQ(sorted(report({}, MaterialUsageOptions::ByMaterialAndClass)),
              sorted({"M1 | G1 | 机油 | 油品 | 10 |  |  | 清洗 | 3", "M1 | G1 | 机油 | 油品 | 10 |  |  | 美容 | 1",
                      "M2 | G2 | 滤芯 | 配件 | 5 |  |  | 清洗 | 1", "M2 | G2 | 滤芯 | 配件 | 5 |  |  | 美容 | 1"}));
    // The search over material number, goods code and name, in both modes.
    ReportFilter search;
    search.Search = QStringLiteral("机油");
    EXPECT_EQ(report(search, MaterialUsageOptions::ByMaterial), QStringList{"M1 | G1 | 机油 | 油品 | 10 |  |  |  | 4"});
    search.Search = QStringLiteral("m2");
    EXPECT_EQ(report(search, MaterialUsageOptions::ByMaterial).size(), 1);
    ReportFilter f = dialog("CountTimes", db::FieldType::Integer, QueryOperator::Less, "3");
    EXPECT_EQ(report(f, MaterialUsageOptions::ByMaterial), QStringList{"M2 | G2 | 滤芯 | 配件 | 5 |  |  |  | 2"});
    f.Search = QStringLiteral("G1");
    EXPECT_TRUE(report(f, MaterialUsageOptions::ByMaterial).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Engines, SalesAndWorkReportsTest, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);

} // namespace
