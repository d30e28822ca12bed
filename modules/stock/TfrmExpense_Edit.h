#pragma once

#include "ExpenseBillPostings.h"
#include "TPaymentInfo.h"
#include "TfrmBaseBDOEdit.h"

#include <QStringList>
#include <functional>

class QLabel;
class QPushButton;
class TdmlExpense_D;

namespace dbctrls {
class DBComboBox;
class DBDateEdit;
class DBEdit;
} // namespace dbctrls

// The card editor of expense bills (and of other expenditure and other income bills, by the data
// module's kind): number, date, shop, amount and remarks above the lines of subjects and amounts;
// 入帐 (through the payment dialog) and 审核 while browsing. Two stamps show the state and whether
// the bill is audited.
class TfrmExpense_Edit : public TfrmBaseBDOEdit {
    Q_OBJECT
public:
    explicit TfrmExpense_Edit(const QString& caption, QWidget* owner = nullptr);

    void Initialise() override;
    void ApplyRights() override;
    void btnEditClick() override;
    void btnDeleteClick() override;

    // 入帐: asks, takes the payment and posts.
    void btnVettingClick();
    // 审核.
    void btnCheckoutClick();

    // The shops the list lets the user see (empty: every shop); set before Initialise.
    QStringList VisibleShops;
    // The subjects the line grid offers: the kind's dictionary, disabled entries too, alphabetically.
    QStringList Subjects;
    // The payment dialog (ConfirmPayment); tests answer in its place.
    std::function<TPaymentInfo(qint64 billId, double amount)> AskPayment;

    QPushButton* btnVetting = nullptr;
    QPushButton* btnCheckout = nullptr;
    dbctrls::DBEdit* edtOrderNumber = nullptr;
    dbctrls::DBDateEdit* edtOrderDate = nullptr;
    dbctrls::DBComboBox* cbxDeptID = nullptr;
    dbctrls::DBEdit* edtSettleSum = nullptr;
    QLabel* lblCensor = nullptr;

private:
    TdmlExpense_D* Dml() const;
    void BuildControls();
    void ShowState();
    // Shows the refusal of the step on the current bill; true when it may be taken.
    bool MayTake(TExpenseStep step);
    // Refuses an action on a bill that is not "在制".
    bool Draft(const QString& action);
    void Reload();
};
