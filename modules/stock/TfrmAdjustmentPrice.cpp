/*
 * Builds the price adjustment bill window on the stock bill base, with "库存调价" as both title and
 * list type.
 */
#include "TfrmAdjustmentPrice.h"

TfrmAdjustmentPrice::TfrmAdjustmentPrice(QWidget* owner)
    : TfrmStockBill(QStringLiteral("库存调价"), QStringLiteral("库存调价"), false, owner) {
    setObjectName(QStringLiteral("frmAdjustmentPrice"));
}

#include "moc_TfrmAdjustmentPrice.cpp"
