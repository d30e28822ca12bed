/*
 * Builds the password-change dialog and runs its save. ResetMode, ResetUserID and ResetUserName
 * must be set before Initialise, which copies the target into UserID; btnOKClick and MayReset then
 * use that ID for every check and write. showEvent makes the old-password box read-only in reset
 * mode and puts focus on the first box the user must fill. On OK the two new entries must match
 * and must not be empty. In self mode the old password is then checked against the database; in
 * reset mode MayReset decides whether the reset may go ahead. Only after that is the new password
 * written.
 */
#include "TdlgModifyPassword_New.h"

#include "AssemblyUtils.h"
#include "Connection.h"
#include "DatabaseFailures.h"
#include "DbError.h"
#include "IClientShell.h"
#include "MessageBoxes.h"
#include "TdmlBasePerson_D.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TdlgModifyPassword_New::TdlgModifyPassword_New(QWidget* owner) : TfrmBaseDialog(owner) {
    setObjectName(QStringLiteral("dlgModifyPassword_New"));
    setWindowTitle(QStringLiteral("密码修改"));
    lblCaption->setText(QStringLiteral("密码修改"));
    RoundRegion = false;
    ChooseCaptionScheme();
    resize(380, 260);

    auto* layout = new QVBoxLayout(pnlClient);
    auto* header = new QHBoxLayout;
    lblUserID = new QLabel(pnlClient);
    lblUserID->setObjectName(QStringLiteral("lblUserID"));
    lblUserName = new QLabel(pnlClient);
    lblUserName->setObjectName(QStringLiteral("lblUserName"));
    header->addWidget(lblUserID);
    header->addWidget(lblUserName);
    layout->addLayout(header);
    auto* form = new QFormLayout;
    // Each password box is a masked line edit added as a form row under its caption. The lambda
    // returns the edit so the member field can hold it.
    auto password = [&](const char* name, const QString& caption) {
        auto* edit = new QLineEdit(pnlClient);
        edit->setObjectName(QLatin1String(name));
        edit->setEchoMode(QLineEdit::Password);
        form->addRow(caption, edit);
        return edit;
    };
    edtOldPassword = password("edtOldPassword", QStringLiteral("旧密码："));
    edtNewPassword = password("edtNewPassword", QStringLiteral("新密码："));
    edtNewPassword2 = password("edtNewPassword2", QStringLiteral("再次输入："));
    layout->addLayout(form);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnOK = new QPushButton(QStringLiteral("确认"), pnlClient);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancel = new QPushButton(QStringLiteral("放弃"), pnlClient);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    connect(btnOK, &QPushButton::clicked, this, &TdlgModifyPassword_New::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &TdlgModifyPassword_New::btnCancelClick);
}

// A dialog with no Tag, or a Tag of 0, skips ClearFormInstance; any other tag is passed to it as
// the dialog goes.
TdlgModifyPassword_New::~TdlgModifyPassword_New() {
    if (const int tag = property("Tag").toInt(); tag != 0)
        ClearFormInstance(tag);
}

// Reads ResetMode and the reset fields, so these must already be set. UserID is fixed here for the
// rest of the dialog's life.
void TdlgModifyPassword_New::Initialise() {
    if (ResetMode) {
        UserID = ResetUserID;
        lblUserID->setText(QStringLiteral("工号:") + ResetUserID);
        lblUserName->setText(QStringLiteral("姓名:") + ResetUserName);
    } else {
        UserID = GetUserID();
        lblUserID->setText(QStringLiteral("工号:") + GetUserID());
        lblUserName->setText(QStringLiteral("姓名:") + GetUserName());
    }
}

// Runs the base show handling first. In reset mode the old-password box is locked, since none is
// asked for, and focus goes to the new password; in self mode focus goes to the old password.
void TdlgModifyPassword_New::showEvent(QShowEvent* event) {
    TfrmBaseDialog::showEvent(event);
    edtOldPassword->setReadOnly(ResetMode);
    (ResetMode ? edtNewPassword : edtOldPassword)->setFocus();
}

void TdlgModifyPassword_New::btnOKClick() {
    // Shows the message, then focuses and selects the offending box so the user can retype at
    // once.
    auto refuse = [](QLineEdit* edit, const char* text) {
        ShowInfoBox(QString::fromUtf8(text));
        edit->setFocus();
        edit->selectAll();
    };
    // Tested before emptiness. Two different entries are a mismatch even if one is empty; two
    // empty entries pass here and are caught next.
    if (edtNewPassword->text() != edtNewPassword2->text()) {
        refuse(edtNewPassword2, kMismatch);
        return;
    }
    // Nobody logs in with an empty password.
    if (edtNewPassword->text().isEmpty()) {
        refuse(edtNewPassword, TdmlBasePerson_D::kEmptyPassword);
        return;
    }
    // Without a connection the click does nothing and the dialog stays open.
    db::Connection* conn = GetConnection();
    if (!conn)
        return;
    try {
        // Self mode only: a wrong old password stops the save before anything is written.
        if (!ResetMode &&
            !TdmlBasePerson_D::CheckPassword(*conn, GetCompID(), UserID, edtOldPassword->text())) {
            refuse(edtOldPassword, kWrongOld);
            return;
        }
        // MayReset shows its own refusal, so returning here needs no further message.
        if (ResetMode && !MayReset())
            return;
        // The checks and the write share one try. A database error at any step is reported, and
        // the dialog is neither accepted nor shows the success message.
        TdmlBasePerson_D::SetPassword(*conn, GetCompID(), UserID, edtNewPassword->text());
    } catch (const db::Error& e) {
        ReportDatabaseError(e, conn);
        return;
    }
    ShowInfoBox(QString::fromUtf8(kDone));
    accept();
}

// Parses the shell's ModuleOperateRight value for 10001 as JSON and passes whether its CanEdit is
// "Y". With no shell, or a value that does not parse to an object, CanEdit reads as not "Y".
// ResetPasswordRefusal also gets the target UserID and IsUserManager(). An empty refusal text
// means the reset is allowed. It is reached from btnOKClick only after a connection was found
// there.
bool TdlgModifyPassword_New::MayReset() {
    // Checked again where the reset runs, with the rights of the users function.
    IClientShell* shell = GetClientShell();
    const QJsonObject rights =
        shell ? QJsonDocument::fromJson(
                    shell->GetValue(QStringLiteral("ModuleOperateRight"), QStringLiteral("10001")).toUtf8())
                    .object()
              : QJsonObject();
    const QString refusal = TdmlBasePerson_D::ResetPasswordRefusal(
        *GetConnection(), GetCompID(), UserID, IsUserManager(),
        rights.value(QStringLiteral("CanEdit")).toString() == QLatin1String("Y"));
    if (refusal.isEmpty())
        return true;
    ShowInfoBox(refusal);
    return false;
}

void TdlgModifyPassword_New::btnCancelClick() {
    reject();
}

#include "moc_TdlgModifyPassword_New.cpp"
