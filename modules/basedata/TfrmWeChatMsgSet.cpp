#include "TfrmWeChatMsgSet.h"

#include "AssemblyUtils.h"
#include "BasisUtils.h"
#include "DBCheckBox.h"
#include "DBComboBox.h"
#include "DBDateEdit.h"
#include "DBEdit.h"
#include "DBGrid.h"
#include "DBGridColumns.h"
#include "DBMemo.h"
#include "DictLinks.h"
#include "ModuleUtils.h"
#include "TDictLink.h"
#include "TdmlWeChatMsgSet_D.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TfrmWeChatMsgSet::TfrmWeChatMsgSet(QWidget* owner) : TfrmBaseCardGrid(owner) {
    setObjectName(QStringLiteral("frmWeChatMsgSet"));
    setWindowTitle(QStringLiteral("微信模板消息设置"));
    // Edited in the panel: the toolbar keeps its Save and Cancel.
    pnlBtnSave->show();
    pnlBtnCancel->show();

    dml = new TdmlWeChatMsgSet_D(this);
    SetDataModule(dml);
    SetConnection(GetConnection());
    db::DataSource* source = dml->dsData;

    pnlEditPanel = new QFrame(pnlEdit);
    pnlEditPanel->setObjectName(QStringLiteral("pnlEditPanel"));
    auto* outer = new QVBoxLayout(pnlEditPanel);
    outer->setContentsMargins(8, 8, 8, 8);
    auto* row = new QHBoxLayout;
    outer->addLayout(row);
    auto makePanel = [&](const char* name) {
        auto* panel = new QFrame(pnlEditPanel);
        panel->setObjectName(QLatin1String(name));
        auto* layout = new QVBoxLayout(panel);
        layout->setContentsMargins(4, 0, 4, 0);
        // pnl1 and pnl2 a third of the width each, pnl3 the rest, also after a resize.
        row->addWidget(panel, 1);
        return panel;
    };
    pnl1 = makePanel("pnl1");
    pnl2 = makePanel("pnl2");
    pnl3 = makePanel("pnl3");
    auto memo = [&](QFrame* panel, const char* name, const char* field) {
        auto* m = new dbctrls::DBMemo(panel);
        m->setObjectName(QLatin1String(name));
        m->setFixedHeight(72);
        m->bind(source, QLatin1String(field));
        return m;
    };
    auto label = [](QFrame* panel, const QString& caption) {
        auto* l = new QLabel(caption, panel);
        panel->layout()->addWidget(l);
        return l;
    };

    lblType = label(pnl1, QStringLiteral("消息类型："));
    cboType = new dbctrls::DBComboBox(pnl1);
    cboType->setObjectName(QStringLiteral("cboType"));
    cboType->bind(source, QStringLiteral("Type"));
    pnl1->layout()->addWidget(cboType);
    label(pnl1, QStringLiteral("消息标准模板："));
    memMsgContent = memo(pnl1, "memMsgContent", "MsgContent");
    pnl1->layout()->addWidget(memMsgContent);

    label(pnl2, QStringLiteral("模板ID："));
    edtID = new dbctrls::DBEdit(pnl2);
    edtID->setObjectName(QStringLiteral("edtID"));
    edtID->bind(source, QStringLiteral("ID"));
    pnl2->layout()->addWidget(edtID);
    label(pnl2, QStringLiteral("消息头："));
    memMsgTitle = memo(pnl2, "memMsgTitle", "MsgTitle");
    pnl2->layout()->addWidget(memMsgTitle);

    auto* line = new QHBoxLayout;
    chkEnabled = new dbctrls::DBCheckBox(QStringLiteral("启用"), pnl3);
    chkEnabled->setObjectName(QStringLiteral("chkEnabled"));
    chkEnabled->setValues(QStringLiteral("Y"), QStringLiteral("N"));
    chkEnabled->bind(source, QStringLiteral("Enabled"));
    line->addWidget(chkEnabled);
    line->addWidget(new QLabel(QStringLiteral("启用时间："), pnl3));
    dtpEnabledTime = new dbctrls::DBDateEdit(pnl3);
    dtpEnabledTime->setObjectName(QStringLiteral("dtpEnabledTime"));
    dtpEnabledTime->bind(source, QStringLiteral("EnabledTime"));
    line->addWidget(dtpEnabledTime, 1);
    static_cast<QVBoxLayout*>(pnl3->layout())->addLayout(line);
    label(pnl3, QStringLiteral("消息尾："));
    memMsgFooter = memo(pnl3, "memMsgFooter", "MsgFooter");
    pnl3->layout()->addWidget(memMsgFooter);

    auto* foot = new QHBoxLayout;
    foot->addStretch(1);
    btnPanelSave = new QPushButton(QStringLiteral("保存(F9)"), pnlEditPanel);
    btnPanelSave->setObjectName(QStringLiteral("btnPanelSave"));
    btnPanelCancel = new QPushButton(QStringLiteral("取消(Esc)"), pnlEditPanel);
    btnPanelCancel->setObjectName(QStringLiteral("btnPanelCancel"));
    foot->addWidget(btnPanelSave);
    foot->addWidget(btnPanelCancel);
    outer->addLayout(foot);
    BindButton(btnPanelSave, &TfrmBaseToolbar::btnSaveClick);
    BindButton(btnPanelCancel, &TfrmBaseToolbar::btnCancelClick);

    // Above the grid.
    if (auto* editLayout = qobject_cast<QBoxLayout*>(pnlEdit->layout()))
        editLayout->insertWidget(0, pnlEditPanel);

    lnkType =
        new TDictLink(lblType, cboType, QStringLiteral("微信模板消息类型"),
                      DictDialogParams(QStringLiteral("微信模板消息"), QStringLiteral("微信模板消息类型"),
                                       QStringLiteral("类型名称"), QStringLiteral("类型值")),
                      this);
    lnkType->FillCombo();

    grid::DBGridColumns* columns = grdEdit->columns();
    columns->clear();
    const std::pair<const char*, const char*> shown[] = {
        {"Type", "消息类型"},        {"ID", "模板ID"},        {"MsgContent", "消息标准模板"},
        {"MsgTitle", "消息头"},      {"MsgFooter", "消息尾"}, {"Enabled", "启用"},
        {"EnabledTime", "启用日期"}, {"Updater", "变更人"},   {"UpdateTime", "变更日期"}};
    for (const auto& [field, title] : shown)
        columns->add(QLatin1String(field), QString::fromUtf8(title));
    columns->find(QStringLiteral("Enabled"))->setCheckBoxes(true);
    // The grid is read-only: a field error goes to the panel's control alone.
    grdEdit->setTag(-1);

    dml->Open();
}

