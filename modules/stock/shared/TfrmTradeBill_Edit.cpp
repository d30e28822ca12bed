/*
 * Lays out and drives the card editor of a trade bill. The constructor adds the audit-withdrawal,
 * prepay, refund and receipt-selection buttons and registers the money and audit buttons as
 * document commands, three of them gated by the user's rights. BuildControls words the header
 * fields and tax columns for sales or purchases. ShowState paints the stamp and the audit and
 * write-off marks from the header record. Each click handler checks the bill and the data module's
 * refusal, asks the user, gets payment details through AskPayment where money moves, and passes
 * the posting's outcome to Finish.
 */
#include "TfrmTradeBill_Edit.h"

#include "AssemblyUtils.h"
#include "ClientDataSet.h"
#include "DBComboBox.h"
#include "DBEdit.h"
#include "DBGrid.h"
#include "DBGridColumn.h"
#include "DBGridColumns.h"
#include "DataFillers.h"
#include "DictLinks.h"
#include "DisplayFormat.h"
#include "MessageBoxes.h"
#include "Pickers.h"
#include "RuleOutcomes.h"
#include "TDictLink.h"
#include "TdlgPayment.h"
#include "TdlgPurChaseReturnSelector.h"
#include "TdlgReturnPurchase.h"
#include "TdmlTradeBill_D.h"

#include <QCheckBox>
#include <QDate>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>

TfrmTradeBill_Edit::TfrmTradeBill_Edit(const QString& title, QWidget* owner)
    : TfrmStockBill_Edit(title, owner) {
    // 反审 beside 审核 (btnVetting): the audit flag is set and withdrawn by two buttons.
    btnRCheckout = MakeButton(QStringLiteral("btnRCheckout"), QStringLiteral("反审"));
    // The withdrawal button joins the audit button's own layout; if that button has no parent or
    // the parent has no layout, the button is created but placed nowhere.
    if (QWidget* panel = btnVetting->parentWidget(); panel && panel->layout())
        panel->layout()->addWidget(btnRCheckout);
    connect(btnRCheckout, &QPushButton::clicked, this, [this] { Guarded([this] { btnRCheckoutClick(); }); });
    btnPayPart = MakeButton(QStringLiteral("btnPayPart"), QStringLiteral("预付款"));
    btnRPayMent = MakeButton(QStringLiteral("btnRPayMent"), QStringLiteral("退款"));
    AddButtonPanel(QStringLiteral("pnlBtnMoney"), {btnPayPart, btnRPayMent});
    btnSelectPurchase = MakeButton(QStringLiteral("btnSelectPurchase"), QStringLiteral("按历史单退货"));
    // The panel is kept so that BuildControls can show it only on returns.
    m_selectPanel = AddButtonPanel(QStringLiteral("pnlBtnSelect"), {btnSelectPurchase});
    connect(btnSelectPurchase, &QPushButton::clicked, this,
            [this] { Guarded([this] { btnSelectPurchaseClick(); }); });
    connect(btnPayPart, &QPushButton::clicked, this, [this] { Guarded([this] { btnPayPartClick(); }); });
    // Audit, its withdrawal and the refund also need the user's switch.
    AddDocumentCommand(btnPayPart);
    AddDocumentCommand(btnVetting, [this] { return Rights.MayAudit(); });
    AddDocumentCommand(btnRCheckout, [this] { return Rights.MayReverseAudit(); });
    AddDocumentCommand(btnRPayMent, [this] { return Rights.MayRefund(); });
    connect(btnRPayMent, &QPushButton::clicked, this, [this] { Guarded([this] { btnRPayMentClick(); }); });
    // The default prompt passes every argument to ConfirmPayment and returns the info it filled,
    // starting from a default-constructed TPaymentInfo.
    AskPayment = [](const QString& settleType, bool isPrepay, bool isPaying, qint64 billId, double due,
                    double paid) {
        TPaymentInfo info;
        ConfirmPayment(settleType, isPrepay, isPaying, billId, due, paid, info);
        return info;
    };
    // Rights are read once, here, so switches changed later are not seen by this editor.
    Rights = LoggedInBillRights();
    resize(980, 660);
}

TdmlTradeBill_D* TfrmTradeBill_Edit::Trade() const {
    return qobject_cast<TdmlTradeBill_D*>(DataModule);
}

