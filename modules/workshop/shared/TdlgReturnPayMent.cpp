#include "TdlgReturnPayMent.h"

#include "MessageBoxes.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace {

QFrame* line(QWidget* parent, const char* name, bool vertical) {
    auto* f = new QFrame(parent);
    f->setObjectName(QString::fromLatin1(name));
    f->setFrameShape(vertical ? QFrame::VLine : QFrame::HLine);
    return f;
}

// While a click reaction runs, the changes it makes react no further.
class Reacting {
public:
    explicit Reacting(bool& flag) : m_flag(flag) { m_flag = true; }
    ~Reacting() { m_flag = false; }
    Reacting(const Reacting&) = delete;
    Reacting& operator=(const Reacting&) = delete;

private:
    bool& m_flag;
};

} // namespace

TdlgReturnPayMent::TdlgReturnPayMent(QWidget* owner) : TfrmBaseDialog2(owner) {
    setObjectName(QStringLiteral("dlgReturnPayMent"));
    setWindowTitle(QStringLiteral("操作选择"));
    QWidget* body = pnlClient;
    auto* g = new QGridLayout;
    g->setHorizontalSpacing(0);
    g->setVerticalSpacing(0);
    auto* refundText = new QLabel(QStringLiteral("退款：退回相应的款项，将单据置回可编辑的“在制”状态。\n"
                                                 "用户可选择是否需要退“预收款”或“商品”。"),
                                  body);
    auto* writeOffText =
        new QLabel(QStringLiteral("冲销：根据对应单据内容，新增一张负数的红冲单据，退所有款项与商品。\n"
                                  "建议处理跨月单据时使用冲销。"),
                   body);
    for (QLabel* text : {refundText, writeOffText})
        text->setContentsMargins(12, 4, 0, 8);
    chkRPayMent = new QCheckBox(QStringLiteral("退款"), body);
    chkRPayMent->setObjectName(QStringLiteral("chkRPayMent"));
    chkRPayMent->setChecked(true);
    chkChargeOff = new QCheckBox(QStringLiteral("冲销"), body);
    chkChargeOff->setObjectName(QStringLiteral("chkChargeOff"));
    chkRPayPart = new QCheckBox(QStringLiteral("退预收款"), body);
    chkRPayPart->setObjectName(QStringLiteral("chkRPayPart"));
    chkRInv = new QCheckBox(QStringLiteral("退商品"), body);
    chkRInv->setObjectName(QStringLiteral("chkRInv"));
    // The refund options hang under 退款 as branches: a stem under its box (lin1), and for each
    // option shown a piece of the trunk and a branch to its box (lin2 and lin3, lin4 and lin5). An
    // option not shown takes its row with it, so the trunk has no gap and no stray piece.
    lin1 = line(body, "lin1", true);
    lin1->setFixedHeight(6);
    lin2 = line(body, "lin2", true);
    lin3 = line(body, "lin3", false);
    lin4 = line(body, "lin4", true);
    lin5 = line(body, "lin5", false);
    for (QFrame* trunk : {lin1, lin2, lin4})
        trunk->setFixedWidth(14);
    for (QFrame* branch : {lin3, lin5})
        branch->setFixedWidth(14);
    g->addWidget(chkRPayMent, 0, 0, 1, 3);
    g->addWidget(refundText, 0, 3);
    g->addWidget(lin1, 1, 0);
    g->addWidget(lin2, 2, 0);
    g->addWidget(lin3, 2, 1);
    g->addWidget(chkRPayPart, 2, 2);
    g->addWidget(lin4, 3, 0);
    g->addWidget(lin5, 3, 1);
    g->addWidget(chkRInv, 3, 2);
    g->addWidget(chkChargeOff, 4, 0, 1, 3);
    g->addWidget(writeOffText, 4, 3);
    g->setColumnStretch(3, 1);
    SetContent(g);
    chkRPayPart->hide();
    chkRInv->hide();
    for (QFrame* f : {lin1, lin2, lin3, lin4, lin5})
        f->hide();

    connect(chkChargeOff, &QCheckBox::toggled, this, [this] { chargeOffClicked(); });
    for (QCheckBox* box : {chkRPayMent, chkRPayPart, chkRInv})
        connect(box, &QCheckBox::clicked, this, [this] { refundClicked(); });
    connect(btnOK, &QPushButton::clicked, this, &TdlgReturnPayMent::btnOKClick);
    connect(btnNO, &QPushButton::clicked, this, &QDialog::reject);
}

void TdlgReturnPayMent::showEvent(QShowEvent* event) {
    TfrmBaseDialog2::showEvent(event);
    chkRPayPart->hide();
    chkRInv->hide();
    for (QFrame* f : {lin1, lin2, lin3, lin4, lin5})
        f->hide();
    if (HasGoods || HasPrePayment)
        lin1->show();
    if (HasPrePayment) {
        chkRPayPart->show();
        lin2->show();
        lin3->show();
    }
    if (HasGoods) {
        chkRInv->show();
        lin4->show();
        lin5->show();
    }
    // A change of the box acts as a click: a bill of another month opens with 冲销 chosen. A box
    // already as it should be changes nothing, so a bill of this month opens as built: 退款 ticked,
    // its options unticked and free.
    if (chkChargeOff->isChecked() != CrossMonth)
        chkChargeOff->setChecked(CrossMonth);
}

void TdlgReturnPayMent::chargeOffClicked() {
    if (m_reacting)
        return;
    Reacting guard(m_reacting);
    // 退款 and both options become the opposite of 冲销; the options stay locked until 退款 or one
    // of them is clicked, so leaving 冲销 means a full refund unless the user frees them.
    const bool off = chkChargeOff->isChecked();
    for (QCheckBox* box : {chkRPayMent, chkRPayPart, chkRInv})
        box->setChecked(!off);
    chkRPayPart->setEnabled(false);
    chkRInv->setEnabled(false);
}

void TdlgReturnPayMent::refundClicked() {
    if (m_reacting)
        return;
    Reacting guard(m_reacting);
    chkChargeOff->setChecked(!chkRPayMent->isChecked());
    chkRPayPart->setEnabled(true);
    chkRInv->setEnabled(true);
}

bool TdlgReturnPayMent::RefundChosen() const {
    return chkRPayMent->isChecked();
}

bool TdlgReturnPayMent::ConfirmChoice() {
    const bool refund = chkRPayMent->isChecked();
    if (!refund && !chkChargeOff->isChecked()) {
        ShowInfoBox(QStringLiteral("请选择一种操作方式！"));
        return false;
    }
    if (CrossMonth && !chkChargeOff->isChecked() &&
        !ShowYesNoBox(QStringLiteral("跨月单据，确定不需要冲销？")))
        return false;
    if (HasGoods && refund && !chkRInv->isChecked() &&
        !ShowYesNoBox(QStringLiteral("存在出库商品，确定不需要退商品？")))
        return false;
    if (HasPrePayment && refund && !chkRPayPart->isChecked() &&
        !ShowYesNoBox(QStringLiteral("存在预收款，确定不需要退预收款？")))
        return false;
    return true;
}

void TdlgReturnPayMent::btnOKClick() {
    if (ConfirmChoice())
        accept();
}

#include "moc_TdlgReturnPayMent.cpp"
