#pragma once

#include "TfrmStockBill.h"

// Stock count bills: the list of type "库存盘点" with its editor.
class TfrmStockCount : public TfrmStockBill {
    Q_OBJECT
public:
    explicit TfrmStockCount(QWidget* owner = nullptr);
};