void TfrmTradeBill_Edit::BuildControls() {
    TdmlTradeBill_D* dml = Trade();
    // Returns without building anything when edtStockOrderNumber is already set or the data module
    // is not a TdmlTradeBill_D, in which case qobject_cast gives null.
    if (edtStockOrderNumber || !dml)
        return;
    TfrmStockBill_Edit::BuildControls();
    const bool sales = dml->IsSales();
    // A new line opens the goods picker at once; the button says so in the bill's own words.
    btnNewRow->setText(sales ? QStringLiteral("新增存货") : QStringLiteral("新增商品"));
    db::DataSource* source = dml->dsData;
    // Makes a DBEdit named "edt" plus the field and binds it to the header's source; for example,
    // edit("CarrySum") gives an editable edtCarrySum.
    const auto edit = [&](const char* field, bool readOnly = false) {
        auto* e = new dbctrls::DBEdit(pnlContent);
        e->setObjectName(QStringLiteral("edt") + QLatin1String(field));
        e->bind(source, QLatin1String(field));
        e->setReadOnly(readOnly);
        return e;
    };
    // The partner number is read-only, so it changes only through the 选择 button and
    // btnClientIDClick.
    auto* partner = new QWidget(pnlContent);
    auto* row = new QHBoxLayout(partner);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(edit("ClientNumber", true));
    btnClientID = new QPushButton(QStringLiteral("选择"), partner);
    btnClientID->setObjectName(QStringLiteral("btnClientID"));
    connect(btnClientID, &QPushButton::clicked, this, [this] { Guarded([this] { btnClientIDClick(); }); });
    row->addWidget(btnClientID);
    PutControl(sales ? QStringLiteral("客户(*)：") : QStringLiteral("供应商(*)："), partner);
    PutControl(sales ? QStringLiteral("客户名称：") : QStringLiteral("供应商名称："),
               edit("ClientName", true));
    auto* style = new dbctrls::DBComboBox(pnlContent);
    style->setObjectName(QStringLiteral("cbxStyle"));
    // The stored value of each settle style is the same text that is shown.
    style->addValueItem(QStringLiteral("挂帐结算"), QStringLiteral("挂帐结算"));
    style->addValueItem(QStringLiteral("现款结算"), QStringLiteral("现款结算"));
    style->bind(source, QStringLiteral("Style"));
    PutControl(sales ? QStringLiteral("销售方式：") : QStringLiteral("采购方式："), style);
    PutControl(QStringLiteral("运费："), edit("CarrySum"));
    PutControl(sales ? QStringLiteral("销售金额：") : QStringLiteral("含税金额："),
               edit("TaxTotalSum", true));
    if (sales)
        PutControl(QStringLiteral("优惠："), edit("BalanceSum"));
    PutControl(sales ? QStringLiteral("结算金额：") : QStringLiteral("已结金额："), edit("SettleSum", true));
    PutControl(QStringLiteral("剩余金额："), edit("RemainSum", true));
    auto* invoice = new dbctrls::DBComboBox(pnlContent);
    invoice->setObjectName(QStringLiteral("cbxInvoiceTyoe"));
    // Without a connection the invoice type list is not filled and starts empty.
    if (Connection)
        FillDictDBCombo(invoice, *Connection, dml->GetCompID(), QStringLiteral("发票类型"), false);
    invoice->bind(source, QStringLiteral("InvoiceTyoe"));
    // The label opens the invoice types' dictionary while editing; the list refills when it drops down.
    QLabel* invoiceLabel = PutControl(QStringLiteral("发票类型："), invoice);
    invoiceLabel->setObjectName(QStringLiteral("lblInvoiceTyoe"));
    lnkInvoiceTyoe =
        new TDictLink(invoiceLabel, invoice, QStringLiteral("发票类型"),
                      DictDialogParams(QStringLiteral("发票类型维护"), QStringLiteral("发票类型"),
                                       QStringLiteral("发票类型名称"), QStringLiteral("类型值")),
                      this);
    PutControl(QStringLiteral("发票号码："), edit("InvoiceNumber"));
    lblCensor = new QLabel(pnlContent);
    lblCensor->setObjectName(QStringLiteral("lblCensor"));
    lblCensor->setStyleSheet(QStringLiteral("color: #c00; font-weight: bold;"));
    chkCancel = new QCheckBox(QStringLiteral("已冲销"), pnlContent);
    chkCancel->setObjectName(QStringLiteral("chkCancel"));
    // The write-off box is always checked and disabled, so ShowState conveys the flag only by
    // showing or hiding it.
    chkCancel->setChecked(true);
    chkCancel->setEnabled(false);
    auto* marks = new QWidget(pnlContent);
    auto* marksRow = new QHBoxLayout(marks);
    marksRow->setContentsMargins(0, 0, 0, 0);
    marksRow->addWidget(lblCensor);
    marksRow->addWidget(chkCancel);
    marksRow->addStretch();
    PutControl(QString(), marks);
    // A return shows the receipt it came from; receipts and sales show their order number instead.
    if (dml->IsReturn())
        PutControl(QStringLiteral("原入库单号："), edit("OStockOrderNumber"));
    else
        PutControl(sales ? QStringLiteral("销售订单号：") : QStringLiteral("采购订单号："),
                   edit("IndentNumber"));

    // The detail amount column takes a CK prefix on sales and RK otherwise, so a receipt or return
    // sums RKTaxTotalSum.
    const QString prefix = sales ? QStringLiteral("CK") : QStringLiteral("RK");
    grid::DBGridColumns* columns = grdDetail->columns();
    if (sales) {
        // Reference price and discount exist only on sales lines, and the reference price cannot
        // be typed over.
        columns->add(QStringLiteral("RefrencePrice"), QStringLiteral("参考价"), 80)->setReadOnly(true);
        columns->add(QStringLiteral("Agio"), QStringLiteral("折扣"), 60);
    }
    columns->add(QStringLiteral("Tax"), QStringLiteral("税率"), 60);
    columns->add(QStringLiteral("TaxPrice"), QStringLiteral("含税单价"), 80)
        ->setDisplayFormat(db::kPriceFormat);
    grid::DBGridColumn* withTax =
        columns->add(prefix + QStringLiteral("TaxTotalSum"), QStringLiteral("含税金额"), 90);
    withTax->setDisplayFormat(db::kMoneyFormat);
    withTax->setFooter({grid::FooterKind::Sum});
    grid::DBGridColumn* tax = columns->add(QStringLiteral("TaxSum"), QStringLiteral("税额"), 80);
    tax->setDisplayFormat(db::kMoneyFormat);
    tax->setFooter({grid::FooterKind::Sum});
    // Returns get no prepay button, and sales get neither the refund/write-off button nor the
    // audit withdrawal; the receipt selector shows only on returns.
    btnCheckout->setText(sales ? QStringLiteral("收款") : QStringLiteral("付款"));
    btnPayPart->setText(sales ? QStringLiteral("预收款") : QStringLiteral("预付款"));
    btnPayPart->setVisible(!dml->IsReturn());
    btnRPayMent->setText(dml->IsReturn() ? QStringLiteral("冲销") : QStringLiteral("退款"));
    btnRPayMent->setVisible(!sales);
    btnRCheckout->setVisible(!sales);
    m_selectPanel->setVisible(dml->IsReturn());
}

