// The reports must cost what their period holds, not what the history holds: each report runs on a
// database with one year of history and on one with four years that end on the same day (see
// ReportHistory), and the four-year time is set against the one-year time (goal: at most 1.3). Each
// is also set against the same result written by hand as one statement (ReportBaselines; goal: at
// most 2), after checking that the statement gives the report's rows on both histories. Reports and
// statements run in turns, on both histories, in the same process.
//
// Scale: companies x bills per day x days (3 x 200 by default, as a busy installation); smaller
// figures (--report-scale) keep a run short on a laptop.
#include "Connection.h"
#include "DailyTurnoverReport.h"
#include "ReportBaselines.h"
#include "ReportHistory.h"
#include "ReportStatement.h"
#include "SalesLedgerReport.h"
#include "ScratchDatabase.h"
#include "StockAgeReport.h"
#include "StockLedgerReport.h"

#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Whether the baseline gives the report's rows; prints the first difference when not.
bool sameRows(const char* engine, const char* what, const QVector<QVariantMap>& report,
              const QVector<QVariantMap>& baseline) {
    const QString difference = ReportBaselines::RowDifference(report, baseline);
    if (difference.isEmpty())
        return true;
    std::printf("%-10s %s: the hand-written statement's rows differ from the report's\n%s\n", engine, what,
                qPrintable(difference));
    return false;
}

struct History {
    std::unique_ptr<scratchdb::ScratchDatabase> db;
    int days = 0;
};

struct Figure {
    const char* what;
    std::function<QVector<QVariantMap>(db::Connection&)> report;
    std::function<ReportStatement(const db::Dialect&)> baseline;
};

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double timed(const std::function<void()>& fn) {
    QElapsedTimer t;
    t.start();
    fn();
    return double(t.nsecsElapsed()) / 1e6;
}

// The engine's plan of a statement (PostgreSQL: as run, with times), line by line.
void printPlan(db::Connection& c, const char* what, const ReportStatement& statement) {
    ReportStatement explain = statement;
    if (c.engine() == db::Engine::PostgreSQL) {
        // PostgreSQL prepares no EXPLAIN: the bench's own values are written into the statement.
        explain.Params.clear();
        QString sql = statement.Sql;
        QStringList names = statement.Params.keys();
        std::sort(names.begin(), names.end(),
                  [](const QString& a, const QString& b) { return a.size() > b.size(); });
        for (const QString& name : names) {
            const QVariant v = statement.Params.value(name);
            const QString literal =
                v.typeId() == QMetaType::QDateTime
                    ? QStringLiteral("TIMESTAMP '%1'")
                          .arg(v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")))
                : v.typeId() == QMetaType::QDate
                    ? QStringLiteral("DATE '%1'").arg(v.toDate().toString(Qt::ISODate))
                : v.typeId() == QMetaType::QString ? QStringLiteral("'%1'").arg(v.toString())
                                                   : v.toString();
            sql.replace(QLatin1Char(':') + name, literal, Qt::CaseInsensitive);
        }
        explain.Sql = QStringLiteral("EXPLAIN (ANALYZE, BUFFERS) ") + sql;
    } else {
        explain.Sql = QStringLiteral("EXPLAIN QUERY PLAN ") + statement.Sql;
    }
    std::printf("plan of %s, 4 years:\n", what);
    for (const QVariantMap& row : ReadReportRows(c, explain)) {
        QStringList parts;
        for (const QVariant& v : row)
            parts << v.toString();
        std::printf("  %s\n", qPrintable(parts.join(QStringLiteral(" | "))));
    }
}

} // namespace

