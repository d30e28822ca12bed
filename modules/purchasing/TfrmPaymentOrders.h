#pragma once

#include "TfrmOnAccountBills.h"

// Supplier payments (采购付款, function 50005): on-account purchase receipts and returns paid together.
class TfrmPaymentOrders : public TfrmOnAccountBills {
    Q_OBJECT
public:
    explicit TfrmPaymentOrders(QWidget* owner = nullptr);
};
