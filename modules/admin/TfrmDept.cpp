/*
 * Shop form: a tree of the company's shops on the left selects whose children the grid shows, and
 * a link column on each row toggles the shop's disabled state. ReloadDeptTree fills the tree
 * without firing selection. Selecting a node sets CurrentParentID on the data module, and Query
 * asks it for the children of that ID.
 */
#include "TfrmDept.h"

#include "AssemblyUtils.h"
#include "DBGrid.h"
#include "DBGridColumns.h"
#include "MessageBoxes.h"
#include "RuleOutcomes.h"
#include "TDeptTreeView.h"
#include "TTreePanel.h"
#include "TdmlDept_D.h"

#include <QPushButton>
#include <QTableView>
#include <QTreeWidget>

TfrmDept::TfrmDept(QWidget* owner) : TfrmBaseTreeGrid(owner) {
    setObjectName(QStringLiteral("frmDept"));
    setWindowTitle(QStringLiteral("门店管理"));
    dml = new TdmlDept_D(this);
    SetDataModule(dml);
    SetConnection(GetConnection());
    if (pnlTree->btnNewClass)
        pnlTree->btnNewClass->hide();

    grid::DBGridColumns* columns = grdEdit->columns();
    columns->clear();
    // Adds a column 80 wide unless given a width, sets its visibility and returns it, so a line
    // can also mark it read-only or as checkboxes.
    auto add = [&](const char* field, const char* title, bool shown, int width = 80) {
        grid::DBGridColumn* c = columns->add(QLatin1String(field), QString::fromUtf8(title), width);
        c->setVisible(shown);
        return c;
    };
    add("DeptID", "门店编号", true);
    add("DeptName", "门店名称", true, 120);
    add("SpellCode", "助记码", false);
    add("ParentID", "上级门店编号", false);
    add("PDeptName", "上级门店名称", false)->setReadOnly(true);
    add("IsShop", "是否门店", false)->setCheckBoxes(true);
    add("IsLast", "是否末级", false)->setCheckBoxes(true);
    add("Manager", "负责人", true);
    add("Tel", "电话", true, 100);
    add("Address", "地址", true, 160);
    add("Long", "经度", false);
    add("lat", "纬度", false);
    add("GPS", "GPS显示", false)->setCheckBoxes(true);
    add("Disabled", "停用", true, 40)->setCheckBoxes(true);
    add("DisabledTime", "停用日期", true, 100);
    add("Memo", "备注", true, 140);
    add("Creator", "登记人", false)->setReadOnly(true);
    add("CreateTime", "登记日期", false)->setReadOnly(true);
    add("Updater", "变更人", false);
    add("UpdateTime", "变更时间", false);
    // The link column offers the opposite of the shop's state; an empty state reads as disabled.
    grid::DBGridColumn* link = columns->add(QStringLiteral("Disabled"), QStringLiteral(" "), 56);
    link->setTag(kLinkColumnTag);
    link->setAction(true);
    link->setAlignment(Qt::AlignCenter);
    link->setReadOnly(true);
    // The pick list maps N to 停用, Y to 启用 and an empty value to 停用: an active shop (N) offers to
    // disable, and a disabled one (Y) offers to enable.
    link->setPickList({QStringLiteral("停用"), QStringLiteral("启用"), QStringLiteral("停用")},
                      {QStringLiteral("N"), QStringLiteral("Y"), QString()});
    // Clicks in both the scrolling and the frozen view reach the toggle, but only in the column
    // tagged kLinkColumnTag; an absent frozen view is skipped.
    for (QTableView* view : {grdEdit->view(), grdEdit->frozenView()}) {
        if (!view)
            continue;
        connect(view, &QTableView::clicked, this, [this](const QModelIndex& index) {
            const grid::DBGridColumn* column = grdEdit->columns()->at(index.column());
            if (column && column->tag() == kLinkColumnTag)
                Guarded([this] { grdEditCellClick(); });
        });
    }

    // The tree is filled before its signal is connected, so the initial selection does not query;
    // Query(0) below does that once.
    DeptTree = std::make_unique<TDeptTreeView>(tvTree);
    ReloadDeptTree();
    connect(tvTree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* node) { Guarded([this, node] { TreeSelectionChanged(node); }); });
    Query(0);
}

TfrmDept::~TfrmDept() {
    if (dml)
        dml->qryClientData->close();
    // Frees the node data the tree view attached to its items.
    if (DeptTree)
        DeptTree->FreeNodeData();
}

void TfrmDept::ReloadDeptTree() {
    // Blocks the tree's signals while it is freed, cleared, refilled and given its first item, so
    // none of this reaches TreeSelectionChanged. CurrentParentID is cleared instead, and the
    // caller queries afterwards.
    const QSignalBlocker block(tvTree);
    DeptTree->FreeNodeData();
    tvTree->clear();
    if (db::Connection* conn = GetConnection())
        DeptTree->LoadDepts(*conn, GetCompID());
    if (tvTree->topLevelItemCount() > 0)
        tvTree->setCurrentItem(tvTree->topLevelItem(0));
    dml->CurrentParentID.clear();
}

// A child node makes its DeptID the parent filter; a top-level node, a null node or a node without
// data clears it, and either way the grid is queried again.
void TfrmDept::TreeSelectionChanged(QTreeWidgetItem* node) {
    const std::optional<TDeptData> data = node ? TDeptTreeView::DeptDataOf(node) : std::nullopt;
    dml->CurrentParentID = node && node->parent() && data ? data->DeptID : QString();
    Query(0);
}

void TfrmDept::Query(int) {
    if (dml && dml->Connection)
        dml->QueryChildren(dml->CurrentParentID);
}

void TfrmDept::grdEditCellClick() {
    db::ClientDataSet* ds = dml->qryClientData;
    // Does nothing on an inactive or empty dataset or while the row is being edited.
    if (!ds->active() || ds->isEmpty() || ds->isEditing())
        return;
    // Checked where it runs: disabling changes the shop.
    if (!CanEdit) {
        ShowInfoBox(QStringLiteral("您没有运行该功能的权限！如果需要，请与管理联系开通该功能权限！"));
        return;
    }
    // The toggle runs inside RunAsking, which hands it a confirmation flag.
    RunAsking([this](bool confirmed) { return dml->ToggleDisabled(confirmed); });
}

#include "moc_TfrmDept.cpp"
