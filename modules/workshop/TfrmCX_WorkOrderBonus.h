#pragma once

#include "TfrmBaseReport.h"

// "施工提成分析": the work commissions of audited work orders per work day (per month for "今年" and
// "去年"), split by shop, worker, work item, wage item or work class as "统计方式" says (a change runs
// the report); the grid shows the columns of the grouped parts only. Period, shops and search hold
// after the condition dialog too. Customer care's business overview opens it with a period and shops.
class TfrmCX_WorkOrderBonus : public TfrmBaseReport {
    Q_OBJECT
public:
    explicit TfrmCX_WorkOrderBonus(QWidget* owner = nullptr);

    void Query(int mode) override;
};
