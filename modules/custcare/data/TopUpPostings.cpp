/*
 * Prepares, checks and posts VIP card top-ups. PrepareTopUp starts a top-up from a card with one
 * line per card item, and NewTopUpLine supplies an added line. The refusal functions check the
 * header and the lines. PostTopUp runs the whole posting inside RunCardPosting: it checks, inserts
 * the FillCard rows, writes the voucher, applies each line to the card's items, grants points, and
 * last raises the card's amounts. ApplyTopUpLine and ItemEraseFlag hold the item arithmetic that
 * applyLine stores.
 */
#include "TopUpPostings.h"

#include "CardTypeRules.h"
#include "Connection.h"
#include "CustCareValues.h"
#include "DbError.h"
#include "DeptUtils.h"
#include "InsertRow.h"
#include "IntegralUtils.h"
#include "LineQuantities.h"
#include "PublicUtils.h"
#include "Query.h"
#include "Transaction.h"
#include "VoucherUtils.h"

// When the card is not found, only the person is set and FillCardID stays as default-constructed;
// PostTopUp refuses a FillCardID of 0 with 会员卡不存在.
TTopUp PrepareTopUp(db::Connection& conn, const TCardUser& user, qint64 cardId, const QDate& today) {
    TTopUp t;
    t.PersonID = user.UserID;
    t.PersonName = user.UserName;
    const std::optional<TVipCard> card = LoadVipCard(conn, user.CompID, cardId);
    if (!card)
        return t;
    // The header ID is drawn before the items are read, so it is drawn even for a card with no
    // items. DeptID is the user's shop.
    t.FillCardID = NextID(conn, user.CompID, QStringLiteral("FillCard"));
    t.CardID = cardId;
    t.CardNumber = card->CardNumber;
    t.CardName = card->CardName;
    t.CardType = card->CardType;
    t.VehicleNumber = card->VehicleNumber;
    t.ClientName = card->ClientName;
    t.SCIntegral = card->SCIntegral;
    t.FillDate = today;
    t.DeptID = GetPersonShopID(conn, user.CompID, user.UserID);
    t.DeptName = GetDeptName(conn, user.CompID, t.DeptID);
    const QVector<TVipCardItem> items = LoadVipCardItems(conn, user.CompID, cardId);
    if (items.isEmpty())
        return t;
    // Line IDs run first, first+1, and so on: three items with first 501 get 501, 502, 503. Each
    // line copies the item's type and dates; FillCount is not set here.
    const qint64 first = NextID(conn, user.CompID, QStringLiteral("FillCardItem"), int(items.size()));
    for (int i = 0; i < items.size(); ++i) {
        TTopUpLine line;
        line.FillItemID = first + i;
        line.ServiceID = items[i].ServiceID;
        line.ServiceName = items[i].ServiceName;
        line.ConsumeType = items[i].ConsumeType;
        line.BeginDate = items[i].BeginDate;
        line.EndDate = items[i].EndDate;
        t.Lines.append(line);
    }
    return t;
}

// A new line is of the time-and-count type, with one use and a window of 365 days from today.
TTopUpLine NewTopUpLine(db::Connection& conn, int compId, const QDate& today) {
    TTopUpLine line;
    line.FillItemID = NextID(conn, compId, QStringLiteral("FillCardItem"));
    line.ConsumeType = QString::fromUtf8(kConsumeTimeCount);
    line.FillCount = 1;
    line.BeginDate = today;
    line.EndDate = today.addDays(365);
    return line;
}

// Only the date is always required; a salesperson is required only when salerRequired holds, and
// an ID or name that is only spaces counts as empty.
QString TopUpRefusal(const TTopUp& topUp, bool salerRequired) {
    if (!topUp.FillDate.isValid())
        return QStringLiteral("充值日期不允许为空！");
    if (salerRequired && (topUp.PersonID.trimmed().isEmpty() || topUp.PersonName.trimmed().isEmpty()))
        return QStringLiteral("导购员不允许为空！");
    return {};
}

