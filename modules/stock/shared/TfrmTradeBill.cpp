/*
 * Turns the stock bill list into a list of purchase, purchase return or sales bills, as chosen by
 * the trade data module's IsSales and IsReturn. The constructor replaces the grid's columns,
 * attaches a TfrmTradeBill_Edit card and extends the criteria bar with a shop panel, a reference
 * number box (the order, or the original receipt on returns) and a partner search. Initialise
 * gives the panel and the card the same visible shops before the base initialisation. SetParams
 * clears the user's filters when a bill is asked for, and AddListConditions adds shop, reference
 * and search conditions to the base's statement.
 */
#include "TfrmTradeBill.h"

#include "CardControls.h"
#include "ClientDataSet.h"
#include "Connection.h"
#include "DBGrid.h"
#include "DBGridColumns.h"
#include "DisplayFormat.h"
#include "ReportFilter.h"
#include "StateWords.h"
#include "TPeriodBox.h"
#include "TSearchEdit.h"
#include "TShopPanel.h"
#include "TdmlTradeBill_D.h"
#include "TfrmTradeBill_Edit.h"

#include <QBoxLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// Built over the protected constructor with the number filter on. Return bills add the original
// receipt's number column, and non-sales lists add the 已冲销 column.
TfrmTradeBill::TfrmTradeBill(TdmlTradeBill_D* dataModule, const QString& caption, QWidget* owner)
    : TfrmStockBill(dataModule, caption, true, owner) {
    const bool sales = dataModule->IsSales();
    grid::DBGridColumns* columns = grdEdit->columns();
    columns->clear();
    columns->add(QStringLiteral("StockOrderNumber"), QStringLiteral("单据编号"), 140);
    columns->add(QStringLiteral("StockOrderDate"), QStringLiteral("单据日期"), 100);
    columns->add(QStringLiteral("DeptName"), QStringLiteral("门店名称"), 100);
    columns->add(QStringLiteral("ClientName"),
                 sales ? QStringLiteral("客户名称") : QStringLiteral("供应商名称"), 140);
    columns
        ->add(QStringLiteral("TotalSum"), sales ? QStringLiteral("折后金额") : QStringLiteral("应付金额"), 90)
        ->setDisplayFormat(db::kMoneyFormat);
    columns->add(QStringLiteral("SettleSum"), QStringLiteral("已结金额"), 90)
        ->setDisplayFormat(db::kMoneyFormat);
    columns->add(QStringLiteral("RemainSum"), QStringLiteral("剩余金额"), 90)
        ->setDisplayFormat(db::kMoneyFormat);
    columns->add(QStringLiteral("Style"), sales ? QStringLiteral("销售方式") : QStringLiteral("采购方式"),
                 80);
    columns->add(QStringLiteral("IsCensor"), QStringLiteral("已审核"), 60);
    if (!sales)
        columns->add(QStringLiteral("IsCancel"), QStringLiteral("已冲销"), 60);
    columns->add(QStringLiteral("State"), QStringLiteral("状态"), 60);
    columns->add(QStringLiteral("BusinessMan"), sales ? QStringLiteral("业务员") : QStringLiteral("采购员"),
                 80);
    columns->add(QStringLiteral("DepotName"), QStringLiteral("仓库名称"), 100);
    if (dataModule->IsReturn())
        columns->add(QStringLiteral("OStockOrderNumber"), QStringLiteral("原入库单号"), 140);
    columns->add(QStringLiteral("Memo"), QStringLiteral("备注"), 160);
    frmTradeEdit = new TfrmTradeBill_Edit(caption, this);
    SetCardEdit(frmTradeEdit);

    // The criteria bar: the period under the bill's own date word, the shops, the bill's number, the
    // order number (or, on returns, the receipt's) and the partner search.
    const bool isReturn = dataModule->IsReturn();
    // Each new pair goes in at period + 1 twice: the shop panel first, then its caption at the
    // same index, which pushes the panel right. With the period box at index 3, the caption lands
    // at 4 and the panel at 5. The caption before a box is relabelled only if the item there is a
    // QLabel.
    const int period = ConditionLayout->indexOf(cbxOrderDate);
    if (auto* label = qobject_cast<QLabel*>(ConditionLayout->itemAt(period - 1)->widget()))
        label->setText(sales      ? QStringLiteral("销售日期：")
                       : isReturn ? QStringLiteral("退货日期：")
                                  : QStringLiteral("入库日期："));
    pnlDepts = new TShopPanel(pnlConditionBody);
    ConditionLayout->insertWidget(period + 1, pnlDepts);
    ConditionLayout->insertWidget(
        period + 1,
        new QLabel(sales ? QStringLiteral("销售门店：") : QStringLiteral("采购门店："), pnlConditionBody));
    connect(pnlDepts, &TShopPanel::clicked, this, [this] { Guarded([this] { pnlDepts->Pick(); }); });
    const int number = ConditionLayout->indexOf(edtStockOrderNumber);
    if (auto* label = qobject_cast<QLabel*>(ConditionLayout->itemAt(number - 1)->widget()))
        label->setText(sales      ? QStringLiteral("出库单号：")
                       : isReturn ? QStringLiteral("退货单号：")
                                  : QStringLiteral("入库单号："));
    // The reference box takes the name of the field it filters: OStockOrderNumber on returns,
    // IndentNumber otherwise.
    edtReference = new QLineEdit(pnlConditionBody);
    edtReference->setObjectName(isReturn ? QStringLiteral("edtOStockOrderNumber")
                                         : QStringLiteral("edtIndentNumber"));
    FitBillNumber(edtReference);
    ConditionLayout->insertWidget(number + 1, edtReference);
    ConditionLayout->insertWidget(number + 1, new QLabel(isReturn ? QStringLiteral("原入库单号：")
                                                         : sales  ? QStringLiteral("销售订单号：")
                                                                  : QStringLiteral("采购订单号："),
                                                         pnlConditionBody));
    // The second query button, when there is one, moves to just after the search box. Enter in the
    // search box queries with the criteria bar (mode 0).
    auto* query = findChild<QPushButton*>(QStringLiteral("btnQuery2"));
    edtCondition = AddSearchBox(sales ? QStringLiteral("请输入客户名称、助记码或业务员")
                                      : QStringLiteral("请输入供应商名称、助记码或业务员"));
    edtCondition->setObjectName(QStringLiteral("edtCondition"));
    if (query)
        ConditionLayout->insertWidget(ConditionLayout->indexOf(edtCondition) + 1, query);
    connect(edtCondition, &QLineEdit::returnPressed, this, [this] { Guarded([this] { Query(0); }); });
}

