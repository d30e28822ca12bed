/*
 * Runs the appointment window, a filtered list of bookings plus a card editor for one booking,
 * both on the TdmlBespeaks_D data module. The constructor adds the filter conditions and grid
 * columns, then the toolbar group and the editor, and only then ApplyRights. Initialise sets the
 * shop scope, fills the combos, picks the period 今天 and runs Query(0); each query ends in
 * ApplyRights, which enables buttons by browse or edit state. The four actions check the saved
 * state through AllowedCurrent, post their change, and call Finish to report and reload the row.
 * The picker buttons write into the record only while it is being edited.
 */
#include "TfrmBespeaks.h"

#include "AssemblyUtils.h"
#include "CardControls.h"
#include "ClientDataSet.h"
#include "DBComboBox.h"
#include "DBDateEdit.h"
#include "DBEdit.h"
#include "DBGrid.h"
#include "DBGridColumn.h"
#include "DBGridColumns.h"
#include "DBMemo.h"
#include "DBText.h"
#include "DataFillers.h"
#include "DictLinks.h"
#include "DictUtils.h"
#include "ListWindowParts.h"
#include "MessageBoxes.h"
#include "PickerResult.h"
#include "Pickers.h"
#include "TDictLink.h"
#include "TPeriodBox.h"
#include "TSearchEdit.h"
#include "TShopPanel.h"
#include "TVehicleLink.h"
#include "TdlgCloseCause.h"
#include "TdlgDateTimeSelect.h"
#include "TdlgServiceSelector.h"
#include "TdmlBespeaks_D.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// One dictionary key serves both the editor's source combo link and the values of the 预约来源 pick
// list in queries, so the two always list the same entries.
const QString kSourceSort = QStringLiteral("预约来源");

// Compact JSON is the parameter text handed to the settle-bill hand-over and to the commission
// function.
QString jsonText(const QJsonObject& o) {
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

// Appends item to a comma list (no leading comma on an empty list).
QString appended(const QString& list, const QString& item) {
    // Only the list is trimmed; callers trim the item. Example: list "12,15 " and item "20" give
    // "12,15,20"; list "  " and item "20" give "20".
    const QString trimmed = list.trimmed();
    return trimmed.isEmpty() ? item : trimmed + QLatin1Char(',') + item;
}

} // namespace

TfrmBespeaks::TfrmBespeaks(QWidget* owner) : TfrmBaseGridEdit(owner) {
    setObjectName(QStringLiteral("frmBespeaks"));
    setWindowTitle(QStringLiteral("客户预约"));
    // Copying is off in this window: the button is hidden here, disabled in ApplyRights and
    // btnCopyClick is empty.
    btnCopy->hide();
    dml = new TdmlBespeaks_D(this);
    SetDataModule(dml);

    chkShowNoShow = new QCheckBox(QStringLiteral("显示爽约记录"), pnlConditionBody);
    chkShowNoShow->setObjectName(QStringLiteral("chkShowNoShow"));
    AddCondition(chkShowNoShow);
    prdWorkTime = AddPeriodBox(QStringLiteral("预约施工时间："));
    // Any preset other than "自定义" reruns the query at once; choosing "自定义" does not query, so the
    // range is run from the search button or Enter.
    connect(prdWorkTime, &TPeriodBox::PresetChosen, this, [this](const QString& preset) {
        if (preset != QStringLiteral("自定义"))
            Guarded([this] { Query(0); });
    });
    AddCondition(new QLabel(QStringLiteral("预约门店："), pnlConditionBody));
    pnlDepts = new TShopPanel(pnlConditionBody);
    AddCondition(pnlDepts);
    connect(pnlDepts, &TShopPanel::clicked, this, [this] { Guarded([this] { pnlDepts->Pick(); }); });
    edtSearch = AddSearchBox(QStringLiteral("请输车牌号、客户名称或手机号，确认回车"));
    btnSearch = AddSearchButton(ConditionLayout, edtSearch);
    connect(btnSearch, &QPushButton::clicked, this, [this] { Guarded([this] { Query(0); }); });

    const std::pair<const char*, int> shown[] = {
        {"BespeaksOrderID", 130}, {"VehicleNumber", 90},   {"VehicleStyle", 90},    {"MobilePhone", 100},
        {"ClientName", 80},       {"BespeakSource", 80},   {"ServiceName", 160},    {"OtherServiceName", 140},
        {"BespeakDatetime", 120}, {"BeWorkDatetime", 120}, {"InDeptDatetime", 120}, {"WorkDatetime", 120},
        {"DeptName", 90},         {"SalesPerson", 70},     {"OrderState", 60},      {"ClosePersonName", 70},
        {"CloseDatetime", 120},   {"CloseCause", 140},     {"Memo", 140},           {"Creator", 70},
        {"CreateTime", 120}};
    ShowFieldColumns(grdEdit, *dml->qryClientData, shown);
    // Six is the count of leading fields in the list above, order ID through 预约来源, which stay in
    // view while the rest scroll.
    grdEdit->setFrozenColumnCount(6);
    BuildToolbar();
    BuildEditor();
    // Must follow BuildToolbar and BuildEditor, because ApplyRights returns early until btnNoShow
    // and lnkSource exist.
    ApplyRights();
}

