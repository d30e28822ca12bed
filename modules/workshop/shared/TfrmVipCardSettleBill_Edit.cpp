/*
 * The card settle bill's editor, built on the walk-in settle-bill editor. The constructor swaps in
 * the card print menu. SetDataModule adds the card row and the card-paid columns, then applies
 * rights. ApplyRights, ShowMessage, RecalcTotals and the card picker keep the card-paid columns
 * and the 消费情况 text in step with the card on the bill. The payment check, the payment dialog, the
 * posting and the reversal all go to the card-bill routines. Printing fills a receipt for the
 * card's kind or the A4 sheet, and a 收款 payment ends in the WeChat consumption reminder.
 */
#include "TfrmVipCardSettleBill_Edit.h"

#include "AssemblyUtils.h"
#include "BillPrinting.h"
#include "CardControls.h"
#include "DBEdit.h"
#include "DBGrid.h"
#include "DBGridColumns.h"
#include "DisplayFormat.h"
#include "IntegralUtils.h"
#include "MessageBoxes.h"
#include "Pickers.h"
#include "ReportEngine.h"
#include "SettleBillPrinting.h"
#include "SettleBillRecords.h"
#include "TableDataSource.h"
#include "TdlgSettleBill_Payment.h"
#include "TdmlVipCardSettleBill_D.h"
#include "VoucherUtils.h"
#include "WeChatNotices.h"
#include "WeChatUtils.h"
#include "WorkshopUtils.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

namespace {

// Name of the card-paid column. BuildCardControls adds the column under this name and
// ShowCardColumns finds it by the same name, so both must use this one constant.
const QString kCardPaid = QStringLiteral("iJEKPaidMoney");

} // namespace

TfrmVipCardSettleBill_Edit::TfrmVipCardSettleBill_Edit(QWidget* owner) : TfrmSettleBill_Edit(owner) {
    setObjectName(QStringLiteral("frmVipCardSettleBill_Edit"));
    setWindowTitle(QStringLiteral("消费卡结算"));
    lblModuleCaption->setText(QStringLiteral("消费卡结算"));
    // The card bill's own print menu in place of the walk-in bill's.
    mnuPreview->clear();
    // The menu was just cleared, so the base's pointers to its old print actions are reset and
    // nothing later reaches them.
    MenuItem1 = nullptr;
    A421 = nullptr;
    // Each action's text is also the title passed to the print it starts.
    mnuXPDY = mnuPreview->addAction(QStringLiteral("按小票格式打印"));
    mnuXPDY->setObjectName(QStringLiteral("mnuXPDY"));
    mnuXFKJS = mnuPreview->addAction(QStringLiteral("消费卡结算-A4三分页"));
    mnuXFKJS->setObjectName(QStringLiteral("mnuXFKJS"));
    connect(mnuXPDY, &QAction::triggered, this, [this] { Guarded([this] { mnuXPDYClick(); }); });
    connect(mnuXFKJS, &QAction::triggered, this, [this] { Guarded([this] { mnuXFKJSClick(); }); });
}

// Receipt print. The template is picked by card kind and titled by the menu text. The bill data
// and the receipt lines are bound for both kinds. An item card also gets its per-service consumed
// and remaining counts, both as the dsServices table and as CROSS2 rows. The memo filler for the
// kind runs last, just before the report is shown.
void TfrmVipCardSettleBill_Edit::mnuXPDYClick() {
    TdmlVipCardSettleBill_D* dm = CardBill();
    // Nothing prints without a card data module and an open header, which FillCardReceipt then
    // relies on.
    if (!dm || !HeaderOpen())
        return;
    const bool itemCard = dm->IsItemCard();
    report::ReportEngine engine;
    // A template that does not load ends the print here.
    if (!LoadPrintTemplate(engine, itemCard ? QStringLiteral("项目卡消费") : QStringLiteral("金额卡消费"),
                           mnuXPDY->text()))
        return;
    BindBillData(engine);
    engine.bindDataSource(
        QStringLiteral("CROSS1"),
        ReceiptRowSource(ReceiptLineRows(*dm->qryClientDetail, *dm->cdsInv, TReceiptStyle::Card)));
    if (itemCard) {
        // The balances are read once, so dsServices and CROSS2 show the same figures.
        const QVector<TCardItemBalance> items = dm->CardItemBalances();
        QVector<QVariantMap> rows;
        for (const TCardItemBalance& item : items)
            rows.append({{QStringLiteral("ServiceName"), item.ServiceName},
                         {QStringLiteral("HaveConsumeCount"), item.HaveConsumeCount},
                         {QStringLiteral("RemainConsumeCount"), item.RemainConsumeCount}});
        engine.bindDataSource(
            QStringLiteral("dsServices"),
            std::make_shared<report::TableDataSource>(
                rows, QStringList{QStringLiteral("ServiceName"), QStringLiteral("HaveConsumeCount"),
                                  QStringLiteral("RemainConsumeCount")}));
        engine.bindDataSource(QStringLiteral("CROSS2"), ReceiptRowSource(CardItemBalanceRows(items)));
        frxReportXMKBeforePrint(engine);
    } else {
        frxReportJEKBeforePrint(engine);
    }
    PresentReport(engine);
}

