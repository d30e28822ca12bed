#pragma once

#include "TfrmStockBill.h"

// Transfers between depots (the transfer-out bills; posting writes the transfer-in bill): the list of type
// "调拨出库" with its editor.
class TfrmAllocateStock : public TfrmStockBill {
    Q_OBJECT
public:
    explicit TfrmAllocateStock(QWidget* owner = nullptr);
};
