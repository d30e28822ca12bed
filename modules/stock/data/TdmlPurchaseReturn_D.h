#pragma once

#include "TdmlTradeBill_D.h"

// The data module of a purchase return (采购退货).
class TdmlPurchaseReturn_D : public TdmlTradeBill_D {
public:
    explicit TdmlPurchaseReturn_D(QObject* owner = nullptr)
        : TdmlTradeBill_D(QStringLiteral("采购退货"), owner) {}
};
