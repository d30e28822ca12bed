/*
 * Loads, checks and saves a company's stock age brackets, and runs the stock age report. A run
 * builds a single WITH statement. OnHand holds the stock before the reference date per depot and
 * item. Windows sums the receipts of each bracket's window. P0 attaches those sums, and P1 to Pk
 * place the stock bracket by bracket. The final step is inserted into the scratch table V_StockHL
 * under the run's TempID. StockAgeResult then reads those rows with their subtotals and ratios,
 * and that statement is handed to the caller's callback while the scratch run still holds them.
 */
#include "StockAgeReport.h"

#include "Connection.h"
#include "Dialect.h"
#include "PublicUtils.h"
#include "Query.h"
#include "ScratchRun.h"
#include "StateWords.h"
#include "StockDocuments.h"
#include "Transaction.h"

#include <QDateTime>
#include <tuple>

namespace {

// This is the scratch table the run writes its rows into and the result statement reads them from.
const QString kAge = QStringLiteral("V_StockHL");

// A name made only of spaces counts as unnamed. This matches the save, which trims the names.
bool blank(const QString& s) {
    return s.trimmed().isEmpty();
}

QString ordinal(int n) {
    return QString::number(n);
}

// The quantity (SL) or amount (JE) of the brackets before n placed so far.
QString placedBefore(int n, const QString& side) {
    // Builds a sum of the earlier brackets' columns. For n = 3 and "SL" this gives "HLQ1SL +
    // HLQ2SL". For n = 1 there are no earlier brackets, so it gives "0" and the expression stays
    // valid SQL.
    QStringList cols;
    for (int k = 1; k < n; ++k)
        cols << QStringLiteral("HLQ%1%2").arg(k).arg(side);
    return cols.isEmpty() ? QStringLiteral("0") : cols.join(QStringLiteral(" + "));
}

} // namespace

// This returns the highest named bracket, not the number of named ones. For example, names on
// brackets 1 and 3 give a count of 3.
int StockAgeSettings::Count() const {
    int k = 0;
    for (int n = 1; n <= 5; ++n)
        if (!blank(Names[n - 1]))
            k = n;
    return k;
}

double StockAgeSettings::Limit(int n) const {
    if (n <= 0)
        return 0;
    // A limit of 0 days means no limit and reads as 9999. For example, Days {30, 90, 0} gives
    // Limit(3) = 9999.
    return Days[n - 1] == 0 ? 9999 : Days[n - 1];
}

