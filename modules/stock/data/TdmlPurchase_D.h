#pragma once

#include "TdmlTradeBill_D.h"

// The data module of a purchase receipt (采购入库).
class TdmlPurchase_D : public TdmlTradeBill_D {
public:
    explicit TdmlPurchase_D(QObject* owner = nullptr) : TdmlTradeBill_D(QStringLiteral("采购入库"), owner) {}
};
