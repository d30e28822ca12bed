/*
 * The 施工单 editor: a line-document editor with a header card, a grid of worker lines and the
 * completion commands. BuildControls needs the data module and builds the card and the grid once.
 * The pickers (work items, worker, material, vehicle, multi-worker dispatch) write to lines or
 * header only while the header is being edited. 确认完工 and 取消完工 load the order from the database,
 * check its rules, confirm with the user, post, and reload through Report. Printing opens a menu
 * of four sheets, each filled from the header, the lines and values of the linked settle bill.
 * NewWorkOrderForLine opens a new order seeded from one settle-bill service line.
 */
#include "TfrmWorkOrder_Edit.h"

#include "AssemblyUtils.h"
#include "BillPrinting.h"
#include "CardControls.h"
#include "ClientDataSetSource.h"
#include "DBComboBox.h"
#include "DBDateEdit.h"
#include "DBEdit.h"
#include "DBGrid.h"
#include "DBGridColumn.h"
#include "DBGridColumns.h"
#include "DBMemo.h"
#include "ListWindowParts.h"
#include "MessageBoxes.h"
#include "ParamUtils.h"
#include "Pickers.h"
#include "ReportEngine.h"
#include "RuleOutcomes.h"
#include "TVehicleLink.h"
#include "TdlgMaterialSelector.h"
#include "TdlgWorkServiceSelector.h"
#include "TdmlWorkOrder_D.h"
#include "TextUtils.h"
#include "WorkOrderPostings.h"
#include "WorkshopUtils.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>

TfrmWorkOrder_Edit::TfrmWorkOrder_Edit(QWidget* owner) : TfrmLineDocumentEdit(owner) {
    setObjectName(QStringLiteral("frmWorkOrder_Edit"));
    setWindowTitle(QStringLiteral("施工单维护"));
    lblModuleCaption->setText(QStringLiteral("施工单"));
    resize(1000, 660);
    // Copying is not offered for a work order.
    btnCopy->hide();
    btnNew->setFixedWidth(64);
    pnlBtnNew->setFixedWidth(78);
    btnCheckOut = MakeButton(QStringLiteral("btnCheckOut"), QStringLiteral("确认完工"));
    btnRCheckOut = MakeButton(QStringLiteral("btnRCheckOut"), QStringLiteral("取消完工"));
    AddButtonPanel(QStringLiteral("pnlBtnCheckOut"), {btnCheckOut, btnRCheckOut});
    BindButton(btnCheckOut, &TfrmWorkOrder_Edit::btnCheckOutClick);
    BindButton(btnRCheckOut, &TfrmWorkOrder_Edit::btnRCheckOutClick);
    AddDocumentCommand(btnCheckOut);
    AddDocumentCommand(btnRCheckOut);

    // Print and preview both open the menu of the work-order sheets, below the button.
    pnlBtnPrint->show();
    mnuPrint = new QMenu(this);
    mnuPrint->setObjectName(QStringLiteral("mnuPrint"));
    // Each entry's text is also the template name that PrintWith loads.
    for (const char* name : {"贴膜施工单", "美容施工单", "镀膜施工单", "装潢施工单-标准格式"}) {
        const QString title = QString::fromUtf8(name);
        mnuPrint->addAction(title, this, [this, title] { Guarded([this, title] { PrintWith(title); }); });
    }
    for (QPushButton* b : {btnPrint, btnPreview})
        connect(b, &QPushButton::clicked, this,
                [this, b] { mnuPrint->popup(b->mapToGlobal(QPoint(0, b->height()))); });

    // The shops the user may choose: switch 10002, else the login shop for a non-manager.
    ShopFilter = QuoteListItems(LoggedInParam(QStringLiteral("10002")));
    // Example: switch 10002 empty and a non-manager user gives only the login shop. A manager with
    // the switch empty keeps an empty filter.
    if (ShopFilter.isEmpty() && !IsUserManager())
        ShopFilter = QuoteListItems(GetLoginDeptID());
}

TfrmWorkOrder_Edit::~TfrmWorkOrder_Edit() {
    // The data module is handed back through DeleteDocument when the editor goes.
    DeleteDocument(m_dm);
}

