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

// "付款确认" / "收款确认": how the money of an expense, purchase or sales bill goes out or comes in,
// spread over up to three settlement accounts (dictionary "结算帐户"). It writes nothing; the caller
// posts from the answer. Purchasing and sales carry the same dialog through the library vt_stock.
class TdlgPayment : public TfrmBaseDialog {
    Q_OBJECT
public:
    explicit TdlgPayment(db::Connection* connection, int compId, QWidget* owner = nullptr);

    // Called in this order by ConfirmPayment.
    void SetSettleType(const QString& settleType);
    void SetPrepay(bool on);
    void SetDueMoney(double amount);
    void SetPaidMoney(double amount);
    void SetPaying(bool on);

    // The refusal of 确认 with the entries as they stand; empty when the dialog may close.
    QString CheckEntries() const;
    // Presses 确认: closes with OK unless CheckEntries refuses (its text is shown).
    void btnOKClick();
    // The answer: the three accounts and amounts when confirmed, else empty accounts and zeros;
    // AccountType from the paying and prepay flags either way.
    TPaymentInfo Result() const;

    // The kind of money movement of a payment or receipt, advance or not.
    static QString AccountTypeOf(bool isPaying, bool isPrepay);

    qint64 BillID = 0;

    QLabel* lblDueMoney = nullptr;
    QLabel* lblPaidMoney = nullptr;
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

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setContentReadOnly(bool on);
    void selectCash();
    void edtMoney1Change();
    double total() const;

    db::Connection* m_connection = nullptr;
    int m_compId = 0;
    QString m_settleType;
    bool m_prepay = false;
    bool m_paying = true;
    double m_due = 0;
    double m_paid = 0;
};

// Shows the payment dialog for one bill and fills info with the answer; info.Confirmed is false
// when the user gave up. isPaying: the shop pays money out (else it collects).
void ConfirmPayment(const QString& settleType, bool isPrepay, bool isPaying, qint64 billId, double dueMoney,
                    double paidMoney, TPaymentInfo& info);
