#pragma once

#include "TDeptData.h"

#include <QPointer>
#include <QTreeWidget>
#include <optional>

namespace db {
class Connection;
}

// Fills a tree view (not owned) with the company's top-level departments under the root
// "所有门店/部门". Each node carries its TDeptData; the records go with FreeNodeData or with this
// object.
class TDeptTreeView {
public:
    static inline const QString RootCaption = QStringLiteral("所有门店/部门");

    explicit TDeptTreeView(QTreeWidget* treeView);
    ~TDeptTreeView();
    TDeptTreeView(const TDeptTreeView&) = delete;
    TDeptTreeView& operator=(const TDeptTreeView&) = delete;

    QTreeWidget* TreeView() const { return m_treeView; }

    // Adds the root, then the departments without a parent (disabled ones included) in the order the
    // database returns them; expands the root.
    void LoadDepts(db::Connection& conn, int compId);
    // A child of parent captioned with the record's DeptName, carrying the record.
    QTreeWidgetItem* AddDeptNode(QTreeWidgetItem* parent, const TDeptData& data);
    void FreeNodeData();

    // The record of a node; none for a node without one.
    static std::optional<TDeptData> DeptDataOf(const QTreeWidgetItem* node);

private:
    QPointer<QTreeWidget> m_treeView;
};
