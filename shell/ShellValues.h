#pragma once

#include <QDateTime>
#include <QString>

class ModuleRegistry;
struct LoginSession;

// The values that modules ask the shell for by name (IClientShell::GetValue).
class ShellValues {
public:
    // Name compared upper-cased: DEPTID, DEPTNAME, DEPOTID, DEPOTNAME, USERISMANAGER, CURDATETIME
    // (localNow minus the login's clock offset), MODULERIGHT and MODULEOPERATERIGHT (param is a
    // function ID as decimal text; not a number means 0); empty text for any other name.
    static QString GetValue(const LoginSession& session, const ModuleRegistry& registry, const QString& name,
                            const QString& param, const QDateTime& localNow);
    // The function ID a parameter text names; 0 when it is not a number.
    static double FunctionID(const QString& param);
};
