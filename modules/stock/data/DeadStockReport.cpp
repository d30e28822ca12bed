/*
 * Builds the dead-stock report query and its bound parameters for a database dialect. A base
 * select over StockSum subtracts the receipts of the idle period, keeps rows by on-hand amount,
 * dead amount, idle days and search text, and is then wrapped for the dialog's condition. A WITH
 * over that base adds, by UNION ALL, per-class, per-depot and overall total rows. Nothing runs
 * here: the caller executes Sql with Params.
 */
#include "DeadStockReport.h"

#include "Dialect.h"
#include "StateWords.h"
#include "StockDocuments.h"

#include <QDateTime>

ReportStatement DeadStockStatement(const db::Dialect& d, const DeadStockOptions& o) {
    // Since is Ref less the idle days, both at midnight. With IdleDays 30, the receipts counted as
    // live are those dated within the 30 days up to the reference date.
    QVariantMap p{{QStringLiteral("CompID"), o.CompID},
                  {QStringLiteral("Ref"), QDateTime(o.ReferenceDate, QTime(0, 0))},
                  {QStringLiteral("Since"), QDateTime(o.ReferenceDate.addDays(-o.IdleDays), QTime(0, 0))},
                  {QStringLiteral("IdleDays"), o.IdleDays}};
    p.insert(billstate::Params());
    QString sumDepot, lineDepot;
    // A nonzero depot narrows both the stock rows and the receipt subquery, so a depot's dead
    // amount is never reduced by another depot's receipts.
    if (o.DepotID != 0) {
        p.insert(QStringLiteral("DepotID"), o.DepotID);
        sumDepot = QStringLiteral(" AND S.DepotID = :DepotID");
        lineDepot = QStringLiteral(" AND H.DepotID = :DepotID");
    }
    // The last issue date wins over the last receipt date even when a receipt is newer. Example:
    // on hand 100, 40 received in the period, last issue 45 days before the reference date gives
    // DZAmount 60 and DZDays 45, and the row is listed with IdleDays 30.
    const QString last = QStringLiteral("COALESCE(S.StockOutDate, S.StockInDate)");
    const QString dead = QStringLiteral("COALESCE(S.Amount, 0) - COALESCE(R.Amount, 0)");
    const QString days = d.dayDiff(last, d.castDateTime(QStringLiteral(":Ref")));
    QString base =
        QStringLiteral(R"(SELECT S.CompID, S.DepotID, D.DepotName, I.InvClass, S.InvCode, I.InvName,
                I.InvStd, I.Invstyle AS InvStyle, I.Brand, I.Invunit AS InvUnit, I.InvSpellCode, S.Amount,
                S.NoTaxTotalSum, S.StockInDate, S.StockOutDate, )") +
        last + QStringLiteral(" AS ZJStockDate, ") + dead +
        QStringLiteral(
            " AS DZAmount, COALESCE(S.NoTaxTotalSum, 0) - COALESCE(R.TotalSum, 0) AS DZNoTaxTotalSum, ") +
        days +
        QStringLiteral(
            R"( AS DZDays
                FROM StockSum S
                LEFT JOIN (SELECT H.DepotID, L.InvCode, SUM(COALESCE(L.RKAmount, 0)) AS Amount,
                    SUM(COALESCE(L.RKNoTaxTotalSum, 0)) AS TotalSum)") +
        StockDocuments::CountingLines() + lineDepot +
        StockDocuments::DatedBetween(QStringLiteral("Since"), QStringLiteral("Ref"), true) +
        QStringLiteral(R"( GROUP BY H.DepotID,
                L.InvCode) R ON R.DepotID = S.DepotID AND R.InvCode = S.InvCode
            LEFT JOIN Depot D ON D.CompID = S.CompID AND D.DepotID = S.DepotID
            LEFT JOIN Inventory I ON I.CompID = S.CompID AND I.InvCode = S.InvCode
            WHERE S.CompID = :CompID)") +
        sumDepot + QStringLiteral(" AND COALESCE(S.Amount, 0) > 0 AND ") + dead +
        QStringLiteral(" > 0 AND ") + days + QStringLiteral(" >= :IdleDays") +
        o.Filter.SearchIn(
            d, {QStringLiteral("S.InvCode"), QStringLiteral("I.InvName"), QStringLiteral("I.InvSpellCode")},
            p);
    // The dialog's condition on the rows' own names.
    base = QStringLiteral("SELECT * FROM (") + base + QStringLiteral(") B WHERE 1 = 1") +
           o.Filter.DialogCondition(p);

    // Subtotal rows fill the text columns with a text-typed empty string and the three date
    // columns with a datetime-typed NULL, so each UNION ALL branch matches the detail columns'
    // types. DZDays is 0 on every subtotal.
    const QString blank = d.castText(QStringLiteral("''"));
    const QString sums = QStringLiteral("SUM(Amount), SUM(NoTaxTotalSum), NULL, NULL, NULL, SUM(DZAmount), "
                                        "SUM(DZNoTaxTotalSum), 0");
    const QString noDate = d.castDateTime(QStringLiteral("NULL"));
    ReportStatement s;
    // Ordering by PX first lists all detail rows, then all class subtotals, then all depot
    // subtotals, then the one total row with DepotID 0, rather than interleaving them.
    s.Sql = QStringLiteral("WITH B AS (") + base +
            QStringLiteral(
                R"()
                SELECT *
                FROM (SELECT 0 AS PX, CompID, DepotID, DepotName, InvClass, InvCode, InvName, InvStd,
                    InvStyle, Brand, InvUnit, Amount, NoTaxTotalSum, StockInDate, StockOutDate, ZJStockDate,
                    DZAmount, DZNoTaxTotalSum, DZDays
                FROM B
                UNION ALL SELECT 1, CompID, DepotID, MAX(DepotName), InvClass, %1, %1, %1, %1, %1, %1, )")
                .arg(blank) +
            QString(sums).replace(QStringLiteral("NULL"), noDate) +
            QStringLiteral(R"( FROM B
            GROUP BY CompID, DepotID, InvClass
            UNION ALL SELECT 2, CompID, DepotID, MAX(DepotName), %1, %1, %1, %1, %1, %1, %1, )")
                .arg(blank) +
            QString(sums).replace(QStringLiteral("NULL"), noDate) +
            QStringLiteral(R"( FROM B
            GROUP BY CompID, DepotID
            UNION ALL SELECT 3, MAX(CompID), 0, '累计', %1, %1, %1, %1, %1, %1, %1, )")
                .arg(blank) +
            QString(sums).replace(QStringLiteral("NULL"), noDate) +
            QStringLiteral(" FROM B) R ORDER BY PX, DepotID, InvCode, COALESCE(InvClass, '')");
    s.Params = p;
    return s;
}
