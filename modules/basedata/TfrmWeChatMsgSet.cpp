/*
 * Lists the WeChat template-message definitions in a read-only grid, with an editing panel put
 * above it. The panel holds three side-by-side grids bound to the data module's source; each has a
 * one-line control in row 0 and a memo in row 1. The panel's Save and Cancel call the toolbar
 * handlers through BindButton. ApplyRights copies the toolbar's enabled states, makes the panel
 * read-only while browsing, and shows it when editing. New, Copy and Edit run the toolbar base
 * first and then focus pnl1.
 */
#include "TfrmWeChatMsgSet.h"

#include "AssemblyUtils.h"
#include "BasisUtils.h"
#include "CardControls.h"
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

#include <QGridLayout>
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
    // The form's connection is passed on through SetConnection before the type combo and dml->Open
    // read data.
    SetConnection(GetConnection());
    db::DataSource* source = dml->dsData;

    pnlEditPanel = new QFrame(pnlEdit);
    pnlEditPanel->setObjectName(QStringLiteral("pnlEditPanel"));
    auto* outer = new QVBoxLayout(pnlEditPanel);
    outer->setContentsMargins(8, 8, 8, 8);
    auto* row = new QHBoxLayout;
    outer->addLayout(row);
    // Each panel holds a caption beside its box on the first line and a caption beside its memo below;
    // the lines of the three panels line up, and the panel keeps to its contents' height.
    auto makePanel = [&](const char* name, QFrame*& panel) {
        panel = new QFrame(pnlEditPanel);
        panel->setObjectName(QLatin1String(name));
        auto* layout = new QGridLayout(panel);
        layout->setContentsMargins(4, 0, 4, 0);
        // Column 1 takes the spare width for the boxes, and row 2 takes the spare height so the
        // two filled rows stay at the top.
        layout->setColumnStretch(1, 1);
        layout->setRowStretch(2, 1);
        // pnl1 and pnl2 a third of the width each, pnl3 the rest, also after a resize.
        row->addWidget(panel, 1);
        return layout;
    };
    QGridLayout* grid1 = makePanel("pnl1", pnl1);
    QGridLayout* grid2 = makePanel("pnl2", pnl2);
    QGridLayout* grid3 = makePanel("pnl3", pnl3);
    auto memo = [&](QFrame* panel, const char* name, const char* field) {
        auto* m = new dbctrls::DBMemo(panel);
        m->setObjectName(QLatin1String(name));
        // All three memos have the same fixed height, so the second rows line up across the
        // panels.
        m->setFixedHeight(72);
        m->bind(source, QLatin1String(field));
        return m;
    };
    auto put = [](QGridLayout* grid, int line, const QString& caption, QWidget* box) {
        auto* l = new QLabel(caption, grid->parentWidget());
        // A memo's caption stands at its first line, a box's in the middle of the box.
        const bool tall = qobject_cast<dbctrls::DBMemo*>(box) != nullptr;
        grid->addWidget(l, line, 0, tall ? Qt::AlignRight | Qt::AlignTop : Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(box, line, 1);
        return l;
    };

    cboType = new dbctrls::DBComboBox(pnl1);
    cboType->setObjectName(QStringLiteral("cboType"));
    cboType->bind(source, QStringLiteral("Type"));
    lblType = put(grid1, 0, QStringLiteral("消息类型："), cboType);
    memMsgContent = memo(pnl1, "memMsgContent", "MsgContent");
    put(grid1, 1, QStringLiteral("消息标准模板："), memMsgContent);

    edtID = new dbctrls::DBEdit(pnl2);
    edtID->setObjectName(QStringLiteral("edtID"));
    edtID->bind(source, QStringLiteral("ID"));
    put(grid2, 0, QStringLiteral("模板ID："), edtID);
    memMsgTitle = memo(pnl2, "memMsgTitle", "MsgTitle");
    put(grid2, 1, QStringLiteral("消息头："), memMsgTitle);

    chkEnabled = new dbctrls::DBCheckBox(QStringLiteral("启用"), pnl3);
    chkEnabled->setObjectName(QStringLiteral("chkEnabled"));
    chkEnabled->setValues(QStringLiteral("Y"), QStringLiteral("N"));
    chkEnabled->bind(source, QStringLiteral("Enabled"));
    dtpEnabledTime = new dbctrls::DBDateEdit(pnl3);
    dtpEnabledTime->setObjectName(QStringLiteral("dtpEnabledTime"));
    dtpEnabledTime->bind(source, QStringLiteral("EnabledTime"));
    // The enable date and the enable checkbox share one cell beside one caption.
    put(grid3, 0, QStringLiteral("启用时间："), NewEditBox(pnl3, dtpEnabledTime, chkEnabled));
    memMsgFooter = memo(pnl3, "memMsgFooter", "MsgFooter");
    put(grid3, 1, QStringLiteral("消息尾："), memMsgFooter);
    // The first lines are as high as the highest of their boxes in all three panels.
    int line = 0;
    // If the size hints were, say, 24, 22, 24 and 20 pixels, every row 0 would get a minimum
    // height of 24.
    for (QWidget* box : {static_cast<QWidget*>(cboType), static_cast<QWidget*>(edtID),
                         static_cast<QWidget*>(dtpEnabledTime), static_cast<QWidget*>(chkEnabled)})
        line = qMax(line, box->sizeHint().height());
    for (QGridLayout* grid : {grid1, grid2, grid3})
        grid->setRowMinimumHeight(0, line);

    auto* foot = new QHBoxLayout;
    foot->addStretch(1);
    btnPanelSave = new QPushButton(QStringLiteral("保存(F9)"), pnlEditPanel);
    btnPanelSave->setObjectName(QStringLiteral("btnPanelSave"));
    btnPanelCancel = new QPushButton(QStringLiteral("取消(Esc)"), pnlEditPanel);
    btnPanelCancel->setObjectName(QStringLiteral("btnPanelCancel"));
    foot->addWidget(btnPanelSave);
    foot->addWidget(btnPanelCancel);
    outer->addLayout(foot);
    // The Maximum vertical policy stops the panel from growing past its own size hint, which
    // leaves the height to the grid.
    pnlEditPanel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    // The panel buttons call the same toolbar handlers as the toolbar's Save and Cancel.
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
    // The type combo is filled once here, from the dictionary sort "微信模板消息类型".
    lnkType->FillCombo();

    grid::DBGridColumns* columns = grdEdit->columns();
    columns->clear();
    const std::pair<const char*, const char*> shown[] = {
        {"Type", "消息类型"},        {"ID", "模板ID"},        {"MsgContent", "消息标准模板"},
        {"MsgTitle", "消息头"},      {"MsgFooter", "消息尾"}, {"Enabled", "启用"},
        {"EnabledTime", "启用日期"}, {"Updater", "变更人"},   {"UpdateTime", "变更日期"}};
    for (const auto& [field, title] : shown)
        columns->add(QLatin1String(field), QString::fromUtf8(title));
    // Enabled is the only column shown as checkboxes.
    columns->find(QStringLiteral("Enabled"))->setCheckBoxes(true);
    // The grid is read-only: a field error goes to the panel's control alone.
    grdEdit->setTag(-1);

    // The definitions are opened at construction with no search text.
    dml->Open();
}

void TfrmWeChatMsgSet::Initialise() {
    TfrmBaseCardGrid::Initialise();
    // Rights are applied again once the base initialisation has run, so the panel matches the edit
    // mode.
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
    // The panel buttons follow the toolbar's Save and Cancel states, which the base ApplyRights
    // has just set.
    btnPanelSave->setEnabled(btnSave->isEnabled());
    btnPanelCancel->setEnabled(btnCancel->isEnabled());
    const bool browsing = EditMode == emBrowse;
    SetPanelReadOnly(pnlEditPanel, browsing);
    if (lnkType)
        lnkType->SetEditing(!browsing);
    // Editing always shows the panel; going back to browse leaves its visibility as it is.
    if (!browsing)
        pnlEditPanel->show();
}

void TfrmWeChatMsgSet::btnNewClick() {
    TfrmBaseToolbar::btnNewClick();
    // Focus goes to pnl1's first edit control, which is the type combo.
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
    // Only while browsing, a double click shows a hidden panel or hides a shown one.
    if (EditMode == emBrowse)
        pnlEditPanel->setVisible(pnlEditPanel->isHidden());
}

#include "moc_TfrmWeChatMsgSet.cpp"
