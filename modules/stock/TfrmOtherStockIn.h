#pragma once

#include "TfrmStockBill.h"

// Other stock-in bills: the list of type "其它入库" with its editor.
class TfrmOtherStockIn : public TfrmStockBill {
    Q_OBJECT
public:
    explicit TfrmOtherStockIn(QWidget* owner = nullptr);
};
