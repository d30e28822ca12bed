#pragma once

#include "OnAccountSettlements.h"
#include "TPaymentInfo.h"
#include "TdmlStockBill_D.h"
#include "TradeBillPostings.h"

// The data module of a purchase receipt (采购入库), purchase return (采购退货) or sales outbound bill
// (销售出库): a stock bill with its partner (supplier or customer, with name, contact and telephones
// looked up), settle style, payment figures and flags. The header totals always follow the lines
// and the header's own figures, whatever the order of the edits: TotalSum = TaxTotalSum + CarrySum
// (- BalanceSum on sales), RemainSum = TotalSum - SettleSum; they are recomputed when a line is
// posted or deleted, when a figure changes and before every save. The postings of the current bill
// run as one transaction each (see PurchasePostings, SalesPostings) and write its new state
// themselves; the window reloads the bill afterwards.
class TdmlTradeBill_D : public TdmlStockBill_D {
    Q_OBJECT
public:
    TdmlTradeBill_D(const QString& stockOrderType, QObject* owner = nullptr);

    bool IsSales() const;
    bool IsReturn() const;
    bool IsReceipt() const;

    void qryClientDataNewRecord(db::ClientDataSet& dataSet) override;
    void DetailAfterInsert(db::ClientDataSet& dataSet) override;
    bool ValidateBeforePost() override;
    bool ValidateDetail(db::ClientDataSet& dataSet) override;
    void SyncTotals() override;
    // TotalSum and RemainSum from the header's figures (while the header is being edited).
    void RecalcHeaderTotals();

    // The postings of the current (saved) bill.
    // May the step be taken on the bill held now, with the lines held now?
    TRuleOutcome StepRefusal(TTradeStep step) const;
    TPostingOutcome Pay(const TPaymentInfo& pay);
    TPostingOutcome Prepay(const TPaymentInfo& pay);
    TPostingOutcome Audit();
    TPostingOutcome WithdrawAudit();
    TPostingOutcome Refund(bool withAdvance);
    TPostingOutcome WriteOff();

    // A return filled from a receipt (按历史单退货): the receipt's shop, depot and supplier and the
    // reference to it go into the header; each chosen receipt line becomes a return line with its
    // quantity and amounts negated. The header must be being edited.
    void FillFromReceipt(qint64 receiptId, const QVector<qint64>& receiptLineIds);

protected:
    QString NewLineRefusal() const override;
    double PickedQuantity() const override { return IsReturn() ? -1 : 1; }
    QString PickedPriceKey() const override;

private:
    void TradeHeaderChanged(db::Field* field);
    void TradeLineChanged(db::Field* field);
    qint64 CurrentID() const;
};
