/*
 * Carries out the two state changes of expense-type bills. Each entry point runs inside
 * RunPosting, reloads the bill with loadVoucher and checks it with ExpenseStepRefusal, the same
 * rules the editor asks beforehand. It then issues one UPDATE whose WHERE repeats the required
 * starting state. A zero-row update is read as another desktop having changed the bill first and
 * becomes a refusal.
 */
#include "ExpenseBillPostings.h"

#include "Connection.h"
#include "ExpenseBillKinds.h"
#include "Query.h"
#include "StockBillKinds.h"
#include "Transaction.h"
#include "VoucherUtils.h"

namespace {

// A bill as read back; found stays false when the row is absent or of another AccountType, and the
// other fields then keep their defaults.
struct Voucher {
    bool found = false;
    QString state;
    QString censored;
    int lines = 0;
    double lineSum = 0;
    QVariant date; // OrderDate as stored
};

// The bill as stored, with the count and sum of its lines; found only for the three kinds.
Voucher loadVoucher(db::Connection& conn, int compId, qint64 id) {
    // The correlated subqueries count the lines and sum their SettleSum; COALESCE makes a bill
    // with no lines sum to 0 instead of NULL.
    db::Query q(conn, QStringLiteral(R"(SELECT h.AccountType, h.OrderState, h.IsCensor, (SELECT COUNT(*)
                        FROM AccountOrderItem i
                        WHERE i.CompID = h.CompID
                            AND i.OrderID = h.OrderID), (SELECT COALESCE(SUM(i.SettleSum), 0)
                        FROM AccountOrderItem i
                        WHERE i.CompID = h.CompID AND i.OrderID = h.OrderID), h.OrderDate
                    FROM AccountOrder h
                    WHERE h.CompID = :C AND h.OrderID = :ID)"));
    q.bind(QStringLiteral("C"), compId).bind(QStringLiteral("ID"), id).exec();
    Voucher v;
    if (!q.next() || !FindExpenseBillKind(q.value(0).toString()))
        return v;
    v.found = true;
    v.state = q.value(1).toString();
    v.censored = q.value(2).toString();
    v.lines = q.value(3).toInt();
    v.lineSum = RoundCents(q.value(4).toDouble()); // held to the cent, without the sum's binary rest
    v.date = q.value(5);
    return v;
}

// Used both for the rule check and for a lost race, so the user sees one message either way.
const QString kPostWrongState = QStringLiteral("该单据不是\"在制\"状态，不允许入帐操作！");
const QString kAuditedTwice = QStringLiteral("已经审核，不允许重复审核！");

} // namespace

// Checks run in a fixed order. An empty bill is refused for either step, and posting then looks
// only at the state. Auditing looks at the audit flag before the state, so an already audited bill
// reports a second audit rather than a wrong state.
TRuleOutcome ExpenseStepRefusal(TExpenseStep step, int lines, const QString& state, const QString& censored) {
    if (lines == 0)
        return TRuleOutcome::Refusal(QStringLiteral("不能执行空单操作！"));
    if (step == TExpenseStep::Post)
        return TRuleOutcome::Refusal(state != billstate::kInWork ? kPostWrongState : QString());
    if (censored == QStringLiteral("Y"))
        return TRuleOutcome::Refusal(kAuditedTwice);
    if (state != billstate::kOnAccount)
        return TRuleOutcome::Refusal(QStringLiteral("该单据不是\"入帐\"状态，不允许审核操作！"));
    return {};
}

