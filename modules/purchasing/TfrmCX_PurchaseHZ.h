#pragma once

#include "TfrmBaseReport.h"

class QComboBox;

// "商品采购汇总" (50007): posted purchases of the period summed by goods, by supplier or both
// ("统计项目", taking effect at the next run) with the average price; a double click opens the detail
// (50006) for the row's goods and supplier.
class TfrmCX_PurchaseHZ : public TfrmBaseReport {
    Q_OBJECT
public:
    explicit TfrmCX_PurchaseHZ(QWidget* owner = nullptr);

    void Query(int mode) override;
    void grdEditDblClick() override;
    // The parameter text of the detail for the current row.
    QString DetailParams() const;

    QComboBox* cbxHZFS = nullptr;
};
