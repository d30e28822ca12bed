// Registration of the module Basis: the base data of a shop (function block 30000).
#include "TAssembly.h"
#include "TdlgDict_Edit.h"
#include "TfrmDict.h"
#include "TfrmEmployees.h"
#include "TfrmInventory.h"
#include "TfrmMaterial.h"
#include "TfrmService.h"
#include "TfrmSupplier.h"
#include "TfrmVehicleType.h"
#include "TfrmWeChatHF.h"
#include "TfrmWeChatMsgSet.h"
#include "TfrmWorkService.h"

namespace {

// Registers one group (30000 with parent 0 and kind 'C') and its entries. Each entry passes its
// ID, parent, caption, a one-letter kind and, where it has one, a factory for its window.
void Register(TAssembly& a) {
    a.SetID(QStringLiteral("Basis"));
    a.Caption = QStringLiteral("基础资料");
    a.AddModule(30000, 0, QStringLiteral("基础资料"), QLatin1Char('C'));
    // Only a pointer to CreateForm<T> is stored; no window is built while registering.
    a.AddModule(30001, 30000, QStringLiteral("数据字典"), QLatin1Char('F'), &CreateForm<TfrmDict>);
    // This entry is the dictionary dialog and is registered with kind 'D'; the list windows use
    // 'F'.
    a.AddModule(30002, 30000, QStringLiteral("数据字典维护"), QLatin1Char('D'), &CreateForm<TdlgDict_Edit>);
    a.AddModule(30003, 30000, QStringLiteral("车型档案"), QLatin1Char('F'), &CreateForm<TfrmVehicleType>);
    a.AddModule(30004, 30000, QStringLiteral("销售项目"), QLatin1Char('F'), &CreateForm<TfrmService>);
    a.AddModule(30005, 30000, QStringLiteral("施工项目"), QLatin1Char('F'), &CreateForm<TfrmWorkService>);
    // Listed without a window: opening them opens nothing.
    a.AddModule(30006, 30000, QStringLiteral("维修记录"), QLatin1Char('F'));
    a.AddModule(30007, 30000, QStringLiteral("统计分析"), QLatin1Char('F'));
    // The IDs run on from 30008 without a gap; a new entry needs an ID that no other module
    // registers.
    a.AddModule(30008, 30000, QStringLiteral("供应商维护"), QLatin1Char('F'), &CreateForm<TfrmSupplier>);
    a.AddModule(30009, 30000, QStringLiteral("商品信息"), QLatin1Char('F'), &CreateForm<TfrmInventory>);
    a.AddModule(30010, 30000, QStringLiteral("仓库"), QLatin1Char('F'));
    a.AddModule(30011, 30000, QStringLiteral("员工档案管理"), QLatin1Char('F'), &CreateForm<TfrmEmployees>);
    a.AddModule(30012, 30000, QStringLiteral("材料号维护"), QLatin1Char('F'), &CreateForm<TfrmMaterial>);
    // Group 90000 is registered by no module; the shell's menu rows place these two.
    a.AddModule(30013, 90000, QStringLiteral("微信回复设置"), QLatin1Char('F'), &CreateForm<TfrmWeChatHF>);
    a.AddModule(30014, 90000, QStringLiteral("微信模板消息设置"), QLatin1Char('F'),
                &CreateForm<TfrmWeChatMsgSet>);
}

} // namespace

// Hands Register to the module startup macro; nothing here calls it directly.
VT_MODULE_STARTUP(Register)
