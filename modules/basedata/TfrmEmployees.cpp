/*
 * Employee list window. The constructor builds the post and status filters, the quick search, the
 * search and system-user buttons, the grid columns and the edit card. It gives AskPassword and
 * NewDeptDialog their dialogs, starts the department tree on the data module, and queries once.
 * Query passes either the query dialog's condition or the quick filters to TdmlEmployees_D, then
 * relabels the system-user button. That button's click checks the module's refusal, asks for
 * confirmation (and, when setting, a password), then calls SetSysUser or CancelSysUser.
 */
#include "TfrmEmployees.h"

#include "AssemblyUtils.h"
#include "DBGrid.h"
#include "DBGridColumns.h"
#include "DataFillers.h"
#include "DictUtils.h"
#include "IModuleForm.h"
#include "MessageBoxes.h"
#include "PublicUtils.h"
#include "TSearchEdit.h"
#include "TTreePanel.h"
#include "TdlgDept_Edit.h"
#include "TdlgSysUserPassword.h"
#include "TdmlEmployees_D.h"
#include "TfrmEmployees_Edit.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TfrmEmployees::TfrmEmployees(QWidget* owner) : TfrmBasePersonGrid(owner) {
    setObjectName(QStringLiteral("frmEmployees"));
    setWindowTitle(QStringLiteral("员工档案管理"));

    dml = new TdmlEmployees_D(this);
    SetDataModule(dml);
    SetConnection(GetConnection());

    // Filters and the quick search.
    auto addCombo = [this](const QString& caption, const char* name) {
        AddCondition(new QLabel(caption, pnlConditionBody));
        auto* combo = new QComboBox(pnlConditionBody);
        combo->setObjectName(QLatin1String(name));
        combo->setMinimumWidth(120);
        AddCondition(combo);
        return combo;
    };
    cboPost = addCombo(QStringLiteral("任职岗位："), "cboPost");
    cboStatus = addCombo(QStringLiteral("工作状态："), "cboStatus");
    edtSearch = AddSearchBox(QStringLiteral("请输入工号、姓名、助记码或手机号，然后回车"));
    btnSearch = new QPushButton(QStringLiteral("查找(F5)"), pnlConditionBody);
    btnSearch->setObjectName(QStringLiteral("btnSearch"));
    btnSearch->setShortcut(QKeySequence(Qt::Key_F5));
    AddCondition(btnSearch);
    btnSysUser = new QPushButton(SysUserCaption(false), pnlConditionBody);
    btnSysUser->setObjectName(QStringLiteral("btnSysUser"));
    AddCondition(btnSysUser);
    // Pressing Enter in the search box clicks the search button, so both paths go through the
    // guarded Query(0).
    connect(edtSearch, &QLineEdit::returnPressed, btnSearch, &QPushButton::click);
    for (QComboBox* combo : {cboPost, cboStatus})
        connect(combo, &QComboBox::currentIndexChanged, this, [this] { Guarded([this] { Query(0); }); });
    connect(btnSearch, &QPushButton::clicked, this, [this] { Guarded([this] { Query(0); }); });
    connect(btnSysUser, &QPushButton::clicked, this, [this] { Guarded([this] { btnSysUserClick(); }); });

    // The tree's own button.
    btnNewDept = pnlTree->btnNewClass;
    connect(btnNewDept, &QPushButton::clicked, this, [this] { Guarded([this] { btnNewDeptClick(); }); });

    // The grid's columns.
    grid::DBGridColumns* columns = grdEdit->columns();
    columns->clear();
    const std::pair<const char*, const char*> shown[] = {
        {"PERSON_ID", "工号"},          {"PERSON_NAME", "姓名"},       {"DeptName", "任职部门"},
        {"PERSON_RZGW", "任职岗位"},    {"PERSON_GZZT", "工作状态"},   {"PERSON_PHONE", "手机"},
        {"PERSON_SYSUSER", "系统用户"}, {"PERSON_ISMANAGER", "管理员"}};
    // Field names are ASCII and become QLatin1String; captions are UTF-8 literals and go through
    // fromUtf8.
    for (const auto& [field, title] : shown)
        columns->add(QLatin1String(field), QString::fromUtf8(title));

    frmEdit = new TfrmEmployees_Edit(this);
    // The card's department link reuses btnNewDeptClick, whose editing check keeps an unsaved
    // employee from being thrown away.
    frmEdit->OnNewDept = [this] { btnNewDeptClick(); };
    SetCardEdit(frmEdit);

    // Returns false when the dialog is cancelled, leaving password untouched. An accepted dialog
    // can still give an empty password, which btnSysUserClick refuses.
    AskPassword = [this](const QString& userName, QString& password) {
        TdlgSysUserPassword dialog(userName, this);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        password = dialog.Password();
        return true;
    };

    NewDeptDialog = [] { ShowNewDeptDialog(); };

    // Query(0) reads dml->CurrentDeptID, so the tree is started on the module before the first
    // query.
    StartDeptTree(dml);
    Query(0);
}

