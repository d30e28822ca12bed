/*
 * Ties the tree of shops and departments to a person data module. StartDeptTree stores the module,
 * builds the tree view, fills it and follows selection changes. Each change writes the chosen
 * department into the module's CurrentDeptID and CurrentDeptName, or clears them for a root node,
 * and then runs the query again. The query dialog's field list and pick values come from
 * TdmlBasePerson_D's static helpers.
 */
#include "TfrmBasePersonGrid.h"

#include "AssemblyUtils.h"
#include "IModuleForm.h"
#include "TDeptTreeView.h"
#include "TTreePanel.h"
#include "TdmlBasePerson_D.h"

#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

TfrmBasePersonGrid::TfrmBasePersonGrid(QWidget* owner) : TfrmBaseTreeCardGrid(owner) {
    LinkedModules << QStringLiteral("10002=部门设置");
    pnlTree->SetNewClassCaption(QStringLiteral("新建门店/部门"));
}

// Both clean-up steps are skipped when StartDeptTree was never called, because the module pointer
// and the tree view are then null.
TfrmBasePersonGrid::~TfrmBasePersonGrid() {
    if (m_persons)
        m_persons->qryClientData->close();
    if (DeptTree)
        DeptTree->FreeNodeData();
}

QString TfrmBasePersonGrid::SysUserCaption(bool isSysUser) {
    return isSysUser ? QStringLiteral("取消系统用户") : QStringLiteral("设置为系统用户");
}

void TfrmBasePersonGrid::StartDeptTree(TdmlBasePerson_D* persons) {
    m_persons = persons;
    DeptTree = std::make_unique<TDeptTreeView>(tvTree);
    ReloadDeptTree();
    // Each new current item is handled inside Guarded; the previous item is ignored.
    connect(tvTree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* node) { Guarded([this, node] { TreeSelectionChanged(node); }); });
}

void TfrmBasePersonGrid::Initialise() {
    TfrmBaseTreeCardGrid::Initialise();
    UpdateSysUserButton();
}

void TfrmBasePersonGrid::ApplyRights() {
    TfrmBaseTreeCardGrid::ApplyRights();
    if (pnlBtnQuery)
        pnlBtnQuery->show();
    // The tree can be used only in browse mode, so the department cannot change while a record is
    // being edited.
    if (pnlTree)
        pnlTree->setEnabled(EditMode == emBrowse);
}

void TfrmBasePersonGrid::ShowMessage(quint8 kind, const QString& text) {
    TfrmBaseTreeCardGrid::ShowMessage(kind, text);
    // A "SetSysUser" command can change the current person's status, so the button's caption is
    // refreshed afterwards.
    if (kind == nkCommand && text == QLatin1String("SetSysUser"))
        UpdateSysUserButton();
}

void TfrmBasePersonGrid::ReloadDeptTree(const QString& keepDeptID) {
    // Signals are blocked during the reload, so neither clear nor setCurrentItem reaches
    // TreeSelectionChanged or starts a query.
    const QSignalBlocker block(tvTree);
    DeptTree->FreeNodeData();
    tvTree->clear();
    if (db::Connection* conn = GetConnection())
        DeptTree->LoadDepts(*conn, GetCompID());
    if (!keepDeptID.isEmpty()) {
        for (QTreeWidgetItemIterator it(tvTree); *it; ++it) {
            const std::optional<TDeptData> data = TDeptTreeView::DeptDataOf(*it);
            // Only child nodes match. A top-level node with the same DeptID is never selected, and
            // after a match the return leaves the module's department as it was.
            if ((*it)->parent() && data && data->DeptID == keepDeptID) {
                tvTree->setCurrentItem(*it);
                return;
            }
        }
    }
    // When keepDeptID is empty or not found, the first root is selected and the department
    // cleared, so the list covers everyone. Without a connection the tree stays empty.
    if (tvTree->topLevelItemCount() > 0)
        tvTree->setCurrentItem(tvTree->topLevelItem(0));
    m_persons->CurrentDeptID.clear();
    m_persons->CurrentDeptName.clear();
}

void TfrmBasePersonGrid::TreeSelectionChanged(QTreeWidgetItem* node) {
    const std::optional<TDeptData> data = node ? TDeptTreeView::DeptDataOf(node) : std::nullopt;
    // A root node, a null node, or a node without department data all mean every department.
    if (node && node->parent() && data) {
        m_persons->CurrentDeptID = data->DeptID;
        m_persons->CurrentDeptName = data->DeptName;
    } else {
        m_persons->CurrentDeptID.clear();
        m_persons->CurrentDeptName.clear();
    }
    // Every selection change queries again, even when it leaves the department filter unchanged.
    Query(0);
}

void TfrmBasePersonGrid::OnQueryField(QString& fieldName, QString&, bool& include, bool& isPickList,
                                      db::FieldType&) {
    TdmlBasePerson_D::QueryField(fieldName, include, isPickList);
}

void TfrmBasePersonGrid::OnQueryFieldValues(const QString& fieldName, QStringList& values,
                                            QStringList& items) {
    TdmlBasePerson_D::QueryFieldValues(GetConnection(), GetCompID(), fieldName, values, items);
}

#include "moc_TfrmBasePersonGrid.cpp"
