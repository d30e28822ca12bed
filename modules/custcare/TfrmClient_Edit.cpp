/*
 * Client card editor that builds its bound controls into the base card's content grid once a data
 * module is set. It wires an auto-number button and four dictionary drop-downs whose links are
 * kept in lnkDicts. BuildControls is called from both Initialise and ApplyRights, so whichever
 * runs first with a data module creates the controls and later calls do nothing. ApplyRights then
 * keeps the disabled-time field read-only, and enables the auto-number button and the dictionary
 * links only outside browse mode.
 */
#include "TfrmClient_Edit.h"

#include "AssemblyUtils.h"
#include "CardControls.h"
#include "ClientDataSet.h"
#include "DBCheckBox.h"
#include "DBComboBox.h"
#include "DBDateEdit.h"
#include "DBEdit.h"
#include "DictLinks.h"
#include "TDictLink.h"
#include "TdmlClient_D.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

// No data controls are made here; DataModule may not be set yet, so BuildControls waits for
// Initialise or ApplyRights.
TfrmClient_Edit::TfrmClient_Edit(QWidget* owner) : TfrmBaseCardEdit(owner) {
    setObjectName(QStringLiteral("frmClient_Edit"));
    setWindowTitle(QStringLiteral("客户维护"));
    lblModuleCaption->setText(QStringLiteral("客户维护"));
    pnlHeader->hide();
    btnCopy->hide();
    resize(820, 560);
}

void TfrmClient_Edit::BuildControls() {
    // Returns once the controls exist, with edtClientNumber as the marker, or while there is no
    // data module to bind to.
    if (edtClientNumber || !DataModule)
        return;
    db::DataSource* source = DataModule->dsData;
    QGridLayout* grid = ContentLayout;
    // New pairs go below any rows the base card already placed in the grid.
    int row = grid->rowCount();
    int column = 0;
    // put returns the caption label that PutCardPair creates, which dictCombo names and hands to
    // its TDictLink.
    auto put = [&](const QString& label, QWidget* control) {
        return PutCardPair(grid, row, column, label, control, pnlContent);
    };
    // A drop-down of a dictionary sort whose label opens that dictionary while editing.
    auto dictCombo = [&](const QString& label, const char* field, const QString& sort) {
        auto* c = new dbctrls::DBComboBox(pnlContent);
        c->setObjectName(QStringLiteral("cbx") + QLatin1String(field));
        // The combo is editable, so a value can be typed as well as picked from the dictionary.
        c->setEditable(true);
        c->bind(source, QLatin1String(field));
        QLabel* caption = put(label, c);
        caption->setObjectName(QStringLiteral("lbl") + QLatin1String(field));
        // Each link is stored so that Initialise can fill its combo and ApplyRights can switch its
        // editing state.
        lnkDicts.push_back(new TDictLink(caption, c, sort, DictFunctionParams(sort), this));
    };
    edtClientNumber = NewCardEdit(pnlContent, source, "ClientNumber");
    btnAutoNumber = NewAutoNumberButton(pnlContent);
    connect(btnAutoNumber, &QPushButton::clicked, this,
            [this] { Guarded([this] { btnAutoNumberClick(); }); });
    put(QStringLiteral("客户编码(*)："), NewEditBox(pnlContent, edtClientNumber, btnAutoNumber));
    put(QStringLiteral("客户名称(*)："), NewCardEdit(pnlContent, source, "ClientName"));
    put(QStringLiteral("助记码："), NewCardEdit(pnlContent, source, "SpellCode"));
    put(QStringLiteral("手机号码："), NewCardEdit(pnlContent, source, "MobilePhone"));
    put(QStringLiteral("生日："), NewCardDate(pnlContent, source, "Birthday"));
    auto* sex = new dbctrls::DBComboBox(pnlContent);
    sex->setObjectName(QStringLiteral("cbxSex"));
    // Each of the two choices stores its own text as the value.
    for (const QString& s : {QStringLiteral("男"), QStringLiteral("女")})
        sex->addValueItem(s, s);
    sex->bind(source, QStringLiteral("Sex"));
    put(QStringLiteral("性别："), sex);
    dictCombo(QStringLiteral("地区："), "Area", QStringLiteral("地区"));
    dictCombo(QStringLiteral("客户类型："), "ClientStyle", QStringLiteral("客户类型"));
    dictCombo(QStringLiteral("客户来源："), "ClientSource", QStringLiteral("客户来源"));
    const std::pair<const char*, const char*> plain[] = {{"Telephone", "电话传真："},
                                                         {"Email", "电子邮件："},
                                                         {"ClientLinker", "联系人："},
                                                         {"Address", "通讯地址："},
                                                         {"DriveCard", "驾驶证号："}};
    for (const auto& [field, label] : plain)
        put(QString::fromUtf8(label), NewCardEdit(pnlContent, source, field));
    dictCombo(QStringLiteral("短信群组："), "SMSGroup", QStringLiteral("短信群组"));
    const std::pair<const char*, const char*> invoice[] = {
        {"Company", "公司："},       {"InvoiceName", "开票名称："}, {"InvoiceAddress", "开票地址："},
        {"AccountNumber", "帐号："}, {"TaxNumber", "税号："},       {"Bank", "开户银行："}};
    for (const auto& [field, label] : invoice)
        put(QString::fromUtf8(label), NewCardEdit(pnlContent, source, field));
    auto* member = new dbctrls::DBCheckBox(QStringLiteral("会员"), pnlContent);
    member->setObjectName(QStringLiteral("chkMemberSign"));
    // The bound field holds "Y" when checked and "N" when unchecked.
    member->setProperty("valueChecked", QStringLiteral("Y"));
    member->setProperty("valueUnchecked", QStringLiteral("N"));
    member->bind(source, QStringLiteral("MemberSign"));
    // Pairs with an empty caption put the disabled check box and the member check box in
    // consecutive cells.
    put(QString(), NewDisabledCheckBox(pnlContent, source));
    put(QString(), member);
    edtDisabledTime = NewCardEdit(pnlContent, source, "DisabledTime");
    put(QStringLiteral("停用时间："), edtDisabledTime);
    // A part-filled last row is closed so the memo row starts on a fresh row.
    if (column != 0)
        ++row;
    AddCardMemoRow(grid, row, pnlContent, source, 40);
    AddCardStamps(pnlFooter, source);
}

// Builds first so the base Initialise finds the controls, then loads each dictionary combo and
// reapplies rights to set the new controls' states.
void TfrmClient_Edit::Initialise() {
    BuildControls();
    TfrmBaseCardEdit::Initialise();
    for (TDictLink* link : lnkDicts)
        link->FillCombo();
    ApplyRights();
}

void TfrmClient_Edit::ApplyRights() {
    BuildControls();
    TfrmBaseCardEdit::ApplyRights();
    if (!edtClientNumber)
        return;
    // The disabled time is shown only; it stays read-only in every edit mode.
    edtDisabledTime->setReadOnly(true);
    btnAutoNumber->setEnabled(EditMode != emBrowse);
    for (TDictLink* link : lnkDicts)
        link->SetEditing(EditMode != emBrowse);
}

// Does nothing when the data module is not a TdmlClient_D.
void TfrmClient_Edit::btnAutoNumberClick() {
    if (auto* dml = qobject_cast<TdmlClient_D*>(DataModule))
        dml->AssignClientNumber();
}

#include "moc_TfrmClient_Edit.cpp"
