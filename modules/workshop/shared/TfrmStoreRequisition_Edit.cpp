/*
 * An editor for one internal store requisition (内部领料单). The header fields are bound to the data
 * module's qryClientData and the goods lines to qryClientDetail, with buttons to issue (出库), audit
 * (审核) and reverse the audit (反审). The constructor builds the toolbar, SetDataModule hands the
 * module to the base and shows it, and BuildControls lays out the header once a module exists.
 * Each posting runs in the same order: the header must be open, a refusal rule is checked against
 * the requisition as the database holds it, issuing also confirms stock, a yes/no question
 * follows, and then the posting runs, whose outcome Report shows. Pickers go through Pick, which
 * AskPicker answers instead of the dialogs when it is set.
 */
#include "TfrmStoreRequisition_Edit.h"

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
#include "DataFillers.h"
#include "MessageBoxes.h"
#include "ParamUtils.h"
#include "Pickers.h"
#include "ReportEngine.h"
#include "ReportObject.h"
#include "RequisitionPostings.h"
#include "RuleOutcomes.h"
#include "StockUtils.h"
#include "TVehicleLink.h"
#include "TdlgSettleServiceSelect.h"
#include "TdlgSuperStock.h"
#include "TdmlStoreRequisition_D.h"
#include "WorkshopFields.h"
#include "WorkshopUtils.h"

#include <QGridLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

namespace {

// Name of the print template that btnPreviewClick loads.
const QString kTemplate = QStringLiteral("内部领料单");

} // namespace

// Builds two button panels, one with 出库 and one with 审核 and 反审. Both 打印 and 预览 run
// btnPreviewClick, so printing always goes through the report preview.
TfrmStoreRequisition_Edit::TfrmStoreRequisition_Edit(QWidget* owner) : TfrmLineDocumentEdit(owner) {
    setObjectName(QStringLiteral("frmStoreRequisition_Edit"));
    setWindowTitle(QStringLiteral("内部领料"));
    lblModuleCaption->setText(QStringLiteral("内部领料单"));
    resize(1000, 640);
    btnAccount = MakeButton(QStringLiteral("btnAccount"), QStringLiteral("出库"));
    AddButtonPanel(QStringLiteral("pnlBtnAccount"), {btnAccount});
    btnCheckout = MakeButton(QStringLiteral("btnCheckout"), QStringLiteral("审核"));
    btnRCheckout = MakeButton(QStringLiteral("btnRCheckout"), QStringLiteral("反审"));
    AddButtonPanel(QStringLiteral("pnlBtnCheckout"), {btnCheckout, btnRCheckout});
    BindButton(btnAccount, &TfrmStoreRequisition_Edit::btnAccountClick);
    BindButton(btnCheckout, &TfrmStoreRequisition_Edit::btnCheckoutClick);
    BindButton(btnRCheckout, &TfrmStoreRequisition_Edit::btnRCheckoutClick);
    pnlBtnPrint->show();
    BindButton(btnPrint, &TfrmStoreRequisition_Edit::btnPreviewClick);
    BindButton(btnPreview, &TfrmStoreRequisition_Edit::btnPreviewClick);

    // The audit rights are read once, from the user logged in when the editor is built. The
    // lambdas given with 审核 and 反审 read these flags at run time, and 出库 gets no condition.
    const TSettleBillUser user = LoggedInSettleBillUser();
    CanCheckOut = user.MayAudit();
    CanRCheckOut = user.MayReverseAudit();
    PrintTitle = LoggedInParam(QStringLiteral("20009"));
    AddDocumentCommand(btnAccount);
    AddDocumentCommand(btnCheckout, [this] { return CanCheckOut; });
    AddDocumentCommand(btnRCheckout, [this] { return CanRCheckOut; });
}

TfrmStoreRequisition_Edit::~TfrmStoreRequisition_Edit() {
    DeleteDocument(m_dm);
}