void TfrmWeChatMsgSet::Initialise() {
    TfrmBaseCardGrid::Initialise();
    ApplyRights();
}

void TfrmWeChatMsgSet::Query(int) {
    if (dml && dml->Connection)
        dml->Open();
}

void TfrmWeChatMsgSet::ApplyRights() {
    TfrmBaseCardGrid::ApplyRights();
    if (!btnPanelSave)
        return; // still being created
    btnPanelSave->setEnabled(btnSave->isEnabled());
    btnPanelCancel->setEnabled(btnCancel->isEnabled());
    const bool browsing = EditMode == emBrowse;
    SetPanelReadOnly(pnlEditPanel, browsing);
    if (lnkType)
        lnkType->SetEditing(!browsing);
    if (!browsing)
        pnlEditPanel->show();
}

void TfrmWeChatMsgSet::btnNewClick() {
    TfrmBaseToolbar::btnNewClick();
    FocusFirstEditControl(pnl1);
}

void TfrmWeChatMsgSet::btnCopyClick() {
    TfrmBaseToolbar::btnCopyClick();
    FocusFirstEditControl(pnl1);
}

void TfrmWeChatMsgSet::btnEditClick() {
    TfrmBaseToolbar::btnEditClick();
    FocusFirstEditControl(pnl1);
}

void TfrmWeChatMsgSet::grdEditDblClick() {
    if (EditMode == emBrowse)
        pnlEditPanel->setVisible(pnlEditPanel->isHidden());
}

#include "moc_TfrmWeChatMsgSet.cpp"
