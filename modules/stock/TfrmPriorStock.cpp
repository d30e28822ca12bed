/*
 * Sets up the opening stock bill list under its type and name.
 */
#include "TfrmPriorStock.h"

TfrmPriorStock::TfrmPriorStock(QWidget* owner)
    : TfrmStockBill(QStringLiteral("期初库存"), QStringLiteral("期初库存"), true, owner) {
    setObjectName(QStringLiteral("frmPriorStock"));
}

#include "moc_TfrmPriorStock.cpp"