void TfrmWorkOrder_Edit::SetDataModule(TdmlBaseDataModule* dataModule) {
    TfrmLineDocumentEdit::SetDataModule(dataModule);
    // Null when the module is not a work order's; BuildControls and the line actions then do
    // nothing.
    m_dm = qobject_cast<TdmlWorkOrder_D*>(dataModule);
    ShowDocument(m_dm);
}

// Runs once, and only with a data module. The cell lambda puts a caption in grid column 2c and its
// control in 2c+1, so three pairs fill columns 0–5. Example: column 2 puts the caption in 4 and
// the control in 5. The memo starts at column 3 and spans 3.
void TfrmWorkOrder_Edit::BuildControls() {
    if (edtOrderNumber || !m_dm)
        return;
    db::DataSource* src = m_dm->dsData;
    auto edit = [&](const char* field, bool readOnly = false) { return FieldEdit(field, readOnly); };
    QGridLayout* g = ContentLayout;
    int row = g->rowCount();
    auto cell = [&](QWidget* label, QWidget* control, int column, int span = 1) {
        g->addWidget(label, row, column * 2);
        g->addWidget(control, row, column * 2 + 1, 1, span);
    };
    edtOrderNumber = edit("OrderNumber", true);
    edtWorkDate = dbctrls::DBDateEdit::Bound(pnlContent, src, QStringLiteral("WorkDate"),
                                             QStringLiteral("edtWorkDate"), dbctrls::DateBox::Kind::DateTime);
    cbxDeptID = new dbctrls::DBComboBox(pnlContent);
    cbxDeptID->setObjectName(QStringLiteral("cbxDeptID"));
    FillShopCombo(cbxDeptID);
    cbxDeptID->bind(src, QStringLiteral("DeptID"));
    cell(NewCardCaption(QStringLiteral("施工单号(*)："), pnlContent), edtOrderNumber, 0);
    cell(NewCardCaption(QStringLiteral("施工日期(*)："), pnlContent), edtWorkDate, 1);
    cell(NewCardCaption(QStringLiteral("施工门店(*)："), pnlContent), cbxDeptID, 2);
    ++row;
    lblVehicleNumber = NewCardCaption(QStringLiteral("车牌号(*)："), pnlContent);
    lblVehicleNumber->setObjectName(QStringLiteral("lblVehicleNumber"));
    LinkPlateCaption();
    edtVehicleNumber = edit("VehicleNumber");
    btnVehicleNumber = NewPickerButton(pnlContent, "btnVehicleNumber");
    cell(lblVehicleNumber, NewEditBox(pnlContent, edtVehicleNumber, btnVehicleNumber), 0);
    cell(NewCardCaption(QStringLiteral("车型："), pnlContent), edit("VehicleStyle", true), 1);
    cell(NewCardCaption(QStringLiteral("客户名称："), pnlContent), edit("ClientName", true), 2);
    ++row;
    cell(NewCardCaption(QStringLiteral("手机号码："), pnlContent), edit("MobilePhone", true), 0);
    cell(NewCardCaption(QStringLiteral("单据来源："), pnlContent), edit("OrderSource", true), 1);
    cell(NewCardCaption(QStringLiteral("单号编号："), pnlContent), edit("BillNumber", true), 2);
    ++row;
    cell(NewCardCaption(QStringLiteral("项目名称："), pnlContent), edit("ServiceName", true), 0);
    auto* memo = new dbctrls::DBMemo(pnlContent);
    memo->setObjectName(QStringLiteral("memMemo"));
    memo->bind(src, QStringLiteral("Memo"));
    memo->setMaximumHeight(48);
    cell(NewCardCaption(QStringLiteral("备注："), pnlContent), memo, 1, 3);

    // The six stamp fields go into ReadOnlyEdits with the other read-only edits.
    ReadOnlyEdits << AddStampRow(pnlFooter, src,
                                 {{"Creator", "制单人："},
                                  {"CreateTime", "制单时间："},
                                  {"Updater", "变更人："},
                                  {"UpdateTime", "变更时间："},
                                  {"Censor", "确认人："},
                                  {"CheckOutDate", "确认时间："}});

    // The worker lines.
    pgc->setTabText(pgc->indexOf(pagDetail), QStringLiteral("施工单明细"));
    using grid::FooterKind;
    // The record count shows under ServiceName, captioned 记录数 beside it. Quantity and bonus are
    // summed, captioned 合计.
    const QList<grid::DBGridColumn*> shown =
        ShowFooterColumns(grdDetail, {{"XZ", "选择", 40},
                                      {"WorkServiceID", "施工项目", 80, FooterKind::None, "记录数："},
                                      {"ServiceName", "施工项目名称", 140, FooterKind::Count},
                                      {"PersonID", "施工员工号", 80},
                                      {"Person_Name", "施工员", 80, FooterKind::None, "合计："},
                                      {"BonusPrice", "奖金单价", 80},
                                      {"WorkNumber", "施工数量", 70, FooterKind::Sum},
                                      {"Bonus", "奖金", 80, FooterKind::Sum},
                                      {"Completion", "完成情况", 120},
                                      {"MaterialID", "材料号", 90},
                                      {"InvName", "商品名称", 120},
                                      {"Demo", "备注", 160}});
    for (grid::DBGridColumn* column : shown) {
        const QString f = column->fieldName();
        // Bonus price, quantity and bonus use the thousands format with two decimals.
        if (f == QLatin1String("BonusPrice") || f == QLatin1String("WorkNumber") ||
            f == QLatin1String("Bonus"))
            column->setDisplayFormat(QStringLiteral(",0.00"));
        // Names come from the pickers and lookups, so they are not typed.
        if (f == QLatin1String("ServiceName") || f == QLatin1String("Person_Name") ||
            f == QLatin1String("InvName"))
            column->setReadOnly(true);
    }
    grid::DBGridColumns* columns = grdDetail->columns();
    // XZ shows as a checkbox, checked when "Y". find is not null-checked because XZ is among the
    // columns just shown.
    columns->find(QStringLiteral("XZ"))->setCheckBoxes(true, QStringLiteral("Y"));
    // The first six columns, XZ through 施工员, stay in view when the grid scrolls sideways.
    grdDetail->setFrozenColumnCount(6);
    grdDetail->setToolTip(QStringLiteral("双击施工项目、施工员工号或材料号选择"));

    // 全选 and 全清 at the left, 多人施工, 新增明细 and 删除明细 at the right.
    btnNewRow->setText(QStringLiteral("新增明细"));
    btnDeleteRow->setText(QStringLiteral("删除明细"));
    btnAll = new QPushButton(QStringLiteral("全选"), pnlDetailToolbar);
    btnAll->setObjectName(QStringLiteral("btnAll"));
    btnNo = new QPushButton(QStringLiteral("全清"), pnlDetailToolbar);
    btnNo->setObjectName(QStringLiteral("btnNo"));
    btnBathDisp = new QPushButton(QStringLiteral("多人施工"), pnlDetailToolbar);
    btnBathDisp->setObjectName(QStringLiteral("btnBathDisp"));
    // The extra buttons are placed only when the toolbar has a box layout. Index 1 and 2 put 全选
    // and 全清 after its first widget.
    if (auto* bar = qobject_cast<QBoxLayout*>(pnlDetailToolbar->layout())) {
        bar->insertWidget(1, btnAll);
        bar->insertWidget(2, btnNo);
        bar->addWidget(btnBathDisp);
    }
    BindButton(btnAll, &TfrmWorkOrder_Edit::btnAllClick);
    BindButton(btnNo, &TfrmWorkOrder_Edit::btnNoClick);
    BindButton(btnBathDisp, &TfrmWorkOrder_Edit::btnBathDispClick);
    BindButton(btnVehicleNumber, &TfrmWorkOrder_Edit::btnVehicleNumberClick);
}

