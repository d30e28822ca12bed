#pragma once

#include "TfrmExpense.h"

// Other income bills: the expense list over vouchers of the type "其它收入".
class TfrmOtherIncome : public TfrmExpense {
    Q_OBJECT
public:
    explicit TfrmOtherIncome(QWidget* owner = nullptr) : TfrmExpense(QStringLiteral("其它收入"), owner) {}
};
