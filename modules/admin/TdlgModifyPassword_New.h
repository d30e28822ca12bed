#pragma once

#include "TfrmBaseDialog.h"

class QLabel;
class QLineEdit;
class QPushButton;

// Password change ("密码修改"): in self mode (function 10010) the logged-in user types the old
// password and a new one twice; in reset mode (the users window's "重置密码") a manager or user
// administrator sets another user's password without the old one. An empty password is refused;
// only the salted form is stored.
class TdlgModifyPassword_New : public TfrmBaseDialog {
    Q_OBJECT
public:
    explicit TdlgModifyPassword_New(QWidget* owner = nullptr);
    ~TdlgModifyPassword_New() override;

    bool ResetMode = false;
    QString ResetUserID;
    QString ResetUserName;
    QString UserID; // fixed by Initialise

    void Initialise() override;
    void btnOKClick();
    void btnCancelClick();
    // Reset mode: whether the logged-in user may set this user's password (shows the refusal).
    bool MayReset();

    QLabel* lblUserID = nullptr;
    QLabel* lblUserName = nullptr;
    QLineEdit* edtOldPassword = nullptr;
    QLineEdit* edtNewPassword = nullptr;
    QLineEdit* edtNewPassword2 = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

    static constexpr const char* kMismatch = "您两次输入的新密码不同，请重新输入!";
    static constexpr const char* kWrongOld = "您输入的旧密码不正确，请重新输入!";
    static constexpr const char* kDone = "密码修改成功!";

protected:
    void showEvent(QShowEvent* event) override;
};