void TfrmVipCardSettleBill_Edit::mnuXFKJSClick() {
    // The A4 sheet, titled by the menu text.
    PrintA4Sheet(mnuXFKJS->text());
}

void TfrmVipCardSettleBill_Edit::frxReportA4BeforePrint(report::ReportEngine& engine) {
    frxReportXFKBeforePrint(engine);
}

// Writes the heading with blank captions and the logo, then sets each memo from the header record.
// Both kinds get number, client, card, vehicle, date, title, footer and company phone. An item
// card adds its total and paid money. An amount card adds card name, totals, card sum, what the
// stored-value card still holds and the settling shop.
void TfrmVipCardSettleBill_Edit::FillCardReceipt(report::ReportEngine& engine, bool itemCard) {
    TdmlVipCardSettleBill_D* dm = CardBill();
    // dm is not null-checked: the only path here is through mnuXPDYClick, which has already
    // checked it.
    const db::ClientDataSet& h = *dm->qryClientData;
    auto value = [&h](const char* field) { return h.value(QString::fromLatin1(field)); };
    FillBillHeading(engine, QString(), QString(), LogoPath, nullptr);
    std::vector<std::pair<const char*, QString>> memos = {
        {"MEMORDERNUMBER", value("BillNumber").toString()},
        {"MEMCLIENTNAME", value("ClientName").toString()},
        {"MEMCARDNUMBER", value("CardNumber").toString()},
        {"MEMVEHICLENUMBER", value("VehicleNumber").toString()},
        {"MEMVEHICLESTYLE", value("VehicleStyle").toString()},
        {"MEMDATE", ReceiptDateText(value("BillDate").toDateTime())},
        {"MEMTITLE", PrintTitle},
        {"MEMFOOTER", PrintFoot},
        {"MEMTEL", dm->CompanyTel()}};
    if (itemCard) {
        memos.push_back({"MEMTOTALMONEY", NumberText(value("TotalMoney").toDouble())});
        memos.push_back({"MEMPAIDMONEY", NumberText(value("PaidMoney").toDouble())});
    } else {
        memos.push_back({"MEMCARDNAME", value("CardName").toString()});
        memos.push_back({"MEMTOTALSUM", NumberText(value("TotalSum").toDouble())});
        memos.push_back({"MEMCARDSUM", NumberText(value("CardSum").toDouble())});
        // On the amount-card receipt MEMTOTALMONEY shows PaidMoney. On the item-card receipt the
        // same memo shows TotalMoney.
        memos.push_back({"MEMTOTALMONEY", NumberText(value("PaidMoney").toDouble())});
        memos.push_back({"MEMREMAINMONEY", NumberText(dm->StoredCardRemainTotalSum())});
        memos.push_back({"MEMBILLDEPTNAME", value("SettleDeptName").toString()});
    }
    for (const auto& [name, text] : memos)
        engine.setObjectText(QString::fromLatin1(name), text);
}

void TfrmVipCardSettleBill_Edit::frxReportXMKBeforePrint(report::ReportEngine& engine) {
    FillCardReceipt(engine, true);
}

void TfrmVipCardSettleBill_Edit::frxReportJEKBeforePrint(report::ReportEngine& engine) {
    FillCardReceipt(engine, false);
}

// Only a full payment (prePayment false) sends the reminder; a prepayment sends nothing.
void TfrmVipCardSettleBill_Edit::AfterPayment(bool prePayment) {
    if (!prePayment)
        SendConsumptionReminder();
}

