#pragma once

#include "ReceiptPostings.h"
#include "ReportFilter.h"
#include "ReportStatement.h"
#include "TdmlTickList_D.h"

namespace db {
class Dialect;
}

// The receipts list (结算收款): settle bills settled on account and VIP cards sold on account, each in
// "入帐" or "收讫", with what their vouchers have collected so far. A row of BillStyle "发卡结算" is a
// card sale (BillID the card's CardID, BillNumber its number, BillDate its sale date); PaidMoney is the
// amount on account (of a card bill: the part not drawn from the card), SettleSum what has been
// collected, BCSettleSum what is collected now. The list only reads; the collection posts the ticked
// rows through PostCollection.
class TdmlReceipts_D : public TdmlTickList_D {
    Q_OBJECT
public:
    explicit TdmlReceipts_D(QObject* owner = nullptr);

    QString SettledState() const override;

    // The list's statement: both kinds of documents of the company; in mode 0 the period on BillDate,
    // the search over client, card number, plate and mobile and the shops; in mode 1 the dialog's
    // condition and the shops. Latest first, then by plate.
    static ReportStatement ListStatement(const db::Dialect& dialect, int compId, const ReportFilter& filter);
    void Query(const ReportFilter& filter);

    // The ticked rows in list order with their amounts.
    QVector<TCollection> Ticked() const;
    // Collects the ticked rows with the payment dialog's answer for their total.
    TPostingOutcome CollectTicked(const TPaymentInfo& payment);

protected:
    double OpenAmount() const override;
    QString WithoutAmountText(int row) const override;
};
