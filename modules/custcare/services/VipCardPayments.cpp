/*
 * Posts a member card's payment or refund, together with the reward points that go with it, inside
 * one database transaction per posting. PostCardPayment and PostCardRefund each hand a lambda to
 * runPosting. runPosting opens the transaction, commits only when the lambda returns, and turns
 * Refusal, Failure or db::Error into the TCardOutcome. Each lambda first reloads and checks the
 * card with checkedCard, then writes vouchers and points through writePoints and addPoints. It
 * ends with a guarded UPDATE of VipCard whose row count reveals a concurrent change.
 * MaxItemEndDate and CardHasSettleBills are lookups these postings use.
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

// Text thrown when a posting's final guarded UPDATE of VipCard matches no row, meaning the card
// left the state the posting expected.
const QString kChanged = QStringLiteral("该会员卡已被其他用户修改，请刷新后重试！");
// Bill type on every voucher item that belongs to issuing a card; the refund finds the card's
// payments by this value, so payment and refund must write the same one.
const QString kCardIssue = QStringLiteral("发卡结算");

// A refusal of the operation's checks: shown as it is.
struct Refusal {
    QString text;
};
// A failure found while posting: shown after the operation's failure text.
struct Failure {
    QString text;
};

// Adds points to both the total and the remaining balance in one statement; a negative value
// deducts. The WHERE clause keeps the remaining balance from going below zero: with 30 remaining
// and points -50, 30 - 50 < 0 matches no row. A missing card also matches no row and gives the
// same message. The Failure makes runPosting drop the whole transaction.
void addPoints(db::Connection& conn, int compId, qint64 cardId, double points) {
    db::Query q(conn,
                QStringLiteral("UPDATE VipCard SET TotalIntegral = COALESCE(TotalIntegral, 0) + :P,"
                               " RemainIntegral = COALESCE(RemainIntegral, 0) + :P WHERE CompID = :CompID"
                               " AND CardID = :CardID AND COALESCE(RemainIntegral, 0) + :P >= 0"));
    q.bind(QStringLiteral("P"), points)
        .bind(QStringLiteral("CompID"), compId)
        .bind(QStringLiteral("CardID"), cardId)
        .exec();
    if (q.numRowsAffected() != 1)
        throw Failure{QStringLiteral("会员卡剩余积分不足，不允许扣减！")};
}

// Changes the card's points, then records the change as an IntegralOrder of type 充值赠送 with CodeID
// set to the card ID. The refund sums grants by exactly that type and CodeID, so these fields must
// stay in step with its query. OrderDate is the start of the day while CreateTime keeps the exact
// moment.
void writePoints(db::Connection& conn, const TCardUser& user, const TVipCard& card, double points,
                 double amount, const QDateTime& now) {
    addPoints(conn, user.CompID, card.CardID, points);
    IntegralOrderRow row;
    row.CompID = user.CompID;
    row.OrderID = NextID(conn, user.CompID, QStringLiteral("IntegralOrder"));
    row.CardID = card.CardID;
    row.ClientID = card.ClientID;
    row.DeptID = card.Sector;
    row.IntegralSum = points;
    row.CodeID = card.CardID;
    row.OrderDate = now.date().startOfDay();
    row.OrderType = QStringLiteral("充值赠送");
    row.PersonID = card.BusinessMan;
    row.Memo = QStringLiteral("充值%1元送%2积分").arg(MoneyText(amount), MoneyText(points));
    row.Creator = user.UserName;
    row.CreateTime = now;
    InsertIntegralOrder(conn, row);
}

// The card as the database holds it inside the posting's transaction, after the operation's checks.
TVipCard checkedCard(db::Connection& conn, const TCardUser& user, qint64 cardId, TCardOperation op) {
    // Loaded again inside the posting's transaction rather than taken from the caller, so the
    // checks and the later writes work from the same current row.
    const std::optional<TVipCard> card = LoadVipCard(conn, user.CompID, cardId);
    if (!card)
        throw Refusal{QStringLiteral("会员卡不存在！")};
    const TCardOperationCheck check = CheckCardOperation(op, *card, user.Rights, true);
    if (!check.Allowed)
        throw Refusal{check.Message};
    return *card;
}

// Runs body in one transaction; refusals and database errors become the outcome.
template <class Body> TCardOutcome runPosting(db::Connection& conn, const QString& failurePrefix, Body body) {
    // Done and Refused stay false unless a branch below sets them.
    TCardOutcome out;
    try {
        // commit is reached only when body returns, so any throw from body leaves the transaction
        // uncommitted.
        db::Transaction tx(conn);
        out.Message = body();
        tx.commit();
        // Set after commit, so a commit that throws db::Error leaves Done false.
        out.Done = true;
    } catch (const Refusal& r) {
        // A refusal carries no Errors entry and its text is shown without the failure prefix.
        out.Refused = true;
        out.Message = r.text;
    } catch (const Failure& f) {
        // A Failure counts as refused but is also listed in Errors and shown after the prefix.
        out.Refused = true;
        out.Errors << f.text;
        out.Message = failurePrefix + f.text;
    } catch (const db::Error& e) {
        // Database errors are not marked Refused, which lets callers tell them apart from
        // refusals.
        out.Errors << e.text();
        out.Message = failurePrefix + e.text();
    }
    return out;
}

} // namespace

// Latest EndDate among the card's items other than those of type 次数; items whose ConsumeType is
// NULL are counted, because COALESCE turns NULL into an empty string. With no matching item, MAX
// yields NULL and that is what reaches DateOf.
QDate MaxItemEndDate(db::Connection& conn, int compId, qint64 cardId) {
    db::Query q(conn,
                QStringLiteral("SELECT MAX(EndDate) FROM VipCardItem WHERE CompID = :CompID AND CardID ="
                               " :CardID AND COALESCE(ConsumeType, '') <> :Count"));
    q.bind(QStringLiteral("CompID"), compId)
        .bind(QStringLiteral("CardID"), cardId)
        .bind(QStringLiteral("Count"), QStringLiteral("次数"));
    return DateOf(q.scalar());
}

bool CardHasSettleBills(db::Connection& conn, int compId, qint64 cardId) {
    db::Query q(conn,
                QStringLiteral("SELECT 1 FROM SettleBill WHERE CompID = :CompID AND VipCardID = :CardID"));
    q.bind(QStringLiteral("CompID"), compId).bind(QStringLiteral("CardID"), cardId);
    // One matching bill is enough; with none, scalar returns an invalid value.
    return q.scalar().isValid();
}

// Cards of any style other than kAccountStyle are paid in full here and get a voucher, a voucher
// item, optional points and the paid state. Account-style cards only move to the on-account state.
TCardOutcome PostCardPayment(db::Connection& conn, const TCardUser& user,
                             const TCardPaymentSettings& settings, qint64 cardId, const TPaymentInfo& payment,
                             QDateTime now) {
    return runPosting(conn, QString::fromUtf8(kPaymentFailed), [&] {
        const TVipCard card = checkedCard(conn, user, cardId, TCardOperation::Payment);
        const bool cash = card.CardStyle != QString::fromUtf8(kAccountStyle);
        // The total taken must match the card's sum by SameCents, so SettleSum below equals
        // CardSum for every posted cash payment.
        if (cash && !SameCents(payment.Total(), card.CardSum))
            throw Refusal{QStringLiteral("【付款合计】必须与【实收合计】相等！")};
        // Filled once, so every row this posting writes carries the same timestamp.
        if (!now.isValid())
            now = conn.serverNow();
        const QDate today = now.date();
        QString set;
        if (cash) {
            AccountOrderRow order;
            order.CompID = user.CompID;
            order.OrderID = NextID(conn, user.CompID, QStringLiteral("AccountOrder"));
            order.OrderNumber = NewVoucherNumber(conn, user.CompID, QStringLiteral("FK-"), today);
            order.OrderDate = today.startOfDay();
            order.DeptID = card.Sector;
            order.AccountType = payment.AccountType;
            order.PayType1 = payment.PayType1;
            order.PayType2 = payment.PayType2;
            order.PayType3 = payment.PayType3;
            order.PayNumber1 = payment.PayNumber1;
            order.PayNumber2 = payment.PayNumber2;
            order.PayNumber3 = payment.PayNumber3;
            order.VipCardID = card.CardID;
            order.ClientID = card.ClientID;
            order.VehicleID = card.VehicleID;
            order.Summary = QStringLiteral("向【%1】的【%2】等单据收款%3元")
                                .arg(card.VehicleNumber, card.CardNumber, MoneyText(card.CardSum));
            order.Memo = PayTypeMemo(payment.PayType1, payment.PayNumber1, payment.PayType2,
                                     payment.PayNumber2, payment.PayType3, payment.PayNumber3);
            order.Poster = user.UserName;
            order.Time = now;
            InsertAccountOrder(conn, order);
            AccountOrderItemRow item;
            item.CompID = user.CompID;
            item.OrderItemID = NextID(conn, user.CompID, QStringLiteral("AccountOrderItem"));
            item.OrderID = order.OrderID;
            item.BillID = card.CardID;
            item.BillType = kCardIssue;
            item.TotalSum = card.CardSum;
            item.HaveSum = card.CardSum;
            item.SettleSum = payment.Total();
            // 预收款 leaves the voucher item open with N; every other account type closes it with Y.
            item.IsCompleted =
                payment.AccountType == QLatin1String("预收款") ? QStringLiteral("N") : QStringLiteral("Y");
            item.Memo = payment.AccountType;
            item.Poster = user.UserName;
            item.Time = now;
            InsertAccountOrderItem(conn, item);
            // Points are the card sum times the rate; for example, 200 × 0.5 gives 100 points. A
            // zero result writes no IntegralOrder row.
            if (card.EarnsPoints() && settings.GrantPointsOnPayment) {
                const double points = card.CardSum * settings.GrantPointsRate;
                if (points != 0)
                    writePoints(conn, user, card, points, card.CardSum, now);
            }
            // A paid card's balance becomes its full CardSum and nothing remains owing.
            set = QStringLiteral("CardState = :Paid, BalanceSum = COALESCE(CardSum, 0), RemainBlanceSum = 0");
            // The :Today and :End placeholders appear only under this setting, and the binds below
            // test the same flag, so placeholders and binds stay matched.
            if (settings.ActivateNewCards)
                set += QStringLiteral(", Activation = 'Y', ActivationDate = :Today, EndDate = :End");
        } else {
            set = QStringLiteral("CardState = :OnAccount");
        }
        // The WHERE clause accepts only a card still in making that is neither stopped nor erased.
        // A second payment, or one racing another user, therefore updates no row.
        db::Query q(conn,
                    QStringLiteral("UPDATE VipCard SET %1, Accounter = :User, BalanceDate = :Now, IsComplete"
                                   " = 'Y', Updater = :User, UpdateTime = :Now WHERE CompID = :CompID AND"
                                   " CardID = :CardID AND CardState = :InMaking AND COALESCE(IsStop, 'N')"
                                   " <> 'Y' AND COALESCE(IsErase, 'N') <> 'Y'")
                        .arg(set));
        if (cash) {
            q.bind(QStringLiteral("Paid"), QString::fromUtf8(kCardPaid));
            if (settings.ActivateNewCards) {
                q.bind(QStringLiteral("Today"), DateValue(today));
                q.bind(
                    QStringLiteral("End"),
                    DateValue(card.IsItemCard() ? MaxItemEndDate(conn, user.CompID, cardId) : card.EndDate));
            }
        } else {
            q.bind(QStringLiteral("OnAccount"), QString::fromUtf8(kCardOnAccount));
        }
        q.bind(QStringLiteral("User"), user.UserName)
            .bind(QStringLiteral("Now"), now)
            .bind(QStringLiteral("CompID"), user.CompID)
            .bind(QStringLiteral("CardID"), cardId)
            .bind(QStringLiteral("InMaking"), QString::fromUtf8(kCardInMaking))
            .exec();
        // Throwing here rolls back the vouchers and points already written in this transaction.
        if (q.numRowsAffected() != 1)
            throw Failure{kChanged};
        MarkClientMember(conn, user.CompID, card.ClientID);
        return cash ? QStringLiteral("付款已完成！") : QStringLiteral("该会员卡挂帐结算完成！");
    });
}

// Reverses a card's payments: one negative voucher per payment group that still holds money, the
// granted points taken back, and the card returned to making.
TCardOutcome PostCardRefund(db::Connection& conn, const TCardUser& user, qint64 cardId,
                            bool usedCardConfirmed, QDateTime now) {
    return runPosting(conn, QString::fromUtf8(kRefundFailed), [&] {
        const TVipCard card = checkedCard(conn, user, cardId, TCardOperation::Refund);
        if (!now.isValid())
            now = conn.serverNow();
        const QDate today = now.date();
        // Checked before anything is written. The thrown text asks whether to refund anyway;
        // passing usedCardConfirmed true skips this check.
        if (!usedCardConfirmed && CardHasSettleBills(conn, user.CompID, cardId))
            throw Failure{QStringLiteral("已经开消费结算单，是否需要退款？")};

        // What the card's vouchers still hold, per account type and pay types, in a fixed order.
        db::Query groups(
            conn, QStringLiteral("SELECT o.AccountType, o.PayType1, o.PayType2, o.PayType3,"
                                 " SUM(COALESCE(o.PayNumber1, 0)), SUM(COALESCE(o.PayNumber2, 0)),"
                                 " SUM(COALESCE(o.PayNumber3, 0)) FROM AccountOrder o JOIN AccountOrderItem i"
                                 " ON i.CompID = o.CompID AND i.OrderID = o.OrderID WHERE o.CompID = :CompID"
                                 " AND i.BillID = :CardID AND i.BillType = :Kind GROUP BY o.AccountType,"
                                 " o.PayType1, o.PayType2, o.PayType3 ORDER BY o.AccountType, o.PayType1,"
                                 " o.PayType2, o.PayType3"));
        groups.bind(QStringLiteral("CompID"), user.CompID)
            .bind(QStringLiteral("CardID"), cardId)
            .bind(QStringLiteral("Kind"), kCardIssue)
            .exec();
        struct Group {
            QString accountType, pay1, pay2, pay3;
            double n1, n2, n3;
        };
        // Every group is read before any insert, and the list is reused below for the amount
        // recorded with the points reversal.
        QVector<Group> held;
        while (groups.next())
            held.append({groups.value(0).toString(), groups.value(1).toString(), groups.value(2).toString(),
                         groups.value(3).toString(), groups.value(4).toDouble(), groups.value(5).toDouble(),
                         groups.value(6).toDouble()});
        for (const Group& g : held) {
            // Groups that net to zero are skipped. An earlier refund writes negatives into the
            // same group, so 300 paid and -300 refunded sum to 0 and nothing is posted twice.
            const double row = g.n1 + g.n2 + g.n3;
            if (SameCents(row, 0))
                continue;
            AccountOrderRow order;
            order.CompID = user.CompID;
            order.OrderID = NextID(conn, user.CompID, QStringLiteral("AccountOrder"));
            order.OrderNumber = NewVoucherNumber(conn, user.CompID, QStringLiteral("FK"), today);
            order.OrderDate = today.startOfDay();
            order.DeptID = card.Sector;
            order.AccountType = g.accountType;
            order.PayType1 = g.pay1;
            order.PayType2 = g.pay2;
            order.PayType3 = g.pay3;
            // Each pay number is negated: a group of 200 and 100 gives -200 and -100, and the
            // summary shows -300.
            order.PayNumber1 = -g.n1;
            order.PayNumber2 = -g.n2;
            order.PayNumber3 = -g.n3;
            // The voucher names no card, but its item below keeps BillID and kCardIssue, so later
            // group sums still include this reversal.
            order.VipCardID = 0;
            order.ClientID = card.ClientID;
            order.VehicleID = card.VehicleID;
            order.Summary = QStringLiteral("向【%1】的【%2】单据退款%3元")
                                .arg(card.VehicleNumber, card.CardNumber, MoneyText(-row));
            order.Memo = PayTypeMemo(g.pay1, -g.n1, g.pay2, -g.n2, g.pay3, -g.n3);
            order.Poster = user.UserName;
            order.Time = now;
            InsertAccountOrder(conn, order);
            AccountOrderItemRow item;
            item.CompID = user.CompID;
            item.OrderItemID = NextID(conn, user.CompID, QStringLiteral("AccountOrderItem"));
            item.OrderID = order.OrderID;
            item.BillID = cardId;
            item.BillType = kCardIssue;
            item.TotalSum = -row;
            item.HaveSum = -row;
            item.SettleSum = -row;
            item.IsCompleted = QStringLiteral("Y");
            item.Memo = QStringLiteral("发卡退款");
            item.Poster = user.UserName;
            item.Time = now;
            InsertAccountOrderItem(conn, item);
        }

        // The points the card's payments granted go back, exactly.
        db::Query granted(
            conn, QStringLiteral(
                      "SELECT SUM(IntegralSum) FROM IntegralOrder WHERE CompID = :CompID"
                      " AND CardID = :CardID AND CodeID = :CardID AND OrderType = :Type AND CodeID NOT IN"
                      " (SELECT FillCardID FROM FillCard WHERE CompID = :CompID AND"
                      " CardID = :CardID)"));
        granted.bind(QStringLiteral("CompID"), user.CompID)
            .bind(QStringLiteral("CardID"), cardId)
            .bind(QStringLiteral("Type"), QStringLiteral("充值赠送"));
        const double points = granted.scalar().toDouble();
        if (!SameCents(points, 0)) {
            double total = 0;
            for (const Group& g : held)
                total += g.n1 + g.n2 + g.n3;
            // Deducts exactly the granted points. If the card has spent some of them, addPoints
            // throws and the whole refund rolls back.
            writePoints(conn, user, card, -points, -total, now);
        }

        // Clears activation and balance data and sets what remains owing back to the full CardSum.
        // The WHERE clause requires the state read in checkedCard.
        db::Query q(conn,
                    QStringLiteral(
                        "UPDATE VipCard SET CardState = :InMaking, Activation = 'N', ActivationDate = NULL,"
                        " Accounter = NULL, BalanceDate = NULL, IsComplete = 'N', RemainBlanceSum ="
                        " COALESCE(CardSum, 0), BalanceSum = 0, Updater = :User, UpdateTime = :Now WHERE"
                        " CompID = :CompID AND CardID = :CardID AND CardState = :State AND"
                        " COALESCE(IsStop, 'N') <> 'Y' AND COALESCE(IsErase, 'N') <> 'Y'"));
        q.bind(QStringLiteral("InMaking"), QString::fromUtf8(kCardInMaking))
            .bind(QStringLiteral("User"), user.UserName)
            .bind(QStringLiteral("Now"), now)
            .bind(QStringLiteral("CompID"), user.CompID)
            .bind(QStringLiteral("CardID"), cardId)
            .bind(QStringLiteral("State"), card.CardState)
            .exec();
        // No row means the card changed or was stopped or erased; all the reversals above are
        // rolled back.
        if (q.numRowsAffected() != 1)
            throw Failure{kChanged};
        return QStringLiteral("该会员发卡，退款完成");
    });
}