// The bill id, paid money, paid date and settling shop are read from the header now and captured
// by value. The builder that NotifyVehicleFollower calls for each open id therefore never reads
// the dataset again.
void TfrmVipCardSettleBill_Edit::SendConsumptionReminder() {
    if (!HeaderOpen())
        return;
    const db::ClientDataSet& h = *CardBill()->qryClientData;
    const qint64 billId = h.fieldByName(QStringLiteral("BillID")).asLargeInt();
    const double paidMoney = h.value(QStringLiteral("PaidMoney")).toDouble();
    const QDate paidDate = h.value(QStringLiteral("PaidDate")).toDateTime().date();
    const QString settleDept = h.value(QStringLiteral("SettleDeptName")).toString();
    NotifyVehicleFollower(h.fieldByName(QStringLiteral("VehicleID")).asLargeInt(), &SendConsumptionMessage,
                          [billId, paidMoney, paidDate, settleDept](const QString& openId) {
                              // The points are the bill's "消费赠送" integral. They are looked up each
                              // time a notice is built.
                              return ConsumptionNotice(openId, paidMoney,
                                                       GetDocumentIntegral(*::GetConnection(), ::GetCompID(),
                                                                           QStringLiteral("消费赠送"),
                                                                           billId),
                                                       paidDate, settleDept);
                          });
}

// The A4 heading carries the fixed title 消费卡结算单 and a logo fitted to the A4 box.
void TfrmVipCardSettleBill_Edit::frxReportXFKBeforePrint(report::ReportEngine& engine) {
    FillBillHeading(engine, QStringLiteral("消费卡结算单"), PrintTitle, LogoPath, FitA4LogoBox);
}

// Null when the data module is not a card bill's. Every caller here checks for that or runs only
// after such a check.
TdmlVipCardSettleBill_D* TfrmVipCardSettleBill_Edit::CardBill() const {
    return qobject_cast<TdmlVipCardSettleBill_D*>(SettleBill());
}

// The base must set up the data module first. The card-item picker default goes in only if none is
// set (tests may set their own). Controls are built before ApplyRights, because ApplyRights
// returns early while edtCardNumber is null.
void TfrmVipCardSettleBill_Edit::SetDataModule(TdmlBaseDataModule* dataModule) {
    TfrmSettleBill_Edit::SetDataModule(dataModule);
    // A card with items offers them as soon as it is on the bill.
    if (TdmlVipCardSettleBill_D* dm = CardBill(); dm && !dm->PickCardItems)
        dm->PickCardItems = [](qint64 cardId) { return SelectVipCardItems(cardId); };
    BuildCardControls();
    ApplyRights();
}

// Runs once. It returns if the card controls exist, if there is no card module, or if the base's
// controls (edtBillNumber) are not yet built.
void TfrmVipCardSettleBill_Edit::BuildCardControls() {
    TdmlVipCardSettleBill_D* dm = CardBill();
    if (edtCardNumber || !dm || !edtBillNumber)
        return;
    db::DataSource* src = dm->dsData;
    auto bound = [&](const char* field, const char* name) {
        auto* e = new dbctrls::DBEdit(pnlContent);
        e->setObjectName(QString::fromLatin1(name));
        e->bind(src, QString::fromLatin1(field));
        return e;
    };
    edtCardNumber = bound("CardNumber", "edtCardNumber");
    FitCardNumber(edtCardNumber);
    btnSelectVipCard = NewPickerButton(pnlContent, "btnSelectVipCard");
    connect(btnSelectVipCard, &QPushButton::clicked, this,
            &TfrmVipCardSettleBill_Edit::btnSelectVipCardClick);
    edtCardName = bound("CardName", "edtCardName");
    edtCardType = bound("CardType", "edtCardType");
    edtCardInfo = new QLineEdit(pnlContent);
    edtCardInfo->setObjectName(QStringLiteral("edtCardInfo"));
    edtCardInfo->setReadOnly(true);
    // Room for what any card holds, so the text reads whole and the editor keeps one width.
    FitWholeTexts(edtCardInfo, TdmlVipCardSettleBill_D::WidestCardInfos());

    // The card row above the header's shops and adviser.
    QGridLayout* g = ContentLayout;
    // The card row takes the grid's next free row, counted at this moment.
    const int row = g->rowCount();
    auto* cardBox = new QWidget(pnlContent);
    auto* l = new QHBoxLayout(cardBox);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(edtCardNumber, 1);
    l->addWidget(btnSelectVipCard);
    auto caption = [&](const QString& text) {
        auto* c = new QLabel(text, pnlContent);
        c->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return c;
    };
    g->addWidget(caption(QStringLiteral("消费卡号(*)：")), row, 0);
    g->addWidget(cardBox, row, 1);
    g->addWidget(caption(QStringLiteral("卡名称：")), row, 2);
    g->addWidget(edtCardName, row, 3);
    g->addWidget(caption(QStringLiteral("卡类型：")), row, 4);
    g->addWidget(edtCardType, row, 5);
    g->addWidget(caption(QStringLiteral("消费情况：")), row, 6);
    g->addWidget(edtCardInfo, row, 7);

    // The card-paid column of every kind of line, and "消费卡" among the service lines' settle types
    // (after "自付", before "赠送").
    for (grid::DBGrid* lines : {grdDetail, grdInv, grdOther}) {
        // The same column goes into the service, goods and other grids, each with a sum footer,
        // the money format and a width of 80.
        grid::DBGridColumn* c = lines->columns()->add(kCardPaid, QStringLiteral("卡中扣除"), 80);
        c->setFooter({grid::FooterKind::Sum, {}});
        c->setDisplayFormat(db::kMoneyFormat);
    }
    SetSettleTypes({grdDetail}, {settlebill::kSelfPaid, settlebill::kCardItem, settlebill::kGift});
    // The Bonus column is hidden in the service and goods grids, if present.
    for (grid::DBGrid* lines : {grdDetail, grdInv})
        if (grid::DBGridColumn* bonus = lines->columns()->find(QStringLiteral("Bonus")))
            bonus->setVisible(false);
    // Cost becomes editable in the service grid.
    if (grid::DBGridColumn* cost = grdDetail->columns()->find(QStringLiteral("Cost")))
        cost->setReadOnly(false);
}

