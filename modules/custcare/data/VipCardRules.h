#pragma once

#include "StateWords.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVector>
#include <QtGlobal>
#include <optional>

namespace db {
class Connection;
}

// The VIP card model: a card (VipCard) issued from a card type for one vehicle, with its service
// items (VipCardItem). These are the rules the card data module, the card editor and the card list
// share: copying a card type into a new card, the field rules, the validations and the refusals of
// the card operations. Refusals return the text to show; empty means allowed.

inline constexpr auto kItemCard = "项目卡";
inline constexpr auto kValueCard = "金额卡";
inline constexpr auto kCashStyle = "现款结算";
inline constexpr auto kAccountStyle = "挂帐结算";

// The columns of a card the rules and postings read or write (VipCard, with the joined client,
// vehicle and card-type columns).
struct TVipCard {
    qint64 CardID = 0;
    QString CardNumber;
    QString CardName;
    QString CardType;
    QString CanEdit = QStringLiteral("Y");
    QString CardStyle = QString::fromUtf8(kCashStyle);
    qint64 ClientID = 0;
    qint64 VehicleID = 0;
    QString VehicleNumber;
    QDate CardDate;
    QString Activation = QStringLiteral("N");
    QDate ActivationDate;
    double CardSum = 0;
    QDate EndDate;
    double TotalSum = 0;
    double RemainTotalSum = 0;
    double BalanceSum = 0;
    double RemainBlanceSum = 0;
    QString CardState = billstate::kInWork;
    QString IsComplete = QStringLiteral("N");
    QString IsErase = QStringLiteral("N");
    QString IsStop = QStringLiteral("N");
    QString IsMulti = QStringLiteral("N");
    QString Sector;      // issuing shop
    QString BusinessMan; // salesperson ID
    QString PersonName;  // salesperson name (PERSON_NAME)
    QString VehicleList;
    QString LimitDept;
    double CardAgio = 1;
    double Bonus = 0;
    QString Memo;
    QString InvoiceType;
    QString InvoiceNumber;
    QString Accounter;
    QString Creator;
    QString DefineCardID;
    double TotalIntegral = 0;
    double RemainIntegral = 0;
    // Of the card type (read only).
    QString BonusType;
    double BonusNumber = 0;
    QString SCIntegral = QStringLiteral("N");
    // Of the issuing shop, client and vehicle (read only).
    QString DeptName;
    QString ClientName;
    QString MobilePhone;
    QString ClientSource;
    QString VehicleBrand;
    QString VehicleStyle;

    bool Opened() const { return Activation == QLatin1String("Y"); }
    bool Stopped() const { return IsStop == QLatin1String("Y"); }
    bool Erased() const { return IsErase == QLatin1String("Y"); }
    bool InMaking() const { return CardState == billstate::kInWork; }
    bool IsItemCard() const { return CardType == QString::fromUtf8(kItemCard); }
    bool EarnsPoints() const { return SCIntegral == QLatin1String("Y"); }
};

struct TVipCardItem {
    qint64 CardItemID = 0;
    qint64 CardID = 0;
    QString ServiceID;
    QString ServiceName;
    QString ConsumeType;
    double InitCount = 0;
    double ConsumeCount = 0;
    double HaveConsumeCount = 0;
    double RemainConsumeCount = 0;
    QDate BeginDate;
    QDate EndDate;
    QString IsErase = QStringLiteral("N");
    QString IsComplete = QStringLiteral("N");
};

// The card of the company as the database holds it, with its joined columns; none when absent.
std::optional<TVipCard> LoadVipCard(db::Connection& conn, int compId, qint64 cardId);
QVector<TVipCardItem> LoadVipCardItems(db::Connection& conn, int compId, qint64 cardId);

// Copies the company's enabled card type typeId into card: names, kind, amounts, discount,
// commission and points flag, and returns the type's items as new card items (IDs drawn at once from
// the counter "VipCardItem", start today, end today + ConsumeTime days, none for "次数" items).
// today is the server's date-time (read from the server when invalid). A type that does not exist
// or is disabled empties the card's type columns and gives no items.
QVector<TVipCardItem> ApplyCardType(db::Connection& conn, int compId, const QString& typeId, TVipCard& card,
                                    QDateTime now = {});

// Field rules: what follows when a field is assigned.
void SetCardTotalSum(TVipCard& card, double totalSum); // 办卡金额: 实收金额 and 剩余金额 follow
void SetCardSum(TVipCard& card, double cardSum);       // 实收金额: 未入帐金额 and 奖金 follow
// Money paid at the counter for a card that was already paid or put on account (a top-up): 实收金额
// and 入帐金额 rise by it, for it is collected; 未入帐金额, what is still to be collected, stays as it
// was; 奖金 follows 实收金额.
void AddCollectedCardSum(TVipCard& card, double paid);
void SetItemConsumeCount(TVipCardItem& item, double count);
void SetItemConsumeType(TVipCardItem& item, const QString& consumeType);
// typeDays: the validity of the same sales item in the card's type (GetTypeItemDays).
void SetItemBeginDate(TVipCardItem& item, const QDate& begin, int typeDays);
// Defaults of an item added by hand on day today.
TVipCardItem NewVipCardItem(db::Connection& conn, int compId, qint64 cardId, const QDate& today);

// ConsumeTime of the company's CardItem of that type and sales item; 0 when there is none.
int GetTypeItemDays(db::Connection& conn, int compId, const QString& typeId, const QString& serviceId);
// Another card of the company (not cardId) has this number.
bool CardNumberExists(db::Connection& conn, int compId, const QString& number, qint64 cardId = 0);

// Validation of a card before it is saved, after the required fields: a number no other card of the
// company carries (on every save), a vehicle, the salesperson when required, dates and discount.
QString VipCardRefusal(db::Connection& conn, int compId, const TVipCard& card, bool salerRequired);
QString VipCardItemRefusal(const TVipCardItem& item);

// --- Card operations -------------------------------------------------------------------------

enum class TCardOperation {
    Edit,
    Delete,
    Payment,       // 收款
    Refund,        // 退款
    Activate,      // 开卡
    TopUp,         // 发卡充值
    StopOrResume,  // 挂失停用 / 取消挂失
    Erase,         // 作废
    Transfer,      // 会员卡转让
    AdjustPoints,  // 调整积分
    ShareVehicles, // 共享车辆
    LimitShops,    // 限定门店
};

// The user switches of the card operations (a manager holds every one).
struct TCardRights {
    bool IsManager = false;
    bool CanStopCard = false;     // 10004
    bool CanEraseCard = false;    // 10005
    bool CanTransferCard = false; // 10006
    bool CanShareCar = false;     // 10007
    bool CanRPayMent = false;     // 10009

    bool AllowStop() const { return IsManager || CanStopCard; }
    bool AllowErase() const { return IsManager || CanEraseCard; }
    bool AllowTransfer() const { return IsManager || CanTransferCard; }
    bool AllowShare() const { return IsManager || CanShareCar; }
    bool AllowRefund() const { return IsManager || CanRPayMent; }
};

struct TCardOperationCheck {
    bool Allowed = false;
    // The refusal to show; empty when the operation simply does nothing (a browse-only operation
    // asked for while the card is being edited).
    QString Message;
};

// May op run on card now? browsing: the editor is not in an editing mode.
TCardOperationCheck CheckCardOperation(TCardOperation op, const TVipCard& card, const TCardRights& rights,
                                       bool browsing = true);
