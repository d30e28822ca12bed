#pragma once

#include "TfrmStockBill.h"

// Price adjustment bills: the list of type "库存调价" with its editor.
class TfrmAdjustmentPrice : public TfrmStockBill {
    Q_OBJECT
public:
    explicit TfrmAdjustmentPrice(QWidget* owner = nullptr);
};
