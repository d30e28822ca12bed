#include "TdlgPayment.h"

#include "AssemblyUtils.h"
#include "DataFillers.h"
#include "DictLinks.h"
#include "MessageBoxes.h"
#include "ModuleUtils.h"
#include "VoucherUtils.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kCashSettlement = QStringLiteral("现款结算");
const QString kOnAccount = QStringLiteral("挂帐结算");
const QString kAccounts = QStringLiteral("结算帐户");
const QString kCash = QStringLiteral("现金");
const QString kStampStyle =
    QStringLiteral("color: #c00; border: 2px solid #c00; font-size: 16px; padding: 4px;");

QString amountText(double v) {
    return QLocale(QLocale::Chinese, QLocale::China).toString(v, 'f', 2);
}

QLabel* redLabel(const QString& name, const QString& text, const QString& style, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setStyleSheet(style);
    return label;
}

QLineEdit* readOnlyAmount(const QString& name, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setReadOnly(true);
    edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return edit;
}

} // namespace

TdlgPayment::TdlgPayment(db::Connection* connection, int compId, QWidget* owner)
    : TfrmBaseDialog(owner), m_connection(connection), m_compId(compId) {
    setObjectName(QStringLiteral("dlgPayment"));
    setWindowTitle(QStringLiteral("付款确认"));
    auto* client = qobject_cast<QBoxLayout*>(pnlClient->layout());
    if (!client)
        client = new QVBoxLayout(pnlClient);
    auto* bodyWidget = new QWidget(pnlClient);
    client->insertWidget(0, bodyWidget, 1);
    auto* body = new QHBoxLayout(bodyWidget);

    // Left: what is due and paid, the settle-type stamp and the hint line.
    auto* left = new QWidget(bodyWidget);
    left->setObjectName(QStringLiteral("pnlLeft"));
    auto* lg = new QGridLayout(left);
    lblDueMoney = new QLabel(QStringLiteral("应付合计"), left);
    lblDueMoney->setObjectName(QStringLiteral("lblDueMoney"));
    lblPaidMoney = new QLabel(QStringLiteral("实付合计"), left);
    lblPaidMoney->setObjectName(QStringLiteral("lblPaidMoney"));
    edtDueMoney = readOnlyAmount(QStringLiteral("edtDueMoney"), left);
    edtPaidMoney = readOnlyAmount(QStringLiteral("edtPaidMoney"), left);
    lg->addWidget(lblDueMoney, 0, 0);
    lg->addWidget(edtDueMoney, 0, 1);
    lg->addWidget(lblPaidMoney, 1, 0);
    lg->addWidget(edtPaidMoney, 1, 1);
    lg->addWidget(new QLabel(QStringLiteral("结算人员：系统管理员"), left), 2, 0, 1, 2);
    lblStamp = redLabel(QStringLiteral("lblStamp"), {}, kStampStyle, left);
    lg->addWidget(lblStamp, 3, 0, 1, 2, Qt::AlignCenter);
    lblPayPart = redLabel(QStringLiteral("lblPayPart"), QStringLiteral("预付款"), kStampStyle, left);
    lblPayPart->hide();
    lg->addWidget(lblPayPart, 4, 0, 1, 2, Qt::AlignCenter);
    lblInfo = redLabel(QStringLiteral("lblInfo"), QStringLiteral("自动生成结算付款单"),
                       QStringLiteral("color: red;"), left);
    lg->addWidget(lblInfo, 5, 0, 1, 2);
    lg->setRowStretch(6, 1);
    body->addWidget(left);

    // Right: the three account rows, their total, the reference number and the buttons.
    pnlContent = new QWidget(bodyWidget);
    pnlContent->setObjectName(QStringLiteral("pnlContent"));
    auto* cg = new QGridLayout(pnlContent);
    cg->addWidget(new QLabel(QStringLiteral("结算帐户："), pnlContent), 0, 1);
    cg->addWidget(new QLabel(QStringLiteral("结算金额："), pnlContent), 0, 2);
    QComboBox** accounts[] = {&cbxPayType1, &cbxPayType2, &cbxPayType3};
    QDoubleSpinBox** amounts[] = {&edtMoney1, &edtMoney2, &edtMoney3};
    const char* marks[] = {"①", "②", "③"};
    for (int row = 0; row < 3; ++row) {
        auto* account = new QComboBox(pnlContent);
        account->setObjectName(QStringLiteral("cbxPayType%1").arg(row + 1));
        account->setEditable(false);
        auto* amount = new QDoubleSpinBox(pnlContent);
        amount->setObjectName(QStringLiteral("edtMoney%1").arg(row + 1));
        amount->setRange(-1e12, 1e12);
        amount->setDecimals(2);
        amount->setGroupSeparatorShown(true);
        amount->setButtonSymbols(QAbstractSpinBox::NoButtons);
        amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        connect(amount, &QDoubleSpinBox::valueChanged, this, &TdlgPayment::edtMoney1Change);
        cg->addWidget(new QLabel(QString::fromUtf8(marks[row]), pnlContent), row + 1, 0);
        cg->addWidget(account, row + 1, 1);
        cg->addWidget(amount, row + 1, 2);
        *accounts[row] = account;
        *amounts[row] = amount;
    }
    edtTotalMoney = readOnlyAmount(QStringLiteral("edtTotalMoney"), pnlContent);
    QFont bold = edtTotalMoney->font();
    bold.setBold(true);
    edtTotalMoney->setFont(bold);
    cg->addWidget(new QLabel(QStringLiteral("结算合计："), pnlContent), 4, 1);
    cg->addWidget(edtTotalMoney, 4, 2);
    edtCheckNumber = new QLineEdit(pnlContent);
    edtCheckNumber->setObjectName(QStringLiteral("edtCheckNumber"));
    cg->addWidget(new QLabel(QStringLiteral("备注号码(支票)："), pnlContent), 5, 1);
    cg->addWidget(edtCheckNumber, 5, 2);
    auto* buttons = new QHBoxLayout;
    btnOK = new QPushButton(QStringLiteral("确认"), pnlContent);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnNo = new QPushButton(QStringLiteral("放弃"), pnlContent);
    btnNo->setObjectName(QStringLiteral("btnNo"));
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnNo);
    cg->addLayout(buttons, 6, 1, 1, 2);
    body->addWidget(pnlContent, 1);
    connect(btnOK, &QPushButton::clicked, this, &TdlgPayment::btnOKClick);
    connect(btnNo, &QPushButton::clicked, this, &QDialog::reject);

    // Enter moves on, in the order the user fills the rows.
    QWidget* order[] = {cbxPayType1, edtMoney1,      cbxPayType2,   edtMoney2, cbxPayType3,
                        edtMoney3,   edtCheckNumber, edtTotalMoney, btnOK,     btnNo};
    for (size_t i = 0; i + 1 < std::size(order); ++i)
        setTabOrder(order[i], order[i + 1]);
    for (size_t i = 0; i < 8; ++i)
        order[i]->installEventFilter(this);

    // Every settlement account, disabled ones too, in the dictionary's order.
    if (connection) {
        FillDictCombo(cbxPayType1, *connection, compId, kAccounts, true);
        CopyComboItems(cbxPayType1, cbxPayType2);
        CopyComboItems(cbxPayType1, cbxPayType3);
    }
    selectCash();
    edtMoney1Change();
}

