/*
 * Writes stock documents and reads stock figures for the posting code. InsertStockOrder and
 * InsertStockOrderItem each turn a row struct into one INSERT, passing the money sums through
 * RoundCents. IssueAtCost, ReadIssuedLines and ReturnItem build line rows, either from a cost or
 * from a query of what a source line still has issued. GetStockAmount, GetActualCost and
 * IsSuperStockForbidden run bound scalar queries on the caller's connection, each filtered by
 * CompID. Only the header insert checks for an open transaction, so a poster writing both rows
 * must begin its transaction before the first insert.
 */
#include "StockUtils.h"

#include "Connection.h"
#include "DbError.h"
#include "InsertRow.h"
#include "PublicUtils.h"
#include "Query.h"
#include "VoucherUtils.h"

void InsertStockOrder(db::Connection& conn, const StockOrderRow& row) {
    // The check comes before anything is built or run, so a caller that forgot to begin its
    // transaction gets a db::Error and no row.
    if (!conn.inTransaction())
        throw db::Error(QStringLiteral("InsertStockOrder must run inside the posting transaction"));
    // InsertRow turns these name/value pairs into one statement, and exec runs it on conn, so the
    // row joins the transaction conn holds.
    InsertRow("StockOrder", {{"CompID", row.CompID},
                             {"StockOrderID", row.StockOrderID},
                             {"StockOrderNumber", row.StockOrderNumber},
                             {"StockOrderDate", row.StockOrderDate},
                             {"DeptID", row.DeptID},
                             {"DepotID", row.DepotID},
                             {"StockOrderType", row.StockOrderType},
                             {"Style", row.Style},
                             {"State", row.State},
                             {"ClientID", row.ClientID},
                             {"ClientNumber", row.ClientNumber},
                             {"IndentNumber", row.IndentNumber},
                             {"NoTaxTotalSum", RoundCents(row.NoTaxTotalSum)},
                             {"TaxTotalSum", RoundCents(row.TaxTotalSum)},
                             {"TaxSum", RoundCents(row.TaxSum)},
                             {"TotalSum", RoundCents(row.TotalSum)},
                             {"SettleDate", row.SettleDate},
                             {"SettleSum", RoundCents(row.SettleSum)},
                             {"Returned", row.Returned},
                             {"BusinessMan", row.BusinessMan},
                             {"OrderSource", row.OrderSource},
                             {"Summary", row.Summary},
                             {"Memo", row.Memo},
                             {"Creator", row.Creator},
                             {"CreateTime", row.CreateTime},
                             {"Updater", row.Creator},
                             {"UpdateTime", row.CreateTime},
                             {"Censor", row.Creator},
                             {"CheckoutDate", row.CreateTime},
                             {"Accounter", row.Creator},
                             {"AccountDate", row.CreateTime},
                             {"DBCStockOrderID", row.DBCStockOrderID}})
        .exec(conn);
}

// This insert has no transaction check: the row is written in whatever state conn is in.
// TStockConfirmPosting writes this line first and the header second, inside its own posting.
void InsertStockOrderItem(db::Connection& conn, const StockOrderItemRow& row) {
    InsertRow("StockOrderItem", {{"CompID", row.CompID},
                                 {"InvCode", row.InvCode},
                                 {"InvUnit", row.InvUnit},
                                 {"StockOrderItemID", row.StockOrderItemID},
                                 {"StockOrderID", row.StockOrderID},
                                 {"NoTaxPrice", row.NoTaxPrice},
                                 {"TaxPrice", row.TaxPrice},
                                 {"RKAmount", row.RKAmount},
                                 {"RKNoTaxTotalSum", RoundCents(row.RKNoTaxTotalSum)},
                                 {"RKTaxTotalSum", RoundCents(row.RKTaxTotalSum)},
                                 {"CKAmount", row.CKAmount},
                                 {"CKNoTaxTotalSum", RoundCents(row.CKNoTaxTotalSum)},
                                 {"CKTaxTotalSum", RoundCents(row.CKTaxTotalSum)},
                                 {"Tax", row.Tax},
                                 {"TaxSum", RoundCents(row.TaxSum)},
                                 {"CostPrice", row.CostPrice},
                                 {"CostSum", RoundCents(row.CostSum)},
                                 {"ProfitSum", RoundCents(row.ProfitSum)},
                                 {"RefrencePrice", row.RefrencePrice},
                                 {"Agio", row.Agio},
                                 {"IndentNumber", row.IndentNumber},
                                 {"IndentItemID", row.IndentItemID},
                                 {"BusinessMan", row.BusinessMan},
                                 {"CostObject", row.CostObject},
                                 {"Memo", row.Memo}})
        .exec(conn);
}

StockOrderItemRow IssueAtCost(double quantity, double unitCost, StockOrderItemRow line) {
    line.NoTaxPrice = unitCost;
    line.TaxPrice = unitCost;
    line.CKAmount = quantity;
    line.CKNoTaxTotalSum = RoundCents(quantity * unitCost);
    // The tax-inclusive sum copies the tax-exclusive one because both prices are the same cost.
    line.CKTaxTotalSum = line.CKNoTaxTotalSum;
    return line;
}

