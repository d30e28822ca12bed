#pragma once

#include "StockBillPostings.h"
#include "TPaymentInfo.h"
#include "TRuleOutcome.h"
#include "UserRights.h"

#include <QDateTime>
#include <QString>
#include <QVector>
#include <QtGlobal>
#include <functional>

namespace db {
class Connection;
}

// What the postings of purchase receipts, purchase returns and sales bills share: the bill as the
// database holds it inside the posting transaction (locked on PostgreSQL, so a second desktop waits
// and then sees what the first one did), the voucher they write through the voucher helper, and
// the bill's new state written last, guarded by what the bill held when the posting read it.

struct TTradeBill {
    bool Found = false;
    qint64 StockOrderID = 0;
    QString Number;
    QString Type;
    QString Style;
    QString State;
    QString IsCensor;
    QString IsCancel;
    QString DeptID;
    qint64 DepotID = 0;
    qint64 ClientID = 0;
    QString ClientName;
    QDateTime Date;
    double TotalSum = 0;
    double SettleSum = 0;
    double RemainSum = 0; // the stored open amount (TotalSum - SettleSum when never stored)
    int Lines = 0;
};

// The company's bill, with its supplier's or customer's name and its line count; Found false when
// there is none. On PostgreSQL the row stays locked until the transaction ends.
TTradeBill LoadTradeBill(db::Connection& conn, int compId, qint64 stockOrderId);

// One voucher with one item per settled bill.
struct TTradeVoucherItem {
    qint64 BillID = 0;
    double TotalSum = 0; // TotalSum and HaveSum of the item
    double SettleSum = 0;
    QString IsCompleted = QStringLiteral("Y");
    QString Memo;
};

struct TTradeVoucher {
    QString Prefix; // "CF-", "CT-", "XS-", "SK-"
    int Width = 4;  // digits of the daily serial
    QDateTime OrderDate;
    QString DeptID;
    QString AccountType;
    QString PayType1, PayType2, PayType3;
    double PayNumber1 = 0, PayNumber2 = 0, PayNumber3 = 0;
    qint64 ClientID = 0;
    QString Summary;
    QString BillType; // "采购结算" or "销售结算"
    QVector<TTradeVoucherItem> Items;
};

// Writes the voucher and its items; returns its number.
QString WriteTradeVoucher(db::Connection& conn, int compId, const TTradeVoucher& voucher, const QString& user,
                          const QDateTime& now);

// The voucher of one bill paid or collected as the payment dialog answered: the bill's shop, the
// dialog's accounts and amounts, the summary (%1 partner, %2 number, %3 the bill's total) and one
// item with the bill's total and the amount paid, not completed for an advance.
void WriteBillPayment(db::Connection& conn, int compId, const TTradeBill& bill, const TPaymentInfo& pay,
                      const QString& prefix, int width, const QString& accountType, bool advance,
                      const QString& summary, const QString& billType, const QString& user,
                      const QDateTime& now);

// Writes the bill's new columns (sets: "Col = :Name, ..." with the values) guarded by the state, the
// audit and write-off flags and the settled amount the posting read; false when the bill changed
// meanwhile (the posting is then refused and rolled back by its caller).
bool UpdateTradeBill(db::Connection& conn, int compId, const TTradeBill& read, const QString& sets,
                     const QVariantMap& values);

// UpdateTradeBill that refuses the running posting (RunTradePosting) when the bill changed meanwhile.
void UpdateTradeBillOrRefuse(db::Connection& conn, int compId, const TTradeBill& read, const QString& sets,
                             const QVariantMap& values);

// The postings of trade bills run as every posting does (RunPosting, PostingOutcome.h): body returns
// a refusal (nothing is written) or the success, which commits. A database error is reported behind
// failure (which body may change once it knows the bill), a bill changed by another desktop with its
// own text; nothing is written either way.
inline TPostingOutcome RunTradePosting(db::Connection& conn, const QString& failure,
                                       const std::function<TPostingOutcome()>& body) {
    return RunPosting(conn, failure, body);
}

// Writes the bill's new state with its settled and open amounts, stamped as posted (Accounter,
// AccountDate) and updated by user at now; refuses the running posting when the bill changed
// meanwhile.
void SettleTradeBill(db::Connection& conn, int compId, const TTradeBill& read, const QString& state,
                     double settleSum, double remainSum, const QString& user, const QDateTime& now);

// The stock check of a bill that moves goods, inside the posting: a stored line whose quantity breaks
// the kind's sign refuses it (LineQuantities.h); then, for the bills that take goods out (sales,
// purchase returns), the bill's stock rows are locked and, when over-stock is forbidden, the goods it
// would take below the stock on hand refuse it ("不允许超库存出库！" with the shortages). Done when the
// posting may go on.
TPostingOutcome TradeStockRefusal(db::Connection& conn, int compId, const TTradeBill& bill);

// The audit of a purchase or sales bill as one posting (failure "审核失败,原因："): the right to
// audit, then refusal's text for the bill as read (empty: it may be audited), then the bill is
// stamped audited (IsCensor, Censor, CheckoutDate) by user at now and done's text answers.
TPostingOutcome AuditTradeBill(db::Connection& conn, int compId, qint64 stockOrderId, const QString& user,
                               const TBillRights& rights, const QDateTime& now,
                               const std::function<QString(const TTradeBill&)>& refusal,
                               const std::function<QString(const TTradeBill&)>& done);

// The settled amount lies between 0 and the open amount (either sign), compared in cents.
bool WithinOpenAmount(double amount, double open);

// The steps of the purchase and sales bill editors that a rule allows before any dialog opens.
enum class TTradeStep {
    Audit,  // 审核: the editor asks only for lines; the posting checks the rest
    Pay,    // 付款 of a receipt or a return, 入帐 of a sales bill
    Prepay, // 预付款 of a receipt on account, 预收款 of a sales bill on account
    Refund, // 退款 or 冲销 of a paid receipt
};

// May the step be taken on the bill, as the editor holds it or as the posting reads it again inside
// its transaction? The refusal, or none; an empty bill is refused as a warning.
TRuleOutcome TradeStepRefusal(TTradeStep step, const TTradeBill& bill);

// Refused with a message, nothing written.
inline TPostingOutcome TradeRefusal(const QString& message) {
    return PostingRefused(message);
}
