// The reports must cost what their period holds, not what the history holds: each report runs on a
// database with one year of history and on one with four years that end on the same day, and the
// four-year time is set against the one-year time (goal: at most 1.3). The data generator writes, per
// company, shops, goods, settle bills with a service and a goods line, their receipts and ledger lines,
// cards, top-ups and a stock issue per bill, all set-based.
//
// Scale: companies x bills per day x days (3 x 200 by default, as a busy installation); smaller
// figures (--report-scale) keep a run short on a laptop.
#include "Connection.h"
#include "DailyTurnoverReport.h"
#include "PublicUtils.h"
#include "Query.h"
#include "ReportStatement.h"
#include "SalesLedgerReport.h"
#include "StockLedgerReport.h"
#include "TestDatabase.h"
#include "db/Transaction.h"

#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

const QDate kLastDay(2026, 12, 31);

// n rows numbered i = 0 .. n - 1.
QString numbers(int n) {
    return QStringLiteral(
               "WITH RECURSIVE N (i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM N WHERE i + 1 < %1) ")
        .arg(n);
}

void generate(db::Connection& conn, int comp, int days, int perDay) {
    const db::Dialect& d = conn.dialect();
    const int n = days * perDay;
    const QVariantMap p{{QStringLiteral("C"), comp},
                        {QStringLiteral("Start"), QDateTime(kLastDay.addDays(1 - days), QTime(8, 0))}};
    const QString when = d.addDays(d.castDateTime(QStringLiteral(":Start")),
                                   QStringLiteral("(i / %1) + (i % %1) * 3.0 / 1440").arg(perDay));
    db::Transaction tx(conn);
    ExecReportStep(conn,
                   numbers(5) + QStringLiteral("INSERT INTO Dept (CompID, DeptID, DeptName, IsShop, IsLast, "
                                               "DepotID) SELECT CAST(:C AS bigint), "
                                               "'S' || i, '店' || i, 'Y', 'Y', i + 1 FROM N"),
                   p);
    ExecReportStep(conn,
                   numbers(2000) + QStringLiteral("INSERT INTO Inventory (CompID, InvCode, InvName, "
                                                  "Stockprice) SELECT CAST(:C AS bigint), 'G' || "
                                                  "i, '商品' || i, 10 FROM N"),
                   p);
    ExecReportStep(
        conn,
        numbers(n) +
            QStringLiteral("INSERT INTO SettleBill (CompID, BillID, BillNumber, BillDate, PaidDate, "
                           "AccountDate, SellDeptID, BillStyle, BillState, TotalMoney, PaidMoney, VehicleID) "
                           "SELECT CAST(:C AS bigint), i + 1, 'XF' || i, ") +
            when + QStringLiteral(", ") + when + QStringLiteral(", ") + when +
            QStringLiteral(
                ", 'S' || (i % 5), CASE WHEN i % 4 = 0 THEN '金额卡结算' ELSE '装饰结算' END, '收讫', 100 "
                "+ i % 50, 100 + i % 50, i % 5000 + 1 FROM N"),
        p);
    ExecReportStep(
        conn,
        numbers(n) +
            QStringLiteral("INSERT INTO SettleService (CompID, BillID, BillItemID, ServiceID, iMoney, "
                           "iPaidMoney, SettleType) SELECT CAST(:C AS bigint), i + 1, i + 1, 'W' || (i % "
                           "20), 70 + i % 50, "
                           "70 + i % 50, '自付' FROM N"),
        p);
    ExecReportStep(
        conn,
        numbers(n) +
            QStringLiteral("INSERT INTO SettleInv (CompID, BillID, BillItemID, InvCode, AMount, iMoney, "
                           "iPaidMoney, SettleType) SELECT CAST(:C AS bigint), i + 1, i + 1, 'G' || (i % "
                           "2000), 1, 30, 30, "
                           "'自付' FROM N"),
        p);
    ExecReportStep(
        conn,
        numbers(n) +
            QStringLiteral(
                "INSERT INTO AccountOrder (CompID, OrderID, OrderDate, DeptID, AccountType, "
                "PayType1, PayNumber1, PayNumberSum, Creator) SELECT CAST(:C AS bigint), i + 1, ") +
            when +
            QStringLiteral(", 'S' || (i % 5), '应收收款', '现金', 100 + i % 50, 100 + i % 50, '收银' FROM N"),
        p);
    ExecReportStep(
        conn,
        numbers(n) +
            QStringLiteral("INSERT INTO AccountOrderItem (CompID, OrderItemID, OrderID, BillID, BillType, "
                           "SettleSum) SELECT CAST(:C AS bigint), i + 1, i + 1, i + 1, CASE WHEN i % 4 = 0 "
                           "THEN '消费结算' "
                           "ELSE '装饰结算' END, 100 + i % 50 FROM N"),
        p);
    for (int line = 0; line < 2; ++line)
        ExecReportStep(
            conn,
            numbers(n) +
                QStringLiteral(
                    "INSERT INTO AccountMX (CompID, OrderMXID, OrderID, OrderItemID, BillID, BillNumber, "
                    "BillItemID, BillStyle, BillDate, SellDeptID, SettleDeptID, PaidMoney, MXType, "
                    "ServiceID, Invcode, iPaidMoney, SettleType, iCost) SELECT CAST(:C AS bigint), 2 * i + "
                    "%1, i + 1, "
                    "i + 1, i + 1, 'XF' || i, i + 1, '装饰结算', ")
                    .arg(line + 1) +
                when +
                QStringLiteral(
                    ", 'S' || (i % 5), 'S' || (i % 5), 100 + i % 50, %1, 'W' || (i % 20), 'G' || (i % "
                    "2000), %2, '自付', 10 FROM N")
                    .arg(line == 0 ? QStringLiteral("'项目'") : QStringLiteral("'商品'"),
                         line == 0 ? QStringLiteral("70 + i % 50") : QStringLiteral("30")),
            p);
    ExecReportStep(
        conn,
        numbers(n / 10) +
            QStringLiteral(
                "INSERT INTO VipCard (CompID, CardID, CardNumber, CardName, CardType, "
                "CardDate, BalanceDate, CardState, Sector, CardSum, TotalSum) SELECT CAST(:C AS bigint), i + "
                "1, 'K' || i, '金卡', '金额卡', ") +
            QString(when).replace(QStringLiteral("(i /"), QStringLiteral("(10 * i /")) +
            QStringLiteral(", ") +
            d.addDays(d.castDateTime(QStringLiteral(":Start")), QStringLiteral("10 * i / %1").arg(perDay)) +
            QStringLiteral(", '收讫', 'S' || (i % 5), 1000, 1200 FROM N"),
        p);
    ExecReportStep(
        conn,
        numbers(n / 10) +
            QStringLiteral("INSERT INTO FillCard (CompID, FillCardID, CardID, FillDate, DeptID, FillSum, "
                           "PaySum) SELECT CAST(:C AS bigint), i + 1, i + 1, ") +
            d.addDays(d.castDateTime(QStringLiteral(":Start")),
                      QStringLiteral("10 * i / %1 + 0.5").arg(perDay)) +
            QStringLiteral(", 'S' || (i % 5), 600, 500 FROM N"),
        p);
    // Stock: a purchase per goods before the history, then one issue per bill; lines before headers.
    ExecReportStep(
        conn,
        numbers(2000) +
            QStringLiteral("INSERT INTO StockOrderItem (CompID, StockOrderItemID, StockOrderID, InvCode, "
                           "RKAmount, RKNoTaxTotalSum) SELECT CAST(:C AS bigint), i + 1, 1, 'G' || i, "
                           "100000, 1000000 FROM N"),
        p);
    ExecReportStep(
        conn,
        QStringLiteral(
            "INSERT INTO StockOrder (CompID, StockOrderID, StockOrderDate, DepotID, StockOrderType, State) "
            "VALUES (:C, 1, ") +
            d.castDateTime(QStringLiteral(":Start")) + QStringLiteral(", 1, '采购入库', '入帐')"),
        p);
    ExecReportStep(
        conn,
        numbers(n) +
            QStringLiteral("INSERT INTO StockOrderItem (CompID, StockOrderItemID, StockOrderID, InvCode, "
                           "CKAmount, CKNoTaxTotalSum) SELECT CAST(:C AS bigint), i + 2001, i + 2, 'G' || (i "
                           "% 2000), 1, 10 "
                           "FROM N"),
        p);
    ExecReportStep(
        conn,
        numbers(n) +
            QStringLiteral("INSERT INTO StockOrder (CompID, StockOrderID, StockOrderDate, DepotID, "
                           "StockOrderType, State, BillID) SELECT CAST(:C AS bigint), i + 2, ") +
            when + QStringLiteral(", 1, '装饰结算', '入帐', i + 1 FROM N"),
        p);
    tx.commit();
}

