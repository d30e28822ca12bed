#pragma once

#include "TdmlOnAccountBills_D.h"

// The list of sales collections (销售收款): on-account sales outbound bills.
class TdmlReceivables_D : public TdmlOnAccountBills_D {
public:
    explicit TdmlReceivables_D(QObject* owner = nullptr) : TdmlOnAccountBills_D(false, owner) {}
};
