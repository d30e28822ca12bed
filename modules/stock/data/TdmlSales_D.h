#pragma once

#include "TdmlTradeBill_D.h"

// The data module of a sales outbound bill (销售出库).
class TdmlSales_D : public TdmlTradeBill_D {
public:
    explicit TdmlSales_D(QObject* owner = nullptr) : TdmlTradeBill_D(QStringLiteral("销售出库"), owner) {}
};
