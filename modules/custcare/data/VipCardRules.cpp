/*
 * Reads a VIP card and its items into TVipCard and TVipCardItem, fills a card's amounts and items
 * from a card type, and holds the save and per-operation checks. LoadVipCard reads the joined row
 * by position, so its order must follow kCardColumns. The setters chain so that derived fields
 * stay consistent: SetCardTotalSum calls SetCardSum, which recomputes the bonus through bonusFor,
 * and SetItemConsumeType goes through SetItemConsumeCount. The refusal functions return the first
 * failing rule's text, or an empty string when the record may be saved. CheckCardOperation answers
 * per operation with an allow flag and a text, where an empty refusal text means quietly not
 * offered.
 */
#include "VipCardRules.h"

#include "CardTypeRules.h"
#include "Connection.h"
#include "CustCareValues.h"
#include "NumberText.h"
#include "PublicUtils.h"
#include "Query.h"

#include <cmath>

namespace {

// Trimmed text, or whenEmpty when that is blank. For example, a NULL IsStop reads as "N" and a
// NULL CanEdit reads as "Y".
QString yesNo(const QVariant& v, const QString& whenEmpty) {
    const QString s = v.toString().trimmed();
    return s.isEmpty() ? whenEmpty : s;
}

// 金额 takes BonusNumber as a fixed sum. 比例 takes a percent of CardSum rounded to cents: CardSum
// 1000 with BonusNumber 5 gives 50. Any other type returns bonus unchanged, which callers pass as
// the card's current Bonus.
double bonusFor(const TVipCard& card, double bonus) {
    if (card.BonusType == QStringLiteral("金额"))
        return card.BonusNumber;
    if (card.BonusType == QStringLiteral("比例"))
        return db::RoundCents(card.CardSum * card.BonusNumber / 100.0);
    return bonus;
}

// All joins are LEFT joins, so a card still loads when its client, vehicle, person, type or dept
// row is absent; those fields then come back empty or 0. Each column's position here must match
// the read order in LoadVipCard.
const QString kCardColumns = QStringLiteral(
    R"(SELECT v.CardID, v.CardNumber, v.CardName, v.CardType, v.CanEdit, v.CardStyle, v.ClientID,
            v.VehicleID, v.VehicleNumber, v.CardDate, v.Activation, v.ActivationDate, v.CardSum, v.EndDate,
            v.TotalSum, v.RemainTotalSum, v.BalanceSum, v.RemainBlanceSum, v.CardState, v.IsComplete,
            v.IsErase, v.IsStop, v.IsMulti, v.Sector, v.BusinessMan, p.PERSON_NAME, v.VehicleList,
            v.LimitDept, v.CardAgio, v.Bonus, v.Memo, v.DefineCardID, v.TotalIntegral, v.RemainIntegral,
            t.BonusType, t.BonusNumber, t.SCIntegral, c.ClientName, c.MobilePhone, c.ClientSource,
            h.VehicleBrand, h.VehicleStyle, v.InvoiceType, v.InvoiceNumber, v.Accounter, v.Creator,
            d.DeptName
        FROM VipCard v
        LEFT JOIN Client c ON c.CompID = v.CompID AND c.ClientID = v.ClientID
        LEFT JOIN Vehicle h ON h.CompID = v.CompID AND h.VehicleID = v.VehicleID
        LEFT JOIN PERSON p ON p.CompID = v.CompID AND p.PERSON_ID = v.BusinessMan
        LEFT JOIN Card t ON t.CompID = v.CompID AND t.CardID = v.DefineCardID
        LEFT JOIN Dept d ON d.CompID = v.CompID AND d.DeptID = v.Sector
        WHERE v.CompID = :CompID AND v.CardID = :CardID)");

} // namespace

