#pragma once

#include "TdlgBasePayment.h"

// "收款确认": how the money of a settle bill comes in, in up to three pay types (dictionary
// "客户付款方式", enabled entries). It writes nothing; the caller posts from the answer. A card bill
// takes no pay types; the hint line tells what the card pays.
class TdlgSettleBill_Payment : public TdlgBasePayment {
    Q_OBJECT
public:
    explicit TdlgSettleBill_Payment(db::Connection* connection, int compId, QWidget* owner = nullptr);

    void SetSettleStyle(const QString& style) { ApplySettleType(style); }
    void SetPrePayment(bool on) { ApplyPrepay(on); }
    void SetCardDeduction(double amount) { m_cardDeduction = amount; }
    void SetCardBill(bool on);
    void SetAmountCard(bool on);

    // The heading of the pay types; a click opens their dictionary.
    QLabel* RzLabel1 = nullptr;

    // The parameter text that opens the dictionary of pay types.
    static QString PayTypeDictParams();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool m_cardBill = false;
    bool m_amountCard = false;
    double m_cardDeduction = 0;
};

// Shows the receipt dialog for one bill and answers how the money came in; Confirmed is false
// when the user gave up.
TPaymentInfo ConfirmSettleBillPayment(const QString& settleStyle, bool prePayment, bool cardBill,
                                      double dueMoney, double paidMoney, bool amountCard,
                                      double cardDeduction);
