#pragma once

#include <QDate>
#include <QString>

// Why a card item cannot be consumed: "[name]" and the reason, or empty when it can. Counted items
// need a remaining count above 0, timed items an end date not before today, and erased items none.
QString VipCardItemRefusal(const QString& serviceName, const QString& consumeType, double remainCount,
                           const QDate& endDate, const QString& isErase, const QDate& today);

// The "消费：" text of a card's header: uses and the end date for "项目卡", the remaining amount and
// the end date for "金额卡", empty for other types. A missing end date reads "无".
QString VipCardConsumeText(const QString& cardType, double consumeCount, double remainTotalSum,
                           const QDate& endDate);