// qobject_cast leaves m_dm null for a module of any other type. The click handlers check m_dm or
// HeaderOpen before they use it.
void TfrmStoreRequisition_Edit::SetDataModule(TdmlBaseDataModule* dataModule) {
    TfrmLineDocumentEdit::SetDataModule(dataModule);
    m_dm = qobject_cast<TdmlStoreRequisition_D*>(dataModule);
    ShowDocument(m_dm);
}

// Runs once. It returns when edtStockOrderNumber already exists, or when no module is set yet. The
// put lambda lays out caption/control pairs three to a row: the pair in slot 1 gets its caption in
// grid column 2 and its control in column 3. span counts slots, so span 3 from slot 0 stretches
// the control over grid columns 1 to 5, then wraps to the next row.
void TfrmStoreRequisition_Edit::BuildControls() {
    if (edtStockOrderNumber || !m_dm)
        return;
    db::DataSource* src = m_dm->dsData;
    auto edit = [&](const char* field, bool readOnly = false) { return FieldEdit(field, readOnly); };
    auto withButton = [&](QWidget* control, QPushButton** button, const char* name) {
        *button = NewPickerButton(pnlContent, name);
        return NewEditBox(pnlContent, control, *button);
    };
    QGridLayout* g = ContentLayout;
    int row = g->rowCount();
    int column = 0;
    auto put = [&](const QString& label, QWidget* control, int span = 1) {
        QLabel* l = NewCardCaption(label, pnlContent);
        g->addWidget(l, row, column * 2);
        g->addWidget(control, row, column * 2 + 1, 1, span * 2 - 1);
        column += span;
        if (column > 2) {
            column = 0;
            ++row;
        }
        return l;
    };
    edtStockOrderNumber = edit("StockOrderNumber", true);
    put(QStringLiteral("领料单号(*)："), edtStockOrderNumber);
    put(QStringLiteral("领料日期(*)："),
        dbctrls::DBDateEdit::Bound(pnlContent, src, QStringLiteral("StockOrderDate"),
                                   QStringLiteral("edtStockOrderDate"), dbctrls::DateBox::Kind::DateTime));
    cbxDeptID = new dbctrls::DBComboBox(pnlContent);
    cbxDeptID->setObjectName(QStringLiteral("cbxDeptID"));
    FillShopCombo(cbxDeptID);
    cbxDeptID->bind(src, QStringLiteral("DeptID"));
    put(QStringLiteral("门店(*)："), cbxDeptID);
    cbxDepotID = new dbctrls::DBComboBox(pnlContent);
    cbxDepotID->setObjectName(QStringLiteral("cbxDepotID"));
    // Offers the company's depots, in DepotID order. Without a connection the combo stays empty
    // but is still bound to DepotID.
    if (db::Connection* conn = GetConnection())
        FillCombo(
            cbxDepotID, *conn,
            QStringLiteral("SELECT DepotID, DepotName FROM Depot WHERE CompID = :CompID ORDER BY DepotID"),
            true, {}, {}, {{QStringLiteral("CompID"), GetCompID()}});
    cbxDepotID->bind(src, QStringLiteral("DepotID"));
    put(QStringLiteral("仓库(*)："), cbxDepotID);
    put(QStringLiteral("领料人："), withButton(edit("BusinessMan"), &btnPerson, "btnPerson"));
    put(QStringLiteral("单据来源："), edit("OrderSource", true));
    put(QStringLiteral("单据编号："), withButton(edit("BillNumber", true), &btnBillNumber, "btnBillNumber"));
    put(QStringLiteral("项目名称："), edit("ServiceName", true));
    edtVehicleNumber = edit("VehicleNumber");
    lblVehicleNumber =
        put(QStringLiteral("车牌号："), withButton(edtVehicleNumber, &btnVehicleNumber, "btnVehicleNumber"));
    lblVehicleNumber->setObjectName(QStringLiteral("lblVehicleNumber"));
    LinkPlateCaption();
    put(QStringLiteral("车型："), edit("VehicleStyle", true));
    put(QStringLiteral("总金额："), edit("TotalSum", true));
    // lblState takes the slot after 车型 and 总金额, which is slot 2 of its row. That leaves column at
    // 3, which put's wrap never sees, so the check below starts the memo on a fresh row, full
    // width.
    lblState = new QLabel(pnlContent);
    lblState->setObjectName(QStringLiteral("lblState"));
    lblState->setStyleSheet(QStringLiteral("color: #c00; font-size: 16px; font-weight: bold;"));
    g->addWidget(lblState, row, column * 2, 1, 2);
    ++column;
    auto* memo = new dbctrls::DBMemo(pnlContent);
    memo->setObjectName(QStringLiteral("memMemo"));
    memo->bind(src, QStringLiteral("Memo"));
    FitMemoLines(memo, 2);
    if (column > 0) {
        column = 0;
        ++row;
    }
    put(QStringLiteral("备注："), memo, 3);

    // The creator, issuer and auditor names and times go in a footer row, and its edits join
    // ReadOnlyEdits.
    ReadOnlyEdits << AddStampRow(pnlFooter, src,
                                 {{"Creator", "制单人："},
                                  {"CreateTime", "制单时间："},
                                  {"Accounter", "出库人："},
                                  {"AccountDate", "出库时间："},
                                  {"Censor", "审核人："},
                                  {"CheckoutDate", "审核时间："}});

    pgc->setTabText(pgc->indexOf(pagDetail), QStringLiteral("领料明细"));
    btnNewRow->setText(QStringLiteral("新增商品"));
    btnDeleteRow->setText(QStringLiteral("删除商品"));
    // Replaces the inherited columns. The footer shows 记录数： beside a count under 商品名称, and 合计：
    // beside the sums of quantity and amount. Name, spec and unit are read-only, since the goods
    // lookup writes them.
    grid::DBGridColumns* columns = grdDetail->columns();
    columns->clear();
    columns->add(QStringLiteral("InvCode"), QStringLiteral("商品编码"), 90)
        ->setFooter({grid::FooterKind::Text, QStringLiteral("记录数：")});
    grid::DBGridColumn* name = columns->add(QStringLiteral("InvName"), QStringLiteral("商品名称"), 160);
    name->setReadOnly(true);
    name->setFooter({grid::FooterKind::Count, {}});
    columns->add(QStringLiteral("InvStd"), QStringLiteral("规格型号"), 100)->setReadOnly(true);
    grid::DBGridColumn* unit = columns->add(QStringLiteral("InvUnit"), QStringLiteral("单位"), 60);
    unit->setReadOnly(true);
    unit->setFooter({grid::FooterKind::Text, QStringLiteral("合计：")});
    grid::DBGridColumn* amount = columns->add(QStringLiteral("CKAmount"), QStringLiteral("数量"), 80);
    amount->setDisplayFormat(QStringLiteral(",0.00"));
    amount->setFooter({grid::FooterKind::Sum, {}});
    columns->add(QStringLiteral("NoTaxPrice"), QStringLiteral("单价"), 80)
        ->setDisplayFormat(QStringLiteral(",0.00"));
    grid::DBGridColumn* sum = columns->add(QStringLiteral("CKNoTaxTotalSum"), QStringLiteral("金额"), 90);
    sum->setDisplayFormat(QStringLiteral(",0.00"));
    sum->setFooter({grid::FooterKind::Sum, {}});
    columns->add(QStringLiteral("CostObject"), QStringLiteral("成本对象"), 90);
    columns->add(QStringLiteral("Memo"), QStringLiteral("备注"), 160);
    grdDetail->setToolTip(QStringLiteral("双击商品编码选择商品"));

    // Bound here rather than in the constructor, because btnPerson, btnBillNumber and
    // btnVehicleNumber are only created by withButton above.
    BindButton(btnPerson, &TfrmStoreRequisition_Edit::btnPersonClick);
    BindButton(btnBillNumber, &TfrmStoreRequisition_Edit::btnBillNumberClick);
    BindButton(btnVehicleNumber, &TfrmStoreRequisition_Edit::btnVehicleNumberClick);
}

