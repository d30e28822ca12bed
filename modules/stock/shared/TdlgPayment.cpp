/*
 * Builds the payment confirmation dialog on the shared payment base. It passes the settlement
 * dictionary, the captions and the auto-voucher wording, right-aligns every money box and makes
 * Enter move through the fields. SetPaying switches the title and the three total labels between
 * the paying and the collecting wording. ConfirmPayment runs one whole exchange: it fills the
 * dialog in a fixed order, shows it modally and copies the base's Result into the caller's info.
 */
#include "TdlgPayment.h"

#include "AssemblyUtils.h"
#include "NumberBox.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TdlgPayment::TdlgPayment(db::Connection* connection, int compId, QWidget* owner)
    : TdlgBasePayment(connection, compId,
                      {QStringLiteral("结算帐户"), true, QStringLiteral("结算帐户"),
                       QStringLiteral("结算金额："), QStringLiteral("结算合计"),
                       QStringLiteral("备注号码(支票)："), QStringLiteral("自动生成结算付款单")},
                      owner) {
    setObjectName(QStringLiteral("dlgPayment"));
    // The three settlement rows, one amount box each.
    for (dbctrls::NumberBox* amount : {edtMoney1, edtMoney2, edtMoney3})
        amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    edtDueMoney->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    edtPaidMoney->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    edtTotalMoney->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The paying wording is the default, so a dialog built without ConfirmPayment still opens as
    // 付款确认.
    SetPaying(true);

    // Enter moves on, in the order the user fills the rows.
    QWidget* order[] = {cbxPayType1, edtMoney1,      cbxPayType2,   edtMoney2, cbxPayType3,
                        edtMoney3,   edtCheckNumber, edtTotalMoney, btnOK,     btnNo};
    // The i + 1 bound chains each widget to the next one, ending with the pair btnOK to btnNo.
    for (size_t i = 0; i + 1 < std::size(order); ++i)
        setTabOrder(order[i], order[i + 1]);
    // Only the first eight widgets, through edtTotalMoney, get the Enter filter; btnOK and btnNo
    // keep their usual Enter handling.
    for (size_t i = 0; i < 8; ++i)
        order[i]->installEventFilter(this);
}

void TdlgPayment::SetPaying(bool on) {
    SetPayingSide(on);
    setWindowTitle(on ? QStringLiteral("付款确认") : QStringLiteral("收款确认"));
    lblDueMoney->setText(on ? QStringLiteral("应付合计") : QStringLiteral("应收合计"));
    lblPaidMoney->setText(on ? QStringLiteral("实付合计") : QStringLiteral("实收合计"));
    lblPayPart->setText(on ? QStringLiteral("预付款") : QStringLiteral("预收款"));
}

bool TdlgPayment::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Both Return and keypad Enter advance the focus, and returning true consumes the key
        // press.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    }
    return TdlgBasePayment::eventFilter(watched, event);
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
    // Result is read whether the dialog was accepted or not; the caller tells the two apart by
    // info.Confirmed.
    info = dialog.Result();
}

#include "moc_TdlgPayment.cpp"
