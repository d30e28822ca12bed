/*
 * Builds the SQL text and bound parameters of the payables summary and of one supplier's
 * documents. Both use one condition for counted documents, on the company, the two states and the
 * filter's shops. Both also use one subquery that sums voucher settlement items per document
 * within a date window. The summary unions three partial row sets per supplier (opening balance,
 * period purchases, period payments) and sums them, so each part must yield six columns in the
 * same order. Every helper that adds a condition writes its bindings into the statement's own map,
 * so the text and the parameters are built together.
 */
#include "PayablesReport.h"

#include "Dialect.h"
#include "PeriodPresets.h"
#include "StateWords.h"

namespace {

// Returns the condition on the document alias h that every part of both reports shares. It adds to
// params the state-word parameters behind :OnAccount and :PaidOut, and appends the filter's shop
// condition on h.DeptID with its own bindings.
QString countedDocuments(const ReportFilter& f, QVariantMap& params) {
    params.insert(billstate::Params());
    return QStringLiteral(
               "h.CompID = :CompID AND h.StockOrderType IN ('采购入库', '采购退货') AND h.State IN "
               "(:OnAccount, :PaidOut)") +
           f.ShopIn(QStringLiteral("h.DeptID"), params);
}

// The payments of each document (BillID) whose vouchers meet dateCondition: all of them as Paid, and
// split into FKJE (not an advance) and YFKJE (advances).
QString paymentsPerDocument(const QString& dateCondition) {
    // dateCondition is spliced in raw after the voucher-item filters, so it must begin with AND or
    // be empty; empty sums every voucher. A voucher whose AccountType is NULL falls into FKJE
    // through the COALESCE and gives 0 to YFKJE, so Paid always equals FKJE + YFKJE.
    return QStringLiteral(
               R"(SELECT t.CompID, t.BillID, SUM(COALESCE(t.SettleSum, 0)) AS Paid,
                       SUM(CASE WHEN COALESCE(o.AccountType, '') <> '预付款' THEN COALESCE(t.SettleSum, 0) ELSE 0 END) AS FKJE,
                       SUM(CASE WHEN o.AccountType = '预付款' THEN COALESCE(t.SettleSum, 0) ELSE 0 END) AS YFKJE
                   FROM AccountOrderItem t
                   JOIN AccountOrder o ON o.CompID = t.CompID AND o.OrderID = t.OrderID
                   WHERE t.CompID = :CompID AND t.BillType = '采购结算'%1
                   GROUP BY t.CompID, t.BillID)")
        .arg(dateCondition);
}

} // namespace

