#pragma once

#include "TfrmMemberListReport.h"

class QCheckBox;

// "会员余额统计" (20012): activated stored-value cards with their balance; "只显示余额不足记录" keeps
// balances of 0 and below. Entry parameter NoMoney "Y" ticks it.
class TfrmCX_CardRemain : public TfrmMemberListReport {
    Q_OBJECT
public:
    explicit TfrmCX_CardRemain(QWidget* owner = nullptr);

    void Initialise() override;
    void Query(int mode) override;

    QCheckBox* chkNoMoney = nullptr;
};