// Card-paid columns show only for a stored-value card, in all three grids. Needs the card controls
// built; it then refreshes the card text.
void TfrmVipCardSettleBill_Edit::ShowCardColumns() {
    TdmlVipCardSettleBill_D* dm = CardBill();
    if (!dm || !edtCardNumber)
        return;
    const bool value = dm->IsValueCard();
    for (grid::DBGrid* lines : {grdDetail, grdInv, grdOther})
        if (grid::DBGridColumn* c = lines->columns()->find(kCardPaid))
            c->setVisible(value);
    ShowCardInfo();
}

void TfrmVipCardSettleBill_Edit::ShowCardInfo() {
    // The card module is not checked here: both callers have already confirmed it.
    edtCardInfo->setText(CardBill()->CardInfo());
    // The text reads from its start (what is left on the card), not from its end.
    edtCardInfo->setCursorPosition(0);
}

// Base rights first, then the card overrides, which apply only once the card controls exist. Copy
// is always off. Card name, type and paid money are always read-only. The card number and its
// picker are open only while editing and not in modify-info mode.
void TfrmVipCardSettleBill_Edit::ApplyRights() {
    TfrmSettleBill_Edit::ApplyRights();
    if (!edtCardNumber)
        return;
    const bool editing = EditMode != emBrowse;
    btnCopy->setEnabled(false);
    // The plate stays open as on the walk-in bill: typed, it is the vehicle picker's search text.
    for (dbctrls::DBEdit* e : {edtCardName, edtCardType, edtPaidMoney})
        e->setReadOnly(true);
    btnSelectVipCard->setEnabled(editing && !ModifyInfoMode);
    edtCardNumber->setReadOnly(!editing || ModifyInfoMode);
    lblCaption->setText(QStringLiteral("消费卡结算(%1)").arg(EditModeName(EditMode)));
    ShowCardColumns();
}

void TfrmVipCardSettleBill_Edit::ShowMessage(quint8 kind, const QString& text) {
    TfrmSettleBill_Edit::ShowMessage(kind, text);
    // A kind-0 message reading CardType re-evaluates which card columns show. Any other message
    // goes only to the base.
    if (kind == 0 && text == QLatin1String("CardType"))
        ShowCardColumns();
}

void TfrmVipCardSettleBill_Edit::RecalcTotals() {
    TfrmSettleBill_Edit::RecalcTotals();
    TdmlVipCardSettleBill_D* dm = CardBill();
    // The card text is refreshed only while the header is being edited. Otherwise it stays as
    // ShowCardColumns last set it.
    if (!dm || !dm->qryClientData->isEditing())
        return;
    ShowCardInfo();
}

