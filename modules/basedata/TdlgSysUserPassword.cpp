/*
 * A dialog that asks twice for a new system user's password. It lays out a prompt naming the user,
 * two masked boxes and a red problem label, with OK and Cancel below. OK calls the overridden
 * accept, which shows Problem's text in the label and closes the dialog only when that text is
 * empty. The caller then reads Password.
 */
#include "TdlgSysUserPassword.h"

#include "TdmlEmployees_D.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TdlgSysUserPassword::TdlgSysUserPassword(const QString& userName, QWidget* parent) : TfrmBaseDialog(parent) {
    setObjectName(QStringLiteral("dlgSysUserPassword"));
    setWindowTitle(QStringLiteral("设置系统用户密码"));
    resize(400, 250);
    // MakeButtonBar fills btnOK and btnNO; the connects below rely on that, so it must run first.
    AddButtonBar(MakeButtonBar(btnOK, QStringLiteral("确定"), btnNO, QStringLiteral("取消")));
    auto* layout = new QVBoxLayout;
    layout->addWidget(new QLabel(QStringLiteral("请为用户【%1】设置登录密码：").arg(userName), pnlClient));
    auto* form = new QFormLayout;
    edtPassword = new QLineEdit(pnlClient);
    edtPassword->setObjectName(QStringLiteral("edtPassword"));
    edtPassword->setEchoMode(QLineEdit::Password);
    edtConfirm = new QLineEdit(pnlClient);
    edtConfirm->setObjectName(QStringLiteral("edtConfirm"));
    edtConfirm->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("密码："), edtPassword);
    form->addRow(QStringLiteral("确认密码："), edtConfirm);
    layout->addLayout(form);
    lblProblem = new QLabel(pnlClient);
    lblProblem->setObjectName(QStringLiteral("lblProblem"));
    lblProblem->setStyleSheet(QStringLiteral("color: red;"));
    layout->addWidget(lblProblem);
    SetContent(layout);
    // As the default button, OK is pressed by Enter, so Enter also goes through the check in
    // accept.
    btnOK->setDefault(true);
    connect(btnOK, &QPushButton::clicked, this, &TdlgSysUserPassword::accept);
    connect(btnNO, &QPushButton::clicked, this, &TdlgSysUserPassword::reject);
}

QString TdlgSysUserPassword::Password() const {
    return edtPassword->text();
}

QString TdlgSysUserPassword::Problem() const {
    if (edtPassword->text().isEmpty())
        return QString::fromUtf8(TdmlEmployees_D::kEmptyPassword);
    // The comparison is exact with no trimming, so trailing spaces count as a difference.
    if (edtPassword->text() != edtConfirm->text())
        return QStringLiteral("两次输入的密码不一致！");
    return QString();
}

void TdlgSysUserPassword::accept() {
    const QString problem = Problem();
    // A valid entry clears any earlier problem text before the dialog closes.
    lblProblem->setText(problem);
    if (problem.isEmpty())
        QDialog::accept();
}

#include "moc_TdlgSysUserPassword.cpp"
