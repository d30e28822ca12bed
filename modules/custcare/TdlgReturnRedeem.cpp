#include "TdlgReturnRedeem.h"

#include "MessageBoxes.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TdlgReturnRedeem::TdlgReturnRedeem(bool crossMonth, bool issuedGoods, QWidget* owner)
    : TfrmBaseDialog2(owner), m_crossMonth(crossMonth), m_issuedGoods(issuedGoods) {
    setObjectName(QStringLiteral("dlgReturnRedeem"));
    setWindowTitle(QStringLiteral("操作选择"));
    resize(480, 320);
    auto* form = new QWidget(pnlClient);
    auto* v = new QVBoxLayout(form);
    v->setContentsMargins(24, 16, 24, 8);
    chkRVetting = new QCheckBox(QStringLiteral("反兑换"), form);
    chkRVetting->setObjectName(QStringLiteral("chkRVetting"));
    chkRVetting->setChecked(true);
    chkRInv = new QCheckBox(QStringLiteral("退商品"), form);
    chkRInv->setObjectName(QStringLiteral("chkRInv"));
    chkChargeOff = new QCheckBox(QStringLiteral("冲销"), form);
    chkChargeOff->setObjectName(QStringLiteral("chkChargeOff"));
    const auto note = [form](const char* text) {
        auto* l = new QLabel(QString::fromUtf8(text), form);
        l->setWordWrap(true);
        l->setStyleSheet(QStringLiteral("color: #606060;"));
        return l;
    };
    v->addWidget(chkRVetting);
    v->addWidget(note("反兑换：退回相应的兑换积分，将单据置回可编辑的“在制”状态。"));
    // The goods choice hangs under 反兑换 with its connector when goods were issued.
    auto* goods = new QHBoxLayout();
    auto* connector = new QFrame(form);
    connector->setObjectName(QStringLiteral("lnRInv"));
    connector->setFrameShape(QFrame::HLine);
    connector->setFixedWidth(18);
    connector->setVisible(issuedGoods);
    goods->addSpacing(8);
    goods->addWidget(connector);
    goods->addWidget(chkRInv);
    goods->addStretch();
    v->addLayout(goods);
    v->addWidget(note("用户可选择是否需要退“兑换商品”。"));
    v->addWidget(chkChargeOff);
    v->addWidget(note("冲销：根据对应单据内容，新增一张负数的红冲单据，退所有兑换积分与兑换商品。"));
    v->addWidget(note("建议处理跨月单据时使用冲销。"));
    v->addStretch();
    if (auto* body = qobject_cast<QVBoxLayout*>(pnlClient->layout()))
        body->insertWidget(0, form, 1);
    connect(chkRVetting, &QCheckBox::clicked, this, [this] { chkRVettingClick(); });
    connect(chkRInv, &QCheckBox::clicked, this, [this] { chkRInvClick(); });
    connect(chkChargeOff, &QCheckBox::clicked, this, [this] { chkChargeOffClick(); });
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnNO, &QPushButton::clicked, this, [this] { reject(); });
    // A redemption of another month starts on 冲销.
    if (crossMonth) {
        chkChargeOff->setChecked(true);
        chkChargeOffClick();
    }
}

bool TdlgReturnRedeem::Reverse() const {
    return chkRVetting->isChecked();
}

bool TdlgReturnRedeem::ReturnGoods() const {
    return chkRVetting->isChecked() && chkRInv->isChecked();
}

void TdlgReturnRedeem::chkRVettingClick() {
    if (m_busy)
        return;
    m_busy = true;
    chkChargeOff->setChecked(!chkRVetting->isChecked());
    chkRInv->setEnabled(true);
    m_busy = false;
}

void TdlgReturnRedeem::chkChargeOffClick() {
    if (m_busy)
        return;
    m_busy = true;
    chkRVetting->setChecked(!chkChargeOff->isChecked());
    chkRInv->setChecked(!chkChargeOff->isChecked());
    chkRInv->setEnabled(!chkChargeOff->isChecked());
    m_busy = false;
}

void TdlgReturnRedeem::chkRInvClick() {
    chkRVettingClick();
}

void TdlgReturnRedeem::btnOKClick() {
    if (!chkRVetting->isChecked() && !chkChargeOff->isChecked()) {
        ShowInfoBox(QStringLiteral("请选择一种操作方式！"));
        return;
    }
    if (m_crossMonth && !chkChargeOff->isChecked() &&
        !ShowYesNoBox(QStringLiteral("跨月单据，确定不需要冲销？")))
        return;
    if (m_issuedGoods && chkRVetting->isChecked() && !chkRInv->isChecked() &&
        !ShowYesNoBox(QStringLiteral("存在出库商品，确定不需要退商品？")))
        return;
    accept();
}
