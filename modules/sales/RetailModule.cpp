// Registration of the module Retail: sales (function block 60000).
#include "TAssembly.h"
#include "TfrmReceivables.h"
#include "TfrmSales.h"

namespace {

void Register(TAssembly& a) {
    a.SetID(QStringLiteral("Retail"));
    a.Caption = QStringLiteral("销售");
    a.AddModule(60000, 0, QStringLiteral("销售"), QLatin1Char('C'));
    // Sales orders have no window.
    a.AddModule(60001, 60000, QStringLiteral("销售订单"), QLatin1Char('F'));
    a.AddModule(60002, 60000, QStringLiteral("销售出库"), QLatin1Char('F'), &CreateForm<TfrmSales>);
    a.AddModule(60003, 60000, QStringLiteral("销售收款"), QLatin1Char('F'), &CreateForm<TfrmReceivables>);
}

} // namespace

VT_MODULE_STARTUP(Register)