// Returns 0 when no header is open. Refusal and the postings pass this key to the database.
qint64 TfrmStoreRequisition_Edit::StockOrderID() const {
    return HeaderOpen() ? m_dm->qryClientData->fieldByName(QStringLiteral("StockOrderID")).asLargeInt() : 0;
}

// Loads the head fresh from the database by the current key and applies the rule to it. If no head
// is found, the result is empty, i.e. no refusal, and the caller goes on to its next step.
QString TfrmStoreRequisition_Edit::Refusal(QString (*rule)(const TRequisitionHead&)) const {
    const auto head = LoadRequisitionHead(*GetConnection(), GetCompID(), StockOrderID());
    return head ? rule(*head) : QString();
}

// Returns right after the base when BuildControls has not yet run, because the controls below
// would not exist.
void TfrmStoreRequisition_Edit::ApplyRights() {
    TfrmLineDocumentEdit::ApplyRights();
    if (!edtStockOrderNumber)
        return;
    const bool editing = EditMode != emBrowse;
    for (QPushButton* b : {btnPerson, btnBillNumber})
        b->setEnabled(editing);
    lblCaption->setText(QStringLiteral("内部领料单(%1)").arg(EditModeName(EditMode)));
    if (HeaderOpen()) {
        const db::ClientDataSet& h = *m_dm->qryClientData;
        // Shows 已出库 only when State equals requisition::kOnAccount; any other state reads 在制. The
        // stamp shows 已审核 only for IsCensor "Y".
        lblState->setText(h.value(QStringLiteral("State")).toString() == requisition::kOnAccount
                              ? QStringLiteral("已出库")
                              : QStringLiteral("在制"));
        lblState->show();
        ShowStamp(h.value(QStringLiteral("IsCensor")).toString() == QLatin1String("Y")
                      ? QStringLiteral("已审核")
                      : QStringLiteral("未审核"));
    } else {
        lblState->hide();
        HideStamp();
    }
}

