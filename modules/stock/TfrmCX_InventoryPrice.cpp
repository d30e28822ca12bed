/*
 * Builds the goods price report. It has a name or mnemonic box whose Enter calls btnQuery2Click,
 * and a grid of 29 columns with the mnemonic hidden and two columns frozen. It also sets SQL
 * expressions for condition fields. Each query opens the goods price statement for the
 * connection's dialect with the current filter, taking the box's text as the search in mode 0
 * only.
 */
#include "TfrmCX_InventoryPrice.h"

#include "AssemblyUtils.h"
#include "Connection.h"
#include "DBGrid.h"
#include "DBGridColumns.h"
#include "StockOnHandReport.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

TfrmCX_InventoryPrice::TfrmCX_InventoryPrice(QWidget* owner) : TfrmBaseReport(owner) {
    setObjectName(QStringLiteral("frmCX_InventoryPrice"));
    setWindowTitle(QStringLiteral("商品价格分析"));
    AddCondition(new QLabel(QStringLiteral("商品名称或助记码(%)："), pnlConditionBody));
    edtInvName = new QLineEdit(pnlConditionBody);
    edtInvName->setObjectName(QStringLiteral("edtInvName"));
    AddCondition(edtInvName);
    connect(edtInvName, &QLineEdit::returnPressed, this, [this] { btnQuery2Click(); });
    AddQueryButton(QStringLiteral("查找(F5)"));

    grdEdit->columns()->clear();
    // Each entry gives field, title, width and money flag; titles are UTF-8 literals, so the loop
    // converts them with fromUtf8, while field names go through fromLatin1.
    const std::tuple<const char*, const char*, int, bool> columns[] = {
        {"InvCode", "商品编码", 80, false},
        {"InvName", "商品名称", 130, false},
        {"InvStd", "规格型号", 80, false},
        {"InvClass", "商品分类", 80, false},
        {"InvStyle", "商品类型", 80, false},
        {"InvOrigin", "产地", 70, false},
        {"InvUnit", "单位", 50, false},
        {"CostObject", "成本对象", 70, false},
        {"InvSpellCode", "助记码", 70, false},
        {"Amount", "数量", 80, false},
        {"StockPrice", "进价", 80, true},
        {"SellPrice", "售价", 80, true},
        {"ProfitSum", "虚拟利润", 90, true},
        {"SellPrice1", "销售价格1", 80, true},
        {"SellPrice2", "销售价格2", 80, true},
        {"SellPrice3", "销售价格3", 80, true},
        {"MinSellPrice", "最低限价", 80, true},
        {"MinPurchasePrice", "最低进价", 80, true},
        {"MinPurchaseNumber", "最低进价单号", 112, false},
        {"MaxPurchasePrice", "最高进价", 80, true},
        {"MaxPurchaseNumber", "最高进价单号", 112, false},
        {"LastPurchasePrice", "最新进价", 80, true},
        {"LastPurchaseNumber", "最新入库单号", 112, false},
        {"MinSalePrice", "最低售价", 80, true},
        {"MinSaleNumber", "最低售价单号", 112, false},
        {"MaxSalePrice", "最高售价", 80, true},
        {"MaxSaleNumber", "最高售价单号", 112, false},
        {"LastSalePrice", "最新售价", 80, true},
        {"LastSaleNumber", "最新售价单号", 112, false}};
    for (const auto& [field, title, width, money] : columns) {
        grid::DBGridColumn* col =
            AddColumn(QString::fromLatin1(field), QString::fromUtf8(title), width, money);
        // Footers are emptied here and the footer row is removed below, so no column shows a
        // total.
        col->setFooter({});
    }
    // Amount is no money column; quantities get three decimals and group separators, with a second
    // pattern for negatives.
    grdEdit->columns()->find(QStringLiteral("Amount"))->setDisplayFormat(QStringLiteral(",0.000;-,0.000"));
    grdEdit->columns()->find(QStringLiteral("InvSpellCode"))->setVisible(false);
    grdEdit->setFooterRowCount(0);
    // Code and name stay in view while scrolling.
    grdEdit->setFrozenColumnCount(2);

    // A condition on the notional profit tests the prices at the stock on hand.
    QueryFieldSql = {
        {"InvCode", QStringLiteral("Inventory.InvCode")},
        {"ProfitSum", QStringLiteral("(COALESCE(Inventory.SellPrice, 0) - "
                                     "COALESCE(Inventory.Stockprice, 0)) * COALESCE(A.Amount, 0)")}};
}

void TfrmCX_InventoryPrice::Query(int mode) {
    TfrmBaseReport::Query(mode);
    db::Connection* conn = GetConnection();
    // Without a connection the base Query has run but nothing opens.
    if (!conn)
        return;
    ReportFilter f = CurrentFilter(mode);
    // Other modes leave the filter's search as CurrentFilter built it.
    if (mode == 0)
        f.Search = edtInvName->text().trimmed();
    OpenStatement(GoodsPriceStatement(conn->dialect(), GetCompID(), f));
}

#include "moc_TfrmCX_InventoryPrice.cpp"
