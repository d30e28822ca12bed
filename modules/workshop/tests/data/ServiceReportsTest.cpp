// The service reports' statements on one seeded fixture, on both engines: expected rows as tables,
// periods, groupings, shop filters, the search and the condition dialog's condition, the scratch
// tables left empty after a run and after a failed one, and two runs at once.
#include "BusinessReport.h"
#include "DailyTurnoverReport.h"
#include "DbError.h"
#include "MaterialUsageReport.h"
#include "PublicUtils.h"
#include "Query.h"
#include "QueryCondition.h"
#include "QueryPredicate.h"
#include "ReportFixture.h"
#include "SalesCommissionReport.h"
#include "SalesLedgerReport.h"
#include "SalesSummaryReport.h"
#include "StatementFault.h"
#include "TestDatabase.h"
#include "WorkCommissionReport.h"
#include "WorkOrderLedgerReport.h"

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

// A line of a bill paid from a stored-value card carries its amount in iPaidMoney and, as the part of it
// drawn from the card, again in iJEKPaidMoney: the bill's text shows each line's amount once, as it
// does for a walk-in bill.
TEST_P(ServiceReportsTest, DailyTurnoverShowsEachLineOfACardBillOnce) {
    const QDate day(2026, 4, 1);
    const auto put = [&](const char* table, QVariantMap row) {
        row.insert(QStringLiteral("CompID"), kComp);
        ReportFixture::Insert(conn(), QString::fromLatin1(table), row);
    };
    put("Inventory", {{"InvCode", "G9"}, {"InvName", "机油滤芯"}, {"Invunit", "个"}});
    const struct {
        qint64 id;
        const char* number;
        const char* style;
        QVariant card;
        double jek; // the part of each line drawn from the card
        double cash;
    } bills[] = {
        {81, "XF81", "装饰结算", QVariant(), 0, 100},
        {82, "XF82", "金额卡结算", 11, 1, 0},
    };
    for (const auto& b : bills) {
        put("SettleBill", {{"BillID", b.id},
                           {"BillNumber", b.number},
                           {"BillDate", QDateTime(day, QTime(9, 0))},
                           {"SellDeptID", "S1"},
                           {"SettleDeptID", "S1"},
                           {"PersonID", "P1"},
                           {"VehicleID", 1},
                           {"VipCardID", b.card},
                           {"BillStyle", b.style},
                           {"BillState", "收讫"},
                           {"TotalMoney", 100.0},
                           {"PaidMoney", 100.0},
                           {"JEKPaidMoney", 100.0 * b.jek},
                           {"PaidDate", QDateTime(day, QTime(9, 30))}});
        put("SettleService", {{"BillID", b.id},
                              {"BillItemID", b.id * 10 + 1},
                              {"ServiceID", "W1"},
                              {"iMoney", 30.0},
                              {"iPaidMoney", 30.0},
                              {"iJEKPaidMoney", 30.0 * b.jek},
                              {"SettleType", "自付"}});
        put("SettleInv", {{"BillID", b.id},
                          {"BillItemID", b.id * 10 + 2},
                          {"InvCode", "G9"},
                          {"AMount", 1.0},
                          {"iMoney", 60.0},
                          {"iPaidMoney", 60.0},
                          {"iJEKPaidMoney", 60.0 * b.jek},
                          {"SettleType", "自付"}});
        put("SettleOther", {{"BillID", b.id},
                            {"BillItemID", b.id * 10 + 3},
                            {"OtherService", "拖车费"},
                            {"iMoney", 10.0},
                            {"iPaidMoney", 10.0},
                            {"iJEKPaidMoney", 10.0 * b.jek}});
        QVariantMap order{{"OrderID", b.id},
                          {"OrderNumber", QStringLiteral("SK%1").arg(b.id)},
                          {"OrderDate", QDateTime(day, QTime(9, 30))},
                          {"DeptID", "S1"},
                          {"OrderState", "入帐"},
                          {"AccountType", "应收收款"},
                          {"PayNumberSum", b.cash}};
        if (b.cash != 0)
            order.insert({{"PayType1", "现金"}, {"PayNumber1", b.cash}});
        else
            order.insert({{"PayType4", "金额卡"}, {"JEKPaidMoney", 100.0}});
        put("AccountOrder", order);
        put("AccountOrderItem", {{"OrderID", b.id},
                                 {"OrderItemID", b.id},
                                 {"BillID", b.id},
                                 {"BillType", b.card.isNull() ? "装饰结算" : "消费结算"},
                                 {"SettleSum", b.cash},
                                 {"JEKPaidMoney", 100.0 * b.jek}});
    }
    // Each bill's money once: 100 in cash, 100 from the card (counted apart as 金额卡消费).
    EXPECT_EQ(sorted(RowTexts(turnover(period(day, day)),
                              {"PX", "BillNumber", "DeptName", "BillDetail", "PaidMoney"})),
              sorted({
                  "1 | XF81 | 一店 | 洗车(30元)+机油滤芯(60元)+拖车费(10元)+ | 100",
                  "1 | XF82 | 一店 | 洗车(30元)+机油滤芯(60元)+拖车费(10元)+ | 100",
                  "2 |  | 现金 |  | 100",
                  "3 |  | 支付方式总合计 |  | 100",
                  "4 |  | 客户消费 |  | 100",
                  "5 |  | 金额卡消费 |  | 100",
                  "7 |  | 洗车台数 |  | 2",
              }));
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

// A condition of the query dialog on 销售金额 or 毛利润 tests what the ledger shows for the row under
// the run's options (the money of the bill or of the stored-value card), on the ledger's rows and its
// summaries alike.
TEST_P(ServiceReportsTest, SalesLedgerConditionsTestTheMoneyAndProfitShown) {
    const auto run = [&](SalesLedgerOptions o, const ReportFilter& filter) {
        o.CompID = kComp;
        o.TempID = NewTempID(conn(), kComp);
        o.Filter = filter;
        o.Filter.From = ReportFixture::Day1();
        o.Filter.To = ReportFixture::Day2();
        QVector<QVariantMap> out;
        RunSalesLedger(conn(), o, [&](const ReportStatement& s) { out = ReadReportRows(conn(), s); });
        return out;
    };
    const auto key = [](const QVariantMap& row) {
        return QStringList{row.value("businesstype").toString(), row.value("billnumber").toString(),
                           row.value("serviceid").toString(), row.value("settletype").toString()}
            .join('|');
    };
    SalesLedgerOptions cardOnly;
    cardOnly.CardConsumptionOnly = true;
    const struct {
        const char* name;
        SalesLedgerOptions options;
    } runs[] = {{"bills", {}}, {"stored-value card", cardOnly}};
    for (const auto& r : runs) {
        for (const char* field : {"iPaidMoney", "Profit"}) {
            SCOPED_TRACE(std::string(r.name) + " " + field);
            const QString column = QString::fromLatin1(field).toLower(); // as ReadReportRows names it
            const QVector<QVariantMap> all = run(r.options, days());
            // The smallest amount above zero: the condition "above it" keeps the larger ones only.
            double least = 0;
            for (const QVariantMap& row : all)
                if (row.value("px").toInt() == 1 && row.value(column).toDouble() > 0.005 &&
                    (least == 0 || row.value(column).toDouble() < least))
                    least = row.value(column).toDouble();
            QStringList expected;
            double total = 0;
            for (const QVariantMap& row : all)
                if (row.value("px").toInt() == 1 && row.value(column).toDouble() > least + 0.005) {
                    expected << key(row);
                    total += row.value("ipaidmoney").toDouble();
                }
            if (QLatin1String(r.name) == QLatin1String("bills"))
                EXPECT_FALSE(expected.isEmpty());
            const QVector<QVariantMap> found =
                run(r.options, dialog(QString::fromLatin1(field), db::FieldType::Float,
                                      QueryOperator::Greater, QString::number(least + 0.005, 'f', 3)));
            QStringList shown;
            double grandTotal = 0;
            for (const QVariantMap& row : found) {
                if (row.value("px").toInt() == 1)
                    shown << key(row);
                if (row.value("px").toInt() == 3)
                    grandTotal = row.value("ipaidmoney").toDouble();
            }
            expected.sort();
            shown.sort();
            EXPECT_EQ(shown, expected);
            EXPECT_NEAR(grandTotal, total, 0.005) << "the total sums the rows the condition keeps";
        }
    }
    EXPECT_EQ(scratchRows(), 0);
}

// --- Sales summaries -------------------------------------------------------------------------

TEST_P(ServiceReportsTest, SalesSummaryCountsTheLinesOfSettledBillsPerItem) {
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
    EXPECT_EQ(rows(SalesSummaryStatement(goods),
                   {"InvCode", "InvName", "InvClass", "InvUnit", "AMount", "iPaidMoney"}),
              (QStringList{"G1 | 机油 | 油品 | 瓶 | 1 | 50", "G2 | 滤芯 | 配件 | 个 | 1 | 0"}));
    goods.ItemClass = QStringLiteral("配件");
    EXPECT_EQ(rows(SalesSummaryStatement(goods), {"InvCode"}), QStringList{"G2"});
}

TEST_P(ServiceReportsTest, SalesSummaryDetailListsTheLinesOfOneItem) {
    SalesSummaryOptions o;
    o.CompID = kComp;
    o.Filter = days();
    const QStringList columns{"BillID", "BillDate",   "CardNumber", "ClientName", "ServiceName",
                              "iMoney", "iPaidMoney", "SettleType", "DeptName",   "PERSON_NAME"};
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

TEST_P(ServiceReportsTest, SalesCommissionOfPaidLinesAndCards) {
    const QStringList columns{"PaidDate",  "DeptID",      "DeptName", "PERSON_NAME",  "ServiceType",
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
    EXPECT_EQ(
        report(period(QDate(2026, 1, 1), QDate(2026, 12, 31)), "按门店", true),
        (QStringList{"2月 | S1 | 一店 |  |  |  |  | 80 | 8", "3月 | S1 | 一店 |  |  |  |  | 1300 | 60"}));
    EXPECT_EQ(report(days({}, "办卡"), "按项目"),
              QStringList{"2026-03-02 | S1 | 一店 |  |  |  | 办卡提成 | 1000 | 30"});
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

TEST_P(ServiceReportsTest, WorkCommissionOfAuditedLinesByTheChosenParts) {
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
    EXPECT_EQ(report(days(), "按门店"),
              (QStringList{"2026-03-02 | 一店 |  |  |  |  | 2 | 15", "2026-03-03 | 一店 |  |  |  |  | 1 | 4",
                           "2026-03-03 | 二店 |  |  |  |  | 1 | 8"}));
    // A line no worker took counts with an empty name.
    EXPECT_EQ(
        sorted(report(days(), "按施工员+施工类别")),
        sorted({"2026-03-02 |  | 张三 |  |  | 清洗 | 1 | 5", "2026-03-02 |  | 李四 |  |  | 美容 | 1 | 10",
                "2026-03-03 |  | 张三 |  |  | 美容 | 1 | 8", "2026-03-03 |  |  |  |  | 清洗 | 1 | 4"}));
    EXPECT_EQ(report(days({}, "打蜡"), "按施工项目"), (QStringList{"2026-03-02 |  |  | 打蜡 |  |  | 1 | 10",
                                                                   "2026-03-03 |  |  | 打蜡 |  |  | 1 | 8"}));
    EXPECT_EQ(sorted(report(period(QDate(2026, 1, 1), QDate(2026, 12, 31)), "按薪金项目", true)),
              sorted({"2月 |  |  |  | 洗车工资 |  | 1 | 6", "3月 |  |  |  | 洗车工资 |  | 2 | 9",
                      "3月 |  |  |  | 美容工资 |  | 2 | 18"}));
    EXPECT_EQ(report(days({"S2"}), "按门店+施工员"),
              QStringList{"2026-03-03 | 二店 | 张三 |  |  |  | 1 | 8"});
    // Mode 1 keeps the period and shops.
    ReportFilter f = dialog("BonusSum", db::FieldType::Float, QueryOperator::NotLess, "8", {"S1"});
    f.From = ReportFixture::Day1();
    f.To = ReportFixture::Day2();
    EXPECT_EQ(report(f, "按门店"), QStringList{"2026-03-02 | 一店 |  |  |  |  | 2 | 15"});
}

// --- Work-order ledger -----------------------------------------------------------------------

TEST_P(ServiceReportsTest, WorkOrderLedgerListsTheLinesOfAuditedOrders) {
    const QStringList columns{"OrderNumber",   "IsCensor",    "OrderItemID",   "WorkDate", "SellName",
                              "ClientName",    "MobilePhone", "VehicleNumber", "DeptName", "WorkName",
                              "ServiceType",   "ServiceName", "WorkNumber",    "Bonus",    "SettlementPice",
                              "SettlementSum", "MaterialID",  "InvCode",       "InvName"};
    const auto ledger = [&](const ReportFilter& filter, const QString& workClass = {}) {
        WorkOrderLedgerOptions o;
        o.CompID = kComp;
        o.Filter = filter;
        o.WorkClass = workClass;
        return rows(WorkOrderLedgerStatement(conn().dialect(), o), columns);
    };
    // SG3 is not audited and SG5 before the period. SG4 was entered without a settle bill and SG6
    // comes from a points redemption whose number a settle bill has too: neither has a sales adviser
    // or client. A line without material is priced at quantity x settlement price.
    const QStringList all{
        "SG1 | Y | 1 | 2026-03-02 10:00 | 张三 | 王五 | 13800000001 | 京A1 | 一店 | 张三 | 清洗 | 精洗 | 1 | "
        "5 | 20 | 20 | M1 | G1 | 机油",
        "SG1 | Y | 2 | 2026-03-02 10:00 | 张三 | 王五 | 13800000001 | 京A1 | 一店 | 李四 | 美容 | 打蜡 | 2 | "
        "10 | 50 | 100 | M1 | G1 | 机油",
        "SG1 | Y | 3 | 2026-03-02 10:00 | 张三 | 王五 | 13800000001 | 京A1 | 一店 | 李四 | 清洗 | 精洗 | 1 | "
        "0 | 20 | 20 | M1 | G1 | 机油",
        "SG2 | Y | 4 | 2026-03-03 11:00 | 张三 | 王五 | 13800000001 | 京A1 | 二店 | 张三 | 美容 | 打蜡 | 1 | "
        "8 | 50 | 50 | M2 | G2 | 滤芯",
        "SG4 | Y | 6 | 2026-03-03 13:00 |  |  |  | 京A1 | 一店 |  | 清洗 | 精洗 | 3 | 4 | 20 | 60 |  |  | ",
        "SG6 | Y | 8 | 2026-03-03 14:00 |  |  |  | 京A1 | 一店 | 张三 | 美容 | 打蜡 | 1 | 0 | 50 | 50 |  |  "
        "| "};
    EXPECT_EQ(ledger(days()), all);
    // The work class, the search (client, plate, mobile), the visible shops.
    EXPECT_EQ(ledger(days(), "清洗"), (QStringList{all[0], all[2], all[4]}));
    EXPECT_EQ(ledger(days({}, "13800000001")), all.mid(0, 4));
    EXPECT_EQ(ledger(days({}, "京a")), all);
    EXPECT_EQ(ledger(days({"S2"})), QStringList{all[3]});
    // Mode 1: the dialog's condition replaces period, class and search, the visible shops stay.
    EXPECT_EQ(
        ledger(dialog("OrderNumber", db::FieldType::String, QueryOperator::Equal, "SG5"), "美容").size(), 1);
    EXPECT_TRUE(
        ledger(dialog("OrderNumber", db::FieldType::String, QueryOperator::Equal, "SG1", {"S2"})).isEmpty());
    EXPECT_EQ(ledger(dialog("SettlementSum", db::FieldType::Float, QueryOperator::NotLess, "60")),
              (QStringList{all[1], all[4]}));
    EXPECT_EQ(ledger(dialog("IsCensor", db::FieldType::String, QueryOperator::Equal, "N")), QStringList{});
}

// --- Material usage --------------------------------------------------------------------------

TEST_P(ServiceReportsTest, MaterialUsageCountsTheLinesThatUsedEachMaterial) {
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
    EXPECT_EQ(
        report({}, MaterialUsageOptions::ByMaterial),
        (QStringList{"M1 | G1 | 机油 | 油品 | 10 |  |  |  | 4", "M2 | G2 | 滤芯 | 配件 | 5 |  |  |  | 2"}));
    EXPECT_EQ(report({}, MaterialUsageOptions::ByMaterialAndItem),
              (QStringList{"M1 | G1 | 机油 | 油品 | 10 | WS1 | 精洗 |  | 3",
                           "M1 | G1 | 机油 | 油品 | 10 | WS2 | 打蜡 |  | 1",
                           "M2 | G2 | 滤芯 | 配件 | 5 | WS1 | 精洗 |  | 1",
                           "M2 | G2 | 滤芯 | 配件 | 5 | WS2 | 打蜡 |  | 1"}));
    EXPECT_EQ(
        sorted(report({}, MaterialUsageOptions::ByMaterialAndClass)),
        sorted({"M1 | G1 | 机油 | 油品 | 10 |  |  | 清洗 | 3", "M1 | G1 | 机油 | 油品 | 10 |  |  | 美容 | 1",
                "M2 | G2 | 滤芯 | 配件 | 5 |  |  | 清洗 | 1", "M2 | G2 | 滤芯 | 配件 | 5 |  |  | 美容 | 1"}));
    // The search over material number, goods code and name, in both modes.
    ReportFilter search;
    search.Search = QStringLiteral("机油");
    EXPECT_EQ(report(search, MaterialUsageOptions::ByMaterial),
              QStringList{"M1 | G1 | 机油 | 油品 | 10 |  |  |  | 4"});
    search.Search = QStringLiteral("m2");
    EXPECT_EQ(report(search, MaterialUsageOptions::ByMaterial).size(), 1);
    ReportFilter f = dialog("CountTimes", db::FieldType::Integer, QueryOperator::Less, "3");
    EXPECT_EQ(report(f, MaterialUsageOptions::ByMaterial),
              QStringList{"M2 | G2 | 滤芯 | 配件 | 5 |  |  |  | 2"});
    f.Search = QStringLiteral("G1");
    EXPECT_TRUE(report(f, MaterialUsageOptions::ByMaterial).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Engines, ServiceReportsTest, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);

} // namespace
