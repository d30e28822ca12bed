#include "TfrmOtherStockIn.h"

TfrmOtherStockIn::TfrmOtherStockIn(QWidget* owner)
    : TfrmStockBill(QStringLiteral("其它入库"), QStringLiteral("其它入库"), true, owner) {
    setObjectName(QStringLiteral("frmOtherStockIn"));
}