// The picker answers JSON with a Records array. The first record's card number goes into the
// header. An empty or cancelled answer changes nothing.
void TfrmVipCardSettleBill_Edit::btnSelectVipCardClick() {
    TdmlVipCardSettleBill_D* dm = CardBill();
    if (!dm || EditMode == emBrowse)
        return;
    // What was typed into the card number starts the picker's search, as the plate does its picker's.
    const QString typed = edtCardNumber->text().trimmed();
    const QString result = AskCard ? AskCard(typed) : SelectVipCards(typed, false, true, false);
    const QJsonArray records =
        QJsonDocument::fromJson(result.toUtf8()).object().value(QStringLiteral("Records")).toArray();
    if (records.isEmpty())
        return;
    const QJsonObject r = records.first().toObject();
    db::ClientDataSet& h = *dm->qryClientData;
    // The card-number rule loads the card.
    h.setValue(QStringLiteral("CardNumber"), r.value(QStringLiteral("CardNumber")).toVariant().toString());
    // The card just loaded may be of another kind, so the columns are re-evaluated.
    ShowCardColumns();
}

// Reads the head fresh from the database by the header's BillID, as a card-family bill. Callers
// thus see the stored state, not unsaved edits.
std::optional<TSettleBillHead> TfrmVipCardSettleBill_Edit::LoadBill() {
    const TdmlVipCardSettleBill_D* dm = CardBill();
    if (!dm)
        return std::nullopt;
    return LoadSettleBillHead(*GetConnection(), GetCompID(),
                              dm->qryClientData->value(QStringLiteral("BillID")).toLongLong(),
                              TBillFamily::Card);
}

QString TfrmVipCardSettleBill_Edit::PaymentCheck(db::Connection& conn, const TSettleBillHead& bill,
                                                 bool prePayment) {
    // The card rules are checked with this editor's Window, so the card list and the editor get
    // their own checks and texts.
    return CardPaymentRefusal(conn, GetCompID(), bill, prePayment, Window);
}

TPaymentInfo TfrmVipCardSettleBill_Edit::AskForPayment(const TSettleBillHead& bill, bool prePayment) {
    // The dialog's amounts come from the bill once. The test seam gets only the amount due and the
    // amount received; the real dialog also gets the card bill, the card amount and the deduction.
    const TCardPaymentDialogArgs a = CardPaymentDialogArgs(bill);
    if (AskPayment)
        return AskPayment(bill.SettleStyle, prePayment, a.AmountDue, a.AmountReceived);
    return ConfirmSettleBillPayment(bill.SettleStyle, prePayment, a.CardBill, a.AmountDue, a.AmountReceived,
                                    a.AmountCard, a.CardDeduction);
}

TPostingOutcome TfrmVipCardSettleBill_Edit::PostPayment(db::Connection& conn, const TSettleBillUser& user,
                                                        const TSettleBillHead& bill, bool prePayment) {
    return PayVipCardSettleBill(conn, user, bill.BillID, PaymentInfo, prePayment, Window);
}

TPostingOutcome TfrmVipCardSettleBill_Edit::PostReversal(db::Connection& conn, const TSettleBillUser& user,
                                                         const TSettleBillHead& bill, bool refund) {
    // A refund passes the RefundPrePayment and ReturnGoods choices; otherwise the bill is written
    // off.
    return refund ? RefundVipCardSettleBill(conn, user, bill.BillID, RefundPrePayment, ReturnGoods)
                  : WriteOffVipCardSettleBill(conn, user, bill.BillID);
}

bool TfrmVipCardSettleBill_Edit::ShowsStyle(const QString& billStyle) const {
    // Only bills of a card style open in this editor.
    return settlebill::IsCardStyle(billStyle);
}

// Hands the shared runner a new editor and a factory that makes the card data module, with the
// editor passed to its constructor.
bool EditVipCardSettleBill(const QString& rights, const QString& params, int mode, qint64 billId,
                           const TSettleBillBrowse& steps) {
    // A vehicle parameter is not used: the vehicle comes from the card.
    return RunSettleBillEditor(
        new TfrmVipCardSettleBill_Edit, rights, params, mode, billId,
        [](TfrmSettleBill_Edit* editor) { return new TdmlVipCardSettleBill_D(editor); }, steps);
}

#include "moc_TfrmVipCardSettleBill_Edit.cpp"
