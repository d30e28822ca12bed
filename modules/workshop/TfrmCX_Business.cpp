/*
 * Builds the business report: per shop, the money of card sales, top-ups and settle bills over a
 * period, with no condition dialog. The constructor rebuilds the columns with both a day column
 * and a month column. Each Query shows only the one that fits the period and opens the statement
 * made for the connection's dialect. Changing the period preset reruns the report at once.
 */
#include "TfrmCX_Business.h"

#include "AssemblyUtils.h"
#include "BusinessReport.h"
#include "Connection.h"
#include "DBGrid.h"
#include "DBGridColumns.h"
#include "PeriodPresets.h"
#include "TPeriodBox.h"

TfrmCX_Business::TfrmCX_Business(QWidget* owner) : TfrmBaseReport(owner) {
    setObjectName(QStringLiteral("frmCX_Business"));
    setWindowTitle(QStringLiteral("营业报表"));
    ReadsEntryParams = true;
    OffersConditionDialog = false;
    AddReportPeriod(QStringLiteral("日期范围："));
    AddShopPanel(QStringLiteral("所属门店："));
    AddQueryButton();

    // Both date columns carry the 合计： label because Query hides one of them on every run.
    grdEdit->columns()->clear();
    AddColumn(QStringLiteral("BalanceDate"), QStringLiteral("日期"), 90)
        ->setFooter({grid::FooterKind::Text, QStringLiteral("合计：")});
    AddColumn(QStringLiteral("YF"), QStringLiteral("月份"), 70)
        ->setFooter({grid::FooterKind::Text, QStringLiteral("合计：")});
    AddColumn(QStringLiteral("DeptName"), QStringLiteral("销售门店"), 110);
    // Paired titles such as 办卡|实收金额 and 办卡|挂帐金额 share the text before the bar; each entry is added
    // as a money column.
    const std::pair<const char*, const char*> money[] = {{"PayMoney", "办卡|实收金额"},
                                                         {"LaterPayMoney", "办卡|挂帐金额"},
                                                         {"FillMoney", "充值金额"},
                                                         {"CardBillMoney", "会员消费|实收金额"},
                                                         {"LaterCardBillMoney", "会员消费|挂帐金额"},
                                                         {"LSBillMoney", "散客消费|实收金额"},
                                                         {"LaterLSBillMoney", "散客消费|挂帐金额"},
                                                         {"TotalSum", "合计"}};
    for (const auto& [field, title] : money)
        AddColumn(QString::fromLatin1(field), QString::fromUtf8(title), 100, true);
}

void TfrmCX_Business::cbxOrderDateChange(const QString& preset) {
    if (preset == PeriodPresets::Custom) {
        const QDate today = GetServerDate();
        cbxOrderDate->SetCustom(today, today);
    }
    btnQuery2Click();
}

void TfrmCX_Business::Query(int mode) {
    TfrmBaseReport::Query(mode);
    db::Connection* conn = GetConnection();
    if (!conn)
        return;
    const bool monthly = Monthly();
    grdEdit->columns()->find(QStringLiteral("BalanceDate"))->setVisible(!monthly);
    grdEdit->columns()->find(QStringLiteral("YF"))->setVisible(monthly);
    BusinessReportOptions o;
    o.CompID = GetCompID();
    // The filter is always built as for mode 0, whatever mode arrives.
    o.Filter = CurrentFilter(0);
    o.Monthly = monthly;
    OpenStatement(BusinessReportStatement(conn->dialect(), o));
}

#include "moc_TfrmCX_Business.cpp"
