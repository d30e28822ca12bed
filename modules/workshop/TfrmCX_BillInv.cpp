/*
 * Makes the goods variant of the sales summary. It hands the base the Goods line kind with its
 * tree, tab and warning texts, then sets the per-item summary columns and the columns of the goods
 * lines.
 */
#include "TfrmCX_BillInv.h"

TfrmCX_BillInv::TfrmCX_BillInv(QWidget* owner)
    : TfrmBaseSalesSummary(SalesSummaryOptions::Goods,
                           {QStringLiteral("销售商品汇总分析"), QStringLiteral("商品分类"),
                            QStringLiteral("所有商品分类"), QStringLiteral("商品汇总"),
                            QStringLiteral("商品明细"), QStringLiteral("商品汇总没有数据，不允许切换！")},
                           owner) {
    setObjectName(QStringLiteral("frmCX_BillInv"));
    // 记录数： labels the row count shown under 商品名称; 合计： under 计量单位 heads the quantity and money
    // sums.
    SetColumns(grdEdit, {{"InvCode", "商品编码", 90, ReportColumn::Text, "记录数："},
                         {"InvName", "商品名称", 160, ReportColumn::Count},
                         {"InvStd", "规格型号", 100},
                         {"InvClass", "商品分类", 100},
                         {"InvUnit", "计量单位", 70, ReportColumn::Text, "合计："},
                         {"AMount", "数量", 80, ReportColumn::Sum},
                         {"iPaidMoney", "金额", 100, ReportColumn::Money}});
    // The lines show 金额 and 实收金额 side by side, each summed as money.
    SetDetailColumns({{"InvCode", "商品编码", 80, ReportColumn::None, nullptr, true},
                      {"InvName", "商品名称", 140, ReportColumn::Count},
                      {"InvStd", "规格型号", 90},
                      {"InvClass", "商品分类", 90},
                      {"AMount", "数量", 70, ReportColumn::Sum},
                      {"iMoney", "金额", 90, ReportColumn::Money},
                      {"iPaidMoney", "实收金额", 90, ReportColumn::Money}});
}

#include "moc_TfrmCX_BillInv.cpp"
