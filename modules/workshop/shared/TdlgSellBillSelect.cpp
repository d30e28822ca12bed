/*
 * Asks whether a new settle bill is a walk-in or a card sale, using two checkboxes that their
 * click handlers keep opposite. OK accepts only when one of them is ticked, and AskSellBillKind
 * maps the outcome to a number.
 */
#include "TdlgSellBillSelect.h"

#include "MessageBoxes.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TdlgSellBillSelect::TdlgSellBillSelect(QWidget* owner) : TfrmBaseDialog2(owner) {
    setObjectName(QStringLiteral("dlgSellBillSelect"));
    setWindowTitle(QStringLiteral("消费类型选择"));
    resize(360, 200);
    auto* form = new QWidget(pnlClient);
    auto* row = new QHBoxLayout(form);
    row->setContentsMargins(40, 20, 40, 20);
    chkSKXF = new QCheckBox(QStringLiteral("散客消费"), form);
    chkSKXF->setObjectName(QStringLiteral("chkSKXF"));
    chkHYKXF = new QCheckBox(QStringLiteral("会员卡消费"), form);
    chkHYKXF->setObjectName(QStringLiteral("chkHYKXF"));
    row->addWidget(chkSKXF);
    row->addStretch(1);
    row->addWidget(chkHYKXF);
    // The form is added only when the client panel's layout is a QVBoxLayout.
    if (auto* body = qobject_cast<QVBoxLayout*>(pnlClient->layout()))
        body->insertWidget(0, form, 1);
    connect(chkSKXF, &QCheckBox::clicked, this, [this] { chkSKXFClick(); });
    connect(chkHYKXF, &QCheckBox::clicked, this, [this] { chkHYKXFClick(); });
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnNO, &QPushButton::clicked, this, [this] { btnNOClick(); });
}

void TdlgSellBillSelect::chkSKXFClick() {
    // clicked fires for user clicks, not for setChecked, so setting the other box here does not
    // bounce back. After any click exactly one box is ticked.
    chkHYKXF->setChecked(!chkSKXF->isChecked());
}

void TdlgSellBillSelect::chkHYKXFClick() {
    chkSKXF->setChecked(!chkHYKXF->isChecked());
}

void TdlgSellBillSelect::btnOKClick() {
    // Both boxes start unticked, so this catches an OK pressed before any click.
    if (!chkSKXF->isChecked() && !chkHYKXF->isChecked()) {
        ShowInfoBox(QStringLiteral("请选择一种消费类型"));
        return;
    }
    accept();
}

void TdlgSellBillSelect::btnNOClick() {
    reject();
}

bool TdlgSellBillSelect::WalkInChosen() const {
    return chkSKXF->isChecked();
}

int AskSellBillKind(QWidget* owner) {
    TdlgSellBillSelect dialog(owner);
    if (dialog.exec() != QDialog::Accepted)
        return 0;
    return dialog.WalkInChosen() ? 1 : 2;
}

#include "moc_TdlgSellBillSelect.cpp"