void TfrmTradeBill_Edit::ApplyRights() {
    TfrmStockBill_Edit::ApplyRights();
    // btnClientID exists only after BuildControls, so before that only the base class's rules
    // apply.
    if (!btnClientID)
        return;
    // Picking a partner, selecting a receipt and opening the invoice dictionary are possible only
    // outside browse mode.
    btnClientID->setEnabled(EditMode != emBrowse);
    btnSelectPurchase->setEnabled(EditMode != emBrowse);
    if (lnkInvoiceTyoe)
        lnkInvoiceTyoe->SetEditing(EditMode != emBrowse);
}

void TfrmTradeBill_Edit::ShowState() {
    const TdmlTradeBill_D* dml = Trade();
    const db::ClientDataSet* h = dml ? dml->qryClientData : nullptr;
    // The stamp and marks need an active, non-empty header; otherwise the stamp is hidden, and so
    // are the label and the box.
    const bool shown = h && h->active() && !h->isEmpty();
    if (shown)
        ShowStamp(h->value(QStringLiteral("State")).toString());
    else
        HideStamp();
    // The audit button's caption is reset to 审核 on every state refresh.
    btnVetting->setText(QStringLiteral("审核"));
    if (!lblCensor)
        return;
    lblCensor->setVisible(shown);
    // An IsCensor of "Y" shows 已审核; any other value, empty included, shows 未审核.
    lblCensor->setText(shown && h->value(QStringLiteral("IsCensor")).toString() == QStringLiteral("Y")
                           ? QStringLiteral("已审核")
                           : QStringLiteral("未审核"));
    chkCancel->setVisible(shown && h->value(QStringLiteral("IsCancel")).toString() == QStringLiteral("Y"));
}

