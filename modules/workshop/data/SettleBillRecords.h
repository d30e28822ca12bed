#pragma once

#include "StateWords.h"

#include <QString>

// The words of settle bills, as the tables store them.
namespace settlebill {

// BillState (StateWords.h)
using billstate::kInWork;
using billstate::kOnAccount;
using billstate::kSettled;
using billstate::kSuspended;
using billstate::kWrittenOff;

// BillStyle
inline const QString kWalkIn = QStringLiteral("装饰结算");
inline const QString kItemCard = QStringLiteral("项目卡结算");
inline const QString kValueCard = QStringLiteral("金额卡结算");

// SettleStyle
inline const QString kCash = QStringLiteral("现款结算");
inline const QString kCredit = QStringLiteral("挂帐结算");

// Line SettleType
inline const QString kSelfPaid = QStringLiteral("自付");
inline const QString kGift = QStringLiteral("赠送");
inline const QString kCardItem = QStringLiteral("消费卡");

// Document type of the vouchers and stock documents of card bills (walk-in bills: kWalkIn)
inline const QString kCardDocument = QStringLiteral("消费结算");

// Receipt kinds (AccountOrder.AccountType) and the item memos of reversals
inline const QString kPrePayment = QStringLiteral("预收款");
inline const QString kReceivable = QStringLiteral("应收收款");
inline const QString kRefundMemo = QStringLiteral("结算退款");
inline const QString kWriteOffMemo = QStringLiteral("结算冲销");

// Client sources set by the bills
inline const QString kReturningClient = QStringLiteral("老客户");
inline const QString kMemberClient = QStringLiteral("会员");

// Counters and number prefixes
inline const QString kBillCounter = QStringLiteral("SettleBill");
inline const QString kServiceLineCounter = QStringLiteral("SettleServiceItem");
inline const QString kGoodsLineCounter = QStringLiteral("SettleInvItem");
inline const QString kOtherLineCounter = QStringLiteral("SettleOther");
inline const QString kBillPrefix = QStringLiteral("JS-");
inline const QString kVoucherPrefix = QStringLiteral("SK-");
inline const QString kStockPrefix = QStringLiteral("XC-");

// A bill paid from a member card: it opens in the card editor, every other style in the walk-in one.
inline bool IsCardStyle(const QString& style) {
    return style == kItemCard || style == kValueCard;
}

inline bool IsPaidState(const QString& state) {
    return state == kOnAccount || state == kSettled;
}

} // namespace settlebill
