/*
 * Sets up the shared row picker for goods. It adds titles, a zero-stock box and a depot label to
 * the filter row, result columns keyed on InvCode alone, and candidate columns. It also adds a
 * class tree loaded from the "商品分类" dictionary. The constructor ends with the stock column and the
 * stock controls hidden; SetShowStock shows them and also sets the depot. BuildQuery adds the
 * stock settings to the base filter and passes them to InventoryPickerQuery.
 */
#include "TdlgInventorySelector.h"

#include "AssemblyUtils.h"
#include "Connection.h"
#include "DBGrid.h"
#include "DBGridColumns.h"
#include "DataFillers.h"
#include "DictUtils.h"
#include "PickerQueries.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QTreeWidget>

TdlgInventorySelector::TdlgInventorySelector(QWidget* owner) : TdlgRowSelector(owner) {
    setObjectName(QStringLiteral("dlgInventorySelector"));
    SetTitles(QStringLiteral("存货档案选择"), QStringLiteral("商品选择"),
              QStringLiteral("待选商品(双击表格中商品可选中该商品)"),
              QStringLiteral("已选商品(双击取消选中)"));
    SetSearchPrompt(QStringLiteral("请输入商品名称、规格型号、条形码或助记码，然后敲回车"));
    chkHideInactive->setText(QStringLiteral("不显示停用商品"));
    chkHideZeroStock = new QCheckBox(QStringLiteral("不显示零库存商品"), pnlFilter);
    chkHideZeroStock->setObjectName(QStringLiteral("chkHideZeroStock"));
    lblDepot = new QLabel(pnlFilter);
    lblDepot->setObjectName(QStringLiteral("lblDepot"));
    // The base filter row ends with a stretch, so count() - 1 is the stretch's index. After
    // search, filter and inactive (0–2), the stretch is at 3: the zero-stock box goes in at 3, and
    // the depot label then goes in at 4. Both sit left of the stretch, after the inactive box.
    if (auto* row = qobject_cast<QHBoxLayout*>(pnlFilter->layout())) {
        row->insertWidget(row->count() - 1, chkHideZeroStock);
        row->insertWidget(row->count() - 1, lblDepot);
    }
    // clicked fires only on user clicks, so the setChecked calls in the code do not trigger a
    // query.
    connect(chkHideZeroStock, &QCheckBox::clicked, this, [this] { Query(); });

    SetResultColumns(
        {"CompID",       "InvCode",     "InvName",        "InvStd",           "InvSpellCode", "InvBarCode",
         "InvClass",     "InvStyle",    "InvOrigin",      "InvUnit",          "PackUnit",     "PackAmount",
         "CostObject",   "Factory",     "CommonStyle",    "OtherName",        "InvLocation",  "SupplierCode",
         "SupplierName", "MaxStorage",  "MinStorage",     "StockWarning",     "WarningDays",  "Warranty",
         "WarrantyDays", "StockPrice",  "SellPrice",      "SellPrice1",       "SellPrice2",   "SellPrice3",
         "MinSellPrice", "VCodes",      "Memo",           "Disabled",         "DisabledTime", "UseTimes",
         "BonusType",    "BonusNumber", "BonusPacksType", "BonusPacksNumber", "Amount"},
        {"InvCode"}, QStringLiteral("该商品已经在“已选商品”列表中，不允许重复选择！"));
    // "Amount" is listed here but is hidden by the SetShowStock(false) call at the end of the
    // constructor.
    const QList<QPair<const char*, const char*>> columns = {
        {"InvCode", "商品编码"},  {"InvName", "商品名称"},
        {"InvStd", "规格型号"},   {"Amount", "库存数量"},
        {"InvUnit", "计量单位"},  {"InvClass", "商品分类"},
        {"InvBarCode", "条形码"}, {"InvOrigin", "产地"},
        {"InvStyle", "商品类型"}, {"CostObject", "成本对象"},
        {"Factory", "生产厂家"},  {"Disabled", "停用"},
        {"Memo", "备注"}};
    for (const auto& c : columns)
        AddEditColumn(QString::fromUtf8(c.first), QString::fromUtf8(c.second));
    AddSelectedColumn(QStringLiteral("InvCode"), QStringLiteral("商品编码"));
    AddSelectedColumn(QStringLiteral("InvName"), QStringLiteral("商品名称"), 140);

    EnableTree();
    EnableF6();
    // The tree is loaded only when a connection exists. TreeQueries is set afterwards, so any
    // current-item change caused by loading does not start a query.
    if (db::Connection* conn = GetConnection())
        LoadDictTree(tvClass, *conn, GetCompID(), QStringLiteral("商品分类"), QStringLiteral("所有商品分类"));
    TreeQueries = true;
    SetShowStock(false, {}, {});
}

void TdlgInventorySelector::SetAllowDisabled(bool allow) {
    chkHideInactive->setChecked(!allow);
    chkHideInactive->setEnabled(allow);
}

void TdlgInventorySelector::SetShowStock(bool show, const QString& depotId, const QString& depotName) {
    m_showStock = show;
    // Empty or non-numeric text gives 0; the constructor's empty depot ID therefore stores 0.
    m_depotId = depotId.toLongLong();
    lblDepot->setText(QStringLiteral("仓库：") + depotName);
    lblDepot->setVisible(show);
    chkHideZeroStock->setVisible(show);
    // The visibility change is skipped when no "Amount" column exists.
    if (grid::DBGridColumn* column = grdEdit->columns()->find(QStringLiteral("Amount")))
        column->setVisible(show);
}

// The class node's text is the filter value, so the root, or no current node, means all classes.
QString TdlgInventorySelector::TreeValue() const {
    return ClassNodeText();
}

TPickerQuery TdlgInventorySelector::BuildQuery() const {
    TPickerFilter f = BaseFilter();
    f.ShowStock = m_showStock;
    f.DepotID = m_depotId;
    f.HideZeroStock = chkHideZeroStock->isChecked();
    // Query calls this only after it has found a connection, so GetConnection() is not null here
    // on that path.
    return InventoryPickerQuery(GetConnection()->dialect(), f);
}

#include "moc_TdlgInventorySelector.cpp"
