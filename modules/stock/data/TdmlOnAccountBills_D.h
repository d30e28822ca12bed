#pragma once

#include "OnAccountSettlements.h"
#include "ReportFilter.h"
#include "ReportStatement.h"
#include "TdmlBaseDBExp.h"

namespace db {
class Dialect;
}

// The list of bills kept on account that are settled together: purchase receipts and returns paid to
// their suppliers (采购付款), or sales bills collected from their customers (销售收款). Each row is a
// posted bill ("入帐", or already settled: "付讫" / "收讫") with its partner and shop, the tick XZ and
// the amount settled now, BCSettleSum. Nothing of the list is saved by the list: ticks and amounts stay
// here until the settlement writes its own voucher and bill updates (see OnAccountSettlements).
//
// Ticking a bill sets its amount to what it has open, unticking sets it to 0; a typed amount ticks the
// bill unless it is 0. A settled bill is never ticked. The settled total is the sum of the amounts.
class TdmlOnAccountBills_D : public TdmlBaseDBExp {
    Q_OBJECT
public:
    // paying: supplier payments; otherwise sales collections.
    explicit TdmlOnAccountBills_D(bool paying, QObject* owner = nullptr);

    bool IsPaying() const { return m_paying; }
    // "付讫" or "收讫".
    QString SettledState() const;

    // The list's statement: the company's posted on-account bills of the side; in mode 0 the period
    // on StockOrderDate, the search over the partner's name, spell code and mobile and the shops;
    // in mode 1 the dialog's condition and the shops. Ordered by partner, then date.
    static ReportStatement ListStatement(const db::Dialect& dialect, bool paying, int compId,
                                         const ReportFilter& filter);
    void Query(const ReportFilter& filter);

    // Whether the current bill may be ticked (a row that is not settled yet).
    bool CanTick() const;
    // A double click: ticks an unticked bill with its open amount, unticks a ticked one.
    void ToggleCurrent();
    // 全选 / 全清: every bill that is not settled.
    void TickAll(bool on);
    // The amount typed for the current bill (paying only).
    void SetAmount(double amount);
    double PaidTotal() const;
    // The ticked bills in list order with their amounts.
    QVector<TBillSettlement> Ticked() const;

    // Settles the ticked bills in one voucher (payDate: the voucher's date when paying).
    TStockBillResult SettleTicked(const TPaymentInfo& pay, const QDate& payDate);
    // Collects the current bill alone, its whole open amount.
    TStockBillResult SettleCurrent(const TPaymentInfo& pay);

    // Rows are changed only in the list.
    void qryClientDataAfterPost(db::ClientDataSet& dataSet) override;

private:
    void AmountChanged(db::Field* field);
    void Tick(bool on);

    bool m_paying;
    bool m_ticking = false;
};
