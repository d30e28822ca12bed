#pragma once

#include "TfrmBaseStockReport.h"

// "库存台帐": per depot and goods item the opening balance, the period's movements by kind of
// document and the closing balance, as quantity and amount.
class TfrmCX_StockTZ : public TfrmBaseStockReport {
    Q_OBJECT
public:
    explicit TfrmCX_StockTZ(QWidget* owner = nullptr);

    void Query(int mode) override;
};