// Returns nullopt when the company has no card with this id.
std::optional<TVipCard> LoadVipCard(db::Connection& conn, int compId, qint64 cardId) {
    db::Query q(conn, kCardColumns);
    q.bind(QStringLiteral("CompID"), compId).bind(QStringLiteral("CardID"), cardId).exec();
    if (!q.next())
        return std::nullopt;
    TVipCard c;
    int i = 0;
    // Each call returns the next column and advances i, so the assignments below must stay in
    // column order.
    auto next = [&] { return q.value(i++); };
    c.CardID = next().toLongLong();
    c.CardNumber = next().toString();
    c.CardName = next().toString();
    c.CardType = next().toString().trimmed();
    c.CanEdit = yesNo(next(), QStringLiteral("Y"));
    c.CardStyle = next().toString();
    c.ClientID = next().toLongLong();
    c.VehicleID = next().toLongLong();
    c.VehicleNumber = next().toString();
    c.CardDate = DateOf(next());
    c.Activation = yesNo(next(), QStringLiteral("N"));
    c.ActivationDate = DateOf(next());
    c.CardSum = next().toDouble();
    c.EndDate = DateOf(next());
    c.TotalSum = next().toDouble();
    c.RemainTotalSum = next().toDouble();
    c.BalanceSum = next().toDouble();
    c.RemainBlanceSum = next().toDouble();
    c.CardState = next().toString();
    c.IsComplete = yesNo(next(), QStringLiteral("N"));
    c.IsErase = yesNo(next(), QStringLiteral("N"));
    c.IsStop = yesNo(next(), QStringLiteral("N"));
    c.IsMulti = yesNo(next(), QStringLiteral("N"));
    c.Sector = next().toString();
    c.BusinessMan = next().toString();
    c.PersonName = next().toString();
    c.VehicleList = next().toString();
    c.LimitDept = next().toString();
    c.CardAgio = next().toDouble();
    c.Bonus = next().toDouble();
    c.Memo = next().toString();
    c.DefineCardID = next().toString();
    c.TotalIntegral = next().toDouble();
    c.RemainIntegral = next().toDouble();
    c.BonusType = next().toString().trimmed();
    c.BonusNumber = next().toDouble();
    c.SCIntegral = yesNo(next(), QStringLiteral("N"));
    c.ClientName = next().toString();
    c.MobilePhone = next().toString();
    c.ClientSource = next().toString();
    c.VehicleBrand = next().toString();
    c.VehicleStyle = next().toString();
    c.InvoiceType = next().toString();
    c.InvoiceNumber = next().toString();
    c.Accounter = next().toString();
    c.Creator = next().toString();
    c.DeptName = next().toString();
    return c;
}