void TfrmBespeaks::BuildToolbar() {
    btnAdjustTime = MakeButton(QStringLiteral("btnAdjustTime"), QStringLiteral("调整时间"));
    btnSettleBill = MakeButton(QStringLiteral("btnSettleBill"), QStringLiteral("开维修结算单"));
    btnCommission = MakeButton(QStringLiteral("btnCommission"), QStringLiteral("开维修保养委托书"));
    btnNoShow = MakeButton(QStringLiteral("btnNoShow"), QStringLiteral("爽约"));
    QFrame* panel = AddButtonPanel(QStringLiteral("pnlBtnBespeak"),
                                   {btnAdjustTime, btnSettleBill, btnCommission, btnNoShow});
    // Beside the other groups, before the toolbar's closing stretch.
    auto* bar = static_cast<QHBoxLayout*>(pnlToolbar->layout());
    // The panel is moved to the index just before the last layout item, the closing stretch.
    // count() is read after the removal, so count() - 1 is that stretch's index.
    bar->removeWidget(panel);
    bar->insertWidget(bar->count() - 1, panel);
    BindButton(btnAdjustTime, &TfrmBespeaks::btnAdjustTimeClick);
    BindButton(btnSettleBill, &TfrmBespeaks::btnSettleBillClick);
    BindButton(btnCommission, &TfrmBespeaks::btnCommissionClick);
    BindButton(btnNoShow, &TfrmBespeaks::btnNoShowClick);
}

