#include "TfrmCX_BillInv.h"

TfrmCX_BillInv::TfrmCX_BillInv(QWidget* owner)
    : TfrmBaseSalesSummary(SalesSummaryOptions::Goods,
                           {QStringLiteral("销售商品汇总分析"), QStringLiteral("商品分类"),
                            QStringLiteral("所有商品分类"), QStringLiteral("商品汇总"), QStringLiteral("商品明细"),
                            QStringLiteral("商品汇总没有数据，不允许切换！")},
                           owner) {
    setObjectName(QStringLiteral("frmCX_BillInv"));
    SetColumns(grdEdit, {{"InvCode", "商品编码", 90, ReportColumn::Text, "记录数："},
                         {"InvName", "商品名称", 160, ReportColumn::Count},
                         {"InvStd", "规格型号", 100},
                         {"InvClass", "商品分类", 100},
                         {"InvUnit", "计量单位", 70, ReportColumn::Text, "合计："},
                         {"AMount", "数量", 80, ReportColumn::Sum},
                         {"iPaidMoney", "金额", 100, ReportColumn::Money}});
    SetColumns(grdDetail, {{"BillDate", "销售日期", 130, ReportColumn::Text, "合计："},
                           {"InvCode", "商品编码", 80, ReportColumn::None, nullptr, true},
                           {"InvName", "商品名称", 140, ReportColumn::Count},
                           {"InvStd", "规格型号", 90},
                           {"InvClass", "商品分类", 90},
                           {"AMount", "数量", 70, ReportColumn::Sum},
                           {"iMoney", "金额", 90, ReportColumn::Money},
                           {"iPaidMoney", "实收金额", 90, ReportColumn::Money},
                           {"VehicleNumber", "车牌号", 80},
                           {"ClientName", "客户名称", 90},
                           {"MobilePhone", "手机号码", 100},
                           {"SettleType", "结算类型", 70, ReportColumn::None, nullptr, true},
                           {"CardNumber", "卡号", 90},
                           {"DeptName", "销售门店", 100},
                           {"PERSON_NAME", "销售顾问", 80},
                           {"ClientSource", "客户来源", 80},
                           {"ClientNumber", "客户编码", 80, ReportColumn::None, nullptr, true},
                           {"CardName", "卡名称", 80, ReportColumn::None, nullptr, true},
                           {"CardType", "卡类型", 70, ReportColumn::None, nullptr, true},
                           {"BillStyle", "单据类型", 80, ReportColumn::None, nullptr, true}});
}