// Trace: with the refund box and the advance box both checked, the result is 1 with withAdvance
// true; with the refund box unchecked, it is 2, whatever the advance box says; on cancel it is 0
// and withAdvance is left as passed.
int TfrmTradeBill_Edit::ChooseRefund(bool writeOffFirst, bool& withAdvance) {
    TdlgReturnPurchase dialog(this);
    if (writeOffFirst)
        dialog.StartOnChargeOff();
    if (dialog.exec() != QDialog::Accepted)
        return 0;
    withAdvance = dialog.chkRPayMent->isChecked() && dialog.chkRPayPart->isChecked();
    return dialog.chkRPayMent->isChecked() ? 1 : 2;
}

QString TfrmTradeBill_Edit::RunClientPicker(bool supplierMode) {
    return SelectClientsOrSuppliers(false, false, supplierMode);
}

bool TfrmTradeBill_Edit::RunReturnSelector(qint64& receiptId, QVector<qint64>& lineIds) {
    TdlgPurChaseReturnSelector dialog(this);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // receiptId and lineIds are written only on acceptance.
    receiptId = dialog.ReceiptID();
    lineIds = dialog.ChosenLineIDs();
    return true;
}

void TfrmTradeBill_Edit::btnSelectPurchaseClick() {
    TdmlTradeBill_D* dml = Trade();
    // Filling from a receipt is allowed only on a return whose header is in edit.
    if (!dml || !dml->IsReturn() || EditMode == emBrowse || !dml->qryClientData->isEditing())
        return;
    qint64 receiptId = 0;
    QVector<qint64> lineIds;
    if (RunReturnSelector(receiptId, lineIds))
        dml->FillFromReceipt(receiptId, lineIds);
}

void TfrmTradeBill_Edit::Finish(const TPostingOutcome& r) {
    // ReloadCurrent is handed over as the callback, so the bill is redrawn from the database after
    // a posting.
    ShowPostingOutcome(r, [this] { ReloadCurrent(); });
}

void TfrmTradeBill_Edit::btnClientIDClick() {
    TdmlTradeBill_D* dml = Trade();
    if (!dml || EditMode == emBrowse)
        return;
    // The picker returns JSON text with a Records array: supplier mode on purchases and returns,
    // client mode on sales. Empty or unparsable text yields an empty array, so nothing changes.
    const QJsonArray records = QJsonDocument::fromJson(RunClientPicker(!dml->IsSales()).toUtf8())
                                   .object()
                                   .value(QStringLiteral("Records"))
                                   .toArray();
    if (records.isEmpty())
        return;
    // When several records come back, only the first is taken.
    const QJsonObject client = records.first().toObject();
    db::ClientDataSet& h = *dml->qryClientData;
    // A record without ClientID writes 0, because an undefined JSON value converts to an invalid
    // QVariant.
    h.setValue(QStringLiteral("ClientID"), client.value(QStringLiteral("ClientID")).toVariant().toLongLong());
    h.setValue(QStringLiteral("ClientNumber"),
               client.value(QStringLiteral("ClientNumber")).toVariant().toString());
    h.setValue(QStringLiteral("ClientName"),
               client.value(QStringLiteral("ClientName")).toVariant().toString());
}

void TfrmTradeBill_Edit::btnVettingClick() {
    TdmlTradeBill_D* dml = Trade();
    // Stops when no bill is held or when ShowOutcome returns false for the audit step's refusal.
    if (!HoldsBill() || !ShowOutcome(dml->StepRefusal(TTradeStep::Audit)))
        return;
    if (!ShowYesNoBox(QStringLiteral("是否确定\"审核\"?")))
        return;
    Finish(dml->Audit());
}

