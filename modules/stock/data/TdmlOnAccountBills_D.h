#pragma once

#include "OnAccountSettlements.h"
#include "ReportFilter.h"
#include "ReportStatement.h"
#include "TdmlTickList_D.h"

namespace db {
class Dialect;
}

// The list of bills kept on account that are settled together: purchase receipts and returns paid to
// their suppliers (采购付款), or sales bills collected from their customers (销售收款). Each row is a
// posted bill ("入帐", or already settled: "付讫" / "收讫") with its partner and shop, ticked and with
// its amount as TdmlTickList_D keeps them, until the settlement writes its own voucher and bill updates
// (see OnAccountSettlements).
class TdmlOnAccountBills_D : public TdmlTickList_D {
    Q_OBJECT
public:
    // paying: supplier payments; otherwise sales collections.
    explicit TdmlOnAccountBills_D(bool paying, QObject* owner = nullptr);

    bool IsPaying() const { return m_paying; }
    // "付讫" or "收讫".
    QString SettledState() const override;

    // The list's statement: the company's posted on-account bills of the side; in mode 0 the period
    // on StockOrderDate, the search over the partner's name, spell code and mobile and the shops;
    // in mode 1 the dialog's condition and the shops. Ordered by partner, then date.
    static ReportStatement ListStatement(const db::Dialect& dialect, bool paying, int compId,
                                         const ReportFilter& filter);
    void Query(const ReportFilter& filter);

    // The amount typed for the current bill (paying only).
    void SetAmount(double amount);
    // The ticked bills in list order with their amounts.
    QVector<TBillSettlement> Ticked() const;

    // Settles the ticked bills in one voucher (payDate: the voucher's date when paying).
    TPostingOutcome SettleTicked(const TPaymentInfo& pay, const QDate& payDate);
    // What stops the collection of the current bill alone before its dialog opens: nothing open.
    TRuleOutcome SettleCurrentRefusal() const;
    // Collects the current bill alone, its whole open amount.
    TPostingOutcome SettleCurrent(const TPaymentInfo& pay);

protected:
    double OpenAmount() const override;
    QString WithoutAmountText(int row) const override;

private:
    bool m_paying;
};
