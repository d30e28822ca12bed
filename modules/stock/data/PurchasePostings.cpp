/*
 * Carries out the postings of purchase receipts and returns: paying, prepaying, auditing, reverse
 * auditing, refunding and writing off. Each public function hands RunTradePosting (or
 * AuditTradeBill) the work as lambdas that check rights where needed, load the bill with
 * LoadTradeBill, return a refusal on the first failed check, and then write vouchers and the
 * bill's new state. Refund and write-off share two steps. heldPayments sums, in cents, the bill's
 * share of the vouchers that settled it, grouped by account type and settlement accounts.
 * writeBackGroups then writes one negative voucher per group. Write-off first writes a negative
 * copy of the bill with writeOffCopy and hangs its negative vouchers on that copy, while refund
 * hangs them on the bill itself.
 */
#include "PurchasePostings.h"

#include "Connection.h"
#include "DbError.h"
#include "PublicUtils.h"
#include "Query.h"
#include "StockBillKinds.h"
#include "StockUtils.h"
#include "TradeBillPostings.h"
#include "Transaction.h"
#include "VoucherUtils.h"

#include <cmath>
#include <functional>
#include <map>
#include <tuple>

namespace {

// The account types that heldPayments filters by: refunds and receipt write-offs may take both,
// and return write-offs take only the payable one.
const QString kPayable = QStringLiteral("应付付款");
const QString kPrepayment = QStringLiteral("预付款");
// Stamped as BillType on every voucher written here, and used by heldPayments to pick voucher
// items, so refunds and write-offs only see items carrying this type.
const QString kBillType = QStringLiteral("采购结算");

// Audit and reverse audit accept either kind of bill through this check, while the other postings
// each demand one exact type.
bool isPurchase(const TTradeBill& b) {
    return b.Found && (b.Type == kPurchaseReceiptType || b.Type == kPurchaseReturnType);
}

// The bill counts as posted only when it is on account or paid out; audit and the return write-off
// refuse anything else.
bool posted(const TTradeBill& b) {
    return b.State == billstate::kOnAccount || b.State == billstate::kPaidOut;
}

// The bill's word in the messages that differ between receipts and returns.
QString billWord(const TTradeBill& b) {
    return b.Type == kPurchaseReturnType ? QStringLiteral("该退货单") : QStringLiteral("该采购入库单");
}

// One group of payments of a bill: the account type and the three settlement accounts, with the
// bill's share of the amounts in cents.
using GroupKey = std::tuple<QString, QString, QString, QString>;
// The three account amounts are kept in integer cents, so adding many vouchers' shares does not
// pile up floating-point error; total() is what a group's voucher carries.
struct GroupCents {
    qint64 pay[3] = {0, 0, 0};
    qint64 total() const { return pay[0] + pay[1] + pay[2]; }
};

// Rounds to the nearest cent with halves away from zero: 0.125 gives 13 and -0.125 gives -13.
qint64 cents(double v) {
    return std::llround(v * 100.0);
}

// The payments still held by the bill, grouped in a fixed order. A voucher that settled several
// bills counts with the bill's own share (its item's SettleSum), split over the accounts in the
// voucher's proportions; groups that net to nothing are left out.
std::map<GroupKey, GroupCents> heldPayments(db::Connection& conn, int compId, qint64 billId,
                                            const QStringList& accountTypes) {
    // Builds one named placeholder per account type (":T0, :T1" for two types) and binds each
    // value by name, so the types are never pasted into the SQL text.
    QString in;
    QVariantMap binds;
    for (int i = 0; i < accountTypes.size(); ++i) {
        in += (i ? QStringLiteral(", :T") : QStringLiteral(":T")) + QString::number(i);
        binds.insert(QStringLiteral("T") + QString::number(i), accountTypes.at(i));
    }
    // Reads every item of this bill that has the settlement bill type, joined to its voucher
    // header. COALESCE turns missing accounts into '' and missing amounts into 0, so keys and sums
    // never hold NULL.
    db::Query q(conn, QStringLiteral(
                          R"(SELECT o.AccountType, COALESCE(o.PayType1, ''), COALESCE(o.PayType2, ''),
                                  COALESCE(o.PayType3, ''), COALESCE(o.PayNumber1, 0),
                                  COALESCE(o.PayNumber2, 0), COALESCE(o.PayNumber3, 0),
                                  COALESCE(i.SettleSum, 0)
                              FROM AccountOrderItem i
                              JOIN AccountOrder o ON o.CompID = i.CompID AND o.OrderID = i.OrderID
                              WHERE i.CompID = :C AND i.BillID = :ID AND i.BillType = :BT
                                  AND o.AccountType IN (%1)
                              ORDER BY o.OrderID, i.OrderItemID)")
                          .arg(in));
    q.bind(QStringLiteral("C"), compId)
        .bind(QStringLiteral("ID"), billId)
        .bind(QStringLiteral("BT"), kBillType);
    q.bindAll(binds);
    q.exec();
    std::map<GroupKey, GroupCents> groups;
    while (q.next()) {
        const GroupKey key{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                           q.value(3).toString()};
        const qint64 pay[3] = {cents(q.value(4).toDouble()), cents(q.value(5).toDouble()),
                               cents(q.value(6).toDouble())};
        // share is the bill's own part of the voucher, while whole is the voucher's total over its
        // three accounts; the two differ when one voucher settled several bills.
        const qint64 share = cents(q.value(7).toDouble());
        const qint64 whole = pay[0] + pay[1] + pay[2];
        qint64 part[3] = {0, 0, 0};
        // A voucher whose total equals the bill's share is taken as it stands; otherwise the share
        // is split over the accounts in the voucher's proportions.
        if (whole == share) {
            std::copy(pay, pay + 3, part);
        } else if (whole != 0) {
            qint64 given = 0;
            for (int k = 0; k < 3; ++k) {
                // Each account gets its proportional part, rounded to the cent. For example, pay
                // {6000, 4000, 0} with share 3333 gives 2000 (from 1999.8) and 1333 (from 1333.2),
                // which together make 3333, so there is no rest.
                part[k] = std::llround(double(pay[k]) * double(share) / double(whole));
                given += part[k];
            }
            // The rounding rest goes to the first account that carries an amount.
            for (int k = 0; k < 3; ++k)
                if (pay[k] != 0) {
                    // The rest makes the parts add up exactly to share. For example, pay {1, 1, 1}
                    // with share 2 rounds each part to 1, giving 3; the rest of -1 goes to the
                    // first account, leaving {0, 1, 1}.
                    part[k] += share - given;
                    break;
                }
        } else {
            // A voucher whose accounts hold nothing still carries the bill's share, and that share
            // is booked on the first account.
            part[0] = share;
        }
        // operator[] starts a group at zero on first sight, and later rows of the same key add
        // into it, so an earlier negative voucher of the same accounts offsets the payment it gave
        // back.
        GroupCents& g = groups[key];
        for (int k = 0; k < 3; ++k)
            g.pay[k] += part[k];
    }
    // A group is dropped only when each of its three account sums is zero. A group whose accounts
    // cancel each other out, such as +100 and -100, is kept and yields a voucher of 0.
    for (auto it = groups.begin(); it != groups.end();)
        it = it->second.pay[0] == 0 && it->second.pay[1] == 0 && it->second.pay[2] == 0 ? groups.erase(it)
                                                                                        : std::next(it);
    // std::map orders groups by their key tuple, which fixes the order in which writeBackGroups
    // writes the vouchers.
    return groups;
}

// Writes one negative voucher per group on billId (the bill itself, or its write-off copy); returns
// the amount given back.
double writeBackGroups(db::Connection& conn, int compId, const TTradeBill& b,
                       const std::map<GroupKey, GroupCents>& groups, qint64 billId, const QString& prefix,
                       int width, const QString& summary, const QString& itemMemo, const QString& user,
                       const QDateTime& now) {
    // Summed in yuan from the groups' cents; RefundPurchaseBill moves SettleSum and RemainSum by
    // this value.
    double given = 0;
    for (const auto& [key, g] : groups) {
        const double amount = double(g.total()) / 100.0;
        given += amount;
        TTradeVoucher v;
        v.Prefix = prefix;
        v.Width = width;
        // The voucher is dated at the start of today, whereas WriteTradeVoucher receives the full
        // time in now.
        v.OrderDate = now.date().startOfDay();
        v.DeptID = b.DeptID;
        v.AccountType = std::get<0>(key);
        v.PayType1 = std::get<1>(key);
        v.PayType2 = std::get<2>(key);
        v.PayType3 = std::get<3>(key);
        // Each account is written negated, so the voucher offsets the positive amounts
        // heldPayments found.
        v.PayNumber1 = -double(g.pay[0]) / 100.0;
        v.PayNumber2 = -double(g.pay[1]) / 100.0;
        v.PayNumber3 = -double(g.pay[2]) / 100.0;
        v.ClientID = b.ClientID;
        // The summary template takes the supplier's name, the bill's number and the negated amount
        // as its %1, %2 and %3.
        v.Summary = summary.arg(b.ClientName, b.Number, MoneyText(-amount));
        v.BillType = kBillType;
        // The voucher has a single item on billId, with the negated amount in both of its amount
        // fields and the flag "Y".
        v.Items = {{billId, -amount, -amount, QStringLiteral("Y"), itemMemo}};
        WriteTradeVoucher(conn, compId, v, user, now);
    }
    return given;
}

// Checks in order: already written off, then audited, then not posted; an empty string lets the
// write-off go on. Receipts are checked by TradeStepRefusal instead.
QString returnWriteOffRefusal(const TTradeBill& b) {
    if (b.IsCancel == QStringLiteral("Y"))
        return QStringLiteral("已经冲销，不允许重复冲销！");
    if (b.IsCensor == QStringLiteral("Y"))
        return QStringLiteral("已经审核不允许冲销，若需要冲销请首先反审,再进行冲销！");
    if (!posted(b))
        return QStringLiteral("单据没有付款，不允许冲销！");
    return {};
}

// The negative copy of a bill written off: the header in the bill's state, then its lines from one
// block of the line counter in the order of the bill's lines, quantities and amounts negated.
qint64 writeOffCopy(db::Connection& conn, int compId, const TTradeBill& b, const QString& number,
                    const QString& user, const QDateTime& now) {
    // The copy's ID is taken from the header counter before the INSERT, so it can be returned and
    // used for the lines and vouchers.
    const qint64 copyId = NextID(conn, compId, QStringLiteral("StockOrder"));
    // Copies the header in the bill's own state, negating every money column. The copy is dated
    // today, notes the original's number in Memo, puts user and now into all audit fields, and is
    // written unaudited but already flagged written off ('N', 'Y').
    db::Query(conn,
              QStringLiteral(
                  R"(INSERT INTO StockOrder (CompID, StockOrderID, StockOrderNumber, StockOrderDate, DeptID,
                          DepotID, StockOrderType, Style, State, ClientID, ClientNumber, IndentNumber, Agio,
                          Returned, OStockOrderID, OStockOrderNumber, Summary, BusinessMan, OrderSource,
                          CarrySum, NoTaxTotalSum, TaxTotalSum, TaxSum, TotalSum, BalanceSum, RemainSum,
                          CostSum, ProfitSum, SettleSum, Memo, Creator, Updater, Accounter, CreateTime,
                          UpdateTime, AccountDate, SettleDate, IsCensor, IsCancel)
                      SELECT CompID, :Copy, :Number, :Today, DeptID, DepotID, StockOrderType, Style, State,
                          ClientID, ClientNumber, IndentNumber, Agio, Returned, OStockOrderID,
                          OStockOrderNumber, Summary, BusinessMan, OrderSource, -CarrySum, -NoTaxTotalSum,
                          -TaxTotalSum, -TaxSum, -TotalSum, -BalanceSum, -RemainSum, -CostSum, -ProfitSum,
                          -SettleSum, :Memo, :User, :User, :User, :Now, :Now, :Now, :Now, 'N', 'Y'
                      FROM StockOrder
                      WHERE CompID = :C AND StockOrderID = :ID)"))
        .bind(QStringLiteral("Copy"), copyId)
        .bind(QStringLiteral("Number"), number)
        .bind(QStringLiteral("Today"), now.date().startOfDay())
        .bind(QStringLiteral("Memo"), QStringLiteral("冲销【%1】单据").arg(b.Number))
        .bind(QStringLiteral("User"), user)
        .bind(QStringLiteral("Now"), now)
        .bind(QStringLiteral("C"), compId)
        .bind(QStringLiteral("ID"), b.StockOrderID)
        .exec();
    // A bill with no lines gets no line copies and does not consume any line IDs.
    if (b.Lines > 0) {
        // Reserves b.Lines IDs in one call. Subtracting 1 lets row_number() start at the first of
        // them: if NextID gives 501 for 3 lines, the copies get 501, 502 and 503 in the order of
        // the original lines' IDs.
        const qint64 base = NextID(conn, compId, QStringLiteral("StockOrderItem"), b.Lines) - 1;
        // Received quantities and amounts are negated, while the outgoing (CK) columns are written
        // as 0.
        db::Query(conn, QStringLiteral(
                            R"(INSERT INTO StockOrderItem (CompID, StockOrderItemID, StockOrderID, InvCode,
                              InvUnit, PackType, NoTaxPrice, Tax, TaxPrice, CostPrice, RefrencePrice, Agio,
                              IndentNumber, IndentItemID, BusinessMan, CostObject, Memo, PackAmount,
                              RKAmount, TaxSum, RKNoTaxTotalSum, RKTaxTotalSum, CostSum, ProfitSum,
                              CKAmount, CKNoTaxTotalSum, CKTaxTotalSum)
                          SELECT CompID, :Base + row_number() OVER (ORDER BY CompID, StockOrderItemID),
                              :Copy, InvCode, InvUnit, PackType, NoTaxPrice, Tax, TaxPrice, CostPrice,
                              RefrencePrice, Agio, IndentNumber, IndentItemID, BusinessMan, CostObject,
                              Memo, -PackAmount, -RKAmount, -TaxSum, -RKNoTaxTotalSum, -RKTaxTotalSum,
                              -CostSum, -ProfitSum, 0, 0, 0
                          FROM StockOrderItem
                          WHERE CompID = :C AND StockOrderID = :ID)"))
            .bind(QStringLiteral("Base"), base)
            .bind(QStringLiteral("Copy"), copyId)
            .bind(QStringLiteral("C"), compId)
            .bind(QStringLiteral("ID"), b.StockOrderID)
            .exec();
    }
    return copyId;
}

// The payment voucher of one bill (付款 or 预付款): receipts "CF-" with four digits, returns "CT-"
// with three.
void writePayment(db::Connection& conn, int compId, const TTradeBill& b, const TPaymentInfo& pay,
                  const QString& accountType, const QString& user, const QDateTime& now) {
    // A return's voucher is numbered "CT-" with 3 digits and a receipt's "CF-" with 4; the
    // prepayment flag is set only for the advance account type.
    const bool isReturn = b.Type == kPurchaseReturnType;
    WriteBillPayment(conn, compId, b, pay, isReturn ? QStringLiteral("CT-") : QStringLiteral("CF-"),
                     isReturn ? 3 : 4, accountType, accountType == kPrepayment,
                     QStringLiteral("向【%1】的【%2】等单据付款%3元"), kBillType, user, now);
}

} // namespace

