/*
 * Builds a form for registering a vehicle and its client inside the base dialog's client panel,
 * then on OK copies the boxes into a TVehicleRegistration, checks it against the database and
 * posts it. The style, brand, colour and source labels are made into dictionary links by
 * MakeDictLink and served through eventFilter, and the colour combo is refilled from its
 * dictionary each time its drop-down opens. The plate box is kept in upper case while typed and
 * when filled from InitialPlate on show. A failed check keeps the dialog open; a missing
 * connection or a failed post rejects it; success stores ClientID and VehicleID and accepts.
 */
#include "TdlgInsertVehicle.h"

#include "AssemblyUtils.h"
#include "DictLinks.h"
#include "MessageBoxes.h"
#include "Pickers.h"
#include "TVehicleRegistration.h"
#include "TdlgVehideType_Edit.h"
#include "TextLimit.h"

#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Dictionary sort names: the colour and source sorts fill their combos, and with the brand sort
// they are passed to HandleDictLinkEvent for the matching label.
const QString kColorSort = QStringLiteral("车辆颜色");
const QString kSourceSort = QStringLiteral("客户来源");
const QString kInsertVehicleBrandSort = QStringLiteral("车型品牌");

} // namespace

TdlgInsertVehicle::TdlgInsertVehicle(QWidget* owner) : TfrmBaseDialog2(owner) {
    setObjectName(QStringLiteral("dlgInsertVehicle"));
    resize(460, 420);
    lblCaption->setText(QStringLiteral("车辆信息登记"));
    setWindowTitle(lblCaption->text());

    auto* form = new QWidget(pnlClient);
    auto* fields = new QFormLayout(form);
    fields->setContentsMargins(30, 20, 30, 10);
    auto lineEdit = [form](const char* name) {
        auto* edit = new QLineEdit(form);
        edit->setObjectName(QLatin1String(name));
        return edit;
    };
    edtPlate = lineEdit("edtPlate");
    // textEdited fires only for user edits, so the setText below does not re-enter this handler.
    // The cursor is put back because setText moves it to the end; typing "a" after "B" leaves "Ba"
    // with the cursor at 2, which becomes "BA" with the cursor still at 2.
    connect(edtPlate, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (text == text.toUpper())
            return;
        const int pos = edtPlate->cursorPosition();
        edtPlate->setText(text.toUpper());
        edtPlate->setCursorPosition(pos);
    });
    edtDriver = lineEdit("edtDriver");
    edtStyle = lineEdit("edtStyle");
    btnSelectStyle = new QPushButton(QStringLiteral("选择"), form);
    btnSelectStyle->setObjectName(QStringLiteral("btnSelectStyle"));
    edtBrand = lineEdit("edtBrand");
    edtBrand->setReadOnly(true);
    cbxColor = new QComboBox(form);
    cbxColor->setObjectName(QStringLiteral("cbxColor"));
    edtClientName = lineEdit("edtClientName");
    edtMobile = lineEdit("edtMobile");
    cbxSource = new QComboBox(form);
    cbxSource->setObjectName(QStringLiteral("cbxSource"));
    // Each typed text takes no more than the columns the registration writes it to.
    const struct {
        QWidget* box;
        const char* table;
        const char* column;
    } columns[] = {{edtPlate, "Vehicle", "VehicleNumber"}, {edtDriver, "Vehicle", "Driver"},
                   {edtStyle, "Vehicle", "VehicleStyle"},  {edtClientName, "Client", "ClientName"},
                   {edtMobile, "Client", "MobilePhone"},   {edtMobile, "Vehicle", "DriverContact"}};
    // edtMobile is listed twice, once for each table that receives the number.
    for (const auto& c : columns)
        dbctrls::LimitToColumn(c.box, GetConnection(), QLatin1String(c.table), QLatin1String(c.column));

    auto label = [form](const QString& text, const char* name) {
        auto* l = new QLabel(text, form);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    lblStyle = label(QStringLiteral("车型："), "lblStyle");
    lblBrand = label(QStringLiteral("品牌："), "lblBrand");
    lblColor = label(QStringLiteral("颜色："), "lblColor");
    lblSource = label(QStringLiteral("客户来源："), "lblSource");
    auto* styleRow = new QHBoxLayout;
    styleRow->addWidget(edtStyle, 1);
    styleRow->addWidget(btnSelectStyle);
    fields->addRow(QStringLiteral("车牌(*)："), edtPlate);
    fields->addRow(QStringLiteral("送修人："), edtDriver);
    fields->addRow(lblStyle, styleRow);
    fields->addRow(lblBrand, edtBrand);
    fields->addRow(lblColor, cbxColor);
    fields->addRow(QStringLiteral("客户名称："), edtClientName);
    fields->addRow(QStringLiteral("手机号码："), edtMobile);
    fields->addRow(lblSource, cbxSource);
    // Puts the form first in the panel's layout with stretch 1; this happens only when that layout
    // is a QVBoxLayout.
    if (auto* body = qobject_cast<QVBoxLayout*>(pnlClient->layout()))
        body->insertWidget(0, form, 1);
    // The chain runs through every box, including the select button and the read-only brand box,
    // and ends at the base dialog's OK and NO buttons.
    setTabOrder(edtPlate, edtDriver);
    setTabOrder(edtDriver, edtStyle);
    setTabOrder(edtStyle, btnSelectStyle);
    setTabOrder(btnSelectStyle, edtBrand);
    setTabOrder(edtBrand, cbxColor);
    setTabOrder(cbxColor, edtClientName);
    setTabOrder(edtClientName, edtMobile);
    setTabOrder(edtMobile, cbxSource);
    setTabOrder(cbxSource, btnOK);
    setTabOrder(btnOK, btnNO);

    MakeDictLink(lblStyle, QStringLiteral("单击标签，添加新车型..."));
    MakeDictLink(lblBrand, QStringLiteral("单击标签，添加新品牌..."));
    MakeDictLink(lblColor, QStringLiteral("单击标签，添加新颜色..."));
    MakeDictLink(lblSource, {});
    // The labels and the colour combo report their events to eventFilter, which is where link
    // clicks and the colour drop-down are handled.
    for (QLabel* l : {lblStyle, lblBrand, lblColor, lblSource})
        l->installEventFilter(this);
    cbxColor->installEventFilter(this);
    // Both combos are filled once here; only the colour combo is filled again later, on each
    // drop-down.
    RefillDictCombo(cbxColor, kColorSort);
    RefillDictCombo(cbxSource, kSourceSort);

    connect(btnSelectStyle, &QPushButton::clicked, this, [this] { btnSelectStyleClick(); });
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnNO, &QPushButton::clicked, this, [this] { reject(); });
}