// kind chooses the dialog. Inventory is limited to the header's depot, and any kind other than
// Inventory or Persons opens the vehicle picker, seeded with the plate typed so far. The answer is
// the picker's text, which callers read through PickerRecords.
QString TfrmStoreRequisition_Edit::Pick(const QString& kind) {
    if (AskPicker)
        return AskPicker(kind);
    const db::ClientDataSet& h = *m_dm->qryClientData;
    if (kind == QLatin1String("Inventory"))
        return SelectInventory(QString(), true, false, true, h.value(QStringLiteral("DepotID")).toString(),
                               h.value(QStringLiteral("DepotName")).toString());
    if (kind == QLatin1String("Persons"))
        return SelectPersons(false, false);
    return SelectVehicles(edtVehicleNumber->text().trimmed(), false, true);
}

bool TfrmStoreRequisition_Edit::DepotChosen() {
    // A depot that is only spaces counts as empty.
    if (!m_dm->qryClientData->value(QStringLiteral("DepotID")).toString().trimmed().isEmpty())
        return true;
    ShowInfoBox(QStringLiteral("仓库不允许为空，请先选择仓库！"));
    return false;
}

// The totals follow the lines in the data module, which posts a line still being edited before the
// header and sums again.
void TfrmStoreRequisition_Edit::btnSaveClick() {
    // Changed is set only when the header has left editing after the base save. A header still in
    // edit leaves Changed as it was, and the caption is refreshed either way.
    TfrmBaseBDOEdit::btnSaveClick();
    if (m_dm && !m_dm->qryClientData->isEditing())
        Changed = true;
    ApplyRights();
}