// Every line edit needs the module, the lines open and the header being edited.
bool TfrmWorkOrder_Edit::LinesEditable() const {
    return m_dm && m_dm->qryClientDetail->active() && m_dm->qryClientData->isEditing();
}

// After the base rights, the bulk-mark and dispatch buttons follow edit mode. The stamp reads 审核
// when IsCensor is "Y", 在制 otherwise, and is hidden with no record.
void TfrmWorkOrder_Edit::ApplyRights() {
    TfrmLineDocumentEdit::ApplyRights();
    if (!edtOrderNumber)
        return;
    const bool editing = EditMode != emBrowse;
    btnAll->setEnabled(editing);
    btnNo->setEnabled(editing);
    btnBathDisp->setEnabled(editing);
    lblCaption->setText(QStringLiteral("施工单(%1)").arg(EditModeName(EditMode)));
    if (m_dm && m_dm->qryClientData->active() && !m_dm->qryClientData->isEmpty())
        ShowStamp(m_dm->qryClientData->value(QStringLiteral("IsCensor")).toString() == QLatin1String("Y")
                      ? QStringLiteral("审核")
                      : QStringLiteral("在制"));
    else
        HideStamp();
}

// Tests answer through AskPicker first. Any kind other than the three named, such as "Vehicles",
// opens the vehicle picker searched by the typed plate.
QString TfrmWorkOrder_Edit::Pick(const QString& kind, bool multiSelect) {
    if (AskPicker)
        return AskPicker(kind, multiSelect);
    if (kind == QLatin1String("WorkService"))
        return SelectWorkServices(QString(), multiSelect, false);
    if (kind == QLatin1String("Material"))
        return SelectMaterials(QString(), multiSelect, false);
    if (kind == QLatin1String("Persons"))
        return SelectPersons(multiSelect, false);
    return SelectVehicles(edtVehicleNumber->text().trimmed(), multiSelect, true);
}

