/*
 * Implements the shared posting steps of purchase and sales bills. A posting loads the bill inside
 * its transaction, row-locked on PostgreSQL. It checks the bill with TradeStepRefusal or
 * TradeStockRefusal, may write an account voucher through WriteBillPayment or WriteTradeVoucher,
 * and writes the bill's new columns last. That last write goes through UpdateTradeBill, which
 * changes the row only while its state, audit flag, write-off flag and settled amount still match
 * what LoadTradeBill read. When it no longer matches, UpdateTradeBillOrRefuse throws and
 * RunTradePosting refuses the posting. AuditTradeBill runs this sequence for the audit step.
 */
#include "TradeBillPostings.h"

#include "Connection.h"
#include "LineQuantities.h"
#include "PublicUtils.h"
#include "Query.h"
#include "StateWords.h"
#include "StockBillKinds.h"
#include "StockUtils.h"
#include "Transaction.h"
#include "VoucherUtils.h"

#include <cmath>

namespace {

// When the driver hands the date column back as text, it is parsed with the fixed "yyyy-MM-dd
// HH:mm:ss" pattern; text in any other pattern gives an invalid QDateTime. Any other type goes
// through toDateTime.
QDateTime dateTimeOf(const QVariant& v) {
    return v.typeId() == QMetaType::QString
               ? QDateTime::fromString(v.toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"))
               : v.toDateTime();
}

} // namespace

// Reads only the bill's fields, with no database access, so the same rule can judge the editor's
// copy and the copy re-read inside the transaction. An empty bill gives a Warning rather than a
// Refusal; Refund ignores the line count.
TRuleOutcome TradeStepRefusal(TTradeStep step, const TTradeBill& b) {
    const bool sales = b.Type == kSalesType;
    const bool open = b.State == billstate::kInWork;
    switch (step) {
    case TTradeStep::Audit:
        return b.Lines == 0 ? TRuleOutcome::Warning(QStringLiteral("不能执行空单操作！")) : TRuleOutcome();
    case TTradeStep::Pay:
        if (b.Lines == 0)
            return TRuleOutcome::Warning(QStringLiteral("不能执行空单操作！"));
        // Pay is allowed only in the kInWork state. Otherwise the refusal text is chosen by type:
        // sales bill, then purchase return, then every other type as a receipt.
        if (open)
            return {};
        return TRuleOutcome::Refusal(
            sales ? QStringLiteral("该出库单已经\"收讫\"或\"入帐\"，不允许入帐！")
            : b.Type == kPurchaseReturnType
                ? QStringLiteral("该退货单已经\"付讫\"或\"入帐\"，不允许付款！")
                : QStringLiteral("该入库单已经\"付讫\"或\"入帐\"，不允许重复付款！"));
    // The checks run in order (empty sales bill, then state, then settlement style), so the first
    // failing one decides the message.
    case TTradeStep::Prepay:
        // A receipt may take an advance before its lines are written; a sales bill may not.
        if (sales && b.Lines == 0)
            return TRuleOutcome::Warning(QStringLiteral("不能执行空单操作！"));
        if (!open)
            return TRuleOutcome::Refusal(
                sales ? QStringLiteral("该出库单不是【在制】状态，无法进行\"预收款\"操作！")
                      : QStringLiteral("该采购入库单不是【在制】状态，无法进行\"预付款\"操作！"));
        if (b.Style != kOnAccountSettlement)
            return TRuleOutcome::Refusal(
                sales ? QStringLiteral("只有【挂帐结算】的出库单，才能进行\"预收款\"操作!")
                      : QStringLiteral("只有【挂帐结算】的采购入库单，才能进行\"预付款\"操作!"));
        return {};
    // The cancel flag is checked before the audit flag, and only then the state, which must be
    // kOnAccount or kPaidOut. LoadTradeBill coalesces both flags to 'N', so a null column never
    // reads as "Y".
    case TTradeStep::Refund:
        if (b.IsCancel == QStringLiteral("Y"))
            return TRuleOutcome::Refusal(QStringLiteral("已经冲销，不允许退款！"));
        if (b.IsCensor == QStringLiteral("Y"))
            return TRuleOutcome::Refusal(
                QStringLiteral("已经审核，不允许退款，若需要退款，请首先反审,再进行退款！"));
        if (b.State != billstate::kOnAccount && b.State != billstate::kPaidOut)
            return TRuleOutcome::Refusal(QStringLiteral("单据没有付款，不允许退款！"));
        return {};
    }
    // Reached only for a value outside the four enumerators, which is then allowed.
    return {};
}

// RemainSum falls back to TotalSum minus SettleSum when the column is null: total 100 and settled
// 30 with no stored remainder read as 70. The client name comes from a subquery and is empty when
// no client row matches. The line count counts the stored StockOrderItem rows.
TTradeBill LoadTradeBill(db::Connection& conn, int compId, qint64 stockOrderId) {
    QString sql = QStringLiteral(
        R"(SELECT h.StockOrderNumber, h.StockOrderType, h.Style, h.State, COALESCE(h.IsCensor, 'N'),
                COALESCE(h.IsCancel, 'N'), h.DeptID, h.DepotID, h.ClientID, h.StockOrderDate,
                COALESCE(h.TotalSum, 0), COALESCE(h.SettleSum, 0),
                COALESCE(h.RemainSum, COALESCE(h.TotalSum, 0) - COALESCE(h.SettleSum, 0)),
                (SELECT c.ClientName FROM Client c WHERE c.CompID = h.CompID AND c.ClientID = h.ClientID),
                (SELECT COUNT(*)
                FROM StockOrderItem i
                WHERE i.CompID = h.CompID AND i.StockOrderID = h.StockOrderID)
            FROM StockOrder h
            WHERE h.CompID = :C AND h.StockOrderID = :ID)");
    // The row lock is added only on PostgreSQL. On other engines nothing is locked here, and only
    // the guard in UpdateTradeBill notices a concurrent change.
    if (conn.engine() == db::Engine::PostgreSQL)
        sql += QStringLiteral(" FOR UPDATE OF h");
    db::Query q(conn, sql);
    q.bind(QStringLiteral("C"), compId).bind(QStringLiteral("ID"), stockOrderId).exec();
    TTradeBill b;
    if (!q.next())
        return b;
    b.Found = true;
    b.StockOrderID = stockOrderId;
    // The value indices follow the order of the SELECT list, so a column added to or moved in that
    // list must shift these.
    b.Number = q.value(0).toString();
    b.Type = q.value(1).toString();
    b.Style = q.value(2).toString();
    b.State = q.value(3).toString();
    b.IsCensor = q.value(4).toString();
    b.IsCancel = q.value(5).toString();
    b.DeptID = q.value(6).toString();
    b.DepotID = q.value(7).toLongLong();
    b.ClientID = q.value(8).toLongLong();
    b.Date = dateTimeOf(q.value(9));
    b.TotalSum = q.value(10).toDouble();
    b.SettleSum = q.value(11).toDouble();
    b.RemainSum = q.value(12).toDouble();
    b.ClientName = q.value(13).toString();
    b.Lines = q.value(14).toInt();
    return b;
}

// The header takes its ID from NextID and its number from NewVoucherNumber, built on the prefix,
// now's date and the serial width. Each item takes its own NextID. Returns the header's number.
QString WriteTradeVoucher(db::Connection& conn, int compId, const TTradeVoucher& v, const QString& user,
                          const QDateTime& now) {
    AccountOrderRow order;
    order.CompID = compId;
    order.OrderID = NextID(conn, compId, QStringLiteral("AccountOrder"));
    // The number is dated by now, not by v.OrderDate, so both may differ.
    order.OrderNumber = NewVoucherNumber(conn, compId, v.Prefix, now.date(), v.Width);
    order.OrderDate = v.OrderDate;
    order.DeptID = v.DeptID;
    order.AccountType = v.AccountType;
    order.PayType1 = v.PayType1;
    order.PayType2 = v.PayType2;
    order.PayType3 = v.PayType3;
    order.PayNumber1 = v.PayNumber1;
    order.PayNumber2 = v.PayNumber2;
    order.PayNumber3 = v.PayNumber3;
    order.ClientID = v.ClientID;
    order.Summary = v.Summary;
    // The memo is built from all three account and amount pairs, including unused ones, as
    // PayTypeMemo receives them.
    order.Memo = PayTypeMemo(v.PayType1, v.PayNumber1, v.PayType2, v.PayNumber2, v.PayType3, v.PayNumber3);
    order.Poster = user;
    order.Time = now;
    InsertAccountOrder(conn, order);
    // An empty Items vector writes a header with no items.
    for (const TTradeVoucherItem& it : v.Items) {
        AccountOrderItemRow item;
        item.CompID = compId;
        item.OrderItemID = NextID(conn, compId, QStringLiteral("AccountOrderItem"));
        item.OrderID = order.OrderID;
        item.BillID = it.BillID;
        item.BillType = v.BillType;
        item.TotalSum = it.TotalSum;
        // HaveSum repeats the item's TotalSum.
        item.HaveSum = it.TotalSum;
        item.SettleSum = it.SettleSum;
        item.IsCompleted = it.IsCompleted;
        item.Memo = it.Memo;
        item.Poster = user;
        item.Time = now;
        InsertAccountOrderItem(conn, item);
    }
    return order.OrderNumber;
}

// Builds a one-item voucher for the bill and writes it; the voucher number returned by
// WriteTradeVoucher is dropped.
void WriteBillPayment(db::Connection& conn, int compId, const TTradeBill& b, const TPaymentInfo& pay,
                      const QString& prefix, int width, const QString& accountType, bool advance,
                      const QString& summary, const QString& billType, const QString& user,
                      const QDateTime& now) {
    TTradeVoucher v;
    v.Prefix = prefix;
    v.Width = width;
    // The voucher is dated at the start of now's day.
    v.OrderDate = now.date().startOfDay();
    v.DeptID = b.DeptID;
    v.AccountType = accountType;
    v.PayType1 = pay.PayType1;
    v.PayType2 = pay.PayType2;
    v.PayType3 = pay.PayType3;
    v.PayNumber1 = pay.PayNumber1;
    v.PayNumber2 = pay.PayNumber2;
    v.PayNumber3 = pay.PayNumber3;
    // The summary placeholders are filled as %1 the client name, %2 the bill number and %3 the
    // total as MoneyText formats it.
    v.Summary = summary.arg(b.ClientName, b.Number, MoneyText(b.TotalSum));
    v.BillType = billType;
    // The single item: bill ID, bill total, settled amount pay.Total(), completed "N" for an
    // advance and "Y" otherwise, and accountType as memo.
    v.Items = {{b.StockOrderID, b.TotalSum, pay.Total(), advance ? QStringLiteral("N") : QStringLiteral("Y"),
                accountType}};
    WriteTradeVoucher(conn, compId, v, user, now);
}

// The sets text is spliced into the statement with arg, and its placeholders are bound from values
// after the guard parameters. The settled amount matches within 0.005: read 30.00 still matches
// stored 30.004, but not 30.01.
bool UpdateTradeBill(db::Connection& conn, int compId, const TTradeBill& read, const QString& sets,
                     const QVariantMap& values) {
    db::Query q(conn, QStringLiteral(R"(UPDATE StockOrder SET %1
        WHERE CompID = :C AND StockOrderID = :ID AND State = :ReadState
            AND COALESCE(IsCensor, 'N') = :ReadCensor AND COALESCE(IsCancel, 'N') = :ReadCancel
            AND ABS(COALESCE(SettleSum, 0) - :ReadSettle) < 0.005)")
                          .arg(sets));
    q.bind(QStringLiteral("C"), compId)
        .bind(QStringLiteral("ID"), read.StockOrderID)
        .bind(QStringLiteral("ReadState"), read.State)
        .bind(QStringLiteral("ReadCensor"), read.IsCensor)
        .bind(QStringLiteral("ReadCancel"), read.IsCancel)
        .bind(QStringLiteral("ReadSettle"), read.SettleSum);
    q.bindAll(values);
    q.exec();
    // Exactly one row must change. Zero means the bill changed, vanished or belongs to another
    // company.
    return q.numRowsAffected() == 1;
}

// Both values are rounded to whole cents before comparing: amount 50.004 and open 50.00 both
// become 5000, so the amount passes. A negative open amount such as -20 accepts -20 to 0, and an
// open amount of 0 accepts only 0.
bool WithinOpenAmount(double amount, double open) {
    const qint64 a = std::llround(amount * 100.0);
    const qint64 o = std::llround(open * 100.0);
    return o >= 0 ? (a >= 0 && a <= o) : (a <= 0 && a >= o);
}

void UpdateTradeBillOrRefuse(db::Connection& conn, int compId, const TTradeBill& read, const QString& sets,
                             const QVariantMap& values) {
    // The throw leaves the posting body at once, so nothing written after this call runs.
    if (!UpdateTradeBill(conn, compId, read, sets, values))
        throw TPostingRefusal{QStringLiteral("单据已被其他用户修改，请刷新后重试！")};
}

void SettleTradeBill(db::Connection& conn, int compId, const TTradeBill& read, const QString& state,
                     double settleSum, double remainSum, const QString& user, const QDateTime& now) {
    // User and Now each appear twice in the SET text and are bound once by name.
    UpdateTradeBillOrRefuse(
        conn, compId, read,
        QStringLiteral("State = :State, SettleSum = :Settle, RemainSum = :Remain, Accounter "
                       "= :User, AccountDate = :Now, Updater = :User, UpdateTime = :Now"),
        {{QStringLiteral("State"), state},
         {QStringLiteral("Settle"), settleSum},
         {QStringLiteral("Remain"), remainSum},
         {QStringLiteral("User"), user},
         {QStringLiteral("Now"), now}});
}

// Checks run in order: the required date, the sign of the stored line quantities, then for
// outgoing kinds only the stock lock and shortages. A bill type with no known kind goes on
// unchecked.
TPostingOutcome TradeStockRefusal(db::Connection& conn, int compId, const TTradeBill& bill) {
    const TStockBillKind* kind = FindStockBillKind(bill.Type);
    if (!kind)
        return {true, {}, {}, {}};
    if (const QString refusal = RequiredDateRefusal(bill.Date, kind->DateLabel); !refusal.isEmpty())
        return TradeRefusal(refusal);
    if (const QString refusal =
            StoredQuantityRefusal(conn, compId, bill.StockOrderID, StockLineQuantity(*kind));
        !refusal.isEmpty())
        return TradeRefusal(refusal);
    // Only a bill that takes goods out holds and checks the stock it takes.
    if (kind->Check == OverStockForm::None)
        return {true, {}, {}, {}};
    // The bill's stock rows are locked before shortages are collected, so the check reads locked
    // rows.
    LockStockOfBill(conn, compId, bill.StockOrderID);
    // When over-stock is allowed, shortages are not collected at all and the posting goes on.
    if (IsSuperStockForbidden(conn, compId)) {
        const QVector<TStockShortage> shortages = CollectShortages(conn, compId, bill.StockOrderID);
        if (!shortages.isEmpty())
            return {false, QStringLiteral("不允许超库存出库！"), shortages, {}};
    }
    return {true, {}, {}, {}};
}

// The right is checked before the bill is read and locked. The refusal callback then also receives
// a bill with Found false, and the caller's text must refuse that case. The update guard then
// requires the bill unchanged since this read.
TPostingOutcome AuditTradeBill(db::Connection& conn, int compId, qint64 stockOrderId, const QString& user,
                               const TBillRights& rights, const QDateTime& now,
                               const std::function<QString(const TTradeBill&)>& refusal,
                               const std::function<QString(const TTradeBill&)>& done) {
    return RunTradePosting(conn, QStringLiteral("审核失败,原因："), [&]() -> TPostingOutcome {
        if (!rights.MayAudit())
            return TradeRefusal(rights.AuditDenied());
        const TTradeBill b = LoadTradeBill(conn, compId, stockOrderId);
        if (const QString refused = refusal(b); !refused.isEmpty())
            return TradeRefusal(refused);
        UpdateTradeBillOrRefuse(
            conn, compId, b,
            QStringLiteral("IsCensor = 'Y', Censor = :User, CheckoutDate = :Now, Updater = :User, "
                           "UpdateTime = :Now"),
            {{QStringLiteral("User"), user}, {QStringLiteral("Now"), now}});
        // done's text for the bill as read becomes the success message.
        return {true, done(b), {}, {}};
    });
}
