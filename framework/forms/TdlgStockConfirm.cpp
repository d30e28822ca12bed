/*
 * Books one goods item in or out of stock through a form of read-only name and stock fields,
 * quantity, date, shop and remark. Prepare loads the goods and preselects the user's shop, and
 * cbxDeptChange resolves that shop's depot and its stock on hand. btnOKClick copies the inputs
 * into m_posting, lets it check them, handles going over stock on the way out, prices and posts
 * it, then accepts on success or rejects on failure. While OK is at work, m_busy makes reject and
 * closing do nothing.
 */
#include "TdlgStockConfirm.h"

#include "AssemblyUtils.h"
#include "DataFillers.h"
#include "DateBox.h"
#include "DateEntries.h"
#include "DeptUtils.h"
#include "Field.h"
#include "MessageBoxes.h"
#include "NumberBox.h"
#include "StockUtils.h"
#include "TextLimit.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <limits>

TdlgStockConfirm::TdlgStockConfirm(QWidget* owner) : TfrmBaseDialog2(owner) {
    setObjectName(QStringLiteral("dlgStockConfirm"));
    resize(460, 379);

    auto* form = new QWidget(pnlClient);
    auto* fields = new QFormLayout(form);
    fields->setContentsMargins(30, 20, 30, 10);

    edtInvName = new QLineEdit(form);
    edtInvName->setObjectName(QStringLiteral("edtInvName"));
    edtInvName->setReadOnly(true);
    edtStockSum = new QLineEdit(form);
    edtStockSum->setObjectName(QStringLiteral("edtStockSum"));
    edtStockSum->setReadOnly(true);
    edtStockSum->setAlignment(Qt::AlignRight);
    edtAmount = new dbctrls::NumberBox(form);
    edtAmount->setObjectName(QStringLiteral("edtAmount"));
    // Quantity is limited to the range 0 to 1e9.
    edtAmount->setRange(0, 1e9);
    edtAmount->setGroupSeparatorShown(true);
    datStockDate = new dbctrls::DateBox(form);
    datStockDate->setObjectName(QStringLiteral("datStockDate"));
    cbxDept = new QComboBox(form);
    cbxDept->setObjectName(QStringLiteral("cbxDept"));
    cbxDept->setEditable(false);
    memMemo = new QPlainTextEdit(form);
    memMemo->setObjectName(QStringLiteral("memMemo"));
    // The remark goes to the bill and to its line.
    for (const char* table : {"StockOrder", "StockOrderItem"})
        dbctrls::LimitToColumn(memMemo, GetConnection(), QLatin1String(table), QStringLiteral("Memo"));

    lblAmount = new QLabel(form);
    lblAmount->setObjectName(QStringLiteral("lblAmount"));
    lblStockDate = new QLabel(form);
    lblStockDate->setObjectName(QStringLiteral("lblStockDate"));
    lblDept = new QLabel(form);
    lblDept->setObjectName(QStringLiteral("lblDept"));
    fields->addRow(QStringLiteral("商品名称："), edtInvName);
    fields->addRow(QStringLiteral("库存数量："), edtStockSum);
    fields->addRow(lblAmount, edtAmount);
    fields->addRow(lblStockDate, datStockDate);
    fields->addRow(lblDept, cbxDept);
    fields->addRow(QStringLiteral("备注："), memMemo);
    if (auto* body = qobject_cast<QVBoxLayout*>(pnlClient->layout()))
        body->insertWidget(0, form, 1);

    // The shop list is filled only when a connection exists; each item's data holds the dept ID
    // that cbxDeptChange and btnOKClick read.
    if (db::Connection* conn = GetConnection())
        FillDeptCombo(cbxDept, *conn, GetCompID());
    // The date defaults to the server's date, not the local clock.
    datStockDate->setDate(GetServerDateTime().date());

    // Every change of shop reloads the depot and the stock shown.
    connect(cbxDept, &QComboBox::currentIndexChanged, this, [this] { cbxDeptChange(); });
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnNO, &QPushButton::clicked, this, [this] { btnNOClick(); });
}

void TdlgStockConfirm::ClearStockDate() {
    datStockDate->clearValue();
}

// Labels are set at show time because IsStockIn is set after construction, e.g. by Prepare; with
// IsStockIn false the caption reads "商品出库" and the quantity label "出库数量(*)：".
void TdlgStockConfirm::showEvent(QShowEvent* event) {
    TfrmBaseDialog2::showEvent(event);
    const QString word = IsStockIn ? QStringLiteral("入库") : QStringLiteral("出库");
    lblCaption->setText(QStringLiteral("商品") + word);
    setWindowTitle(lblCaption->text());
    lblAmount->setText(word + QStringLiteral("数量(*)："));
    lblStockDate->setText(word + QStringLiteral("日期(*)："));
    lblDept->setText(word + QStringLiteral("门店(*)："));
}