// Checks run in order and the first failure is returned. The type is trimmed for every comparison.
// Any type whose text contains kConsumeTime needs both dates.
QString TopUpLineRefusal(const TTopUpLine& line) {
    const QString type = line.ConsumeType.trimmed();
    if (line.ServiceID.trimmed().isEmpty())
        return QStringLiteral("【项目明细】中【项目编码】不可以为空，请选择项目！");
    if (line.ServiceName.trimmed().isEmpty())
        return QStringLiteral("【项目明细】中项目【%1】不存在，请重新选择！").arg(line.ServiceID);
    if (type == QString::fromUtf8(kConsumeCount) && line.EndDate.isValid())
        return QStringLiteral("类型是次数，失效日期必须为空！");
    if (type.contains(QString::fromUtf8(kConsumeTime))) {
        if (!line.BeginDate.isValid())
            return QStringLiteral("类型是%1, 开始时间不允许为空！").arg(type);
        if (!line.EndDate.isValid())
            return QStringLiteral("类型是%1, 失效日期不允许为空！").arg(type);
    }
    if (type == QString::fromUtf8(kConsumeTime) && line.FillCount != 0)
        return QStringLiteral("类型是时间，充值次数必须为零！");
    // A top-up adds uses (or none): fewer would take back what the card was sold.
    if (const QString refusal = QuantityRefusal(line.FillCount, QuantitySign::NotNegative);
        !refusal.isEmpty())
        return refusal;
    // Equal start and end dates pass; only a start after the end is refused.
    if (line.BeginDate.isValid() && line.EndDate.isValid() && line.BeginDate > line.EndDate)
        return QStringLiteral("失效日期不允许小于开始日期！");
    return {};
}

// Only exactly "Y" allows new lines.
QString TopUpAddLineRefusal(const QString& canEdit) {
    if (canEdit == QLatin1String("Y"))
        return {};
    return QStringLiteral("该类型的卡不允许编辑，无法增加新的明细项目！");
}

// Three cases. If the item has no stored type, or the new type is time-only, both counts become 0.
// If the old type was time-only, counting restarts: 4 used and n 10 give ConsumeCount 14 and
// remaining 10. Otherwise n is added: 20 and 6 with n 5 become 25 and 11. The type is replaced
// last because the cases compare against the old type.
void ApplyTopUpLine(TVipCardItem& item, bool typeStored, const TTopUpLine& line) {
    const QString timeOnly = QString::fromUtf8(kConsumeTime);
    const bool oldTime = item.ConsumeType == timeOnly;
    const bool newTime = line.ConsumeType == timeOnly;
    const double n = line.FillCount;
    if (!typeStored || newTime) {
        item.ConsumeCount = 0;
        item.RemainConsumeCount = 0;
    } else if (oldTime) {
        item.ConsumeCount = item.HaveConsumeCount + n;
        item.RemainConsumeCount = n;
    } else {
        item.ConsumeCount += n;
        item.RemainConsumeCount += n;
    }
    item.BeginDate = line.BeginDate;
    item.EndDate = line.ConsumeType == QString::fromUtf8(kConsumeCount) ? QDate() : line.EndDate;
    item.ConsumeType = line.ConsumeType;
}

// An item is usable (flag "N") when its type's condition holds; an end date of today still counts
// as in time. Time-and-count with 3 uses left but yesterday's end date gives "Y". An unknown type
// is always "Y".
QString ItemEraseFlag(const TVipCardItem& item, const QDate& today) {
    const bool usesLeft = item.RemainConsumeCount > 0;
    const bool inTime = item.EndDate.isValid() && item.EndDate >= today;
    bool usable = false;
    if (item.ConsumeType == QString::fromUtf8(kConsumeCount))
        usable = usesLeft;
    else if (item.ConsumeType == QString::fromUtf8(kConsumeTime))
        usable = inTime;
    else if (item.ConsumeType == QString::fromUtf8(kConsumeTimeCount))
        usable = usesLeft && inTime;
    return usable ? QStringLiteral("N") : QStringLiteral("Y");
}

