#pragma once

#include "TfrmBaseDialog2.h"

class QCheckBox;
class QFrame;

// "操作选择": refund (optionally with the pre-payments and the goods) or write-off of a paid bill.
class TdlgReturnPayMent : public TfrmBaseDialog2 {
    Q_OBJECT
public:
    explicit TdlgReturnPayMent(QWidget* owner = nullptr);

    // Set by the caller before the dialog is shown.
    bool HasGoods = false;
    bool HasPrePayment = false;
    bool CrossMonth = false;

    QCheckBox* chkRPayMent = nullptr;
    QCheckBox* chkChargeOff = nullptr;
    QCheckBox* chkRPayPart = nullptr;
    QCheckBox* chkRInv = nullptr;
    QFrame* lin1 = nullptr;
    QFrame* lin2 = nullptr;
    QFrame* lin3 = nullptr;
    QFrame* lin4 = nullptr;
    QFrame* lin5 = nullptr;

    bool RefundChosen() const;
    // The checks of 确认, asking where they ask; true when the dialog may close.
    bool ConfirmChoice();
    void btnOKClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void chargeOffClicked();
    void refundClicked();
    bool m_reacting = false;
};
