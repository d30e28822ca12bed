#pragma once

#include "TfrmBaseDialog2.h"

class QCheckBox;

// "消费类型选择": the kind of a new settle bill, walk-in ("散客消费") or card ("会员卡消费"); the two
// boxes exclude each other and OK needs one of them.
class TdlgSellBillSelect : public TfrmBaseDialog2 {
    Q_OBJECT
public:
    explicit TdlgSellBillSelect(QWidget* owner = nullptr);

    void chkSKXFClick();
    void chkHYKXFClick();
    void btnOKClick();
    void btnNOClick();
    bool WalkInChosen() const;

    QCheckBox* chkSKXF = nullptr;
    QCheckBox* chkHYKXF = nullptr;
};

// Asks for the kind of a new settle bill: 0 when cancelled, 1 walk-in, 2 card.
int AskSellBillKind(QWidget* owner);
