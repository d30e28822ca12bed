#include "TdlgSettleBill_Payment.h"

#include "AssemblyUtils.h"
#include "DataFillers.h"
#include "DictLinks.h"
#include "DictUtils.h"
#include "MessageBoxes.h"
#include "PublicUtils.h"
#include "SettleBillRecords.h"
#include "VoucherUtils.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kPayTypes = QStringLiteral("客户付款方式");

QString moneyText(double v) {
    return QLocale(QLocale::Chinese, QLocale::China).toString(v, 'f', 2);
}

} // namespace

TdlgSettleBill_Payment::TdlgSettleBill_Payment(db::Connection* connection, int compId, QWidget* owner)
    : TfrmBaseDialog(owner), m_conn(connection), m_compId(compId) {
    setObjectName(QStringLiteral("dlgSettleBill_Payment"));
    setWindowTitle(QStringLiteral("收款确认"));
    auto* bodyWidget = new QWidget(pnlClient);
    auto* client = qobject_cast<QBoxLayout*>(pnlClient->layout());
    if (!client)
        client = new QVBoxLayout(pnlClient);
    client->insertWidget(0, bodyWidget, 1);
    auto* body = new QHBoxLayout(bodyWidget);

    auto* left = new QWidget(pnlClient);
    left->setObjectName(QStringLiteral("pnlLeft"));
    auto* lg = new QGridLayout(left);
    edtDueMoney = new QLineEdit(left);
    edtDueMoney->setObjectName(QStringLiteral("edtDueMoney"));
    edtDueMoney->setReadOnly(true);
    edtPaidMoney = new QLineEdit(left);
    edtPaidMoney->setObjectName(QStringLiteral("edtPaidMoney"));
    edtPaidMoney->setReadOnly(true);
    lg->addWidget(new QLabel(QStringLiteral("应收合计："), left), 0, 0);
    lg->addWidget(edtDueMoney, 0, 1);
    lg->addWidget(new QLabel(QStringLiteral("实收合计："), left), 1, 0);
    lg->addWidget(edtPaidMoney, 1, 1);
    lg->addWidget(new QLabel(QStringLiteral("结算人员：系统管理员"), left), 2, 0, 1, 2);
    lblStamp = new QLabel(left);
    lblStamp->setObjectName(QStringLiteral("lblStamp"));
    lblStamp->setStyleSheet(
        QStringLiteral("color: #c00; border: 2px solid #c00; font-size: 16px; padding: 4px;"));
    lg->addWidget(lblStamp, 3, 0, 1, 2, Qt::AlignCenter);
    lblPayPart = new QLabel(QStringLiteral("预付款"), left);
    lblPayPart->setObjectName(QStringLiteral("lblPayPart"));
    lblPayPart->setStyleSheet(lblStamp->styleSheet());
    lblPayPart->hide();
    lg->addWidget(lblPayPart, 4, 0, 1, 2, Qt::AlignCenter);
    lblInfo = new QLabel(QStringLiteral("自动生成结算收款单"), left);
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    lblInfo->setStyleSheet(QStringLiteral("color: red;"));
    lg->addWidget(lblInfo, 5, 0, 1, 2);
    body->addWidget(left);

    pnlContent = new QWidget(pnlClient);
    pnlContent->setObjectName(QStringLiteral("pnlContent"));
    auto* cg = new QGridLayout(pnlContent);
    auto* heading = RzLabel1 = new QLabel(QStringLiteral("付款方式："), pnlContent);
    heading->setObjectName(QStringLiteral("RzLabel1"));
    heading->setToolTip(QStringLiteral("点击添加新客户付款方式..."));
    heading->setCursor(Qt::PointingHandCursor);
    heading->setStyleSheet(QStringLiteral("text-decoration: underline;"));
    cg->addWidget(heading, 0, 1);
    cg->addWidget(new QLabel(QStringLiteral("付款金额："), pnlContent), 0, 2);
    QComboBox** combos[] = {&cbxPayType1, &cbxPayType2, &cbxPayType3};
    QDoubleSpinBox** amounts[] = {&edtMoney1, &edtMoney2, &edtMoney3};
    const char* marks[] = {"①", "②", "③"};
    for (int i = 0; i < 3; ++i) {
        auto* combo = new QComboBox(pnlContent);
        combo->setObjectName(QStringLiteral("cbxPayType%1").arg(i + 1));
        auto* amount = new QDoubleSpinBox(pnlContent);
        amount->setObjectName(QStringLiteral("edtMoney%1").arg(i + 1));
        amount->setRange(-1e12, 1e12);
        amount->setDecimals(2);
        amount->setGroupSeparatorShown(true);
        amount->setButtonSymbols(QAbstractSpinBox::NoButtons);
        *combos[i] = combo;
        *amounts[i] = amount;
        cg->addWidget(new QLabel(QString::fromUtf8(marks[i]), pnlContent), i + 1, 0);
        cg->addWidget(combo, i + 1, 1);
        cg->addWidget(amount, i + 1, 2);
        connect(amount, &QDoubleSpinBox::valueChanged, this, [this] { recomputeTotal(); });
    }
    edtTotalMoney = new QLineEdit(pnlContent);
    edtTotalMoney->setObjectName(QStringLiteral("edtTotalMoney"));
    edtTotalMoney->setReadOnly(true);
    QFont bold = edtTotalMoney->font();
    bold.setBold(true);
    edtTotalMoney->setFont(bold);
    cg->addWidget(new QLabel(QStringLiteral("付款合计："), pnlContent), 4, 1);
    cg->addWidget(edtTotalMoney, 4, 2);
    edtCheckNumber = new QLineEdit(pnlContent);
    edtCheckNumber->setObjectName(QStringLiteral("edtCheckNumber"));
    cg->addWidget(new QLabel(QStringLiteral("备注号码(支票、抵用券)："), pnlContent), 5, 1);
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
    connect(btnOK, &QPushButton::clicked, this, &TdlgSettleBill_Payment::btnOKClick);
    connect(btnNo, &QPushButton::clicked, this, &QDialog::reject);
    heading->installEventFilter(this);

    if (m_conn) {
        FillDictCombo(cbxPayType1, *m_conn, m_compId, kPayTypes, false);
        CopyComboItems(cbxPayType1, cbxPayType2);
        CopyComboItems(cbxPayType1, cbxPayType3);
    }
    for (QComboBox* c : {cbxPayType1, cbxPayType2, cbxPayType3})
        c->installEventFilter(this);
    selectCash();
    recomputeTotal();
}