void TfrmBespeaks::BuildEditor() {
    db::DataSource* source = dml->dsData;
    lblModuleCaption->setText(QStringLiteral("客户预约"));
    auto* body = new QHBoxLayout(pnlBody);
    body->setContentsMargins(0, 8, 0, 8);
    auto* block = new QWidget(pnlBody);
    block->setObjectName(QStringLiteral("pnlFields"));
    // A fixed width between two equal stretches keeps the field block centred however wide the
    // body gets.
    block->setFixedWidth(740);
    body->addStretch(1);
    body->addWidget(block);
    body->addStretch(1);
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);

    auto* head = new QHBoxLayout;
    lblBespeaksOrderID = NewCardText(block, source, "BespeaksOrderID");
    lblOrderState = NewCardText(block, source, "OrderState");
    lblOrderState->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    head->addWidget(new QLabel(QStringLiteral("预约编号："), block));
    head->addWidget(lblBespeaksOrderID);
    head->addStretch(1);
    head->addWidget(new QLabel(QStringLiteral("状态："), block));
    head->addWidget(lblOrderState);
    column->addLayout(head);

    auto* grid = new QGridLayout;
    column->addLayout(grid);
    // put and memo capture row and col by reference, so PutCardPair and AddCardMemo advance the
    // shared grid position as fields are added.
    int row = 0, col = 0;
    auto put = [&](QLabel* label, QWidget* control) { PutCardPair(grid, row, col, label, control); };
    auto caption = [&](const QString& text) { return NewCardCaption(text, block); };

    edtVehicleNumber = NewCardEdit(block, source, "VehicleNumber");
    btnVehicle = NewPickerButton(block, "btnVehicle");
    lblVehicleNumber = caption(QStringLiteral("车牌号(*)："));
    lblVehicleNumber->setObjectName(QStringLiteral("lblVehicleNumber"));
    put(lblVehicleNumber, NewEditBox(block, edtVehicleNumber, btnVehicle));
    put(caption(QStringLiteral("手机号码：")), NewCardEdit(block, source, "MobilePhone"));
    put(caption(QStringLiteral("车型：")), NewCardEdit(block, source, "VehicleStyle"));
    cboDept = new dbctrls::DBComboBox(block);
    cboDept->setObjectName(QStringLiteral("cboDept"));
    cboDept->bind(source, QStringLiteral("DeptID"));
    put(caption(QStringLiteral("预约门店(*)：")), cboDept);
    put(caption(QStringLiteral("客户名称：")), NewCardEdit(block, source, "ClientName"));
    cboSource = new dbctrls::DBComboBox(block);
    cboSource->setObjectName(QStringLiteral("cboSource"));
    cboSource->bind(source, QStringLiteral("BespeakSource"));
    lblSource = caption(QStringLiteral("预约来源(*)："));
    lblSource->setObjectName(QStringLiteral("lblSource"));
    put(lblSource, cboSource);
    auto* edtSalesPerson = NewCardEdit(block, source, "SalesPerson");
    edtSalesPerson->setProperty("Tag", -1);
    btnSalesPerson = new QPushButton(QStringLiteral("选择"), block);
    btnSalesPerson->setObjectName(QStringLiteral("btnSalesPerson"));
    put(caption(QStringLiteral("销售员：")), NewEditBox(block, edtSalesPerson, btnSalesPerson));
    put(caption(QStringLiteral("预约时间：")), NewCardDate(block, source, "BespeakDatetime", true));
    put(caption(QStringLiteral("预约施工时间：")), NewCardDate(block, source, "BeWorkDatetime", true));
    put(caption(QStringLiteral("到店时间：")), NewCardDate(block, source, "InDeptDatetime", true));
    put(caption(QStringLiteral("施工时间：")), NewCardDate(block, source, "WorkDatetime", true));
    edtCloseDatetime = NewCardEdit(block, source, "CloseDatetime");
    put(caption(QStringLiteral("关闭时间：")), edtCloseDatetime);
    // If the last pair left a row half filled, the memos start on the next row, so none shares a
    // row with a field pair.
    if (col != 0)
        ++row;
    // Each memo takes a whole row of its own; row is advanced after every call.
    auto memo = [&](const QString& label, const char* field, QWidget* beside = nullptr) {
        return AddCardMemo(grid, row++, block, source, label, field, beside);
    };
    btnServices = new QPushButton(QStringLiteral("选择项目"), block);
    btnServices->setObjectName(QStringLiteral("btnServices"));
    memServiceName = memo(QStringLiteral("预约项目："), "ServiceName", btnServices);
    memo(QStringLiteral("预约补充说明："), "OtherServiceName");
    memo(QStringLiteral("关闭原因："), "CloseCause");
    memo(QStringLiteral("备注："), "Memo");

    AddEditorStamps(pnlEditorFooter, source,
                    {{"Creator", "制单人："},
                     {"CreateTime", "制单时间："},
                     {"ClosePersonName", "关闭人："},
                     {"Updater", "变更人："},
                     {"UpdateTime", "变更时间："}});

    // Quick registration from the plate label hands the new vehicle to TakeRegisteredVehicle,
    // which fills the record only while it is being edited.
    lnkVehicle = new TVehicleLink(lblVehicleNumber, this, [this](const TRegisteredVehicle& v) {
        Guarded([this, &v] { TakeRegisteredVehicle(v); });
    });
    // The source label and combo are tied to the dictionary under kSourceSort;
    // lnkSource->FillCombo in Initialise loads the choices.
    lnkSource = new TDictLink(lblSource, cboSource, kSourceSort,
                              DictDialogParams(QStringLiteral("预约来源维护"), kSourceSort,
                                               QStringLiteral("预约来源名称"), QStringLiteral("类型值")),
                              this);
    connect(btnVehicle, &QPushButton::clicked, this, [this] { Guarded([this] { btnVehicleClick(); }); });
    connect(btnSalesPerson, &QPushButton::clicked, this,
            [this] { Guarded([this] { btnSalesPersonClick(); }); });
    connect(btnServices, &QPushButton::clicked, this, [this] { Guarded([this] { btnServicesClick(); }); });
}

