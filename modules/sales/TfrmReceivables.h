#pragma once

#include "TfrmOnAccountBills.h"

// Sales collections (销售收款, function 60003): on-account sales bills collected one by one or together.
class TfrmReceivables : public TfrmOnAccountBills {
    Q_OBJECT
public:
    explicit TfrmReceivables(QWidget* owner = nullptr);
};
