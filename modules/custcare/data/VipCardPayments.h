#pragma once

#include "TPaymentInfo.h"
#include "TRuleOutcome.h"
#include "VipCardOperations.h"

#include <QDateTime>

namespace db {
class Connection;
}

// Taking the money for a card and paying it back. Each posting is one database transaction: the
// receipt or refund vouchers (through the shared voucher helper), the points, and the card's new
// state as the last statement, guarded by the state the card had; a second desktop that got there
// first makes it refuse with the operation's failure text, and nothing is written.

// The company settings the payments read.
struct TCardPaymentSettings {
    bool GrantPointsOnPayment = false; // IntegralType (20003) is "充值"
    double GrantPointsRate = 1;        // GenIntegral (20004), 1 when empty
    bool ActivateNewCards = true;      // ActivatedNewCar (20006) is not "N"
};

// "付款失败，原因：" and "该会员发卡退款失败,原因："
inline constexpr auto kPaymentFailed = "付款失败，原因：";
inline constexpr auto kRefundFailed = "该会员发卡退款失败,原因：";

// One receipt or refund voucher of a card: an AccountOrder header and its one AccountOrderItem,
// written through the shared voucher helper.
struct TCardVoucher {
    QString NumberPrefix = QStringLiteral("FK-"); // one daily series with or without the dash
    QString DeptID;
    QString AccountType;
    QString PayType1, PayType2, PayType3;
    double PayNumber1 = 0, PayNumber2 = 0, PayNumber3 = 0;
    qint64 VipCardID = 0;
    QString Summary;
    qint64 BillID = 0;
    QString BillType;
    double TotalSum = 0; // the item's TotalSum and HaveSum
    double SettleSum = 0;
    QString IsCompleted = QStringLiteral("Y");
    QString ItemMemo;
};
void WriteCardVoucher(db::Connection& conn, const TCardUser& user, const TVipCard& card,
                      const TCardVoucher& voucher, const QDateTime& now);
// Adds points to the card (negative points take them back; the card's available points never go
// below 0) with their IntegralOrder "充值赠送" for document codeId; amount is the money they were
// given for.
void GrantCardPoints(db::Connection& conn, const TCardUser& user, const TVipCard& card, double points,
                     double amount, qint64 codeId, const QString& deptId, const QString& personId,
                     const QDateTime& now);

// The latest end of the card's "时间" and "时间次数" items; invalid when there is none.
QDate MaxItemEndDate(db::Connection& conn, int compId, qint64 cardId);
// The company has settle bills paid with the card.
bool CardHasSettleBills(db::Connection& conn, int compId, qint64 cardId);
// Asked before a card's refund: "已经开消费结算单，是否需要退款？" when settle bills were paid with
// the card, none otherwise. The refusal PostCardRefund answers without the user's yes.
TRuleOutcome CardRefundQuestion(db::Connection& conn, int compId, qint64 cardId);

// 收款: a "现款结算" card writes one "FK-" voucher of kind "发卡结算" for the payment (its amounts
// must add up to the card's 实收金额), grants its points and becomes "收讫" (and opened, unless the
// company opens cards by hand); a "挂帐结算" card becomes "入帐" without voucher. now: the server
// time of the posting (read from the server when invalid).
TPostingOutcome PostCardPayment(db::Connection& conn, const TCardUser& user,
                                const TCardPaymentSettings& settings, qint64 cardId,
                                const TPaymentInfo& payment, QDateTime now = {});
// 退款: one negative voucher per pay-type group of what the card's vouchers still hold (groups that
// net to zero write nothing), the points its payments granted taken back, and the card back to
// "在制". A card already used by settle bills is refunded only when usedCardConfirmed (the user
// answered "已经开消费结算单，是否需要退款？" with yes).
TPostingOutcome PostCardRefund(db::Connection& conn, const TCardUser& user, qint64 cardId,
                               bool usedCardConfirmed, QDateTime now = {});