void TdlgInsertVehicle::showEvent(QShowEvent* event) {
    TfrmBaseDialog2::showEvent(event);
    // setText does not emit textEdited, so the preset plate is upper-cased here explicitly; this
    // runs after the base show so the box is filled each time the dialog appears.
    edtPlate->setText(InitialPlate.toUpper());
    edtPlate->setFocus();
}

// The style label differs from the others: a mouse release opens lblStyleClick and is consumed,
// and other events reach HandleDictLinkEvent with no sort name and then pass on. The other labels
// consume an event only when HandleDictLinkEvent returns true. The colour combo is refilled but
// its event is not consumed, so the drop-down still opens, showing the new items.
bool TdlgInsertVehicle::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lblStyle) {
        if (event->type() == QEvent::MouseButtonRelease) {
            lblStyleClick();
            return true;
        }
        HandleDictLinkEvent(lblStyle, QString(), event);
    }
    if (watched == lblBrand && HandleDictLinkEvent(lblBrand, kInsertVehicleBrandSort, event))
        return true;
    if (watched == lblColor && HandleDictLinkEvent(lblColor, kColorSort, event))
        return true;
    if (watched == lblSource && HandleDictLinkEvent(lblSource, kSourceSort, event))
        return true;
    if (watched == cbxColor && OpensDropDown(event))
        RefillDictCombo(cbxColor, kColorSort);
    return TfrmBaseDialog2::eventFilter(watched, event);
}

void TdlgInsertVehicle::btnSelectStyleClick() {
    // An empty result means nothing was chosen. Invalid JSON or a missing "Records" key gives an
    // empty array, so the early return below also covers those cases.
    const QString result = SelectVehicleTypes(QString(), false);
    if (result.isEmpty())
        return;
    const QJsonArray records =
        QJsonDocument::fromJson(result.toUtf8()).object().value(QLatin1String("Records")).toArray();
    if (records.isEmpty())
        return;
    // Only the first record is used; the brand and style boxes are overwritten together.
    const QJsonObject first = records.first().toObject();
    edtBrand->setText(first.value(QLatin1String("VehicleBrand")).toString());
    edtStyle->setText(first.value(QLatin1String("VehicleStyle")).toString());
}

void TdlgInsertVehicle::lblStyleClick() {
    // The current brand is passed in as a preset. Only an accepted dialog changes the boxes, and
    // the new type's trimmed name becomes the style.
    TdlgVehideType_Edit dlg(this);
    dlg.PresetBrand = edtBrand->text();
    if (dlg.exec() != QDialog::Accepted)
        return;
    edtStyle->setText(dlg.edtName->text().trimmed());
    edtBrand->setText(dlg.cbxBrand->currentText());
}

void TdlgInsertVehicle::btnOKClick() {
    // The record is filled before the connection test, but it is used only when a connection
    // exists. Without one, the failure text is shown and the dialog is rejected.
    db::Connection* conn = GetConnection();
    TVehicleRegistration r;
    r.CompID = GetCompID();
    r.Plate = edtPlate->text();
    r.Driver = edtDriver->text();
    r.VehicleBrand = edtBrand->text();
    r.VehicleStyle = edtStyle->text();
    r.VehicleColor = cbxColor->currentText();
    r.ClientName = edtClientName->text();
    r.MobilePhone = edtMobile->text();
    r.ClientSource = cbxSource->currentText();
    r.CreatorName = CreatorName;
    if (!conn) {
        ShowInfoBox(TVehicleRegistration::FailureText({QStringLiteral("Bad database Connection!")}));
        reject();
        return;
    }
    // A refusal from Check leaves the dialog open so the user can correct the boxes. The server
    // time is fetched only after the check passes.
    const QString refusal = r.Check(*conn);
    if (!refusal.isEmpty()) {
        ShowInfoBox(refusal);
        return;
    }
    r.Now = GetServerDateTime();
    const QStringList errors = r.Post(*conn);
    // A failed post rejects the dialog, so ClientID and VehicleID keep their earlier values.
    if (!errors.isEmpty()) {
        ShowInfoBox(TVehicleRegistration::FailureText(errors));
        reject();
        return;
    }
    ClientID = r.ClientID;
    VehicleID = r.VehicleID;
    accept();
}

#include "moc_TdlgInsertVehicle.cpp"