// The order's BonusSum follows its lines in the data module, which posts a line still being edited
// before the order and sums again.
void TfrmWorkOrder_Edit::btnSaveClick() {
    // Saves through TfrmBaseBDOEdit's save, then reapplies rights so stamp and buttons follow the
    // saved state.
    TfrmBaseBDOEdit::btnSaveClick();
    ApplyRights();
}

void TfrmWorkOrder_Edit::btnNewRowClick() {
    if (!LinesEditable())
        return;
    // A new line comes only through the work-item picker.
    NewRowThroughPicker([this] { PickWorkItems(); });
}

// A double click on 施工项目, the worker or the material opens its picker. Then, for any column, the
// current line's XZ mark is toggled, if the lines are in browse state.
void TfrmWorkOrder_Edit::grdDetailDblClick() {
    const QString field = grdDetail->selectedField();
    if (field.compare(QLatin1String("WorkServiceID"), Qt::CaseInsensitive) == 0)
        PickWorkItems();
    else if (field.compare(QLatin1String("PersonID"), Qt::CaseInsensitive) == 0 ||
             field.compare(QLatin1String("Person_Name"), Qt::CaseInsensitive) == 0)
        PickWorker(); // the worker's number or his name
    else if (field.compare(QLatin1String("MaterialID"), Qt::CaseInsensitive) == 0)
        PickMaterial();
    db::ClientDataSet& lines = *m_dm->qryClientDetail;
    // The Browse check means a line that a picker left in edit is not toggled by the same double
    // click. PickWorker, for one, leaves its line unposted.
    if (!lines.active() || lines.isEmpty() || lines.state() != db::DataSetState::Browse || !LinesEditable())
        return;
    lines.edit();
    // Only "N" turns to "Y"; any other value, including empty, becomes "N".
    lines.setValue(QStringLiteral("XZ"), lines.value(QStringLiteral("XZ")).toString() == QLatin1String("N")
                                             ? QStringLiteral("Y")
                                             : QStringLiteral("N"));
    lines.post();
}

void TfrmWorkOrder_Edit::PickWorkItems() {
    if (!LinesEditable())
        return;
    // Multi-select: each picked service fills a line through the lambda. A price that is not a
    // number, e.g. "abc", is written as 0.0.
    FillLinesFromRecords(*m_dm->qryClientDetail, PickerRecords(Pick(QStringLiteral("WorkService"), true)),
                         [this](const QJsonObject& r) {
                             db::ClientDataSet& lines = *m_dm->qryClientDetail;
                             lines.setValue(QStringLiteral("XZ"), QStringLiteral("N"));
                             // The code's lookup runs; the picker's name and price have the last word.
                             lines.setValue(QStringLiteral("WorkServiceID"), RecordText(r, "ServiceID"));
                             lines.setValue(QStringLiteral("ServiceName"), RecordText(r, "ServiceName"));
                             bool isNumber = false;
                             const double price = RecordText(r, "BonusPrice").toDouble(&isNumber);
                             lines.setValue(QStringLiteral("BonusPrice"), isNumber ? price : 0.0);
                         });
}