namespace {

// This is the shared body of PayPurchaseReceipt and PayPurchaseReturn; ret chooses the required
// bill type and the wording of the messages.
TPostingOutcome payPurchase(db::Connection& conn, int compId, qint64 stockOrderId, const QString& user,
                            const QDateTime& now, const TPaymentInfo& pay, bool ret) {
    const QString failure =
        ret ? QStringLiteral("采购退货付款失败,原因：") : QStringLiteral("采购入库付款失败,原因：");
    return RunTradePosting(conn, failure, [&]() -> TPostingOutcome {
        const TTradeBill b = LoadTradeBill(conn, compId, stockOrderId);
        // A bill of the other kind is refused with the same "does not exist" message as a missing
        // one.
        if (!b.Found || b.Type != (ret ? kPurchaseReturnType : kPurchaseReceiptType))
            return TradeRefusal(QStringLiteral("该单据不存在！"));
        if (const TRuleOutcome r = TradeStepRefusal(TTradeStep::Pay, b); !r.isNone())
            return TradeRefusal(r.text);
        // The stock check runs after the step rules, and its own outcome is passed back unchanged
        // when it refuses.
        if (TPostingOutcome s = TradeStockRefusal(conn, compId, b); !s.Done)
            return s;
        // A cash bill must be paid exactly its open amount, compared in cents, and is settled in
        // full: with SettleSum 200 and RemainSum 800 it ends paid out with 1000 settled and 0
        // open.
        if (b.Style == kCashSettlement) {
            if (!SameCents(pay.Total(), b.RemainSum))
                return TradeRefusal(QStringLiteral("【结算合计】必须与【实付合计】相等！"));
            writePayment(conn, compId, b, pay, kPayable, user, now);
            SettleTradeBill(conn, compId, b, billstate::kPaidOut, b.SettleSum + b.RemainSum, 0.0, user, now);
        } else {
            // Any other style is only put on account, with its amounts unchanged; no voucher is
            // written and pay is not used.
            SettleTradeBill(conn, compId, b, billstate::kOnAccount, b.SettleSum, b.RemainSum, user, now);
        }
        return {true, ret ? QStringLiteral("采购退货付款完成") : QStringLiteral("采购入库付款完成"), {}, {}};
    });
}

TPostingOutcome writeOffPurchase(db::Connection& conn, int compId, qint64 stockOrderId, const QString& user,
                                 const TBillRights& rights, const QDateTime& now, bool ret) {
    const QString failure =
        ret ? QStringLiteral("采购退货冲销失败,原因：") : QStringLiteral("该采购入库单冲销失败,原因：");
    return RunTradePosting(conn, failure, [&]() -> TPostingOutcome {
        // Rights are checked before the bill is even loaded.
        if (!rights.MayRefund())
            return TradeRefusal(rights.RefundDenied());
        const TTradeBill b = LoadTradeBill(conn, compId, stockOrderId);
        if (!b.Found || b.Type != (ret ? kPurchaseReturnType : kPurchaseReceiptType))
            return TradeRefusal(QStringLiteral("该单据不存在！"));
        const QString refusal = ret ? returnWriteOffRefusal(b) : TradeStepRefusal(TTradeStep::Refund, b).text;
        if (!refusal.isEmpty())
            return TradeRefusal(refusal);
        // The copy's number comes from the bills' counter under "CT-" for returns and "CG-" for
        // receipts, dated today.
        const QString prefix = ret ? QStringLiteral("CT-") : QStringLiteral("CG-");
        const QString number = NewBillNumber(conn, compId, prefix, now.date());
        // The copy is written before the vouchers because they are booked on copyId.
        const qint64 copyId = writeOffCopy(conn, compId, b, number, user, now);
        const QStringList types = ret ? QStringList{kPayable} : QStringList{kPayable, kPrepayment};
        // Payments are read from the original bill's items, but the negative vouchers go on the
        // copy, so the original's voucher items are left as they were.
        const auto groups = heldPayments(conn, compId, stockOrderId, types);
        writeBackGroups(conn, compId, b, groups, copyId, ret ? QStringLiteral("CT-") : QStringLiteral("CF-"),
                        3, QStringLiteral("向【%1】的【%2】单据冲销%3元"), QStringLiteral("采购退回冲销"),
                        user, now);
        // The bill is flagged written off only after the copy and vouchers are written, with its
        // Memo naming the copy's number.
        UpdateTradeBillOrRefuse(
            conn, compId, b,
            QStringLiteral("IsCancel = 'Y', Memo = :Memo, Accounter = :User, AccountDate = "
                           ":Now, Updater = :User, UpdateTime = :Now"),
            {{QStringLiteral("Memo"), QStringLiteral("冲销单据【%1】").arg(number)},
             {QStringLiteral("User"), user},
             {QStringLiteral("Now"), now}});
        // The copy's number is passed back in the fourth field of the outcome.
        return {true,
                ret ? QStringLiteral("采购退货冲销完成") : QStringLiteral("该采购入库单，冲销完成"),
                {},
                number};
    });
}

} // namespace

