/*
 * Vehicle card editor. Its data controls are built lazily by BuildControls on the first Initialise
 * or ApplyRights that runs once a data module is set, and all of them bind to that module's
 * dsData. ApplyRights makes the client name and the disabled time read-only, and enables the
 * pickers and dictionary links only outside browse mode. The client and brand buttons copy the
 * first picked record into the vehicle row. The 车型 label adds a vehicle type preset with the row's
 * brand and writes the new name back. Pick and lblVehicleStyleClick use the AskPicker and
 * AskVehicleType seams when they are set, and the real dialogs otherwise.
 */
#include "TfrmVehicle_Edit.h"

#include "CardControls.h"
#include "ClientDataSet.h"
#include "DBCheckBox.h"
#include "DBComboBox.h"
#include "DBDateEdit.h"
#include "DBEdit.h"
#include "DictLinks.h"
#include "PickerResult.h"
#include "Pickers.h"
#include "TDictLink.h"
#include "TdlgVehideType_Edit.h"
#include "TdmlVehicle_D.h"

#include <QGridLayout>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// Builds no data controls here; they need DataModule, which is set later.
TfrmVehicle_Edit::TfrmVehicle_Edit(QWidget* owner) : TfrmBaseCardEdit(owner) {
    setObjectName(QStringLiteral("frmVehicle_Edit"));
    setWindowTitle(QStringLiteral("车辆登记"));
    lblModuleCaption->setText(QStringLiteral("车辆登记"));
    pnlHeader->hide();
    btnCopy->hide();
    resize(780, 560);
}

void TfrmVehicle_Edit::BuildControls() {
    // edtVehicleNumber doubles as the "already built" flag: Initialise and ApplyRights both call
    // this, so the second call returns at once. Without a data module there is nothing to bind to.
    if (edtVehicleNumber || !DataModule)
        return;
    db::DataSource* source = DataModule->dsData;
    QGridLayout* grid = ContentLayout;
    // New pairs start below any rows the base card already put into the layout.
    int row = grid->rowCount();
    int column = 0;
    // row and column are captured by reference and PutCardPair moves them on, so the pairs fill
    // the grid in order. It returns the label it created, which some calls keep.
    auto put = [&](const QString& label, QWidget* control) {
        return PutCardPair(grid, row, column, label, control, pnlContent);
    };
    edtVehicleNumber = NewCardEdit(pnlContent, source, "VehicleNumber");
    // Plates are typed in upper case.
    connect(edtVehicleNumber, &QLineEdit::textEdited, edtVehicleNumber, [this](const QString& text) {
        if (text != text.toUpper()) {
            const int pos = edtVehicleNumber->cursorPosition();
            edtVehicleNumber->setText(text.toUpper());
            edtVehicleNumber->setCursorPosition(pos);
        }
    });
    put(QStringLiteral("车牌(*)："), edtVehicleNumber);
    put(QStringLiteral("助记码："), NewCardEdit(pnlContent, source, "SpellCode"));
    btnClient = new QPushButton(QStringLiteral("选择"), pnlContent);
    btnClient->setObjectName(QStringLiteral("btnClient"));
    connect(btnClient, &QPushButton::clicked, this, [this] { Guarded([this] { btnClientClick(); }); });
    auto* edtClientNumber = NewCardEdit(pnlContent, source, "ClientNumber");
    // Filled only through 选择, together with ClientID and ClientName.
    edtClientNumber->setReadOnly(true);
    put(QStringLiteral("客户编码："), NewEditBox(pnlContent, edtClientNumber, btnClient));
    edtClientName = NewCardEdit(pnlContent, source, "ClientName");
    put(QStringLiteral("客户名称："), edtClientName);
    btnBrand = new QPushButton(QStringLiteral("选择"), pnlContent);
    btnBrand->setObjectName(QStringLiteral("btnBrand"));
    connect(btnBrand, &QPushButton::clicked, this, [this] { Guarded([this] { btnBrandClick(); }); });
    lblVehicleBrand = put(QStringLiteral("品牌："),
                          NewEditBox(pnlContent, NewCardEdit(pnlContent, source, "VehicleBrand"), btnBrand));
    lblVehicleStyle = put(QStringLiteral("车型："), NewCardEdit(pnlContent, source, "VehicleStyle"));
    cboVehicleColor = new dbctrls::DBComboBox(pnlContent);
    cboVehicleColor->setObjectName(QStringLiteral("cboVehicleColor"));
    cboVehicleColor->setEditable(true);
    cboVehicleColor->bind(source, QStringLiteral("VehicleColor"));
    lblVehicleColor = put(QStringLiteral("颜色："), cboVehicleColor);
    // The names are set here because the labels exist only once put has created them.
    lblVehicleBrand->setObjectName(QStringLiteral("lblVehicleBrand"));
    lblVehicleStyle->setObjectName(QStringLiteral("lblVehicleStyle"));
    lblVehicleColor->setObjectName(QStringLiteral("lblVehicleColor"));
    // Plain text fields; the labels are UTF-8 literals and are converted with fromUtf8 in the
    // loop.
    const std::pair<const char*, const char*> plain[] = {
        {"EnginNUmber", "发动机号："}, {"DownNumber", "车架号："},     {"VINNumber", "VIN号："},
        {"PassNumber", "合格证号："},  {"DriveNumber", "行驶证号："},  {"GearBoxNumber", "变速箱号："},
        {"Driver", "送修人："},        {"DriverContact", "联系方式："}};
    for (const auto& [field, label] : plain)
        put(QString::fromUtf8(label), NewCardEdit(pnlContent, source, field));
    const std::pair<const char*, const char*> dates[] = {
        {"FactoryDate", "出厂日期："},        {"BuyDate", "购车日期："},
        {"CheckDate", "年检日期："},          {"FirstCare", "首保日期："},
        {"InsuranceCheck", "最早保险到期："}, {"PoadCheck", "交强险到期："},
        {"NextCare", "下次保养日期："}};
    for (const auto& [field, label] : dates)
        put(QString::fromUtf8(label), NewCardDate(pnlContent, source, field));
    put(QStringLiteral("下次保养公里数："), NewCardEdit(pnlContent, source, "NextCareKilo"));
    // The disabled check box takes a cell with an empty label.
    put(QString(), NewDisabledCheckBox(pnlContent, source));
    edtDisabledTime = NewCardEdit(pnlContent, source, "DisabledTime");
    put(QStringLiteral("停用时间："), edtDisabledTime);
    // If the last pair left a row half filled, the memo starts on a fresh row at column 0.
    if (column != 0)
        ++row;
    AddCardMemoRow(grid, row, pnlContent, source, 48);
    AddCardStamps(pnlFooter, source);

    // The brand link has no combo. The colour link fills cboVehicleColor from its dictionary in
    // Initialise. The style link has no dictionary, and its click runs lblVehicleStyleClick
    // instead.
    lnkVehicleBrand = new TDictLink(lblVehicleBrand, nullptr, QStringLiteral("车型品牌"),
                                    DictFunctionParams(QStringLiteral("车型品牌")), this);
    lnkVehicleColor = new TDictLink(lblVehicleColor, cboVehicleColor, QStringLiteral("车辆颜色"),
                                    DictFunctionParams(QStringLiteral("车辆颜色")), this);
    lnkVehicleStyle = new TDictLink(lblVehicleStyle, nullptr, QString(), QString(), this);
    lnkVehicleStyle->OnClick = [this] { Guarded([this] { lblVehicleStyleClick(); }); };
}