bool RunReportHistoryBench(db::Engine engine, int companies, int perDay, int reps, bool plans) {
    const char* name = engine == db::Engine::SQLite ? "SQLite" : "PostgreSQL";
    std::vector<History> histories;
    for (const int days : {365, 4 * 365}) {
        History h{std::make_unique<scratchdb::ScratchDatabase>(engine), days};
        h.db->applySchema();
        const double ms = timed([&] {
            for (int c = 1; c <= companies; ++c)
                ReportHistory::Generate(h.db->connFor(c), c, days, perDay);
            h.db->admin().analyze({QStringLiteral("SettleBill"), QStringLiteral("SettleService"),
                                   QStringLiteral("SettleInv"), QStringLiteral("AccountOrder"),
                                   QStringLiteral("AccountOrderItem"), QStringLiteral("AccountMX"),
                                   QStringLiteral("VipCard"), QStringLiteral("FillCard"),
                                   QStringLiteral("StockOrder"), QStringLiteral("StockOrderItem"),
                                   QStringLiteral("StockSum"), QStringLiteral("StockAge")});
        });
        std::printf("%-10s %d days of history for %d companies written in %.1f s\n", name, days, companies,
                    ms / 1000);
        std::fflush(stdout);
        histories.push_back(std::move(h));
    }
    const QDate today = ReportHistory::LastDay();
    const QDate monthStart(today.year(), today.month(), 1);
    DailyTurnoverOptions turnover;
    turnover.CompID = 1;
    turnover.TempID = 1;
    turnover.Filter.From = turnover.Filter.To = today;
    SalesLedgerOptions sales;
    sales.CompID = 1;
    sales.TempID = 1;
    sales.Filter.From = monthStart;
    sales.Filter.To = today;
    StockLedgerOptions ledger;
    ledger.CompID = 1;
    ledger.Filter.From = monthStart;
    ledger.Filter.To = today;
    StockAgeOptions age;
    age.CompID = 1;
    age.TempID = 1;
    age.ReferenceDate = today;
    age.Settings = ReportHistory::Brackets();
    const auto figure = [](const char* what, const auto& options) {
        return Figure{what, [&options](db::Connection& c) { return ReportBaselines::ReportRows(c, options); },
                      [&options](const db::Dialect& d) { return ReportBaselines::Statement(d, options); }};
    };
    const Figure figures[] = {figure("daily turnover, today", turnover),
                              figure("sales ledger, this month", sales),
                              figure("stock ledger, this month", ledger), figure("stock age, today", age)};
    bool same = true;
    for (const Figure& f : figures) {
        // The baseline must give the report's rows, on both histories, before its time means anything.
        for (History& h : histories) {
            db::Connection& c = h.db->conn();
            same = sameRows(name, f.what, f.report(c), ReadReportRows(c, f.baseline(c.dialect()))) && same;
        }
        if (plans)
            printPlan(histories.back().db->conn(), f.what, f.baseline(histories.back().db->conn().dialect()));
        // Report and baseline on both histories, in turns (the order swaps every round).
        std::vector<double> ms[2][2];
        for (int round = -1; round < reps; ++round)
            for (int k = 0; k < 4; ++k) {
                const int which = (round % 2 == 0) ? k : 3 - k;
                History& h = histories[which / 2];
                db::Connection& c = h.db->conn();
                const bool baseline = which % 2 == 1;
                const double t = timed([&] {
                    if (baseline)
                        ReadReportRows(c, f.baseline(c.dialect()));
                    else
                        f.report(c);
                });
                if (round >= 0)
                    ms[which / 2][baseline].push_back(t);
            }
        const double r1 = median(ms[0][0]), r4 = median(ms[1][0]), b1 = median(ms[0][1]),
                     b4 = median(ms[1][1]);
        std::printf("%-10s %s (%d companies, %d bills a day)\n", name, f.what, companies, perDay);
        std::printf("%-10s   %-34s %9.2f ms   4 years: %9.2f ms   ratio %.2f (goal <= 1.30)\n", "",
                    "report, 1 year", r1, r4, r4 / r1);
        std::printf("%-10s   %-34s %9.2f ms   4 years: %9.2f ms   ratio %.2f\n", "",
                    "hand-written SQL, 1 year", b1, b4, b4 / b1);
        std::printf("%-10s   report / hand-written SQL: 1 year %.2f, 4 years %.2f (goal <= 2.00)\n", "",
                    r1 / b1, r4 / b4);
        std::fflush(stdout);
    }
    return same;
}