void TfrmWorkOrder_Edit::PickWorker() {
    if (!LinesEditable())
        return;
    const QJsonArray records = PickerRecords(Pick(QStringLiteral("Persons"), false));
    if (records.isEmpty())
        return;
    const QJsonObject r = records.first().toObject();
    db::ClientDataSet& lines = *m_dm->qryClientDetail;
    // An empty grid gets a new line. Otherwise the worker goes onto the current line rather than a
    // new one.
    if (lines.isEmpty())
        lines.append();
    else if (!lines.isEditing())
        lines.edit();
    lines.setValue(QStringLiteral("PersonID"), RecordText(r, "PERSON_ID"));
    lines.setValue(QStringLiteral("Person_Name"), RecordText(r, "PERSON_NAME"));
}

void TfrmWorkOrder_Edit::PickMaterial() {
    if (!LinesEditable())
        return;
    // One material at a time, written through the lambda.
    FillLinesFromRecords(*m_dm->qryClientDetail, PickerRecords(Pick(QStringLiteral("Material"), false)),
                         [this](const QJsonObject& r) {
                             db::ClientDataSet& lines = *m_dm->qryClientDetail;
                             lines.setValue(QStringLiteral("MaterialID"), RecordText(r, "MaterialID"));
                             lines.setValue(QStringLiteral("InvCode"), RecordText(r, "InvCode"));
                             lines.setValue(QStringLiteral("InvName"), RecordText(r, "InvName"));
                         });
}

void TfrmWorkOrder_Edit::btnBathDispClick() {
    if (!LinesEditable())
        return;
    const QJsonArray records = PickerRecords(Pick(QStringLiteral("Persons"), true));
    if (records.isEmpty())
        return;
    QVector<TdmlWorkOrder_D::Worker> workers;
    for (const QJsonValue& v : records)
        workers.append({RecordText(v.toObject(), "PERSON_ID"), RecordText(v.toObject(), "PERSON_NAME")});
    db::ClientDataSet& lines = *m_dm->qryClientDetail;
    if (lines.isEditing())
        lines.post();
    QList<qint64> marked;
    const int xz = lines.fieldIndex(QStringLiteral("XZ"));
    const int key = lines.fieldIndex(QStringLiteral("OrderItemID"));
    for (int row = 0; row < lines.recordCount(); ++row)
        if (lines.valueAt(row, xz).toString() == QLatin1String("Y"))
            marked << lines.valueAt(row, key).toLongLong();
    m_dm->DispatchToWorkers(marked, workers);
    m_dm->UpdateBonusSum();
}

void TfrmWorkOrder_Edit::btnAllClick() {
    MarkAllLines(QStringLiteral("Y"));
}

void TfrmWorkOrder_Edit::btnNoClick() {
    MarkAllLines(QStringLiteral("N"));
}

// Posts any pending edit, then edits, marks and posts each line in turn. The cursor goes back to
// its old row when that row still exists; on an empty grid the row is out of range and nothing
// moves.
void TfrmWorkOrder_Edit::MarkAllLines(const QString& mark) {
    if (!LinesEditable())
        return;
    db::ClientDataSet& lines = *m_dm->qryClientDetail;
    if (lines.isEditing())
        lines.post();
    const int row = lines.row();
    for (int i = 0; i < lines.recordCount(); ++i) {
        lines.moveTo(i);
        lines.edit();
        lines.setValue(QStringLiteral("XZ"), mark);
        lines.post();
    }
    if (row >= 0 && row < lines.recordCount())
        lines.moveTo(row);
}

