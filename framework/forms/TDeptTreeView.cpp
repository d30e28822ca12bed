#include "TDeptTreeView.h"

#include "DataFillers.h"
#include "DeptUtils.h"

// The tree view is held through a QPointer, so FreeNodeData and the destructor do nothing once the
// tree is gone.
TDeptTreeView::TDeptTreeView(QTreeWidget* treeView) : m_treeView(treeView) {}

TDeptTreeView::~TDeptTreeView() {
    FreeNodeData();
}

void TDeptTreeView::LoadDepts(db::Connection& conn, int compId) {
    if (!m_treeView)
        return;
    // The root's record carries the caption as DeptID, so DeptDataOf gives the root a record too.
    // A second call adds a second root instead of replacing the first.
    auto* root = new QTreeWidgetItem(m_treeView, {RootCaption});
    TDeptData rootData;
    rootData.DeptID = RootCaption;
    root->setData(0, kNodeRecordRole, QVariant::fromValue(rootData));

    for (const TDeptData& dept : LoadTopDepts(conn, compId))
        AddDeptNode(root, dept);
    root->setExpanded(true);
}

QTreeWidgetItem* TDeptTreeView::AddDeptNode(QTreeWidgetItem* parent, const TDeptData& data) {
    auto* node = new QTreeWidgetItem(parent, {data.DeptName});
    node->setData(0, kNodeRecordRole, QVariant::fromValue(data));
    return node;
}

void TDeptTreeView::FreeNodeData() {
    if (!m_treeView)
        return;
    ClearNodeRecords(m_treeView);
}

std::optional<TDeptData> TDeptTreeView::DeptDataOf(const QTreeWidgetItem* node) {
    return NodeRecord<TDeptData>(node);
}
