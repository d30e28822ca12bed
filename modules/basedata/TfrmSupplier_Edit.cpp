/*
 * Builds the supplier card. The constructor only sets captions and size; BuildControls creates the
 * bound controls once a data module is set, and it does nothing once edtClientNumber exists.
 * Initialise and ApplyRights both call BuildControls first, so whichever runs first builds the
 * card. Initialise then fills the kind and area combos through their dictionary links, and
 * ApplyRights sets which controls can be used from EditMode. The auto-number button hands the work
 * to the supplier data module.
 */
#include "TfrmSupplier_Edit.h"

#include "BasisUtils.h"
#include "ClientDataSet.h"
#include "DBCheckBox.h"
#include "DBComboBox.h"
#include "DBEdit.h"
#include "DBText.h"
#include "DictLinks.h"
#include "TDictLink.h"
#include "TUpperCaseValidator.h"
#include "TdmlSupplier_D.h"

#include <QBoxLayout>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace {

// These are the dialog parameters for the two dictionary links, built once as static strings: the
// dialog caption, the sort, and the column captions.
const QString kStyleParams = DictDialogParams(QStringLiteral("供应商类型维护"), QStringLiteral("供应商类型"),
                                              QStringLiteral("供应商类型名称"), QStringLiteral("类型值"));
const QString kAreaParams = DictDialogParams(QStringLiteral("地区维护"), QStringLiteral("地区"),
                                             QStringLiteral("地区名称"), QStringLiteral("类型值"));

// Creates a read-only text bound to a field and named "lbl" plus the field name, so "TotalSum"
// gives "lblTotalSum".
dbctrls::DBText* text(QWidget* parent, db::DataSource* source, const char* field) {
    auto* t = new dbctrls::DBText(parent);
    t->setObjectName(QStringLiteral("lbl") + QLatin1String(field));
    t->bind(source, QLatin1String(field));
    return t;
}

} // namespace

TfrmSupplier_Edit::TfrmSupplier_Edit(QWidget* owner) : TfrmBaseCardEdit(owner) {
    setObjectName(QStringLiteral("frmSupplier_Edit"));
    setWindowTitle(QStringLiteral("供应商维护"));
    lblModuleCaption->setText(QStringLiteral("供应商维护"));
    pnlHeader->hide();
    btnCopy->hide();
    btnNew->setFixedWidth(64);
    pnlBtnNew->setFixedWidth(78);
    resize(780, 560);
}