QString TdlgPayment::AccountTypeOf(bool isPaying, bool isPrepay) {
    if (isPaying)
        return isPrepay ? QStringLiteral("预付款") : QStringLiteral("应付付款");
    return isPrepay ? QStringLiteral("预收款") : QStringLiteral("应收收款");
}

void TdlgPayment::selectCash() {
    const int cash = cbxPayType1->findText(kCash);
    if (cash >= 0)
        cbxPayType1->setCurrentIndex(cash);
}

void TdlgPayment::setContentReadOnly(bool on) {
    SetPanelReadOnly(pnlContent, on);
    // A drop-down list has no read-only state of its own.
    for (QComboBox* account : {cbxPayType1, cbxPayType2, cbxPayType3})
        account->setEnabled(!on);
}

void TdlgPayment::SetSettleType(const QString& settleType) {
    m_settleType = settleType;
    lblStamp->setText(settleType);
    if (settleType != kOnAccount)
        return;
    setContentReadOnly(true);
    cbxPayType1->setCurrentIndex(cbxPayType1->count() > 0 ? 0 : -1);
    lblInfo->setText(QStringLiteral("挂帐结算，直接确认即可！"));
}

void TdlgPayment::SetPrepay(bool on) {
    m_prepay = on;
    if (!on)
        return;
    lblPayPart->show();
    setContentReadOnly(false);
    lblInfo->clear();
    selectCash();
}

