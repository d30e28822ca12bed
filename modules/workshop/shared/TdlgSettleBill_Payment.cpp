/*
 * Specializes the shared payment dialog for receiving a settle bill's payment. The base dialog
 * gets the customer pay-type dictionary name and its captions. This class relabels the totals,
 * turns the list heading into a link to the pay-type dictionary, and adds the card-bill behavior.
 * ConfirmSettleBillPayment feeds it the bill's figures in a fixed order, runs it modally and
 * returns its Result.
 */
#include "TdlgSettleBill_Payment.h"

#include "AssemblyUtils.h"

#include <QComboBox>
#include <QEvent>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>

namespace {

// The same dictionary name is passed to the base dialog and written into the dictionary editor's
// parameters.
const QString kPayTypes = QStringLiteral("客户付款方式");

} // namespace

TdlgSettleBill_Payment::TdlgSettleBill_Payment(db::Connection* connection, int compId, QWidget* owner)
    : TdlgBasePayment(connection, compId,
                      {kPayTypes, false, QStringLiteral("付款方式"), QStringLiteral("付款金额："),
                       QStringLiteral("付款合计"), QStringLiteral("备注号码(支票、抵用券)："),
                       QStringLiteral("自动生成结算收款单")},
                      owner) {
    setObjectName(QStringLiteral("dlgSettleBill_Payment"));
    setWindowTitle(QStringLiteral("收款确认"));
    SetPayingSide(false);
    lblDueMoney->setText(QStringLiteral("应收合计："));
    lblPaidMoney->setText(QStringLiteral("实收合计："));
    RzLabel1 = ListHeading();
    RzLabel1->setObjectName(QStringLiteral("RzLabel1"));
    RzLabel1->setToolTip(QStringLiteral("点击添加新客户付款方式..."));
    RzLabel1->setCursor(Qt::PointingHandCursor);
    RzLabel1->setStyleSheet(QStringLiteral("text-decoration: underline;"));
    RzLabel1->installEventFilter(this);
}

// For a card bill the content becomes read-only and the first pay type, if there is one, is
// selected. Turning the flag off only clears it.
void TdlgSettleBill_Payment::SetCardBill(bool on) {
    m_cardBill = on;
    if (!on)
        return;
    SetContentReadOnly(true);
    cbxPayType1->setCurrentIndex(cbxPayType1->count() > 0 ? 0 : -1);
}

void TdlgSettleBill_Payment::SetAmountCard(bool on) {
    m_amountCard = on;
    // Relies on SetCardBill and the deduction being set first. For a non-card bill the label is
    // left as it is; with a deduction of 1234.5 the text reads "扣除金额卡1234.50元".
    if (!m_cardBill)
        return;
    // The deduction to the cent, without thousands separators.
    lblInfo->setText(on ? QStringLiteral("扣除金额卡") + QString::number(m_cardDeduction, 'f', 2) +
                              QStringLiteral("元")
                        : QStringLiteral("项目卡消费"));
}

QString TdlgSettleBill_Payment::PayTypeDictParams() {
    QJsonObject o;
    o.insert(QStringLiteral("ModuleCaption"), kPayTypes);
    o.insert(QStringLiteral("DictSort"), kPayTypes);
    o.insert(QStringLiteral("DictContentCaption"), QStringLiteral("客户付款方式名称"));
    o.insert(QStringLiteral("DictValueCaption"), QStringLiteral("类型值"));
    // QJsonObject keeps its keys sorted, so the compact text starts with "DictContentCaption" and
    // ends with "ModuleCaption".
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

bool TdlgSettleBill_Payment::eventFilter(QObject* watched, QEvent* event) {
    // Only the heading label is handled. A mouse release calls OpenFunctionWithRight with 30002
    // and the dictionary parameters, while Enter and Leave add and remove the blue hover colour.
    if (watched == RzLabel1) {
        if (event->type() == QEvent::MouseButtonRelease)
            OpenFunctionWithRight(30002, PayTypeDictParams());
        else if (event->type() == QEvent::Enter)
            RzLabel1->setStyleSheet(QStringLiteral("text-decoration: underline; color: blue;"));
        else if (event->type() == QEvent::Leave)
            RzLabel1->setStyleSheet(QStringLiteral("text-decoration: underline;"));
    }
    // Every event still goes on to the base filter, so none is consumed here.
    return TdlgBasePayment::eventFilter(watched, event);
}

TPaymentInfo ConfirmSettleBillPayment(const QString& settleStyle, bool prePayment, bool cardBill,
                                      double dueMoney, double paidMoney, bool amountCard,
                                      double cardDeduction) {
    TdlgSettleBill_Payment dialog(GetConnection(), GetCompID());
    dialog.SetSettleStyle(settleStyle);
    dialog.SetPrePayment(prePayment);
    dialog.SetDueMoney(dueMoney);
    dialog.SetPaidMoney(paidMoney);
    // The order matters: SetAmountCard reads both the deduction and the card-bill flag, so both
    // are set before it.
    dialog.SetCardDeduction(cardDeduction);
    dialog.SetCardBill(cardBill);
    dialog.SetAmountCard(amountCard);
    dialog.exec();
    // Result is read whatever exec returned.
    return dialog.Result();
}

#include "moc_TdlgSettleBill_Payment.cpp"
