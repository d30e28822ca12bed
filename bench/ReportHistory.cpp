/*
 * Fills one company's tables with a synthetic history of a given number of days that ends on
 * LastDay, at a given number of bills per day, for the report bench. Generate first writes, in one
 * transaction, the master rows, every bill with its service and goods lines, payments, split
 * lines, cards and fills, an opening purchase of every goods item, and the stock age brackets from
 * Brackets. It then writes the stock documents in batches of days, each batch in its own
 * transaction. Row numbers from the recursive CTE built by numbers drive every key, date and
 * amount, so the same arguments always give the same rows.
 */
#include "ReportHistory.h"

#include "Connection.h"
#include "Dialect.h"
#include "ReportStatement.h"
#include "Transaction.h"

#include <QDateTime>
#include <algorithm>

namespace ReportHistory {

namespace {

// n rows numbered i = 0 .. n - 1.
QString numbers(int n) {
    // The anchor row 0 is never filtered, so any n below 2 yields only the row 0; n = 3 yields 0,
    // 1 and 2.
    return QStringLiteral(
               "WITH RECURSIVE N (i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM N WHERE i + 1 < %1) ")
        .arg(n);
}

} // namespace

// Every history length ends on this day, so a one-year and a four-year database share the periods
// the bench reports on.
QDate LastDay() {
    return {2026, 12, 31};
}

// Brackets of a month, a quarter, half a year, a year, and the rest.
StockAgeSettings Brackets() {
    StockAgeSettings s;
    // Days and Names pair by position; the closing 0 goes with the last bracket.
    s.Days = {30, 90, 180, 365, 0};
    s.Names = {QStringLiteral("一月内"), QStringLiteral("三月内"), QStringLiteral("半年内"),
               QStringLiteral("一年内"), QStringLiteral("一年以上")};
    return s;
}

void Generate(db::Connection& conn, int comp, int days, int perDay) {
    const db::Dialect& d = conn.dialect();
    // n is the count of bills and of each per-bill row (service line, goods line, payment, stock
    // issue); 200 a day over 365 days gives 73000.
    const int n = days * perDay;
    // Start is 08:00 on the day (days - 1) days before LastDay, so day index days - 1 falls on
    // LastDay; with days = 365, Start is 364 days earlier.
    QVariantMap p{{QStringLiteral("C"), comp},
                  {QStringLiteral("Start"), QDateTime(LastDay().addDays(1 - days), QTime(8, 0))}};
    // Row i lands on day i / perDay (integer division), 3 minutes later per position within that
    // day: with perDay 200, i = 450 is day 2 at 08:00 + 150 min = 10:30, and each day's last bill
    // is at 17:57.
    const QString when = d.addDays(d.castDateTime(QStringLiteral(":Start")),
                                   QStringLiteral("(i / %1) + (i % %1) * 3.0 / 1440").arg(perDay));
    // Holds every master and document row up to the saved brackets; the stock documents follow in
    // their own transactions.
    db::Transaction tx(conn);
    // The master rows the documents name: five shops with their depots, 2000 goods, 20 items and the
    // bills' vehicles.
    ExecReportStep(conn, numbers(5) + QStringLiteral(R"(INSERT INTO Depot (CompID, DepotID, DepotName)
                       SELECT CAST(:C AS bigint), i + 1, '库' || i
                       FROM N)"),
                   p);
    ExecReportStep(conn, numbers(5) + QStringLiteral(R"(INSERT INTO Dept (CompID, DeptID, DeptName, IsShop,
                           IsLast, DepotID)
                       SELECT CAST(:C AS bigint), 'S' || i, '店' || i, 'Y', 'Y', i + 1
                       FROM N)"),
                   p);
    ExecReportStep(conn, numbers(2000) + QStringLiteral(R"(INSERT INTO Inventory (CompID, InvCode, InvName,
                           Stockprice)
                       SELECT CAST(:C AS bigint), 'G' || i, '商品' || i, 10
                       FROM N)"),
                   p);
    ExecReportStep(conn, numbers(20) + QStringLiteral(R"(INSERT INTO Service (CompID, ServiceID, ServiceName)
                       SELECT CAST(:C AS bigint), 'W' || i, '项目' || i
                       FROM N)"),
                   p);
    // At most 5000 vehicles; the bills cycle through VehicleID i % 5000 + 1.
    ExecReportStep(conn,
                   numbers(std::min(n, 5000)) + QStringLiteral(R"(INSERT INTO Vehicle (CompID, VehicleID,
                           VehicleNumber)
                       SELECT CAST(:C AS bigint), i + 1, '京A' || i
                       FROM N)"),
                   p);
    ExecReportStep(
        conn,
        numbers(n) + QStringLiteral(R"(INSERT INTO SettleBill (CompID, BillID, BillNumber, BillDate, PaidDate,
                    AccountDate, SellDeptID, BillStyle, BillState, TotalMoney, PaidMoney, VehicleID)
                SELECT CAST(:C AS bigint), i + 1, 'XF' || i, )") +
            when + QStringLiteral(", ") + when + QStringLiteral(", ") + when +
            QStringLiteral(
                R"(, 'S' || (i % 5), CASE WHEN i % 4 = 0 THEN '金额卡结算' ELSE '装饰结算' END, '收讫', 100 + i % 50,
                        100 + i % 50, i % 5000 + 1
                    FROM N)"),
        p);
    ExecReportStep(
        conn,
        numbers(n) +
            QStringLiteral(R"(INSERT INTO SettleService (CompID, BillID, BillItemID, ServiceID, iMoney,
                    iPaidMoney, SettleType)
                SELECT CAST(:C AS bigint), i + 1, i + 1, 'W' || (i % 20), 70 + i % 50, 70 + i % 50, '自付'
                FROM N)"),
        p);
    ExecReportStep(
        conn,
        numbers(n) +
            QStringLiteral(R"(INSERT INTO SettleInv (CompID, BillID, BillItemID, InvCode, AMount, iMoney,
                    iPaidMoney, SettleType)
                SELECT CAST(:C AS bigint), i + 1, i + 1, 'G' || (i % 2000), 1, 30, 30, '自付'
                FROM N)"),
        p);
    // One payment order per bill for the bill's amount; the item below ties order i + 1 to bill i
    // + 1.
    ExecReportStep(
        conn,
        numbers(n) +
            QStringLiteral(
                R"(INSERT INTO AccountOrder (CompID, OrderID, OrderDate, DeptID, AccountType, PayType1,
                        PayNumber1, PayNumberSum, Creator)
                    SELECT CAST(:C AS bigint), i + 1, )") +
            when +
            QStringLiteral(", 'S' || (i % 5), '应收收款', '现金', 100 + i % 50, 100 + i % 50, '收银' FROM N"),
        p);
    ExecReportStep(
        conn,
        numbers(n) +
            QStringLiteral(R"(INSERT INTO AccountOrderItem (CompID, OrderItemID, OrderID, BillID, BillType,
                    SettleSum)
                SELECT CAST(:C AS bigint), i + 1, i + 1, i + 1,
                    CASE WHEN i % 4 = 0 THEN '消费结算' ELSE '装饰结算' END, 100 + i % 50
                FROM N)"),
        p);
    // Two split lines per bill: pass 0 writes OrderMXID 2i + 1 with the service and 70 + i % 50,
    // pass 1 writes 2i + 2 with the goods and 30, so each pair sums to the bill's paid money.
    for (int line = 0; line < 2; ++line)
        ExecReportStep(
            conn,
            numbers(n) +
                QStringLiteral(
                    R"(INSERT INTO AccountMX (CompID, OrderMXID, OrderID, OrderItemID, BillID, BillNumber,
                            BillItemID, BillStyle, BillDate, SellDeptID, SettleDeptID, PaidMoney, MXType,
                            ServiceID, Invcode, iPaidMoney, SettleType, iCost)
                        SELECT CAST(:C AS bigint), 2 * i + %1, i + 1, i + 1, i + 1, 'XF' || i, i + 1,
                            '装饰结算', )")
                    .arg(line + 1) +
                when +
                QStringLiteral(
                    R"(, 'S' || (i % 5), 'S' || (i % 5), 100 + i % 50, %1, 'W' || (i % 20),
                            'G' || (i % 2000), %2, '自付', 10
                        FROM N)")
                    .arg(line == 0 ? QStringLiteral("'项目'") : QStringLiteral("'商品'"),
                         line == 0 ? QStringLiteral("70 + i % 50") : QStringLiteral("30")),
            p);
    // One card per ten bills. The replace turns the day part of when into 10 * i / perDay, so card
    // i falls on the day of bill 10i; BalanceDate is 08:00 of that day.
    ExecReportStep(
        conn,
        numbers(n / 10) +
            QStringLiteral(
                R"(INSERT INTO VipCard (CompID, CardID, CardNumber, CardName, CardType, CardDate,
                        BalanceDate, CardState, Sector, CardSum, TotalSum)
                    SELECT CAST(:C AS bigint), i + 1, 'K' || i, '金卡', '金额卡', )") +
            QString(when).replace(QStringLiteral("(i /"), QStringLiteral("(10 * i /")) +
            QStringLiteral(", ") +
            d.addDays(d.castDateTime(QStringLiteral(":Start")), QStringLiteral("10 * i / %1").arg(perDay)) +
            QStringLiteral(", '收讫', 'S' || (i % 5), 1000, 1200 FROM N"),
        p);
    // Fill of card i, half a day after 08:00 of its card's day, that is at 20:00.
    ExecReportStep(
        conn,
        numbers(n / 10) +
            QStringLiteral(R"(INSERT INTO FillCard (CompID, FillCardID, CardID, FillDate, DeptID, FillSum,
                    PaySum)
                SELECT CAST(:C AS bigint), i + 1, i + 1, )") +
            d.addDays(d.castDateTime(QStringLiteral(":Start")),
                      QStringLiteral("10 * i / %1 + 0.5").arg(perDay)) +
            QStringLiteral(", 'S' || (i % 5), 600, 500 FROM N"),
        p);
    // Stock: a purchase of every goods item before the history; lines before headers.
    ExecReportStep(
        conn,
        numbers(2000) +
            QStringLiteral(R"(INSERT INTO StockOrderItem (CompID, StockOrderItemID, StockOrderID, InvCode,
                    RKAmount, RKNoTaxTotalSum)
                SELECT CAST(:C AS bigint), i + 1, 1, 'G' || i, 100000, 1000000
                FROM N)"),
        p);
    ExecReportStep(
        conn,
        QStringLiteral(
            R"(INSERT INTO StockOrder (CompID, StockOrderID, StockOrderDate, DepotID, StockOrderType, State)
                VALUES (:C, 1, )") +
            d.castDateTime(QStringLiteral(":Start")) + QStringLiteral(", 1, '采购入库', '入帐')"),
        p);
    // Saved in the same transaction, so the brackets exist before any stock document is written.
    SaveStockAgeSettings(conn, comp, Brackets());
    tx.commit();

    // Then one issue per bill and a purchase a day of 20 goods (each goods item every 100 days, so the
    // stock age brackets have receipts), a few days per transaction in the order of their dates: the
    // stock upkeep folds each document into its goods' figures, and the locks it takes per document
    // stay few.
    const int batchDays = std::max(1, 1000 / perDay);
    // Purchase j is dated 0.1 day (2 h 24 min) before 08:00 of day j, at 05:36, ahead of that
    // day's issues.
    const QString purchaseDate =
        d.addDays(d.castDateTime(QStringLiteral(":Start")), QStringLiteral("j - 0.1"));
    // batchDays = max(1, 1000 / perDay) keeps about 1000 bills per transaction: perDay 200 gives 5
    // days a batch; above 1000 bills a day, each batch holds a single day.
    for (int day = 0; day < days; day += batchDays) {
        // The last batch is cut to the days left: with 3 days a batch, 365 days end in a batch of
        // 2.
        const int batch = std::min(batchDays, days - day);
        // Bills i and purchases j of the batch's days; issue documents 2 .. n + 1, purchases after them.
        const QString rows =
            QStringLiteral(
                R"(WITH RECURSIVE N (i) AS (SELECT %1 UNION ALL SELECT i + 1 FROM N WHERE i + 1 < %2),
                        P (j) AS (SELECT %3 UNION ALL SELECT j + 1 FROM P WHERE j + 1 < %4) )")
                .arg(day * perDay)
                .arg((day + batch) * perDay)
                .arg(day)
                .arg(day + batch);
        // Issues is n, the offset that places purchase keys after every issue key; each pass
        // inserts the same value again.
        p.insert(QStringLiteral("Issues"), n);
        db::Transaction batchTx(conn);
        // One issue line per bill i: item i + 2001 (after the 2000 opening lines), order i + 2
        // (after order 1), one unit out at 10. Each purchase day j adds 20 lines k = 0..19 of
        // goods (20j + k) % 2000, 10 units in for 100, so every goods item is bought once in 100
        // days; with n = 73000, day 3 gives items 75061..75080 on order 73005.
        ExecReportStep(conn,
                       rows +
                           QStringLiteral(
                               R"(INSERT INTO StockOrderItem (CompID, StockOrderItemID, StockOrderID, InvCode,
                               RKAmount, RKNoTaxTotalSum, CKAmount, CKNoTaxTotalSum)
                           SELECT CAST(:C AS bigint), i + 2001, i + 2, 'G' || (i % 2000), 0, 0, 1, 10
                           FROM N
                           UNION ALL SELECT CAST(:C AS bigint), :Issues + 2001 + 20 * j + k,
                               :Issues + 2 + j, 'G' || ((20 * j + k) % 2000), 10, 100, 0, 0
                           FROM P
                           CROSS JOIN (SELECT 0 AS k
                               UNION ALL SELECT 1
                               UNION ALL SELECT 2
                               UNION ALL SELECT 3
                               UNION ALL SELECT 4
                               UNION ALL SELECT 5
                               UNION ALL SELECT 6
                               UNION ALL SELECT 7
                               UNION ALL SELECT 8
                               UNION ALL SELECT 9
                               UNION ALL SELECT 10
                               UNION ALL SELECT 11
                               UNION ALL SELECT 12
                               UNION ALL SELECT 13
                               UNION ALL SELECT 14
                               UNION ALL SELECT 15
                               UNION ALL SELECT 16
                               UNION ALL SELECT 17
                               UNION ALL SELECT 18
                               UNION ALL SELECT 19) K)"),
                       p);
        // Headers for the batch's lines: issues at their bill's time carrying its BillID,
        // purchases with no bill. ORDER BY D, ID hands them to the insert in date order, with ties
        // broken by key.
        ExecReportStep(
            conn,
            rows + QStringLiteral(R"(INSERT INTO StockOrder (CompID, StockOrderID, StockOrderDate, DepotID,
                        StockOrderType, State, BillID)
                    SELECT *
                    FROM (SELECT CAST(:C AS bigint) AS CompID, i + 2 AS ID, )") +
                when + QStringLiteral(R"( AS D, 1 AS DepotID, '装饰结算' AS T, '入帐' AS S, i + 1 AS BillID
                    FROM N
                    UNION ALL SELECT CAST(:C AS bigint), :Issues + 2 + j, )") +
                purchaseDate + QStringLiteral(", 1, '采购入库', '入帐', NULL FROM P) H ORDER BY D, ID"),
            p);
        batchTx.commit();
    }
}

} // namespace ReportHistory
