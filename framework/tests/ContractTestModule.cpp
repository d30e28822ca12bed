// A module library for the contract tests, loaded the way the shell loads a module. Its window
// reports what the framework sees from inside a module library.
#include "AssemblyUtils.h"
#include "TAssembly.h"

#include <QLabel>
#include <QStringList>

namespace {

class ContractProbe : public QLabel {
public:
    explicit ContractProbe(QWidget* owner) : QLabel(owner) {
        setText(QStringList{QString::number(GetCompID()), GetUserName(),
                            GetShellValue(QStringLiteral("DEPTID")), GetAppPath()}
                    .join(QLatin1Char('|')));
    }
};

void Register(TAssembly& a) {
    a.SetID(QStringLiteral("contractTest"));
    a.Caption = QStringLiteral("契约测试");
    a.AddModule(90000, 0, QStringLiteral("契约测试"), QLatin1Char('C'));
    a.AddModule(90001, 90000, QStringLiteral("探针"), QLatin1Char('F'), &CreateForm<ContractProbe>);
}

} // namespace

VT_MODULE_STARTUP(Register)
