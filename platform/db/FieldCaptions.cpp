#include "FieldCaptions.h"

namespace db {

namespace {

struct Caption {
    const char* table; // nullptr: the column's caption in every table
    const char* column;
    const char* caption;
};

// What the windows and dialogs that post show beside the value: the top-up dialog, the payment
// dialogs (each pay type's amount is a 付款金额), the quick stock dialog and the bill editors; and
// beside the text boxes whose texts a data module writes without a data set: the settings window,
// the card editor, the vehicle registration and vehicle type dialogs, the close cause of a booking,
// the card's shared vehicles and the stock age periods.
constexpr Caption kCaptions[] = {
    {"Company", "CompName", "店铺名称"},
    {"Company", "MainBusiness", "行业"},
    {"Company", "Address", "企业地址"},
    {"Company", "Linker", "联系人"},
    {"Company", "Tel", "固定电话"},
    {"Company", "Phone", "手机号码"},
    {"Company", "EMail", "常用邮箱"},
    {"SystemParam", "VNPrefix", "车牌号默认前缀"},
    {"SystemParam", "PrintTitle", "小票标题"},
    {"SystemParam", "PrintFoot", "小票脚注"},
    {"VipCard", "CardNumber", "卡号"},
    {"VipCard", "InvoiceType", "发票类型"},
    {"VipCard", "InvoiceNumber", "发票号码"},
    {"VipCard", "VehicleList", "共享消费车辆列表"},
    {"Bespeaks", "CloseCause", "关闭原因"},
    {"Vehicle", "VehicleNumber", "车牌"},
    {"Vehicle", "Driver", "送修人"},
    {"Vehicle", "VehicleStyle", "车型"},
    {"Vehicle", "VehicleColor", "颜色"},
    {"Vehicle", "DriverContact", "手机号码"},
    {"Client", "ClientName", "客户名称"},
    {"Client", "MobilePhone", "手机号码"},
    {"VehicleType", "VehicleBrand", "车型品牌"},
    {"VehicleType", "VehicleStyle", "车型名称"},
    {"VehicleType", "VehicleClass", "车系"},
    {"StockAge", "HLMC1", "第一货龄期名称"},
    {"StockAge", "HLMC2", "第二货龄期名称"},
    {"StockAge", "HLMC3", "第三货龄期名称"},
    {"StockAge", "HLMC4", "第四货龄期名称"},
    {"StockAge", "HLMC5", "第五货龄期名称"},
    {"FillCard", "FillSum", "充值金额"},
    {"FillCard", "PaySum", "实收金额"},
    {"FillCard", "FillDate", "充值日期"},
    {"FillCardItem", "FillCount", "充值次数"},
    {"AccountOrder", "PayNumber1", "付款金额"},
    {"AccountOrder", "PayNumber2", "付款金额"},
    {"AccountOrder", "PayNumber3", "付款金额"},
    {"AccountOrder", "PayNumberSum", "付款合计"},
    {"AccountOrder", "AccountDate", "付款日期"},
    {"AccountOrderItem", "SettleSum", "结算金额"},
    {"AccountOrderItem", "HaveSum", "已结金额"},
    {"AccountOrderItem", "TotalSum", "单据金额"},
    {"VipCard", "CardSum", "实收金额"},
    {"VipCard", "TotalSum", "卡内金额"},
    {"VipCard", "RemainTotalSum", "卡内余额"},
    {"VipCard", "CardDate", "办卡日期"},
    {"VipCardItem", "InitCount", "次数"},
    {"VipCardItem", "RemainConsumeCount", "剩余次数"},
    {"IntegralOrder", "IntegralSum", "积分"},
    {"SettleBill", "BillDate", "结算日期"},
    {"SettleBill", "TotalMoney", "应收金额"},
    {"SettleBill", "PaidMoney", "实收金额"},
    {"StockOrder", "StockOrderDate", "单据日期"},
    {"StockOrder", "TotalSum", "总金额"},
    {"StockOrder", "NoTaxTotalSum", "无税金额"},
    {"StockOrder", "TaxTotalSum", "含税金额"},
    {"StockOrder", "SettleSum", "结算金额"},
    {"StockOrder", "RemainSum", "未结金额"},
    {"StockOrderItem", "RKAmount", "入库数量"},
    {"StockOrderItem", "CKAmount", "出库数量"},
    {"StockOrderItem", "RKNoTaxTotalSum", "入库金额"},
    {"StockOrderItem", "RKTaxTotalSum", "入库金额"},
    {"StockOrderItem", "CKNoTaxTotalSum", "出库金额"},
    {"StockOrderItem", "CKTaxTotalSum", "出库金额"},
    {"StockOrderItem", "CostSum", "成本金额"},
    {"StockSum", "Amount", "库存数量"},
    {"StockSum", "NoTaxTotalSum", "库存金额"},
    // The keys other rows refer to, named when their change is refused, and what refers to them, named
    // when a row is to refer to one that is not there.
    {"Inventory", "InvCode", "商品编码"},
    {"Service", "ServiceID", "项目编码"},
    {"WorkService", "ServiceID", "项目编码"},
    {"Material", "MaterialID", "材料号"},
    {"Card", "CardID", "会员卡类型编码"},
    {"Dept", "DeptID", "门店编号"},
    {"PERSON", "PERSON_ID", "工号"},
    {"PERSON", "PERSON_RZBM", "任职部门"},
    {"Dict", "DictContent", "名称"},
    {nullptr, "InvCode", "商品编码"},
    {nullptr, "ServiceID", "项目编码"},
    {nullptr, "WorkServiceID", "施工项目"},
    {nullptr, "MaterialID", "材料号"},
    {nullptr, "ClientID", "客户"},
    {nullptr, "VehicleID", "车辆"},
    {nullptr, "VipCardID", "会员卡"},
    {nullptr, "DefineCardID", "会员卡类型"},
    {nullptr, "PersonID", "员工"},
    {nullptr, "DeptID", "门店"},
    {nullptr, "SellDeptID", "销售门店"},
    {nullptr, "SettleDeptID", "结算门店"},
    {nullptr, "DepotID", "仓库"},
    {nullptr, "InDepotID", "调入仓库"},
    {nullptr, "BillID", "结算单"},
    {"SettleService", "BillID", "结算单"},
    {nullptr, "Amount", "数量"},
    {nullptr, "NoTaxPrice", "单价"},
    {nullptr, "TaxPrice", "含税单价"},
    {nullptr, "Price", "单价"},
    {nullptr, "Agio", "折扣"},
    {nullptr, "Memo", "备注"},
    {nullptr, "Summary", "摘要"},
    {nullptr, "Remark", "备注"},
};

bool same(const char* name, const QString& text) {
    return text.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

} // namespace

QString fieldCaption(const QString& table, const QString& column) {
    for (const Caption& c : kCaptions)
        if (c.table && same(c.table, table) && same(c.column, column))
            return QString::fromUtf8(c.caption);
    for (const Caption& c : kCaptions)
        if (!c.table && same(c.column, column))
            return QString::fromUtf8(c.caption);
    return column;
}

} // namespace db
