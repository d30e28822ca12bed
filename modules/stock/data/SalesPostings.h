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

// The postings of sales outbound bills (销售出库), each one transaction on the connection, with the
// bill's new state written last and guarded by what the bill held when the posting read it. Both
// check the stock again inside the posting when company setting 20002 forbids over-stock. Their
// receipt vouchers are numbered "XS-" with three digits.

// 收款: a cash bill is collected in full (voucher "应收收款", the bill 收讫); an on-account bill is put
// on account (入帐, no voucher).
TPostingOutcome PostSalesBill(db::Connection& conn, int compId, qint64 stockOrderId, const QString& user,
                              const QDateTime& now, const TPaymentInfo& pay);
// 预收款 of an on-account bill in 在制: the advance is received (voucher "预收款", item not completed),
// raises SettleSum, lowers what stays to collect and puts the bill on account.
TPostingOutcome PrepaySalesBill(db::Connection& conn, int compId, qint64 stockOrderId, const QString& user,
                                const QDateTime& now, const TPaymentInfo& pay);
// 审核: the flag IsCensor of a bill on account or collected; the state stays. Refused when rights do
// not hold the audit switch.
TPostingOutcome AuditSalesBill(db::Connection& conn, int compId, qint64 stockOrderId, const QString& user,
                               const TBillRights& rights, const QDateTime& now);

// The totals of a sales bill, whatever the order of the edits: TotalSum = TaxTotalSum + CarrySum -
// BalanceSum, RemainSum = TotalSum - SettleSum, both held to the cent.
struct TSalesTotals {
    double TotalSum = 0;
    double RemainSum = 0;
};
TSalesTotals SalesBillTotals(double taxTotalSum, double carrySum, double balanceSum, double settleSum);
