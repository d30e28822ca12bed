#pragma once

#include "TdmlOnAccountBills_D.h"

// The list of supplier payments (采购付款): on-account purchase receipts and returns.
class TdmlPaymentOrders_D : public TdmlOnAccountBills_D {
public:
    explicit TdmlPaymentOrders_D(QObject* owner = nullptr) : TdmlOnAccountBills_D(true, owner) {}
};
