#pragma once

#include "TfrmTradeBill.h"

// Sales outbound bills (销售出库, function 60002): the list with its editor.
class TfrmSales : public TfrmTradeBill {
    Q_OBJECT
public:
    explicit TfrmSales(QWidget* owner = nullptr);
};