void TfrmBespeaks::Initialise() {
    TfrmBaseGridEdit::Initialise();
    // The data module gets the visible shops and the login shop before the shop combo is filled
    // and the first query runs.
    dml->VisibleDeptIDs = LoggedInVisibleShops(GetParam(QStringLiteral("10002")), true);
    dml->LoginDeptID = GetLoginDeptID();
    dml->LoginDeptName = GetLoginDeptName();
    pnlDepts->Visible = dml->VisibleDeptIDs;
    FillCombo(cboDept, dml->ShopChoices(), true);
    // The field is read again after the combo gets its items, so the combo shows the current
    // DeptID among the new choices.
    cboDept->readField();
    lnkSource->FillCombo();
    prdWorkTime->SetPreset(QStringLiteral("今天"));
    // The first query runs only after the period has been set to 今天.
    Query(0);
}

bool TfrmBespeaks::Browsing() const {
    return EditMode == emBrowse;
}

// Example: while browsing on a row with a non-zero ID and without CanEdit, settle bill and
// commission are enabled but adjust time and 爽约 are not. In edit mode all four actions are off and
// the three picker buttons are on.
void TfrmBespeaks::ApplyRights() {
    TfrmBaseGridEdit::ApplyRights();
    // lnkSource is created last among the members used below, and btnNoShow comes from the
    // toolbar, so both being set means everything below exists.
    if (!btnNoShow || !lnkSource)
        return; // during construction
    btnCopy->setEnabled(false);
    const bool any = dml->CurrentBespeaksID() != 0;
    for (QPushButton* b : {btnAdjustTime, btnSettleBill, btnCommission, btnNoShow})
        b->setEnabled(Browsing() && any);
    btnAdjustTime->setEnabled(btnAdjustTime->isEnabled() && CanEdit);
    btnNoShow->setEnabled(btnNoShow->isEnabled() && CanEdit);
    for (QPushButton* b : {btnVehicle, btnSalesPerson, btnServices})
        b->setEnabled(!Browsing());
    lnkVehicle->SetEditing(!Browsing());
    lnkSource->SetEditing(!Browsing());
    edtCloseDatetime->setReadOnly(true);
    // The caption of btnNoShow follows the current row's state through BespeakNoShowCaption.
    UpdateNoShowCaption();
}

void TfrmBespeaks::UpdateNoShowCaption() {
    btnNoShow->setText(BespeakNoShowCaption(dml->CurrentState()));
}

void TfrmBespeaks::ShowMessage(quint8 kind, const QString& text) {
    TfrmBaseGridEdit::ShowMessage(kind, text);
    // An nkCommand message with the text "OrderState" refreshes the 爽约 caption. btnNoShow is
    // checked because messages can arrive before the toolbar is built.
    if (kind == nkCommand && text == QLatin1String("OrderState") && btnNoShow)
        UpdateNoShowCaption();
}

void TfrmBespeaks::Query(int mode) {
    ReportFilter f = DatedListFilter(mode, *this, *prdWorkTime, *edtSearch);
    // Mode 0 limits the query to the shops picked in the panel; any other mode passes an empty
    // shop list.
    f.Shops = mode == 0 ? pnlDepts->ShopsOfRun() : QStringList();
    dml->Open(f, chkShowNoShow->isChecked());
    // The current row may have changed, so button states are worked out again.
    ApplyRights();
}

void TfrmBespeaks::OnQueryField(QString& fieldName, QString& caption, bool& include, bool& isPickList,
                                db::FieldType& dataType) {
    TfrmBaseGridEdit::OnQueryField(fieldName, caption, include, isPickList, dataType);
    const QString qualified = TdmlBespeaks_D::QualifiedField(fieldName);
    // Fields without a qualified name are left out of the query builder.
    if (qualified.isEmpty()) {
        include = false;
        return;
    }
    // These three fields offer pick lists, whose values come from OnQueryFieldValues.
    isPickList = fieldName.compare(QLatin1String("BespeakSource"), Qt::CaseInsensitive) == 0 ||
                 fieldName.compare(QLatin1String("OrderState"), Qt::CaseInsensitive) == 0 ||
                 fieldName.compare(QLatin1String("DeptName"), Qt::CaseInsensitive) == 0;
    fieldName = qualified;
}