TPostingOutcome PostExpenseBill(db::Connection& conn, int compId, qint64 orderId, const TPaymentInfo& payment,
                                const QString& user, const QDateTime& now) {
    return RunPosting(conn, QStringLiteral("入帐失败,原因："), [&]() -> TPostingOutcome {
        const Voucher v = loadVoucher(conn, compId, orderId);
        if (!v.found)
            return PostingRefused(QStringLiteral("该单据不存在！"));
        if (const TRuleOutcome r = ExpenseStepRefusal(TExpenseStep::Post, v.lines, v.state, v.censored);
            !r.isNone())
            return PostingRefused(r.text);
        if (const QString r = RequiredDateRefusal(v.date, QStringLiteral("单据日期")); !r.isEmpty())
            return PostingRefused(r);
        // The payment must match the stored lines, not what the editor showed: lines summing to
        // 100.00 accept 60 + 40, while 99.99 is refused.
        if (!SameCents(payment.Total(), v.lineSum))
            return PostingRefused(QStringLiteral("【结算合计】必须与【实付合计】相等！"));
        // SettleSum takes the stored line sum and PayNumberSum the payment total; the check above
        // keeps them equal to the cent.
        db::Query q(conn,
                    QStringLiteral(R"(UPDATE AccountOrder SET PayType1 = :T1, PayType2 = :T2, PayType3 = :T3,
                    PayNumber1 = :N1, PayNumber2 = :N2, PayNumber3 = :N3, PayNumberSum = :NS,
                    SettleSum = :Sum, OrderState = :To, Accounter = :U, AccountDate = :Now, Updater = :U,
                    UpdateTime = :Now
                WHERE CompID = :C AND OrderID = :ID AND OrderState = :From)"));
        q.bind(QStringLiteral("T1"), payment.PayType1)
            .bind(QStringLiteral("T2"), payment.PayType2)
            .bind(QStringLiteral("T3"), payment.PayType3)
            .bind(QStringLiteral("N1"), payment.PayNumber1)
            .bind(QStringLiteral("N2"), payment.PayNumber2)
            .bind(QStringLiteral("N3"), payment.PayNumber3)
            .bind(QStringLiteral("NS"), payment.Total())
            .bind(QStringLiteral("Sum"), v.lineSum)
            .bind(QStringLiteral("To"), billstate::kOnAccount)
            .bind(QStringLiteral("U"), user)
            .bind(QStringLiteral("Now"), now)
            .bind(QStringLiteral("C"), compId)
            .bind(QStringLiteral("ID"), orderId)
            .bind(QStringLiteral("From"), billstate::kInWork)
            .exec();
        // Another desktop posted it first.
        if (q.numRowsAffected() != 1)
            return PostingRefused(kPostWrongState);
        return PostingDone(QStringLiteral("该单据入帐成功！"));
    });
}

TPostingOutcome AuditExpenseBill(db::Connection& conn, int compId, qint64 orderId, const QString& user,
                                 const QDateTime& now) {
    return RunPosting(conn, QStringLiteral("审核失败,原因："), [&]() -> TPostingOutcome {
        const Voucher v = loadVoucher(conn, compId, orderId);
        if (!v.found)
            return PostingRefused(QStringLiteral("该单据不存在！"));
        if (const TRuleOutcome r = ExpenseStepRefusal(TExpenseStep::Audit, v.lines, v.state, v.censored);
            !r.isNone())
            return PostingRefused(r.text);
        // COALESCE treats a NULL audit flag as not audited; the state guard means only a posted
        // bill can be marked.
        db::Query q(conn, QStringLiteral(R"(UPDATE AccountOrder SET IsCensor = 'Y', Censor = :U,
                            CheckOutDate = :Now, Updater = :U, UpdateTime = :Now
                        WHERE CompID = :C AND OrderID = :ID AND OrderState = :Posted
                            AND COALESCE(IsCensor, 'N') <> 'Y')"));
        q.bind(QStringLiteral("U"), user)
            .bind(QStringLiteral("Now"), now)
            .bind(QStringLiteral("C"), compId)
            .bind(QStringLiteral("ID"), orderId)
            .bind(QStringLiteral("Posted"), billstate::kOnAccount)
            .exec();
        // Zero rows can also mean the bill left the posted state since it was read; the refusal
        // text is still the repeated-audit one.
        if (q.numRowsAffected() != 1)
            return PostingRefused(kAuditedTwice);
        return PostingDone(QStringLiteral("该单据审核成功！"));
    });
}
