/*
 * Builds the purchase detail report: period, search, the query button and the grid columns. Query
 * combines the current filter with the InvCode and ClientID parameters passed when the window was
 * opened, and opens PurchaseDetailStatement on the connection's dialect. Nothing is opened when
 * there is no connection.
 */
#include "TfrmCX_Purchase.h"

#include "AssemblyUtils.h"
#include "Connection.h"
#include "DBGrid.h"
#include "DBGridColumn.h"
#include "DBGridColumns.h"
#include "DisplayFormat.h"
#include "PurchaseReports.h"

TfrmCX_Purchase::TfrmCX_Purchase(QWidget* owner) : TfrmBaseReport(owner) {
    setObjectName(QStringLiteral("frmCX_Purchase"));
    setWindowTitle(QStringLiteral("商品采购明细"));
    AddReportPeriod(QStringLiteral("入库日期："));
    AddReportSearch(QStringLiteral("请输入供应商编码、供应商名称、商品编码、商品名称或助记码，然后敲回车"));
    AddQueryButton();

    grdEdit->columns()->clear();
    // Adds a column, passing the money flag through to AddColumn. When visible is false the column
    // stays in the grid but starts hidden.
    const auto column = [this](const char* field, const char* title, int width, bool money = false,
                               bool visible = true) {
        grid::DBGridColumn* c = AddColumn(QLatin1String(field), QString::fromUtf8(title), width, money);
        c->setVisible(visible);
        return c;
    };
    column("StockOrderDate", "入库日期", 90)->setFooter({grid::FooterKind::Text, QStringLiteral("记录数：")});
    column("InvCode", "商品编码", 90)->setFooter({grid::FooterKind::Count, {}});
    column("InvName", "商品名称", 150);
    column("InvStd", "规格型号", 90);
    column("InvUnit", "计量单位", 60)->setFooter({grid::FooterKind::Text, QStringLiteral("合计：")});
    column("RKAmount", "数量", 80, true);
    // Unit prices get the money format without the money flag that the amount columns pass.
    column("TaxPrice", "含税单价", 80)->setDisplayFormat(db::kMoneyFormat);
    column("RKTaxTotalsum", "含税金额", 90, true);
    // The no-tax, tax, type, order, depot columns start hidden.
    column("NoTaxPrice", "无税单价", 80, false, false)->setDisplayFormat(db::kMoneyFormat);
    column("RKNoTaxTotalSum", "无税金额", 90, true, false);
    column("Tax", "税率", 50, false, false);
    column("TaxSum", "税额", 80, true, false);
    column("InvClass", "商品分类", 80);
    column("InvStyle", "商品类型", 80, false, false);
    column("ClientNumber", "供应商编码", 90);
    column("ClientName", "供应商名称", 150);
    column("IndentNumber", "采购订单号", 110, false, false);
    column("StockOrderNumber", "入库单号", 140);
    column("DepotName", "仓库名称", 90, false, false);
    column("DeptName", "采购门店", 90);
    column("StockOrderType", "事务类型", 70);
    column("Memo", "备注", 150);
}

void TfrmCX_Purchase::Query(int mode) {
    TfrmBaseReport::Query(mode);
    db::Connection* conn = GetConnection();
    if (!conn)
        return;
    PurchaseReportOptions o;
    o.CompID = GetCompID();
    o.Filter = CurrentFilter(mode);
    // The parameters are read on every Query, so each run stays on the item and supplier the
    // window was opened with.
    o.InvCode = GetParam(QStringLiteral("InvCode"));
    o.ClientID = GetParam(QStringLiteral("ClientID"));
    OpenStatement(PurchaseDetailStatement(conn->dialect(), o));
}

#include "moc_TfrmCX_Purchase.cpp"