void TdlgPayment::SetDueMoney(double amount) {
    m_due = amount;
    edtDueMoney->setText(amountText(amount));
}

void TdlgPayment::SetPaidMoney(double amount) {
    m_paid = amount;
    edtPaidMoney->setText(amountText(amount));
    if (m_settleType == kCashSettlement)
        edtMoney1->setValue(amount); // the total follows through the change handler
}

void TdlgPayment::SetPaying(bool on) {
    m_paying = on;
    setWindowTitle(on ? QStringLiteral("付款确认") : QStringLiteral("收款确认"));
    lblDueMoney->setText(on ? QStringLiteral("应付合计") : QStringLiteral("应收合计"));
    lblPaidMoney->setText(on ? QStringLiteral("实付合计") : QStringLiteral("实收合计"));
    lblPayPart->setText(on ? QStringLiteral("预付款") : QStringLiteral("预收款"));
}

double TdlgPayment::total() const {
    return edtMoney1->value() + edtMoney2->value() + edtMoney3->value();
}

void TdlgPayment::edtMoney1Change() {
    edtTotalMoney->setText(amountText(total()));
}

QString TdlgPayment::CheckEntries() const {
    // On account, advances and any other settle type: the user's split is taken as typed.
    if (m_settleType != kCashSettlement)
        return {};
    const QComboBox* accounts[] = {cbxPayType1, cbxPayType2, cbxPayType3};
    const QDoubleSpinBox* amounts[] = {edtMoney1, edtMoney2, edtMoney3};
    for (int row = 0; row < 3; ++row)
        if (!SameCents(amounts[row]->value(), 0) && accounts[row]->currentText().isEmpty())
            return QStringLiteral("【结算帐户%1】不可以为空！").arg(row + 1);
    // In cents: 0.10 + 0.20 settles 0.30.
    if (!SameCents(m_paid, total()))
        return m_paying ? QStringLiteral("【结算合计】必须与【实付合计】相等！")
                        : QStringLiteral("【结算合计】必须与【实收合计】相等！");
    return {};
}

void TdlgPayment::btnOKClick() {
    const QString refusal = CheckEntries();
    if (!refusal.isEmpty()) {
        ShowInfoBox(refusal);
        return;
    }
    accept();
}

TPaymentInfo TdlgPayment::Result() const {
    TPaymentInfo info;
    info.AccountType = AccountTypeOf(m_paying, m_prepay);
    info.Confirmed = result() == QDialog::Accepted;
    if (!info.Confirmed)
        return info;
    info.PayType1 = cbxPayType1->currentText();
    info.PayType2 = cbxPayType2->currentText();
    info.PayType3 = cbxPayType3->currentText();
    info.PayNumber1 = edtMoney1->value();
    info.PayNumber2 = edtMoney2->value();
    info.PayNumber3 = edtMoney3->value();
    return info;
}

void TdlgPayment::showEvent(QShowEvent* event) {
    TfrmBaseDialog::showEvent(event);
    if (m_settleType == kOnAccount && !m_prepay && CanFocus(btnOK))
        btnOK->setFocus();
}

bool TdlgPayment::eventFilter(QObject* watched, QEvent* event) {
    // A list that drops down shows the settlement accounts as the dictionary holds them now.
    for (QComboBox* c : {cbxPayType1, cbxPayType2, cbxPayType3})
        if (watched == c && m_connection && OpensDropDown(event))
            FillDictDBCombo(c, *m_connection, m_compId, kAccounts, true);
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    }
    return TfrmBaseDialog::eventFilter(watched, event);
}

void ConfirmPayment(const QString& settleType, bool isPrepay, bool isPaying, qint64 billId, double dueMoney,
                    double paidMoney, TPaymentInfo& info) {
    TdlgPayment dialog(GetConnection(), GetCompID());
    dialog.BillID = billId;
    dialog.SetSettleType(settleType);
    dialog.SetPrepay(isPrepay);
    dialog.SetDueMoney(dueMoney);
    dialog.SetPaidMoney(paidMoney);
    dialog.SetPaying(isPaying);
    dialog.exec();
    info = dialog.Result();
}
