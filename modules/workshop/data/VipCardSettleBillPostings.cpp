/*
 * Checks and posts the payment of a settlement bill drawn on a VIP card, and reverses such
 * payments. CardPaymentRefusal gathers the checks on bill state, card state, vehicle, balance and
 * card items. PayVipCardSettleBill wires these checks, a row lock, the voucher fields and the card
 * draw into step callbacks for PaySettleBillWith. Refund and write-off share one reversal step
 * set, which locks the card row whatever its state and gives back what a payment drew. Points are
 * added or withdrawn on the card's totals, each time with an IntegralOrder row, at the rate
 * ConsumptionPointsRate reads.
 */
#include "VipCardSettleBillPostings.h"

#include "Connection.h"
#include "DbError.h"
#include "IntegralUtils.h"
#include "PublicUtils.h"
#include "Query.h"
#include "SettleBillRecords.h"
#include "VoucherUtils.h"

#include <QLocale>
#include <QStringList>

using namespace settlebill;

namespace {

// The card types compared with the bill's CardType, and the order type written on points rows.
const QString kVipCardSettleBillPostingsItemCardType = QStringLiteral("项目卡");
const QString kVipCardSettleBillPostingsValueCardType = QStringLiteral("金额卡");
const QString kPointsOrderType = QStringLiteral("消费赠送");

// The columns of the bill's card the checks read.
struct TCardState {
    bool Exists = false;
    bool Activated = false, Stopped = false, Erased = false, Shared = false;
    qint64 VehicleID = 0;
    QString VehicleList;
};

// Null flags read as 'N' through COALESCE, so each flag is true only for an explicit 'Y'.
TCardState loadCardState(db::Connection& conn, int compId, qint64 cardId) {
    db::Query q(conn, QStringLiteral(R"(SELECT COALESCE(Activation, 'N'), COALESCE(IsStop, 'N'),
            COALESCE(IsErase, 'N'), COALESCE(IsMulti, 'N'), VehicleID, VehicleList
        FROM VipCard
        WHERE CompID = :CompID AND CardID = :CardID)"));
    q.bind(QStringLiteral("CompID"), compId).bind(QStringLiteral("CardID"), cardId).exec();
    TCardState c;
    if (!q.next())
        return c;
    c.Exists = true;
    c.Activated = q.value(0).toString() == QLatin1String("Y");
    c.Stopped = q.value(1).toString() == QLatin1String("Y");
    c.Erased = q.value(2).toString() == QLatin1String("Y");
    c.Shared = q.value(3).toString() == QLatin1String("Y");
    c.VehicleID = q.value(4).toLongLong();
    c.VehicleList = q.value(5).toString();
    return c;
}

// Service names of the bill's "消费卡" lines whose card item meets the condition, as 【a】,【b】.
bool findCardItems(db::Connection& conn, int compId, QString& names, qint64 billId, const QString& condition,
                   const QVariantMap& params) {
    // The caller's condition is spliced into the statement, and its named parameters are bound
    // with bindAll. Only the bill's lines with SettleType kCardItem are joined to the items of the
    // bill's own VipCardID.
    db::Query q(conn, QStringLiteral(R"(SELECT i.ServiceName
                    FROM SettleService l
                    JOIN SettleBill b ON b.CompID = l.CompID AND b.BillID = l.BillID
                    JOIN VipCardItem i ON i.CompID = l.CompID AND i.CardID = b.VipCardID
                        AND i.ServiceID = l.ServiceID
                    WHERE l.CompID = :CompID AND l.BillID = :BillID AND l.SettleType = :CardLine AND (%1)
                    ORDER BY l.BillItemID)")
                          .arg(condition));
    q.bind(QStringLiteral("CompID"), compId)
        .bind(QStringLiteral("BillID"), billId)
        .bind(QStringLiteral("CardLine"), kCardItem);
    q.bindAll(params);
    q.exec();
    QStringList found;
    while (q.next())
        found << QStringLiteral("【%1】").arg(q.value(0).toString().trimmed());
    names = found.join(QLatin1Char(','));
    return !found.isEmpty();
}

} // namespace

// A null RemainTotalSum reads as 0.
double GetCardBalance(db::Connection& conn, int compId, qint64 cardId) {
    db::Query q(conn, QStringLiteral(R"(SELECT COALESCE(RemainTotalSum, 0)
        FROM VipCard
        WHERE CompID = :CompID AND CardID = :CardID)"));
    q.bind(QStringLiteral("CompID"), compId).bind(QStringLiteral("CardID"), cardId);
    return NumberOf(q.scalar());
}

// The list is split on commas, and each entry is trimmed and compared without case. For example,
// "A1, b2" holds "B2 ". A blank plate never matches.
bool VehicleListHolds(const QString& vehicleList, const QString& vehicleNumber) {
    const QString plate = vehicleNumber.trimmed();
    if (plate.isEmpty())
        return false;
    const QStringList plates = vehicleList.split(QLatin1Char(','));
    for (const QString& p : plates)
        if (p.trimmed().compare(plate, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Counted items (次数 or 时间次数) whose remaining count is zero or below are reported; a null count
// counts as 0.
bool FindExhaustedCardItems(db::Connection& conn, int compId, QString& names, qint64 billId) {
    return findCardItems(
        conn, compId, names, billId,
        QStringLiteral("i.ConsumeType IN (:Counted, :Both) AND COALESCE(i.RemainConsumeCount, "
                       "0) <= 0"),
        {{QStringLiteral("Counted"), QStringLiteral("次数")},
         {QStringLiteral("Both"), QStringLiteral("时间次数")}});
}

// Dated items (时间 or 时间次数) are reported when the bill's PaidDate falls before BeginDate or after
// EndDate; a null bound leaves that side open.
bool FindOutOfPeriodCardItems(db::Connection& conn, int compId, QString& names, qint64 billId) {
    // Without a PaidDate on the bill no period can be tested against it.
    return findCardItems(
        conn, compId, names, billId,
        QStringLiteral("i.ConsumeType IN (:Dated, :Both) AND b.PaidDate IS NOT NULL AND ((i.BeginDate IS NOT "
                       "NULL AND i.BeginDate > b.PaidDate) OR (i.EndDate IS NOT NULL AND b.PaidDate > "
                       "i.EndDate))"),
        {{QStringLiteral("Dated"), QStringLiteral("时间")},
         {QStringLiteral("Both"), QStringLiteral("时间次数")}});
}

// Returns the first refusal that applies, or an empty string when the payment may go ahead.
QString CardPaymentRefusal(db::Connection& conn, int compId, const TSettleBillHead& bill, bool prePayment,
                           TCardWindow window) {
    const QString operation = prePayment ? QStringLiteral("预收款") : QStringLiteral("收款");
    // A prepayment from the editor needs the bill to be in work or suspended. In every other case
    // only a bill already paid or entered is refused.
    if (prePayment && window == TCardWindow::Editor) {
        if (bill.BillState != kInWork && bill.BillState != kSuspended)
            return QStringLiteral("结算单不是【在制】或【挂起】状态，无法进行\"预收款\"操作！");
    } else if (IsPaidState(bill.BillState)) {
        return QStringLiteral("结算单已经\"付讫\"或\"入帐\"，无法进行\"%1\"操作！").arg(operation);
    }
    // Only credit (挂帐) bills take a prepayment.
    if (prePayment && bill.SettleStyle != kCredit)
        return QStringLiteral("只有【挂帐结算】的结算单，才能进行\"预收款\"操作!");

    // The card: opened, not stopped, not erased.
    const TCardState card = loadCardState(conn, compId, bill.VipCardID);
    // A missing card passes these state checks, but then always fails the vehicle check, because
    // Shared stays false.
    if (card.Exists) {
        if (!card.Activated)
            return window == TCardWindow::Editor ? QStringLiteral("当前会员卡没有开卡不允许消费结算！")
                                                 : QStringLiteral("该消费卡还未开卡，无法进行结算！");
        if (card.Stopped)
            return QStringLiteral("该消费卡已被停用，无法进行结算！");
        if (card.Erased)
            return QStringLiteral("该消费卡已被禁用，无法进行结算！");
    }
    // The vehicle: the card's own, or one the shared card lists.
    if (!card.Exists || card.VehicleID != bill.VehicleID) {
        // The card belongs to another vehicle or is missing. Only a shared card whose VehicleList
        // holds the bill's plate may pay.
        if (!card.Shared)
            return window == TCardWindow::List && !prePayment
                       ? QStringLiteral("当前会员卡不是共享会员卡不允许其它车辆消费结算！")
                       : QStringLiteral("当前会员卡不是共享会员卡不允许消费结算！");
        if (!VehicleListHolds(card.VehicleList, bill.VehicleNumber))
            return QStringLiteral("此会员卡没有共享当前车辆，不允许消费结算！");
    }
    // What the bill draws from the card.
    if (bill.CardType == kVipCardSettleBillPostingsValueCardType) {
        // For a stored-value card, the draw is refused only when it exceeds the balance and is not
        // the same amount in cents.
        const double balance = GetCardBalance(conn, compId, bill.VipCardID);
        if (bill.JEKPaidMoney > balance && !SameCents(bill.JEKPaidMoney, balance))
            return QStringLiteral("消费卡余额:") + NumberText(balance) + QStringLiteral(",") +
                   QStringLiteral("本次需扣款金额：") + NumberText(bill.JEKPaidMoney) +
                   QStringLiteral(",余额不足无法消费，请充值或调整卡中扣除金额！");
    } else if (bill.CardType == kVipCardSettleBillPostingsItemCardType) {
        // For an item card, exhausted items are reported before out-of-period ones, and names is
        // overwritten by the second search.
        QString names;
        if (FindExhaustedCardItems(conn, compId, names, bill.BillID))
            return names + QStringLiteral("消费次数超过剩余次数，可修改结算类型为“自付、赠送”或进行充值！");
        if (FindOutOfPeriodCardItems(conn, compId, names, bill.BillID))
            return names + QStringLiteral("消费时间不正确，可修改结算类型为“自付、赠送”或进行充值！！");
    }
    return {};
}

// Returns 0 unless IntegralType reads "消费". A null GenIntegral means a rate of 1.
double ConsumptionPointsRate(db::Connection& conn, int compId) {
    db::Query q(conn,
                QStringLiteral("SELECT IntegralType, GenIntegral FROM SystemParam WHERE CompID = :CompID"));
    q.bind(QStringLiteral("CompID"), compId).exec();
    if (!q.next() || q.value(0).toString().trimmed() != QStringLiteral("消费"))
        return 0;
    return q.value(1).isNull() ? 1.0 : q.value(1).toDouble();
}

namespace {

// Points onto (or, negative, off) the bill's card with their IntegralOrder row; base is the money
// they are counted on.
void movePoints(db::Connection& conn, const TSettleBillUser& user, const TSettleBillHead& bill, double points,
                double base, const QDateTime& now) {
    // Adds points (negative ones subtract) to both TotalIntegral and RemainIntegral, treating
    // nulls as 0, then records the move as an IntegralOrder row dated on the day of now.
    db::Query card(conn,
                   QStringLiteral(R"(UPDATE VipCard SET TotalIntegral = COALESCE(TotalIntegral, 0) + :Points,
                           RemainIntegral = COALESCE(RemainIntegral, 0) + :Points
                       WHERE CompID = :CompID AND CardID = :CardID)"));
    card.bind(QStringLiteral("Points"), points)
        .bind(QStringLiteral("CompID"), user.CompID)
        .bind(QStringLiteral("CardID"), bill.VipCardID)
        .exec();
    InsertIntegralOrder(conn,
                        {.CompID = user.CompID,
                         .OrderID = NextID(conn, user.CompID, QStringLiteral("IntegralOrder")),
                         .CardID = bill.VipCardID,
                         .ClientID = bill.ClientID,
                         .DeptID = bill.SellDeptID,
                         .IntegralSum = points,
                         .CodeID = bill.BillID,
                         .OrderDate = DayOf(now),
                         .OrderType = kPointsOrderType,
                         .PersonID = bill.PersonID,
                         .Memo = QStringLiteral("消费%1元送%2积分").arg(MoneyText(base), MoneyText(points)),
                         .Creator = user.UserName,
                         .CreateTime = now});
}

// Points are earned only when SCIntegral is exactly "Y".
bool earnsPoints(const TSettleBillHead& bill) {
    return bill.SCIntegral == QLatin1String("Y");
}

// The card's row, locked for the rest of the posting, while it may still be drawn from; otherwise
// the refusal of the checks (or that the card is gone).
void lockCard(db::Connection& conn, int compId, const TSettleBillHead& bill, bool prePayment,
              TCardWindow window, QStringList& errors) {
    // The update writes IsStop back unchanged and matches only an activated card that is neither
    // stopped nor erased. One affected row therefore shows the card is usable and locks its row
    // through the update.
    db::Query q(conn, QStringLiteral(R"(UPDATE VipCard SET IsStop = COALESCE(IsStop, 'N')
                    WHERE CompID = :CompID AND CardID = :CardID AND Activation = 'Y'
                        AND COALESCE(IsStop, 'N') <> 'Y' AND COALESCE(IsErase, 'N') <> 'Y')"));
    q.bind(QStringLiteral("CompID"), compId).bind(QStringLiteral("CardID"), bill.VipCardID).exec();
    if (q.numRowsAffected() == 1)
        return;
    // When no row changed, the checks are run again to explain why. An empty answer means the card
    // row no longer exists.
    const QString r = CardPaymentRefusal(conn, compId, bill, prePayment, window);
    errors.append(r.isEmpty() ? QStringLiteral("该卡不存在，无法进行结算！") : r);
}

// One use of every card item the bill's "消费卡" lines name (once per item, however many lines), or
// one given back (step -1). IsErase follows the remaining count and the period.
void moveCardItems(db::Connection& conn, int compId, const TSettleBillHead& bill, int step,
                   const QDateTime& now) {
    // The bill's card items move once per item, because of the IN subquery, no matter how many
    // lines name them. Step +1 takes a use and -1 gives one back. Items that are not counted get
    // RemainConsumeCount 0. IsErase becomes 'Y' when a counted item runs out or a dated item's
    // EndDate is before today.
    db::Query q(conn, QStringLiteral(
                          R"(UPDATE VipCardItem SET HaveConsumeCount = COALESCE(HaveConsumeCount, 0) + :Step,
                RemainConsumeCount = CASE
                    WHEN ConsumeType IN (:Counted, :Both) THEN COALESCE(RemainConsumeCount, 0) - :Step
                    ELSE 0 END,
                IsErase = CASE
                    WHEN (ConsumeType IN (:Counted, :Both) AND COALESCE(RemainConsumeCount, 0) - :Step <= 0)
                OR (ConsumeType IN (:Dated, :Both) AND EndDate < :Today) THEN 'Y' ELSE 'N' END
            WHERE CompID = :CompID AND CardID = :CardID AND ServiceID IN (SELECT ServiceID
                FROM SettleService
                WHERE CompID = :CompID AND BillID = :BillID AND SettleType = :CardLine))"));
    q.bind(QStringLiteral("Step"), step)
        .bind(QStringLiteral("Counted"), QStringLiteral("次数"))
        .bind(QStringLiteral("Dated"), QStringLiteral("时间"))
        .bind(QStringLiteral("Both"), QStringLiteral("时间次数"))
        .bind(QStringLiteral("Today"), DayOf(now))
        .bind(QStringLiteral("CompID"), compId)
        .bind(QStringLiteral("CardID"), bill.VipCardID)
        .bind(QStringLiteral("BillID"), bill.BillID)
        .bind(QStringLiteral("CardLine"), kCardItem)
        .exec();
}

// Moves the card's own ConsumeCount by step, treating null as 0.
void moveConsumeCount(db::Connection& conn, int compId, const TSettleBillHead& bill, int step) {
    db::Query q(conn, QStringLiteral(R"(UPDATE VipCard SET ConsumeCount = COALESCE(ConsumeCount, 0) + :Step
        WHERE CompID = :CompID AND CardID = :CardID)"));
    q.bind(QStringLiteral("Step"), step)
        .bind(QStringLiteral("CompID"), compId)
        .bind(QStringLiteral("CardID"), bill.VipCardID)
        .exec();
}

// What a payment takes from the card: the uses of its items, the count of an item card, the card
// part from a stored-value card (never below what it holds), and the points.
void drawFromCard(db::Connection& conn, const TSettleBillUser& user, const TSettleBillHead& bill,
                  const TCardMovement& m, QStringList& errors) {
    // Item uses, and the count of an item card, move only when the bill has service lines.
    const int comp = user.CompID;
    if (bill.ServiceLines > 0) {
        if (bill.CardType == kVipCardSettleBillPostingsItemCardType)
            moveConsumeCount(conn, comp, bill, 1);
        moveCardItems(conn, comp, bill, 1, m.Now);
    }
    if (bill.CardType == kVipCardSettleBillPostingsValueCardType) {
        // The decrement applies only while the balance is at least the draw minus 0.005. For
        // example, a draw of 50.00 passes with 49.996 on the card and leaves -0.004.
        db::Query q(conn, QStringLiteral(R"(UPDATE VipCard SET RemainTotalSum = COALESCE(RemainTotalSum,
                0) - :Drawn
            WHERE CompID = :CompID AND CardID = :CardID AND COALESCE(RemainTotalSum, 0) >= :Floor)"));
        q.bind(QStringLiteral("Drawn"), bill.JEKPaidMoney)
            .bind(QStringLiteral("CompID"), comp)
            .bind(QStringLiteral("CardID"), bill.VipCardID)
            .bind(QStringLiteral("Floor"), bill.JEKPaidMoney - 0.005)
            .exec();
        // When no row matched, the current balance is reported and no points are granted.
        if (q.numRowsAffected() != 1) {
            const double balance = GetCardBalance(conn, comp, bill.VipCardID);
            errors.append(QStringLiteral("消费卡余额:") + NumberText(balance) + QStringLiteral(",") +
                          QStringLiteral("本次需扣款金额：") + NumberText(bill.JEKPaidMoney) +
                          QStringLiteral(",余额不足无法消费，请充值或调整卡中扣除金额！"));
            return;
        }
    }
    GrantConsumptionPoints(conn, user, bill, m.AccountType, m.Now);
}

// What a reversal gives back: the item uses, the count, the whole card part, and the points of
// the money paid back.
void giveBackToCard(db::Connection& conn, const TSettleBillUser& user, const TSettleBillHead& bill,
                    const TCardMovement& m) {
    // Mirrors drawFromCard, but returns the whole JEKPaidMoney with no balance condition.
    const int comp = user.CompID;
    if (bill.ServiceLines > 0) {
        if (bill.CardType == kVipCardSettleBillPostingsItemCardType)
            moveConsumeCount(conn, comp, bill, -1);
        moveCardItems(conn, comp, bill, -1, m.Now);
    }
    if (bill.CardType == kVipCardSettleBillPostingsValueCardType) {
        db::Query q(conn, QStringLiteral(R"(UPDATE VipCard SET RemainTotalSum = COALESCE(RemainTotalSum,
                0) + :Back
            WHERE CompID = :CompID AND CardID = :CardID)"));
        q.bind(QStringLiteral("Back"), bill.JEKPaidMoney)
            .bind(QStringLiteral("CompID"), comp)
            .bind(QStringLiteral("CardID"), bill.VipCardID)
            .exec();
    }
    if (!earnsPoints(bill))
        return;
    // The points are counted on m.Reversed and withdrawn as negative points with a negative base.
    const double points = PointsAtRate(ConsumptionPointsRate(conn, comp), m.Reversed);
    if (points != 0)
        movePoints(conn, user, bill, -points, -m.Reversed, m.Now);
}

// The base step set shared by payment and reversal; it only names the family and operation.
TSettleBillSteps cardSteps() {
    TSettleBillSteps steps;
    steps.Family = TBillFamily::Card;
    steps.Name = QStringLiteral("消费");
    return steps;
}

TSettleBillSteps reversalSteps(const TSettleBillUser& user) {
    TSettleBillSteps steps = cardSteps();
    // The card first, as a payment takes it, whatever state it is in now.
    steps.Lock = [comp = user.CompID](db::Connection& conn, const TSettleBillHead& bill, QStringList&) {
        // Locks the card row through LockVipCardRow; unlike a payment, this lock applies no state
        // checks.
        LockVipCardRow(conn, comp, bill.VipCardID);
    };
    steps.Card = [user](db::Connection& conn, const TSettleBillHead& bill, const TCardMovement& m,
                        QStringList&) { giveBackToCard(conn, user, bill, m); };
    return steps;
}

} // namespace

// Points require SCIntegral 'Y', and then a cash bill, a stored-value card or a prepayment account
// type. They are counted on PaidMoney, and nothing is written when they come to 0.
void GrantConsumptionPoints(db::Connection& conn, const TSettleBillUser& user, const TSettleBillHead& bill,
                            const QString& accountType, const QDateTime& now) {
    if (!earnsPoints(bill))
        return;
    if (bill.SettleStyle != kCash && bill.CardType != kVipCardSettleBillPostingsValueCardType &&
        accountType != kPrePayment)
        return;
    const double points = PointsAtRate(ConsumptionPointsRate(conn, user.CompID), bill.PaidMoney);
    if (points == 0)
        return;
    movePoints(conn, user, bill, points, bill.PaidMoney, now);
}

// Fills in the refusal, lock, voucher and card steps; PaySettleBillWith runs them together with
// the generic payment posting.
TPostingOutcome PayVipCardSettleBill(db::Connection& conn, const TSettleBillUser& user, qint64 billId,
                                     const TPaymentInfo& payment, bool prePayment, TCardWindow window,
                                     QDateTime now) {
    TSettleBillSteps steps = cardSteps();
    steps.Refusal = [prePayment, window, comp = user.CompID](db::Connection& c, const TSettleBillHead& b) {
        return CardPaymentRefusal(c, comp, b, prePayment, window);
    };
    steps.Lock = [prePayment, window, comp = user.CompID](db::Connection& c, const TSettleBillHead& b,
                                                          QStringList& errors) {
        lockCard(c, comp, b, prePayment, window, errors);
    };
    // The voucher records the card type, the card part and the card, and sums up the vehicle, bill
    // number and paid amount; the item's total and received sum are both the bill's TotalMoney.
    steps.Voucher = [](const TSettleBillHead& b, AccountOrderRow& order, AccountOrderItemRow& item) {
        order.PayType4 = b.CardType;
        order.JEKPaidMoney = b.JEKPaidMoney;
        order.VipCardID = b.VipCardID;
        order.Summary = QStringLiteral("向【%1】的【%2】等单据收款%3元")
                            .arg(b.VehicleNumber, b.BillNumber, MoneyText(b.PaidMoney));
        item.TotalSum = item.HaveSum = b.TotalMoney;
        item.JEKPaidMoney = b.JEKPaidMoney;
    };
    steps.Card = [user](db::Connection& c, const TSettleBillHead& b, const TCardMovement& m,
                        QStringList& errors) { drawFromCard(c, user, b, m, errors); };
    return PaySettleBillWith(conn, user, billId, payment, prePayment, now, steps);
}

// Reverses a card payment through the shared reversal steps.
TPostingOutcome RefundVipCardSettleBill(db::Connection& conn, const TSettleBillUser& user, qint64 billId,
                                        bool refundPrePayment, bool returnGoods, QDateTime now) {
    return RefundSettleBillWith(conn, user, billId, refundPrePayment, returnGoods, now, reversalSteps(user));
}

// Writes the bill off through the same reversal steps as a refund.
TPostingOutcome WriteOffVipCardSettleBill(db::Connection& conn, const TSettleBillUser& user, qint64 billId,
                                          QDateTime now) {
    return WriteOffSettleBillWith(conn, user, billId, now, reversalSteps(user));
}

// The amount due excludes the card part. For example, Total 300, PaidMoney 300 and JEKPaidMoney
// 200 give a cash part of 100, so AmountReceived is 100 and AmountDue is 100.
TCardPaymentDialogArgs CardPaymentDialogArgs(const TSettleBillHead& bill) {
    TCardPaymentDialogArgs a;
    const double cashPart = bill.PaidMoney - bill.JEKPaidMoney;
    a.AmountDue = bill.TotalMoney - bill.JEKPaidMoney;
    if (cashPart != 0) {
        a.AmountReceived = cashPart;
        return a;
    }
    // With no cash part, the bill is paid by card alone. Any card type other than the item card
    // also shows the card deduction.
    a.CardBill = true;
    if (bill.CardType != kVipCardSettleBillPostingsItemCardType) {
        a.AmountCard = true;
        a.CardDeduction = bill.JEKPaidMoney;
    }
    return a;
}
