#include "FunctionRights.h"

#include "AssemblyUtils.h"
#include "IClientShell.h"
#include "MessageBoxes.h"

bool MayRunFunction(int functionId) {
    IClientShell* shell = GetClientShell();
    if (!shell)
        return false;
    if (shell->GetValue(QStringLiteral("UserIsManager"), QString()) == QLatin1String("Y") ||
        shell->GetValue(QStringLiteral("ModuleRight"), QString::number(functionId)) == QLatin1String("Y"))
        return true;
    ShowInfoBox(QStringLiteral("您没有运行该功能的权限！如果需要，请与管理联系开通该功能权限！"));
    return false;
}

QString OwnFunctionRights(int functionId) {
    IClientShell* shell = GetClientShell();
    return shell ? shell->GetValue(QStringLiteral("ModuleOperateRight"), QString::number(functionId))
                 : QString();
}