std::optional<StockAgeSettings> LoadStockAgeSettings(db::Connection& conn, int compId) {
    // The positions in the SELECT matter: columns 0 to 4 are read as the days and columns 5 to 9
    // as the names.
    db::Query q(conn, QStringLiteral(R"(SELECT HLQ1, HLQ2, HLQ3, HLQ4, HLQ5, HLMC1, HLMC2, HLMC3, HLMC4,
            HLMC5
        FROM StockAge
        WHERE CompID = :CompID)"));
    q.bind(QStringLiteral("CompID"), compId).exec();
    if (!q.next())
        return std::nullopt;
    StockAgeSettings s;
    for (int n = 0; n < 5; ++n) {
        s.Days[n] = q.value(n).toDouble();
        s.Names[n] = q.value(5 + n).toString();
    }
    return s;
}

QString CheckStockAgeSettings(const StockAgeSettings& s) {
    // Checks from bracket 5 down to bracket 1 and returns the first rule broken, so a failing
    // higher bracket is reported first. A bracket directly after one that has days needs a name,
    // so the last bracket in use has no upper limit. For example, Days {30, 90, 0, 0, 0} with
    // names on brackets 1 to 3 passes, and bracket 3 takes everything older than 90 days.
    for (int n = 5; n >= 1; --n) {
        const double d = s.Days[n - 1];
        const bool named = !blank(s.Names[n - 1]);
        if (d < 0)
            return QStringLiteral("货龄期天数不允许小于零！");
        if (d > 0 && !named)
            return QStringLiteral("设置了货龄期，货龄期名称不允许为空！");
        if (n == 1)
            break;
        const double prev = s.Days[n - 2];
        const bool prevNamed = !blank(s.Names[n - 2]);
        if (prev == 0 && d != 0)
            return QStringLiteral("设置了第%1货龄期，第%2货龄期必须设置！").arg(ordinal(n), ordinal(n - 1));
        if (d != 0 && d <= prev)
            return QStringLiteral("第%1货龄期天数必须大于第%2货龄期天数！").arg(ordinal(n), ordinal(n - 1));
        // Two neighbouring named brackets that both have 0 days are refused.
        if (d == 0 && prev == 0 && named && prevNamed)
            return QStringLiteral("第%1货龄期天数必须大于零或将第%2货龄期名称清空！")
                .arg(ordinal(n - 1), ordinal(n));
        if (d == 0 && prev != 0 && !named)
            return QStringLiteral("第%1货龄期名称不允许为空！").arg(ordinal(n));
    }
    return {};
}

void SaveStockAgeSettings(db::Connection& conn, int compId, const StockAgeSettings& s) {
    db::Transaction tx(conn);
    // An existing row is updated and a missing one is inserted. Both the lookup and the write run
    // in the same transaction.
    const bool exists = db::Query(conn, QStringLiteral("SELECT 1 FROM StockAge WHERE CompID = :CompID"))
                            .bind(QStringLiteral("CompID"), compId)
                            .scalar()
                            .isValid();
    db::Query q(conn, exists ? QStringLiteral(R"(UPDATE StockAge SET HLQ1 = :D1, HLQ2 = :D2, HLQ3 = :D3,
                        HLQ4 = :D4, HLQ5 = :D5, HLMC1 = :N1, HLMC2 = :N2, HLMC3 = :N3, HLMC4 = :N4,
                        HLMC5 = :N5
                    WHERE CompID = :CompID)")
                             : QStringLiteral(R"(INSERT INTO StockAge (CompID, HLQ1, HLQ2, HLQ3, HLQ4, HLQ5,
                               HLMC1, HLMC2, HLMC3, HLMC4, HLMC5)
                           VALUES (:CompID, :D1, :D2, :D3, :D4, :D5, :N1, :N2, :N3, :N4, :N5))"));
    q.bind(QStringLiteral("CompID"), compId);
    for (int n = 1; n <= 5; ++n) {
        // The days are bound as given and only the names are trimmed.
        q.bind(QStringLiteral("D%1").arg(n), s.Days[n - 1]);
        q.bind(QStringLiteral("N%1").arg(n), s.Names[n - 1].trimmed());
    }
    q.exec();
    tx.commit();
}

QString StockAgeWithoutBrackets() {
    return QStringLiteral("没有设置货龄期，请先设置货龄！");
}

namespace {

// The stock on hand before the reference date, per depot and goods item that has any.
QString StockOnHandStep(const QString& depotParam) {
    // The HAVING clause keeps a row when either its quantity or its amount differs from zero by
    // more than 1e-9. So an item with no quantity left but a leftover amount still appears.
    return QStringLiteral(R"(OnHand AS (SELECT CompID, DepotID, InvCode, SUM(Amount) AS Amount,
                SUM(TotalSum) AS TotalSum
                FROM ()") +
           StockDocuments::OnHandBeforeParts(QStringLiteral("Ref"), QStringLiteral("Amount"),
                                             QStringLiteral("TotalSum"), depotParam)
               .join(QStringLiteral(" UNION ALL ")) +
           QStringLiteral(
               R"() U
                GROUP BY CompID, DepotID, InvCode
                HAVING ABS(SUM(Amount)) > 1e-9 OR ABS(SUM(TotalSum)) > 1e-9))");
}

// The receipts of the windows of brackets 1 to K-1, per depot and goods item, in one read of the
// lines since the oldest window's start. A line comes in on its document's date, a transfer-in
// line on its own date of first receipt: each kind is read by its date's index, so the run
// costs what the windows hold, not the history. Lines dated on the reference date stay out.
QStringList StockWindowSteps(const StockAgeOptions& o, int k, QVariantMap& p) {
    // Only brackets 1 to k-1 need a window, because bracket k takes whatever is left over. Oldest
    // is therefore the start of window k-1. For example, with Days {30, 90, 0} and k = 3, Oldest
    // is 90 days before the reference date.
    p.insert(QStringLiteral("Oldest"),
             QDateTime(o.ReferenceDate.addDays(-qint64(o.Settings.Limit(k - 1))), QTime(0, 0)));
    const QString lineDepot = o.DepotID != 0 ? QStringLiteral(" AND H.DepotID = :DepotID") : QString();
    // A line counts as a receipt when it has an incoming quantity or a negative outgoing quantity,
    // and it then gives the incoming amount less the outgoing one. For example, RKAmount 0 and
    // CKAmount -2 give Q = 2. Amounts follow the same rule using the untaxed sums.
    const QString lineFigures = QStringLiteral(
        R"(CASE WHEN COALESCE(L.RKAmount, 0) <> 0 OR COALESCE(L.CKAmount, 0) < 0
                THEN COALESCE(L.RKAmount, 0) - COALESCE(L.CKAmount, 0) ELSE 0 END AS Q,
            CASE WHEN COALESCE(L.RKNoTaxTotalSum, 0) <> 0 OR COALESCE(L.CKNoTaxTotalSum, 0) < 0
                THEN COALESCE(L.RKNoTaxTotalSum, 0) - COALESCE(L.CKNoTaxTotalSum, 0) ELSE 0 END AS V)");
    // The first branch dates ordinary lines, and transfer-in lines without StockInDate, by the
    // document date. The second branch dates the remaining transfer-in lines by StockInDate from
    // Oldest on, as long as their document lies before the reference date. The windows' upper
    // bound of To1 (the reference date) still cuts off later dates.
    const QString received =
        QStringLiteral("SELECT H.DepotID, L.InvCode, H.StockOrderDate AS InDate, ") + lineFigures +
        StockDocuments::MovementLines() + lineDepot +
        StockDocuments::DatedBetween(QStringLiteral("Oldest"), QStringLiteral("Ref")) +
        QStringLiteral(
            R"( AND (COALESCE(H.StockOrderType, '') <> '调拨入库' OR L.StockInDate IS NULL)
                UNION ALL SELECT H.DepotID, L.InvCode, L.StockInDate, )") +
        lineFigures +
        // The transfer-in lines lead here (CROSS JOIN keeps that order on SQLite).
        QStringLiteral(
            R"( FROM StockOrderItem L
                CROSS JOIN StockOrder H
                WHERE L.CompID = :CompID AND H.CompID = L.CompID AND H.StockOrderID = L.StockOrderID AND )") +
        StockDocuments::CountsInStockSum() + lineDepot +
        QStringLiteral(" AND L.InvCode IS NOT NULL AND H.StockOrderType = '调拨入库' AND L.StockInDate >= "
                       ":Oldest AND H.StockOrderDate < :Ref");
    QStringList windows, joined;
    // Window n runs from the reference date minus Limit(n) up to, but not including, the reference
    // date minus Limit(n-1). Window 1 ends at the reference date itself. For example, with Days
    // {30, 90, 0}, window 1 covers the last 30 days and window 2 runs from 90 days back up to 30
    // days back.
    for (int n = 1; n < k; ++n) {
        p.insert(QStringLiteral("From%1").arg(n),
                 QDateTime(o.ReferenceDate.addDays(-qint64(o.Settings.Limit(n))), QTime(0, 0)));
        p.insert(
            QStringLiteral("To%1").arg(n),
            QDateTime(o.ReferenceDate.addDays(-qint64(n == 1 ? 0 : o.Settings.Limit(n - 1))), QTime(0, 0)));
        for (const auto& [side, figure] : {std::pair{QStringLiteral("SL"), QStringLiteral("Q")},
                                           std::pair{QStringLiteral("JE"), QStringLiteral("V")}}) {
            windows << QStringLiteral(
                           "SUM(CASE WHEN R.InDate >= :From%1 AND R.InDate < :To%1 THEN R.%2 ELSE 0 "
                           "END) AS W%1%3")
                           .arg(n)
                           .arg(figure, side);
            // COALESCE gives 0 for items with no receipts in the windows, so their whole stock
            // ends up in the last bracket.
            joined << QStringLiteral("COALESCE(W.W%1%2, 0) AS W%1%2").arg(n).arg(side);
        }
    }
    const QString windowSums = QStringLiteral("Windows AS (SELECT R.DepotID, R.InvCode, ") +
                               windows.join(QStringLiteral(", ")) + QStringLiteral(" FROM (") + received +
                               QStringLiteral(") R GROUP BY R.DepotID, R.InvCode)");
    // The LEFT JOIN keeps every OnHand row, including those without receipts in the windows.
    const QString withWindows = QStringLiteral("P0 AS (SELECT O.*, ") + joined.join(QStringLiteral(", ")) +
                                QStringLiteral(R"( FROM OnHand O
        LEFT JOIN Windows W ON W.DepotID = O.DepotID AND W.InvCode = O.InvCode))");
    return {windowSums, withWindows};
}

// The quantity and amount columns of brackets 1 to k.
QStringList StockBracketColumns(int k) {
    QStringList brackets;
    for (int n = 1; n <= k; ++n)
        brackets << QStringLiteral("HLQ%1SL").arg(n) << QStringLiteral("HLQ%1JE").arg(n);
    return brackets;
}

// Bracket by bracket: bracket 1 takes its window's receipts up to the stock; each next one, while
// stock is left unplaced, its window's receipts up to what is left; the last bracket the rest.
// `placed` is the step the first bracket reads.
QStringList StockBracketSteps(int k, QString placed) {
    // Each step Pn selects everything from the step before it, so it can read the earlier
    // brackets' columns. For example, Amount 10, W1SL 4, W2SL 8 and k = 3 give bracket 1 = 4,
    // bracket 2 = min(8, 6) = 6, and bracket 3 = 10 - (4 + 6) = 0. When k = 1, bracket 1 takes the
    // full stock.
    QStringList steps;
    for (int n = 1; n <= k; ++n) {
        QStringList cols;
        for (const auto& [side, total] : {std::pair{QStringLiteral("SL"), QStringLiteral("Amount")},
                                          std::pair{QStringLiteral("JE"), QStringLiteral("TotalSum")}}) {
            const QString rest = QStringLiteral("(%1 - (%2))").arg(total, placedBefore(n, side));
            const QString window = QStringLiteral("W%1%2").arg(n).arg(side);
            const QString upToRest =
                QStringLiteral("CASE WHEN %1 > %2 THEN %2 ELSE %1 END").arg(window, rest);
            cols << (n == k   ? rest
                     : n == 1 ? upToRest
                              : QStringLiteral("CASE WHEN %1 > 0 THEN %2 ELSE 0 END").arg(rest, upToRest)) +
                        QStringLiteral(" AS HLQ%1%2").arg(n).arg(side);
        }
        steps << QStringLiteral("P%1 AS (SELECT X.*, %2 FROM %3 X)")
                     .arg(n)
                     .arg(cols.join(QStringLiteral(", ")), placed);
        placed = QStringLiteral("P%1").arg(n);
    }
    return steps;
}

// The result: the rows, then the subtotals per depot and class, per depot, and the total.
ReportStatement StockAgeResult(const db::Dialect& d, const StockAgeOptions& o) {
    // The result statement gets its own parameters, separate from those of the run.
    QVariantMap rp{{QStringLiteral("CompID"), o.CompID}, {QStringLiteral("TempID"), o.TempID}};
    QString filter;
    // Mode 1 uses the dialog's condition on its own. Otherwise the depot and the search text over
    // code, name and spell code are applied.
    if (o.Filter.Mode == 1) {
        filter = o.Filter.DialogCondition(rp);
    } else {
        if (o.DepotID != 0) {
            filter += QStringLiteral(" AND V_StockHL.DepotID = :DepotID");
            rp.insert(QStringLiteral("DepotID"), o.DepotID);
        }
        filter += o.Filter.SearchIn(d,
                                    {QStringLiteral("V_StockHL.InvCode"), QStringLiteral("I.InvName"),
                                     QStringLiteral("I.InvSpellCode")},
                                    rp);
    }
    // All five brackets are listed even when fewer are in use, so the result always has the same
    // columns.
    QStringList figures{QStringLiteral("Amount"), QStringLiteral("TotalSum")};
    for (int n = 1; n <= 5; ++n)
        figures << QStringLiteral("HLQ%1SL").arg(n) << QStringLiteral("HLQ%1JE").arg(n);
    QStringList sums;
    for (const QString& f : figures)
        sums << QStringLiteral("SUM(V_StockHL.%1) AS %1").arg(f);
    QStringList plain;
    for (const QString& f : figures)
        plain << QStringLiteral("V_StockHL.") + f;
    // The subtotal parts and the grand total G share this FROM clause and its filter, so every row
    // and every share uses the same set of rows.
    const QString from = QStringLiteral(R"( FROM V_StockHL
            LEFT JOIN Inventory I ON I.CompID = V_StockHL.CompID AND I.InvCode = V_StockHL.InvCode
            LEFT JOIN Depot D ON D.CompID = V_StockHL.CompID AND D.DepotID = V_StockHL.DepotID
            WHERE V_StockHL.CompID = :CompID AND V_StockHL.TempID = :TempID)") +
                         filter;
    // The blank text is cast for the dialect so the empty columns of the subtotal rows match the
    // type of the item rows in the UNION.
    const QString blankText = d.castText(QStringLiteral("''"));
    ReportStatement s;
    // The ratios: each bracket's share of the row's amount, and the row's share of the total.
    QString ratios;
    // A ratio is NULL when the row's amount is not positive. For example, HLQ1JE 250 with TotalSum
    // 1000 gives 25.
    for (int n = 1; n <= 5; ++n)
        ratios +=
            QStringLiteral(", CASE WHEN R.TotalSum > 0 THEN R.HLQ%1JE * 100.0 / R.TotalSum END AS HLQ%1BL")
                .arg(n);
    // StockBL is the row's share of the filtered grand total. The total row has DepotID 0, so it
    // sorts after the depot rows within the ordering by PX.
    s.Sql = QStringLiteral("SELECT R.*") + ratios +
            QStringLiteral(
                R"(, CASE WHEN G.GT <> 0 THEN R.TotalSum * 100.0 / G.GT END AS StockBL
                    FROM (SELECT 0 AS PX, V_StockHL.CompID, V_StockHL.DepotID, D.DepotName, I.InvClass,
                        V_StockHL.InvCode, I.InvName, I.InvStd, I.Invstyle AS InvStyle,
                        I.Invunit AS InvUnit, )") +
            plain.join(QStringLiteral(", ")) + from +
            QStringLiteral(
                R"( UNION ALL SELECT 1, V_StockHL.CompID, V_StockHL.DepotID, D.DepotName, I.InvClass, %1, %1,
                        %1, %1, %1, )")
                .arg(blankText) +
            sums.join(QStringLiteral(", ")) + from +
            QStringLiteral(
                R"( GROUP BY V_StockHL.CompID, V_StockHL.DepotID, D.DepotName, I.InvClass
                    UNION ALL SELECT 2, V_StockHL.CompID, V_StockHL.DepotID, D.DepotName, %1, %1, %1, %1,
                        %1, %1, )")
                .arg(blankText) +
            sums.join(QStringLiteral(", ")) + from +
            QStringLiteral(R"( GROUP BY V_StockHL.CompID, V_StockHL.DepotID, D.DepotName
                UNION ALL SELECT 3, MAX(V_StockHL.CompID), 0, '累计', %1, %1, %1, %1, %1, %1, )")
                .arg(blankText) +
            sums.join(QStringLiteral(", ")) + from +
            QStringLiteral(") R CROSS JOIN (SELECT SUM(V_StockHL.TotalSum) AS GT") + from +
            QStringLiteral(") G ORDER BY R.PX, R.DepotID, R.InvCode, COALESCE(R.InvClass, '')");
    s.Params = rp;
    return s;
}

} // namespace

static QString runStockAge(db::Connection& conn, const StockAgeOptions& o,
                           const std::function<void(const ReportStatement&)>& open) {
    // Both refusals come back before any scratch rows are written.
    if (!o.ReferenceDate.isValid())
        return QStringLiteral("参考日期不允许为空！");
    const int k = o.Settings.Count();
    if (k == 0)
        return StockAgeWithoutBrackets();
    const db::Dialect& d = conn.dialect();
    // The scratch run is held until the function returns, so open is called while the rows still
    // exist.
    ScratchRun run(conn, o.CompID, o.TempID, {kAge});

    QVariantMap p{{QStringLiteral("CompID"), o.CompID},
                  {QStringLiteral("TempID"), o.TempID},
                  {QStringLiteral("Stamp"), conn.serverNow()},
                  {QStringLiteral("Ref"), QDateTime(o.ReferenceDate, QTime(0, 0))}};
    p.insert(billstate::Params());
    const QString depotParam = o.DepotID != 0 ? QStringLiteral("DepotID") : QString();
    if (o.DepotID != 0)
        p.insert(QStringLiteral("DepotID"), o.DepotID);
    // TempID and the stamp are cast for the dialect so that the INSERT … SELECT writes typed
    // values.
    const QString tempId = d.castBigInt(QStringLiteral(":TempID"));
    const QString stamp = d.castDateTime(QStringLiteral(":Stamp"));

    QStringList steps{StockOnHandStep(depotParam)};
    if (k > 1)
        steps << StockWindowSteps(o, k, p);
    // With windows the first bracket reads P0; with a single bracket it reads OnHand directly.
    steps << StockBracketSteps(k, k > 1 ? QStringLiteral("P0") : QStringLiteral("OnHand"));
    const QStringList brackets = StockBracketColumns(k);
    // The last step Pk carries every bracket column, so it is the source of the insert.
    const QString placed = QStringLiteral("P%1").arg(k);
    ExecReportStep(
        conn,
        QStringLiteral("WITH ") + steps.join(QStringLiteral(", ")) +
            QStringLiteral(R"( INSERT INTO V_StockHL (CompID, TempID, TimeStamp, DepotID, InvCode, Amount,
                    TotalSum, )") +
            brackets.join(QStringLiteral(", ")) + QStringLiteral(") SELECT CompID, ") + tempId +
            QStringLiteral(", ") + stamp + QStringLiteral(", DepotID, InvCode, Amount, TotalSum, ") +
            brackets.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + placed,
        p);
    // The result is opened before returning, so the caller reads it before RunStockAge commits.
    open(StockAgeResult(d, o));
    return {};
}

// One transaction for the run: its scratch rows are written, read and removed with one commit rather
// than one per step, and a run that fails leaves none.
QString RunStockAge(db::Connection& conn, const StockAgeOptions& o,
                    const std::function<void(const ReportStatement&)>& open) {
    // A refusal is committed too, and in that case nothing has been written.
    db::Transaction tx(conn);
    const QString refusal = runStockAge(conn, o, open);
    tx.commit();
    return refusal;
}
