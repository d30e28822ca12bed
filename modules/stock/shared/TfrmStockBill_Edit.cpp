/*
 * Builds and drives the card editor of a stock bill over the list's data module. BuildControls
 * lays the header fields into a grid of three per row and sets the line grid's columns from the
 * type's Kind(); FillShopLists then fills the shop and depot combos, and ApplyRights locks the
 * computed fields. The two state buttons route by m_postFirst to AuditOrWithdraw and PostBill,
 * which check the data module's step refusal, ask for confirmation, run the step and reload the
 * bill in place. ShowState keeps the stamp and the audit button's caption in line with the
 * header's State, and AuditOrWithdraw reads that caption to choose its step. The keeper and goods
 * pickers write into the header and into a detail row.
 */
#include "TfrmStockBill_Edit.h"

#include "BillPrinting.h"
#include "ClientDataSet.h"
#include "ClientDataSetSource.h"
#include "DBComboBox.h"
#include "DBDateEdit.h"
#include "DBEdit.h"
#include "DBGrid.h"
#include "DBGridColumn.h"
#include "DBGridColumns.h"
#include "DataFillers.h"
#include "DeptUtils.h"
#include "DisplayFormat.h"
#include "MessageBoxes.h"
#include "Pickers.h"
#include "ReportEngine.h"
#include "ReportFilter.h"
#include "RuleOutcomes.h"
#include "StateWords.h"
#include "StockUtils.h"
#include "TdlgSuperStock.h"
#include "TdmlStockBill_D.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>

