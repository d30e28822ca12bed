// A module library for the window tests (never shipped): an 'F' and a 'D' function over one small
// table, loaded the way the shell loads a module.
#include "TAssembly.h"
#include "TfrmSampleItem.h"
#include "TfrmSampleItemEdit.h"

namespace {

void Register(TAssembly& a) {
    a.SetID(QStringLiteral("Sample"));
    a.Caption = QStringLiteral("样例");
    a.AddModule(91000, 0, QStringLiteral("样例"), QLatin1Char('C'));
    a.AddModule(91001, 91000, QStringLiteral("样例项目"), QLatin1Char('F'), &CreateForm<TfrmSampleItem>);
    a.AddModule(91002, 91000, QStringLiteral("样例项目编辑"), QLatin1Char('D'),
                &CreateForm<TfrmSampleItemEdit>);
}

} // namespace

VT_MODULE_STARTUP(Register)
