/*
 * Builds the template-message data for the four card notices and sends one to a vehicle's follower
 * through a background job. notice() fills the recipient, the type text that selects the WXMsgSet
 * template, and the card-page link. Each builder then writes its keyword lines in the order the
 * matching Send function maps them onto template lines. NotifyVehicleFollower looks the OpenID up
 * only when the job runs, so the lookup and the send happen together.
 */
#include "WeChatNotices.h"

#include "AssemblyUtils.h"
#include "BackgroundJob.h"
#include "MessageBoxes.h"
#include "TWeChatError.h"
#include "VoucherUtils.h"
#include "WeChatUtils.h"

namespace {

const char kNoticeFailed[] = "微信提醒没有发出，本次业务已经保存！";

// The type must equal a WXMsgSet.Type value exactly, or the send finds no template.
TTemplateMessageData notice(const QString& openId, const char* type) {
    TTemplateMessageData m;
    m.ToUser = openId;
    m.MsgType = QString::fromUtf8(type);
    m.Url = GetCardPageUrl(openId);
    return m;
}

// Hours have no leading zero while minutes and seconds keep two digits, so a moment just after
// nine reads 9:05:07.
QString momentText(const QDateTime& when) {
    return when.toString(QStringLiteral("yyyy-MM-dd H:mm:ss"));
}

} // namespace

TTemplateMessageData CardIssuedNotice(const QString& openId, const QString& vehicleNumber,
                                      const QString& cardNumber) {
    TTemplateMessageData m = notice(openId, "办卡提醒");
    m.Keyword1 = vehicleNumber;
    m.Keyword2 = cardNumber;
    return m;
}

TTemplateMessageData CardOpenedNotice(const QString& openId, const QString& cardNumber,
                                      const QString& cardType, const QDateTime& now) {
    TTemplateMessageData m = notice(openId, "开卡提醒");
    m.Keyword1 = cardNumber;
    m.Keyword2 = cardType;
    m.Keyword3 = QStringLiteral("已开卡");
    m.Keyword4 = momentText(now);
    return m;
}

TTemplateMessageData TopUpNotice(const QString& openId, const QDateTime& now, double fillSum) {
    TTemplateMessageData m = notice(openId, "充值提醒");
    m.Keyword1 = momentText(now);
    m.Keyword2 = NumberText(fillSum) + QStringLiteral("元");
    return m;
}

TTemplateMessageData ConsumptionNotice(const QString& openId, double paidMoney, double points,
                                       const QDate& paidDate, const QString& settleDeptName) {
    TTemplateMessageData m = notice(openId, "消费提醒");
    m.Keyword1 = NumberText(paidMoney) + QStringLiteral("元");
    m.Keyword2 = NumberText(points);
    m.Keyword3 = QStringLiteral("现款结算");
    m.Keyword4 = paidDate.toString(QStringLiteral("yyyy-MM-dd"));
    m.Keyword5 = settleDeptName;
    return m;
}

// Without a connection nothing is scheduled. With one, the lambda copies vehicleId, send and build
// because it runs after this call has returned.
void NotifyVehicleFollower(qint64 vehicleId, bool (*send)(const TTemplateMessageData&),
                           const std::function<TTemplateMessageData(const QString& openId)>& build) {
    db::Connection* connection = GetConnection();
    if (!connection)
        return;
    BackgroundJob(
        QStringLiteral("The WeChat notice"),
        [vehicleId, send, build] {
            try {
                const QString openId = GetVehicleOpenID(vehicleId);
                if (!openId.isEmpty())
                    send(build(openId));
            } catch (const TWeChatError& e) {
                ShowWarningBox(e.text());
            }
        },
        QString::fromUtf8(kNoticeFailed))
        .RunAfterCommit(*connection);
}