void TfrmBespeaks::OnQueryFieldValues(const QString& fieldName, QStringList& values, QStringList& items) {
    TfrmBaseGridEdit::OnQueryFieldValues(fieldName, values, items);
    db::Connection* conn = GetConnection();
    // Matching uses endsWith because OnQueryField passes on the qualified name. The state list
    // needs no connection; the source and shop lists stay empty when there is none. Values and
    // items are the same lists, so each choice is stored as the text shown.
    if (fieldName.endsWith(QLatin1String("OrderState"), Qt::CaseInsensitive)) {
        values = items = {kBespeakBooked, kBespeakWorked, kBespeakNoShow};
    } else if (fieldName.endsWith(QLatin1String("BespeakSource"), Qt::CaseInsensitive) && conn) {
        values = items = DictChoices(*conn, GetCompID(), kSourceSort, true).Items;
    } else if (fieldName.endsWith(QLatin1String("DeptName"), Qt::CaseInsensitive) && conn) {
        const ChoiceList shops = LoadChoices(
            *conn, QStringLiteral("SELECT DeptName FROM Dept WHERE CompID = :CompID ORDER BY DeptID"),
            {{QStringLiteral("CompID"), GetCompID()}});
        values = items = shops.Items;
    }
}

qint64 TfrmBespeaks::AllowedCurrent(TBespeakAction action) {
    if (!Browsing())
        return 0;
    const qint64 id = dml->CurrentBespeaksID();
    if (id == 0)
        return 0;
    // The state is read from the database, not the grid, so an action is judged on what is saved.
    // An empty state means the appointment was not found and shows BespeakMissingText; otherwise
    // BespeakActionRefusal decides, and an empty refusal allows the action.
    const QString state = LoadBespeakState(*dml->Connection, GetCompID(), id);
    const QString refusal = state.isEmpty() ? BespeakMissingText() : BespeakActionRefusal(action, state);
    if (!refusal.isEmpty()) {
        ShowInfoBox(refusal);
        return 0;
    }
    return id;
}

void TfrmBespeaks::Finish(const TPostingOutcome& outcome, qint64 bespeaksId) {
    // A message is shown only for a posting that did not complete; the row is reloaded either way,
    // so the grid shows what the database holds.
    if (!outcome.Done && !outcome.Message.isEmpty())
        ShowInfoBox(outcome.Message);
    dml->Reload(bespeaksId);
    ApplyRights();
}

void TfrmBespeaks::btnSettleBillClick() {
    const qint64 id = AllowedCurrent(TBespeakAction::SettleBill);
    if (id == 0)
        return;
    const QString params =
        jsonText({{QStringLiteral("VehicleNumber"),
                   dml->qryClientData->value(QStringLiteral("VehicleNumber")).toString()}});
    // The appointment is marked worked only when the hand-over returns true; a cancelled bill kind
    // or an unsaved bill leaves its state as it was.
    if (!HandOverToSettleBill(this, AskBillKind, params, RunSettleBillEditor))
        return;
    Finish(MarkBespeakWorked(*dml->Connection, dml->User(), id, TBespeakAction::SettleBill), id);
}

void TfrmBespeaks::btnCommissionClick() {
    const qint64 id = AllowedCurrent(TBespeakAction::Commission);
    if (id == 0)
        return;
    // The commission order marks the appointment worked when it is saved (MarkBespeakWorked).
    OpenFunctionWithRight(kCommissionFunction,
                          jsonText({{QStringLiteral("VehicleNumber"),
                                     dml->qryClientData->value(QStringLiteral("VehicleNumber")).toString()},
                                    {QStringLiteral("BespeaksID"), QString::number(id)}}));
}

void TfrmBespeaks::btnAdjustTimeClick() {
    // CanEdit is checked again here besides the button's enabled state.
    if (!CanEdit)
        return;
    const qint64 id = AllowedCurrent(TBespeakAction::AdjustTime);
    if (id == 0)
        return;
    QDateTime when;
    // When set, the AskWorkTime seam replaces the dialog, and returning false cancels.
    if (AskWorkTime) {
        if (!AskWorkTime(when))
            return;
    } else {
        TdlgDateTimeSelect dialog(this);
        dialog.WithTime = true;
        const QDateTime now = GetServerDateTime();
        dialog.SetDate(now.date());
        // The dialog starts at the server's time cut to the minute, e.g. 14:37:52 becomes 14:37.
        dialog.SetTime(QTime(now.time().hour(), now.time().minute()));
        if (ExecDialog(&dialog) != QDialog::Accepted)
            return;
        when = dialog.DateTime();
    }
    Finish(AdjustBespeakTime(*dml->Connection, dml->User(), id, when), id);
}

