#pragma once

#include "ReceiptPostings.h"
#include "TPaymentInfo.h"
#include "TfrmBaseReport.h"

#include <functional>

class QLineEdit;
class TdmlReceipts_D;

// "结算收款": what customers owe on account, settle bills and cards sold on account, with what has
// been collected so far. The cashier ticks rows with a double click (the whole open amount) or types
// the amount collected now; 还款 asks the receipt dialog once for the total and collects every ticked
// row in one posting. A click on a bill number opens the bill in the workbench (40002), or the card
// (20002) for a card sale.
class TfrmReceipts : public TfrmBaseReport {
    Q_OBJECT
public:
    explicit TfrmReceipts(QWidget* owner = nullptr);
    ~TfrmReceipts() override;

    void Query(int mode) override;
    void ApplyRights() override;
    void OnQueryField(QString& fieldName, QString& caption, bool& include, bool& isPickList,
                      db::FieldType& dataType) override;
    void OnQueryFieldValues(const QString& fieldName, QStringList& values, QStringList& items) override;
    void grdEditDblClick() override;
    void grdEditCellClick(int row, const QString& field) override;

    void btnHKClick();
    // The footer's total and the grid's editing follow the rows.
    void ShowPaidTotal();

    // The receipt dialog for the total (tests answer in its place).
    std::function<TPaymentInfo(double total)> AskPayment;

    TdmlReceipts_D* Bills = nullptr;
    QLineEdit* edtPaidMoney = nullptr;
    QPushButton* btnHK = nullptr;

private:
    void FollowRow();
};