void TfrmTradeBill_Edit::btnRCheckoutClick() {
    TdmlTradeBill_D* dml = Trade();
    // Withdrawing an audit is never offered on sales bills.
    if (!dml || !HoldsBill() || dml->IsSales())
        return;
    if (!ShowYesNoBox(QStringLiteral("是否确定\"反审\"?")))
        return;
    Finish(dml->WithdrawAudit());
}

void TfrmTradeBill_Edit::btnCheckoutClick() {
    TdmlTradeBill_D* dml = Trade();
    if (!HoldsBill() || !ShowOutcome(dml->StepRefusal(TTradeStep::Pay)))
        return;
    const db::ClientDataSet& h = *dml->qryClientData;
    // Sales and returns, unlike receipts, must pass ConfirmOverStock before the question is asked.
    if ((dml->IsSales() || dml->IsReturn()) && !ConfirmOverStock(*dml))
        return;
    if (!ShowYesNoBox(dml->IsSales() ? QStringLiteral("是否确定\"入帐\"?")
                                     : QStringLiteral("是否确定\"付款\"?")))
        return;
    // Due and paid are both the open RemainSum; a bill with RemainSum 800 opens the dialog with
    // 800 and 800. isPaying is true for receipts and returns.
    const double remain = h.value(QStringLiteral("RemainSum")).toDouble();
    const TPaymentInfo pay = AskPayment(h.value(QStringLiteral("Style")).toString(), false, !dml->IsSales(),
                                        h.value(QStringLiteral("StockOrderID")).toLongLong(), remain, remain);
    // Cancelling the payment dialog leaves the bill unposted.
    if (!pay.Confirmed)
        return;
    Finish(dml->Pay(pay));
}

void TfrmTradeBill_Edit::btnPayPartClick() {
    TdmlTradeBill_D* dml = Trade();
    // Returns take no prepayment; of the rest, only sales check stock.
    if (!HoldsBill() || dml->IsReturn() || !ShowOutcome(dml->StepRefusal(TTradeStep::Prepay)))
        return;
    const db::ClientDataSet& h = *dml->qryClientData;
    const bool sales = dml->IsSales();
    if (sales && !ConfirmOverStock(*dml))
        return;
    if (!ShowYesNoBox(sales ? QStringLiteral("是否确定执行\"预收款\"操作?")
                            : QStringLiteral("是否确定\"预付款\"?")))
        return;
    const double remain = h.value(QStringLiteral("RemainSum")).toDouble();
    const TPaymentInfo pay = AskPayment(h.value(QStringLiteral("Style")).toString(), true, !sales,
                                        h.value(QStringLiteral("StockOrderID")).toLongLong(), remain, remain);
    if (!pay.Confirmed)
        return;
    Finish(dml->Prepay(pay));
}

void TfrmTradeBill_Edit::btnRPayMentClick() {
    TdmlTradeBill_D* dml = Trade();
    if (!dml || !HoldsBill() || dml->IsSales())
        return;
    const db::ClientDataSet& h = *dml->qryClientData;
    // On a return this button writes off at once, with no step refusal check and no choice dialog.
    if (dml->IsReturn()) {
        if (!ShowYesNoBox(QStringLiteral("是否确定\"冲销\"?")))
            return;
        Finish(dml->WriteOff());
        return;
    }
    if (!ShowOutcome(dml->StepRefusal(TTradeStep::Refund)))
        return;
    // The choice dialog starts on write-off when the bill's year or month differs from today's,
    // taken from the server clock or from the local date without a connection; a March bill
    // refunded in April starts on write-off.
    const QDate billDate = h.value(QStringLiteral("StockOrderDate")).toDateTime().date();
    const QDate today = Connection ? Connection->serverNow().date() : QDate::currentDate();
    bool withAdvance = false;
    const int choice =
        ChooseRefund(billDate.year() != today.year() || billDate.month() != today.month(), withAdvance);
    if (choice == 0)
        return;
    if (!ShowYesNoBox(choice == 1 ? QStringLiteral("确认【退款】本单据吗？")
                                  : QStringLiteral("确认【冲销】本单据吗？")))
        return;
    // Choice 1 refunds and takes withAdvance along; choice 2 writes off.
    Finish(choice == 1 ? dml->Refund(withAdvance) : dml->WriteOff());
}

#include "moc_TfrmTradeBill_Edit.cpp"
