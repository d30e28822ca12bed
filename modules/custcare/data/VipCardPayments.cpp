/*
 * Takes the money for an issued card and pays it back, each inside the one transaction
 * RunCardPosting opens. WriteCardVoucher writes an AccountOrder header and its single item.
 * GrantCardPoints moves the card's point totals with a guarded update and then logs an
 * IntegralOrder row. PostCardPayment writes the receipt voucher and points first and changes the
 * card's state last. PostCardRefund reverses what the card's vouchers and granted points still
 * hold, then sends the card back to in-work. Because the state update comes last and is guarded, a
 * refusal there undoes the vouchers and points written before it.
 */
#include "VipCardPayments.h"

#include "Connection.h"
#include "CustCareValues.h"
#include "DbError.h"
#include "IntegralUtils.h"
#include "PublicUtils.h"
#include "Query.h"
#include "Transaction.h"
#include "VoucherUtils.h"

namespace {

// The BillType that ties a voucher to the card it was issued for. The refund's grouping query
// selects by this same text, so payment and refund must keep writing identical values or refunds
// would find nothing.
const QString kCardIssue = QStringLiteral("发卡结算");

} // namespace

void WriteCardVoucher(db::Connection& conn, const TCardUser& user, const TVipCard& card,
                      const TCardVoucher& v, const QDateTime& now) {
    // The header gets a fresh id from NextID and a daily number from NewVoucherNumber with the
    // voucher's prefix. OrderDate is midnight of the posting day, while Time keeps the full
    // moment.
    AccountOrderRow order;
    order.CompID = user.CompID;
    order.OrderID = NextID(conn, user.CompID, QStringLiteral("AccountOrder"));
    order.OrderNumber = NewVoucherNumber(conn, user.CompID, v.NumberPrefix, now.date());
    order.OrderDate = now.date().startOfDay();
    order.DeptID = v.DeptID;
    order.AccountType = v.AccountType;
    order.PayType1 = v.PayType1;
    order.PayType2 = v.PayType2;
    order.PayType3 = v.PayType3;
    order.PayNumber1 = v.PayNumber1;
    order.PayNumber2 = v.PayNumber2;
    order.PayNumber3 = v.PayNumber3;
    order.VipCardID = v.VipCardID;
    order.ClientID = card.ClientID;
    order.VehicleID = card.VehicleID;
    order.Summary = v.Summary;
    order.Memo = PayTypeMemo(v.PayType1, v.PayNumber1, v.PayType2, v.PayNumber2, v.PayType3, v.PayNumber3);
    order.Poster = user.UserName;
    order.Time = now;
    InsertAccountOrder(conn, order);
    // Each order gets exactly one item. HaveSum copies TotalSum, so the item always records the
    // whole amount as held.
    AccountOrderItemRow item;
    item.CompID = user.CompID;
    item.OrderItemID = NextID(conn, user.CompID, QStringLiteral("AccountOrderItem"));
    item.OrderID = order.OrderID;
    item.BillID = v.BillID;
    item.BillType = v.BillType;
    item.TotalSum = v.TotalSum;
    item.HaveSum = v.TotalSum;
    item.SettleSum = v.SettleSum;
    item.IsCompleted = v.IsCompleted;
    item.Memo = v.ItemMemo;
    item.Poster = user.UserName;
    item.Time = now;
    InsertAccountOrderItem(conn, item);
}

