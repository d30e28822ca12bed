#pragma once

#include "TfrmExpense.h"

// Other expenditure bills: the expense list over vouchers of the type "其它支出".
class TfrmOtherExpenses : public TfrmExpense {
    Q_OBJECT
public:
    explicit TfrmOtherExpenses(QWidget* owner = nullptr) : TfrmExpense(QStringLiteral("其它支出"), owner) {}
};
