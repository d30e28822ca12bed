/*
 * Lists a company's posted on-account bills of one side and settles them. ListStatement turns a
 * ReportFilter into SQL and bound values, Query reopens the ticking list with it, and the
 * inherited tick handling tracks the chosen rows and their BCSettleSum. SettleTicked passes the
 * ticked rows as (StockOrderID, amount) pairs to PaySupplierBills or CollectSalesBills.
 * SettleCurrent sends the current row's whole RemainSum the same way, then updates that row in
 * place instead of reloading the list. m_paying is fixed at construction and selects the partner
 * type, the bill types, the settled state word and the settlement routine.
 */
#include "TdmlOnAccountBills_D.h"

#include "Connection.h"
#include "Dialect.h"
#include "StateWords.h"
#include "VoucherUtils.h"

#include <QScopeGuard>

TdmlOnAccountBills_D::TdmlOnAccountBills_D(bool paying, QObject* owner)
    : TdmlTickList_D(QStringLiteral("State"), owner), m_paying(paying) {}

QString TdmlOnAccountBills_D::SettledState() const {
    return m_paying ? billstate::kPaidOut : billstate::kSettled;
}

// The partner join keeps client type 'S' when paying and 'C' when collecting. The states are bound
// from billstate::Params(). RemainSum falls back to TotalSum minus SettleSum, with nulls read as
// 0: TotalSum 500, SettleSum null and RemainSum null give 500. BCSettleSum starts as the dialect's
// float cast of 0, so the amount column is numeric before anything is typed. XZ starts at 'N'.
ReportStatement TdmlOnAccountBills_D::ListStatement(const db::Dialect& dialect, bool paying, int compId,
                                                    const ReportFilter& f) {
    ReportStatement s;
    s.Params.insert(QStringLiteral("CompID"), compId);
    s.Params.insert(billstate::Params());
    s.Sql =
        QStringLiteral(
            R"(SELECT 'N' AS XZ, h.CompID, h.StockOrderID, h.StockOrderNumber, h.StockOrderDate, h.DeptID,
                    h.Style, h.State, h.ClientID, h.ClientNumber, h.InvoiceTyoe, h.InvoiceNumber,
                    h.Returned, h.Memo, h.BusinessMan, COALESCE(h.IsCancel, 'N') AS IsCancel, h.TotalSum,
                    COALESCE(h.SettleSum, 0) AS SettleSum,
                    COALESCE(h.RemainSum, COALESCE(h.TotalSum, 0) - COALESCE(h.SettleSum, 0)) AS RemainSum,
                    %1 AS BCSettleSum, h.SettleDate, c.ClientName, c.ClientLinker, c.MobilePhone,
                    d.DeptName, pe.PERSON_NAME
                FROM StockOrder h
                LEFT JOIN Client c ON c.CompID = h.CompID AND c.ClientID = h.ClientID
                    AND c.ClientType = '%2'
                LEFT JOIN Dept d ON d.CompID = h.CompID AND d.DeptID = h.DeptID
                LEFT JOIN PERSON pe ON pe.CompID = h.CompID AND pe.PERSON_ID = h.BusinessMan
                WHERE h.CompID = :CompID AND h.Style = '挂帐结算' AND %3)")
            .arg(
                dialect.castFloat(QStringLiteral("0")), paying ? QStringLiteral("S") : QStringLiteral("C"),
                paying
                    ? QStringLiteral("h.State IN (:OnAccount, :PaidOut) AND h.StockOrderType IN ('采购入库', "
                                     "'采购退货')")
                    : QStringLiteral("h.State IN (:OnAccount, :Settled) AND h.StockOrderType = '销售出库'"));
    if (f.Mode == 1) {
        s.Sql += f.DialogCondition(s.Params);
    } else {
        s.Sql += f.Period(QStringLiteral("h.StockOrderDate"), s.Params);
        s.Sql += f.SearchIn(
            dialect,
            {QStringLiteral("c.ClientName"), QStringLiteral("c.SpellCode"), QStringLiteral("c.MobilePhone")},
            s.Params);
    }
    // Each filter piece is appended straight after the base condition and binds its own values
    // into s.Params, so the text and its parameters are built together.
    s.Sql += f.ShopIn(QStringLiteral("h.DeptID"), s.Params);
    // ORDER BY goes last because the filter pieces above still extend the WHERE clause.
    s.Sql += QStringLiteral(" ORDER BY h.ClientID, h.StockOrderDate, h.StockOrderID");
    return s;
}

