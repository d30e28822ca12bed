/*
 * Sets up the stock count list with the third base flag false and querying on a custom period.
 */
#include "TfrmStockCount.h"

TfrmStockCount::TfrmStockCount(QWidget* owner)
    : TfrmStockBill(QStringLiteral("库存盘点"), QStringLiteral("库存盘点"), false, owner) {
    setObjectName(QStringLiteral("frmStockCount"));
    QueryOnCustomPeriod = true;
}

#include "moc_TfrmStockCount.cpp"
