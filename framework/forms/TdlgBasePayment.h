#pragma once

#include "TPaymentInfo.h"
#include "TfrmBaseDialog.h"

class QComboBox;
namespace dbctrls {
class NumberBox;
}
class QLabel;
class QLineEdit;
class QPushButton;

namespace db {
class Connection;
}

// What sets one payment dialog apart from the other: the dictionary its three lists come from and
// the words of its captions and refusals.
struct TPaymentDialogTexts {
    QString DictSort;       // the dictionary sort of the three lists
    bool IncludeDisabled;   // disabled entries are offered too
    QString ListWord;       // heads the lists and names a list in a refusal: "结算帐户", "付款方式"
    QString AmountHeading;  // heads the amounts
    QString TotalWord;      // labels the total and names it in a refusal: "结算合计", "付款合计"
    QString ReferenceLabel; // labels the reference number
    QString Info;           // the hint line of a cash bill
};

// The common body of the payment and receipt dialogs: what is due and paid with the settle-type
// stamp on the left, three lists with their amounts, the total, a reference number and 确认/放弃 on
// the right. It writes nothing; the caller posts from Result(). A cash bill ("现款结算") confirms only
// when every amount has its list entry and the amounts add up to the paid total in cents; any other
// settle type, advances included, takes the split as typed.
class TdlgBasePayment : public TfrmBaseDialog {
    Q_OBJECT
public:
    TdlgBasePayment(db::Connection* connection, int compId, const TPaymentDialogTexts& texts,
                    QWidget* owner = nullptr);

    void SetDueMoney(double amount);
    void SetPaidMoney(double amount);

    // The refusal of 确认 with the entries as they stand; empty when the dialog may close.
    QString CheckEntries() const;
    // Presses 确认: closes with OK unless CheckEntries refuses (its text is shown).
    void btnOKClick();
    // The answer: the three lists and amounts when confirmed, else empty lists and zeros;
    // AccountType from the paying and advance flags either way.
    TPaymentInfo Result() const;

    // The kind of money movement of a payment or receipt, advance or not.
    static QString AccountTypeOf(bool isPaying, bool isPrepay);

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
    dbctrls::NumberBox* edtMoney1 = nullptr;
    dbctrls::NumberBox* edtMoney2 = nullptr;
    dbctrls::NumberBox* edtMoney3 = nullptr;
    QLineEdit* edtTotalMoney = nullptr;
    QLineEdit* edtCheckNumber = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnNo = nullptr;
    QWidget* pnlContent = nullptr;

protected:
    // Keeps the settle type and shows it on the stamp; on account ("挂帐结算") the lists and amounts
    // turn read-only with list 1 on its empty entry, and the hint says to confirm at once.
    void ApplySettleType(const QString& settleType);
    // Keeps the advance flag; an advance shows its stamp and opens the lists and amounts again
    // with "现金" in list 1.
    void ApplyPrepay(bool on);
    // The paying side (money goes out) or the receiving side: the refusal of a wrong total and the
    // answer's AccountType follow it.
    void SetPayingSide(bool on) { m_paying = on; }
    bool IsPrepay() const { return m_prepay; }
    const QString& SettleType() const { return m_settleType; }

    void SetContentReadOnly(bool on);
    void SelectCash();
    // The label over the lists.
    QLabel* ListHeading() const { return m_listHeading; }

    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void edtMoney1Change();
    double total() const;

    db::Connection* m_connection = nullptr;
    int m_compId = 0;
    TPaymentDialogTexts m_texts;
    QLabel* m_listHeading = nullptr;
    QString m_settleType;
    bool m_prepay = false;
    bool m_paying = true;
    double m_due = 0;
    double m_paid = 0;
};
