#pragma once

#include "StockBillPostings.h"
#include "TPaymentInfo.h"
#include "TfrmBaseReport.h"

#include <QDate>
#include <functional>

class QLineEdit;
class TdmlOnAccountBills_D;

// The window that settles bills kept on account, several at once: supplier payments (采购付款) or
// sales collections (销售收款). The criteria bar of the reports (period, shops the user may see, the
// partner search, "查找(F5)") lists the posted on-account bills; a double click ticks or unticks a
// bill, 全选 and 全清 tick or untick every bill still open, and the footer shows the total of the
// amounts settled now. 付款 / 收款 asks (paying: the payment date first) the payment dialog for that
// total and settles the ticked bills in one voucher; the list is read again afterwards. Supplier
// payments may change the amount of a bill (BCSettleSum, the only editable column); a sales bill is
// also collected alone through the link "收款" of its row.
class TfrmOnAccountBills : public TfrmBaseReport {
    Q_OBJECT
public:
    void Query(int mode) override;
    void ApplyRights() override;
    void cbxOrderDateChange(const QString& preset) override;
    void OnQueryField(QString& fieldName, QString& caption, bool& include, bool& isPickList,
                      db::FieldType& dataType) override;
    void grdEditDblClick() override;

    // 全选 / 全清 / 付款 (收款).
    void btnAllClick();
    void btnClearClick();
    void btnHKClick();
    // The row link "收款" (collections only).
    void CollectRow(int row);
    // The footer's total follows the amounts.
    void ShowPaidTotal();

    // The payment dialog and the payment date (tests answer in their place); the date is invalid when
    // cancelled.
    std::function<TPaymentInfo(qint64 billId, double amount)> AskPayment;
    std::function<QDate(const QDate& preset)> AskPayDate;

    TdmlOnAccountBills_D* Bills = nullptr;
    QLineEdit* edtPaidMoney = nullptr;
    QPushButton* btnAll = nullptr;
    QPushButton* btnClear = nullptr;
    QPushButton* btnHK = nullptr;

protected:
    TfrmOnAccountBills(TdmlOnAccountBills_D* bills, QWidget* owner);

private:
    void Settled(const TPostingOutcome& result, bool requery);
};
