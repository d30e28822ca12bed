#pragma once

#include "TfrmBaseStockReport.h"

class QComboBox;
namespace dbctrls {
class DateBox;
class NumberBox;
} // namespace dbctrls

// "呆滞物料分析": the stock that has not moved for the idle days before the reference date, per
// depot and goods item, with subtotals per goods class and per depot and the total "累计". It opens
// empty.
class TfrmCX_DeadStock : public TfrmBaseStockReport {
    Q_OBJECT
public:
    explicit TfrmCX_DeadStock(QWidget* owner = nullptr);

    void Initialise() override;
    void Query(int mode) override;

    dbctrls::DateBox* datCKRQ = nullptr;
    dbctrls::NumberBox* edtDZTS = nullptr;
};
