/*
 * Makes the service variant of the sales summary: the Services line kind with its class tree, tab
 * and warning texts, summary columns per sales item, and the columns of its lines.
 */
#include "TfrmCX_BillService.h"

TfrmCX_BillService::TfrmCX_BillService(QWidget* owner)
    : TfrmBaseSalesSummary(SalesSummaryOptions::Services,
                           {QStringLiteral("销售项目汇总分析"), QStringLiteral("销售项目类别"),
                            QStringLiteral("所有销售项目类别"), QStringLiteral("项目汇总"),
                            QStringLiteral("项目明细"), QStringLiteral("项目汇总没有数据，不允许切换！")},
                           owner) {
    setObjectName(QStringLiteral("frmCX_BillService"));
    // 次数 sums the per-item count rc. Unlike the goods variant, the lines have no code column, so
    // their row count sits under 项目名称.
    SetColumns(grdEdit, {{"ServiceID", "项目编码", 90, ReportColumn::Text, "记录数："},
                         {"ServiceName", "项目名称", 180, ReportColumn::Count},
                         {"ServiceType", "项目类别", 110, ReportColumn::Text, "合计："},
                         {"rc", "次数", 70, ReportColumn::Sum},
                         {"iPaidMoney", "金额", 100, ReportColumn::Money}});
    SetDetailColumns({{"ServiceName", "项目名称", 140, ReportColumn::Count},
                      {"ServiceType", "项目类别", 90},
                      {"iMoney", "金额", 90, ReportColumn::Money},
                      {"iPaidMoney", "实收金额", 90, ReportColumn::Money}});
}

#include "moc_TfrmCX_BillService.cpp"
