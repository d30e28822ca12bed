/*
 * Lets the clerk pick the vehicle and client a card is transferred to and write a transfer note.
 * The picker behind 选择 hands its first record to SetVehicle, which fills the read-only boxes,
 * records the new IDs and rewrites the note. btnOKClick passes the typed plate, the client name
 * and both ID pairs (the caller sets the old ones) to TransferRefusal. It closes with OK only when
 * that returns no text.
 */
#include "TdlgVipCard_SelectClient.h"

#include "MessageBoxes.h"
#include "Pickers.h"
#include "VipCardOperations.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QFrame>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TdlgVipCard_SelectClient::TdlgVipCard_SelectClient(QWidget* owner) : TfrmBaseDialog2(owner) {
    setObjectName(QStringLiteral("dlgVipCard_SelectClient"));
    setWindowTitle(QStringLiteral("选择会员"));
    lblCaption->setText(QStringLiteral("请选择转让对象"));
    RoundRegion = false;
    resize(460, 330);
    auto* form = new QFormLayout;
    // Each call adds its row to the form at once, so the rows appear in call order, below the
    // plate row.
    auto box = [this, form](const char* name, const QString& label, bool readOnly) {
        auto* e = new QLineEdit(pnlClient);
        e->setObjectName(QLatin1String(name));
        e->setReadOnly(readOnly);
        form->addRow(label, e);
        return e;
    };
    edtVehicleNumber = new QLineEdit(pnlClient);
    edtVehicleNumber->setObjectName(QStringLiteral("edtVehicleNumber"));
    auto* btnVehicle = new QPushButton(QStringLiteral("选择"), pnlClient);
    btnVehicle->setObjectName(QStringLiteral("btnVehicleNumber"));
    auto* row = new QHBoxLayout;
    row->addWidget(edtVehicleNumber, 1);
    row->addWidget(btnVehicle);
    form->addRow(QStringLiteral("车牌号(*)："), row);
    edtVehicleBrand = box("edtVehicleBrand", QStringLiteral("品牌："), true);
    edtVehicleStyle = box("edtVehicleStyle", QStringLiteral("车型："), true);
    edtClientName = box("edtClientName", QStringLiteral("客户名称："), true);
    edtMobilePhone = box("edtMobilePhone", QStringLiteral("手机号码："), true);
    edtMemo = box("edtMemo", QStringLiteral("转让说明："), false);
    SetContent(form);
    connect(btnVehicle, &QPushButton::clicked, this, [this] { btnVehicleNumberClick(); });
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnNO, &QPushButton::clicked, this, &QDialog::reject);
}

void TdlgVipCard_SelectClient::SetVehicle(qint64 vehicleId, const QString& plate, const QString& brand,
                                          const QString& style, qint64 clientId, const QString& clientName,
                                          const QString& mobile) {
    NewVehicleID = vehicleId;
    NewClientID = clientId;
    edtVehicleNumber->setText(plate);
    edtVehicleBrand->setText(brand);
    edtVehicleStyle->setText(style);
    edtClientName->setText(clientName);
    edtMobilePhone->setText(mobile);
    // The note is replaced by a fresh TransferNote each time a vehicle is taken, discarding
    // anything typed in it before.
    edtMemo->setText(TransferNote(plate, clientName));
}

void TdlgVipCard_SelectClient::btnVehicleNumberClick() {
    // The picker starts from the trimmed plate typed so far. Only the first record returned is
    // used, and an empty result changes nothing.
    const QJsonArray records =
        QJsonDocument::fromJson(SelectVehicles(edtVehicleNumber->text().trimmed(), false, true).toUtf8())
            .object()
            .value(QLatin1String("Records"))
            .toArray();
    if (records.isEmpty())
        return;
    const QJsonObject r = records.first().toObject();
    auto s = [&r](const char* key) { return r.value(QLatin1String(key)).toString(); };
    // Every value is read as text, and the two IDs are converted with toLongLong.
    SetVehicle(s("VehicleID").toLongLong(), s("VehicleNumber"), s("VehicleBrand"), s("VehicleStyle"),
               s("ClientID").toLongLong(), s("ClientName"), s("MobilePhone"));
}

void TdlgVipCard_SelectClient::btnOKClick() {
    // The refusal is computed from the boxes' current texts together with the stored IDs, so a
    // plate typed without using 选择 is checked against the IDs of the last vehicle taken.
    const QString refusal = TransferRefusal(edtVehicleNumber->text(), edtClientName->text(), OldVehicleID,
                                            OldClientID, NewVehicleID, NewClientID);
    if (!refusal.isEmpty()) {
        ShowInfoBox(refusal);
        return;
    }
    accept();
}

#include "moc_TdlgVipCard_SelectClient.cpp"
