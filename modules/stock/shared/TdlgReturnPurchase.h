#pragma once

#include "TfrmBaseDialog2.h"

class QCheckBox;

// "操作选择": how a paid purchase receipt is taken back: 退款 (the payments go back and the bill
// returns to 在制; with 退预付款 its advances too) or 冲销 (a negative copy takes goods and money back;
// advised for bills of an earlier month). The two are exclusive; 确认 needs one of them.
class TdlgReturnPurchase : public TfrmBaseDialog2 {
    Q_OBJECT
public:
    explicit TdlgReturnPurchase(QWidget* owner = nullptr);

    void chkRPayMentClick();
    void chkChargeOffClick();
    void btnOKClick();

    QCheckBox* chkRPayMent = nullptr;
    QCheckBox* chkChargeOff = nullptr;
    QCheckBox* chkRPayPart = nullptr;

private:
    bool m_armed = true; // the click handlers run only while it is set (not while they set boxes)
};