void TdlgSettleBill_Payment::selectCash() {
    const int cash = cbxPayType1->findText(QStringLiteral("现金"));
    if (cash >= 0)
        cbxPayType1->setCurrentIndex(cash);
}

void TdlgSettleBill_Payment::setContentReadOnly(bool on) {
    for (QComboBox* c : {cbxPayType1, cbxPayType2, cbxPayType3})
        c->setEnabled(!on);
    for (QDoubleSpinBox* e : {edtMoney1, edtMoney2, edtMoney3})
        e->setReadOnly(on);
    edtCheckNumber->setReadOnly(on);
}

void TdlgSettleBill_Payment::SetSettleStyle(const QString& style) {
    m_style = style;
    lblStamp->setText(style);
    if (style == settlebill::kCredit) {
        setContentReadOnly(true);
        cbxPayType1->setCurrentIndex(-1);
        lblInfo->setText(QStringLiteral("挂帐结算，直接确认即可！"));
    }
}

void TdlgSettleBill_Payment::SetPrePayment(bool on) {
    m_prePayment = on;
    if (!on)
        return;
    lblPayPart->show();
    setContentReadOnly(false);
    lblInfo->clear();
    selectCash();
}

void TdlgSettleBill_Payment::SetDueMoney(double amount) {
    m_due = amount;
    edtDueMoney->setText(moneyText(amount));
}

void TdlgSettleBill_Payment::SetPaidMoney(double amount) {
    m_paid = amount;
    edtPaidMoney->setText(moneyText(amount));
    if (m_style == settlebill::kCash) {
        edtMoney1->setValue(amount);
        recomputeTotal();
    }
}

void TdlgSettleBill_Payment::SetCardBill(bool on) {
    m_cardBill = on;
    if (!on)
        return;
    setContentReadOnly(true);
    cbxPayType1->setCurrentIndex(-1);
}

