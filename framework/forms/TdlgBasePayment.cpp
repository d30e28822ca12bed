/*
 * Builds the two-sided payment body inside the base dialog's client panel. It keeps the settle
 * type, the advance flag, the side and the due and paid amounts for CheckEntries, Result and
 * showEvent. Callers set these through ApplySettleType, ApplyPrepay, SetPayingSide and
 * SetDueMoney/SetPaidMoney. Order matters: ApplySettleType should come before ApplyPrepay and
 * SetPaidMoney, since each reads or overrides what the settle type did. Every amount change
 * recomputes the total, and each list is refilled from the dictionary whenever it drops down.
 */
#include "TdlgBasePayment.h"

#include "DataFillers.h"
#include "DictLinks.h"
#include "DisplayFormat.h"
#include "MessageBoxes.h"
#include "ModuleUtils.h"
#include "NumberBox.h"
#include "VoucherUtils.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kPaymentCashSettlement = QStringLiteral("现款结算");
const QString kPaymentOnAccount = QStringLiteral("挂帐结算");
const QString kPaymentStampStyle =
    QStringLiteral("color: #c00; border: 2px solid #c00; font-size: 16px; padding: 4px;");

QString paymentAmountText(double v) {
    return db::DisplayFormat::number(v, db::kMoneyFormat);
}

QLabel* paymentLabel(const QString& name, const QString& text, const QString& style, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setStyleSheet(style);
    return label;
}

QLineEdit* paymentShownAmount(const QString& name, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setReadOnly(true);
    return edit;
}

} // namespace

