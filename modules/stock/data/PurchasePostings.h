#pragma once

#include "StockBillPostings.h"
#include "TPaymentInfo.h"
#include "UserRights.h"

#include <QDateTime>
#include <QString>
#include <QtGlobal>

namespace db {
class Connection;
}

// The postings of purchase receipts (采购入库) and purchase returns (采购退货), each one transaction
// on the connection that writes its vouchers, copies and the bill's own new state together: the
// state change is the last statement, guarded by the state, flags and settled amount the bill had
// when the posting read it, so paying, refunding or writing off twice cannot move money twice, and
// a refused or failed posting writes nothing. Amounts are compared in cents against the open amount
// stored with the bill. user is written as Accounter, Censor, Creator and Updater; now is the
// server time (its date numbers the vouchers and copies). Audit, reverse audit, refund and
// write-off are refused, before anything is read or written, when rights do not hold the user's
// switch for them.

// 付款: a cash bill is paid in full (voucher "应付付款", the bill 付讫); an on-account bill is put on
// account (入帐, nothing paid, no voucher). A return is checked for over-stock inside the posting
// when company setting 20002 forbids it. Receipts' vouchers are numbered "CF-" with four digits,
// returns' "CT-" with three.
TPostingOutcome PayPurchaseReceipt(db::Connection& conn, int compId, qint64 stockOrderId, const QString& user,
                                   const QDateTime& now, const TPaymentInfo& pay);
TPostingOutcome PayPurchaseReturn(db::Connection& conn, int compId, qint64 stockOrderId, const QString& user,
                                  const QDateTime& now, const TPaymentInfo& pay);
// 预付款 of an on-account receipt in 在制: the advance is paid (voucher "预付款", item not completed),
// raises SettleSum, lowers what stays open and puts the bill on account.
TPostingOutcome PrepayPurchaseBill(db::Connection& conn, int compId, qint64 stockOrderId, const QString& user,
                                   const QDateTime& now, const TPaymentInfo& pay);
// 审核 and 反审 of a receipt or return: the flag IsCensor, the state stays.
TPostingOutcome AuditPurchaseBill(db::Connection& conn, int compId, qint64 stockOrderId, const QString& user,
                                  const TBillRights& rights, const QDateTime& now);
TPostingOutcome WithdrawPurchaseAudit(db::Connection& conn, int compId, qint64 stockOrderId,
                                      const QString& user, const TBillRights& rights, const QDateTime& now);
// 退款 of a receipt: pays back what the bill still holds of its payments (with its advances when
// withAdvance), one negative "CF-" voucher per account type and settlement accounts, each by the
// bill's own share of the vouchers that settled it; the bill returns to 在制.
TPostingOutcome RefundPurchaseBill(db::Connection& conn, int compId, qint64 stockOrderId, const QString& user,
                                   const TBillRights& rights, const QDateTime& now, bool withAdvance);
// 冲销 of a posted receipt or return: a negative copy in the same state (numbered from the bills'
// counter; its number is the result's Number) and the payments written back on it (receipts: "CF-"
// with three digits, payments and advances; returns: "CT-" with three digits, payments); the bill is
// marked written off.
TPostingOutcome WriteOffPurchaseReceipt(db::Connection& conn, int compId, qint64 stockOrderId,
                                        const QString& user, const TBillRights& rights, const QDateTime& now);
TPostingOutcome WriteOffPurchaseReturn(db::Connection& conn, int compId, qint64 stockOrderId,
                                       const QString& user, const TBillRights& rights, const QDateTime& now);
