/*
 * Builds the depot transfer window: bills of type "调拨出库" shown under the title "库存调拨".
 */
#include "TfrmAllocateStock.h"

TfrmAllocateStock::TfrmAllocateStock(QWidget* owner)
    : TfrmStockBill(QStringLiteral("调拨出库"), QStringLiteral("库存调拨"), true, owner) {
    setObjectName(QStringLiteral("frmAllocateStock"));
}

#include "moc_TfrmAllocateStock.cpp"