void TfrmWorkOrder_Edit::btnVehicleNumberClick() {
    // Only while the header is being edited.
    if (!m_dm || !m_dm->qryClientData->isEditing())
        return;
    const QJsonArray records = PickerRecords(Pick(QStringLiteral("Vehicles"), false));
    if (records.isEmpty())
        return;
    const QJsonObject r = records.first().toObject();
    db::ClientDataSet& h = *m_dm->qryClientData;
    h.setValue(QStringLiteral("VehicleNumber"), RecordText(r, "VehicleNumber")); // its rule runs
    // The ids and copied fields are written after the plate, so they stand over whatever the
    // plate's rule set. VehicleID is written as a double, ClientID as an integer.
    h.setValue(QStringLiteral("VehicleID"), RecordText(r, "VehicleID").toDouble());
    h.setValue(QStringLiteral("ClientID"), RecordText(r, "ClientID").toLongLong());
    for (const char* f : {"VehicleBrand", "VehicleStyle", "ClientName", "MobilePhone"})
        h.setValue(QString::fromLatin1(f), RecordText(r, f));
}

void TfrmWorkOrder_Edit::TakeRegisteredVehicle(const TRegisteredVehicle& vehicle) {
    // A vehicle registered while the header is not being edited is dropped.
    if (m_dm && m_dm->qryClientData->isEditing())
        WriteRegisteredVehicle(*m_dm->qryClientData, vehicle,
                               {QStringLiteral("VehicleNumber"), QStringLiteral("VehicleID"),
                                QStringLiteral("VehicleBrand"), QStringLiteral("VehicleStyle"),
                                QStringLiteral("ClientID"), QStringLiteral("ClientName"),
                                QStringLiteral("MobilePhone")});
}

void TfrmWorkOrder_Edit::ReloadOrder() {
    if (!HeaderOpen())
        return;
    // Reloads the order, staying on the same OrderID, then reapplies rights so the stamp shows the
    // new state.
    m_dm->ReloadKeepingPlace(QStringLiteral("OrderID"));
    ApplyRights();
}

// Loaded from the database by OrderID, so the completion checks see the stored order, not unsaved
// edits.
std::optional<TWorkOrderHead> TfrmWorkOrder_Edit::CurrentOrder() const {
    if (!HeaderOpen())
        return std::nullopt;
    return LoadWorkOrderHead(*GetConnection(), GetCompID(),
                             m_dm->qryClientData->fieldByName(QStringLiteral("OrderID")).asLargeInt());
}

void TfrmWorkOrder_Edit::Report(const TPostingOutcome& outcome) {
    // The outcome is shown with a callback that marks the editor changed and reloads the order.
    ShowPostingOutcome(outcome, [this] {
        Changed = true;
        ReloadOrder();
    });
}

// Steps in order: the stored order, the completion rules, a warning when lines lack a worker, a
// final confirmation, then the posting. Cancelling any step posts nothing. Example: two lines
// without workers list both names, joined by a comma and a line break.
void TfrmWorkOrder_Edit::btnCheckOutClick() {
    const auto order = CurrentOrder();
    if (!order)
        return;
    db::Connection* conn = GetConnection();
    const qint64 id = order->OrderID;
    // Read once, so the check and the posting use the same setting.
    const bool requisitionFirst = IsRequisitionFirst(*conn, GetCompID());
    if (!ShowOutcome(ConfirmWorkOrderRefusal(*conn, GetCompID(), *order, requisitionFirst)))
        return;
    const QStringList noWorker = WorkOrderLinesWithoutWorker(*conn, GetCompID(), id);
    if (!noWorker.isEmpty() &&
        !ShowYesNoBox(
            QStringLiteral("【%1】项目未填写施工人员，将会导致该施工项目无法核算施工提成，是否确认完工？")
                .arg(noWorker.join(QStringLiteral(",\r")))))
        return;
    if (!ShowYesNoBox(QStringLiteral("单据确认完工后将无法进行修改，您确定完工该施工单？")))
        return;
    Report(ConfirmWorkOrder(*conn, LoggedInSettleBillUser(), id, requisitionFirst));
}

// The stored order is checked against the cancel rules, the user confirms, then the cancellation
// is posted.
void TfrmWorkOrder_Edit::btnRCheckOutClick() {
    const auto order = CurrentOrder();
    if (!order)
        return;
    db::Connection* conn = GetConnection();
    const qint64 id = order->OrderID;
    if (!ShowOutcome(CancelCompletionRefusal(*order)))
        return;
    if (!ShowYesNoBox(QStringLiteral("确认【取消完工】本单据吗？")))
        return;
    Report(CancelWorkOrderCompletion(*conn, LoggedInSettleBillUser(), id));
}