void TdlgSettleBill_Payment::SetAmountCard(bool on) {
    m_amountCard = on;
    if (!m_cardBill)
        return;
    // The deduction to the cent, without thousands separators.
    lblInfo->setText(on ? QStringLiteral("扣除金额卡") + QString::number(m_cardDeduction, 'f', 2) +
                              QStringLiteral("元")
                        : QStringLiteral("项目卡消费"));
}

double TdlgSettleBill_Payment::total() const {
    return edtMoney1->value() + edtMoney2->value() + edtMoney3->value();
}

void TdlgSettleBill_Payment::recomputeTotal() {
    edtTotalMoney->setText(moneyText(total()));
}

QString TdlgSettleBill_Payment::CheckEntries() const {
    if (m_style != settlebill::kCash)
        return {};
    const QComboBox* types[] = {cbxPayType1, cbxPayType2, cbxPayType3};
    const QDoubleSpinBox* amounts[] = {edtMoney1, edtMoney2, edtMoney3};
    for (int i = 0; i < 3; ++i)
        if (!SameCents(amounts[i]->value(), 0) && types[i]->currentText().isEmpty())
            return QStringLiteral("【付款方式%1】不可以为空！").arg(i + 1);
    // Compared in cents: 0.1 + 0.2 pays 0.3.
    if (!SameCents(m_paid, total()))
        return QStringLiteral("【付款合计】必须与【实收合计】相等！");
    return {};
}

void TdlgSettleBill_Payment::btnOKClick() {
    const QString refusal = CheckEntries();
    if (!refusal.isEmpty()) {
        ShowInfoBox(refusal);
        return;
    }
    accept();
}

TPaymentInfo TdlgSettleBill_Payment::Result() const {
    TPaymentInfo info;
    info.AccountType = m_prePayment ? QStringLiteral("预收款") : QStringLiteral("应收收款");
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

void TdlgSettleBill_Payment::showEvent(QShowEvent* event) {
    TfrmBaseDialog::showEvent(event);
    if (m_style == settlebill::kCredit && !m_prePayment && btnOK->isEnabled())
        btnOK->setFocus();
}

QString TdlgSettleBill_Payment::PayTypeDictParams() {
    QJsonObject o;
    o.insert(QStringLiteral("ModuleCaption"), kPayTypes);
    o.insert(QStringLiteral("DictSort"), kPayTypes);
    o.insert(QStringLiteral("DictContentCaption"), QStringLiteral("客户付款方式名称"));
    o.insert(QStringLiteral("DictValueCaption"), QStringLiteral("类型值"));
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

bool TdlgSettleBill_Payment::eventFilter(QObject* watched, QEvent* event) {
    // A list that drops down shows the pay types as the dictionary holds them now.
    for (QComboBox* c : {cbxPayType1, cbxPayType2, cbxPayType3})
        if (watched == c && m_conn && OpensDropDown(event))
            FillDictDBCombo(c, *m_conn, m_compId, kPayTypes, false);
    if (watched == RzLabel1) {
        if (event->type() == QEvent::MouseButtonRelease)
            OpenFunctionWithRight(30002, PayTypeDictParams());
        else if (event->type() == QEvent::Enter)
            RzLabel1->setStyleSheet(QStringLiteral("text-decoration: underline; color: blue;"));
        else if (event->type() == QEvent::Leave)
            RzLabel1->setStyleSheet(QStringLiteral("text-decoration: underline;"));
    }
    return TfrmBaseDialog::eventFilter(watched, event);
}

TPaymentInfo ConfirmSettleBillPayment(const QString& settleStyle, bool prePayment, bool cardBill,
                                      double dueMoney, double paidMoney, bool amountCard,
                                      double cardDeduction) {
    TdlgSettleBill_Payment dialog(GetConnection(), GetCompID());
    dialog.SetSettleStyle(settleStyle);
    dialog.SetPrePayment(prePayment);
    dialog.SetDueMoney(dueMoney);
    dialog.SetPaidMoney(paidMoney);
    dialog.SetCardDeduction(cardDeduction);
    dialog.SetCardBill(cardBill);
    dialog.SetAmountCard(amountCard);
    dialog.exec();
    return dialog.Result();
}