TdlgBasePayment::TdlgBasePayment(db::Connection* connection, int compId, const TPaymentDialogTexts& texts,
                                 QWidget* owner)
    : TfrmBaseDialog(owner), m_connection(connection), m_compId(compId), m_texts(texts) {
    auto* client = qobject_cast<QBoxLayout*>(pnlClient->layout());
    if (!client)
        client = new QVBoxLayout(pnlClient);
    auto* bodyWidget = new QWidget(pnlClient);
    // Index 0 with stretch 1 puts the body ahead of anything already in the client layout and lets
    // it take the spare height.
    client->insertWidget(0, bodyWidget, 1);
    auto* body = new QHBoxLayout(bodyWidget);

    // Left: what is due and paid, the settle-type stamp and the hint line.
    auto* left = new QWidget(bodyWidget);
    left->setObjectName(QStringLiteral("pnlLeft"));
    auto* lg = new QGridLayout(left);
    lblDueMoney = new QLabel(left);
    lblDueMoney->setObjectName(QStringLiteral("lblDueMoney"));
    lblPaidMoney = new QLabel(left);
    lblPaidMoney->setObjectName(QStringLiteral("lblPaidMoney"));
    edtDueMoney = paymentShownAmount(QStringLiteral("edtDueMoney"), left);
    edtPaidMoney = paymentShownAmount(QStringLiteral("edtPaidMoney"), left);
    lg->addWidget(lblDueMoney, 0, 0);
    lg->addWidget(edtDueMoney, 0, 1);
    lg->addWidget(lblPaidMoney, 1, 0);
    lg->addWidget(edtPaidMoney, 1, 1);
    lg->addWidget(new QLabel(QStringLiteral("结算人员：系统管理员"), left), 2, 0, 1, 2);
    lblStamp = paymentLabel(QStringLiteral("lblStamp"), {}, kPaymentStampStyle, left);
    lg->addWidget(lblStamp, 3, 0, 1, 2, Qt::AlignCenter);
    lblPayPart =
        paymentLabel(QStringLiteral("lblPayPart"), QStringLiteral("预付款"), kPaymentStampStyle, left);
    lblPayPart->hide();
    lg->addWidget(lblPayPart, 4, 0, 1, 2, Qt::AlignCenter);
    lblInfo = paymentLabel(QStringLiteral("lblInfo"), texts.Info, QStringLiteral("color: red;"), left);
    lg->addWidget(lblInfo, 5, 0, 1, 2);
    lg->setRowStretch(6, 1);
    body->addWidget(left);

    // Right: the three rows of list and amount, their total, the reference number and the buttons.
    pnlContent = new QWidget(bodyWidget);
    pnlContent->setObjectName(QStringLiteral("pnlContent"));
    auto* cg = new QGridLayout(pnlContent);
    m_listHeading = new QLabel(texts.ListWord + QStringLiteral("："), pnlContent);
    cg->addWidget(m_listHeading, 0, 1);
    cg->addWidget(new QLabel(texts.AmountHeading, pnlContent), 0, 2);
    // Pointers to the member pointers let one loop build the three rows and still fill the named
    // fields cbxPayType1..3 and edtMoney1..3.
    QComboBox** lists[] = {&cbxPayType1, &cbxPayType2, &cbxPayType3};
    dbctrls::NumberBox** amounts[] = {&edtMoney1, &edtMoney2, &edtMoney3};
    const char* marks[] = {"①", "②", "③"};
    for (int row = 0; row < 3; ++row) {
        auto* list = new QComboBox(pnlContent);
        list->setObjectName(QStringLiteral("cbxPayType%1").arg(row + 1));
        list->setEditable(false);
        // The filter lets eventFilter refill the list before it drops down.
        list->installEventFilter(this);
        auto* amount = new dbctrls::NumberBox(pnlContent);
        amount->setObjectName(QStringLiteral("edtMoney%1").arg(row + 1));
        amount->setRange(-1e12, 1e12);
        amount->setGroupSeparatorShown(true);
        // All three amounts share this handler, so a change in any row refreshes the total.
        connect(amount, &dbctrls::NumberBox::valueChanged, this, &TdlgBasePayment::edtMoney1Change);
        cg->addWidget(new QLabel(QString::fromUtf8(marks[row]), pnlContent), row + 1, 0);
        cg->addWidget(list, row + 1, 1);
        cg->addWidget(amount, row + 1, 2);
        *lists[row] = list;
        *amounts[row] = amount;
    }
    edtTotalMoney = paymentShownAmount(QStringLiteral("edtTotalMoney"), pnlContent);
    QFont bold = edtTotalMoney->font();
    bold.setBold(true);
    edtTotalMoney->setFont(bold);
    cg->addWidget(new QLabel(texts.TotalWord + QStringLiteral("："), pnlContent), 4, 1);
    cg->addWidget(edtTotalMoney, 4, 2);
    edtCheckNumber = new QLineEdit(pnlContent);
    edtCheckNumber->setObjectName(QStringLiteral("edtCheckNumber"));
    cg->addWidget(new QLabel(texts.ReferenceLabel, pnlContent), 5, 1);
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
    connect(btnOK, &QPushButton::clicked, this, &TdlgBasePayment::btnOKClick);
    connect(btnNo, &QPushButton::clicked, this, &QDialog::reject);

    // The dictionary's entries in its order, with a leading empty entry, the same in all three lists.
    if (connection) {
        // The first list is filled from the database, and the other two copy it, so all three
        // offer the same entries. Without a connection the lists stay empty, and SelectCash finds
        // nothing.
        FillDictCombo(cbxPayType1, *connection, compId, texts.DictSort, texts.IncludeDisabled);
        CopyComboItems(cbxPayType1, cbxPayType2);
        CopyComboItems(cbxPayType1, cbxPayType3);
    }
    // SelectCash leaves list 1 as it is when no entry reads "现金". The handler call shows the
    // starting total before any amount has changed.
    SelectCash();
    edtMoney1Change();
}

QString TdlgBasePayment::AccountTypeOf(bool isPaying, bool isPrepay) {
    // Example: paying with an advance gives "预付款"; receiving without one gives "应收收款".
    if (isPaying)
        return isPrepay ? QStringLiteral("预付款") : QStringLiteral("应付付款");
    return isPrepay ? QStringLiteral("预收款") : QStringLiteral("应收收款");
}

void TdlgBasePayment::SelectCash() {
    const int cash = cbxPayType1->findText(QStringLiteral("现金"));
    if (cash >= 0)
        cbxPayType1->setCurrentIndex(cash);
}

void TdlgBasePayment::SetContentReadOnly(bool on) {
    SetPanelReadOnly(pnlContent, on);
    // This runs after the panel-wide call, so opening the panel again leaves the total read-only.
    edtTotalMoney->setReadOnly(true); // the sum of the amounts, never typed
    // A drop-down list has no read-only state of its own.
    for (QComboBox* list : {cbxPayType1, cbxPayType2, cbxPayType3})
        list->setEnabled(!on);
}