// PayPurchaseReceipt and PayPurchaseReturn both run payPurchase, differing only in the ret flag.
TPostingOutcome PayPurchaseReceipt(db::Connection& conn, int compId, qint64 stockOrderId, const QString& user,
                                   const QDateTime& now, const TPaymentInfo& pay) {
    return payPurchase(conn, compId, stockOrderId, user, now, pay, false);
}

TPostingOutcome PayPurchaseReturn(db::Connection& conn, int compId, qint64 stockOrderId, const QString& user,
                                  const QDateTime& now, const TPaymentInfo& pay) {
    return payPurchase(conn, compId, stockOrderId, user, now, pay, true);
}

// The two write-off entry points likewise differ only in the ret flag passed to writeOffPurchase.
TPostingOutcome WriteOffPurchaseReceipt(db::Connection& conn, int compId, qint64 stockOrderId,
                                        const QString& user, const TBillRights& rights,
                                        const QDateTime& now) {
    return writeOffPurchase(conn, compId, stockOrderId, user, rights, now, false);
}

TPostingOutcome WriteOffPurchaseReturn(db::Connection& conn, int compId, qint64 stockOrderId,
                                       const QString& user, const TBillRights& rights, const QDateTime& now) {
    return writeOffPurchase(conn, compId, stockOrderId, user, rights, now, true);
}

