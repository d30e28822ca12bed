#pragma once

#include "TfrmTradeBill.h"

// Purchase receipts (采购入库, function 50003): the list with its editor.
class TfrmPurchase : public TfrmTradeBill {
    Q_OBJECT
public:
    explicit TfrmPurchase(QWidget* owner = nullptr);
};
