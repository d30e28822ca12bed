#include "TfrmPurchaseReturn.h"

#include "TdmlPurchaseReturn_D.h"

TfrmPurchaseReturn::TfrmPurchaseReturn(QWidget* owner)
    : TfrmTradeBill(new TdmlPurchaseReturn_D, QStringLiteral("采购退货"), owner) {
    setObjectName(QStringLiteral("frmPurchaseReturn"));
}