void TfrmWorkOrder_Edit::LoadPrintValues() {
    // Cleared first, so a closed header prints blanks instead of the last order's values.
    PrintClientSource.clear();
    PrintPayment.clear();
    PrintSalesman.clear();
    PrintServices.clear();
    if (!HeaderOpen())
        return;
    // The payment, salesman, client source and service texts come from the linked settle bill, by
    // SettleBillID.
    const TWorkOrderPrintValues v = LoadWorkOrderPrintValues(
        *GetConnection(), GetCompID(),
        m_dm->qryClientData->fieldByName(QStringLiteral("SettleBillID")).asLargeInt());
    PrintClientSource = v.ClientSource;
    PrintPayment = v.Payment;
    PrintSalesman = v.Salesman;
    PrintServices = v.Services;
}

// The template loads before any database read, so a failed load costs nothing. The same values go
// under both label and memo names, so whichever the chosen sheet uses is filled. The kick-off date
// memo is always blank. The heading is filled after the memos, just before the report is shown.
void TfrmWorkOrder_Edit::PrintWith(const QString& templateName) {
    if (!HeaderOpen())
        return;
    report::ReportEngine engine;
    if (!LoadBillTemplate(engine, templateName))
        return;
    LoadPrintValues();
    BindBillHeader(engine, QStringLiteral("dsMasterData"), *m_dm->qryClientData);
    engine.bindDataSource(QStringLiteral("dsDetail"),
                          std::make_shared<report::ClientDataSetSource>(m_dm->qryClientDetail));
    const db::ClientDataSet& h = *m_dm->qryClientData;
    const QString number = h.value(QStringLiteral("OrderNumber")).toString();
    // Work date as year-month-day with 24-hour time, e.g. 2000-01-02 13:05:00.
    const QString workDate =
        h.value(QStringLiteral("WorkDate")).toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    const QString style = h.value(QStringLiteral("VehicleStyle")).toString();
    const QString plate = h.value(QStringLiteral("VehicleNumber")).toString();
    const std::pair<const char*, QString> memos[] = {
        {"lblZFFS", PrintPayment},
        {"lblSGDH", number},
        {"lblXSDH", h.value(QStringLiteral("BillNumber")).toString()},
        {"lblSGSJ", workDate},
        {"lblCX", style},
        {"lblXSGW", PrintSalesman},
        {"lblCPH", plate},
        {"lblKHLY", PrintClientSource},
        {"lblXSMX", PrintServices},
        {"MEMWORKNUMBER", number},
        {"MEMSGDATE", workDate},
        {"MEMKGDATE", QString()},
        {"MEMXSY", PrintSalesman},
        {"MEMVEHICLESTYLE", style},
        {"MEMVEHICLENUMBER", plate},
        {"MEMCLIENTLY", PrintClientSource}};
    for (const auto& [name, text] : memos)
        engine.setObjectText(QString::fromLatin1(name), text);
    FillBillHeading(engine, QString(), QString(), LogoPath);
    PresentReport(engine);
}

void NewWorkOrderForLine(const TSourceLine& line) {
    // The seeds from the source line are all set before OpenForSource is called with the line's
    // bill id and number. The bill and item ids are stored as doubles.
    TfrmLineDocumentEdit::OpenNewForLine<TfrmWorkOrder_Edit, TdmlWorkOrder_D>([&](TdmlWorkOrder_D& dm) {
        dm.NewSettleBillID = double(line.BillID);
        dm.NewSettleBillItemID = double(line.BillItemID);
        dm.NewBillDate = line.BillDate;
        dm.NewBillNumber = line.BillNumber;
        dm.NewVehicleNumber = line.VehicleNumber;
        dm.NewOrderSource = line.OrderSource;
        dm.NewSellDeptID = line.DeptID;
        dm.NewSellDeptName = line.DeptName;
        dm.NewPersonID = line.PersonID;
        dm.NewPersonName = line.PersonName;
        dm.NewServiceID = line.ServiceID;
        dm.NewServiceName = line.ServiceName;
        dm.NewClientSource = line.ClientSource;
        dm.OpenForSource(line.BillID, line.BillNumber);
    });
}

#include "moc_TfrmWorkOrder_Edit.cpp"
