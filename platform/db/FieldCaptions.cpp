#include "FieldCaptions.h"

namespace db {

namespace {

struct Caption {
    const char* table; // nullptr: the column's caption in every table
    const char* column;
    const char* caption;
};

// What the windows and dialogs that post show beside the value: the top-up dialog, the payment
// dialogs (each pay type's amount is a 付款金额), the quick stock dialog and the bill editors.
constexpr Caption kCaptions[] = {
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
