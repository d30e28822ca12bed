/*
 * Builds the "关闭原因" dialog: a captioned memo placed in the base dialog's client panel, with OK
 * accepting and the other button rejecting. The caller reads the memo's text through Cause after
 * the dialog returns.
 */
#include "TdlgCloseCause.h"

#include "AssemblyUtils.h"
#include "TextLimit.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TdlgCloseCause::TdlgCloseCause(QWidget* owner) : TfrmBaseDialog2(owner) {
    setObjectName(QStringLiteral("dlgCloseCause"));
    setWindowTitle(QStringLiteral("关闭原因"));
    resize(420, 260);
    auto* form = new QWidget(pnlClient);
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(20, 12, 20, 8);
    column->addWidget(new QLabel(QStringLiteral("关闭原因："), form));
    memCause = new QPlainTextEdit(form);
    memCause->setObjectName(QStringLiteral("memCause"));
    // The memo is tied to the CloseCause column of the Bespeaks table through LimitToColumn.
    dbctrls::LimitToColumn(memCause, GetConnection(), QStringLiteral("Bespeaks"),
                           QStringLiteral("CloseCause"));
    column->addWidget(memCause, 1);
    // The form is inserted only when the client panel has a vertical box layout; it goes first and
    // takes the stretch.
    if (auto* body = qobject_cast<QVBoxLayout*>(pnlClient->layout()))
        body->insertWidget(0, form, 1);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnNO, &QPushButton::clicked, this, &QDialog::reject);
}

QString TdlgCloseCause::Cause() const {
    // The whole memo text, untrimmed; an empty memo gives empty text.
    return memCause->toPlainText();
}

#include "moc_TdlgCloseCause.cpp"
