/*
 * Fills a QTreeWidget with a department tree and reads a node's record back. Each node carries a
 * TDeptData in a private item role. LoadDepts adds a root caption node and the company's top-level
 * departments. DeptDataOf is how callers read a node's record, and the destructor clears every
 * record through FreeNodeData.
 */
#include "TDeptTreeView.h"

#include "Query.h"

namespace {

// The record is kept in column 0 under this role, apart from the caption the node displays.
constexpr int kDeptDataRole = Qt::UserRole + 1;

} // namespace

TDeptTreeView::TDeptTreeView(QTreeWidget* treeView) : m_treeView(treeView) {}

TDeptTreeView::~TDeptTreeView() {
    FreeNodeData();
}

void TDeptTreeView::LoadDepts(db::Connection& conn, int compId) {
    if (!m_treeView)
        return;
    auto* root = new QTreeWidgetItem(m_treeView, {RootCaption});
    TDeptData rootData;
    rootData.DeptID = RootCaption;
    root->setData(0, kDeptDataRole, QVariant::fromValue(rootData));

    // Only departments with no parent are read, so the root gets one level of children.
    db::Query q(conn, QStringLiteral("SELECT DeptID, DeptName, Disabled, ParentID, IsShop, IsLast FROM Dept "
                                     "WHERE CompID = :CompID AND (ParentID IS NULL OR ParentID = '')"));
    q.bind(QStringLiteral("CompID"), compId).exec();
    while (q.next())
        AddDeptNode(root, TDeptData{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                    q.value(3).toString(), q.value(4).toString(), q.value(5).toString()});
    root->setExpanded(true);
}

QTreeWidgetItem* TDeptTreeView::AddDeptNode(QTreeWidgetItem* parent, const TDeptData& data) {
    auto* node = new QTreeWidgetItem(parent, {data.DeptName});
    node->setData(0, kDeptDataRole, QVariant::fromValue(data));
    return node;
}

void TDeptTreeView::FreeNodeData() {
    if (!m_treeView)
        return;
    // The iterator visits items at every depth. The items stay in the tree; only their records are
    // replaced by an empty QVariant.
    for (QTreeWidgetItemIterator it(m_treeView); *it; ++it)
        (*it)->setData(0, kDeptDataRole, QVariant());
}

std::optional<TDeptData> TDeptTreeView::DeptDataOf(const QTreeWidgetItem* node) {
    if (!node)
        return std::nullopt;
    const QVariant v = node->data(0, kDeptDataRole);
    // A cleared node, or one never given a record, fails this test, so the answer is nullopt
    // rather than a blank record.
    if (!v.canConvert<TDeptData>())
        return std::nullopt;
    return v.value<TDeptData>();
}