void TdmlOnAccountBills_D::Query(const ReportFilter& filter) {
    // Without a connection the list is left as it was.
    if (!Connection)
        return;
    const ReportStatement s = ListStatement(Connection->dialect(), m_paying, GetCompID(), filter);
    ReopenData(s.Sql, s.Params);
}

double TdmlOnAccountBills_D::OpenAmount() const {
    return qryClientData->value(QStringLiteral("RemainSum")).toDouble();
}

QString TdmlOnAccountBills_D::WithoutAmountText(int row) const {
    const db::ClientDataSet& ds = *qryClientData;
    return SettlementWithoutAmountText(
        m_paying, ds.valueAt(row, ds.fieldIndex(QStringLiteral("StockOrderNumber"))).toString());
}

// A refusal comes only when the open amount matches zero under SameCents. Its text names the
// current row's bill number through WithoutAmountText.
TRuleOutcome TdmlOnAccountBills_D::SettleCurrentRefusal() const {
    if (!SameCents(OpenAmount(), 0))
        return {};
    return TRuleOutcome::Refusal(WithoutAmountText(qryClientData->row()));
}

void TdmlOnAccountBills_D::SetAmount(double amount) {
    // Collections ignore typed amounts, and a row that CanTick rejects is left untouched. The
    // value is posted at once so the ticked amount is held in the data set.
    if (!m_paying || !CanTick())
        return;
    db::ClientDataSet& ds = *qryClientData;
    if (!ds.isEditing())
        ds.edit();
    ds.setValue(QStringLiteral("BCSettleSum"), amount);
    ds.post();
}

QVector<TBillSettlement> TdmlOnAccountBills_D::Ticked() const {
    QVector<TBillSettlement> out;
    const db::ClientDataSet& ds = *qryClientData;
    // An inactive list yields no settlements. The column indexes are looked up once and then read
    // for each ticked row.
    if (!ds.active())
        return out;
    const int id = ds.fieldIndex(QStringLiteral("StockOrderID"));
    const int amount = ds.fieldIndex(QStringLiteral("BCSettleSum"));
    for (int r : TickedRows())
        out.append({ds.valueAt(r, id).toLongLong(), ds.valueAt(r, amount).toDouble()});
    return out;
}

TPostingOutcome TdmlOnAccountBills_D::SettleTicked(const TPaymentInfo& pay, const QDate& payDate) {
    if (!Connection)
        return {};
    // Server time stamps the settlement. payDate only reaches the paying routine; collections take
    // no voucher date.
    const QDateTime now = Connection->serverNow();
    return m_paying ? PaySupplierBills(*Connection, GetCompID(), Ticked(), GetUserName(), now, payDate, pay)
                    : CollectSalesBills(*Connection, GetCompID(), Ticked(), GetUserName(), now, pay);
}

TPostingOutcome TdmlOnAccountBills_D::SettleCurrent(const TPaymentInfo& pay) {
    if (!Connection || !CanTick())
        return {};
    const db::ClientDataSet& ds = *qryClientData;
    // The single bill settles its full RemainSum. When paying, the voucher date is the server's
    // current date.
    const QVector<TBillSettlement> one{{ds.value(QStringLiteral("StockOrderID")).toLongLong(),
                                        ds.value(QStringLiteral("RemainSum")).toDouble()}};
    const QDateTime now = Connection->serverNow();
    const TPostingOutcome r =
        m_paying ? PaySupplierBills(*Connection, GetCompID(), one, GetUserName(), now, now.date(), pay)
                 : CollectSalesBills(*Connection, GetCompID(), one, GetUserName(), now, pay);
    // After a successful settlement the row is marked settled. Example: SettleSum 200 with 300
    // open becomes 500, RemainSum becomes 0, State takes the side's settled word, and the tick and
    // typed amount are cleared.
    if (r.Done) {
        // The row shows what the bill now holds; the rest of the list stays as it was.
        db::ClientDataSet& row = *qryClientData;
        WithoutTickRule([&] {
            row.edit();
            row.setValue(QStringLiteral("SettleSum"),
                         row.value(QStringLiteral("SettleSum")).toDouble() + one.first().Amount);
            row.setValue(QStringLiteral("RemainSum"), 0.0);
            row.setValue(QStringLiteral("State"), SettledState());
            row.setValue(QStringLiteral("XZ"), QStringLiteral("N"));
            row.setValue(QStringLiteral("BCSettleSum"), 0.0);
            row.post();
        });
    }
    return r;
}

#include "moc_TdmlOnAccountBills_D.cpp"
