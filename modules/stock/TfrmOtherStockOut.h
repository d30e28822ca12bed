#pragma once

#include "TfrmStockBill.h"

// Other stock-out bills: the list of type "其它出库" with its editor.
class TfrmOtherStockOut : public TfrmStockBill {
    Q_OBJECT
public:
    explicit TfrmOtherStockOut(QWidget* owner = nullptr);
};
