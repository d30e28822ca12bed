/*
 * Builds the users form on the shared person-grid base. It wires a TdmlPerson_D data module, a
 * system-user toggle button, the tree panel's new-class button and a grid whose three link columns
 * carry the tags -11, -12 and -13. Each link click first passes MayRunLinks (the edit right, a
 * loaded non-empty dataset, browse mode), then the data module's general refusal, then the refusal
 * for that action. The dialogs sit behind replaceable std::function members. Each Query refreshes
 * the toggle button from the focused row.
 */
#include "TfrmPerson.h"

#include "AssemblyUtils.h"
#include "DBGrid.h"
#include "DBGridColumns.h"
#include "DeptUtils.h"
#include "IModuleForm.h"
#include "MessageBoxes.h"
#include "PublicUtils.h"
#include "RuleOutcomes.h"
#include "TDeptTreeView.h"
#include "TTreePanel.h"
#include "TdlgDept_Edit.h"
#include "TdlgModifyPassword_New.h"
#include "TdlgPersonEdit.h"
#include "TdlgUserRightSet.h"
#include "TdmlPerson_D.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTableView>

namespace {

// Shown by MayRunLinks when the form lacks the edit right.
const QString kNoRight = QStringLiteral("您没有运行该功能的权限！如果需要，请与管理联系开通该功能权限！");

} // namespace

TfrmPerson::TfrmPerson(QWidget* owner) : TfrmBasePersonGrid(owner) {
    setObjectName(QStringLiteral("frmPerson"));
    setWindowTitle(QStringLiteral("人员基本信息"));

    dml = new TdmlPerson_D(this);
    SetDataModule(dml);
    SetConnection(GetConnection());

    // The caption starts as the non-user one because no rows are loaded yet; UpdateSysUserButton
    // sets the real caption after Query.
    btnSetSysUser = new QPushButton(SysUserCaption(false), pnlConditionBody);
    btnSetSysUser->setObjectName(QStringLiteral("btnSetSysUser"));
    AddCondition(btnSetSysUser);
    connect(btnSetSysUser, &QPushButton::clicked, this,
            [this] { Guarded([this] { btnSetSysUserClick(); }); });

    // The tree panel's own new-class button is reused rather than a new one; its click opens the
    // department dialog, then reloads the tree and re-queries.
    vtButton1 = pnlTree->btnNewClass;
    vtButton1->setObjectName(QStringLiteral("vtButton1"));
    connect(vtButton1, &QPushButton::clicked, this, [this] { Guarded([this] { vtButton1Click(); }); });

    grid::DBGridColumns* columns = grdEdit->columns();
    // Clearing first leaves only the columns added below, whatever the base grid set up.
    columns->clear();
    columns->add(QStringLiteral("PERSON_ID"), QStringLiteral("工号"), 80);
    columns->add(QStringLiteral("PERSON_NAME"), QStringLiteral("姓名"), 90);
    columns->add(QStringLiteral("DeptName"), QStringLiteral("任职部门"), 110);
    columns->add(QStringLiteral("PERSON_RZGW"), QStringLiteral("任职岗位"), 90);
    columns->add(QStringLiteral("PERSON_PHONE"), QStringLiteral("手机"), 100);
    columns->add(QStringLiteral("PERSON_SYSUSER"), QStringLiteral("系统用户"), 60)->setCheckBoxes(true);
    columns->add(QStringLiteral("PERSON_ISMANAGER"), QStringLiteral("管理员"), 60)->setCheckBoxes(true);
    columns->add(QStringLiteral("PERSON_TY"), QStringLiteral("停用"), 50)->setCheckBoxes(true);
    // The link columns show a fixed text whatever the row holds; the last one offers the
    // opposite of the row's disabled mark.
    auto link = [&](const char* field, int tag, const QStringList& texts) {
        // Each link column binds the same field as a check-box column, with a blank caption. The
        // pick list maps "Y", "N" and empty to the three texts, so PERSON_TY "Y" shows 启用, "N"
        // shows 停用 and empty shows 启用.
        grid::DBGridColumn* c = columns->add(QLatin1String(field), QStringLiteral(" "), 64);
        c->setTag(tag);
        c->setAlignment(Qt::AlignCenter);
        c->setReadOnly(true);
        c->setAction(true);
        c->setPickList(texts, {QStringLiteral("Y"), QStringLiteral("N"), QString()});
    };
    const QString rights = QStringLiteral("权限");
    const QString reset = QStringLiteral("重置密码");
    link("PERSON_SYSUSER", kRightsColumn, {rights, rights, rights});
    link("PERSON_ISMANAGER", kPasswordColumn, {reset, reset, reset});
    link("PERSON_TY", kDisableColumn,
         {QStringLiteral("启用"), QStringLiteral("停用"), QStringLiteral("启用")});
    // The frozen view may be absent; clicks in either view reach the same handler.
    for (QTableView* view : {grdEdit->view(), grdEdit->frozenView()}) {
        if (!view)
            continue;
        connect(view, &QTableView::clicked, this, [this](const QModelIndex& index) {
            const grid::DBGridColumn* column = grdEdit->columns()->at(index.column());
            // Only the link tags pass: -12 passes because -12 <= -11 and -12 >= -13. Every other
            // tag is ignored, and so is a column index with no column.
            if (column && column->tag() <= kRightsColumn && column->tag() >= kDisableColumn)
                Guarded([this, tag = column->tag()] { grdEditCellClick(tag); });
        });
    }

    dlgEdit = new TdlgPersonEdit(this);
    SetCardEdit(dlgEdit);

    // The default rights dialog loads users, rights and switches, in that order, before it is
    // shown modally.
    ShowRightsDialog = [](const QString& userId) {
        TdlgUserRightSet dialog;
        dialog.UserID = userId;
        dialog.LoadUsers();
        dialog.LoadRights();
        dialog.LoadSwitches();
        dialog.exec();
    };
    ShowResetDialog = [](const QString& userId, const QString& userName) {
        TdlgModifyPassword_New dialog;
        dialog.ResetUserID = userId;
        dialog.ResetUserName = userName;
        dialog.ResetMode = true;
        dialog.Initialise();
        dialog.exec();
    };
    NewDeptDialog = [] { ShowNewDeptDialog(); };

    // The department tree starts before the first Query(0), which loads the initial rows.
    StartDeptTree(dml);
    Query(0);
}

