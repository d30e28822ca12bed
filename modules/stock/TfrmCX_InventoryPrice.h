#pragma once

#include "TfrmBaseReport.h"

class QLineEdit;

// "商品价格分析": every goods item with its stock on hand, its prices, the notional profit of the
// stock and the lowest, highest and latest purchase and sale prices with their documents.
class TfrmCX_InventoryPrice : public TfrmBaseReport {
    Q_OBJECT
public:
    explicit TfrmCX_InventoryPrice(QWidget* owner = nullptr);

    void Query(int mode) override;

    QLineEdit* edtInvName = nullptr;
};
