#pragma once

#include "TfrmBaseTreeCardGrid.h"

#include <memory>

class QTreeWidgetItem;
class TDeptTreeView;
class TdmlBasePerson_D;

// Base of the lists of people (the users window and the employee list): the company's shops and
// departments in the tree on the left, with "新建门店/部门" under it, the people of the chosen one on
// the right, the query dialog's fields of a person, and the system-user button that the descendant
// keeps in step with the current person.
class TfrmBasePersonGrid : public TfrmBaseTreeCardGrid {
    Q_OBJECT
public:
    explicit TfrmBasePersonGrid(QWidget* owner = nullptr);
    ~TfrmBasePersonGrid() override;

    void Initialise() override;
    void ApplyRights() override;
    void ShowMessage(quint8 kind, const QString& text) override;
    void OnQueryField(QString& fieldName, QString& caption, bool& include, bool& isPickList,
                      db::FieldType& dataType) override;
    void OnQueryFieldValues(const QString& fieldName, QStringList& values, QStringList& items) override;

    // Fills the tree again; selects the department keepDeptID when it is listed, else the root
    // (and the list's department is cleared).
    void ReloadDeptTree(const QString& keepDeptID = QString());
    // Relabels the system-user button from the current person.
    virtual void UpdateSysUserButton() {}

    std::unique_ptr<TDeptTreeView> DeptTree;

protected:
    // The system-user button's caption for a person who is or is not a system user.
    static QString SysUserCaption(bool isSysUser);
    // Fills the tree and follows its selection into the list's department, for the list's data
    // module (created by the descendant, before it queries).
    void StartDeptTree(TdmlBasePerson_D* persons);

private:
    void TreeSelectionChanged(QTreeWidgetItem* node);

    TdmlBasePerson_D* m_persons = nullptr;
};