// Only receipts can be prepaid, and the advance is limited by WithinOpenAmount against RemainSum.
TPostingOutcome PrepayPurchaseBill(db::Connection& conn, int compId, qint64 stockOrderId, const QString& user,
                                   const QDateTime& now, const TPaymentInfo& pay) {
    return RunTradePosting(conn, QStringLiteral("预付款失败,原因："), [&]() -> TPostingOutcome {
        const TTradeBill b = LoadTradeBill(conn, compId, stockOrderId);
        if (!b.Found || b.Type != kPurchaseReceiptType)
            return TradeRefusal(QStringLiteral("该单据不存在！"));
        if (const TRuleOutcome r = TradeStepRefusal(TTradeStep::Prepay, b); !r.isNone())
            return TradeRefusal(r.text);
        if (TPostingOutcome s = TradeStockRefusal(conn, compId, b); !s.Done)
            return s;
        if (!WithinOpenAmount(pay.Total(), b.RemainSum))
            return TradeRefusal(QStringLiteral("预付款金额不能超出单据的未付金额！"));
        writePayment(conn, compId, b, pay, kPrepayment, user, now);
        // With SettleSum 200, RemainSum 800 and an advance of 300, the bill goes on account with
        // 500 settled and 500 open.
        SettleTradeBill(conn, compId, b, billstate::kOnAccount, b.SettleSum + pay.Total(),
                        b.RemainSum - pay.Total(), user, now);
        return {true, QStringLiteral("预付款完成！"), {}, {}};
    });
}