void TfrmSupplier_Edit::BuildControls() {
    // The function returns if the controls already exist or there is no data module, so repeated
    // calls from Initialise and ApplyRights build the card only once.
    if (edtClientNumber || !DataModule)
        return;
    db::DataSource* source = DataModule->dsData;
    QGridLayout* grid = ContentLayout;
    // New pairs start below any rows the base card has already put in ContentLayout.
    int row = grid->rowCount();
    int column = 0;
    // put captures row and column by reference so PutCardPair can move along the grid, and it
    // returns the caption label that the kind and area links need.
    auto put = [&](const QString& label, QWidget* control) {
        return PutCardPair(grid, row, column, label, control, pnlContent);
    };

    edtClientNumber = NewCardEdit(pnlContent, source, "ClientNumber");
    // The validator gives the supplier number upper case, and the mnemonic code below gets the
    // same treatment.
    edtClientNumber->setValidator(new TUpperCaseValidator(edtClientNumber));
    btnAutoNumber = NewAutoNumberButton(pnlContent);
    connect(btnAutoNumber, &QPushButton::clicked, this,
            [this] { Guarded([this] { btnAutoNumberClick(); }); });
    // The number field and the auto-number button share one cell.
    put(QStringLiteral("供应商编码(*)："), NewEditBox(pnlContent, edtClientNumber, btnAutoNumber));
    put(QStringLiteral("供应商名称(*)："), NewCardEdit(pnlContent, source, "ClientName"));
    auto* spell = NewCardEdit(pnlContent, source, "SpellCode");
    spell->setValidator(new TUpperCaseValidator(spell));
    put(QStringLiteral("助记码："), spell);
    put(QStringLiteral("供应商分类："), NewCardEdit(pnlContent, source, "ClientSort"));
    cboClientStyle = new dbctrls::DBComboBox(pnlContent);
    cboClientStyle->setObjectName(QStringLiteral("cboClientStyle"));
    cboClientStyle->bind(source, QStringLiteral("ClientStyle"));
    lblClientStyle = put(QStringLiteral("供应商类型："), cboClientStyle);
    lblClientStyle->setObjectName(QStringLiteral("lblClientStyle"));
    cboArea = new dbctrls::DBComboBox(pnlContent);
    cboArea->setObjectName(QStringLiteral("cboArea"));
    cboArea->bind(source, QStringLiteral("Area"));
    lblArea = put(QStringLiteral("地区："), cboArea);
    lblArea->setObjectName(QStringLiteral("lblArea"));
    // Each entry pairs a field with its caption, and the entries are laid out in this order as
    // plain bound edits.
    const std::pair<const char*, const char*> plain[] = {{"ClientLinker", "对方联系人："},
                                                         {"Linker", "本方联系人："},
                                                         {"Telephone", "电话传真："},
                                                         {"MobilePhone", "手机号码："},
                                                         {"Email", "电子邮件："},
                                                         {"ZipCode", "邮政编码："},
                                                         {"OtherContact", "其它通讯方式："},
                                                         {"Address", "通讯地址："},
                                                         {"InvoiceName", "开票名称："},
                                                         {"InvoiceAddress", "开票地址："},
                                                         {"Bank", "开户银行："},
                                                         {"AccountNumber", "帐号："},
                                                         {"TaxNumber", "税号："},
                                                         {"InitSum", "期初欠款："}};
    for (const auto& [field, label] : plain)
        put(QString::fromUtf8(label), NewCardEdit(pnlContent, source, field));
    // The balances follow the opening debt and purchasing; they are shown, not typed.
    put(QStringLiteral("已支付欠款："), text(pnlContent, source, "BeforeSum"));
    put(QStringLiteral("总欠款："), text(pnlContent, source, "TotalSum"));
    put(QStringLiteral("剩余欠款："), text(pnlContent, source, "RemainSum"));
    // The disabled checkbox carries its own text, so its pair has an empty caption.
    auto* chkDisabled = NewDisabledCheckBox(pnlContent, source);
    put(QString(), chkDisabled);
    edtDisabledTime = NewCardEdit(pnlContent, source, "DisabledTime");
    put(QStringLiteral("停用日期："), edtDisabledTime);
    // If the last pair ended part way along a row, the position moves to the start of the next row
    // so the memo row begins on its own line.
    if (column != 0) {
        column = 0;
        ++row;
    }
    AddCardMemoRow(grid, row, pnlContent, source, 48);

    // The record stamps go in the footer, outside the content grid.
    AddCardStamps(pnlFooter, source);

    // The links are created last because they need the caption labels that put returned.
    lnkClientStyle =
        new TDictLink(lblClientStyle, cboClientStyle, QStringLiteral("供应商类型"), kStyleParams, this);
    lnkArea = new TDictLink(lblArea, cboArea, QStringLiteral("地区"), kAreaParams, this);
}

void TfrmSupplier_Edit::Initialise() {
    BuildControls();
    TfrmBaseCardEdit::Initialise();
    // The links are null when BuildControls returned early without a data module; both are created
    // together, so checking one covers both.
    if (lnkClientStyle) {
        lnkClientStyle->FillCombo();
        lnkArea->FillCombo();
    }
    // Rights are applied after the base initialisation, so the enabled states match the current
    // EditMode.
    ApplyRights();
}

void TfrmSupplier_Edit::ApplyRights() {
    BuildControls();
    TfrmBaseCardEdit::ApplyRights();
    // With no controls built there is nothing to set.
    if (!edtClientNumber)
        return;
    // The disabled date can only be shown here, never typed.
    edtDisabledTime->setReadOnly(true);
    // The auto-number button and both dictionary links work only outside browse mode.
    btnAutoNumber->setEnabled(EditMode != emBrowse);
    lnkClientStyle->SetEditing(EditMode != emBrowse);
    lnkArea->SetEditing(EditMode != emBrowse);
}

void TfrmSupplier_Edit::btnAutoNumberClick() {
    // If the data module is not a TdmlSupplier_D, the cast gives null and the click does nothing.
    if (auto* dml = qobject_cast<TdmlSupplier_D*>(DataModule))
        dml->AutoNumber();
}

#include "moc_TfrmSupplier_Edit.cpp"