// Visible shops come from setting 10002 and go to the shop panel and to the card, whose shop and
// depot lists are refilled with them. A reference given as a parameter fills its box before the
// base initialisation.
void TfrmTradeBill::Initialise() {
    VisibleDeptIDs = LoggedInVisibleShops(GetParam(QStringLiteral("10002")), false);
    pnlDepts->Visible = VisibleDeptIDs;
    frmTradeEdit->VisibleDeptIDs = VisibleDeptIDs;
    frmTradeEdit->FillShopLists();
    const QString reference =
        GetParam(Trade()->IsReturn() ? QStringLiteral("OStockOrderNumber") : QStringLiteral("IndentNumber"))
            .trimmed();
    if (!reference.isEmpty())
        edtReference->setText(reference);
    TfrmStockBill::Initialise();
}

// When a reference, number or date is given, the user's number, reference, search and shop filters
// are cleared, so only the requested bill's conditions apply. The base handles number and date; a
// reference given alone is queried here with mode 0.
void TfrmTradeBill::SetParams(const QString& params) {
    const QJsonObject given = QJsonDocument::fromJson(params.toUtf8()).object();
    const QString referenceKey =
        Trade()->IsReturn() ? QStringLiteral("OStockOrderNumber") : QStringLiteral("IndentNumber");
    const QString reference = given.value(referenceKey).toVariant().toString().trimmed();
    const bool any =
        !reference.isEmpty() ||
        !given.value(QStringLiteral("StockOrderNumber")).toVariant().toString().trimmed().isEmpty() ||
        !given.value(QStringLiteral("StockOrderDate")).toVariant().toString().trimmed().isEmpty();
    if (any) {
        // A bill asked for by another window: the user's own filters give way.
        edtStockOrderNumber->clear();
        edtReference->setText(reference);
        edtCondition->clear();
        pnlDepts->Clear();
    }
    TfrmStockBill::SetParams(params);
    if (!reference.isEmpty() &&
        given.value(QStringLiteral("StockOrderNumber")).toString().trimmed().isEmpty() &&
        given.value(QStringLiteral("StockOrderDate")).toString().trimmed().isEmpty())
        Query(0);
}

