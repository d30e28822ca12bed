#include "TdlgSysUserPassword.h"

#include "TdmlEmployees_D.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TdlgSysUserPassword::TdlgSysUserPassword(const QString& userName, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("dlgSysUserPassword"));
    setWindowTitle(QStringLiteral("设置系统用户密码"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("请为用户【%1】设置登录密码：").arg(userName), this));
    auto* form = new QFormLayout;
    edtPassword = new QLineEdit(this);
    edtPassword->setObjectName(QStringLiteral("edtPassword"));
    edtPassword->setEchoMode(QLineEdit::Password);
    edtConfirm = new QLineEdit(this);
    edtConfirm->setObjectName(QStringLiteral("edtConfirm"));
    edtConfirm->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("密码："), edtPassword);
    form->addRow(QStringLiteral("确认密码："), edtConfirm);
    layout->addLayout(form);
    lblProblem = new QLabel(this);
    lblProblem->setObjectName(QStringLiteral("lblProblem"));
    lblProblem->setStyleSheet(QStringLiteral("color: red;"));
    layout->addWidget(lblProblem);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    connect(buttons, &QDialogButtonBox::accepted, this, &TdlgSysUserPassword::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TdlgSysUserPassword::reject);
    layout->addWidget(buttons);
}

QString TdlgSysUserPassword::Password() const {
    return edtPassword->text();
}

QString TdlgSysUserPassword::Problem() const {
    if (edtPassword->text().isEmpty())
        return QString::fromUtf8(TdmlEmployees_D::kEmptyPassword);
    if (edtPassword->text() != edtConfirm->text())
        return QStringLiteral("两次输入的密码不一致！");
    return QString();
}

void TdlgSysUserPassword::accept() {
    const QString problem = Problem();
    lblProblem->setText(problem);
    if (problem.isEmpty())
        QDialog::accept();
}
