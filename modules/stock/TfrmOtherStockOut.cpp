/*
 * Sets up the other stock-out bill list under its type and object name.
 */
#include "TfrmOtherStockOut.h"

TfrmOtherStockOut::TfrmOtherStockOut(QWidget* owner)
    : TfrmStockBill(QStringLiteral("其它出库"), QStringLiteral("其它出库"), true, owner) {
    setObjectName(QStringLiteral("frmOtherStockOut"));
}

#include "moc_TfrmOtherStockOut.cpp"
