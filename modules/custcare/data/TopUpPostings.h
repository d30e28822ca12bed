#pragma once

#include "TPaymentInfo.h"
#include "VipCardOperations.h"
#include "VipCardPayments.h"
#include "VipCardRules.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVector>

namespace db {
class Connection;
}

// Top-ups of a VIP card (FillCard and its lines FillCardItem): preparing one from the card, the
// rules of its lines, and how a line changes the card's item of the same sales item.

struct TTopUpLine {
    qint64 FillItemID = 0;
    QString ServiceID;
    QString ServiceName;
    QString ConsumeType;
    double FillCount = 0;
    QDate BeginDate;
    QDate EndDate;
    QString PersonID;
};

struct TTopUp {
    qint64 FillCardID = 0;
    qint64 CardID = 0;
    QDate FillDate;
    double FillSum = 0; // credited to the card (充值金额)
    double PaySum = 0;  // received from the customer (实收金额)
    QString DeptID;
    QString PersonID;
    QString Memo;
    QVector<TTopUpLine> Lines;
    // Shown with the top-up, never written.
    QString CardNumber;
    QString CardName;
    QString CardType;
    QString VehicleNumber;
    QString ClientName;
    QString DeptName;
    QString PersonName;
    QString SCIntegral = QStringLiteral("N");
};

// A new top-up of the company's card: its ID, the card's texts, today's date, the user's shop (of his
// employee record) and the user as salesperson, and one line per item of the card with no uses
// added. A card that does not exist gives a top-up without ID and lines.
TTopUp PrepareTopUp(db::Connection& conn, const TCardUser& user, qint64 cardId, const QDate& today);
// A line added by hand on day today.
TTopUpLine NewTopUpLine(db::Connection& conn, int compId, const QDate& today);

// Validation before the top-up is saved and posted.
QString TopUpRefusal(const TTopUp& topUp, bool salerRequired);
QString TopUpLineRefusal(const TTopUpLine& line);
// "该类型的卡不允许编辑，无法增加新的明细项目！" when lines may not be added to the card.
QString TopUpAddLineRefusal(const QString& canEdit);

// What a line does to the card's item of the same sales item. typeStored: the item has a kind at
// all (a NULL kind sets both counts to 0).
void ApplyTopUpLine(TVipCardItem& item, bool typeStored, const TTopUpLine& line);
// "N" while the item can still be used on day today, else "Y".
QString ItemEraseFlag(const TVipCardItem& item, const QDate& today);

// "充值失败，原因："
inline constexpr auto kTopUpFailed = "充值失败，原因：";

// Posts a top-up in one transaction: its FillCard row and lines, the "FK-" receipt voucher of kind
// "充值结算" (the payment must add up to PaySum), the card's items (new ones inserted not erased, the
// others changed by ApplyTopUpLine, their erased flag recomputed), the points when the company earns them
// on top-ups, and last the card's amounts (办卡金额 and 剩余金额 by FillSum, 实收金额 by PaySum),
// guarded by what the card held; what was paid counts as collected (入帐金额 rises by PaySum, 未入帐金额
// stays). A failure leaves none of it.
TPostingOutcome PostTopUp(db::Connection& conn, const TCardUser& user, const TCardPaymentSettings& settings,
                          const TTopUp& topUp, const TPaymentInfo& payment, QDateTime now = {});
