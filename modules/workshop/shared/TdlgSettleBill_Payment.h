#pragma once

#include "TPaymentInfo.h"
#include "TfrmBaseDialog.h"

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace db {
class Connection;
}

// "收款确认": how the money of a settle bill comes in, in up to three pay types. It writes
// nothing; the caller posts from the answer.
class TdlgSettleBill_Payment : public TfrmBaseDialog {
    Q_OBJECT
public:
    explicit TdlgSettleBill_Payment(db::Connection* connection, int compId, QWidget* owner = nullptr);

    void SetSettleStyle(const QString& style);
    void SetPrePayment(bool on);
    void SetDueMoney(double amount);
    void SetPaidMoney(double amount);
    void SetCardDeduction(double amount) { m_cardDeduction = amount; }
    void SetCardBill(bool on);
    void SetAmountCard(bool on);

    // The refusal of 确认 with the entries as they stand; empty when the dialog may close.
    QString CheckEntries() const;
    TPaymentInfo Result() const;
    // Presses 确认: closes with OK unless CheckEntries refuses (its text is shown).
    void btnOKClick();

    QLabel* lblStamp = nullptr;
    QLabel* lblInfo = nullptr;
    QLabel* lblPayPart = nullptr;
    QLineEdit* edtDueMoney = nullptr;
    QLineEdit* edtPaidMoney = nullptr;
    QComboBox* cbxPayType1 = nullptr;
    QComboBox* cbxPayType2 = nullptr;
    QComboBox* cbxPayType3 = nullptr;
    QDoubleSpinBox* edtMoney1 = nullptr;
    QDoubleSpinBox* edtMoney2 = nullptr;
    QDoubleSpinBox* edtMoney3 = nullptr;
    QLineEdit* edtTotalMoney = nullptr;
    QLineEdit* edtCheckNumber = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnNo = nullptr;
    QWidget* pnlContent = nullptr;
    QLabel* RzLabel1 = nullptr;

    // The parameter text that opens the dictionary of pay types.
    static QString PayTypeDictParams();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setContentReadOnly(bool on);
    void selectCash();
    void recomputeTotal();
    double total() const;

    db::Connection* m_conn;
    int m_compId;
    QString m_style;
    bool m_prePayment = false;
    bool m_cardBill = false;
    bool m_amountCard = false;
    double m_due = 0;
    double m_paid = 0;
    double m_cardDeduction = 0;
};

// Shows the receipt dialog for one bill and answers how the money came in; Confirmed is false
// when the user gave up.
TPaymentInfo ConfirmSettleBillPayment(const QString& settleStyle, bool prePayment, bool cardBill,
                                      double dueMoney, double paidMoney, bool amountCard,
                                      double cardDeduction);
