/*
 * Builds the "调整积分" dialog: a whole-number point box from -999999999 to 999999999 with group
 * separators, and a reason memo tied to the Memo column of IntegralOrder. On 确认, btnOKClick
 * validates the pair, then hands it to Post, and accepts only when both pass.
 */
#include "TdlgUpdIntegral.h"

#include "AssemblyUtils.h"
#include "MessageBoxes.h"
#include "NumberBox.h"
#include "TextLimit.h"
#include "VipCardOperations.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

TdlgUpdIntegral::TdlgUpdIntegral(QWidget* owner) : TfrmBaseDialog2(owner) {
    setObjectName(QStringLiteral("dlgUpdIntegral"));
    setWindowTitle(QStringLiteral("调整积分"));
    lblCaption->setText(QStringLiteral("调整积分"));
    resize(420, 280);
    auto* form = new QFormLayout;
    edtIntegral = new dbctrls::NumberBox(pnlClient);
    edtIntegral->setDecimals(0);
    edtIntegral->setObjectName(QStringLiteral("edtIntegral"));
    edtIntegral->setRange(-999999999, 999999999);
    edtIntegral->setGroupSeparatorShown(true);
    edtMemo = new QPlainTextEdit(pnlClient);
    edtMemo->setObjectName(QStringLiteral("edtMemo"));
    dbctrls::LimitToColumn(edtMemo, GetConnection(), QStringLiteral("IntegralOrder"), QStringLiteral("Memo"));
    form->addRow(QStringLiteral("调整积分(*)："), edtIntegral);
    form->addRow(QStringLiteral("调整原因(*)："), edtMemo);
    SetContent(form);
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnNO, &QPushButton::clicked, this, &QDialog::reject);
}

void TdlgUpdIntegral::btnOKClick() {
    // A non-empty refusal from PointsAdjustmentRefusal is shown and the dialog stays open with the
    // values typed.
    const QString refusal = PointsAdjustmentRefusal(edtIntegral->wholeValue(), edtMemo->toPlainText());
    if (!refusal.isEmpty()) {
        ShowInfoBox(refusal);
        return;
    }
    // Without a Post callback the values are accepted unposted; a false from Post keeps the dialog
    // open, the callback having said why.
    if (Post && !Post(edtIntegral->wholeValue(), edtMemo->toPlainText()))
        return;
    accept();
}

#include "moc_TdlgUpdIntegral.cpp"
