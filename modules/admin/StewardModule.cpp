// Registration of the module Steward: system administration (function block 10000).
#include "TAssembly.h"
#include "TdlgModifyPassword_New.h"
#include "TfrmAssemblyManager.h"
#include "TfrmBULLETIN.h"
#include "TfrmDept.h"
#include "TfrmLockSystem.h"
#include "TfrmMenuConfig.h"
#include "TfrmModules.h"
#include "TfrmPerson.h"
#include "TfrmSystemSet.h"

namespace {

// Sets the assembly's ID and caption, then its menu tree: the root entry 10000 with parent 0, and
// the system functions beneath it.
void Register(TAssembly& a) {
    a.SetID(QStringLiteral("Steward"));
    a.Caption = QStringLiteral("系统");
    // Each entry takes one of these three kind letters; the root is the only entry of the first
    // kind.
    const QChar group(QLatin1Char('C'));
    const QChar tab(QLatin1Char('F'));
    const QChar dialog(QLatin1Char('D'));
    a.AddModule(10000, 0, QStringLiteral("系统"), group);
    // An entry given a factory opens the form that CreateForm makes for that type.
    a.AddModule(10001, 10000, QStringLiteral("用户管理"), tab, &CreateForm<TfrmPerson>);
    a.AddModule(10002, 10000, QStringLiteral("门店管理"), tab, &CreateForm<TfrmDept>);
    // Menu entries without a window: opening them opens nothing.
    a.AddModule(10003, 10000, QStringLiteral("用户组管理"), tab);
    a.AddModule(10004, 10000, QStringLiteral("岗位设置"), tab);
    a.AddModule(10005, 10000, QStringLiteral("部件管理"), tab, &CreateForm<TfrmAssemblyManager>);
    a.AddModule(10006, 10000, QStringLiteral("菜单配置工具"), dialog, &CreateForm<TfrmMenuConfig>);
    a.AddModule(10007, 10000, QStringLiteral("主控台"), tab, &CreateForm<TfrmModules>);
    // As with 10003, no factory is passed here, nor for 10004 or 10009.
    a.AddModule(10008, 10000, QStringLiteral("系统参数配置"), dialog);
    a.AddModule(10009, 10000, QStringLiteral("快捷助手配置"), tab);
    a.AddModule(10011, 10000, QStringLiteral("内部公告"), tab, &CreateForm<TfrmBULLETIN>);
    a.AddModule(10010, 10000, QStringLiteral("密码修改"), dialog, &CreateForm<TdlgModifyPassword_New>);
    a.AddModule(10013, 10000, QStringLiteral("系统锁定"), tab, &CreateForm<TfrmLockSystem>);
    a.AddModule(10015, 10000, QStringLiteral("系统设置"), tab, &CreateForm<TfrmSystemSet>);
}

} // namespace

// Register is handed to this macro, which runs it at module start-up.
VT_MODULE_STARTUP(Register)
