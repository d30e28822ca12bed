/*
 * Answers a module's request for a shell value by name. The name is upper-cased and compared
 * against a fixed list, so "deptid" and "DeptID" both give the session's deptId. The answer comes
 * from the login session, the module registry or the given local time. Any other name gives empty
 * text.
 */
#include "ShellValues.h"

#include "AssemblyUtils.h"
#include "LoginSession.h"
#include "ModuleRegistry.h"

double ShellValues::FunctionID(const QString& param) {
    bool ok = false;
    const double id = param.toDouble(&ok);
    // "12" gives 12, while "abc" or "" fail the conversion and give 0. The registry then looks up
    // function 0, which, having no right row, gives the no-right answers.
    return ok ? id : 0;
}

QString ShellValues::GetValue(const LoginSession& session, const ModuleRegistry& registry,
                              const QString& name, const QString& param, const QDateTime& localNow) {
    const QString key = name.toUpper();
    if (key == QLatin1String("DEPTID"))
        return session.deptId;
    if (key == QLatin1String("DEPTNAME"))
        return session.deptName;
    if (key == QLatin1String("DEPOTID"))
        return session.depotId;
    if (key == QLatin1String("DEPOTNAME"))
        return session.depotName;
    if (key == QLatin1String("USERISMANAGER"))
        return session.isManager;
    // The offset in milliseconds is subtracted from the local time. With an offset of 1500, a
    // local 10:00:01.5 is reported as 10:00:00.
    if (key == QLatin1String("CURDATETIME"))
        return localNow.addMSecs(-session.clockOffsetMs()).toString(QLatin1String(kShellDateTimeFormat));
    if (key == QLatin1String("MODULERIGHT"))
        return registry.ModuleRight(FunctionID(param));
    if (key == QLatin1String("MODULEOPERATERIGHT"))
        return registry.ModuleOperateRight(FunctionID(param));
    return {};
}
