/*
 * Builds and runs the vehicle list. The constructor creates the vehicle data module and binds it
 * before any column is added, because the hidden chooser columns are read from its field
 * definitions. It then adds a quick search, a fixed set of visible columns and a trailing action
 * column that switches a vehicle's disabled flag through the data module. The card editor
 * TfrmVehicle_Edit is attached last, and only then is creating_ cleared so Query may run.
 * Initialise either opens the list through the query-condition path or, given a ClientID, opens
 * that client's vehicles and starts a new one.
 */
#include "TfrmVehicle.h"

#include "CardControls.h"
#include "ClientDataSet.h"
#include "DBGrid.h"
#include "DBGridColumn.h"
#include "DBGridColumns.h"
#include "RuleOutcomes.h"
#include "TSearchEdit.h"
#include "TdmlVehicle_D.h"
#include "TfrmVehicle_Edit.h"

#include <QBoxLayout>
#include <QPushButton>
#include <QTableView>

TfrmVehicle::TfrmVehicle(QWidget* owner) : TfrmBaseCardGrid(owner) {
    setObjectName(QStringLiteral("frmVehicle"));
    setWindowTitle(QStringLiteral("车辆登记"));
    btnCopy->hide();
    pnlBtnQuery->show(); // 查询: the query-condition dialog
    dml = new TdmlVehicle_D(this);
    SetDataModule(dml);

    edtSearch = AddSearchBox(QStringLiteral("请输入车牌号、客户名称、品牌或车型，然后敲回车"));
    btnSearch = AddSearchButton(ConditionLayout, edtSearch);
    connect(btnSearch, &QPushButton::clicked, this, [this] { Guarded([this] { Query(0); }); });

    grid::DBGridColumns* columns = grdEdit->columns();
    // Drops the columns the base grid already built, so the list shows only the columns added
    // below, in this order.
    columns->clear();
    columns->add(QStringLiteral("VehicleNumber"), QStringLiteral("车牌号"), 100);
    columns->add(QStringLiteral("ClientName"), QStringLiteral("客户名称"), 120);
    columns->add(QStringLiteral("VehicleBrand"), QStringLiteral("品牌"), 90);
    columns->add(QStringLiteral("VehicleStyle"), QStringLiteral("车型"), 120);
    columns->add(QStringLiteral("Driver"), QStringLiteral("送修人"), 80);
    columns->add(QStringLiteral("DriverContact"), QStringLiteral("联系方式"), 110);
    // WXbind and Disabled are drawn as check boxes rather than as raw text.
    columns->add(QStringLiteral("WXbind"), QStringLiteral("微信绑定"), 60)->setCheckBoxes(true);
    columns->add(QStringLiteral("Disabled"), QStringLiteral("停用"), 50)->setCheckBoxes(true);
    columns->add(QStringLiteral("DisabledTime"), QStringLiteral("停用时间"), 130);
    columns->add(QStringLiteral("Memo"), QStringLiteral("备注"), 160);
    // The vehicle's other columns wait in the column chooser.
    for (const db::FieldDef& def : dml->qryClientData->fieldDefs()) {
        const QString& f = def.name;
        // Skips fields that are already columns and the two key fields, so "VehicleNumber", for
        // example, is not added a second time.
        if (columns->indexOf(f) < 0 && f != QLatin1String("CompID") && f != QLatin1String("VehicleID"))
            columns->add(f, def.displayLabel, 90)->setVisible(false);
    }
    // A second column on the field Disabled, separate from the check box above; it is added after
    // the loop, so it is always the last column.
    grid::DBGridColumn* link = columns->add(QStringLiteral("Disabled"), QStringLiteral(" "), 56);
    // The captions are paired in order with the stored values: Disabled "N" shows 停用 and "Y" shows
    // 启用.
    link->setPickList({QStringLiteral("停用"), QStringLiteral("启用")},
                      {QStringLiteral("N"), QStringLiteral("Y")});
    link->setAlignment(Qt::AlignCenter);
    link->setReadOnly(true);
    // Clicks are matched by this tag and not by column index, so the handler still works if the
    // user moves or hides columns.
    link->setTag(kLinkColumnTag);
    link->setAction(true);
    // Both the main view and the frozen view get the handler, since a click can land in either;
    // frozenView may be null.
    for (QTableView* view : {grdEdit->view(), grdEdit->frozenView()}) {
        if (!view)
            continue;
        connect(view, &QTableView::clicked, this, [this](const QModelIndex& index) {
            const grid::DBGridColumn* column = grdEdit->columns()->at(index.column());
            if (column && column->tag() == kLinkColumnTag)
                Guarded([this] { LinkColumnClick(); });
        });
    }

    frmEdit = new TfrmVehicle_Edit(this);
    SetCardEdit(frmEdit);
    // Until this point every Query call returns without opening anything, which keeps the grid
    // from loading while the window is still half built.
    creating_ = false;
}

TfrmVehicle::~TfrmVehicle() {
    // Set back to true so a Query reached while the editor is deleted or the dataset closes does
    // nothing.
    creating_ = true;
    delete frmEdit;
    if (dml)
        dml->qryClientData->close();
}

void TfrmVehicle::Initialise() {
    TfrmBaseCardGrid::Initialise();
    dml->PresetPlate = GetParam(QStringLiteral("20008"));
    const QString clientId = GetParam(QStringLiteral("ClientID")).trimmed();
    if (clientId.isEmpty()) {
        // Open empty, ready for a new vehicle, as the client register opens.
        Query(1);
        return;
    }
    // QString::toLongLong yields 0 for text that is not a number.
    dml->PresetClientID = clientId.toLongLong();
    // Only the id is preset; any number or name left from an earlier call is cleared.
    dml->PresetClientNumber.clear();
    dml->PresetClientName.clear();
    if (!dml->qryClientData->active())
        dml->OpenClientVehicles(dml->PresetClientID, -1);
    // Starts the new vehicle through the ordinary 新增 path, so the card editor opens as it does for
    // a user click.
    btnNew->click();
}

// Mode 0 uses the quick-search text; any other mode passes an empty search together with the
// condition from the query dialog.
void TfrmVehicle::Query(int mode) {
    if (creating_ || !dml->Connection)
        return;
    if (mode == 0)
        dml->Open(edtSearch->SearchText());
    else
        dml->Open(QString(), GetQueryCondition());
}

void TfrmVehicle::OnQueryField(QString& fieldName, QString& caption, bool& include, bool& isPickList,
                               db::FieldType& dataType) {
    TfrmBaseCardGrid::OnQueryField(fieldName, caption, include, isPickList, dataType);
    // Fields the data module cannot qualify are left out of the query dialog; the others are
    // renamed so their conditions name the qualified column.
    const QString qualified = TdmlVehicle_D::QualifiedField(fieldName);
    if (qualified.isEmpty())
        include = false;
    else
        fieldName = qualified;
}

void TfrmVehicle::LinkColumnClick() {
    // RunAsking supplies the confirmed flag; ToggleDisabled also gets the plate field and the
    // caption 车辆.
    RunAsking([this](bool confirmed) {
        return dml->ToggleDisabled(QStringLiteral("VehicleNumber"), QStringLiteral("车辆"), confirmed);
    });
}

#include "moc_TfrmVehicle.cpp"
