/*
 * Builds the purchase-return window as a trade-bill list over its return data module, and renames
 * its two pages for return bills and their goods.
 */
#include "TfrmPurchaseReturn.h"

#include "TdmlPurchaseReturn_D.h"

TfrmPurchaseReturn::TfrmPurchaseReturn(QWidget* owner)
    : TfrmTradeBill(new TdmlPurchaseReturn_D, QStringLiteral("采购退货"), owner) {
    setObjectName(QStringLiteral("frmPurchaseReturn"));
    SetPageTitles(QStringLiteral("采购退货单"), QStringLiteral("退库商品明细"));
}

#include "moc_TfrmPurchaseReturn.cpp"
