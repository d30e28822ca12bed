// The stock reports' statements on the seeded report fixture, on both engines: the ledger's pairs,
// its closing equal to StockSum, the opening without a start date, the on-hand and price reports.
#include "Query.h"
#include "ReportFixture.h"
#include "StockLedgerReport.h"
#include "StockOnHandReport.h"
#include "StockSumCheck.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>

using testsupport::ReportFixture;
using testsupport::RowTexts;

namespace {

constexpr int kStockReportsComp = 1;

class StockReportsTest : public testing::TestWithParam<db::Engine> {
protected:
    void SetUp() override {
        tdb = std::make_unique<testsupport::TestDatabase>(GetParam());
        tdb->applySchema();
        ReportFixture::Seed(conn(), tdb->admin(), kStockReportsComp);
    }
    db::Connection& conn() { return tdb->conn(); }
    QStringList ledger(const QDate& from, const QDate& to, qint64 depot = 0, const QString& search = {}) {
        StockLedgerOptions o;
        o.CompID = kStockReportsComp;
        o.DepotID = depot;
        o.Filter.From = from;
        o.Filter.To = to;
        o.Filter.Search = search;
        return RowTexts(ReadReportRows(conn(), StockLedgerStatement(conn().dialect(), o)), kLedger);
    }

    const QStringList kLedger{"InvCode",   "DepotName", "QCSL",   "CGRKSL", "QTRKSL", "DBRKSL", "ZSJSCKSL",
                              "XFKJSCKSL", "XSDCKSL",   "XSCKSL", "DBCKSL", "QTCKSL", "QMSL",   "QMJE"};
    std::unique_ptr<testsupport::TestDatabase> tdb;
};

TEST_P(StockReportsTest, LedgerSplitsThePeriodsMovementsByKind) {
    // Opening from before the period; sales by walk-in and card bills and the sales outbound bill
    // under 销售出库; a purchase return as negative purchase; documents in "在制" and "审核" nowhere;
    // the issue after the period not in the closing.
    EXPECT_EQ(ledger(ReportFixture::Day1(), ReportFixture::Day2()),
              (QStringList{"G1 | 一库 | 10 | -2 | 0 | 0 | 1 | 3 | 2 | 6 | 0 | 0 | 2 | 10",
                           "G2 | 一库 | 0 | 0 | 0 | 1 | 0 | 0 | 0 | 0 | 0 | 0 | 1 | 10",
                           "G2 | 二库 | 0 | 0 | 4 | 0 | 0 | 0 | 0 | 0 | 1 | 0 | 3 | 30"}));
    // Without a start date there is no opening part: the period holds every document up to its end.
    EXPECT_EQ(ledger(QDate(), ReportFixture::Day2()),
              (QStringList{"G1 | 一库 | 0 | 8 | 0 | 0 | 1 | 3 | 2 | 6 | 0 | 0 | 2 | 10",
                           "G2 | 一库 | 0 | 0 | 0 | 1 | 0 | 0 | 0 | 0 | 0 | 0 | 1 | 10",
                           "G2 | 二库 | 0 | 0 | 4 | 0 | 0 | 0 | 0 | 0 | 1 | 0 | 3 | 30"}));
    // A depot, and the search over code, name and spell code.
    EXPECT_EQ(ledger(ReportFixture::Day1(), ReportFixture::Day2(), 2),
              QStringList{"G2 | 二库 | 0 | 0 | 4 | 0 | 0 | 0 | 0 | 0 | 1 | 0 | 3 | 30"});
    EXPECT_EQ(ledger(ReportFixture::Day1(), ReportFixture::Day2(), 0, "lx").size(), 2);
}

TEST_P(StockReportsTest, LedgerClosingEqualsStockOnHand) {
    for (const QDate& from : {QDate(2026, 1, 1), ReportFixture::Day2(), QDate()}) {
        SCOPED_TRACE(from.toString().toStdString());
        StockLedgerOptions o;
        o.CompID = kStockReportsComp;
        o.Filter.From = from;
        o.Filter.To = QDate(2026, 12, 31);
        const QVector<QVariantMap> rows = ReadReportRows(conn(), StockLedgerStatement(conn().dialect(), o));
        std::map<testsupport::StockKey, double> closing, onHand;
        for (const QVariantMap& r : rows)
            closing[{kStockReportsComp, r.value("depotid").toLongLong(), r.value("invcode").toString()}] =
                r.value("qmsl").toDouble();
        for (const auto& [key, figures] : testsupport::StoredStockSum(tdb->admin()))
            if (std::get<0>(key) == kStockReportsComp)
                onHand[key] = figures.amount;
        EXPECT_EQ(closing, onHand);
    }
}

TEST_P(StockReportsTest, OnHandAndPriceReports) {
    const QStringList columns{"InvCode", "Amount", "NoTaxTotalSum", "MinStorage"};
    const auto onHand = [&](double min, double max, bool noZero, const QString& search = {}) {
        StockOnHandOptions o;
        o.CompID = kStockReportsComp;
        o.MinAmount = min;
        o.MaxAmount = max;
        o.NoZero = noZero;
        o.Filter.Search = search;
        return RowTexts(ReadReportRows(conn(), StockOnHandStatement(conn().dialect(), o)), columns);
    };
    // Every goods item, summed over the depots; one without stock with 0.
    EXPECT_EQ(onHand(0, 0, false), (QStringList{"G1 | 1 | 5 | 5", "G2 | 4 | 40 | 0", "G3 | 0 | 0 | 0"}));
    EXPECT_EQ(onHand(0, 0, true), (QStringList{"G1 | 1 | 5 | 5", "G2 | 4 | 40 | 0"}));
    EXPECT_EQ(onHand(2, 0, false), QStringList{"G2 | 4 | 40 | 0"});
    EXPECT_EQ(onHand(0, 1, false), (QStringList{"G1 | 1 | 5 | 5", "G3 | 0 | 0 | 0"}));
    EXPECT_EQ(onHand(0, 0, false, "jy"), QStringList{"G1 | 1 | 5 | 5"});

    ReportFilter f;
    EXPECT_EQ(RowTexts(ReadReportRows(conn(), GoodsPriceStatement(conn().dialect(), kStockReportsComp, f)),
                       {"InvCode", "Amount", "StockPrice", "SellPrice", "ProfitSum"}),
              (QStringList{"G1 | 1 | 5 | 8 | 3", "G2 | 4 | 10 | 15 | 20", "G3 | 0 | 20 | 30 | 0"}));
    f.Search = QStringLiteral("滤");
    EXPECT_EQ(ReadReportRows(conn(), GoodsPriceStatement(conn().dialect(), kStockReportsComp, f)).size(), 1);
}

INSTANTIATE_TEST_SUITE_P(Engines, StockReportsTest, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);

} // namespace