void TdlgBasePayment::ApplySettleType(const QString& settleType) {
    m_settleType = settleType;
    lblStamp->setText(settleType);
    // Any settle type is shown on the stamp, but only on account changes the panel, and the other
    // types undo nothing.
    if (settleType != kPaymentOnAccount)
        return;
    SetContentReadOnly(true);
    // Index 0 is the leading empty entry when the list has items; an empty list gets no selection.
    cbxPayType1->setCurrentIndex(cbxPayType1->count() > 0 ? 0 : -1);
    lblInfo->setText(QStringLiteral("挂帐结算，直接确认即可！"));
}

void TdlgBasePayment::ApplyPrepay(bool on) {
    m_prepay = on;
    // Turning the flag off only stores it; the stamp and the state of the panel stay as they were.
    if (!on)
        return;
    lblPayPart->show();
    // This reopens a panel that an earlier ApplySettleType on account made read-only, so an
    // advance on account can still be split.
    SetContentReadOnly(false);
    lblInfo->clear();
    SelectCash();
}

void TdlgBasePayment::SetDueMoney(double amount) {
    m_due = amount;
    edtDueMoney->setText(paymentAmountText(amount));
}

void TdlgBasePayment::SetPaidMoney(double amount) {
    m_paid = amount;
    edtPaidMoney->setText(paymentAmountText(amount));
    // Only a cash bill pre-fills row 1 with the paid amount, so the settle type must already be
    // applied.
    if (m_settleType == kPaymentCashSettlement)
        edtMoney1->setValue(amount); // the total follows through the change handler
}

double TdlgBasePayment::total() const {
    return edtMoney1->value() + edtMoney2->value() + edtMoney3->value();
}

void TdlgBasePayment::edtMoney1Change() {
    edtTotalMoney->setText(paymentAmountText(total()));
}

QString TdlgBasePayment::CheckEntries() const {
    // On account, advances and any other settle type: the user's split is taken as typed.
    if (m_settleType != kPaymentCashSettlement)
        return {};
    const QComboBox* lists[] = {cbxPayType1, cbxPayType2, cbxPayType3};
    const dbctrls::NumberBox* amounts[] = {edtMoney1, edtMoney2, edtMoney3};
    // A row with a zero amount may leave its list empty. Example: ListWord "付款方式" with an amount
    // in row 2 and no entry gives "【付款方式2】不可以为空！".
    for (int row = 0; row < 3; ++row)
        if (!SameCents(amounts[row]->value(), 0) && lists[row]->currentText().isEmpty())
            return QStringLiteral("【%1%2】不可以为空！").arg(m_texts.ListWord).arg(row + 1);
    // In cents: 0.10 + 0.20 settles 0.30.
    if (!SameCents(m_paid, total()))
        return QStringLiteral("【%1】必须与【%2】相等！")
            .arg(m_texts.TotalWord, m_paying ? QStringLiteral("实付合计") : QStringLiteral("实收合计"));
    return {};
}

void TdlgBasePayment::btnOKClick() {
    const QString refusal = CheckEntries();
    if (!refusal.isEmpty()) {
        // The dialog stays open on a refusal, so the user can correct the entries.
        ShowInfoBox(refusal);
        return;
    }
    accept();
}

TPaymentInfo TdlgBasePayment::Result() const {
    TPaymentInfo info;
    info.AccountType = AccountTypeOf(m_paying, m_prepay);
    // AccountType is set before the check, so a cancelled answer carries it too.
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

void TdlgBasePayment::showEvent(QShowEvent* event) {
    TfrmBaseDialog::showEvent(event);
    // Only a plain on-account bill, whose panel is read-only, puts the focus on 确认, matching the
    // hint to confirm at once.
    if (m_settleType == kPaymentOnAccount && !m_prepay && CanFocus(btnOK))
        btnOK->setFocus();
}

bool TdlgBasePayment::eventFilter(QObject* watched, QEvent* event) {
    // A list that drops down shows the dictionary's entries as they are now.
    for (QComboBox* list : {cbxPayType1, cbxPayType2, cbxPayType3})
        if (watched == list && m_connection && OpensDropDown(event))
            FillDictDBCombo(list, *m_connection, m_compId, m_texts.DictSort, m_texts.IncludeDisabled);
    // The event always goes on to the base class, so the drop-down still opens after the refill.
    return TfrmBaseDialog::eventFilter(watched, event);
}

#include "moc_TdlgBasePayment.cpp"
