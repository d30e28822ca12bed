#pragma once

#include "TfrmTradeBill.h"

// Purchase returns (采购退货, function 50004): the list with its editor.
class TfrmPurchaseReturn : public TfrmTradeBill {
    Q_OBJECT
public:
    explicit TfrmPurchaseReturn(QWidget* owner = nullptr);
};