// Columns are read by position, so the SELECT feeding this must keep the column order given in the
// header.
std::vector<IssuedLine> ReadIssuedLines(db::Query& q) {
    constexpr double kGivenBack = 1e-9; // a net quantity up to this is a rounding residue
    std::vector<IssuedLine> out;
    while (q.next()) {
        IssuedLine l;
        l.LineID = q.value(0).toLongLong();
        l.Amount = NumberOf(q.value(1));
        // A net quantity of zero, a tiny residue or a negative value is skipped before the other
        // columns are read. Example: 5 issued and 5 returned nets 0 and leaves no line.
        if (l.Amount <= kGivenBack)
            continue;
        l.NoTaxTotal = NumberOf(q.value(2));
        l.TaxTotal = NumberOf(q.value(3));
        l.CostSum = NumberOf(q.value(4));
        // Only the descriptive columns of Last are filled; its IDs and quantities keep their zero
        // defaults until ReturnItem sets them.
        l.Last.InvCode = q.value(5).toString();
        l.Last.InvUnit = q.value(6).toString();
        l.Last.BusinessMan = q.value(7).toString();
        l.Last.CostObject = q.value(8).toString();
        l.Last.Memo = q.value(9).toString();
        l.Last.NoTaxPrice = NumberOf(q.value(10));
        l.Last.TaxPrice = NumberOf(q.value(11));
        l.Last.CostPrice = NumberOf(q.value(12));
        l.Last.RefrencePrice = NumberOf(q.value(13));
        l.Last.Agio = NumberOf(q.value(14));
        out.push_back(l);
    }
    return out;
}

// Copies the latest item so the goods, unit, prices and texts carry over, then overwrites the
// identity columns and negates the net figures. Example: Amount 4 and NoTaxTotal 40 become
// CKAmount -4 and CKNoTaxTotalSum -40.
StockOrderItemRow ReturnItem(const IssuedLine& line, int compId, qint64 stockOrderId, qint64 itemId,
                             const QString& indentNumber, qint64 indentItemId) {
    StockOrderItemRow item = line.Last;
    item.CompID = compId;
    item.StockOrderItemID = itemId;
    item.StockOrderID = stockOrderId;
    item.CKAmount = -line.Amount;
    item.CKNoTaxTotalSum = -line.NoTaxTotal;
    item.CKTaxTotalSum = -line.TaxTotal;
    // When line came from ReadIssuedLines, the RK columns of the result keep the zero defaults of
    // Last.
    item.CostSum = -line.CostSum;
    item.IndentNumber = indentNumber;
    item.IndentItemID = indentItemId;
    return item;
}

// Sums StockSum.Amount over the matching rows, so depotId 0 totals every depot of the company. The
// DepotID condition and its bind are added under the same test, so the placeholder and the binding
// always go together.
double GetStockAmount(db::Connection& conn, int compId, const QString& invCode, qint64 depotId) {
    QString sql =
        QStringLiteral("SELECT SUM(Amount) FROM StockSum WHERE CompID = :CompID AND InvCode = :InvCode");
    if (depotId != 0)
        sql += QStringLiteral(" AND DepotID = :DepotID");
    db::Query q(conn, sql);
    q.bind(QStringLiteral("CompID"), compId).bind(QStringLiteral("InvCode"), invCode);
    if (depotId != 0)
        q.bind(QStringLiteral("DepotID"), depotId);
    return NumberOf(q.scalar());
}

// Here depotId is always bound, so 0 matches only rows stored with DepotID 0.
double GetActualCost(db::Connection& conn, int compId, const QString& invCode, qint64 depotId) {
    db::Query cost(conn, QStringLiteral(R"(SELECT ActualCost
        FROM StockSum
        WHERE CompID = :CompID AND DepotID = :DepotID AND InvCode = :InvCode)"));
    cost.bind(QStringLiteral("CompID"), compId)
        .bind(QStringLiteral("DepotID"), depotId)
        .bind(QStringLiteral("InvCode"), invCode);
    const double actual = NumberOf(cost.scalar());
    // A zero cost is treated like no row, and both fall through to the purchase price. Example:
    // ActualCost 0 and StockPrice 12.5 gives 12.5.
    if (actual != 0)
        return actual;
    db::Query price(
        conn,
        QStringLiteral("SELECT StockPrice FROM Inventory WHERE CompID = :CompID AND InvCode = :InvCode"));
    price.bind(QStringLiteral("CompID"), compId).bind(QStringLiteral("InvCode"), invCode);
    return NumberOf(price.scalar());
}

bool IsSuperStockForbidden(db::Connection& conn, int compId) {
    db::Query q(conn, QStringLiteral("SELECT SupperStockOut FROM SystemParam WHERE CompID = :CompID"));
    q.bind(QStringLiteral("CompID"), compId);
    // Any value whose text is not exactly "Y" (case counts), including an empty one, means
    // over-stock issue is forbidden.
    return q.scalar().toString() != QLatin1String("Y");
}
