#pragma once

#include "TdlgBasePayment.h"

// "付款确认" / "收款确认": how the money of an expense, purchase or sales bill goes out or comes in,
// spread over up to three settlement accounts (dictionary "结算帐户", disabled accounts too). It
// writes nothing; the caller posts from the answer. Purchasing and sales carry the same dialog
// through the library vt_stock.
class TdlgPayment : public TdlgBasePayment {
    Q_OBJECT
public:
    explicit TdlgPayment(db::Connection* connection, int compId, QWidget* owner = nullptr);

    // Called in this order by ConfirmPayment (SetDueMoney and SetPaidMoney are the base's).
    void SetSettleType(const QString& settleType) { ApplySettleType(settleType); }
    void SetPrepay(bool on) { ApplyPrepay(on); }
    void SetPaying(bool on);

    qint64 BillID = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// Shows the payment dialog for one bill and fills info with the answer; info.Confirmed is false
// when the user gave up. isPaying: the shop pays money out (else it collects).
void ConfirmPayment(const QString& settleType, bool isPrepay, bool isPaying, qint64 billId, double dueMoney,
                    double paidMoney, TPaymentInfo& info);