namespace {

// Display format of the quantity column in the lines grid; price and amount columns use the shared
// db formats.
const QString kQuantity = QStringLiteral("#,##0.00");

// A header caption, right-aligned so it sits against its control in the cell to its right in
// PutControl's grid.
QLabel* caption(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

} // namespace

// postFirst only swaps the captions of the two state buttons; the click handlers read m_postFirst
// again to decide which step each runs. Print and preview both go to btnPreviewClick, and the
// print panel stays hidden until BuildControls knows whether the bill type has a print template.
TfrmStockBill_Edit::TfrmStockBill_Edit(const QString& title, QWidget* owner, bool postFirst)
    : TfrmBaseBDOEdit(owner), m_postFirst(postFirst) {
    setWindowTitle(title);
    lblModuleCaption->setText(title);
    pnlHeader->hide();
    btnCopy->hide();
    btnNew->setFixedWidth(64);
    pnlBtnNew->setFixedWidth(78);
    btnVetting =
        MakeButton(QStringLiteral("btnVetting"), postFirst ? QStringLiteral("入帐") : QStringLiteral("审核"));
    btnCheckout = MakeButton(QStringLiteral("btnCheckout"),
                             postFirst ? QStringLiteral("审核") : QStringLiteral("入帐"));
    AddButtonPanel(QStringLiteral("pnlBtnState"), {btnVetting, btnCheckout});
    connect(btnVetting, &QPushButton::clicked, this, [this] { Guarded([this] { btnVettingClick(); }); });
    connect(btnCheckout, &QPushButton::clicked, this, [this] { Guarded([this] { btnCheckoutClick(); }); });
    AddDocumentCommand(btnVetting);
    AddDocumentCommand(btnCheckout);
    for (QPushButton* b : {btnPrint, btnPreview})
        connect(b, &QPushButton::clicked, this, [this] { Guarded([this] { btnPreviewClick(); }); });
    pnlBtnPrint->hide();
    resize(900, 620);
}

// Null when no data module is attached or it is not a stock bill module; callers check it, except
// where HoldsBill has already proved it set.
TdmlStockBill_D* TfrmStockBill_Edit::Dml() const {
    return qobject_cast<TdmlStockBill_D*>(DataModule);
}

// Runs once: a set edtStockOrderNumber marks the controls as built, so Initialise and ApplyRights
// may both call it. Without a data module it returns and waits for a later call.
void TfrmStockBill_Edit::BuildControls() {
    TdmlStockBill_D* dml = Dml();
    if (edtStockOrderNumber || !dml)
        return;
    const bool transfer = dml->Kind().Type == QStringLiteral("调拨出库");
    pnlBtnPrint->setVisible(!dml->Kind().PrintName.isEmpty());
    btnPrint->setVisible(dml->Kind().PrintButton);
    db::DataSource* source = dml->dsData;
    // The header controls go below whatever rows the layout already holds.
    m_row = ContentLayout->rowCount();
    m_column = 0;
    const auto put = [this](const QString& label, QWidget* control) { PutControl(label, control); };
    const auto edit = [&](const char* field) {
        auto* e = new dbctrls::DBEdit(pnlContent);
        e->setObjectName(QStringLiteral("edt") + QLatin1String(field));
        e->bind(source, QLatin1String(field));
        return e;
    };
    const auto combo = [&](const char* name, const char* field) {
        auto* c = new dbctrls::DBComboBox(pnlContent);
        c->setObjectName(QLatin1String(name));
        c->bind(source, QLatin1String(field));
        return c;
    };
    // At three controls a row, a transfer lays out number, date, shop / out depot, in depot, total
    // / keeper, memo; other types move up by one: depot, total, keeper / memo.
    edtStockOrderNumber = edit("StockOrderNumber");
    put(dml->Kind().NumberLabel + QStringLiteral("(*)："), edtStockOrderNumber);
    edtStockOrderDate = new dbctrls::DBDateEdit(pnlContent);
    edtStockOrderDate->setObjectName(QStringLiteral("edtStockOrderDate"));
    edtStockOrderDate->bind(source, QStringLiteral("StockOrderDate"));
    put(dml->Kind().DateLabel + QStringLiteral("(*)："), edtStockOrderDate);
    cbxDeptID = combo("cbxDeptID", "DeptID");
    put(QStringLiteral("门店："), cbxDeptID);
    cbxDepotID = combo("cbxDepotID", "DepotID");
    put(transfer ? QStringLiteral("调出仓库(*)：") : QStringLiteral("仓库(*)："), cbxDepotID);
    if (transfer) {
        cbxInDepotID = combo("cbxInDepotID", "InDepotID");
        put(QStringLiteral("调入仓库(*)："), cbxInDepotID);
    }
    // Purchases and sales name the total and the person as their staff know them.
    const QString type = dml->Kind().Type;
    const bool purchase = type == QStringLiteral("采购入库") || type == QStringLiteral("采购退货");
    const bool sales = type == QStringLiteral("销售出库");
    edtTotalSum = edit("TotalSum");
    put(purchase ? QStringLiteral("应付金额：")
        : sales  ? QStringLiteral("折后金额：")
                 : QStringLiteral("总金额："),
        edtTotalSum);
    edtBusinessMan = edit("BusinessMan");
    btnPerson = new QPushButton(QStringLiteral("选择"), pnlContent);
    btnPerson->setObjectName(QStringLiteral("btnPerson"));
    connect(btnPerson, &QPushButton::clicked, this, [this] { Guarded([this] { btnPersonClick(); }); });
    // The keeper's edit and its picker button share one grid cell, and the edit takes the spare
    // width.
    auto* keeper = new QWidget(pnlContent);
    auto* keeperLayout = new QHBoxLayout(keeper);
    keeperLayout->setContentsMargins(0, 0, 0, 0);
    keeperLayout->addWidget(edtBusinessMan, 1);
    keeperLayout->addWidget(btnPerson);
    put(purchase ? QStringLiteral("采购员：")
        : sales  ? QStringLiteral("业务员：")
                 : QStringLiteral("保管员："),
        keeper);
    put(QStringLiteral("备注："), edit("Memo"));

    SetDetailSource(dml->dsDetail);
    // Quantity and amount follow the type's column set: inbound types read RKAmount and
    // RKNoTaxTotalSum, outbound types CKAmount and CKNoTaxTotalSum, and the rest the plain fields.
    const QString quantity = dml->Kind().Columns == StockColumns::In    ? QStringLiteral("RKAmount")
                             : dml->Kind().Columns == StockColumns::Out ? QStringLiteral("CKAmount")
                                                                        : QStringLiteral("Amount");
    const QString amount = dml->Kind().Columns == StockColumns::In    ? QStringLiteral("RKNoTaxTotalSum")
                           : dml->Kind().Columns == StockColumns::Out ? QStringLiteral("CKNoTaxTotalSum")
                                                                      : QStringLiteral("NoTaxTotalSum");
    grid::DBGridColumns* columns = grdDetail->columns();
    // Existing columns are dropped, so the grid shows only the columns below, in this order.
    columns->clear();
    // Footer row: 记录数： under the code and the row count under the name, then 合计： under the unit
    // and sums under quantity and amount.
    columns->add(QStringLiteral("InvCode"), QStringLiteral("商品编码"), 90)
        ->setFooter({grid::FooterKind::Text, QStringLiteral("记录数：")});
    grid::DBGridColumn* name = columns->add(QStringLiteral("InvName"), QStringLiteral("商品名称"), 160);
    name->setReadOnly(true);
    name->setFooter({grid::FooterKind::Count});
    columns->add(QStringLiteral("InvStd"), QStringLiteral("规格型号"), 100)->setReadOnly(true);
    grid::DBGridColumn* unit = columns->add(QStringLiteral("InvUnit"), QStringLiteral("计量单位"), 70);
    unit->setReadOnly(true);
    unit->setFooter({grid::FooterKind::Text, QStringLiteral("合计：")});
    grid::DBGridColumn* q = columns->add(quantity, QStringLiteral("数量"), 80);
    q->setDisplayFormat(kQuantity);
    q->setFooter({grid::FooterKind::Sum});
    columns->add(QStringLiteral("NoTaxPrice"), QStringLiteral("单价"), 80)
        ->setDisplayFormat(db::kPriceFormat);
    grid::DBGridColumn* a = columns->add(amount, QStringLiteral("金额"), 90);
    a->setDisplayFormat(db::kMoneyFormat);
    a->setFooter({grid::FooterKind::Sum});
    // Only price adjustments get the read-only cost price beside the price.
    if (dml->Kind().Type == QStringLiteral("库存调价"))
        columns->add(QStringLiteral("CostPrice"), QStringLiteral("成本单价"), 80)->setReadOnly(true);
    columns->add(QStringLiteral("CostObject"), QStringLiteral("成本对象"), 90);
    columns->add(QStringLiteral("Memo"), QStringLiteral("备注"), 160);
}

// Each control takes two layout columns, caption first and control second, and the row advances
// after the third. Example: with m_column 2 the caption goes to column 4 and the control to column
// 5; m_column then becomes 3, is reset to 0, and m_row goes up by one. The caption is returned so
// callers can change it later.
QLabel* TfrmStockBill_Edit::PutControl(const QString& label, QWidget* control) {
    QLabel* l = caption(label, pnlContent);
    ContentLayout->addWidget(l, m_row, m_column * 2);
    ContentLayout->addWidget(control, m_row, m_column * 2 + 1);
    if (++m_column > 2) {
        m_column = 0;
        ++m_row;
    }
    return l;
}

// Reloads the data module with the record of the same StockOrderID kept current, then refreshes
// the stamp and the audit caption, since the reloaded State may differ.
void TfrmStockBill_Edit::ReloadCurrent() {
    Dml()->ReloadKeepingPlace(QStringLiteral("StockOrderID"));
    ShowState();
}

// Controls are built before the base initialisation and the combos filled after it. ApplyRights
// then sets the read-only fields and the state caption.
void TfrmStockBill_Edit::Initialise() {
    BuildControls();
    TfrmBaseBDOEdit::Initialise();
    FillShopLists();
    ApplyRights();
}

// Returns quietly without a connection or before the controls exist, so it can be called again
// once both are there; the trade list does this after setting VisibleDeptIDs.
void TfrmStockBill_Edit::FillShopLists() {
    if (!Connection || !cbxDeptID)
        return;
    QVariantMap params;
    // The shop combo gets the leaf shops the user may see; the SQL's parameters are collected into
    // params.
    FillCombo(cbxDeptID, *Connection,
              VisibleShopsSql(Dml()->GetCompID(), VisibleDeptIDs, params, TShopListKind::Leaves), true, {},
              {}, params);
    // With visible shops, only the depots those shops use.
    QVariantMap depotParams{{QStringLiteral("CompID"), Dml()->GetCompID()}};
    // With no visible-shop set, every depot of the company is listed. Otherwise only enabled
    // depots that some visible shop uses are listed, made distinct because several shops may share
    // a depot. The shop filter's parameters are added to depotParams next to CompID.
    const QString depots =
        VisibleDeptIDs.isEmpty()
            ? QStringLiteral("SELECT DepotID, DepotName FROM Depot WHERE CompID = :CompID ORDER BY DepotID")
            : QStringLiteral(
                  R"(SELECT DISTINCT p.DepotID, p.DepotName
                      FROM Depot p
                      JOIN Dept d ON d.CompID = p.CompID AND d.DepotID = p.DepotID
                      WHERE p.CompID = :CompID AND COALESCE(p.Disabled, 'N') <> 'Y'%1
                      ORDER BY p.DepotID)")
                  .arg(ShopInCondition(QStringLiteral("d.DeptID"), VisibleDeptIDs, depotParams));
    // Both depot combos get the same list; the receiving one exists only on transfers.
    for (dbctrls::DBComboBox* c : {cbxDepotID, cbxInDepotID})
        if (c)
            FillCombo(c, *Connection, depots, true, {}, {}, depotParams);
    // After the lists are refilled, each combo rereads its field so it shows the current record's
    // value against the new list.
    for (dbctrls::DBComboBox* c : {cbxDeptID, cbxDepotID, cbxInDepotID})
        if (c)
            c->readField();
}

// Calling BuildControls here covers a call that comes before Initialise. The number and total are
// read-only whatever the rights; the keeper button works only outside browse mode.
void TfrmStockBill_Edit::ApplyRights() {
    BuildControls();
    TfrmBaseBDOEdit::ApplyRights();
    if (!edtStockOrderNumber)
        return;
    edtStockOrderNumber->setReadOnly(true);
    edtTotalSum->setReadOnly(true);
    btnPerson->setEnabled(EditMode != emBrowse);
    ShowState();
}

// The state is empty when no bill is shown, and that hides the stamp. Audited and on-account bills
// show the stamp and turn the audit button into 反审; AuditOrWithdraw depends on this caption to
// pick its step.
void TfrmStockBill_Edit::ShowState() {
    const db::ClientDataSet* h = Dml() ? Dml()->qryClientData : nullptr;
    const QString state =
        h && h->active() && !h->isEmpty() ? h->value(QStringLiteral("State")).toString() : QString();
    if (state == billstate::kAudited || state == billstate::kOnAccount) {
        ShowStamp(state);
        AuditButton()->setText(QStringLiteral("反审"));
    } else {
        HideStamp();
        AuditButton()->setText(QStringLiteral("审核"));
    }
}

// Does nothing when the type has no print template or no bill is shown. The header is bound as
// dsData and the lines as dsDetail, the names the template uses; the heading takes company
// settings 20009 and 20011.
void TfrmStockBill_Edit::btnPreviewClick() {
    TdmlStockBill_D* dml = Dml();
    if (!dml || dml->Kind().PrintName.isEmpty() || !dml->qryClientData->active() ||
        dml->qryClientData->isEmpty())
        return;
    const QString name = dml->Kind().PrintName;
    report::ReportEngine engine;
    if (!LoadBillTemplate(engine, name,
                          name + QStringLiteral("打印格式不存在，请联系管理员增加此打印格式！")))
        return;
    BindBillHeader(engine, QStringLiteral("dsData"), *dml->qryClientData);
    engine.bindDataSource(QStringLiteral("dsDetail"),
                          std::make_shared<report::ClientDataSetSource>(dml->qryClientDetail));
    FillBillHeading(engine, name, GetParam(QStringLiteral("20009")),
                    GetParam(QStringLiteral("20011")).trimmed());
    PresentReport(engine);
}

bool TfrmStockBill_Edit::HoldsBill() const {
    TdmlStockBill_D* dml = Dml();
    return dml && dml->qryClientData->active() && !dml->qryClientData->isEmpty();
}

// True lets the action go ahead. With no data module nothing is refused; otherwise a refusal for a
// bill not in the kStockBillDraft state is shown and blocks the action.
bool TfrmStockBill_Edit::Draft(const QString& action) {
    TdmlStockBill_D* dml = Dml();
    return !dml ||
           ShowOutcome(DraftChangeRefusal(*dml->qryClientData, dml->Kind().Word, action, kStockBillDraft));
}

void TfrmStockBill_Edit::btnEditClick() {
    if (Draft(QStringLiteral("编辑")))
        TfrmBaseBDOEdit::btnEditClick();
}

void TfrmStockBill_Edit::btnDeleteClick() {
    if (Draft(QStringLiteral("删除")))
        TfrmBaseBDOEdit::btnDeleteClick();
}

void TfrmStockBill_Edit::btnVettingClick() {
    if (m_postFirst)
        PostBill();
    else
        AuditOrWithdraw();
}

void TfrmStockBill_Edit::btnCheckoutClick() {
    if (m_postFirst)
        AuditOrWithdraw();
    else
        PostBill();
}

// The choice between audit and withdraw comes from the audit button's caption, so it follows the
// last ShowState. A bill must be shown, the data module must not refuse the step, and the user
// must confirm. The outcome is shown with all posting messages at warning level, and the bill is
// reloaded.
void TfrmStockBill_Edit::AuditOrWithdraw() {
    const bool withdraw = AuditButton()->text() == QStringLiteral("反审");
    if (!HoldsBill() ||
        !ShowOutcome(Dml()->StepRefusal(withdraw ? TStockBillStep::WithdrawAudit : TStockBillStep::Audit)))
        return;
    TdmlStockBill_D& dml = *Dml();
    if (!ShowYesNoBox(withdraw ? QStringLiteral("是否确定\"反审\"？") : QStringLiteral("是否确定\"审核\"?")))
        return;
    ShowPostingOutcome(
        withdraw ? dml.WithdrawAudit() : dml.Audit(), [this] { ReloadCurrent(); }, PostingMessages::All,
        TRuleOutcome::Kind::Warning);
}

// The shortages are passed as a pointer and count over the local vector, which stays alive for the
// whole call.
bool TfrmStockBill_Edit::ConfirmOverStock(TdmlStockBill_D& dml) {
    const QVector<TStockShortage> shortages = dml.Shortages();
    return TdlgSuperStock::ConfirmShortages(this, *Connection, dml.GetCompID(),
                                            {shortages.constData(), size_t(shortages.size())});
}

// Posting first checks the step refusal, then the shortages for types whose Check is not None, and
// asks the user to confirm only after both pass. The reload afterwards refreshes State and the
// stamp.
void TfrmStockBill_Edit::PostBill() {
    if (!HoldsBill() || !ShowOutcome(Dml()->StepRefusal(TStockBillStep::Post)))
        return;
    TdmlStockBill_D& dml = *Dml();
    if (dml.Kind().Check != OverStockForm::None && !ConfirmOverStock(dml))
        return;
    if (!ShowYesNoBox(QStringLiteral("是否确定\"入帐\"?")))
        return;
    ShowPostingOutcome(dml.Post(), [this] { ReloadCurrent(); });
}

QString TfrmStockBill_Edit::RunPersonPicker() {
    return SelectPersons(false, false);
}

// Acts only while editing. An empty or unparsable picker result gives an empty Records array, and
// nothing changes. With several records only the first is used. The header is put into edit mode
// before both fields are written.
void TfrmStockBill_Edit::btnPersonClick() {
    TdmlStockBill_D* dml = Dml();
    if (!dml || EditMode == emBrowse)
        return;
    const QJsonArray records = QJsonDocument::fromJson(RunPersonPicker().toUtf8())
                                   .object()
                                   .value(QStringLiteral("Records"))
                                   .toArray();
    if (records.isEmpty())
        return;
    const QJsonObject person = records.first().toObject();
    db::ClientDataSet& h = *dml->qryClientData;
    if (!h.isEditing())
        h.edit();
    h.setValue(QStringLiteral("BusinessMan"), person.value(QStringLiteral("PERSON_NAME")).toString());
    // The keeper's shop; its name follows through the data module.
    h.setValue(QStringLiteral("DeptID"), person.value(QStringLiteral("PERSON_RZBM")).toString());
}

// A depot id narrows the picker to that depot's stock; an empty id leaves it unrestricted.
QString TfrmStockBill_Edit::RunGoodsPicker(const QString& depotId, const QString& depotName) {
    return SelectInventory(QString(), true, false, !depotId.isEmpty(), depotId, depotName);
}

// Without a data module the base's plain new row is added.
void TfrmStockBill_Edit::btnNewRowClick() {
    TdmlStockBill_D* dml = Dml();
    const QString type = dml ? dml->Kind().Type : QString();
    // Opening stock and price changes are typed into their lines; the others start with the picker.
    if (!dml || type == QStringLiteral("期初库存") || type == QStringLiteral("库存调价"))
        TfrmBaseBDOEdit::btnNewRowClick();
    else
        NewRowThroughPicker([this] { PickGoods(); });
}

void TfrmStockBill_Edit::grdDetailDblClick() {
    if (grdDetail->selectedField().compare(QLatin1String("InvCode"), Qt::CaseInsensitive) == 0)
        PickGoods();
}

// Outbound types and price adjustments pick with stock figures. Outbound types also need a depot
// first, and an id of "0" counts as none. A price adjustment passes the header's depot as it is,
// and an empty one leaves the picker unrestricted.
void TfrmStockBill_Edit::PickGoods() {
    TdmlStockBill_D* dml = Dml();
    if (!dml || EditMode == emBrowse)
        return;
    const db::ClientDataSet& h = *dml->qryClientData;
    const bool withStock =
        dml->Kind().Columns == StockColumns::Out || dml->Kind().Type == QStringLiteral("库存调价");
    const QString depot = h.value(QStringLiteral("DepotID")).toString();
    if (withStock && dml->Kind().Type != QStringLiteral("库存调价") &&
        (depot.trimmed().isEmpty() || depot == "0")) {
        ShowInfoBox(dml->Kind().Type == QStringLiteral("调拨出库")
                        ? QStringLiteral("调出仓库不允许为空，请先选择仓库！")
                        : QStringLiteral("仓库不允许为空，请先选择仓库！"));
        return;
    }
    // The depot's name comes from OutDepotName where the header has that field, and from DepotName
    // otherwise.
    const QString depotName = h.findField(QStringLiteral("OutDepotName"))
                                  ? h.value(QStringLiteral("OutDepotName")).toString()
                                  : h.value(QStringLiteral("DepotName")).toString();
    const QString picked =
        withStock ? RunGoodsPicker(depot, depotName) : RunGoodsPicker(QString(), QString());
    // A cancelled picker changes nothing. A detail row that is already being edited, such as one
    // just added by 插行, receives the goods; otherwise a row is appended first.
    if (!picked.isEmpty()) {
        if (!dml->qryClientDetail->isEditing())
            dml->qryClientDetail->append();
        dml->FillPickedGoods(picked);
    }
}

#include "moc_TfrmStockBill_Edit.cpp"
