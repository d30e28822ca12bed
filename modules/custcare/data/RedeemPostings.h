#pragma once

#include "SettleBillPostings.h"
#include "StateWords.h"
#include "VipCardOperations.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>
#include <vector>

namespace db {
class Connection;
}

// Points redemptions (积分兑换): a header in IntegralOrder ("DH-" numbers, OrderType "积分兑换") with
// its lines in RedeemOrder. Redeeming issues the goods lines from the header's depot (a "XC-" stock
// document of type "积分兑换") and takes the points off the card; reversing gives the points back and,
// on request, the goods; a charge-off adds a negated copy that gives back everything. Each posting is
// one transaction over the connection: it reads the redemption as the database holds it, checks the
// card's points and the stock again inside the transaction, and changes the redemption's own state as
// its last statement, guarded by the state it must have, so two desktops cannot both post it or
// both spend the same points. Windows only ask, confirm and show the outcome's message.

inline const QString kRedemptionType = QStringLiteral("积分兑换");
inline const QString kRedemptionPrefix = QStringLiteral("DH-");
inline const QString kRedemptionStockPrefix = QStringLiteral("XC-");

inline const QString kRedeemFailed = QStringLiteral("兑换失败，原因：");
inline const QString kReverseRedeemFailed = QStringLiteral("该积分兑换单反兑换失败,原因：");
inline const QString kChargeOffRedeemFailed = QStringLiteral("该积分兑换单冲销失败,原因：");

// The redemption's header as the database holds it, with its card's remaining points.
struct TRedemptionHead {
    qint64 OrderID = 0;
    QString IntegralBH;
    qint64 CardID = 0;
    qint64 ClientID = 0;
    QString DeptID;
    qint64 DepotID = 0;
    QString PersonID;
    QString PersonName;
    QDateTime OrderDate;
    QString OrderState;
    QString IsCensor;
    QString IsCancel;
    double IntegralSum = 0;
    double RemainIntegral = 0; // of the card
    int GoodsLines = 0;
    int IssuedGoodsLines = 0; // goods lines marked issued
    int OpenGoodsLines = 0;   // goods lines not issued yet

    bool Redeemed() const { return OrderState == billstate::kOnAccount; }
    bool Audited() const { return IsCensor == QLatin1String("Y"); }
    bool Cancelled() const { return IsCancel == QLatin1String("Y"); }
};

std::optional<TRedemptionHead> LoadRedemptionHead(db::Connection& conn, int compId, qint64 orderId);

// The refusals before the question of each operation; empty when allowed. points: the card's
// remaining points the window shows.
QString RedeemRefusal(const TRedemptionHead& head, double points);
QString ReverseRedemptionRefusal(const TRedemptionHead& head);
QString AuditRedemptionRefusal(const TRedemptionHead& head);

// The goods lines not issued yet that the header's depot does not hold enough of, by depot and goods.
std::vector<TStockShortage> RedemptionStockShortages(db::Connection& conn, int compId, qint64 orderId);

// 兑换: issues the goods lines not issued yet (setting 20002 checked against the stock inside the
// transaction), takes the lines' points off the card (never below zero), and sets "入帐" with the
// redeemer. The header's IntegralSum becomes the sum of its lines.
TPostingOutcome PostRedemption(db::Connection& conn, const TCardUser& user, qint64 orderId,
                               QDateTime now = {});
// 反兑换: gives the points back and, with returnGoods, returns per line the quantity still issued to it
// over all of the redemption's stock documents (clearing "已出库" on those lines only); back to "在制".
TPostingOutcome PostReverseRedemption(db::Connection& conn, const TCardUser& user, qint64 orderId,
                                      bool returnGoods, QDateTime now = {});
// 冲销: a negated copy dated today ("冲销单据", the next "DH-" number of today) whose stock document
// returns what is still issued to the redemption, the points back to the card, and both marked
// charged off. The outcome's Number is the copy's number.
TPostingOutcome PostChargeOff(db::Connection& conn, const TCardUser& user, qint64 orderId,
                              QDateTime now = {});
// 审核 and 反审.
TPostingOutcome AuditRedemption(db::Connection& conn, const TCardUser& user, qint64 orderId,
                                QDateTime now = {});
TPostingOutcome ReverseAuditRedemption(db::Connection& conn, const TCardUser& user, qint64 orderId);

// A work order was made for the redemption; a requisition was made for its line.
bool RedemptionHasWorkOrders(db::Connection& conn, int compId, qint64 orderId, const QString& number);
bool RedeemLineHasRequisitions(db::Connection& conn, int compId, qint64 orderId, qint64 lineId,
                               const QString& number);
