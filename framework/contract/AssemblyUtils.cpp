/*
 * Module-wide accessors over three sources: the main window registered with SetShellWindow, held
 * weakly and cast to IClientShell for login values, rights and server time; the descriptor
 * returned by FindAssembly, with fallback values when none exists; and a skin-folder override set
 * by the shell. Until a window is registered, or after it is destroyed, shell queries give empty
 * text, false, or the local clock.
 */
#include "AssemblyUtils.h"

#include "FunctionRights.h"
#include "IClientShell.h"
#include "TAssembly.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>

namespace {

// The program's main window; none once it is gone.
QPointer<QObject>& shellWindow() {
    // A QPointer resets itself to null when its QObject is destroyed, so a closed window reads as
    // none.
    static QPointer<QObject> window;
    return window;
}

QString& ownResourceInstance() {
    static QString folder;
    return folder;
}

} // namespace

void SetShellWindow(QObject* window) {
    shellWindow() = window;
}

QObject* GetShellObject() {
    return shellWindow().data();
}

IClientShell* GetClientShell() {
    // qobject_cast gives null both for no window and for a window that does not implement
    // IClientShell.
    return qobject_cast<IClientShell*>(GetShellObject());
}

db::Connection* GetConnection() {
    const TAssembly* a = FindAssembly();
    return a ? a->Connection : nullptr;
}

int GetCompID() {
    const TAssembly* a = FindAssembly();
    return a ? a->CompID : -1;
}

QString GetUserID() {
    const TAssembly* a = FindAssembly();
    return a ? a->UserID : QString();
}

QString GetUserName() {
    const TAssembly* a = FindAssembly();
    return a ? a->UserName : QString();
}

void SetResourceInstance(const QString& skinFolder) {
    ownResourceInstance() = skinFolder;
}

QString GetResourceInstance() {
    // A non-empty override wins; setting it back to empty restores the descriptor's value.
    if (!ownResourceInstance().isEmpty())
        return ownResourceInstance();
    const TAssembly* a = FindAssembly();
    return a ? a->ResourceInstance : QString();
}

void ClearFormInstance(int id) {
    if (TAssembly* a = FindAssembly())
        a->ClearFormInstance(id);
    // The program's descriptor is cleared first, then each module's, so an instance open in any of
    // them is forgotten.
    for (TAssembly* module : ModuleAssemblies())
        module->ClearFormInstance(id);
}

QString GetAppPath() {
    QString file = QCoreApplication::applicationFilePath();
    // Strips the four-character extended-length prefix "\\?\" so QFileInfo sees an ordinary path.
    if (file.startsWith(QLatin1String("\\\\?\\")))
        file.remove(0, 4);
    return QFileInfo(file).absolutePath() + QLatin1Char('/');
}

void OpenFunctionWithRight(int functionId, const QString& params) {
    if (MayRunFunction(functionId))
        GetClientShell()->OpenModule(functionId, params);
}

QString NoFunctionRightText() {
    return QStringLiteral("您没有运行该功能的权限！如果需要，请与管理联系开通该功能权限！");
}

bool MayInsertInFunction(int functionId) {
    IClientShell* shell = GetClientShell();
    if (!shell)
        return false;
    // Managers pass before any per-function right is read.
    if (shell->GetValue(QStringLiteral("UserIsManager"), QString()) == QLatin1String("Y"))
        return true;
    const QString id = QString::number(functionId);
    if (shell->GetValue(QStringLiteral("ModuleRight"), id) != QLatin1String("Y"))
        return false;
    // Malformed JSON yields an empty object, and a non-string CanInsert, such as JSON true, reads
    // as empty text, so both refuse.
    const QJsonObject rights =
        QJsonDocument::fromJson(shell->GetValue(QStringLiteral("ModuleOperateRight"), id).toUtf8()).object();
    return rights.value(QStringLiteral("CanInsert")).toString() == QLatin1String("Y");
}

QString GetShellValue(const QString& name) {
    IClientShell* shell = GetClientShell();
    return shell ? shell->GetValue(name, QString()) : QString();
}

QString GetLoginDeptID() {
    return GetShellValue(QStringLiteral("DEPTID"));
}

QString GetLoginDeptName() {
    return GetShellValue(QStringLiteral("DEPTNAME"));
}

QString GetLoginDepotID() {
    return GetShellValue(QStringLiteral("DepotID"));
}

QString GetLoginDepotName() {
    return GetShellValue(QStringLiteral("DepotName"));
}

bool IsUserManager() {
    return GetShellValue(QStringLiteral("UserIsManager")) == QLatin1String("Y");
}

QDateTime GetServerDateTime() {
    if (!GetClientShell())
        return QDateTime::currentDateTime();
    // Parsed with kShellDateTimeFormat; text in any other layout gives an invalid QDateTime.
    const QDateTime server = QDateTime::fromString(GetShellValue(QStringLiteral("CURDATETIME")),
                                                   QLatin1String(kShellDateTimeFormat));
    // A shell that cannot tell the time must not make every stamped row fail.
    return server.isValid() ? server : QDateTime::currentDateTime();
}

QDate GetServerToday() {
    return GetServerDateTime().date();
}

// GetServerDate and GetServerNow return exactly what GetServerToday and GetServerDateTime return.
QDate GetServerDate() {
    return GetServerToday();
}

QDateTime GetServerNow() {
    return GetServerDateTime();
}
