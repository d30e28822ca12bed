/*
 * Builds the supplier-payment window as an on-account bills list over its own payment data module,
 * titled 采购付款.
 */
#include "TfrmPaymentOrders.h"

#include "TdmlPaymentOrders_D.h"

TfrmPaymentOrders::TfrmPaymentOrders(QWidget* owner) : TfrmOnAccountBills(new TdmlPaymentOrders_D, owner) {
    setObjectName(QStringLiteral("frmPaymentOrders"));
    setWindowTitle(QStringLiteral("采购付款"));
}

#include "moc_TfrmPaymentOrders.cpp"
