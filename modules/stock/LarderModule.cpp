// Registration of the module Larder: stock (function block 70000).
#include "TAssembly.h"

namespace {

void Register(TAssembly& a) {
    a.SetID(QStringLiteral("Larder"));
    a.Caption = QStringLiteral("库存");
    a.AddModule(70000, 0, QStringLiteral("库存"), QLatin1Char('C'));
    // The windows of these functions are still to come: opening them opens nothing yet.
    const std::pair<int, const char*> functions[] = {
        {70001, "登记期初库存"}, {70002, "其它入库"},     {70003, "其它出库"},     {70004, "库存调拨"},
        {70005, "库存调价"},     {70006, "商品价格分析"}, {70007, "库存状况"},     {70008, "费用管理"},
        {70009, "其它支出"},     {70010, "其它收入"},     {70011, "库存盘点"},     {70012, "库存台帐"},
        {70013, "内部领料"},     {70014, "库存货龄"},     {70015, "呆滞物料分析"}, {70016, "内部领料分析"},
    };
    for (const auto& [id, caption] : functions)
        a.AddModule(id, 70000, QString::fromUtf8(caption), QLatin1Char('F'));
}

} // namespace

VT_MODULE_STARTUP(Register)
