#include "TdlgReturnPurchase.h"

#include "MessageBoxes.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TdlgReturnPurchase::TdlgReturnPurchase(QWidget* owner) : TfrmBaseDialog2(owner) {
    setObjectName(QStringLiteral("dlgReturnPurchase"));
    setWindowTitle(QStringLiteral("操作选择"));
    resize(460, 300);
    auto* form = new QWidget(pnlClient);
    auto* v = new QVBoxLayout(form);
    v->setContentsMargins(24, 16, 24, 8);
    chkRPayMent = new QCheckBox(QStringLiteral("退款"), form);
    chkRPayMent->setObjectName(QStringLiteral("chkRPayMent"));
    chkRPayMent->setChecked(true);
    chkRPayPart = new QCheckBox(QStringLiteral("退预付款"), form);
    chkRPayPart->setObjectName(QStringLiteral("chkRPayPart"));
    chkChargeOff = new QCheckBox(QStringLiteral("冲销"), form);
    chkChargeOff->setObjectName(QStringLiteral("chkChargeOff"));
    const auto note = [form](const char* text) {
        auto* l = new QLabel(QString::fromUtf8(text), form);
        l->setWordWrap(true);
        l->setStyleSheet(QStringLiteral("color: #606060;"));
        return l;
    };
    v->addWidget(chkRPayMent);
    v->addWidget(note("退款：退回相应的款项，将单据置回可编辑的“在制”状态。"));
    v->addWidget(chkRPayPart);
    v->addWidget(note("用户可选择是否需要退“预付款”。"));
    v->addWidget(chkChargeOff);
    v->addWidget(note("冲销：根据对应单据内容，新增一张负数的红冲单据，退所有款项与商品。"));
    v->addWidget(note("建议处理跨月单据时使用冲销。"));
    v->addStretch();
    if (auto* body = qobject_cast<QVBoxLayout*>(pnlClient->layout()))
        body->insertWidget(0, form, 1);
    connect(chkRPayMent, &QCheckBox::clicked, this, [this] { chkRPayMentClick(); });
    connect(chkRPayPart, &QCheckBox::clicked, this, [this] { chkRPayMentClick(); });
    connect(chkChargeOff, &QCheckBox::clicked, this, [this] { chkChargeOffClick(); });
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnNO, &QPushButton::clicked, this, [this] { reject(); });
}

void TdlgReturnPurchase::chkChargeOffClick() {
    if (!m_armed)
        return;
    m_armed = false;
    chkRPayMent->setChecked(!chkChargeOff->isChecked());
    chkRPayPart->setChecked(!chkChargeOff->isChecked());
    chkRPayPart->setEnabled(!chkChargeOff->isChecked());
    m_armed = true;
}

void TdlgReturnPurchase::chkRPayMentClick() {
    if (!m_armed)
        return;
    m_armed = false;
    chkChargeOff->setChecked(!chkRPayMent->isChecked());
    chkRPayPart->setEnabled(true);
    m_armed = true;
}

void TdlgReturnPurchase::btnOKClick() {
    if (!chkRPayMent->isChecked() && !chkChargeOff->isChecked()) {
        ShowInfoBox(QStringLiteral("请选择一种操作方式！"));
        return;
    }
    accept();
}