TPostingOutcome AuditPurchaseBill(db::Connection& conn, int compId, qint64 stockOrderId, const QString& user,
                                  const TBillRights& rights, const QDateTime& now) {
    // The first lambda returns the refusal text, where empty means the audit may go ahead, and the
    // second builds the success message for the bill's kind.
    return AuditTradeBill(
        conn, compId, stockOrderId, user, rights, now,
        [](const TTradeBill& b) -> QString {
            if (!isPurchase(b))
                return QStringLiteral("该单据不存在！");
            // The step rules are checked before the already-audited and posted checks, so their
            // text wins when several checks fail.
            if (const TRuleOutcome r = TradeStepRefusal(TTradeStep::Audit, b); !r.isNone())
                return r.text;
            if (b.IsCensor == QStringLiteral("Y"))
                return QStringLiteral("已经审核，不允许重复审核！");
            if (!posted(b))
                return billWord(b) + QStringLiteral("还未付款，不允许进行\"审核\"操作！");
            return {};
        },
        [](const TTradeBill& b) { return billWord(b) + QStringLiteral("审核成功！"); });
}

TPostingOutcome WithdrawPurchaseAudit(db::Connection& conn, int compId, qint64 stockOrderId,
                                      const QString& user, const TBillRights& rights, const QDateTime& now) {
    // Only the audit fields are reset; State, the amounts and vouchers are untouched.
    return RunTradePosting(conn, QStringLiteral("反审失败,原因："), [&]() -> TPostingOutcome {
        if (!rights.MayReverseAudit())
            return TradeRefusal(rights.ReverseAuditDenied());
        const TTradeBill b = LoadTradeBill(conn, compId, stockOrderId);
        if (!isPurchase(b))
            return TradeRefusal(QStringLiteral("该单据不存在！"));
        // A bill that was never audited is refused rather than rewritten.
        if (b.IsCensor != QStringLiteral("Y"))
            return TradeRefusal(QStringLiteral("单据未审核，不允许反审！"));
        UpdateTradeBillOrRefuse(
            conn, compId, b,
            QStringLiteral("IsCensor = 'N', Censor = '', CheckoutDate = NULL, Updater = :User, "
                           "UpdateTime = :Now"),
            {{QStringLiteral("User"), user}, {QStringLiteral("Now"), now}});
        return {true, billWord(b) + QStringLiteral("已反审！"), {}, {}};
    });
}

