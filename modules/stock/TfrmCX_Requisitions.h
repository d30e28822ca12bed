#pragma once

#include "TfrmBaseStockReport.h"

class QCheckBox;
class QComboBox;

// "内部领料分析": the lines of internal requisitions of a period in the chosen shops with what each
// served, subtotals in the chosen grouping ("汇总方式") and the total "总合计"; "只显示汇总" shows
// the subtotals alone. Choosing a grouping applies the period preset again and runs the report, or
// for "自定义" empties the dates and runs nothing.
class TfrmCX_Requisitions : public TfrmBaseStockReport {
    Q_OBJECT
public:
    explicit TfrmCX_Requisitions(QWidget* owner = nullptr);

    void Query(int mode) override;

    QCheckBox* chkZXSHZ = nullptr;
    QComboBox* cbxHZFS = nullptr;

private:
    void StyleRows();
};