namespace {

// The header is inserted, then each line; a line whose FillItemID is 0 gets a new ID at insert.
// Line cost is stored as 0.
void insertFillCard(db::Connection& conn, const TCardUser& user, const TTopUp& t, const QDateTime& now) {
    InsertRow("FillCard", {{"CompID", user.CompID},
                           {"FillCardID", t.FillCardID},
                           {"CardID", t.CardID},
                           {"FillDate", DateValue(t.FillDate)},
                           {"FillSum", t.FillSum},
                           {"PaySum", t.PaySum},
                           {"DeptID", t.DeptID},
                           {"PersonID", t.PersonID},
                           {"Memo", t.Memo},
                           {"Creator", user.UserName},
                           {"CreateTime", now},
                           {"Updater", user.UserName},
                           {"UpdateTime", now}})
        .exec(conn);
    for (const TTopUpLine& l : t.Lines)
        InsertRow("FillCardItem", {{"CompID", user.CompID},
                                   {"FillItemID", l.FillItemID != 0 ? l.FillItemID
                                                                    : NextID(conn, user.CompID,
                                                                             QStringLiteral("FillCardItem"))},
                                   {"FillID", t.FillCardID},
                                   {"ServiceID", l.ServiceID},
                                   {"ConsumeType", l.ConsumeType},
                                   {"FillCount", l.FillCount},
                                   {"BeginDate", DateValue(l.BeginDate)},
                                   {"EndDate", DateValue(l.EndDate)},
                                   {"PersonID", l.PersonID},
                                   {"Cost", 0},
                                   {"Creator", user.UserName},
                                   {"CreateTime", now}})
            .exec(conn);
}

// The line's effect on the card's item of its sales item; a new item when the card has none.
void applyLine(db::Connection& conn, const TCardUser& user, qint64 cardId, const TTopUp& t,
               const TTopUpLine& l, const QDate& today, const QDateTime& now) {
    // The query looks for an item of the same service. When several exist, only the lowest
    // CardItemID is changed.
    db::Query find(conn, QStringLiteral(R"(SELECT CardItemID, ConsumeType, ConsumeCount, HaveConsumeCount,
                           RemainConsumeCount
                       FROM VipCardItem
                       WHERE CompID = :CompID AND CardID = :CardID AND ServiceID = :ServiceID
                       ORDER BY CardItemID)"));
    find.bind(QStringLiteral("CompID"), user.CompID)
        .bind(QStringLiteral("CardID"), cardId)
        .bind(QStringLiteral("ServiceID"), l.ServiceID)
        .exec();
    TVipCardItem item;
    // A new item takes the line's count as both its total and its remaining uses, with InitCount
    // and used at 0.
    if (!find.next()) {
        // A new item starts valid whatever its count or dates; only a change of an item the card
        // already holds recomputes the flag.
        InsertRow("VipCardItem", {{"CompID", user.CompID},
                                  {"CardItemID", NextID(conn, user.CompID, QStringLiteral("VipCardItem"))},
                                  {"CardID", cardId},
                                  {"ServiceID", l.ServiceID},
                                  {"ServiceName", l.ServiceName},
                                  {"ConsumeType", l.ConsumeType},
                                  {"InitCount", 0},
                                  {"ConsumeCount", l.FillCount},
                                  {"HaveConsumeCount", 0},
                                  {"RemainConsumeCount", l.FillCount},
                                  {"BeginDate", DateValue(l.BeginDate)},
                                  {"EndDate", DateValue(l.EndDate)},
                                  {"IsErase", QStringLiteral("N")},
                                  {"IsComplete", QStringLiteral("Y")},
                                  {"CompleteDate", DateValue(t.FillDate)},
                                  {"Memo", QStringLiteral("")},
                                  {"Creator", user.UserName},
                                  {"CreateTime", now}})
            .exec(conn);
        return;
    }
    item.CardItemID = find.value(0).toLongLong();
    // Only a null type counts as unstored; an empty string counts as stored.
    const bool typeStored = !find.value(1).isNull();
    item.ConsumeType = find.value(1).toString().trimmed();
    item.ConsumeCount = find.value(2).toDouble();
    item.HaveConsumeCount = find.value(3).toDouble();
    item.RemainConsumeCount = find.value(4).toDouble();
    ApplyTopUpLine(item, typeStored, l);
    // IsErase is recomputed against today from the item values that ApplyTopUpLine just computed.
    db::Query upd(conn, QStringLiteral(R"(UPDATE VipCardItem SET ConsumeCount = :Count,
                          RemainConsumeCount = :Remain, BeginDate = :Begin, EndDate = :End,
                          ConsumeType = :Type, IsErase = :Erase, Updater = :User, UpdateTime = :Now
                      WHERE CompID = :CompID AND CardItemID = :ID)"));
    upd.bind(QStringLiteral("Count"), item.ConsumeCount)
        .bind(QStringLiteral("Remain"), item.RemainConsumeCount)
        .bind(QStringLiteral("Begin"), DateValue(item.BeginDate))
        .bind(QStringLiteral("End"), DateValue(item.EndDate))
        .bind(QStringLiteral("Type"), item.ConsumeType)
        .bind(QStringLiteral("Erase"), ItemEraseFlag(item, today))
        .bind(QStringLiteral("User"), user.UserName)
        .bind(QStringLiteral("Now"), now)
        .bind(QStringLiteral("CompID"), user.CompID)
        .bind(QStringLiteral("ID"), item.CardItemID)
        .exec();
}

} // namespace

// Every refusal inside the step is thrown as TPostingRefusal for RunCardPosting to handle. Checks
// run in order: a missing FillCardID, the header (with no salesperson required), each line until
// the first refusal, then the payment total against PaySum to the cent.
TPostingOutcome PostTopUp(db::Connection& conn, const TCardUser& user, const TCardPaymentSettings& settings,
                          const TTopUp& topUp, const TPaymentInfo& payment, QDateTime now) {
    return RunCardPosting(
        conn, user, topUp.CardID, TCardOperation::TopUp, QString::fromUtf8(kTopUpFailed),
        [&](const TVipCard& card) {
            QString refusal =
                topUp.FillCardID == 0 ? QStringLiteral("会员卡不存在！") : TopUpRefusal(topUp, false);
            for (const TTopUpLine& l : topUp.Lines)
                if (refusal.isEmpty())
                    refusal = TopUpLineRefusal(l);
            if (refusal.isEmpty() && !SameCents(payment.Total(), topUp.PaySum))
                refusal = QStringLiteral("【付款合计】必须与【实收合计】相等！");
            if (!refusal.isEmpty())
                throw TPostingRefusal{refusal};
            // An invalid now takes the server's time; today, used for the erase flags, is derived
            // from it.
            if (!now.isValid())
                now = conn.serverNow();
            const QDate today = now.date();

            // The order is header rows, voucher, item changes, points, and last the card's
            // amounts.
            insertFillCard(conn, user, topUp, now);
            TCardVoucher v;
            v.DeptID = topUp.DeptID;
            v.AccountType = payment.AccountType;
            v.PayType1 = payment.PayType1;
            v.PayType2 = payment.PayType2;
            v.PayType3 = payment.PayType3;
            v.PayNumber1 = payment.PayNumber1;
            v.PayNumber2 = payment.PayNumber2;
            v.PayNumber3 = payment.PayNumber3;
            v.VipCardID = card.CardID;
            v.Summary = QStringLiteral("向【%1】的【%2】等单据收款%3元")
                            .arg(card.VehicleNumber, card.CardNumber, MoneyText(topUp.PaySum));
            v.BillID = topUp.FillCardID;
            v.BillType = QStringLiteral("充值结算");
            v.TotalSum = topUp.PaySum;
            v.SettleSum = topUp.PaySum;
            WriteCardVoucher(conn, user, card, v, now);
            for (const TTopUpLine& l : topUp.Lines)
                applyLine(conn, user, card.CardID, topUp, l, today, now);
            // Points are granted only when the card earns them and the setting grants points on
            // payment; the amount is computed from PaySum at the configured rate.
            if (card.EarnsPoints() && settings.GrantPointsOnPayment)
                GrantCardPoints(conn, user, card, PointsAtRate(settings.GrantPointsRate, topUp.PaySum),
                                topUp.PaySum, topUp.FillCardID, topUp.DeptID, topUp.PersonID, now);

            // Last, the card's amounts, guarded by what it held when it was read. What was paid at the
            // counter is collected: what the card still owes (RemainBlanceSum) stays as it was.
            TVipCard raised = card;
            // TotalSum rises by the face amount FillSum; CardSum is raised by AddCollectedCardSum
            // from what was paid.
            raised.TotalSum += topUp.FillSum;
            AddCollectedCardSum(raised, topUp.PaySum);
            // TotalSum and CardSum are set to the computed values, while RemainTotalSum and
            // BalanceSum are added to inside the statement. The WHERE also requires an activated
            // card that is not stopped or erased. Example: the card read with TotalSum 1000 and
            // FillSum 500 binds Total 1500 and OldTotal 1000; if the row now holds 1200, nothing
            // is updated.
            db::Query q(conn, QStringLiteral(
                                  R"(UPDATE VipCard SET TotalSum = :Total,
                            RemainTotalSum = COALESCE(RemainTotalSum, 0) + :Fill, CardSum = :CardSum,
                            BalanceSum = COALESCE(BalanceSum, 0) + :Paid, Bonus = :Bonus, Updater = :User,
                            UpdateTime = :Now
                        WHERE CompID = :CompID AND CardID = :CardID AND COALESCE(TotalSum, 0) = :OldTotal
                            AND COALESCE(CardSum, 0) = :OldCardSum AND Activation = 'Y'
                            AND COALESCE(IsStop, 'N') <> 'Y' AND COALESCE(IsErase, 'N') <> 'Y')"));
            q.bind(QStringLiteral("Total"), raised.TotalSum)
                .bind(QStringLiteral("Fill"), topUp.FillSum)
                .bind(QStringLiteral("CardSum"), raised.CardSum)
                .bind(QStringLiteral("Paid"), topUp.PaySum)
                .bind(QStringLiteral("Bonus"), raised.Bonus)
                .bind(QStringLiteral("User"), user.UserName)
                .bind(QStringLiteral("Now"), now)
                .bind(QStringLiteral("CompID"), user.CompID)
                .bind(QStringLiteral("CardID"), card.CardID)
                .bind(QStringLiteral("OldTotal"), card.TotalSum)
                .bind(QStringLiteral("OldCardSum"), card.CardSum)
                .exec();
            // A miss on any guard leaves no row changed and is refused with the card-changed text.
            if (q.numRowsAffected() != 1)
                throw TPostingRefusal{CardChangedText(), true};
            return QStringLiteral("会员卡【%1-%2】充值成功!").arg(card.CardNumber, card.ClientName);
        });
}
