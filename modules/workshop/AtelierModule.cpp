// Registration of the module Atelier: work orders, walk-in and card settlement, receipts and the
// service reports (function block 40000).
#include "TAssembly.h"
#include "TfrmCX_BillBonus.h"
#include "TfrmCX_BillInv.h"
#include "TfrmCX_BillService.h"
#include "TfrmCX_Business.h"
#include "TfrmCX_MaterialCS.h"
#include "TfrmCX_SettleBill.h"
#include "TfrmCX_SettleBillTZ.h"
#include "TfrmCX_WorkOrder.h"
#include "TfrmCX_WorkOrderBonus.h"
#include "TfrmReceipts.h"
#include "TfrmSettleBill.h"
#include "TfrmVipCardSettleBill.h"
#include "TfrmWorkOrder.h"

namespace {

// Handed to VT_MODULE_STARTUP below; it names the assembly, then adds the group entry and the
// entries that hang under it.
void Register(TAssembly& a) {
    a.SetID(QStringLiteral("Atelier"));
    a.Caption = QStringLiteral("装饰管理");
    // The group entry has parent 0, kind 'C' and no factory; every later entry names 40000 as its
    // parent, uses kind 'F' and passes a CreateForm<T> factory for its window.
    a.AddModule(40000, 0, QStringLiteral("装饰管理"), QLatin1Char('C'));
    // The first argument is the function ID and the second the parent's ID; the IDs run without
    // gaps from 40001 to 40013.
    a.AddModule(40001, 40000, QStringLiteral("消费结算(散客)"), QLatin1Char('F'),
                &CreateForm<TfrmSettleBill>);
    a.AddModule(40002, 40000, QStringLiteral("消费结算"), QLatin1Char('F'),
                &CreateForm<TfrmVipCardSettleBill>);
    a.AddModule(40003, 40000, QStringLiteral("结算收款"), QLatin1Char('F'), &CreateForm<TfrmReceipts>);
    // Registered without a window until their windows are built: opening them opens nothing.
    a.AddModule(40004, 40000, QStringLiteral("施工单"), QLatin1Char('F'), &CreateForm<TfrmWorkOrder>);
    // From here to the end, each entry opens a report window, one of the TfrmCX_ classes.
    a.AddModule(40005, 40000, QStringLiteral("营业报表"), QLatin1Char('F'), &CreateForm<TfrmCX_Business>);
    a.AddModule(40006, 40000, QStringLiteral("销售项目汇总分析"), QLatin1Char('F'),
                &CreateForm<TfrmCX_BillService>);
    a.AddModule(40007, 40000, QStringLiteral("销售商品汇总分析"), QLatin1Char('F'),
                &CreateForm<TfrmCX_BillInv>);
    a.AddModule(40008, 40000, QStringLiteral("销售提成分析"), QLatin1Char('F'),
                &CreateForm<TfrmCX_BillBonus>);
    a.AddModule(40009, 40000, QStringLiteral("施工提成分析"), QLatin1Char('F'),
                &CreateForm<TfrmCX_WorkOrderBonus>);
    a.AddModule(40010, 40000, QStringLiteral("营业额日报表"), QLatin1Char('F'),
                &CreateForm<TfrmCX_SettleBill>);
    a.AddModule(40011, 40000, QStringLiteral("施工台帐统计"), QLatin1Char('F'),
                &CreateForm<TfrmCX_WorkOrder>);
    a.AddModule(40012, 40000, QStringLiteral("销售台帐报表"), QLatin1Char('F'),
                &CreateForm<TfrmCX_SettleBillTZ>);
    a.AddModule(40013, 40000, QStringLiteral("材料使用次数统计"), QLatin1Char('F'),
                &CreateForm<TfrmCX_MaterialCS>);
}

} // namespace

// Register is the only function in this file that the macro receives.
VT_MODULE_STARTUP(Register)
