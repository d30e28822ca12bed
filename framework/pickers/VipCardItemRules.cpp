/*
 * Builds the two card texts: the refusal shown when a card item can't be consumed, and the consume
 * text of a card's header. Each returns an empty string when nothing applies.
 */
#include "VipCardItemRules.h"

#include "DisplayFormat.h"

namespace {

// The old platform stored "no date" as day 0.
const QDate kZeroDate(1899, 12, 30);

// An invalid date or the stored zero date reads "无". Any other date prints as yyyy-MM-dd.
QString endDateText(const QDate& date) {
    if (!date.isValid() || date == kZeroDate)
        return QStringLiteral("无");
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

QString numberText(double value) {
    return db::DisplayFormat::plainNumber(value);
}

} // namespace

// The checks run in order and the first failure wins, so a counted item with no count left is
// refused before its date or erase flag is looked at.
QString VipCardItemRefusal(const QString& serviceName, const QString& consumeType, double remainCount,
                           const QDate& endDate, const QString& isErase, const QDate& today) {
    const QString name = QLatin1Char('[') + serviceName.trimmed();
    if (consumeType.contains(QStringLiteral("次数")) && !(remainCount > 0))
        return name + QStringLiteral("]已经没有剩余次数！");
    // A timed item is still usable on its end date itself. An invalid end date skips this check.
    if (consumeType.contains(QStringLiteral("时间")) && endDate.isValid() && today > endDate)
        return name + QStringLiteral("]已经超过失效日期！");
    if (isErase == QLatin1String("Y"))
        return name + QStringLiteral("]已经失效！");
    return {};
}

QString VipCardConsumeText(const QString& cardType, double consumeCount, double remainTotalSum,
                           const QDate& endDate) {
    if (cardType == QStringLiteral("项目卡"))
        return QStringLiteral("消费次数:%1;最近项目到期:%2")
            .arg(numberText(consumeCount), endDateText(endDate));
    if (cardType == QStringLiteral("金额卡"))
        return QStringLiteral("剩余金额:%1;有效期:%2").arg(numberText(remainTotalSum), endDateText(endDate));
    return {};
}
