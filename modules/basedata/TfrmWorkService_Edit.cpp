/*
 * Builds the work-item card's controls the first time Initialise or ApplyRights runs with a data
 * module set, all bound to the data module's dsData. Labels and controls are laid out in pairs,
 * two pairs per grid row. The auto-number button asks the data module to number the item. The
 * wage-class combo is filled and switched between browsing and editing through a dictionary link.
 * ApplyRights keeps the class and disabled time read-only and enables numbering and the link only
 * outside browse mode.
 */
#include "TfrmWorkService_Edit.h"

#include "BasisUtils.h"
#include "ClientDataSet.h"
#include "DBCheckBox.h"
#include "DBComboBox.h"
#include "DBEdit.h"
#include "DictLinks.h"
#include "TDictLink.h"
#include "TUpperCaseValidator.h"
#include "TdmlWorkService_D.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace {

// Built once at static initialisation and handed to the wage-class TDictLink as its dictionary
// dialog parameters.
const QString kWageParams =
    DictDialogParams(QStringLiteral("薪金类别维护"), QStringLiteral("施工项目薪金类别"),
                     QStringLiteral("施工项目薪金类别名称"), QStringLiteral("类型值"));

} // namespace

TfrmWorkService_Edit::TfrmWorkService_Edit(QWidget* owner) : TfrmBaseCardEdit(owner) {
    setObjectName(QStringLiteral("frmWorkService_Edit"));
    setWindowTitle(QStringLiteral("施工项目维护"));
    lblModuleCaption->setText(QStringLiteral("施工项目维护"));
    pnlHeader->hide();
    resize(640, 440);
}

void TfrmWorkService_Edit::BuildControls() {
    // A non-null edtServiceID marks the controls as built, so the second call does nothing.
    // Without a data module there is no source to bind, so nothing is built and ApplyRights stops
    // at its own null check.
    if (edtServiceID || !DataModule)
        return;
    db::DataSource* source = DataModule->dsData;
    QGridLayout* grid = ContentLayout;
    // Rows are appended below whatever the base card already put in the grid.
    int row = grid->rowCount();
    // Pair column 0 uses grid columns 0 and 1, and pair column 1 uses grid columns 2 and 3. row is
    // captured by reference, so each ++row moves later pairs down.
    auto pair = [&](const QString& text, QWidget* control, int column) {
        QLabel* label = NewCardCaption(text, pnlContent);
        grid->addWidget(label, row, column * 2);
        grid->addWidget(control, row, column * 2 + 1);
        return label;
    };

    edtServiceID = NewCardEdit(pnlContent, source, "ServiceID");
    edtServiceID->setValidator(new TUpperCaseValidator(edtServiceID));
    btnAutoNumber = NewAutoNumberButton(pnlContent);
    connect(btnAutoNumber, &QPushButton::clicked, this,
            [this] { Guarded([this] { btnAutoNumberClick(); }); });
    pair(QStringLiteral("项目编码："), NewEditBox(pnlContent, edtServiceID, btnAutoNumber), 0);
    pair(QStringLiteral("项目名称："), NewCardEdit(pnlContent, source, "ServiceName"), 1);
    ++row;
    auto* spell = NewCardEdit(pnlContent, source, "SpellCode");
    spell->setValidator(new TUpperCaseValidator(spell));
    pair(QStringLiteral("助记码："), spell, 0);
    edtServiceType = NewCardEdit(pnlContent, source, "ServiceType");
    pair(QStringLiteral("项目类别："), edtServiceType, 1);
    ++row;
    pair(QStringLiteral("标准工时："),
         NewEditBox(pnlContent, NewCardEdit(pnlContent, source, "ManHour"),
                    new QLabel(QStringLiteral("分钟"), pnlContent)),
         0);
    pair(QStringLiteral("奖金提成："), NewCardEdit(pnlContent, source, "BonusPrice"), 1);
    ++row;
    pair(QStringLiteral("结算单价："), NewCardEdit(pnlContent, source, "SettlementPice"), 0);
    cboWageService = new dbctrls::DBComboBox(pnlContent);
    cboWageService->setObjectName(QStringLiteral("cboWageService"));
    cboWageService->bind(source, QStringLiteral("WageService"));
    lblWageService = pair(QStringLiteral("薪金类别："), cboWageService, 1);
    lblWageService->setObjectName(QStringLiteral("lblWageService"));
    ++row;
    auto* chkDisabled = NewDisabledCheckBox(pnlContent, source);
    // The checkbox sits in the left control column with no caption, beside the disabled-time pair.
    grid->addWidget(chkDisabled, row, 1);
    edtDisabledTime = NewCardEdit(pnlContent, source, "DisabledTime");
    pair(QStringLiteral("停用时间："), edtDisabledTime, 1);
    ++row;
    AddCardMemoRow(grid, row, pnlContent, source, 54);

    AddCardStamps(pnlFooter, source);

    // Created last, once both the label and the combo exist.
    lnkWageService = new TDictLink(lblWageService, cboWageService,
                                   QString::fromUtf8(TdmlWorkService_D::WageSort), kWageParams, this);
}

void TfrmWorkService_Edit::Initialise() {
    BuildControls();
    TfrmBaseCardEdit::Initialise();
    // Null only when BuildControls returned early for want of a data module.
    if (lnkWageService)
        lnkWageService->FillCombo();
    ApplyRights();
}

void TfrmWorkService_Edit::ApplyRights() {
    BuildControls();
    TfrmBaseCardEdit::ApplyRights();
    if (!edtServiceID)
        return;
    // Read-only even while editing.
    edtServiceType->setReadOnly(true);
    edtDisabledTime->setReadOnly(true);
    btnAutoNumber->setEnabled(EditMode != emBrowse);
    lnkWageService->SetEditing(EditMode != emBrowse);
}

void TfrmWorkService_Edit::btnAutoNumberClick() {
    // A data module of any other type makes the click do nothing.
    if (auto* dml = qobject_cast<TdmlWorkService_D*>(DataModule))
        dml->AutoNumber();
}

#include "moc_TfrmWorkService_Edit.cpp"
