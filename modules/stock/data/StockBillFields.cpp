/*
 * Defines the fields of the stock bill header and stock bill line tables. Each definition starts
 * with the row key from rowKey, followed by typed columns with their lengths and captions. Some
 * fields are joined, meaning their values come from aliased lookup tables rather than from the
 * bill's own table. The header also receives the shared memo and stamp fields.
 */
#include "StockBillFields.h"

#include "FieldDefs.h"

using namespace fielddefs;

namespace {

// The company and the row's own ID locate a row; neither is asked of staff.
QVector<db::FieldDef> rowKey(const char* idColumn) {
    // Both fields are marked as keys: CompID is an integer and the row's own column is declared as
    // an ID.
    return {key(def("CompID", db::FieldType::Integer, "企业号")), key(id(idColumn, "编码"))};
}

} // namespace

QVector<db::FieldDef> StockOrderFieldDefs() {
    // The header lists its data columns first, then the shared stamp fields, then the audit,
    // posting and link fields, and finally the joined names.
    QVector<db::FieldDef> defs = rowKey("StockOrderID");
    defs += {text("StockOrderNumber", 20, "单据编号"),
             dateTime("StockOrderDate", "单据日期"),
             text("DeptID", 20, "门店"),
             id("DepotID", "仓库"),
             id("InDepotID", "调入仓库"),
             text("StockOrderType", 10, "事务类型"),
             text("Style", 20, "结算方式"),
             text("State", 10, "状态"),
             id("ClientID", "客户系统编码"),
             text("ClientNumber", 20, "客户编码"),
             text("IndentNumber", 20, "订单号"),
             text("InvoiceTyoe", 30, "发票类型"),
             text("InvoiceNumber", 30, "发票号码"),
             money("CarrySum", "运费"),
             money("NoTaxTotalSum", "总金额"),
             money("TaxTotalSum", "含税金额"),
             number("Tax", "税率"),
             money("TaxSum", "税额"),
             text("TotalSumCaps", 60, "大写金额"),
             money("TotalSum", "总金额"),
             money("DisCount", "优惠"),
             money("BalanceSum", "调整金额"),
             money("SettleSum", "结算金额"),
             money("RemainSum", "剩余金额"),
             dateTime("SettleDate", "收款期限"),
             money("CostSum", "总成本"),
             money("ProfitSum", "利润"),
             number("Agio", "折扣"),
             text("Returned", 1, "退货"),
             id("OStockOrderID", "原库存编码"),
             text("OStockOrderNumber", 20, "原库存单号"),
             text("IsCensor", 1, "已审核"),
             text("IsCancel", 1, "已冲销"),
             text("Summary", 120, "摘要")};
    // Only the memo and stamp parts are added. They sit between Summary and the audit fields.
    defs += StampFieldDefs({.parts = StampSpec::Memo | StampSpec::Stamps});
    // The last three fields come from joins: alias d gives the shop name, while p and q both read
    // DepotName, one for DepotID and one for InDepotID.
    defs += {text("Censor", 30, "审核人"),
             dateTime("CheckoutDate", "审核时间"),
             text("Accounter", 30, "入帐人"),
             dateTime("AccountDate", "入帐时间"),
             text("BusinessMan", 30, "保管员"),
             text("OrderSource", 10, "数据来源"),
             id("DBCStockOrderID", "调拨出库编码"),
             id("BillID", "单据系统编码"),
             text("BillNumber", 20, "单据编号"),
             id("BillItemID", "单据明细编码"),
             id("VehicleID", "车牌"),
             joined(text("DeptName", 30, "门店名称"), "d.DeptName"),
             joined(text("DepotName", 30, "仓库名称"), "p.DepotName"),
             joined(text("InDepotName", 30, "调入仓库名称"), "q.DepotName")};
    return defs;
}

QVector<db::FieldDef> StockOrderItemFieldDefs() {
    QVector<db::FieldDef> defs = rowKey("StockOrderItemID");
    // RK columns hold incoming figures and CK columns hold outgoing ones. The stock age report
    // takes StockInDate as the receipt date of a transfer-in line. The joined fields from alias v
    // give the goods item's name, specification and default unit and packing.
    defs += {id("StockOrderID", "入库编码"),
             text("InvCode", 10, "商品编码"),
             text("InvUnit", 10, "计量单位"),
             text("PackType", 10, "包装类型"),
             number("PackAmount", "包装数量"),
             price("NoTaxPrice", "单价"),
             number("Tax", "税率"),
             price("TaxPrice", "含税单价"),
             money("TaxSum", "税额"),
             number("RKAmount", "数量"),
             money("RKNoTaxTotalSum", "金额"),
             money("RKTaxTotalSum", "含税金额"),
             number("CKAmount", "出库数量"),
             money("CKNoTaxTotalSum", "出库无税金额"),
             money("CKTaxTotalSum", "出库含税金额"),
             number("Amount", "数量"),
             money("NoTaxTotalSum", "金额"),
             money("TaxTotalSum", "含税金额"),
             price("CostPrice", "成本单价"),
             money("CostSum", "总成本"),
             money("ProfitSum", "利润"),
             price("RefrencePrice", "参考价"),
             number("Agio", "折扣"),
             text("IndentNumber", 20, "订单号"),
             id("IndentItemID", "订单明细编码"),
             text("BusinessMan", 30, "导购人员"),
             text("CostObject", 20, "成本对象"),
             text("Memo", 250, "备注"),
             id("DBCStockOrderID", "调拨出库编码"),
             id("DBCStockOrderItemID", "调拨出库明细编码"),
             dateTime("StockInDate", "入库日期"),
             joined(text("InvName", 50, "商品名称"), "v.InvName"),
             joined(text("InvStd", 40, "规格型号"), "v.InvStd"),
             joined(text("MrInvUnit", 10, "默认计量单位"), "v.InvUnit"),
             joined(text("PackUnit", 30, "默认包装单位"), "v.PackUnit"),
             joined(number("MrPackAmount", "默认包装数量"), "v.PackAmount")};
    return defs;
}