// A new line needs the header in edit and a depot, because the goods picker lists only that
// depot's stock.
void TfrmStoreRequisition_Edit::btnNewRowClick() {
    if (!m_dm || !m_dm->qryClientData->isEditing() || !DepotChosen())
        return;
    NewRowThroughPicker([this] { PickGoods(); });
}

void TfrmStoreRequisition_Edit::grdDetailDblClick() {
    // Only a double-click in the InvCode column, matched case-insensitively, opens the goods
    // picker.
    if (grdDetail->selectedField().compare(QLatin1String("InvCode"), Qt::CaseInsensitive) == 0)
        PickGoods();
}

// Each picked record becomes one line through FillLinesFromRecords. Nothing is added when the
// header is not in edit, the grid is read-only or no depot is chosen.
void TfrmStoreRequisition_Edit::PickGoods() {
    if (!m_dm || grdDetail->isReadOnly() || !m_dm->qryClientData->isEditing() || !DepotChosen())
        return;
    db::ClientDataSet& lines = *m_dm->qryClientDetail;
    FillLinesFromRecords(lines, PickerRecords(Pick(QStringLiteral("Inventory"))), [&](const QJsonObject& r) {
        lines.setValue(QStringLiteral("CompID"), GetCompID());
        lines.setValue(QStringLiteral("InvCode"), RecordText(r, "InvCode")); // its lookup fills the goods
        for (const char* f : {"InvName", "InvStd", "InvUnit"})
            lines.setValue(QString::fromLatin1(f), RecordText(r, f));
        // A StockPrice that is not a number counts as 0. For example, "12.5" gives quantity 1,
        // both prices 12.5 and both totals 12.5 with no tax, while an empty price gives a line of
        // zeros.
        bool isNumber = false;
        double price = RecordText(r, "StockPrice").toDouble(&isNumber);
        if (!isNumber)
            price = 0;
        lines.setValue(QStringLiteral("RefrencePrice"), price);
        // The picker's price, quantity 1: written as it is, without the line arithmetic.
        workshopfields::CalcGuard guard(m_dm->AutoCalc);
        const std::pair<const char*, double> values[] = {
            {"CKAmount", 1}, {"NoTaxPrice", price},      {"TaxPrice", price},
            {"Tax", 0},      {"CKNoTaxTotalSum", price}, {"CKTaxTotalSum", price},
            {"TaxSum", 0}};
        for (const auto& [field, value] : values)
            lines.setValue(QString::fromLatin1(field), value);
    });
}

// Takes only the first picked person. DeptID is set from the person's PERSON_RZBM, so choosing a
// person also changes the shop.
void TfrmStoreRequisition_Edit::btnPersonClick() {
    if (!m_dm || !m_dm->qryClientData->isEditing())
        return;
    const QJsonArray records = PickerRecords(Pick(QStringLiteral("Persons")));
    if (records.isEmpty())
        return;
    const QJsonObject r = records.first().toObject();
    m_dm->qryClientData->setValue(QStringLiteral("BusinessMan"), RecordText(r, "PERSON_NAME"));
    m_dm->qryClientData->setValue(QStringLiteral("DeptID"), RecordText(r, "PERSON_RZBM"));
}

void TfrmStoreRequisition_Edit::btnBillNumberClick() {
    if (!m_dm || !m_dm->qryClientData->isEditing())
        return;
    // AskSourceLine, when set, fills line in place of the service-line dialog, and its false
    // answer cancels. The dialog path copies twelve fields of the chosen line.
    QVariantMap line;
    if (AskSourceLine) {
        if (!AskSourceLine(line))
            return;
    } else {
        TdlgSettleServiceSelect dialog(this);
        if (dialog.exec() != QDialog::Accepted)
            return;
        for (const char* f :
             {"BillID", "BillNumber", "BillItemID", "ServiceID", "ServiceName", "VehicleID", "VehicleNumber",
              "VehicleStyle", "OrderSource", "BillDate", "PersonID", "PERSON_NAME"})
            line.insert(QString::fromLatin1(f), dialog.Lines->value(QString::fromLatin1(f)));
    }
    db::ClientDataSet& h = *m_dm->qryClientData;
    // The plate first (its lookup runs), then the chosen line's own values.
    h.setValue(QStringLiteral("VehicleNumber"), line.value(QStringLiteral("VehicleNumber")));
    // Every key in line is written as a header field of that name, in the map's sorted key order.
    // This includes VehicleNumber a second time and PERSON_NAME.
    for (auto it = line.cbegin(); it != line.cend(); ++it)
        h.setValue(it.key(), it.value());
}

