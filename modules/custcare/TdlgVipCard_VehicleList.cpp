/*
 * Edits a card's shared-vehicle setting: a check box for whether other vehicles may use the card
 * and a free-text list of plates. SetCard must run first, because it records OldIsMulti, which
 * btnOKClick compares with the check box. 选择车辆 appends the picked vehicles' plates through
 * AppendPlates to the current text, typed edits included.
 */
#include "TdlgVipCard_VehicleList.h"

#include "AssemblyUtils.h"
#include "MessageBoxes.h"
#include "Pickers.h"
#include "TextLimit.h"
#include "VipCardOperations.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QFrame>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

TdlgVipCard_VehicleList::TdlgVipCard_VehicleList(QWidget* owner) : TfrmBaseDialog2(owner) {
    setObjectName(QStringLiteral("dlgVipCard_VehicleList"));
    setWindowTitle(QStringLiteral("共享消费车辆列表"));
    lblCaption->setText(QStringLiteral("共享消费车辆列表"));
    auto* box = new QVBoxLayout;
    box->addWidget(
        new QLabel(QStringLiteral("   设置允许消费本卡的其它车牌号码，可直接在编辑框中增加、删除、修改，\n\n"
                                  "每个车牌之间以逗号','隔开；也可以通过“选择车辆”按钮增加共享车牌。"),
                   pnlClient));
    chkIsMulti = new QCheckBox(QStringLiteral("共享使用"), pnlClient);
    chkIsMulti->setObjectName(QStringLiteral("chkIsMulti"));
    memVehicleList = new QPlainTextEdit(pnlClient);
    memVehicleList->setObjectName(QStringLiteral("memVehicleList"));
    dbctrls::LimitToColumn(memVehicleList, GetConnection(), QStringLiteral("VipCard"),
                           QStringLiteral("VehicleList"));
    auto* btnVehicle = new QPushButton(QStringLiteral("选择车辆"), pnlClient);
    btnVehicle->setObjectName(QStringLiteral("btnVehicle"));
    box->addWidget(chkIsMulti);
    box->addWidget(memVehicleList, 1);
    box->addWidget(btnVehicle, 0, Qt::AlignLeft);
    SetContent(box, 1);
    connect(btnVehicle, &QPushButton::clicked, this, [this] { btnVehicleClick(); });
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnNO, &QPushButton::clicked, this, &QDialog::reject);
}

// OldIsMulti keeps the state as loaded, so btnOKClick can tell whether the clerk changed it.
void TdlgVipCard_VehicleList::SetCard(bool isMulti, const QString& vehicleList) {
    OldIsMulti = isMulti;
    chkIsMulti->setChecked(isMulti);
    memVehicleList->setPlainText(vehicleList);
}

void TdlgVipCard_VehicleList::AddPlates(const QStringList& plates) {
    memVehicleList->setPlainText(AppendPlates(memVehicleList->toPlainText(), plates));
}

void TdlgVipCard_VehicleList::btnVehicleClick() {
    // Every returned record gives its VehicleNumber. When no vehicle is picked, the list is left
    // untouched.
    const QJsonArray records = QJsonDocument::fromJson(SelectVehicles(QString(), true, false).toUtf8())
                                   .object()
                                   .value(QLatin1String("Records"))
                                   .toArray();
    QStringList plates;
    for (const QJsonValue& r : records)
        plates << r.toObject().value(QLatin1String("VehicleNumber")).toString();
    if (!plates.isEmpty())
        AddPlates(plates);
}

void TdlgVipCard_VehicleList::btnOKClick() {
    const bool on = chkIsMulti->isChecked();
    // Confirmation is asked only when the sharing switch differs from what SetCard loaded.
    // Changing the plate list alone needs none. Answering no keeps the dialog open.
    if (on != OldIsMulti && !ShowYesNoBox(on ? QStringLiteral("允许与其他车辆共享使用嘛？")
                                             : QStringLiteral("是否禁止与其他车辆共享使用嘛？")))
        return;
    accept();
}

#include "moc_TdlgVipCard_VehicleList.cpp"
