/*
 * Checks card types, their service items and discount rows before they are saved or changed, and
 * keeps an item's counts and days in step with its consume kind. Each check returns the refusal
 * text to show, or an empty string when the step is allowed. Only CardTypeRefusal and
 * LookupServiceName read the database, each with one statement bound to the company; the other
 * checks look only at the values handed in.
 */
#include "CardTypeRules.h"

#include "Connection.h"
#include "Query.h"

QString CardTypeRefusal(db::Connection& conn, int compId, const TCardTypeHead& head) {
    // The test is written as a negated "greater than 0" so that a NaN discount is refused as well.
    // 0 is refused and 1 (no discount) passes; for example 0.85 passes and 1.2 is refused.
    if (!(head.CardAgio > 0) || head.CardAgio > 1)
        return QStringLiteral("折扣在【0～1】之间，1表示不打折！");
    // A saved type leaves its own row out of the duplicate search, so saving it again under its
    // unchanged name is not refused. A new type is compared with every card type of the company.
    const bool stored = !head.StoredCardID.isEmpty();
    db::Query q(conn, QStringLiteral("SELECT 1 FROM Card WHERE CompID = :CompID AND CardName = :Name") +
                          (stored ? QStringLiteral(" AND CardID <> :ID") : QString()));
    // The name is trimmed before comparing, so a name typed with spaces around it still finds its
    // duplicate.
    q.bind(QStringLiteral("CompID"), compId).bind(QStringLiteral("Name"), head.CardName.trimmed());
    if (stored)
        q.bind(QStringLiteral("ID"), head.StoredCardID);
    // Any row coming back counts as a duplicate; the value of the row is not looked at.
    if (q.scalar().isValid())
        return QStringLiteral("会员卡名称不允许重复！");
    return {};
}

QString CardTypeItemRefusal(const TCardTypeItem& item) {
    if (item.ServiceID.trimmed().isEmpty())
        return QStringLiteral("【会员卡项目明细-项目编码】不可以为空，请选择项目!");
    if (item.ServiceName.trimmed().isEmpty())
        return QStringLiteral("【会员卡项目明细-项目：%1】不存在，请正确选择项目!").arg(item.ServiceID);
    // The test uses contains() and not equality. The combined kind holds both the count word and
    // the time word, so a combined item must pass both the count check and the day check.
    if (item.ConsumeType.contains(QString::fromUtf8(kConsumeCount))) {
        if (!(item.ConsumeCount > 0))
            return QStringLiteral("允许消费次数必须大于0！");
    } else if (item.ConsumeCount != 0) {
        return QStringLiteral("类型为按时间控制，次数必须为0！");
    }
    if (item.ConsumeType.contains(QString::fromUtf8(kConsumeTime))) {
        // A time kind may keep 0 days; only a negative number of days is refused.
        if (item.ConsumeTime < 0)
            return QStringLiteral("有效期不允许小于0！");
    } else if (item.ConsumeTime != 0) {
        return QStringLiteral("类型为按次数控制，有效期必须为0！");
    }
    return {};
}

QString CardAgioRefusal(const QString& objectName, double agio) {
    // The negated range test also refuses NaN. Unlike the card's own discount, both 0 and 1 are
    // allowed here.
    if (!(agio >= 0 && agio <= 1))
        return QStringLiteral("【%1】折扣必须大于等于0并且小于等于1!").arg(objectName);
    return {};
}

QString CardTypeItemDeleteRefusal(const QString& serviceId) {
    // The code is trimmed before it is compared, so " 101 " is protected as well.
    if (serviceId.trimmed() == QLatin1String("101"))
        return QStringLiteral("明细记录101不允许删除！");
    return {};
}

QString CardTypeDetailInsertRefusal(const QString& cardId, bool discount) {
    // Any non-blank code passes; `discount` only chooses which message is shown.
    if (!cardId.trimmed().isEmpty())
        return {};
    return discount ? QStringLiteral("请先填写会员卡编码，然后再新增会员卡折扣系数！")
                    : QStringLiteral("请先填写会员卡编码，然后再新增会员卡项目明细！");
}

void ApplyConsumeType(TCardTypeItem& item, const QString& consumeType) {
    item.ConsumeType = consumeType;
    // Kinds are matched by equality here, and an unknown kind stores its text without touching
    // counts or days. For example, switching an item with 5 uses and 0 days to the time kind gives
    // 0 uses and 365 days.
    if (consumeType == QString::fromUtf8(kConsumeCount)) {
        item.ConsumeTime = 0;
        if (item.ConsumeCount == 0)
            item.ConsumeCount = 1;
    } else if (consumeType == QString::fromUtf8(kConsumeTime)) {
        item.ConsumeCount = 0;
        if (item.ConsumeTime == 0)
            item.ConsumeTime = 365;
    } else if (consumeType == QString::fromUtf8(kConsumeTimeCount)) {
        // The combined kind keeps both values and only fills in a zero one, so 0 uses and 30 days
        // become 1 use and 30 days.
        if (item.ConsumeCount == 0)
            item.ConsumeCount = 1;
        if (item.ConsumeTime == 0)
            item.ConsumeTime = 365;
    }
}

QString LookupServiceName(db::Connection& conn, int compId, const QString& serviceId, QString* message) {
    db::Query q(conn, QStringLiteral(R"(SELECT ServiceName, Disabled
        FROM Service
        WHERE CompID = :CompID AND ServiceID = :ServiceID)"));
    q.bind(QStringLiteral("CompID"), compId).bind(QStringLiteral("ServiceID"), serviceId.trimmed()).exec();
    // A null `message` is allowed; the empty return alone then tells the caller the lookup failed.
    if (!q.next()) {
        if (message)
            *message = QStringLiteral("该项目不存在，请重新输入！");
        return {};
    }
    // Only 'Y' counts as disabled; any other value, including NULL, lets the item through.
    if (q.value(1).toString() == QLatin1String("Y")) {
        if (message)
            *message = QStringLiteral("该项目已经停用，请重新输入！");
        return {};
    }
    // The message is cleared on success, so a string left over from an earlier failed lookup does
    // not linger.
    if (message)
        message->clear();
    return q.value(0).toString();
}
