#include "TfrmVehicle_Edit.h"

#include "CardControls.h"
#include "ClientDataSet.h"
#include "DBCheckBox.h"
#include "DBEdit.h"
#include "Pickers.h"
#include "TdmlVehicle_D.h"

#include <QGridLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>

namespace {

// The first record of a picker's answer; empty when nothing was chosen.
QJsonObject firstRecord(const QString& answer) {
    const QJsonArray records =
        QJsonDocument::fromJson(answer.toUtf8()).object().value(QLatin1String("Records")).toArray();
    return records.isEmpty() ? QJsonObject() : records.first().toObject();
}

} // namespace

TfrmVehicle_Edit::TfrmVehicle_Edit(QWidget* owner) : TfrmBaseCardEdit(owner) {
    setObjectName(QStringLiteral("frmVehicle_Edit"));
    setWindowTitle(QStringLiteral("车辆登记"));
    lblModuleCaption->setText(QStringLiteral("车辆登记"));
    pnlHeader->hide();
    btnCopy->hide();
    resize(780, 560);
}

void TfrmVehicle_Edit::BuildControls() {
    if (edtVehicleNumber || !DataModule)
        return;
    db::DataSource* source = DataModule->dsData;
    QGridLayout* grid = ContentLayout;
    int row = grid->rowCount();
    int column = 0;
    auto put = [&](const QString& label, QWidget* control) {
        grid->addWidget(NewCardCaption(label, pnlContent), row, column * 2);
        grid->addWidget(control, row, column * 2 + 1);
        if (++column > 1) {
            column = 0;
            ++row;
        }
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
    edtClientNumber->setReadOnly(true);
    put(QStringLiteral("客户编码："), NewEditBox(pnlContent, edtClientNumber, btnClient));
    edtClientName = NewCardEdit(pnlContent, source, "ClientName");
    put(QStringLiteral("客户名称："), edtClientName);
    btnBrand = new QPushButton(QStringLiteral("选择"), pnlContent);
    btnBrand->setObjectName(QStringLiteral("btnBrand"));
    connect(btnBrand, &QPushButton::clicked, this, [this] { Guarded([this] { btnBrandClick(); }); });
    put(QStringLiteral("品牌："),
        NewEditBox(pnlContent, NewCardEdit(pnlContent, source, "VehicleBrand"), btnBrand));
    const std::pair<const char*, const char*> plain[] = {{"VehicleStyle", "车型："},
                                                         {"VehicleColor", "颜色："},
                                                         {"EnginNUmber", "发动机号："},
                                                         {"DownNumber", "车架号："},
                                                         {"VINNumber", "VIN号："},
                                                         {"PassNumber", "合格证号："},
                                                         {"DriveNumber", "行驶证号："},
                                                         {"GearBoxNumber", "变速箱号："},
                                                         {"Driver", "送修人："},
                                                         {"DriverContact", "联系方式："},
                                                         {"FactoryDate", "出厂日期："},
                                                         {"BuyDate", "购车日期："},
                                                         {"CheckDate", "年检日期："},
                                                         {"FirstCare", "首保日期："},
                                                         {"InsuranceCheck", "最早保险到期："},
                                                         {"PoadCheck", "交强险到期："},
                                                         {"NextCare", "下次保养日期："},
                                                         {"NextCareKilo", "下次保养公里数："}};
    for (const auto& [field, label] : plain)
        put(QString::fromUtf8(label), NewCardEdit(pnlContent, source, field));
    put(QString(), NewDisabledCheckBox(pnlContent, source));
    edtDisabledTime = NewCardEdit(pnlContent, source, "DisabledTime");
    put(QStringLiteral("停用时间："), edtDisabledTime);
    if (column != 0)
        ++row;
    AddCardMemoRow(grid, row, pnlContent, source, 48);
    AddCardStamps(pnlFooter, source);
}

void TfrmVehicle_Edit::Initialise() {
    BuildControls();
    TfrmBaseCardEdit::Initialise();
    ApplyRights();
}

void TfrmVehicle_Edit::ApplyRights() {
    BuildControls();
    TfrmBaseCardEdit::ApplyRights();
    if (!edtVehicleNumber)
        return;
    edtClientName->setReadOnly(true);
    edtDisabledTime->setReadOnly(true);
    btnClient->setEnabled(EditMode != emBrowse);
    btnBrand->setEnabled(EditMode != emBrowse);
}

void TfrmVehicle_Edit::btnClientClick() {
    auto* dml = qobject_cast<TdmlVehicle_D*>(DataModule);
    if (!dml || !dml->qryClientData->isEditing())
        return;
    const QJsonObject r = firstRecord(SelectClientsOrSuppliers(false, false, false));
    if (r.isEmpty())
        return;
    dml->qryClientData->setValue(QStringLiteral("ClientID"),
                                 r.value(QLatin1String("ClientID")).toString().toLongLong());
    dml->qryClientData->setValue(QStringLiteral("ClientNumber"),
                                 r.value(QLatin1String("ClientNumber")).toString());
    dml->qryClientData->setValue(QStringLiteral("ClientName"),
                                 r.value(QLatin1String("ClientName")).toString());
}

void TfrmVehicle_Edit::btnBrandClick() {
    auto* dml = qobject_cast<TdmlVehicle_D*>(DataModule);
    if (!dml || !dml->qryClientData->isEditing())
        return;
    const QJsonObject r = firstRecord(SelectVehicleTypes(QString(), false));
    if (r.isEmpty())
        return;
    dml->qryClientData->setValue(QStringLiteral("VehicleBrand"),
                                 r.value(QLatin1String("VehicleBrand")).toString());
    dml->qryClientData->setValue(QStringLiteral("VehicleStyle"),
                                 r.value(QLatin1String("VehicleStyle")).toString());
}
