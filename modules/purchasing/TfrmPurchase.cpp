/*
 * Builds the purchase-receipt window as a trade-bill list over its receipt data module, captioned
 * 采购入库.
 */
#include "TfrmPurchase.h"

#include "TdmlPurchase_D.h"

TfrmPurchase::TfrmPurchase(QWidget* owner)
    : TfrmTradeBill(new TdmlPurchase_D, QStringLiteral("采购入库"), owner) {
    setObjectName(QStringLiteral("frmPurchase"));
}

#include "moc_TfrmPurchase.cpp"