void GrantCardPoints(db::Connection& conn, const TCardUser& user, const TVipCard& card, double points,
                     double amount, qint64 codeId, const QString& deptId, const QString& personId,
                     const QDateTime& now) {
    // The WHERE clause lets the update through only while the remaining points plus P stay at or
    // above 0, with NULL counted as 0. For example, remaining 30 and P = -50 gives -20, so no row
    // changes and the posting is refused. TotalIntegral moves by the same P.
    db::Query q(conn, QStringLiteral(R"(UPDATE VipCard SET TotalIntegral = COALESCE(TotalIntegral, 0) + :P,
                        RemainIntegral = COALESCE(RemainIntegral, 0) + :P
                    WHERE CompID = :CompID AND CardID = :CardID AND COALESCE(RemainIntegral, 0) + :P >= 0)"));
    q.bind(QStringLiteral("P"), points)
        .bind(QStringLiteral("CompID"), user.CompID)
        .bind(QStringLiteral("CardID"), card.CardID)
        .exec();
    // Zero rows means either too few points or no such card. Both cases throw, so the caller's
    // transaction rolls back.
    if (q.numRowsAffected() != 1)
        throw TPostingRefusal{QStringLiteral("会员卡剩余积分不足，不允许扣减！"), true};
    // The log row is written only after the totals changed. Its OrderType is 充值赠送 even when points
    // is negative, as in a refund, which lets the refund's sum query net grants and take-backs
    // together.
    IntegralOrderRow row;
    row.CompID = user.CompID;
    row.OrderID = NextID(conn, user.CompID, QStringLiteral("IntegralOrder"));
    row.CardID = card.CardID;
    row.ClientID = card.ClientID;
    row.DeptID = deptId;
    row.IntegralSum = points;
    row.CodeID = codeId;
    row.OrderDate = now.date().startOfDay();
    row.OrderType = QStringLiteral("充值赠送");
    row.PersonID = personId;
    // Reads like 充值…元送…积分, with the amount and the points each formatted by MoneyText; a refund
    // passes both values negative.
    row.Memo = QStringLiteral("充值%1元送%2积分").arg(MoneyText(amount), MoneyText(points));
    row.Creator = user.UserName;
    row.CreateTime = now;
    InsertIntegralOrder(conn, row);
}

// Only items whose ConsumeType is not exactly 次数 count, since pure count items carry no end date.
// NULL types are compared as empty text, so they are included.
QDate MaxItemEndDate(db::Connection& conn, int compId, qint64 cardId) {
    db::Query q(conn, QStringLiteral(R"(SELECT MAX(EndDate)
                    FROM VipCardItem
                    WHERE CompID = :CompID AND CardID = :CardID AND COALESCE(ConsumeType, '') <> :Count)"));
    q.bind(QStringLiteral("CompID"), compId)
        .bind(QStringLiteral("CardID"), cardId)
        .bind(QStringLiteral("Count"), QStringLiteral("次数"));
    return DateOf(q.scalar());
}

// True as soon as one settle bill of the company names this card in VipCardID.
bool CardHasSettleBills(db::Connection& conn, int compId, qint64 cardId) {
    db::Query q(conn,
                QStringLiteral("SELECT 1 FROM SettleBill WHERE CompID = :CompID AND VipCardID = :CardID"));
    q.bind(QStringLiteral("CompID"), compId).bind(QStringLiteral("CardID"), cardId);
    return q.scalar().isValid();
}

// When there are no such bills the question carries empty text. PostCardRefund tests it with
// isNone.
TRuleOutcome CardRefundQuestion(db::Connection& conn, int compId, qint64 cardId) {
    return TRuleOutcome::Question(CardHasSettleBills(conn, compId, cardId)
                                      ? QStringLiteral("已经开消费结算单，是否需要退款？")
                                      : QString());
}

TPostingOutcome PostCardPayment(db::Connection& conn, const TCardUser& user,
                                const TCardPaymentSettings& settings, qint64 cardId,
                                const TPaymentInfo& payment, QDateTime now) {
    // RunCardPosting reloads the card, re-checks the Payment operation and runs the lambda. Any
    // refusal becomes the outcome, prefixed with kPaymentFailed.
    return RunCardPosting(
        conn, user, cardId, TCardOperation::Payment, QString::fromUtf8(kPaymentFailed),
        [&](const TVipCard& card) {
            // Every style except the account style is treated as cash. Account-style cards write
            // no voucher and grant no points.
            const bool cash = card.CardStyle != QString::fromUtf8(kAccountStyle);
            // Checked through SameCents rather than exact equality. For example, pay types of 200
            // and 100 against a CardSum of 300 pass, while 200 and 90 are refused before anything
            // is written.
            if (cash && !SameCents(payment.Total(), card.CardSum))
                throw TPostingRefusal{QStringLiteral("【付款合计】必须与【实收合计】相等！")};
            // The time is read from the server inside the transaction when the caller gave none,
            // so every row of this posting carries the same moment.
            if (!now.isValid())
                now = conn.serverNow();
            const QDate today = now.date();
            QString set;
            if (cash) {
                TCardVoucher v;
                v.DeptID = card.Sector;
                v.AccountType = payment.AccountType;
                v.PayType1 = payment.PayType1;
                v.PayType2 = payment.PayType2;
                v.PayType3 = payment.PayType3;
                v.PayNumber1 = payment.PayNumber1;
                v.PayNumber2 = payment.PayNumber2;
                v.PayNumber3 = payment.PayNumber3;
                v.VipCardID = card.CardID;
                v.Summary = QStringLiteral("向【%1】的【%2】等单据收款%3元")
                                .arg(card.VehicleNumber, card.CardNumber, MoneyText(card.CardSum));
                v.BillID = card.CardID;
                v.BillType = kCardIssue;
                v.TotalSum = card.CardSum;
                v.SettleSum = payment.Total();
                // A 预收款 payment leaves the item open ('N'); every other account type marks it
                // completed.
                v.IsCompleted = payment.AccountType == QStringLiteral("预收款") ? QStringLiteral("N")
                                                                                : QStringLiteral("Y");
                v.ItemMemo = payment.AccountType;
                WriteCardVoucher(conn, user, card, v, now);
                // Points need both the card's own flag and the company setting. The amount comes
                // from the rate applied to CardSum, and a zero result writes no IntegralOrder row.
                if (card.EarnsPoints() && settings.GrantPointsOnPayment) {
                    const double points = PointsAtRate(settings.GrantPointsRate, card.CardSum);
                    if (points != 0)
                        GrantCardPoints(conn, user, card, points, card.CardSum, card.CardID, card.Sector,
                                        card.BusinessMan, now);
                }
                // The whole CardSum moves into BalanceSum and nothing stays outstanding. The
                // refund below restores the opposite split.
                set = QStringLiteral(
                    "CardState = :Paid, BalanceSum = COALESCE(CardSum, 0), RemainBlanceSum = 0");
                // Opening at once also sets the end date. An item card takes the latest end of its
                // items, any other card keeps its own EndDate.
                if (settings.ActivateNewCards)
                    set += QStringLiteral(", Activation = 'Y', ActivationDate = :Today, EndDate = :End");
            } else {
                set = QStringLiteral("CardState = :OnAccount");
            }
            // The guard requires the card to still be in-work, not stopped and not erased. If
            // another desktop posted first, zero rows change and the refusal rolls back the
            // voucher and points already written above.
            db::Query q(conn, QStringLiteral(
                                  R"(UPDATE VipCard SET %1, Accounter = :User, BalanceDate = :Now,
                                          IsComplete = 'Y', Updater = :User, UpdateTime = :Now
                                      WHERE CompID = :CompID AND CardID = :CardID AND CardState = :InMaking
                                          AND COALESCE(IsStop, 'N') <> 'Y' AND COALESCE(IsErase, 'N') <> 'Y')")
                                  .arg(set));
            // The bound names follow the same branches that built set, so each placeholder in the
            // SET text gets its value.
            if (cash) {
                q.bind(QStringLiteral("Paid"), billstate::kSettled);
                if (settings.ActivateNewCards) {
                    q.bind(QStringLiteral("Today"), DateValue(today));
                    q.bind(QStringLiteral("End"),
                           DateValue(card.IsItemCard() ? MaxItemEndDate(conn, user.CompID, cardId)
                                                       : card.EndDate));
                }
            } else {
                q.bind(QStringLiteral("OnAccount"), billstate::kOnAccount);
            }
            q.bind(QStringLiteral("User"), user.UserName)
                .bind(QStringLiteral("Now"), now)
                .bind(QStringLiteral("CompID"), user.CompID)
                .bind(QStringLiteral("CardID"), cardId)
                .bind(QStringLiteral("InMaking"), billstate::kInWork)
                .exec();
            if (q.numRowsAffected() != 1)
                throw TPostingRefusal{CardChangedText(), true};
            // The client is marked a member only after the card's state change succeeded.
            MarkClientMember(conn, user.CompID, card.ClientID);
            return cash ? QStringLiteral("付款已完成！") : QStringLiteral("该会员卡挂帐结算完成！");
        });
}

TPostingOutcome PostCardRefund(db::Connection& conn, const TCardUser& user, qint64 cardId,
                               bool usedCardConfirmed, QDateTime now) {
    return RunCardPosting(
        conn, user, cardId, TCardOperation::Refund, QString::fromUtf8(kRefundFailed),
        [&](const TVipCard& card) {
            if (!now.isValid())
                now = conn.serverNow();
            // Without the user's confirmation, a card already used by settle bills refuses with
            // the question text. The window then asks the user and calls again with
            // usedCardConfirmed true.
            if (!usedCardConfirmed)
                if (const TRuleOutcome used = CardRefundQuestion(conn, user.CompID, cardId); !used.isNone())
                    throw TPostingRefusal{used.text};

            // What the card's vouchers still hold, per account type and pay types, in a fixed order.
            db::Query groups(conn, QStringLiteral(R"(SELECT o.AccountType, o.PayType1, o.PayType2, o.PayType3,
                        SUM(COALESCE(o.PayNumber1, 0)), SUM(COALESCE(o.PayNumber2, 0)),
                        SUM(COALESCE(o.PayNumber3, 0))
                    FROM AccountOrder o
                    JOIN AccountOrderItem i ON i.CompID = o.CompID AND i.OrderID = o.OrderID
                    WHERE o.CompID = :CompID AND i.BillID = :CardID AND i.BillType = :Kind
                    GROUP BY o.AccountType, o.PayType1, o.PayType2, o.PayType3
                    ORDER BY o.AccountType, o.PayType1, o.PayType2, o.PayType3)"));
            // The sums cover every 发卡结算 voucher of the card, earlier refund vouchers included. A
            // payment that was already refunded therefore nets to 0 per group.
            groups.bind(QStringLiteral("CompID"), user.CompID)
                .bind(QStringLiteral("CardID"), cardId)
                .bind(QStringLiteral("Kind"), kCardIssue)
                .exec();
            // The groups are collected first because the point take-back below totals them again
            // after the voucher loop.
            struct Group {
                QString accountType, pay1, pay2, pay3;
                double n1, n2, n3;
            };
            QVector<Group> held;
            while (groups.next())
                held.append({groups.value(0).toString(), groups.value(1).toString(),
                             groups.value(2).toString(), groups.value(3).toString(),
                             groups.value(4).toDouble(), groups.value(5).toDouble(),
                             groups.value(6).toDouble()});
            for (const Group& g : held) {
                // For example, sums of 200, 100 and 0 give a row total of 300. The voucher then
                // gets -200, -100 and 0, with TotalSum and SettleSum -300. A group netting to 0
                // within a cent is skipped.
                const double row = g.n1 + g.n2 + g.n3;
                if (SameCents(row, 0))
                    continue;
                TCardVoucher v;
                v.NumberPrefix = QStringLiteral("FK");
                v.DeptID = card.Sector;
                v.AccountType = g.accountType;
                v.PayType1 = g.pay1;
                v.PayType2 = g.pay2;
                v.PayType3 = g.pay3;
                v.PayNumber1 = -g.n1;
                v.PayNumber2 = -g.n2;
                v.PayNumber3 = -g.n3;
                v.Summary = QStringLiteral("向【%1】的【%2】单据退款%3元")
                                .arg(card.VehicleNumber, card.CardNumber, MoneyText(-row));
                v.BillID = cardId;
                v.BillType = kCardIssue;
                v.TotalSum = -row;
                v.SettleSum = -row;
                v.ItemMemo = QStringLiteral("发卡退款");
                WriteCardVoucher(conn, user, card, v, now);
            }

            // The points the card's payments granted go back, exactly.
            db::Query granted(conn, QStringLiteral(
                                        R"(SELECT SUM(IntegralSum)
                              FROM IntegralOrder
                              WHERE CompID = :CompID AND CardID = :CardID AND CodeID = :CardID
                                  AND OrderType = :Type
                                  AND CodeID NOT IN (SELECT FillCardID FROM FillCard WHERE CompID = :CompID AND CardID = :CardID))"));
            granted.bind(QStringLiteral("CompID"), user.CompID)
                .bind(QStringLiteral("CardID"), cardId)
                .bind(QStringLiteral("Type"), QStringLiteral("充值赠送"));
            const double points = granted.scalar().toDouble();
            // Taking the points back goes through the guarded update. If the card has already
            // spent them and too few remain, the whole refund, vouchers included, is refused.
            if (!SameCents(points, 0)) {
                // The amount for the memo is the negated net of all groups, matching the money
                // this refund returns.
                double total = 0;
                for (const Group& g : held)
                    total += g.n1 + g.n2 + g.n3;
                GrantCardPoints(conn, user, card, -points, -total, cardId, card.Sector, card.BusinessMan,
                                now);
            }

            // The update reverses the payment: the card goes back to in-work and is no longer
            // opened, and the full CardSum is outstanding again with nothing collected. The guard
            // is the exact state RunCardPosting read, so a concurrent change refuses.
            db::Query q(conn, QStringLiteral(
                                  R"(UPDATE VipCard SET CardState = :InMaking, Activation = 'N',
                                  ActivationDate = NULL, Accounter = NULL, BalanceDate = NULL,
                                  IsComplete = 'N', RemainBlanceSum = COALESCE(CardSum, 0), BalanceSum = 0,
                                  Updater = :User, UpdateTime = :Now
                              WHERE CompID = :CompID AND CardID = :CardID AND CardState = :State
                                  AND COALESCE(IsStop, 'N') <> 'Y' AND COALESCE(IsErase, 'N') <> 'Y')"));
            q.bind(QStringLiteral("InMaking"), billstate::kInWork)
                .bind(QStringLiteral("User"), user.UserName)
                .bind(QStringLiteral("Now"), now)
                .bind(QStringLiteral("CompID"), user.CompID)
                .bind(QStringLiteral("CardID"), cardId)
                .bind(QStringLiteral("State"), card.CardState)
                .exec();
            if (q.numRowsAffected() != 1)
                throw TPostingRefusal{CardChangedText(), true};
            return QStringLiteral("该会员发卡，退款完成");
        });
}
