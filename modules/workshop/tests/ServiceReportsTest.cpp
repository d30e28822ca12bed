// The service reports' statements on one seeded fixture, on both engines: expected rows as tables,
// shop filters, the scratch tables left empty after a run and after a failed one, and two runs at
// once.
#include "BusinessReport.h"
#include "DailyTurnoverReport.h"
#include "DbError.h"
#include "PublicUtils.h"
#include "Query.h"
#include "ReportFixture.h"
#include "SalesLedgerReport.h"
#include "StatementFault.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>

using testsupport::ReportFixture;
using testsupport::RowTexts;

namespace {

constexpr int kComp = 1;

class ServiceReportsTest : public testing::TestWithParam<db::Engine> {
protected:
    void SetUp() override {
        tdb = std::make_unique<testsupport::TestDatabase>(GetParam());
        tdb->applySchema();
        ReportFixture::Seed(conn(), tdb->admin(), kComp);
    }
    db::Connection& conn() { return tdb->conn(); }

    ReportFilter period(const QDate& from, const QDate& to, const QStringList& shops = {}) {
        ReportFilter f;
        f.From = from;
        f.To = to;
        f.Shops = shops;
        return f;
    }
    QVector<QVariantMap> turnover(const ReportFilter& filter, bool totalsBelow = true) {
        DailyTurnoverOptions o;
        o.CompID = kComp;
        o.TempID = NewTempID(conn(), kComp);
        o.Filter = filter;
        o.TotalsBelow = totalsBelow;
        QVector<QVariantMap> rows;
        RunDailyTurnover(conn(), o, [&](const ReportStatement& s) { rows = ReadReportRows(conn(), s); });
        return rows;
    }
    int scratchRows() {
        int n = 0;
        for (const char* t : {"V_SettleBill", "V_BillMX", "V_AccountOrder", "V_BillHZ"})
            n += db::Query(tdb->admin(), QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(t)))
                     .scalar()
                     .toInt();
        return n;
    }
    static QStringList sorted(QStringList rows) {
        rows.sort();
        return rows;
    }

    std::unique_ptr<testsupport::TestDatabase> tdb;
};

const QStringList kTurnoverColumns{"PX",         "BusinessType", "BillNumber", "OrderDate",  "DeptName",
                                   "CardNumber", "TotalMoney",   "PayType1",   "PayNumber1", "PayType2",
                                   "PayNumber2", "PaidMoney",    "AccountType"};