// Only receipts can be refunded. Without withAdvance, advances stay with the bill and keep
// counting in SettleSum.
TPostingOutcome RefundPurchaseBill(db::Connection& conn, int compId, qint64 stockOrderId, const QString& user,
                                   const TBillRights& rights, const QDateTime& now, bool withAdvance) {
    return RunTradePosting(conn, QStringLiteral("该采购入库单退款失败,原因："), [&]() -> TPostingOutcome {
        if (!rights.MayRefund())
            return TradeRefusal(rights.RefundDenied());
        const TTradeBill b = LoadTradeBill(conn, compId, stockOrderId);
        if (!b.Found || b.Type != kPurchaseReceiptType)
            return TradeRefusal(QStringLiteral("该单据不存在！"));
        if (const TRuleOutcome r = TradeStepRefusal(TTradeStep::Refund, b); !r.isNone())
            return TradeRefusal(r.text);
        QStringList types{kPayable};
        if (withAdvance)
            types.append(kPrepayment);
        const auto groups = heldPayments(conn, compId, stockOrderId, types);
        // The refund vouchers are booked on the bill itself, numbered "CF-" with 4 digits like its
        // payments.
        const double refund = writeBackGroups(conn, compId, b, groups, stockOrderId, QStringLiteral("CF-"), 4,
                                              QStringLiteral("向【%1】的【%2】单据退款%3元"),
                                              QStringLiteral("采购退款"), user, now);
        // The bill goes back to in-work with the refund moved from settled to open: SettleSum 1000
        // and RemainSum 0 with 1000 refunded become 0 and 1000.
        UpdateTradeBillOrRefuse(
            conn, compId, b,
            QStringLiteral("State = :State, SettleSum = :Settle, RemainSum = :Remain, Accounter = '', "
                           "AccountDate = NULL, Updater = :User, UpdateTime = :Now"),
            {{QStringLiteral("State"), billstate::kInWork},
             {QStringLiteral("Settle"), b.SettleSum - refund},
             {QStringLiteral("Remain"), b.RemainSum + refund},
             {QStringLiteral("User"), user},
             {QStringLiteral("Now"), now}});
        return {true, QStringLiteral("该采购入库单，退款完成"), {}, {}};
    });
}
