/*
 * Settles on-account trade bills against one payment. settle does the shared work, and the two
 * public functions only fill a Side with the bill types, final state, texts and date that differ
 * between paying suppliers and collecting sales. Totals are checked before the transaction. Inside
 * it, every bill is read and checked before anything is written; then the voucher is written and
 * each bill is updated in the order given.
 */
#include "OnAccountSettlements.h"

#include "Connection.h"
#include "StateWords.h"
#include "TradeBillPostings.h"
#include "VoucherUtils.h"

namespace {

// Fields are positional in the two callers' brace initialisers, so their order here must stay as
// it is.
struct Side {
    QStringList types;    // the bill types settled
    QString settled;      // the state of a bill with nothing open
    QString accountType;  // of the voucher
    QString billType;     // of the items
    QString summary;      // with partner, first bill's number and its open amount
    QString failure;      // prefix of a database error
    QString done;         // success text
    QString totalsDiffer; // the pay types do not add up to the amounts
    bool paying;          // supplier payments; otherwise sales collections
};

TPostingOutcome settle(db::Connection& conn, int compId, const QVector<TBillSettlement>& bills,
                       const QString& user, const QDateTime& now, const QDate& orderDate,
                       const TPaymentInfo& pay, const Side& side) {
    if (bills.isEmpty())
        return TradeRefusal(QStringLiteral("请选择需要还款的单据！"));
    // Example: two bills settled with 30 and 70 need a payment totalling 100 to the cent, or the
    // side's totals text is returned without opening a transaction.
    double sum = 0;
    for (const TBillSettlement& s : bills)
        sum += s.Amount;
    if (!SameCents(sum, pay.Total()))
        return TradeRefusal(side.totalsDiffer);
    return RunTradePosting(conn, side.failure, [&]() -> TPostingOutcome {
        QVector<TTradeBill> read;
        for (const TBillSettlement& s : bills) {
            const TTradeBill b = LoadTradeBill(conn, compId, s.StockOrderID);
            if (!b.Found || !side.types.contains(b.Type))
                return TradeRefusal(QStringLiteral("该单据不存在！"));
            // The duplicate test comes after this one, so a repeated bill is reported as repeated
            // only once it has passed the state checks. Any refusal in this loop leaves the
            // voucher and all bills unwritten.
            if (b.Style != QStringLiteral("挂帐结算") || b.State != billstate::kOnAccount)
                return TradeRefusal(
                    QStringLiteral("单据【%1】不是挂帐\"入帐\"状态，不允许结算！").arg(b.Number));
            for (const TTradeBill& earlier : read)
                if (earlier.StockOrderID == b.StockOrderID)
                    return TradeRefusal(QStringLiteral("单据【%1】重复结算！").arg(b.Number));
            if (SameCents(s.Amount, 0))
                return TradeRefusal(SettlementWithoutAmountText(side.paying, b.Number));
            if (!WithinOpenAmount(s.Amount, b.RemainSum))
                return TradeRefusal(QStringLiteral("单据【%1】的结算金额超出未结金额！").arg(b.Number));
            read.append(b);
        }
        // The summary quotes the first bill's open amount before this settlement, not the amount
        // settled now.
        const TTradeBill& first = read.first();
        TTradeVoucher v;
        v.Prefix = QStringLiteral("SK-");
        v.Width = 3;
        // Collections pass now.date(), so their voucher is always dated today; payments use the
        // chosen date.
        v.OrderDate = orderDate.startOfDay();
        v.DeptID = first.DeptID;
        v.AccountType = side.accountType;
        v.PayType1 = pay.PayType1;
        v.PayType2 = pay.PayType2;
        v.PayType3 = pay.PayType3;
        v.PayNumber1 = pay.PayNumber1;
        v.PayNumber2 = pay.PayNumber2;
        v.PayNumber3 = pay.PayNumber3;
        v.ClientID = first.ClientID;
        v.Summary = side.summary.arg(first.ClientName, first.Number, MoneyText(first.RemainSum));
        v.BillType = side.billType;
        for (const TBillSettlement& s : bills)
            v.Items.append({s.StockOrderID, s.Amount, s.Amount, QStringLiteral("Y"), side.accountType});
        WriteTradeVoucher(conn, compId, v, user, now);
        // read and bills share indices because every bill was either appended in order or ended
        // the loop with a refusal. Example: open 100, settled 30 leaves 70 and the bill stays 入帐;
        // settled 100 leaves 0, which is written as exactly 0.0 and moves the bill to the side's
        // settled state.
        for (int i = 0; i < read.size(); ++i) {
            const TTradeBill& b = read.at(i);
            const double remain = b.RemainSum - bills.at(i).Amount;
            UpdateTradeBillOrRefuse(
                conn, compId, b,
                QStringLiteral("State = :State, SettleSum = :Settle, RemainSum = :Remain, Updater = :User, "
                               "UpdateTime = :Now"),
                {{QStringLiteral("State"), SameCents(remain, 0) ? side.settled : billstate::kOnAccount},
                 {QStringLiteral("Settle"), b.SettleSum + bills.at(i).Amount},
                 {QStringLiteral("Remain"), SameCents(remain, 0) ? 0.0 : remain},
                 {QStringLiteral("User"), user},
                 {QStringLiteral("Now"), now}});
        }
        return {true, side.done, {}, {}};
    });
}

} // namespace

QString SettlementWithoutAmountText(bool paying, const QString& number) {
    return paying ? QStringLiteral("单据【%1】的本次付款金额为0，请输入本次付款金额！").arg(number)
                  : QStringLiteral("单据【%1】的欠款金额为0，不能收款！").arg(number);
}

// Purchase receipts and returns are both accepted; a fully settled one becomes kPaidOut.
TPostingOutcome PaySupplierBills(db::Connection& conn, int compId, const QVector<TBillSettlement>& bills,
                                 const QString& user, const QDateTime& now, const QDate& payDate,
                                 const TPaymentInfo& pay) {
    return settle(conn, compId, bills, user, now, payDate, pay,
                  {{QStringLiteral("采购入库"), QStringLiteral("采购退货")},
                   billstate::kPaidOut,
                   QStringLiteral("应付付款"),
                   QStringLiteral("采购结算"),
                   QStringLiteral("向【%1】的【%2】等单据付款%3元"),
                   QStringLiteral("采购付款失败,原因："),
                   QStringLiteral("采购付款完成"),
                   QStringLiteral("【结算合计】必须与【实付合计】相等！"),
                   true});
}

// Only sales issues are accepted; a fully settled one becomes kSettled.
TPostingOutcome CollectSalesBills(db::Connection& conn, int compId, const QVector<TBillSettlement>& bills,
                                  const QString& user, const QDateTime& now, const TPaymentInfo& pay) {
    return settle(conn, compId, bills, user, now, now.date(), pay,
                  {{QStringLiteral("销售出库")},
                   billstate::kSettled,
                   QStringLiteral("应收收款"),
                   QStringLiteral("销售结算"),
                   QStringLiteral("向【%1】的【%2】等单据收款%3元"),
                   QStringLiteral("销售收款失败,原因："),
                   QStringLiteral("销售收款完成"),
                   QStringLiteral("【结算合计】必须与【实收合计】相等！"),
                   false});
}