TEST_P(ServiceReportsTest, DailyTurnoverListsEveryEventOfThePeriodAndItsSummaries) {
    const QVector<QVariantMap> rows = turnover(period(ReportFixture::Day1(), ReportFixture::Day2()));
    // Events (PX 1): receipts per settled document, a bill and a card put on account, a card sale, two
    // top-ups (one without a receipt). The receipt that settled bills 2 and 3 gives each its share.
    const QStringList expected{
        "1 | 客户消费 | XF1 | 2026-03-02 09:30 | 一店 |  | 312.5 | 现金 | 312.5 |  | 0 | 312.5 | 应收收款",
        "1 | 客户消费 | XF2 | 2026-03-02 10:30 | 一店 | K11 | 240 |  | 0 |  | 0 | 0 | ",
        "1 | 客户消费 | XF2 | 2026-03-03 16:00 | 一店 | K11 | 240 | 现金 | 100 | 微信 | 100 | 200 | 应收收款",
        "1 | 客户消费 | XF2 | 2026-03-03 17:00 | 一店 | K11 | 240 |  | 0 |  | 0 | 50 | 应收收款",
        "1 | 客户消费 | XF3 | 2026-03-03 16:00 | 一店 |  | 100 | 现金 | 50 | 微信 | 50 | 100 | 应收收款",
        "1 | 客户办卡 |  | 2026-03-02 08:00 | 一店 | K11 | 1200 | 现金 | 1000 |  | 0 | 1000 | 应收收款",
        "1 | 客户办卡 |  | 2026-03-03 | 二店 | K12 | 500 |  | 0 |  | 0 | 0 | ",
        "1 | 客户充值 |  | 2026-03-03 09:00 | 一店 | K11 | 600 | 刷卡 | 500 |  | 0 | 500 | 应收收款",
        "1 | 客户充值 |  | 2026-03-03 15:00 | 二店 | K12 | 100 |  | 0 |  | 0 | 100 | ",
        // Summaries: per payment method, all methods, per business type, card consumption, gifts,
        // car washes.
        "2 |  |  |  | 刷卡 |  | 0 |  | 0 |  | 0 | 500 | ",
        "2 |  |  |  | 微信 |  | 0 |  | 0 |  | 0 | 150 | ",
        "2 |  |  |  | 现金 |  | 0 |  | 0 |  | 0 | 1462.5 | ",
        "3 |  |  |  | 支付方式总合计 |  | 0 |  | 0 |  | 0 | 2212.5 | ",
        "4 |  |  |  | 客户充值 |  | 0 |  | 0 |  | 0 | 600 | ",
        "4 |  |  |  | 客户办卡 |  | 0 |  | 0 |  | 0 | 1000 | ",
        "4 |  |  |  | 客户消费 |  | 0 |  | 0 |  | 0 | 612.5 | ",
        "5 |  |  |  | 金额卡消费 |  | 0 |  | 0 |  | 0 | 50 | ",
        "6 |  |  |  | 赠送 |  | 0 |  | 0 |  | 0 | 40 | ",
        "7 |  |  |  | 洗车台数 |  | 0 |  | 0 |  | 0 | 1 | ",
    };
    EXPECT_EQ(sorted(RowTexts(rows, kTurnoverColumns)), sorted(expected));
    // The details come after the summaries unless the totals go below.
    const QVector<QVariantMap> first = turnover(period(ReportFixture::Day1(), ReportFixture::Day2()), false);
    ASSERT_EQ(first.size(), expected.size());
    EXPECT_EQ(first.front().value("px").toInt(), 1);
    EXPECT_EQ(first.back().value("px").toInt(), 7);
    EXPECT_EQ(scratchRows(), 0);
}

TEST_P(ServiceReportsTest, DailyTurnoverBillTextAndShopFilters) {
    const QVector<QVariantMap> all = turnover(period(ReportFixture::Day1(), ReportFixture::Day2()));
    QStringList details;
    for (const QVariantMap& r : all)
        if (r.value("billnumber").toString() == QLatin1String("XF1"))
            details << r.value("billdetail").toString();
    EXPECT_EQ(details, QStringList{"镀膜(250元)+机油(50元)+拖车费(12.5元)+"});

    // Shop S2: its card on account and its top-up; the receipt taken in S1 stays out; its bill's car
    // wash is counted from the bill itself.
    const QStringList s2{
        "1 | 客户办卡 |  | 2026-03-03 | 二店 | K12 | 500 |  | 0 |  | 0 | 0 | ",
        "1 | 客户充值 |  | 2026-03-03 15:00 | 二店 | K12 | 100 |  | 0 |  | 0 | 100 | ",
        "3 |  |  |  | 支付方式总合计 |  | 0 |  | 0 |  | 0 | 100 | ",
        "4 |  |  |  | 客户充值 |  | 0 |  | 0 |  | 0 | 100 | ",
        "4 |  |  |  | 客户办卡 |  | 0 |  | 0 |  | 0 | 0 | ",
        "7 |  |  |  | 洗车台数 |  | 0 |  | 0 |  | 0 | 1 | ",
    };
    EXPECT_EQ(sorted(RowTexts(turnover(period(ReportFixture::Day1(), ReportFixture::Day2(), {"S2"})),
                              kTurnoverColumns)),
              sorted(s2));

    // Shop S1: the receipt taken there for bill 3 of shop S2 shows without the bill's columns.
    bool foreignReceipt = false;
    for (const QVariantMap& r : turnover(period(ReportFixture::Day1(), ReportFixture::Day2(), {"S1"})))
        if (r.value("billid").toLongLong() == 3 && r.value("px").toInt() == 1) {
            foreignReceipt = true;
            EXPECT_EQ(r.value("billnumber").toString(), QString());
            EXPECT_DOUBLE_EQ(r.value("paidmoney").toDouble(), 100);
        }
    EXPECT_TRUE(foreignReceipt);

    // An empty period has no event and no summary but the bills' own.
    EXPECT_TRUE(turnover(period(QDate(2025, 1, 1), QDate(2025, 1, 2))).isEmpty());
}