double medianMs(int reps, const std::function<void()>& fn) {
    std::vector<double> ms;
    fn(); // warm-up
    for (int r = 0; r < reps; ++r) {
        QElapsedTimer t;
        t.start();
        fn();
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

struct History {
    std::unique_ptr<testsupport::TestDatabase> db;
    int days = 0;
};

} // namespace

void RunReportHistoryBench(db::Engine engine, int companies, int perDay, int reps) {
    const char* name = engine == db::Engine::SQLite ? "SQLite" : "PostgreSQL";
    std::vector<History> histories;
    for (const int days : {365, 4 * 365}) {
        History h{std::make_unique<testsupport::TestDatabase>(engine), days};
        h.db->applySchema();
        for (int c = 1; c <= companies; ++c)
            generate(h.db->connFor(c), c, days, perDay);
        h.db->admin().analyze(
            {QStringLiteral("SettleBill"), QStringLiteral("SettleService"), QStringLiteral("SettleInv"),
             QStringLiteral("AccountOrder"), QStringLiteral("AccountOrderItem"), QStringLiteral("AccountMX"),
             QStringLiteral("VipCard"), QStringLiteral("FillCard"), QStringLiteral("StockOrder"),
             QStringLiteral("StockOrderItem"), QStringLiteral("StockSum")});
        histories.push_back(std::move(h));
    }
    const QDate today = kLastDay;
    const QDate monthStart(today.year(), today.month(), 1);
    struct Figure {
        const char* what;
        std::function<void(db::Connection&)> run;
    };
    const Figure figures[] = {
        {"daily turnover, today",
         [&](db::Connection& c) {
             DailyTurnoverOptions o;
             o.CompID = 1;
             o.TempID = 1;
             o.Filter.From = o.Filter.To = today;
             RunDailyTurnover(c, o, [&](const ReportStatement& s) { ReadReportRows(c, s); });
         }},
        {"sales ledger, this month",
         [&](db::Connection& c) {
             SalesLedgerOptions o;
             o.CompID = 1;
             o.TempID = 1;
             o.Filter.From = monthStart;
             o.Filter.To = today;
             RunSalesLedger(c, o, [&](const ReportStatement& s) { ReadReportRows(c, s); });
         }},
        {"stock ledger, this month",
         [&](db::Connection& c) {
             StockLedgerOptions o;
             o.CompID = 1;
             o.Filter.From = monthStart;
             o.Filter.To = today;
             ReadReportRows(c, StockLedgerStatement(c.dialect(), o));
         }},
    };
    for (const Figure& f : figures) {
        const double one = medianMs(reps, [&] { f.run(histories[0].db->conn()); });
        const double four = medianMs(reps, [&] { f.run(histories[1].db->conn()); });
        std::printf("%-10s %s (%d companies, %d bills a day)\n", name, f.what, companies, perDay);
        std::printf("%-10s   %-34s %9.2f ms\n", "", "1 year of history", one);
        std::printf("%-10s   %-34s %9.2f ms\n", "", "4 years of history", four);
        std::printf("%-10s   ratio %.2f   (goal <= 1.30)\n", "", four / one);
    }
}