// Refreshes the button after the base applies rights, because its enabled state depends on
// CanEdit.
void TfrmPerson::ApplyRights() {
    TfrmBasePersonGrid::ApplyRights();
    UpdateSysUserButton();
}

void TfrmPerson::Query(int mode) {
    if (!dml || !dml->Connection)
        return;
    // Mode 0 uses the default condition; any other mode takes the one the user entered.
    dml->Query(mode, mode == 0 ? QueryCondition() : GetQueryCondition());
    UpdateSysUserButton();
}

// Tag 1 means the focused row is already a system user, so a click cancels it; 0 means a click
// sets it. The button is enabled only with rows, the edit right and browse mode.
void TfrmPerson::UpdateSysUserButton() {
    if (!btnSetSysUser || !dml)
        return;
    const db::ClientDataSet* ds = dml->qryClientData;
    const bool rows = ds->active() && !ds->isEmpty();
    const bool sysUser = rows && dml->IsSysUser();
    btnSetSysUser->setText(SysUserCaption(sysUser));
    btnSetSysUser->setProperty("Tag", sysUser ? 1 : 0);
    btnSetSysUser->setEnabled(rows && CanEdit && EditMode == emBrowse);
}

bool TfrmPerson::MayRunLinks() {
    // The actions change users: the right to edit this function is checked when they run.
    if (!CanEdit) {
        // A missing edit right is reported; an empty or inactive dataset or an edit in progress
        // refuses silently.
        ShowInfoBox(kNoRight);
        return false;
    }
    const db::ClientDataSet* ds = dml->qryClientData;
    return ds->active() && !ds->isEmpty() && EditMode == emBrowse;
}

void TfrmPerson::btnSetSysUserClick() {
    if (!MayRunLinks())
        return;
    // The action follows the Tag set by UpdateSysUserButton, not the caption.
    const bool set = btnSetSysUser->property("Tag").toInt() == 0;
    const QString refusal = dml->SysUserRefusal(set);
    if (!refusal.isEmpty()) {
        ShowInfoBox(refusal);
        return;
    }
    const QString name = dml->qryClientData->value(QStringLiteral("PERSON_NAME")).toString().trimmed();
    if (ShowYesNoBox(set ? QStringLiteral("您确定要将用户【%1】设置为系统用户？").arg(name)
                         : QStringLiteral("您确定要将用户【%1】取消系统用户？").arg(name)))
        dml->SetSysUser(set);
    // Runs even when the user answers no, so the caption and Tag always match the focused row.
    UpdateSysUserButton();
}

void TfrmPerson::vtButton1Click() {
    if (NewDeptDialog)
        NewDeptDialog();
    ReloadDeptTree();
    Query(0);
}

void TfrmPerson::grdEditCellClick(int columnTag) {
    if (!MayRunLinks())
        return;
    // An empty refusal means the action may go on; any text is shown and ends the click.
    const QString refusal = dml->LinkRefusal();
    if (!refusal.isEmpty()) {
        ShowInfoBox(refusal);
        return;
    }
    if (columnTag == kRightsColumn)
        OpenRights();
    else if (columnTag == kPasswordColumn)
        ResetPassword();
    else if (columnTag == kDisableColumn)
        ToggleDisabled();
}

void TfrmPerson::OpenRights() {
    // The refusal depends on whether the logged-in user manages users and on their ID, compared
    // against the focused row.
    const QString refusal = dml->RightsRefusal(IsUserManager(), GetUserID());
    if (!refusal.isEmpty()) {
        ShowInfoBox(refusal);
        return;
    }
    if (ShowRightsDialog)
        ShowRightsDialog(dml->qryClientData->value(QStringLiteral("PERSON_ID")).toString().trimmed());
}

void TfrmPerson::ResetPassword() {
    // Only the manager flag is passed; the reset dialog gets the focused row's trimmed ID and
    // name.
    const QString refusal = dml->ResetPasswordRefusal(IsUserManager());
    if (!refusal.isEmpty()) {
        ShowInfoBox(refusal);
        return;
    }
    if (ShowResetDialog)
        ShowResetDialog(dml->qryClientData->value(QStringLiteral("PERSON_ID")).toString().trimmed(),
                        dml->qryClientData->value(QStringLiteral("PERSON_NAME")).toString().trimmed());
}

void TfrmPerson::ToggleDisabled() {
    // The data module's toggle gets the confirmed flag that RunAsking passes to the callback.
    RunAsking([this](bool confirmed) { return dml->ToggleDisabled(confirmed); });
}

#include "moc_TfrmPerson.cpp"