void TdlgStockConfirm::Prepare(const TStockGoods& goods, bool stockIn, bool refuseOverStock) {
    InvCode = goods.InvCode;
    InvUnit = goods.InvUnit;
    edtInvName->setText(goods.InvName);
    CostObject = goods.CostObject;
    Price = goods.Price;
    Operator = ::GetUserID();
    IsStockIn = stockIn;
    StockOrderType = stockIn ? QStringLiteral("其它入库") : QStringLiteral("其它出库");
    if (db::Connection* conn = GetConnection()) {
        const QString shopId = GetPersonShopID(*conn, GetCompID(), ::GetUserID());
        const QString shopName = GetDeptName(*conn, GetCompID(), shopId);
        // The user's shop is selected only when its name is non-empty and matches an item exactly;
        // otherwise the combo keeps its current item.
        const int index = cbxDept->findText(shopName, Qt::MatchExactly);
        if (index >= 0 && !shopName.isEmpty())
            cbxDept->setCurrentIndex(index);
    }
    // Called directly because selecting the index that is already current emits no change signal,
    // and the depot and stock must still be loaded.
    cbxDeptChange();
    // Only a stock-out can refuse going over stock; for stock-in this is always false, whatever
    // the argument.
    RefuseOverStock = !stockIn && refuseOverStock;
}

void TdlgStockConfirm::cbxDeptChange() {
    db::Connection* conn = GetConnection();
    // Without a connection, DepotID and the stock shown keep their previous values.
    if (!conn)
        return;
    const int comp = GetCompID();
    DepotID = GetDeptDepotID(*conn, comp, cbxDept->currentData().toString());
    m_onHand = GetStockAmount(*conn, comp, InvCode, DepotID);
    edtStockSum->setText(db::Field::format(db::FieldType::Float, m_onHand, QStringLiteral(",0.00")));
}

void TdlgStockConfirm::btnOKClick() {
    // m_busy makes a second click while posting do nothing, and AcceptDateEntries must accept the
    // date box before anything is read.
    if (m_busy || !AcceptDateEntries({datStockDate}))
        return;
    m_busy = true;
    // Release clears m_busy on every return path below, including the early returns after a
    // refusal.
    struct Release {
        bool& flag;
        ~Release() { flag = false; }
    } release{m_busy};

    TStockConfirmPosting& p = m_posting;
    // The posting is reset so nothing from an earlier attempt carries into this one.
    p = TStockConfirmPosting();
    p.CompID = GetCompID();
    p.InvCode = InvCode;
    p.InvUnit = InvUnit;
    p.CostObject = CostObject;
    p.Price = Price;
    p.Operator = Operator;
    p.IsStockIn = IsStockIn;
    p.StockOrderType = StockOrderType;
    p.Amount = edtAmount->value();
    p.StockDate = datStockDate->date();
    // An empty combo text gives an empty DeptID, whatever item data is current.
    p.DeptID = cbxDept->currentText().isEmpty() ? QString() : cbxDept->currentData().toString();
    p.DepotID = DepotID;
    p.Memo = memMemo->toPlainText();

    // CheckEntries returns a refusal text, empty when the entries pass.
    const QString refusal = p.CheckEntries();
    if (!refusal.isEmpty()) {
        ShowWarningBox(refusal);
        return;
    }
    db::Connection* conn = GetConnection();
    // The stock check applies only to stock-out and compares against m_onHand from the last
    // cbxDeptChange; depending on RefuseOverStock, going over is refused outright or put to the
    // user as a yes/no question.
    if (!p.IsStockIn) {
        if (p.ExceedsStock(m_onHand)) {
            if (RefuseOverStock) {
                ShowWarningBox(p.OverStockRefusal());
                return;
            }
            if (!ShowYesNoBox(p.OverStockQuestion()))
                return;
        }
        if (conn)
            p.PriceStockOut(*conn);
        // The dialog's Price takes the price the stock-out was booked at, which PriceStockOut may
        // have changed.
        Price = p.Price;
    }
    p.Now = GetServerDateTime();
    // Without a connection nothing is posted and the error list holds one message.
    const QStringList errors = conn ? p.Post(*conn) : QStringList{QStringLiteral("Bad database Connection!")};
    // m_busy is cleared before the result messages, ahead of Release doing the same on return.
    m_busy = false;
    if (!errors.isEmpty()) {
        ShowInfoBox(p.FailureText(errors));
        // A failed posting closes the dialog as rejected; Posting() still holds the failed
        // attempt.
        QDialog::reject();
        return;
    }
    ShowInfoBox(p.DoneText());
    accept();
}

void TdlgStockConfirm::btnNOClick() {
    reject();
}

// Escape and the No button do nothing while OK is at work.
void TdlgStockConfirm::reject() {
    if (!m_busy)
        QDialog::reject();
}

// A window close is ignored while OK is at work.
void TdlgStockConfirm::closeEvent(QCloseEvent* event) {
    if (m_busy) {
        event->ignore();
        return;
    }
    TfrmBaseDialog2::closeEvent(event);
}

#include "moc_TdlgStockConfirm.cpp"