// Takes only the first picked vehicle. A VehicleID that is not numeric becomes 0 through
// toLongLong.
void TfrmStoreRequisition_Edit::btnVehicleNumberClick() {
    if (!m_dm || !m_dm->qryClientData->isEditing())
        return;
    const QJsonArray records = PickerRecords(Pick(QStringLiteral("Vehicles")));
    if (records.isEmpty())
        return;
    const QJsonObject r = records.first().toObject();
    db::ClientDataSet& h = *m_dm->qryClientData;
    h.setValue(QStringLiteral("VehicleNumber"), RecordText(r, "VehicleNumber"));
    h.setValue(QStringLiteral("VehicleID"), RecordText(r, "VehicleID").toLongLong());
    h.setValue(QStringLiteral("VehicleStyle"), RecordText(r, "VehicleStyle"));
}

// Ignored unless the header is being edited, so a registration made while browsing writes nothing.
void TfrmStoreRequisition_Edit::TakeRegisteredVehicle(const TRegisteredVehicle& vehicle) {
    if (m_dm && m_dm->qryClientData->isEditing())
        WriteRegisteredVehicle(
            *m_dm->qryClientData, vehicle,
            {QStringLiteral("VehicleNumber"), QStringLiteral("VehicleID"), QStringLiteral("VehicleStyle")});
}

void TfrmStoreRequisition_Edit::btnCopyClick() {
    if (!HeaderOpen())
        return;
    // The database makes the copy for the logged-in user, and a returned key of 0 means it failed.
    const qint64 copied = CopyRequisition(*GetConnection(), LoggedInSettleBillUser(), StockOrderID());
    if (copied == 0) {
        ShowInfoBox(QStringLiteral("复制失败！"));
        return;
    }
    // The copy is a new draft: shown alone, ready for editing.
    Changed = true;
    // Opening by the copy's key replaces the shown requisition with the copy alone, and
    // btnEditClick then puts it straight into edit.
    m_dm->OpenRequisition(copied);
    ApplyRights();
    btnEditClick();
}

void TfrmStoreRequisition_Edit::ReloadRequisition() {
    if (!HeaderOpen())
        return;
    // Reloads from the database while keeping the place by StockOrderID, then refreshes the state
    // label and stamp.
    m_dm->ReloadKeepingPlace(QStringLiteral("StockOrderID"));
    ApplyRights();
}

void TfrmStoreRequisition_Edit::Report(const TPostingOutcome& outcome) {
    // The callback sets Changed and reloads, so the caller learns of the posting and the editor
    // shows the new state.
    ShowPostingOutcome(outcome, [this] {
        Changed = true;
        ReloadRequisition();
    });
}

bool TfrmStoreRequisition_Edit::ConfirmStockSufficient() {
    // The requisition's shortages are read from the database and left to TdlgSuperStock to accept
    // or refuse. AskOverStock is passed along so it can answer in place of the dialog.
    db::Connection* conn = GetConnection();
    return TdlgSuperStock::ConfirmShortages(this, *conn, GetCompID(),
                                            RequisitionStockShortages(*conn, GetCompID(), StockOrderID()),
                                            AskOverStock);
}

