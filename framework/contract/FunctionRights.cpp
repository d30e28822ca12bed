/*
 * Answers rights questions by asking the shell for the logged-in user's values; "Y" means granted.
 */
#include "FunctionRights.h"

#include "AssemblyUtils.h"
#include "IClientShell.h"
#include "MessageBoxes.h"

bool MayRunFunction(int functionId) {
    IClientShell* shell = GetClientShell();
    if (!shell)
        return false;
    // A manager passes at once, and ModuleRight is asked only for other users.
    if (shell->GetValue(QStringLiteral("UserIsManager"), QString()) == QLatin1String("Y") ||
        shell->GetValue(QStringLiteral("ModuleRight"), QString::number(functionId)) == QLatin1String("Y"))
        return true;
    ShowInfoBox(NoFunctionRightText());
    return false;
}

QString OwnFunctionRights(int functionId) {
    IClientShell* shell = GetClientShell();
    return shell ? shell->GetValue(QStringLiteral("ModuleOperateRight"), QString::number(functionId))
                 : QString();
}
