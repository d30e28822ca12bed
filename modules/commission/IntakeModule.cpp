// Registration of the module Intake: maintenance commission orders (function block 80000).
#include "TAssembly.h"
#include "TfrmMaintainProxy.h"

namespace {

void Register(TAssembly& a) {
    a.SetID(QStringLiteral("Intake"));
    a.Caption = QStringLiteral("维修保养管理");
    a.AddModule(80000, 0, QStringLiteral("维修保养管理"), QLatin1Char('C'));
    a.AddModule(80001, 80000, QStringLiteral("维修保养委托书"), QLatin1Char('F'),
                &CreateForm<TfrmMaintainProxy>);
}

} // namespace

VT_MODULE_STARTUP(Register)