void TfrmVehicle_Edit::Initialise() {
    // Controls come first so the colour combo exists before FillCombo fills it.
    BuildControls();
    TfrmBaseCardEdit::Initialise();
    if (lnkVehicleColor)
        lnkVehicleColor->FillCombo();
    // ApplyRights rebuilds nothing here, because BuildControls returns once the controls exist.
    ApplyRights();
}

void TfrmVehicle_Edit::ApplyRights() {
    // Builds here too, because ApplyRights may be reached before Initialise.
    BuildControls();
    TfrmBaseCardEdit::ApplyRights();
    // No data module yet means no controls to adjust.
    if (!edtVehicleNumber)
        return;
    // Never typed: the client name changes only through the client picker.
    edtClientName->setReadOnly(true);
    edtDisabledTime->setReadOnly(true);
    btnClient->setEnabled(EditMode != emBrowse);
    btnBrand->setEnabled(EditMode != emBrowse);
    // All three dictionary links follow the edit mode, like the two 选择 buttons.
    for (TDictLink* link : {lnkVehicleBrand, lnkVehicleStyle, lnkVehicleColor})
        link->SetEditing(EditMode != emBrowse);
}

void TfrmVehicle_Edit::HidePriorNext() {
    pnlBtnPrior->hide();
}

void TfrmVehicle_Edit::StartNew() {
    btnNew->click();
}

QString TfrmVehicle_Edit::Pick(const QString& kind) {
    // The test seam answers in place of the picker dialogs.
    if (AskPicker)
        return AskPicker(kind);
    // "client" opens the client picker; any other kind opens the vehicle type picker.
    return kind == QLatin1String("client") ? SelectClientsOrSuppliers(false, false, false)
                                           : SelectVehicleTypes(QString(), false);
}

void TfrmVehicle_Edit::lblVehicleStyleClick() {
    auto* dml = qobject_cast<TdmlVehicle_D*>(DataModule);
    // Acts only while the vehicle row is being edited; otherwise the label does nothing.
    if (!dml || !dml->qryClientData->isEditing())
        return;
    const QString brand = dml->qryClientData->value(QStringLiteral("VehicleBrand")).toString();
    QString style;
    if (AskVehicleType) {
        style = AskVehicleType(brand);
    } else {
        TdlgVehideType_Edit dlg(this);
        dlg.PresetBrand = brand;
        if (dlg.exec() == QDialog::Accepted)
            style = dlg.edtName->text().trimmed();
    }
    // A cancelled dialog or a blank name leaves VehicleStyle as it was.
    if (!style.isEmpty())
        dml->qryClientData->setValue(QStringLiteral("VehicleStyle"), style);
}

void TfrmVehicle_Edit::btnClientClick() {
    auto* dml = qobject_cast<TdmlVehicle_D*>(DataModule);
    if (!dml || !dml->qryClientData->isEditing())
        return;
    // Copies ClientID, ClientNumber and ClientName from the picker's answer into the same-named
    // fields of the vehicle row.
    CopyFirstPickerRecord(Pick(QStringLiteral("client")), *dml->qryClientData,
                          {{QStringLiteral("ClientID"), QStringLiteral("ClientID")},
                           {QStringLiteral("ClientNumber"), QStringLiteral("ClientNumber")},
                           {QStringLiteral("ClientName"), QStringLiteral("ClientName")}});
}

void TfrmVehicle_Edit::btnBrandClick() {
    auto* dml = qobject_cast<TdmlVehicle_D*>(DataModule);
    if (!dml || !dml->qryClientData->isEditing())
        return;
    // A single pick sets both brand and type.
    CopyFirstPickerRecord(Pick(QStringLiteral("vehicletype")), *dml->qryClientData,
                          {{QStringLiteral("VehicleBrand"), QStringLiteral("VehicleBrand")},
                           {QStringLiteral("VehicleStyle"), QStringLiteral("VehicleStyle")}});
}

#include "moc_TfrmVehicle_Edit.cpp"