// Start and End are bound unconditionally from the filter's dates, which is why From and To are
// both required here.
ReportStatement PayablesStatement(const db::Dialect& dialect, const PayablesOptions& o) {
    const ReportFilter& f = o.Filter;
    ReportStatement s;
    s.Params.insert(QStringLiteral("CompID"), o.CompID);
    s.Params.insert(QStringLiteral("Start"), PeriodPresets::StartOf(f.From));
    s.Params.insert(QStringLiteral("End"), PeriodPresets::EndOf(f.To));
    // The counted-documents condition is built once, binding its parameters once, and its text is
    // reused in all three parts because they share one parameter map.
    const QString docs = countedDocuments(f, s.Params);
    // Opening balance per supplier: each document dated before Start, less what vouchers dated
    // before Start paid on it. The LEFT JOIN and COALESCE keep a document's full TotalSum when
    // nothing was paid. Example: a receipt of 500 with 200 paid before Start and 100 after opens
    // at 500 - 200 = 300, and the 100 falls into the period's payments.
    const QString opening =
        QStringLiteral(
            R"(SELECT h.CompID, h.ClientID, SUM(COALESCE(h.TotalSum, 0) - COALESCE(P.Paid, 0)) AS QCWFJE,
                    0 AS BQYFJE, 0 AS BQFKJE, 0 AS BQYFKJE
                FROM StockOrder h
                LEFT JOIN (%1) P ON P.CompID = h.CompID AND P.BillID = h.StockOrderID
                WHERE %2 AND h.StockOrderDate < :Start
                GROUP BY h.CompID, h.ClientID)")
            .arg(paymentsPerDocument(QStringLiteral(" AND o.OrderDate < :Start")), docs);
    // Period purchases are the TotalSum of documents dated within Start and End, lowered by
    // returns' negative totals. The columns are unnamed because a UNION takes its column names
    // from its first part, the opening query.
    const QString purchases = QStringLiteral(
                                  R"(SELECT h.CompID, h.ClientID, 0, SUM(COALESCE(h.TotalSum, 0)), 0, 0
                FROM StockOrder h
                WHERE %1 AND h.StockOrderDate >= :Start AND h.StockOrderDate <= :End
                GROUP BY h.CompID, h.ClientID)")
                                  .arg(docs);
    // Period payments are vouchers dated within the period on any counted document, whatever that
    // document's date. The inner JOIN drops documents with no such payment, and advances are kept
    // apart in the last column.
    const QString payments =
        QStringLiteral(
            R"(SELECT h.CompID, h.ClientID, 0, 0, SUM(P.FKJE), SUM(P.YFKJE)
                FROM StockOrder h
                JOIN (%1) P ON P.CompID = h.CompID AND P.BillID = h.StockOrderID
                WHERE %2
                GROUP BY h.CompID, h.ClientID)")
            .arg(paymentsPerDocument(QStringLiteral(" AND o.OrderDate >= :Start AND o.OrderDate <= :End")),
                 docs);
    // Sums the three parts per supplier and derives QMYE. Example: opening 300, purchases 1000,
    // payments 600 and advances 100 give 300 + 1000 - 600 - 100 = 600. The supplier comes through
    // a LEFT JOIN, so a row survives without a Client record, and WHERE 1 = 1 lets the search be
    // appended as AND clauses before the grouping.
    s.Sql = QStringLiteral(
                R"(SELECT *
                FROM (SELECT U.CompID, U.ClientID, c.ClientNumber, c.ClientName, c.ClientStyle,
                    SUM(U.QCWFJE) AS QCWFJE, SUM(U.BQYFJE) AS BQYFJE, SUM(U.BQFKJE) AS BQFKJE,
                    SUM(U.BQYFKJE) AS BQYFKJE,
                    SUM(U.QCWFJE) + SUM(U.BQYFJE) - SUM(U.BQFKJE) - SUM(U.BQYFKJE) AS QMYE
                    FROM (%1 UNION ALL %2 UNION ALL %3) U
                    LEFT JOIN Client c ON c.CompID = U.CompID AND c.ClientID = U.ClientID
                    WHERE 1 = 1)")
                .arg(opening, purchases, payments);
    s.Sql += f.SearchIn(dialect, {QStringLiteral("c.ClientName"), QStringLiteral("c.SpellCode")}, s.Params);
    // Closing the inner query as R lets the zero test and the dialog's condition name its computed
    // columns such as QMYE.
    s.Sql += QStringLiteral(R"( GROUP BY U.CompID, U.ClientID, c.ClientNumber, c.ClientName, c.ClientStyle) R
            WHERE 1 = 1)");
    // Anything under half a cent in magnitude counts as zero: a closing balance of 0.004 is
    // hidden, 0.01 is shown.
    if (o.NoZero)
        s.Sql += QStringLiteral(" AND ABS(COALESCE(R.QMYE, 0)) >= 0.005");
    s.Sql += f.DialogCondition(s.Params);
    s.Sql += QStringLiteral(" ORDER BY R.CompID, R.ClientID");
    return s;
}

// Unlike the summary it has no start bound: every counted document of the supplier up to End, with
// what vouchers up to End paid on each. When To is invalid, End is never bound and neither the
// payments nor the documents are limited.
ReportStatement PayablesDetailStatement(const PayablesOptions& o, qint64 clientId) {
    const ReportFilter& f = o.Filter;
    ReportStatement s;
    s.Params.insert(QStringLiteral("CompID"), o.CompID);
    s.Params.insert(QStringLiteral("ClientID"), clientId);
    QString upToEnd;
    if (f.To.isValid()) {
        s.Params.insert(QStringLiteral("End"), PeriodPresets::EndOf(f.To));
        upToEnd = QStringLiteral(" AND o.OrderDate <= :End");
    }
    // The Client join also requires ClientType 'S', so a non-supplier record leaves the code and
    // name NULL but keeps the document row. Example: TotalSum 500 with FKJE 200 and YFKJE 50 gives
    // SettleSum 250 and RemainSum 250.
    s.Sql = QStringLiteral(
                R"(SELECT h.CompID, h.StockOrderID, h.StockOrderNumber, h.StockOrderDate, h.Style,
                        h.TotalSum, COALESCE(P.FKJE, 0) AS FKJE, COALESCE(P.YFKJE, 0) AS YFKJE,
                        COALESCE(P.FKJE, 0) + COALESCE(P.YFKJE, 0) AS SettleSum,
                        COALESCE(h.TotalSum, 0) - COALESCE(P.FKJE, 0) - COALESCE(P.YFKJE, 0) AS RemainSum,
                        h.State, COALESCE(h.IsCancel, 'N') AS IsCancel,
                        COALESCE(h.Returned, 'N') AS Returned, h.StockOrderType, h.ClientID, c.ClientNumber,
                        c.ClientName
                    FROM StockOrder h
                    LEFT JOIN Client c ON c.CompID = h.CompID AND c.ClientID = h.ClientID
                        AND c.ClientType = 'S'
                    LEFT JOIN (%1) P ON P.CompID = h.CompID AND P.BillID = h.StockOrderID
                    WHERE %2 AND h.ClientID = :ClientID)")
                .arg(paymentsPerDocument(upToEnd), countedDocuments(f, s.Params));
    // The same End bound on the documents' own date, added only when it was bound above.
    if (f.To.isValid())
        s.Sql += QStringLiteral(" AND h.StockOrderDate <= :End");
    s.Sql += QStringLiteral(" ORDER BY h.StockOrderID, h.StockOrderDate");
    return s;
}