TEST_P(ServiceReportsTest, DailyTurnoverLeavesNoScratchRowsWhenAStatementFails) {
    const auto op = [&] {
        try {
            turnover(period(ReportFixture::Day1(), ReportFixture::Day2()));
        } catch (const db::Error&) {
            // The report's error reaches the window's error handling.
        }
    };
    const int statements = testsupport::ForEachStatementFault(conn(), op, [&](int index) {
        SCOPED_TRACE(index);
        EXPECT_EQ(scratchRows(), 0);
    });
    EXPECT_GT(statements, 4);
    // A failure while the result is read.
    DailyTurnoverOptions o;
    o.CompID = kComp;
    o.TempID = NewTempID(conn(), kComp);
    o.Filter = period(ReportFixture::Day1(), ReportFixture::Day2());
    EXPECT_ANY_THROW(
        RunDailyTurnover(conn(), o, [](const ReportStatement&) { throw std::runtime_error("x"); }));
    EXPECT_EQ(scratchRows(), 0);
}

TEST_P(ServiceReportsTest, TwoRunsAtOnceGetTheSameResult) {
    // A second window (another connection on PostgreSQL) runs the report while the first one's rows
    // are in the scratch tables.
    const std::unique_ptr<db::Connection> other = tdb->openAnother();
    db::Connection& second = GetParam() == db::Engine::PostgreSQL ? *other : conn();
    DailyTurnoverOptions a;
    a.CompID = kComp;
    a.TempID = NewTempID(conn(), kComp);
    a.Filter = period(ReportFixture::Day1(), ReportFixture::Day2());
    DailyTurnoverOptions b = a;
    b.TempID = NewTempID(conn(), kComp);
    QStringList first, nested;
    RunDailyTurnover(conn(), a, [&](const ReportStatement& s) {
        RunDailyTurnover(second, b, [&](const ReportStatement& t) {
            nested = sorted(RowTexts(ReadReportRows(second, t), kTurnoverColumns));
        });
        first = sorted(RowTexts(ReadReportRows(conn(), s), kTurnoverColumns));
    });
    EXPECT_EQ(first.size(), 19);
    EXPECT_EQ(first, nested);
    EXPECT_EQ(scratchRows(), 0);
}