// A refusal to issue shows as a warning, where the audit refusals are info boxes. The stock check
// comes before the yes/no question, so a refused shortage never asks.
void TfrmStoreRequisition_Edit::btnAccountClick() {
    if (!HeaderOpen())
        return;
    if (const QString refusal = Refusal(RequisitionIssueRefusal); !refusal.isEmpty()) {
        ShowWarningBox(refusal);
        return;
    }
    if (!ConfirmStockSufficient())
        return;
    if (!ShowYesNoBox(QStringLiteral("是否确定\"出库\"?")))
        return;
    Report(IssueRequisition(*GetConnection(), LoggedInSettleBillUser(), StockOrderID()));
}

// Audits the open requisition after its refusal rule and a yes/no question, with the outcome shown
// by Report.
void TfrmStoreRequisition_Edit::btnCheckoutClick() {
    if (!HeaderOpen())
        return;
    if (const QString refusal = Refusal(RequisitionAuditRefusal); !refusal.isEmpty()) {
        ShowInfoBox(refusal);
        return;
    }
    if (!ShowYesNoBox(QStringLiteral("是否确定\"审核\"?")))
        return;
    Report(AuditRequisition(*GetConnection(), LoggedInSettleBillUser(), StockOrderID()));
}

// Reverses the audit in the same order as btnCheckoutClick, using the reverse-audit refusal rule
// and posting.
void TfrmStoreRequisition_Edit::btnRCheckoutClick() {
    if (!HeaderOpen())
        return;
    if (const QString refusal = Refusal(RequisitionReverseAuditRefusal); !refusal.isEmpty()) {
        ShowInfoBox(refusal);
        return;
    }
    if (!ShowYesNoBox(QStringLiteral("是否确定\"反审\"?")))
        return;
    Report(ReverseAuditRequisition(*GetConnection(), LoggedInSettleBillUser(), StockOrderID()));
}

// Does nothing when no requisition is open or the template cannot be loaded. The header is bound
// as dsMasterData and the goods lines as dsDetail. The heading is 装潢领料单 with PrintTitle, taken
// from parameter 20009 in the constructor.
void TfrmStoreRequisition_Edit::btnPreviewClick() {
    if (!HeaderOpen())
        return;
    report::ReportEngine engine;
    if (!LoadBillTemplate(engine, kTemplate))
        return;
    BindBillHeader(engine, QStringLiteral("dsMasterData"), *m_dm->qryClientData);
    engine.bindDataSource(QStringLiteral("dsDetail"),
                          std::make_shared<report::ClientDataSetSource>(m_dm->qryClientDetail));
    FillBillHeading(engine, QStringLiteral("装潢领料单"), PrintTitle, LogoPath, FitA4LogoBox);
    PresentReport(engine);
}

// Opens a new requisition for one service line of a bill. The lambda copies the source line into
// the module's New fields, with both keys stored as double, and then opens the module on the
// line's bill, item and number.
void NewRequisitionForLine(const TSourceLine& line) {
    TfrmLineDocumentEdit::OpenNewForLine<TfrmStoreRequisition_Edit, TdmlStoreRequisition_D>(
        [&](TdmlStoreRequisition_D& dm) {
            dm.NewBillID = double(line.BillID);
            dm.NewBillItemID = double(line.BillItemID);
            dm.NewBillDate = line.BillDate;
            dm.NewBillNumber = line.BillNumber;
            dm.NewVehicleNumber = line.VehicleNumber;
            dm.NewDeptID = line.DeptID;
            dm.NewDeptName = line.DeptName;
            dm.NewOrderSource = line.OrderSource;
            dm.NewPersonID = line.PersonID;
            dm.NewPersonName = line.PersonName;
            dm.NewServiceID = line.ServiceID;
            dm.NewServiceName = line.ServiceName;
            dm.OpenForLine(line.BillID, line.BillItemID, line.BillNumber);
        });
}

#include "moc_TfrmStoreRequisition_Edit.cpp"
