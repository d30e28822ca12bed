/*
 * Sets up the other stock-in bill list with its bill type, object name and both page titles.
 */
#include "TfrmOtherStockIn.h"

TfrmOtherStockIn::TfrmOtherStockIn(QWidget* owner)
    : TfrmStockBill(QStringLiteral("其它入库"), QStringLiteral("其它入库"), true, owner) {
    setObjectName(QStringLiteral("frmOtherStockIn"));
    SetPageTitles(QStringLiteral("其它入库单"), QStringLiteral("入库商品明细"));
}

#include "moc_TfrmOtherStockIn.cpp"
