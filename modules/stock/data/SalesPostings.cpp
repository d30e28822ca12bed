/*
 * Posts, prepays and audits sales outbound bills, and works out a sales bill's totals. Posting and
 * prepaying each run inside RunTradePosting under their own failure prefix. Each loads the trade
 * bill and runs the same chain of checks in a fixed order: the bill must exist as a sales bill,
 * then the step rule must allow it, then the stock check must pass. Only after that does it write
 * a receipt voucher through writeReceipt and settle the bill. Auditing hands AuditTradeBill a
 * check that returns an empty text to pass, and a success text.
 */
#include "SalesPostings.h"

#include "Connection.h"
#include "StockBillKinds.h"
#include "StockUtils.h"
#include "TradeBillPostings.h"
#include "VoucherUtils.h"

namespace {

// These are the account types the receipt voucher is written under: a full collection uses
// kReceivable and an advance uses kAdvanceReceipt.
const QString kReceivable = QStringLiteral("应收收款");
const QString kAdvanceReceipt = QStringLiteral("预收款");

// A bill that was not found and a bill of another type are treated alike, so both give the same
// "该单据不存在" refusal.
bool isSales(const TTradeBill& b) {
    return b.Found && b.Type == kSalesType;
}

void writeReceipt(db::Connection& conn, int compId, const TTradeBill& b, const TPaymentInfo& pay,
                  const QString& accountType, const QString& user, const QDateTime& now) {
    // Every sales receipt uses the prefix "XS-" with 3. The flag after the account type is true
    // only for an advance receipt.
    WriteBillPayment(conn, compId, b, pay, QStringLiteral("XS-"), 3, accountType,
                     accountType == kAdvanceReceipt, QStringLiteral("向【%1】的【%2】等单据收款%3元"),
                     QStringLiteral("销售结算"), user, now);
}

} // namespace

TPostingOutcome PostSalesBill(db::Connection& conn, int compId, qint64 stockOrderId, const QString& user,
                              const QDateTime& now, const TPaymentInfo& pay) {
    // Each refusal returned by the lambda ends the posting before anything is written, because the
    // voucher and the settle calls come after every check.
    return RunTradePosting(conn, QStringLiteral("销售出库入帐失败,原因："), [&]() -> TPostingOutcome {
        const TTradeBill b = LoadTradeBill(conn, compId, stockOrderId);
        if (!isSales(b))
            return TradeRefusal(QStringLiteral("该单据不存在！"));
        if (const TRuleOutcome r = TradeStepRefusal(TTradeStep::Pay, b); !r.isNone())
            return TradeRefusal(r.text);
        if (TPostingOutcome s = TradeStockRefusal(conn, compId, b); !s.Done)
            return s;
        // A cash bill must be paid to the cent of what remains. For example, RemainSum 120.50 and
        // a payment of 120.50 writes the voucher, then sets SettleSum to SettleSum + 120.50, the
        // remainder to 0 and the state to settled. An on-account bill writes no voucher and keeps
        // its amounts.
        if (b.Style == kCashSettlement) {
            if (!SameCents(pay.Total(), b.RemainSum))
                return TradeRefusal(QStringLiteral("【结算合计】必须与【实收合计】相等！"));
            writeReceipt(conn, compId, b, pay, kReceivable, user, now);
            SettleTradeBill(conn, compId, b, billstate::kSettled, b.SettleSum + b.RemainSum, 0.0, user, now);
        } else {
            SettleTradeBill(conn, compId, b, billstate::kOnAccount, b.SettleSum, b.RemainSum, user, now);
        }
        return {true, QStringLiteral("销售出库入帐完成"), {}, {}};
    });
}

TPostingOutcome PrepaySalesBill(db::Connection& conn, int compId, qint64 stockOrderId, const QString& user,
                                const QDateTime& now, const TPaymentInfo& pay) {
    return RunTradePosting(conn, QStringLiteral("预收款失败,原因："), [&]() -> TPostingOutcome {
        const TTradeBill b = LoadTradeBill(conn, compId, stockOrderId);
        if (!isSales(b))
            return TradeRefusal(QStringLiteral("该单据不存在！"));
        if (const TRuleOutcome r = TradeStepRefusal(TTradeStep::Prepay, b); !r.isNone())
            return TradeRefusal(r.text);
        if (TPostingOutcome s = TradeStockRefusal(conn, compId, b); !s.Done)
            return s;
        // The refusal text states the rule: the advance may not exceed the bill's open amount
        // RemainSum.
        if (!WithinOpenAmount(pay.Total(), b.RemainSum))
            return TradeRefusal(QStringLiteral("预收款金额不能超出单据的未收金额！"));
        writeReceipt(conn, compId, b, pay, kAdvanceReceipt, user, now);
        // The advance moves from the open amount to the settled amount. For example, SettleSum 0
        // and RemainSum 300 with a payment of 100 gives SettleSum 100 and RemainSum 200, and the
        // bill is left on account.
        SettleTradeBill(conn, compId, b, billstate::kOnAccount, b.SettleSum + pay.Total(),
                        b.RemainSum - pay.Total(), user, now);
        return {true, QStringLiteral("预收款完成"), {}, {}};
    });
}

TPostingOutcome AuditSalesBill(db::Connection& conn, int compId, qint64 stockOrderId, const QString& user,
                               const TBillRights& rights, const QDateTime& now) {
    // The checks run in order: existence, then the step rule, then a repeated audit, then the
    // state. A bill still unposted is refused only after the repeat check has passed.
    return AuditTradeBill(
        conn, compId, stockOrderId, user, rights, now,
        [](const TTradeBill& b) -> QString {
            if (!isSales(b))
                return QStringLiteral("该单据不存在！");
            if (const TRuleOutcome r = TradeStepRefusal(TTradeStep::Audit, b); !r.isNone())
                return r.text;
            if (b.IsCensor == QStringLiteral("Y"))
                return QStringLiteral("已经审核不允许重复审核！");
            if (b.State != billstate::kOnAccount && b.State != billstate::kSettled)
                return QStringLiteral("该出库单还未入帐，不允许审核操作！");
            return {};
        },
        [](const TTradeBill&) { return QStringLiteral("该出库单审核成功！"); });
}

// The total is rounded first and the remainder is taken from the rounded total. For example, 1000
// + 50 - 30 gives 1020, and with 400 settled the remainder is 620.
TSalesTotals SalesBillTotals(double taxTotalSum, double carrySum, double balanceSum, double settleSum) {
    const double total = RoundCents(taxTotalSum + carrySum - balanceSum);
    return {total, RoundCents(total - settleSum)};
}
