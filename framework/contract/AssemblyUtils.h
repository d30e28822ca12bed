#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

class IClientShell;
class QObject;

namespace db {
class Connection;
}

// Module-wide accessors: what the shell wrote into the program's descriptor (the session, one per
// program as the framework is), the shell's login values and server time, and opening another
// function with a right check. No widgets: the data modules use them too; the shell window as a widget and
// the skin images are in forms/ModuleUtils.h.

// Format of date-time texts exchanged with the shell ("CURDATETIME").
inline constexpr char kShellDateTimeFormat[] = "yyyy-MM-dd H:mm:ss";

// The program registers its main window here; none once the window is gone.
void SetShellWindow(QObject* window);
QObject* GetShellObject();
// The shell's interface on the main window; none when the window does not offer it.
IClientShell* GetClientShell();

// None when the descriptor does not exist.
db::Connection* GetConnection();
// -1 when the descriptor does not exist.
int GetCompID();
QString GetUserID();
QString GetUserName();
// The shell sets this; without it the descriptor's value.
void SetResourceInstance(const QString& skinFolder);
QString GetResourceInstance();
// Clears the open instance of function id in the program's descriptor and in every module's.
void ClearFormInstance(int id);

// Folder of the running program (not of a module library), with a trailing separator.
QString GetAppPath();

// Opens a function of any module; a user who is not a manager needs its "ModuleRight".
void OpenFunctionWithRight(int functionId, const QString& params);
// The refusal of a function the user may not run.
QString NoFunctionRightText();
// Whether the user may write new documents of a function from elsewhere: a manager always, else
// its "ModuleRight" and the "CanInsert" of its "ModuleOperateRight"; never without a shell.
bool MayInsertInFunction(int functionId);

// The shell's value for name; empty without a shell.
QString GetShellValue(const QString& name);
QString GetLoginDeptID();
QString GetLoginDeptName();
QString GetLoginDepotID();
QString GetLoginDepotName();
bool IsUserManager();

// Server time as the shell reports it; the local clock without a shell.
QDateTime GetServerDateTime();
QDate GetServerToday();
QDate GetServerDate();
QDateTime GetServerNow();
