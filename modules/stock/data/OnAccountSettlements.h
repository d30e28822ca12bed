#pragma once

#include "StockBillPostings.h"
#include "TPaymentInfo.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVector>
#include <QtGlobal>

namespace db {
class Connection;
}

// Paying suppliers for purchase receipts and returns kept on account (采购付款) and collecting sales
// kept on account (销售收款): one voucher "SK-" (three digits, the day's counter that the workshop's
// receipts share) for all the chosen bills, one item per bill with its amount, and each bill's
// settled and open amounts and state, in one transaction. Each bill must be on account and 入帐, and
// its amount must not be 0 (a settlement of nothing, which would write a voucher of 0.00) and must lie
// within what it has open (stored, compared in cents); the bill's update is
// guarded by what it held when read, so two desktops settling one bill cannot both succeed. The
// bills are taken in the order given: the first gives the voucher its shop, partner and summary.

struct TBillSettlement {
    qint64 StockOrderID = 0;
    double Amount = 0; // what is paid or collected now on the bill
};

// The refusal of a bill chosen with no amount to pay (paying) or to collect, by its number.
QString SettlementWithoutAmountText(bool paying, const QString& number);

// payDate is the date the user chose (the voucher's OrderDate); now numbers the voucher.
TPostingOutcome PaySupplierBills(db::Connection& conn, int compId, const QVector<TBillSettlement>& bills,
                                 const QString& user, const QDateTime& now, const QDate& payDate,
                                 const TPaymentInfo& pay);
TPostingOutcome CollectSalesBills(db::Connection& conn, int compId, const QVector<TBillSettlement>& bills,
                                  const QString& user, const QDateTime& now, const TPaymentInfo& pay);
