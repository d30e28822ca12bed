// Registration of the module Larder: stock (function block 70000).
#include "TAssembly.h"
#include "TfrmAdjustmentPrice.h"
#include "TfrmAllocateStock.h"
#include "TfrmCX_DeadStock.h"
#include "TfrmCX_InventoryPrice.h"
#include "TfrmCX_Requisitions.h"
#include "TfrmCX_StockAge.h"
#include "TfrmCX_StockSum.h"
#include "TfrmCX_StockTZ.h"
#include "TfrmExpense.h"
#include "TfrmOtherExpenses.h"
#include "TfrmOtherIncome.h"
#include "TfrmOtherStockIn.h"
#include "TfrmOtherStockOut.h"
#include "TfrmPriorStock.h"
#include "TfrmStockCount.h"
#include "TfrmStoreRequisition.h"

namespace {

// Sets the module's ID and caption, then its function table: the root 70000 of kind 'C' with
// parent 0, and sixteen children, 70001 to 70016, each of kind 'F' with a form factory built by
// CreateForm. The calls are registered in the order they are made, so moving a call moves that
// function in the table.
void Register(TAssembly& a) {
    a.SetID(QStringLiteral("Larder"));
    a.Caption = QStringLiteral("库存");
    // The root has no form factory and only groups the functions below it.
    a.AddModule(70000, 0, QStringLiteral("库存"), QLatin1Char('C'));
    a.AddModule(70001, 70000, QStringLiteral("登记期初库存"), QLatin1Char('F'), &CreateForm<TfrmPriorStock>);
    a.AddModule(70002, 70000, QStringLiteral("其它入库"), QLatin1Char('F'), &CreateForm<TfrmOtherStockIn>);
    a.AddModule(70003, 70000, QStringLiteral("其它出库"), QLatin1Char('F'), &CreateForm<TfrmOtherStockOut>);
    a.AddModule(70004, 70000, QStringLiteral("库存调拨"), QLatin1Char('F'), &CreateForm<TfrmAllocateStock>);
    a.AddModule(70005, 70000, QStringLiteral("库存调价"), QLatin1Char('F'), &CreateForm<TfrmAdjustmentPrice>);
    // Each child names 70000 as its parent. IDs have to stay unique within the block.
    a.AddModule(70006, 70000, QStringLiteral("商品价格分析"), QLatin1Char('F'),
                &CreateForm<TfrmCX_InventoryPrice>);
    a.AddModule(70007, 70000, QStringLiteral("库存状况"), QLatin1Char('F'), &CreateForm<TfrmCX_StockSum>);
    a.AddModule(70008, 70000, QStringLiteral("费用管理"), QLatin1Char('F'), &CreateForm<TfrmExpense>);
    a.AddModule(70009, 70000, QStringLiteral("其它支出"), QLatin1Char('F'), &CreateForm<TfrmOtherExpenses>);
    a.AddModule(70010, 70000, QStringLiteral("其它收入"), QLatin1Char('F'), &CreateForm<TfrmOtherIncome>);
    a.AddModule(70011, 70000, QStringLiteral("库存盘点"), QLatin1Char('F'), &CreateForm<TfrmStockCount>);
    a.AddModule(70012, 70000, QStringLiteral("库存台帐"), QLatin1Char('F'), &CreateForm<TfrmCX_StockTZ>);
    a.AddModule(70013, 70000, QStringLiteral("内部领料"), QLatin1Char('F'),
                &CreateForm<TfrmStoreRequisition>);
    a.AddModule(70014, 70000, QStringLiteral("库存货龄"), QLatin1Char('F'), &CreateForm<TfrmCX_StockAge>);
    a.AddModule(70015, 70000, QStringLiteral("呆滞物料分析"), QLatin1Char('F'),
                &CreateForm<TfrmCX_DeadStock>);
    a.AddModule(70016, 70000, QStringLiteral("内部领料分析"), QLatin1Char('F'),
                &CreateForm<TfrmCX_Requisitions>);
}

} // namespace

// Hands Register to the module's startup macro, as the Retail module does.
VT_MODULE_STARTUP(Register)
