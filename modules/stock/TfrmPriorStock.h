#pragma once

#include "TfrmStockBill.h"

// Opening stock bills: the list of type "期初库存" with its editor.
class TfrmPriorStock : public TfrmStockBill {
    Q_OBJECT
public:
    explicit TfrmPriorStock(QWidget* owner = nullptr);
};