TEST_P(ServiceReportsTest, BusinessReportByDayAndByMonth) {
    const QStringList columns{
        "BalanceDate",      "YF",        "DeptID",        "DeptName",           "PayMoney",
        "LaterPayMoney",    "FillMoney", "CardBillMoney", "LaterCardBillMoney", "LSBillMoney",
        "LaterLSBillMoney", "TotalSum"};
    BusinessReportOptions o;
    o.CompID = kComp;
    o.Filter = period(ReportFixture::Day1(), ReportFixture::Day2());
    // A card on account counts as such; a top-up of a card on account and a bill in "在制" do not.
    EXPECT_EQ(RowTexts(ReadReportRows(conn(), BusinessReportStatement(conn().dialect(), o)), columns),
              (QStringList{"2026-03-02 |   | S1 | 一店 | 1000 | 0 | 0 | 0 | 0 | 312.5 | 0 | 1312.5",
                           "2026-03-03 |   | S1 | 一店 | 0 | 0 | 500 | 0 | 0 | 0 | 0 | 500",
                           "2026-03-03 |   | S2 | 二店 | 0 | 500 | 0 | 0 | 0 | 100 | 0 | 600"}));
    o.Filter = period(QDate(2026, 1, 1), QDate(2026, 12, 31), {"S1"});
    o.Monthly = true;
    EXPECT_EQ(RowTexts(ReadReportRows(conn(), BusinessReportStatement(conn().dialect(), o)), columns),
              (QStringList{" | 2 月份 | S1 | 一店 | 0 | 0 | 0 | 0 | 0 | 80 | 0 | 80",
                           " | 3 月份 | S1 | 一店 | 1000 | 0 | 500 | 0 | 0 | 312.5 | 0 | 1812.5"}));
}

TEST_P(ServiceReportsTest, SalesLedgerCardSalesTopUpsAndTheirSummaries) {
    const QStringList columns{"PX",          "BusinessType", "BillNumber", "SellDeptName", "SettleDeptName",
                              "ServiceType", "iPaidMoney",   "Sort"};
    const auto ledger = [&](SalesLedgerOptions o) {
        o.CompID = kComp;
        o.TempID = NewTempID(conn(), kComp);
        o.Filter = period(ReportFixture::Day1(), ReportFixture::Day2(), o.Filter.Shops);
        QStringList rows;
        RunSalesLedger(conn(), o, [&](const ReportStatement& s) {
            rows = RowTexts(ReadReportRows(conn(), s), columns);
        });
        return rows;
    };
    SalesLedgerOptions o;
    EXPECT_EQ(ledger(o),
              (QStringList{"1 | 客户办卡 | K11 | 一店 | 一店 | 销售金额卡 | 1000 | 2",
                           "1 | 客户充值 | K11 | 一店 | 一店 | 充值金额卡 | 500 | 3",
                           "1 | 客户充值 | K12 | 二店 | 二店 | 充值项目卡 | 100 | 3",
                           "2 |  |  | 销售金额卡 |  |  | 1000 | 2", "2 |  |  | 充值金额卡 |  |  | 500 | 3",
                           "2 |  |  | 充值项目卡 |  |  | 100 | 3", "3 |  |  | 总合计 |  |  | 1600 | 0"}));
    // By class and payment method: each method's share of the receipts; the top-up without a receipt
    // has none.
    o.SummaryOnly = true;
    o.SummaryMode = SalesLedgerOptions::ByClassAndPayment;
    QStringList byPayment = ledger(o);
    byPayment.sort();
    EXPECT_EQ(byPayment, (QStringList{"2 |  |  | 充值金额卡 | 刷卡 |  | 500 | 3",
                                      "2 |  |  | 销售金额卡 | 现金 |  | 1000 | 2",
                                      "3 |  |  | 总合计 |  |  | 1600 | 0"}));
    // Shop S2 only; points without points entries give only the empty total.
    SalesLedgerOptions s2;
    s2.Filter.Shops = {"S2"};
    s2.SummaryOnly = true;
    EXPECT_EQ(ledger(s2),
              (QStringList{"2 |  |  | 充值项目卡 |  |  | 100 | 3", "3 |  |  | 总合计 |  |  | 100 | 0"}));
    SalesLedgerOptions points;
    points.PointsOnly = true;
    EXPECT_EQ(ledger(points), QStringList{"3 |  |  | 总合计 |  |  |  | 0"});
    SalesLedgerOptions both;
    both.PointsOnly = both.CardConsumptionOnly = true;
    EXPECT_FALSE(SalesLedgerRefusal(both).isEmpty());
    EXPECT_EQ(scratchRows(), 0);
}

INSTANTIATE_TEST_SUITE_P(Engines, ServiceReportsTest, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);

} // namespace