void TfrmEmployees::Initialise() {
    TfrmBasePersonGrid::Initialise();
    // The combos are filled only after base initialisation; with no connection they stay unfilled
    // and add no filter.
    FillFilterCombos();
}

void TfrmEmployees::FillFilterCombos() {
    db::Connection* conn = GetConnection();
    if (!conn)
        return;
    // currentIndexChanged is blocked while both combos are refilled, so the fills do not trigger
    // two queries.
    const QSignalBlocker post(cboPost);
    const QSignalBlocker status(cboStatus);
    FillDictCombo(cboPost, *conn, GetCompID(), QStringLiteral("员工-任职岗位"), false);
    FillDictCombo(cboStatus, *conn, GetCompID(), QStringLiteral("员工-工作状态"), false);
}

void TfrmEmployees::Query(int mode) {
    // Without a module or a connection nothing is queried and the button is not relabelled.
    if (!dml || !dml->Connection)
        return;
    if (mode == 1) {
        dml->OpenWithCondition(GetQueryCondition());
    } else {
        // The quick filters come from the tree's department, the two combos and the search text;
        // empty ones add nothing.
        TdmlEmployees_D::ListFilter filter;
        filter.DeptID = dml->CurrentDeptID;
        filter.Post = cboPost->currentText();
        filter.Status = cboStatus->currentText();
        filter.SearchText = edtSearch->SearchText();
        dml->OpenList(filter);
    }
    UpdateSysUserButton();
}

void TfrmEmployees::UpdateSysUserButton() {
    const db::ClientDataSet* ds = dml ? dml->qryClientData : nullptr;
    // PERSON_SYSUSER is compared after trimming, so "Y " also counts as a system user; a closed or
    // empty dataset counts as not one.
    const bool isSysUser =
        ds && ds->active() && !ds->isEmpty() &&
        ds->value(QStringLiteral("PERSON_SYSUSER")).toString().trimmed() == QLatin1String("Y");
    btnSysUser->setText(SysUserCaption(isSysUser));
    // The button is enabled only when there is a current row, the user has edit rights and the
    // window is browsing.
    btnSysUser->setEnabled(ds && ds->active() && !ds->isEmpty() && CanEdit && EditMode == emBrowse);
}

void TfrmEmployees::btnSysUserClick() {
    db::ClientDataSet* ds = dml->qryClientData;
    if (!ds->active() || ds->isEmpty())
        return;
    const QString name = ds->value(QStringLiteral("PERSON_NAME")).toString().trimmed();
    // The caption decides the action: the caption for a non-system user means set, and any other
    // caption means cancel. UpdateSysUserButton keeps the caption matching the row.
    if (btnSysUser->text() == SysUserCaption(false)) {
        const QString refusal = dml->SetSysUserRefusal();
        if (!refusal.isEmpty()) {
            ShowInfoBox(refusal);
        } else if (ShowYesNoBox(QStringLiteral("您确定要将用户【%1】设置为系统用户？").arg(name))) {
            QString password;
            if (AskPassword && AskPassword(name, password)) {
                // An empty password is refused here with the module's message instead of reaching
                // SetSysUser, which rejects it by throwing std::invalid_argument.
                if (password.isEmpty())
                    ShowInfoBox(QString::fromUtf8(TdmlEmployees_D::kEmptyPassword));
                else
                    dml->SetSysUser(password);
            }
        }
    } else {
        const QString refusal = dml->CancelSysUserRefusal();
        if (!refusal.isEmpty())
            ShowInfoBox(refusal);
        else if (ShowYesNoBox(QStringLiteral("您确定要将用户【%1】取消系统用户？").arg(name)))
            dml->CancelSysUser();
    }
    // The button is relabelled after every outcome, refusals and cancellations included, so it
    // follows whatever mark the row now has.
    UpdateSysUserButton();
}

void TfrmEmployees::btnNewDeptClick() {
    // With no dialog set nothing happens, not even a tree reload.
    if (!NewDeptDialog)
        return;
    NewDeptDialog();
    // From the card's "任职部门" link an employee is being typed: the list must not be queried
    // again, which would throw the unsaved employee away. The tree shows the new department with
    // the chosen one still selected; the card refills its own list.
    if (dml && dml->qryClientData->isEditing()) {
        ReloadDeptTree(dml->CurrentDeptID);
        return;
    }
    // Outside editing, the tree is reloaded and the list queried again with the current filters.
    ReloadDeptTree();
    Query(0);
}

#include "moc_TfrmEmployees.cpp"
