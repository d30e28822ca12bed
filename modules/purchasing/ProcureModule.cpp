// Registration of the module Procure: purchasing (function block 50000).
#include "TAssembly.h"
#include "TfrmCX_PaymentOrder.h"
#include "TfrmCX_Purchase.h"
#include "TfrmCX_PurchaseHZ.h"
#include "TfrmPaymentOrders.h"
#include "TfrmPurchase.h"
#include "TfrmPurchaseReturn.h"

namespace {

// Registers the group 50000 (kind 'C') with child functions of kind 'F' under parent 50000. Each
// child with a window is given the CreateForm factory of its form.
void Register(TAssembly& a) {
    a.SetID(QStringLiteral("Procure"));
    a.Caption = QStringLiteral("采购管理");
    a.AddModule(50000, 0, QStringLiteral("采购管理"), QLatin1Char('C'));
    // Enquiries and purchase orders have no window.
    a.AddModule(50001, 50000, QStringLiteral("采购询价"), QLatin1Char('F'));
    a.AddModule(50002, 50000, QStringLiteral("采购订单"), QLatin1Char('F'));
    a.AddModule(50003, 50000, QStringLiteral("采购入库"), QLatin1Char('F'), &CreateForm<TfrmPurchase>);
    a.AddModule(50004, 50000, QStringLiteral("采购退货"), QLatin1Char('F'), &CreateForm<TfrmPurchaseReturn>);
    a.AddModule(50005, 50000, QStringLiteral("采购付款"), QLatin1Char('F'), &CreateForm<TfrmPaymentOrders>);
    // TfrmCX_PurchaseHZ opens 50006 by its number when a row is double-clicked.
    a.AddModule(50006, 50000, QStringLiteral("商品采购明细"), QLatin1Char('F'), &CreateForm<TfrmCX_Purchase>);
    a.AddModule(50007, 50000, QStringLiteral("商品采购汇总"), QLatin1Char('F'),
                &CreateForm<TfrmCX_PurchaseHZ>);
    a.AddModule(50008, 50000, QStringLiteral("应付帐款统计"), QLatin1Char('F'),
                &CreateForm<TfrmCX_PaymentOrder>);
}

} // namespace

VT_MODULE_STARTUP(Register)
