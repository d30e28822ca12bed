// The bench sets each report against a hand-written statement; the comparison only means something
// when both give the same rows. Checked on the report tests' fixture (every kind of document, other
// companies' rows, documents outside the period) and on a short generated history, on both engines.
#include "ReportBaselines.h"

#include "ReportFixture.h"
#include "ReportHistory.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>

using testsupport::ReportFixture;

namespace {

constexpr int kComp = 1;

class ReportBaselinesTest : public testing::TestWithParam<db::Engine> {
protected:
    void SetUp() override {
        tdb = std::make_unique<testsupport::TestDatabase>(GetParam());
        tdb->applySchema();
    }
    db::Connection& conn() { return tdb->conn(); }

    // Every report over the period from..to (stock age on the day after it), in each of the ways the
    // bench runs it.
    void expectSameRows(const QDate& from, const QDate& to, const StockAgeSettings& brackets) {
        ReportFilter period;
        period.From = from;
        period.To = to;
        for (const bool totalsBelow : {false, true}) {
            auto turnover = options<DailyTurnoverOptions>(period);
            turnover.TotalsBelow = totalsBelow;
            expectSame("daily turnover", turnover);
        }
        expectSame("sales ledger", options<SalesLedgerOptions>(period));
        expectSame("stock ledger", options<StockLedgerOptions>(period));
        auto age = options<StockAgeOptions>({});
        age.ReferenceDate = to.addDays(1);
        age.Settings = brackets;
        expectSame("stock age", age);
    }

    // The company's options of a report over the period, in the run's scratch rows where it has them.
    template <class Options> static Options options(const ReportFilter& period) {
        Options o;
        o.CompID = kComp;
        if constexpr (requires { o.TempID; })
            o.TempID = 1;
        o.Filter = period;
        return o;
    }

    template <class Options> void expectSame(const char* what, const Options& options) {
        SCOPED_TRACE(what);
        const QVector<QVariantMap> report = ReportBaselines::ReportRows(conn(), options);
        EXPECT_FALSE(report.isEmpty());
        EXPECT_EQ(ReportBaselines::RowDifference(
                      report, ReadReportRows(conn(), ReportBaselines::Statement(conn().dialect(), options))),
                  QString());
    }

    std::unique_ptr<testsupport::TestDatabase> tdb;
};

TEST_P(ReportBaselinesTest, TheStatementsGiveTheReportsRowsOnTheFixture) {
    ReportFixture::Seed(conn(), tdb->admin(), kComp);
    StockAgeSettings brackets;
    brackets.Days = {2, 5, 10, 0, 0};
    brackets.Names = {
        QStringLiteral("两天"), QStringLiteral("五天"), QStringLiteral("十天"), QStringLiteral("以上"), {}};
    for (const auto& [from, to] : {std::pair{ReportFixture::Day1(), ReportFixture::Day2()},
                                   std::pair{ReportFixture::Day2(), ReportFixture::Day2()},
                                   std::pair{ReportFixture::Before(), ReportFixture::After()}}) {
        SCOPED_TRACE(from.toString(Qt::ISODate).toStdString() + " - " +
                     to.toString(Qt::ISODate).toStdString());
        expectSameRows(from, to, brackets);
    }
}

TEST_P(ReportBaselinesTest, TheStatementsGiveTheReportsRowsOnAGeneratedHistory) {
    ReportHistory::Generate(tdb->connFor(kComp), kComp, 100, 4);
    StockAgeSettings brackets;
    brackets.Days = {7, 30, 60, 0, 0};
    brackets.Names = {
        QStringLiteral("一周"), QStringLiteral("一月"), QStringLiteral("两月"), QStringLiteral("以上"), {}};
    const QDate last = ReportHistory::LastDay();
    expectSameRows(last, last, brackets);
    expectSameRows(QDate(last.year(), last.month(), 1), last.addDays(-1), brackets);
}

INSTANTIATE_TEST_SUITE_P(Engines, ReportBaselinesTest, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);

} // namespace
