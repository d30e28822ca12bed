/*
 * Posts one payment across several documents owed on account, either settle bills or cards sold on
 * credit, inside the single transaction that RunPosting provides. SplitPayment first divides the
 * payment's pay types among the documents in cents. PostCollection then handles each document in
 * the order given: lockSettleBill or lockCardSale locks it and reads it as a TOpenDocument, the
 * amount is checked against what is still open, a voucher and its item are written, and for settle
 * bills the ledger lines are copied. grantPoints then adds points and settleDocument moves the
 * document's state. The first error stops the loop.
 */
#include "ReceiptPostings.h"

#include "Connection.h"
#include "IntegralUtils.h"
#include "PublicUtils.h"
#include "Query.h"
#include "SettleBillRecords.h"
#include "VoucherUtils.h"

#include <QSet>
#include <cmath>
#include <optional>

using namespace settlebill;

namespace {

// PostCollection passes kFailure to both PostingFailSafe and RunPosting as the prefix of a
// failure; RunPosting reports kDone when every document was posted.
const QString kFailure = QStringLiteral("付款失败,原因：");
const QString kDone = QStringLiteral("该消费结算单，现款结算付款完成");

// All comparisons of amounts in this file are done in whole cents so that double noise cannot
// matter: 0.1 + 0.2 and 0.3 both give 30. llround rounds halves away from zero, and 10.2 gives
// 1020.
qint64 cents(double amount) {
    return std::llround(amount * 100.0);
}

// A document as the database holds it once it is locked for the collection.
struct TOpenDocument {
    // Only lockCardSale sets CardSale, and WalkIn is set only for settle bills that are not card
    // bills. A card bill therefore has both flags false, which is the case grantPoints'
    // consumption rule looks for.
    bool CardSale = false;
    bool WalkIn = false;
    QString Number;
    QString VoucherType; // BillType of the voucher item
    QString SellDeptID;
    qint64 VipCardID = 0, ClientID = 0, VehicleID = 0;
    QString VehicleNumber;
    QString PersonID;
    // State holds the state that was read under the lock. settleDocument's update uses it as its
    // guard, so any other change to the state makes that update match no row.
    QString State;
    QString SCIntegral;
    double OnAccount = 0; // the amount kept on account
    double Collected = 0; // what vouchers have collected so far
};

// This refusal covers two cases: a document the lock could not take, and a document whose final
// guarded update matched no row.
QString notOnAccount(const QString& number) {
    return QStringLiteral("单据【%1】不是挂帐\"入帐\"状态，不允许结算！").arg(number);
}

// Locks the settle bill while it is still on account and "入帐"; otherwise the reason it cannot be
// collected goes to errors.
std::optional<TOpenDocument> lockSettleBill(db::Connection& conn, int compId, qint64 billId,
                                            QStringList& errors) {
    // This update writes BillState back unchanged. It matches only a bill that is on account,
    // settled on credit and not cancelled, and it holds that row locked until the transaction
    // ends. A second collector of the same bill therefore waits here and afterwards reads what the
    // first one committed.
    db::Query lock(conn, QStringLiteral(R"(UPDATE SettleBill SET BillState = BillState
        WHERE CompID = :CompID AND BillID = :BillID AND BillState = :OnAccount AND SettleStyle = :Credit
            AND COALESCE(IsCancel, 'N') <> 'Y')"));
    lock.bind(QStringLiteral("CompID"), compId)
        .bind(QStringLiteral("BillID"), billId)
        .bind(QStringLiteral("OnAccount"), kOnAccount)
        .bind(QStringLiteral("Credit"), kCredit)
        .exec();
    // The head is loaded even when the lock matched nothing. A missing head means the bill does
    // not exist, while a head with zero rows affected means the bill is in some other state, and
    // each case gets its own refusal.
    const auto head = LoadSettleBillHead(conn, compId, billId, TBillFamily::Any);
    if (!head) {
        errors.append(QStringLiteral("该单据不存在！"));
        return std::nullopt;
    }
    if (lock.numRowsAffected() != 1) {
        errors.append(notOnAccount(head->BillNumber));
        return std::nullopt;
    }
    TOpenDocument d;
    d.WalkIn = !head->IsCardBill();
    d.Number = head->BillNumber;
    d.VoucherType = head->DocumentType();
    d.SellDeptID = head->SellDeptID;
    d.VipCardID = head->VipCardID;
    d.ClientID = head->ClientID;
    d.VehicleID = head->VehicleID;
    d.VehicleNumber = head->VehicleNumber;
    d.PersonID = head->PersonID;
    d.State = head->BillState;
    d.SCIntegral = head->SCIntegral;
    // The amount on account is PaidMoney minus JEKPaidMoney from the head, so 800 and 300 give
    // 500.
    d.OnAccount = head->PaidMoney - head->JEKPaidMoney;
    // Collected adds up SettleSum over all of this bill's voucher items of either settle-bill
    // kind. Earlier partial collections therefore shrink what is still open.
    db::Query collected(conn, QStringLiteral(R"(SELECT SUM(COALESCE(SettleSum, 0))
        FROM AccountOrderItem
        WHERE CompID = :CompID AND BillID = :BillID AND BillType IN (:WalkIn, :CardBill))"));
    collected.bind(QStringLiteral("CompID"), compId)
        .bind(QStringLiteral("BillID"), billId)
        .bind(QStringLiteral("WalkIn"), kWalkIn)
        .bind(QStringLiteral("CardBill"), kCardDocument);
    d.Collected = NumberOf(collected.scalar());
    return d;
}

// Locks the card sold on account while it is "入帐"; otherwise the reason goes to errors.
std::optional<TOpenDocument> lockCardSale(db::Connection& conn, int compId, qint64 cardId,
                                          QStringList& errors) {
    // This is the same do-nothing update on the card row, and it only matches a card sold on
    // credit that is still on account.
    db::Query lock(conn, QStringLiteral(R"(UPDATE VipCard SET CardState = CardState
                       WHERE CompID = :CompID AND CardID = :CardID AND CardStyle = :Credit
                           AND CardState = :OnAccount)"));
    lock.bind(QStringLiteral("CompID"), compId)
        .bind(QStringLiteral("CardID"), cardId)
        .bind(QStringLiteral("Credit"), kCredit)
        .bind(QStringLiteral("OnAccount"), kOnAccount)
        .exec();
    // The card is read before the lock result is checked, so a missing card and a card in some
    // other state get different refusals. Vehicle and Card are left joins, so a card still loads
    // without them, and the card's own VehicleNumber is used when no vehicle row exists.
    db::Query q(conn, QStringLiteral(R"(SELECT v.CardNumber, v.Sector, v.ClientID, v.VehicleID,
                COALESCE(h.VehicleNumber, v.VehicleNumber), v.BusinessMan, v.CardState, t.SCIntegral,
                COALESCE(v.CardSum, 0), COALESCE(v.BalanceSum, 0)
            FROM VipCard v
            LEFT JOIN Vehicle h ON h.CompID = v.CompID AND h.VehicleID = v.VehicleID
            LEFT JOIN Card t ON t.CompID = v.CompID AND t.CardID = v.DefineCardID
            WHERE v.CompID = :CompID AND v.CardID = :CardID)"));
    q.bind(QStringLiteral("CompID"), compId).bind(QStringLiteral("CardID"), cardId).exec();
    if (!q.next()) {
        errors.append(QStringLiteral("该单据不存在！"));
        return std::nullopt;
    }
    TOpenDocument d;
    d.CardSale = true;
    d.Number = q.value(0).toString();
    if (lock.numRowsAffected() != 1) {
        errors.append(notOnAccount(d.Number));
        return std::nullopt;
    }
    d.VoucherType = kCardSaleStyle;
    d.SellDeptID = q.value(1).toString();
    d.VipCardID = cardId;
    d.ClientID = q.value(2).toLongLong();
    d.VehicleID = q.value(3).toLongLong();
    d.VehicleNumber = q.value(4).toString();
    d.PersonID = q.value(5).toString();
    d.State = q.value(6).toString();
    d.SCIntegral = q.value(7).toString();
    // For a card sale, CardSum is the amount on account and BalanceSum is what has been collected
    // so far. settleDocument raises BalanceSum by each collection.
    d.OnAccount = NumberOf(q.value(8));
    d.Collected = NumberOf(q.value(9));
    return d;
}

// The company's points rule: collections of card bills earn points when IntegralType is "消费",
// otherwise collections of card sales do; GenIntegral points a yuan (1 when empty).
struct TPointsRule {
    bool OnConsumption = false;
    double Rate = 1;
};

// If no SystemParam row exists, the defaults apply: card sales earn points at rate 1. A null
// GenIntegral also leaves the rate at 1.
TPointsRule pointsRule(db::Connection& conn, int compId) {
    db::Query q(conn,
                QStringLiteral("SELECT IntegralType, GenIntegral FROM SystemParam WHERE CompID = :CompID"));
    q.bind(QStringLiteral("CompID"), compId).exec();
    TPointsRule r;
    if (q.next()) {
        r.OnConsumption = q.value(0).toString().trimmed() == QStringLiteral("消费");
        if (!q.value(1).isNull())
            r.Rate = q.value(1).toDouble();
    }
    return r;
}

void grantPoints(db::Connection& conn, const TSettleBillUser& user, const TPointsRule& rule, qint64 billId,
                 const TOpenDocument& d, double amount, const QDateTime& now) {
    // Points are earned only when the document is tied to a card and its SCIntegral is "Y".
    if (d.SCIntegral != QLatin1String("Y") || d.VipCardID == 0)
        return;
    // Under the consumption rule only card bills earn points; under the other rule only card sales
    // do. A walk-in bill earns nothing under either rule.
    const bool earns = rule.OnConsumption ? (!d.CardSale && !d.WalkIn) : d.CardSale;
    if (!earns)
        return;
    const double points = PointsAtRate(rule.Rate, amount);
    // If the points round to 0.00, neither the card update nor the points order is written.
    if (cents(points) == 0)
        return;
    // The lifetime total and the remaining points both rise by the same amount, and COALESCE
    // counts a null as 0.
    db::Query card(conn,
                   QStringLiteral(R"(UPDATE VipCard SET TotalIntegral = COALESCE(TotalIntegral, 0) + :Points,
            RemainIntegral = COALESCE(RemainIntegral, 0) + :Points
        WHERE CompID = :CompID AND CardID = :CardID)"));
    card.bind(QStringLiteral("Points"), points)
        .bind(QStringLiteral("CompID"), user.CompID)
        .bind(QStringLiteral("CardID"), d.VipCardID)
        .exec();
    const QString word = rule.OnConsumption ? QStringLiteral("消费") : QStringLiteral("充值");
    // The points order is dated at the start of the posting day and points to the collected
    // document through CodeID. Its memo gives the amount collected and the points earned.
    InsertIntegralOrder(
        conn, {.CompID = user.CompID,
               .OrderID = NextID(conn, user.CompID, QStringLiteral("IntegralOrder")),
               .CardID = d.VipCardID,
               .ClientID = d.ClientID,
               .DeptID = d.SellDeptID,
               .IntegralSum = points,
               .CodeID = billId,
               .OrderDate = now.date().startOfDay(),
               .OrderType = rule.OnConsumption ? QStringLiteral("消费赠送") : QStringLiteral("充值赠送"),
               .PersonID = d.PersonID,
               .Memo = QStringLiteral("%1%2元送%3积分").arg(word, MoneyText(amount), MoneyText(points)),
               .Creator = user.UserName,
               .CreateTime = now});
}

// The document's new state and collected amount, guarded by the state it was locked in.
void settleDocument(db::Connection& conn, int compId, qint64 billId, const TOpenDocument& d,
                    const QString& reached, double amount, const QDateTime& now, QStringList& errors) {
    // For a card sale, the same update also adds the amount to BalanceSum and subtracts it from
    // RemainBlanceSum. A settle bill only changes state, because its collected amount is kept in
    // the voucher items.
    db::Query q(conn, d.CardSale ? QStringLiteral(R"(UPDATE VipCard SET CardState = :Reached,
                                  BalanceSum = COALESCE(BalanceSum, 0) + :Amount, BalanceDate = :Now,
                                  RemainBlanceSum = COALESCE(RemainBlanceSum, 0) - :Amount
                              WHERE CompID = :CompID AND CardID = :BillID AND CardState = :Stored)")
                                 : QStringLiteral(R"(UPDATE SettleBill SET BillState = :Reached
                              WHERE CompID = :CompID AND BillID = :BillID AND BillState = :Stored)"));
    q.bind(QStringLiteral("Reached"), reached)
        .bind(QStringLiteral("CompID"), compId)
        .bind(QStringLiteral("BillID"), billId)
        .bind(QStringLiteral("Stored"), d.State);
    // Amount and Now are bound only for the card-sale statement, since only that text names them.
    if (d.CardSale)
        q.bind(QStringLiteral("Amount"), amount).bind(QStringLiteral("Now"), now);
    q.exec();
    // A missed row is added to errors instead of being thrown, so PostCollection stops at this
    // document with the reason in the list.
    if (q.numRowsAffected() != 1)
        errors.append(notOnAccount(d.Number));
}

} // namespace

QString CollectionWithoutAmountText(const QString& number) {
    return QStringLiteral("单据【%1】的本次收款金额为0，请输入本次收款金额！").arg(number);
}

QVector<TPayShare> SplitPayment(const TPaymentInfo& payment, const QVector<double>& amounts) {
    // Example: pay types of 60 and 40 split over documents of 30 and 70 give n = {6000, 4000, 0},
    // last = 1 and total = 10000. The first document gets 1800 and 1200, and the second gets 4200
    // and 2800, which add up to 6000 and 4000.
    const qint64 n[3] = {cents(payment.PayNumber1), cents(payment.PayNumber2), cents(payment.PayNumber3)};
    // The last pay type with an amount takes what the others leave of each document's amount.
    int last = 0;
    // If no pay type has an amount, last stays 0, and pay type 1 then takes every document's whole
    // amount.
    for (int i = 0; i < 3; ++i)
        if (n[i] != 0)
            last = i;
    // total is the sum of the documents' amounts in cents, and it is the divisor of every share.
    qint64 total = 0;
    for (double a : amounts)
        total += cents(a);
    QVector<TPayShare> out;
    qint64 before = 0;
    for (double a : amounts) {
        const qint64 amount = cents(a);
        const qint64 after = before + amount;
        qint64 part[3] = {0, 0, 0};
        qint64 others = 0;
        for (int i = 0; i < 3; ++i) {
            if (i == last || total == 0)
                continue;
            // Cumulative shares rounded once each, so a pay type's parts add up to its amount.
            const auto upTo = [&](qint64 c) {
                // upTo(c) gives pay type i's cents for the first c cents of documents. A
                // document's part is upTo(after) minus upTo(before), and across all documents
                // these parts add up to upTo(total), which is n[i].
                return std::llround(double(c) * double(n[i]) / double(total));
            };
            part[i] = upTo(after) - upTo(before);
            others += part[i];
        }
        // The last pay type takes what is left of each document, so every document's parts add up
        // to its own amount. Summed over all documents it receives total minus the other pay
        // types, and that equals its own amount only because PostCollection requires the payment
        // total to equal the documents' total.
        part[last] = total == 0 ? 0 : amount - others;
        before = after;
        out.append({part[0] / 100.0, part[1] / 100.0, part[2] / 100.0});
    }
    return out;
}

TPostingOutcome PostCollection(db::Connection& conn, const TSettleBillUser& user,
                               const QVector<TCollection>& documents, const TPaymentInfo& payment,
                               QDateTime now) {
    if (documents.isEmpty())
        return PostingRefused(QStringLiteral("请选择需要还款的单据！"));
    QVector<double> amounts;
    double total = 0;
    for (const TCollection& c : documents) {
        amounts.append(c.Amount);
        total += c.Amount;
    }
    // The payment is compared with the requested amounts before any database work. The shares are
    // split from these requested amounts too, not from what the documents still have open.
    if (!SameCents(payment.Total(), total))
        return PostingRefused(QStringLiteral("【付款合计】必须与【实收合计】相等！"));
    const QVector<TPayShare> shares = SplitPayment(payment, amounts);
    return PostingFailSafe(kFailure, [&]() -> TPostingOutcome {
        // An invalid now is replaced by the server's time once, inside the fail-safe wrapper, so
        // that every voucher in this collection carries the same time.
        if (!now.isValid())
            now = conn.serverNow();
        const int comp = user.CompID;
        return RunPosting(conn, kFailure, kDone, [&](QStringList& errors) {
            // The points rule is read once and then used for every document in this collection.
            const TPointsRule rule = pointsRule(conn, comp);
            QSet<QString> seen;
            for (int k = 0; k < documents.size(); ++k) {
                const TCollection& c = documents.at(k);
                // Each document is locked only when it is reached, so the locks are taken in the
                // order the caller gives.
                const auto d = c.IsCardSale() ? lockCardSale(conn, comp, c.BillID, errors)
                                              : lockSettleBill(conn, comp, c.BillID, errors);
                if (!d)
                    return;
                // The key combines the kind with the ID, so a card sale and a settle bill that
                // share a numeric ID do not count as duplicates. A repeated document is locked
                // again by this same transaction and only then refused.
                const QString key = d->VoucherType + QLatin1Char(':') + QString::number(c.BillID);
                if (seen.contains(key)) {
                    errors.append(QStringLiteral("单据【%1】重复结算！").arg(d->Number));
                    return;
                }
                seen.insert(key);
                // Example: 500.00 on account with 200.00 collected leaves open = 30000 cents.
                const qint64 open = cents(d->OnAccount) - cents(d->Collected);
                // A zero amount is thrown as a TPostingRefusal, unlike the later checks, which add
                // to errors.
                if (cents(c.Amount) == 0)
                    throw TPostingRefusal{CollectionWithoutAmountText(d->Number)};
                if (cents(c.Amount) < 0) {
                    errors.append(QStringLiteral("单据【%1】的结算金额不能小于0！").arg(d->Number));
                    return;
                }
                if (cents(c.Amount) > open) {
                    errors.append(QStringLiteral("单据【%1】的结算金额超出未结金额！").arg(d->Number));
                    return;
                }
                // With 30000 cents open, collecting 300.00 gives kSettled, while 100.00 leaves the
                // document at kOnAccount.
                const QString reached = cents(c.Amount) == open ? kSettled : kOnAccount;

                AccountOrderRow order;
                order.CompID = comp;
                // Each document gets its own voucher, with a new ID and a number from
                // kVoucherPrefix and the posting day. It carries this document's share of each pay
                // type, while its Memo lists the payment's full amounts.
                order.OrderID = NextID(conn, comp, QStringLiteral("AccountOrder"));
                order.OrderNumber = NewVoucherNumber(conn, comp, kVoucherPrefix, now.date(), 3);
                order.OrderDate = now.date().startOfDay();
                order.DeptID = d->SellDeptID;
                order.AccountType = kReceivable;
                order.PayType1 = payment.PayType1;
                order.PayType2 = payment.PayType2;
                order.PayType3 = payment.PayType3;
                order.PayNumber1 = shares.at(k).PayNumber1;
                order.PayNumber2 = shares.at(k).PayNumber2;
                order.PayNumber3 = shares.at(k).PayNumber3;
                order.VipCardID = d->VipCardID;
                order.ClientID = d->ClientID;
                order.VehicleID = d->VehicleID;
                order.Summary = QStringLiteral("向【%1】的【%2】等单据收款%3元")
                                    .arg(d->VehicleNumber, d->Number, MoneyText(d->OnAccount));
                order.Memo = PayTypeMemo(payment.PayType1, payment.PayNumber1, payment.PayType2,
                                         payment.PayNumber2, payment.PayType3, payment.PayNumber3);
                order.Poster = user.UserName;
                order.Time = now;
                InsertAccountOrder(conn, order);

                // Each voucher has exactly one item, whose total, had and settle sums all equal
                // the amount collected. Its SettleSum is what lockSettleBill adds up at the next
                // collection.
                AccountOrderItemRow item;
                item.CompID = comp;
                item.OrderItemID = NextID(conn, comp, QStringLiteral("AccountOrderItem"));
                item.OrderID = order.OrderID;
                item.BillID = c.BillID;
                item.BillType = d->VoucherType;
                item.TotalSum = item.HaveSum = item.SettleSum = c.Amount;
                item.IsCompleted = QStringLiteral("Y");
                item.Memo = kReceivable;
                item.Poster = user.UserName;
                item.Time = now;
                InsertAccountOrderItem(conn, item);

                // Ledger lines are copied only for settle bills, tagged with the state read under
                // the lock and with the state now reached.
                if (!d->CardSale) {
                    AccountMXCopy copy;
                    copy.CompID = comp;
                    copy.BillID = c.BillID;
                    copy.OrderID = order.OrderID;
                    copy.OrderItemID = item.OrderItemID;
                    copy.BillState = d->State;
                    copy.BonusState = reached;
                    copy.CarryCost = false;
                    copy.CarryCardPart = false;
                    CopySettleBillToAccountMX(conn, copy);
                }
                // Points are granted before the state update, and both run in the same
                // transaction, so an error from settleDocument rolls back the points as well.
                grantPoints(conn, user, rule, c.BillID, *d, c.Amount, now);
                settleDocument(conn, comp, c.BillID, *d, reached, c.Amount, now, errors);
                // The loop stops at the first error, so later documents are neither locked nor
                // posted.
                if (!errors.isEmpty())
                    return;
            }
        });
    });
}
