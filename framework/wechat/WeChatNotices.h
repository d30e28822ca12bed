#pragma once

#include "TTemplateMessageData.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <functional>

// The notices card holders get, filled as the windows that post the card's events send them, for the
// follower openId; Url is the follower's card page. Amounts are written in their shortest form,
// date-times as "yyyy-MM-dd H:mm:ss".

// "办卡提醒": the plate and the card number.
TTemplateMessageData CardIssuedNotice(const QString& openId, const QString& vehicleNumber,
                                      const QString& cardNumber);
// "开卡提醒": the card number, its kind, "已开卡" and the moment.
TTemplateMessageData CardOpenedNotice(const QString& openId, const QString& cardNumber,
                                      const QString& cardType, const QDateTime& now);
// "充值提醒": the moment and the amount credited followed by "元".
TTemplateMessageData TopUpNotice(const QString& openId, const QDateTime& now, double fillSum);
// "消费提醒": the amount paid followed by "元", the points the bill earned, "现款结算", the payment's date
// and the shop that took it.
TTemplateMessageData ConsumptionNotice(const QString& openId, double paidMoney, double points,
                                       const QDate& paidDate, const QString& settleDeptName);

// Sends the notice that build fills for the follower of the company's vehicle through send; nothing
// without a follower. It follows a posting: inside a transaction it is sent once that commits, and not
// at all when it rolls back, so build keeps what it needs by value. A failed exchange with the service
// is shown in the warning box, any other failure said in words: the posting the notice follows has
// been committed and stays.
void NotifyVehicleFollower(qint64 vehicleId, bool (*send)(const TTemplateMessageData&),
                           const std::function<TTemplateMessageData(const QString& openId)>& build);
