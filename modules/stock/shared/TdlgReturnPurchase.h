#pragma once

#include "TdlgReturnChoice.h"

// "操作选择": how a paid purchase receipt is taken back: 退款 (the payments go back and the bill
// returns to 在制; with 退预付款 its advances too) or 冲销 (a negative copy takes goods and money back;
// advised for bills of an earlier month). The two are exclusive; 确认 needs one of them.
class TdlgReturnPurchase : public TdlgReturnChoice {
    Q_OBJECT
public:
    explicit TdlgReturnPurchase(QWidget* owner = nullptr);

    void chkRPayMentClick() { UndoClick(); }

    QCheckBox* chkRPayMent = nullptr;
    QCheckBox* chkRPayPart = nullptr;
};