// Items come in CardItemID order, erased ones included, with their flags defaulting to "N".
QVector<TVipCardItem> LoadVipCardItems(db::Connection& conn, int compId, qint64 cardId) {
    db::Query q(conn, QStringLiteral(
                          R"(SELECT CardItemID, CardID, ServiceID, ServiceName, ConsumeType, InitCount,
                            ConsumeCount, HaveConsumeCount, RemainConsumeCount, BeginDate, EndDate, IsErase,
                            IsComplete
                        FROM VipCardItem
                        WHERE CompID = :CompID AND CardID = :CardID
                        ORDER BY CardItemID)"));
    q.bind(QStringLiteral("CompID"), compId).bind(QStringLiteral("CardID"), cardId).exec();
    QVector<TVipCardItem> items;
    while (q.next()) {
        TVipCardItem it;
        it.CardItemID = q.value(0).toLongLong();
        it.CardID = q.value(1).toLongLong();
        it.ServiceID = q.value(2).toString();
        it.ServiceName = q.value(3).toString();
        it.ConsumeType = q.value(4).toString().trimmed();
        it.InitCount = q.value(5).toDouble();
        it.ConsumeCount = q.value(6).toDouble();
        it.HaveConsumeCount = q.value(7).toDouble();
        it.RemainConsumeCount = q.value(8).toDouble();
        it.BeginDate = DateOf(q.value(9));
        it.EndDate = DateOf(q.value(10));
        it.IsErase = yesNo(q.value(11), QStringLiteral("N"));
        it.IsComplete = yesNo(q.value(12), QStringLiteral("N"));
        items.append(it);
    }
    return items;
}

// Only a type that exists and is not disabled is applied. Otherwise the type fields are cleared,
// the discount is reset to 1, the amounts to 0, and no items are returned.
QVector<TVipCardItem> ApplyCardType(db::Connection& conn, int compId, const QString& typeId, TVipCard& card,
                                    QDateTime now) {
    db::Query t(conn,
                QStringLiteral(R"(SELECT CardID, CardName, CardType, CardSum, CardAgio, IsEdit, BonusType,
                        BonusNumber, SCIntegral
                    FROM Card
                    WHERE CompID = :CompID AND CardID = :ID AND COALESCE(Disabled, 'N') <> 'Y')"));
    t.bind(QStringLiteral("CompID"), compId).bind(QStringLiteral("ID"), typeId).exec();
    if (!t.next()) {
        card.CardName.clear();
        card.CardType.clear();
        card.CanEdit = QStringLiteral("Y");
        card.SCIntegral = QStringLiteral("N");
        card.CardSum = 0;
        card.CardAgio = 1;
        card.BalanceSum = 0;
        card.RemainBlanceSum = 0;
        card.Bonus = 0;
        card.BonusType.clear();
        card.BonusNumber = 0;
        return {};
    }
    card.DefineCardID = t.value(0).toString();
    card.CardName = t.value(1).toString();
    card.CardType = t.value(2).toString().trimmed();
    card.CanEdit = yesNo(t.value(5), QStringLiteral("Y"));
    card.BonusType = t.value(6).toString().trimmed();
    card.BonusNumber = t.value(7).toDouble();
    card.SCIntegral = yesNo(t.value(8), QStringLiteral("N"));
    // A NULL discount means 1, which the save check treats as no discount.
    card.CardAgio = t.value(4).isNull() ? 1.0 : t.value(4).toDouble();
    // This must run after BonusType and BonusNumber are set above, because bonusFor reads them to
    // derive the new Bonus.
    SetCardTotalSum(card, t.value(3).toDouble());
    card.BalanceSum = 0;

    // Each item's ConsumeTime, read as days, is kept in days at the same index as the item in out.
    db::Query items(conn, QStringLiteral(R"(SELECT i.ServiceID, s.ServiceName, i.ConsumeType, i.ConsumeCount,
                            i.ConsumeTime
                        FROM CardItem i
                        LEFT JOIN Service s ON s.CompID = i.CompID AND s.ServiceID = i.ServiceID
                        WHERE i.CompID = :CompID AND i.CardID = :ID
                        ORDER BY i.CardItemID)"));
    items.bind(QStringLiteral("CompID"), compId).bind(QStringLiteral("ID"), typeId).exec();
    QVector<TVipCardItem> out;
    QVector<double> days;
    while (items.next()) {
        TVipCardItem it;
        it.CardID = card.CardID;
        it.ServiceID = items.value(0).toString();
        it.ServiceName = items.value(1).toString();
        it.ConsumeType = items.value(2).toString().trimmed();
        it.ConsumeCount = items.value(3).toDouble();
        it.RemainConsumeCount = it.ConsumeCount;
        out.append(it);
        days.append(items.value(4).toDouble());
    }
    // With no items, no ids are reserved and the server time is never read.
    if (out.isEmpty())
        return out;
    if (!now.isValid())
        now = conn.serverNow();
    // One call asks for out.size() ids, and the items are numbered consecutively from first. For
    // example, first 501 with three items gives 501, 502 and 503.
    const qint64 first = NextID(conn, compId, QStringLiteral("VipCardItem"), int(out.size()));
    for (int i = 0; i < out.size(); ++i) {
        TVipCardItem& it = out[i];
        it.CardItemID = first + i;
        it.BeginDate = now.date();
        // Items not of the count type end that many days after now, counted in seconds. For
        // example, 30 days adds 2592000 seconds and lands 30 days later, while 0.5 days adds 43200
        // seconds, so the end date depends on the time of day.
        if (it.ConsumeType != QString::fromUtf8(kConsumeCount))
            it.EndDate = now.addSecs(qint64(std::llround(days[i] * 86400.0))).date();
    }
    return out;
}

// The total, the card sum and both remaining amounts all start at totalSum.
void SetCardTotalSum(TVipCard& card, double totalSum) {
    card.TotalSum = totalSum;
    SetCardSum(card, totalSum);
    card.RemainTotalSum = totalSum;
}

// Resets the outstanding amount to the new sum and recomputes the bonus from it.
void SetCardSum(TVipCard& card, double cardSum) {
    card.CardSum = cardSum;
    card.RemainBlanceSum = cardSum;
    card.Bonus = bonusFor(card, card.Bonus);
}

// Collecting adds to both CardSum and BalanceSum and leaves RemainBlanceSum alone. A 比例 bonus
// follows the grown sum: 1000 plus 500 at 5 gives 75.
void AddCollectedCardSum(TVipCard& card, double paid) {
    card.CardSum += paid;
    card.BalanceSum += paid;
    card.Bonus = bonusFor(card, card.Bonus);
}

// For types whose text contains kConsumeCount, remaining is count minus used; 10 with 3 used
// leaves 7. Every other type gets 0 remaining.
void SetItemConsumeCount(TVipCardItem& item, double count) {
    item.ConsumeCount = count;
    item.RemainConsumeCount =
        item.ConsumeType.contains(QString::fromUtf8(kConsumeCount)) ? count - item.HaveConsumeCount : 0;
}

// Switching to the count type clears the end date. The count types raise a count of 0 to 1, the
// time type sets it to 0, and any other text only changes the type.
void SetItemConsumeType(TVipCardItem& item, const QString& consumeType) {
    item.ConsumeType = consumeType;
    if (consumeType == QString::fromUtf8(kConsumeCount)) {
        item.EndDate = QDate();
        SetItemConsumeCount(item, item.ConsumeCount == 0 ? 1 : item.ConsumeCount);
    } else if (consumeType == QString::fromUtf8(kConsumeTime)) {
        SetItemConsumeCount(item, 0);
    } else if (consumeType == QString::fromUtf8(kConsumeTimeCount)) {
        SetItemConsumeCount(item, item.ConsumeCount == 0 ? 1 : item.ConsumeCount);
    }
}

// The end date moves only for types containing kConsumeTime and a valid begin date. Otherwise the
// existing end date stays.
void SetItemBeginDate(TVipCardItem& item, const QDate& begin, int typeDays) {
    item.BeginDate = begin;
    if (item.ConsumeType.contains(QString::fromUtf8(kConsumeTime)) && begin.isValid())
        item.EndDate = begin.addDays(typeDays);
}

// Reserves one id. The item is of the time-count type with one use remaining, valid from today
// until 365 days later.
TVipCardItem NewVipCardItem(db::Connection& conn, int compId, qint64 cardId, const QDate& today) {
    TVipCardItem it;
    it.CardID = cardId;
    it.CardItemID = NextID(conn, compId, QStringLiteral("VipCardItem"));
    it.ConsumeType = QString::fromUtf8(kConsumeTimeCount);
    it.HaveConsumeCount = 0;
    SetItemConsumeCount(it, 1);
    it.BeginDate = today;
    it.EndDate = today.addDays(365);
    return it;
}

// No row or a NULL ConsumeTime gives 0. Any other value is rounded to whole days, so 29.6 gives
// 30.
int GetTypeItemDays(db::Connection& conn, int compId, const QString& typeId, const QString& serviceId) {
    db::Query q(conn, QStringLiteral(R"(SELECT ConsumeTime
                    FROM CardItem
                    WHERE CompID = :CompID AND CardID = :Type AND ServiceID = :ServiceID)"));
    q.bind(QStringLiteral("CompID"), compId)
        .bind(QStringLiteral("Type"), typeId)
        .bind(QStringLiteral("ServiceID"), serviceId.trimmed());
    const QVariant v = q.scalar();
    return v.isNull() ? 0 : int(std::lround(v.toDouble()));
}

// The card's own id is excluded, so saving an existing card does not clash with its own number.
bool CardNumberExists(db::Connection& conn, int compId, const QString& number, qint64 cardId) {
    db::Query q(conn, QStringLiteral(R"(SELECT 1
        FROM VipCard
        WHERE CompID = :CompID AND CardNumber = :Number AND CardID <> :CardID)"));
    q.bind(QStringLiteral("CompID"), compId)
        .bind(QStringLiteral("Number"), number)
        .bind(QStringLiteral("CardID"), cardId);
    return q.scalar().isValid();
}

QString VipCardRefusal(db::Connection& conn, int compId, const TVipCard& card, bool salerRequired) {
    if (CardNumberExists(conn, compId, card.CardNumber, card.CardID))
        return QStringLiteral("记录无法保存：卡号【%1】已存在，请输入其它卡号！").arg(card.CardNumber);
    if (card.VehicleID == 0)
        return QStringLiteral("记录无法保存：车辆【%1】不存在，请重新选择车辆！").arg(card.VehicleNumber);
    if (salerRequired && (card.BusinessMan.trimmed().isEmpty() || card.PersonName.trimmed().isEmpty()))
        return QStringLiteral("导购员不允许为空！");
    if (!card.CardDate.isValid())
        return QStringLiteral("记录无法保存：办卡日期不可以为空！");
    if (card.EndDate.isValid() && card.CardDate > card.EndDate)
        return QStringLiteral("失效日期不允许小于办卡日期！");
    if (!(card.CardAgio > 0) || card.CardAgio > 1)
        return QStringLiteral("折扣在【0～1】之间，1表示不打折！");
    return {};
}

// Types containing the count text need a positive count, and the pure count type must not have an
// end date. Types containing the time text need both dates, and the pure time type needs a count
// of 0. Whenever both dates are set, begin may not lie after end.
QString VipCardItemRefusal(const TVipCardItem& item) {
    const QString type = item.ConsumeType.trimmed();
    if (item.ServiceID.trimmed().isEmpty())
        return QStringLiteral("【项目明细】中【项目编码】不可以为空，请选择项目！");
    if (item.ServiceName.trimmed().isEmpty())
        return QStringLiteral("【项目明细】中项目【%1】不存在，请重新选择！").arg(item.ServiceID);
    if (type.contains(QString::fromUtf8(kConsumeCount)) && !(item.ConsumeCount > 0))
        return QStringLiteral("类型是%1, 允许消费次数必须大于0！").arg(type);
    if (type == QString::fromUtf8(kConsumeCount) && item.EndDate.isValid())
        return QStringLiteral("类型是次数，失效日期必须为空！");
    if (type.contains(QString::fromUtf8(kConsumeTime))) {
        if (!item.BeginDate.isValid())
            return QStringLiteral("类型是%1, 开始时间不允许为空！").arg(type);
        if (!item.EndDate.isValid())
            return QStringLiteral("类型是%1, 失效日期不允许为空！").arg(type);
        if (type == QString::fromUtf8(kConsumeTime) && item.ConsumeCount != 0)
            return QStringLiteral("类型是时间，允许消费次数必须为零！");
    }
    if (item.BeginDate.isValid() && item.EndDate.isValid() && item.BeginDate > item.EndDate)
        return QStringLiteral("失效日期不允许小于开始日期");
    return {};
}

// Payment, refund, top-up, stop or resume, erase, transfer, sharing and shop limits return
// not-allowed with empty text unless browsing. Edit, delete, opening and points adjustment ignore
// browsing. A value outside the switch also ends as not allowed.
TCardOperationCheck CheckCardOperation(TCardOperation op, const TVipCard& card, const TCardRights& rights,
                                       bool browsing) {
    auto refuse = [](const QString& text) { return TCardOperationCheck{false, text}; };
    const TCardOperationCheck ok{true, {}};
    const TCardOperationCheck nothing{false, {}};
    // Transfer and points adjustment require exactly the settled state, so a card in any other
    // state, an on-account card included, is refused.
    const bool paid = card.CardState == billstate::kSettled;
    switch (op) {
    case TCardOperation::Edit:
        if (!card.InMaking())
            return refuse(QStringLiteral("该记录不是【在制】状态，不允许修改！"));
        if (card.Stopped())
            return refuse(QStringLiteral("该卡已经停用，不允许修改！"));
        if (card.Erased())
            return refuse(QStringLiteral("该卡已经作废，不允许修改！"));
        return ok;
    case TCardOperation::Delete:
        if (!card.InMaking())
            return refuse(QStringLiteral("该记录不是【在制】状态，不允许删除！"));
        return ok;
    case TCardOperation::Payment:
        if (!browsing)
            return nothing;
        if (!card.InMaking())
            return refuse(QStringLiteral("结算单不是【在制】状态，无法进行\"收款\"操作！"));
        if (card.Stopped())
            return refuse(QStringLiteral("该卡已经停用，不允许收款！"));
        if (card.Erased())
            return refuse(QStringLiteral("该卡已经作废，不允许收款！"));
        return ok;
    case TCardOperation::Refund:
        if (!browsing)
            return nothing;
        // The right is checked before the card's state, so a user without it sees the rights text
        // whatever the card's state.
        if (!rights.AllowRefund())
            return refuse(QStringLiteral("没有退款的权限"));
        if (card.InMaking())
            return refuse(QStringLiteral("单据没有收款，不允许退款！"));
        if (card.Stopped())
            return refuse(QStringLiteral("该卡已经停用，不允许退款！"));
        if (card.Erased())
            return refuse(QStringLiteral("该卡已经作废，不允许退款！"));
        return ok;
    case TCardOperation::Activate:
        if (card.Opened())
            return refuse(QStringLiteral("该卡已经是开卡状态，不需要重复开卡！"));
        if (card.InMaking())
            return refuse(QStringLiteral("该卡还未收款，不允许开卡使用！"));
        if (card.Stopped())
            return refuse(QStringLiteral("该卡已经停用，不允许开卡！"));
        if (card.Erased())
            return refuse(QStringLiteral("该卡已经作废，不允许开卡！"));
        return ok;
    case TCardOperation::TopUp:
        if (!browsing)
            return nothing;
        if (!card.Opened())
            return refuse(QStringLiteral("该卡还未开卡，无法充值！"));
        if (card.Stopped())
            return refuse(QStringLiteral("该卡已经挂失停用，无法充值！"));
        if (card.Erased())
            return refuse(QStringLiteral("该卡已经作废，无法充值！"));
        return ok;
    case TCardOperation::StopOrResume:
        if (!browsing)
            return nothing;
        if (!rights.AllowStop())
            return refuse(QStringLiteral("没有挂失停用会员卡权限！"));
        // Only an erased card blocks this operation. The text depends on whether the card is
        // stopped, which is the difference between a resume and a stop request.
        if (card.Erased())
            return refuse(card.Stopped() ? QStringLiteral("该卡已经作废，不允许取消挂失！")
                                         : QStringLiteral("该卡已经作废，不需要挂失停用！"));
        return ok;
    case TCardOperation::Erase:
        if (!browsing)
            return nothing;
        if (!rights.AllowErase())
            return refuse(QStringLiteral("没有作废会员卡权限！"));
        if (card.Erased())
            return refuse(QStringLiteral("该卡已经挂失停用，不需要重复作废！"));
        return ok;
    case TCardOperation::Transfer:
        if (!browsing)
            return nothing;
        if (!rights.AllowTransfer())
            return refuse(QStringLiteral("没有转让会员卡权限！"));
        if (!paid)
            return refuse(QStringLiteral("该卡还未收款，不允许转让！"));
        if (card.Stopped())
            return refuse(QStringLiteral("该卡已经挂失停用，不允许转让！"));
        if (card.Erased())
            return refuse(QStringLiteral("该卡已经作废，不允许转让！"));
        return ok;
    case TCardOperation::AdjustPoints:
        if (!paid)
            return refuse(QStringLiteral("当前会员卡没有收讫，不允许调整积分！"));
        if (card.Stopped())
            return refuse(QStringLiteral("该卡已经停用，不允许调整积分！"));
        if (card.Erased())
            return refuse(QStringLiteral("该卡已经作废，不允许调整积分！"));
        return ok;
    case TCardOperation::ShareVehicles:
        if (!browsing)
            return nothing;
        if (!rights.AllowShare())
            return refuse(QStringLiteral("没有设置会员卡共享车辆的权限！"));
        return ok;
    case TCardOperation::LimitShops:
        if (!browsing)
            return nothing;
        if (card.Stopped())
            return refuse(QStringLiteral("该卡已经挂失停用，无法限定门店！"));
        if (card.Erased())
            return refuse(QStringLiteral("该卡已经作废，无法限定门店！"));
        return ok;
    }
    return nothing;
}
