#pragma once

#include "StockBillPostings.h"
#include "TPaymentInfo.h"
#include "TfrmStockBill_Edit.h"
#include "UserRights.h"

#include <functional>

class QCheckBox;
class TDictLink;
class TdmlTradeBill_D;

// The card editor of a purchase receipt, purchase return or sales bill, over the list's
// TdmlTradeBill_D: the stock bill's header with the supplier or customer (选择), the settle style,
// freight, discount (sales), paid and open amounts and the invoice, the audit label (已审核/未审核)
// and, on a written-off bill, the box 已冲销; while browsing 付款 (sales 收款), 预付款 (sales 预收款;
// not on returns), 审核 and 反审 (the audit flag; sales are only audited) and 退款 (receipts: refund
// or write-off) or 冲销 (returns). 审核, 反审 and 退款/冲销 need the user's switches 10008, 10010 and
// 10009 (a manager holds them all), which their postings check again. Each money action asks the
// payment dialog and runs its posting as one transaction (the data module's), then shows the bill
// as the database holds it.
class TfrmTradeBill_Edit : public TfrmStockBill_Edit {
    Q_OBJECT
public:
    TfrmTradeBill_Edit(const QString& caption, QWidget* owner = nullptr);

    void ApplyRights() override;
    // 审核.
    void btnVettingClick() override;
    // 反审.
    void btnRCheckoutClick();
    // 付款 / 收款.
    void btnCheckoutClick() override;
    // 预付款 / 预收款.
    void btnPayPartClick();
    // 退款 (receipts: refund or write-off, by the choice dialog) or 冲销 (returns).
    void btnRPayMentClick();
    // 选择 beside the supplier or customer.
    void btnClientIDClick();
    // 按历史单退货 (returns, while editing): lines of an earlier receipt through the selector.
    void btnSelectPurchaseClick();

    // The payment dialog (ConfirmPayment; tests answer in its place).
    std::function<TPaymentInfo(const QString& settleType, bool isPrepay, bool isPaying, qint64 billId,
                               double dueMoney, double paidMoney)>
        AskPayment;

    // The user's switches, read when the editor is made.
    TBillRights Rights;

    QPushButton* btnRCheckout = nullptr;
    QPushButton* btnPayPart = nullptr;
    QPushButton* btnRPayMent = nullptr;
    QPushButton* btnClientID = nullptr;
    QPushButton* btnSelectPurchase = nullptr;
    TDictLink* lnkInvoiceTyoe = nullptr;
    QLabel* lblCensor = nullptr;
    QCheckBox* chkCancel = nullptr;

protected:
    void BuildControls() override;
    void ShowState() override;
    // The refund-or-write-off choice of a receipt: 0 cancelled, 1 refund (withAdvance says whether
    // the advances go back too), 2 write-off.
    virtual int ChooseRefund(bool writeOffFirst, bool& withAdvance);
    // The partner picker's result (see SelectClientsOrSuppliers); empty when cancelled.
    virtual QString RunClientPicker(bool supplierMode);
    // The receipt selector: false when cancelled, else the receipt and its chosen lines.
    virtual bool RunReturnSelector(qint64& receiptId, QVector<qint64>& lineIds);

private:
    TdmlTradeBill_D* Trade() const;
    QFrame* m_selectPanel = nullptr;
    // Shows a posting's result: the refusal, or the reloaded bill and the success text.
    void Finish(const TPostingOutcome& result);
};
