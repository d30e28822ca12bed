/*
 * Works on top-ups of a member card: it builds a draft from the stored card and its items, checks
 * the draft and each line, applies a line to a card item, and works out an item's erase flag. Only
 * PrepareTopUp and NewTopUpLine read from or draw IDs on the connection. The other functions
 * compute only from their arguments.
 */
#include "TopUpPostings.h"

#include "CardTypeRules.h"
#include "Connection.h"
#include "CustCareValues.h"
#include "DeptUtils.h"
#include "PublicUtils.h"
#include "Query.h"

// An unknown card gives a draft that holds only the user as person, with no IDs drawn. Otherwise
// one FillCard ID is drawn, then one FillCardItem block sized to the item count, numbered from
// first. For example, three items with first 500 get 500, 501 and 502.
TTopUp PrepareTopUp(db::Connection& conn, const TCardUser& user, qint64 cardId, const QDate& today) {
    TTopUp t;
    t.PersonID = user.UserID;
    t.PersonName = user.UserName;
    const std::optional<TVipCard> card = LoadVipCard(conn, user.CompID, cardId);
    if (!card)
        return t;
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
    // A card without items gets no lines, and no item IDs are drawn.
    if (items.isEmpty())
        return t;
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

// A fresh line uses the kConsumeTimeCount type with one use, valid from today to today plus 365
// days.
TTopUpLine NewTopUpLine(db::Connection& conn, int compId, const QDate& today) {
    TTopUpLine line;
    line.FillItemID = NextID(conn, compId, QStringLiteral("FillCardItem"));
    line.ConsumeType = QString::fromUtf8(kConsumeTimeCount);
    line.FillCount = 1;
    line.BeginDate = today;
    line.EndDate = today.addDays(365);
    return line;
}

// Returns the first failing rule's message, or an empty string when the draft passes. The sales
// person is checked only when salerRequired is true, and whitespace counts as empty.
QString TopUpRefusal(const TTopUp& topUp, bool salerRequired) {
    if (!topUp.FillDate.isValid())
        return QStringLiteral("充值日期不允许为空！");
    if (salerRequired && (topUp.PersonID.trimmed().isEmpty() || topUp.PersonName.trimmed().isEmpty()))
        return QStringLiteral("导购员不允许为空！");
    return {};
}

// Checks run in order and the first failure wins. A type whose text contains kConsumeTime's text
// needs both dates. Only the exact time type must have a zero count. Dates are compared only when
// both are set.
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
    if (line.BeginDate.isValid() && line.EndDate.isValid() && line.BeginDate > line.EndDate)
        return QStringLiteral("失效日期不允许小于开始日期！");
    return {};
}

QString TopUpAddLineRefusal(const QString& canEdit) {
    if (canEdit == QLatin1String("Y"))
        return {};
    return QStringLiteral("该类型的卡不允许编辑，无法增加新的明细项目！");
}

// Three cases. When nothing is stored yet, or the new type is time-only, both counts are zeroed.
// When the stored type was time-only, the total becomes the used count plus n: 3 used and n 5 give
// 8 total and 5 remaining. Otherwise n is added to both: 10 and 4 with n 5 become 15 and 9. The
// count type always loses its end date.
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

// Returns 'N' when the item is still usable and 'Y' otherwise. An end date equal to today still
// counts as in time. Any unlisted type stays unusable and gets 'Y'.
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