// Mode 0 (criteria bar) limits shops to the panel's choice; mode 1 (query dialog) limits them to
// the visible shops and stops there. Mode 0 then adds the reference as a contains match bound as
// Reference, and the search text over the partner's name, its spell code and the business man,
// written for the connection's dialect.
void TfrmTradeBill::AddListConditions(int mode, QString& where, QVariantMap& params) {
    ReportFilter f;
    f.Mode = mode;
    f.Shops = mode == 0 ? pnlDepts->ShopsOfRun() : VisibleDeptIDs;
    where += f.ShopIn(QStringLiteral("h.DeptID"), params);
    if (mode != 0)
        return;
    AddContains(where, params,
                Trade()->IsReturn() ? QStringLiteral("h.OStockOrderNumber")
                                    : QStringLiteral("h.IndentNumber"),
                edtReference, QStringLiteral("Reference"));
    f.Search = edtCondition->SearchText();
    where += f.SearchIn(
        dml->Connection->dialect(),
        {QStringLiteral("c.ClientName"), QStringLiteral("c.SpellCode"), QStringLiteral("h.BusinessMan")},
        params);
}

// The base decides first, and the remapping works from the name as it came in, since the base may
// have changed fieldName. The partner name comes from the client alias c and the listed trade
// fields from the header h; all of these are included whatever the base decided.
void TfrmTradeBill::OnQueryField(QString& fieldName, QString& caption, bool& include, bool& isPickList,
                                 db::FieldType& dataType) {
    const QString original = fieldName;
    TfrmStockBill::OnQueryField(fieldName, caption, include, isPickList, dataType);
    static const QStringList header{QStringLiteral("ClientID"),     QStringLiteral("ClientNumber"),
                                    QStringLiteral("IndentNumber"), QStringLiteral("OStockOrderNumber"),
                                    QStringLiteral("SettleSum"),    QStringLiteral("RemainSum"),
                                    QStringLiteral("Style"),        QStringLiteral("IsCensor"),
                                    QStringLiteral("IsCancel"),     QStringLiteral("InvoiceNumber")};
    if (original.compare(QLatin1String("ClientName"), Qt::CaseInsensitive) == 0) {
        fieldName = QStringLiteral("c.ClientName");
        include = true;
    } else if (header.contains(original, Qt::CaseInsensitive)) {
        fieldName = QStringLiteral("h.") + original;
        include = true;
    }
}

// The card editor is deleted with the list.
TfrmTradeBill::~TfrmTradeBill() {
    delete frmTradeEdit;
}

// Null when the list's data module is not a trade bill module.
TdmlTradeBill_D* TfrmTradeBill::Trade() const {
    return qobject_cast<TdmlTradeBill_D*>(dml);
}

// Any field whose name ends in State gets the four states, with kSettled last on sales and
// kPaidOut last otherwise. Style offers the two settlement styles, and on returns also the
// advance-payment one. Values and shown items are the same strings.
void TfrmTradeBill::OnQueryFieldValues(const QString& fieldName, QStringList& values, QStringList& items) {
    TfrmStockBill::OnQueryFieldValues(fieldName, values, items);
    const bool sales = Trade()->IsSales();
    if (fieldName.endsWith(QLatin1String("State"), Qt::CaseInsensitive))
        values = items = {billstate::kInWork, billstate::kAudited, billstate::kOnAccount,
                          sales ? billstate::kSettled : billstate::kPaidOut};
    else if (fieldName.compare(QLatin1String("Style"), Qt::CaseInsensitive) == 0) {
        values = {QStringLiteral("现款结算"), QStringLiteral("挂帐结算")};
        // Returns are also asked for the style of returns kept as advance payments.
        if (Trade()->IsReturn())
            values << QStringLiteral("退入预付款");
        items = values;
    }
}

#include "moc_TfrmTradeBill.cpp"