void TfrmBespeaks::btnNoShowClick() {
    if (!CanEdit || !Browsing())
        return;
    const qint64 current = dml->CurrentBespeaksID();
    if (current == 0)
        return;
    // The row's state picks the branch: a 爽约 row is restored, any other state is closed as 爽约.
    // AllowedCurrent then checks the chosen action against the saved state before asking.
    if (dml->CurrentState() == kBespeakNoShow) {
        const qint64 id = AllowedCurrent(TBespeakAction::Restore);
        // The confirmation is asked only after the restore has been allowed.
        if (id == 0 || !ShowYesNoBox(QStringLiteral("是否确认恢复预约？")))
            return;
        Finish(RestoreBespeak(*dml->Connection, dml->User(), id), id);
        return;
    }
    const qint64 id = AllowedCurrent(TBespeakAction::NoShow);
    if (id == 0)
        return;
    QString cause;
    // The cause comes from the AskCloseCause seam when set, otherwise from TdlgCloseCause;
    // cancelling either posts nothing.
    if (AskCloseCause) {
        if (!AskCloseCause(cause))
            return;
    } else {
        TdlgCloseCause dialog(this);
        if (ExecDialog(&dialog) != QDialog::Accepted)
            return;
        cause = dialog.Cause();
    }
    Finish(CloseBespeak(*dml->Connection, dml->User(), id, cause), id);
}

void TfrmBespeaks::btnVehicleClick() {
    // The plate typed so far is passed along, and the picked vehicle's fields are copied under the
    // same names into the record.
    PickVehicleInto(*dml->qryClientData, edtVehicleNumber->text(),
                    {{QStringLiteral("VehicleNumber"), QStringLiteral("VehicleNumber")},
                     {QStringLiteral("VehicleID"), QStringLiteral("VehicleID")},
                     {QStringLiteral("ClientID"), QStringLiteral("ClientID")},
                     {QStringLiteral("VehicleStyle"), QStringLiteral("VehicleStyle")},
                     {QStringLiteral("ClientName"), QStringLiteral("ClientName")},
                     {QStringLiteral("MobilePhone"), QStringLiteral("MobilePhone")}});
}

void TfrmBespeaks::TakeRegisteredVehicle(const TRegisteredVehicle& vehicle) {
    db::ClientDataSet& ds = *dml->qryClientData;
    if (ds.isEditing())
        WriteRegisteredVehicle(ds, vehicle,
                               {QStringLiteral("VehicleNumber"), QStringLiteral("VehicleID"),
                                QStringLiteral("ClientID"), QStringLiteral("VehicleStyle"),
                                QStringLiteral("ClientName"), QStringLiteral("MobilePhone")});
}

void TfrmBespeaks::btnSalesPersonClick() {
    db::ClientDataSet& ds = *dml->qryClientData;
    if (ds.isEditing())
        CopyFirstPickerRecord(SelectPersons(false, false), ds,
                              {{QStringLiteral("PersonID"), QStringLiteral("PERSON_ID")},
                               {QStringLiteral("SalesPerson"), QStringLiteral("PERSON_NAME")}});
}

void TfrmBespeaks::btnServicesClick() {
    db::ClientDataSet& ds = *dml->qryClientData;
    if (!ds.isEditing())
        return;
    // Invalid or empty selector output gives an empty object, hence an empty Records array.
    const QJsonArray records = QJsonDocument::fromJson(SelectServices(QString(), true, false).toUtf8())
                                   .object()
                                   .value(QLatin1String("Records"))
                                   .toArray();
    QString ids = ds.value(QStringLiteral("ServiceID")).toString();
    QString names = ds.value(QStringLiteral("ServiceName")).toString();
    // Picked services are appended to what the record holds, IDs and names in the same order.
    // Example: ServiceID "3" and picks 7 and 9 give "3,7,9".
    for (const QJsonValue& v : records) {
        const QJsonObject r = v.toObject();
        ids = appended(ids, r.value(QLatin1String("ServiceID")).toString().trimmed());
        names = appended(names, r.value(QLatin1String("ServiceName")).toString().trimmed());
    }
    // With no picks the record is left untouched.
    if (records.isEmpty())
        return;
    ds.setValue(QStringLiteral("ServiceID"), ids);
    ds.setValue(QStringLiteral("ServiceName"), names);
}

#include "moc_TfrmBespeaks.cpp"
