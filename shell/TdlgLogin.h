#pragma once

#include "TfrmBaseDialog.h"

class ConfigIni;
class LoginController;
class QCheckBox;
class QLineEdit;
class QPushButton;
class TBalloonHint;

// The login dialog: company number, user ID and password. 登录 runs the login controller; every
// field message is a balloon hint at its field, server failures a warning box. Closes with OK after
// a successful login, with Cancel on 取消 or the close image.
class TdlgLogin : public TfrmBaseDialog {
    Q_OBJECT
public:
    TdlgLogin(LoginController& controller, const ConfigIni& config, QWidget* owner = nullptr);

    TBalloonHint* Tip() const { return tip; }

    void btnOKClick();
    void btnNoClick();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowBalloon(const QString& field, const QString& text);
    void placeMinimiseButton();

    LoginController& controller_;

    QLineEdit* edtCompID = nullptr;
    QLineEdit* edtUserID = nullptr;
    QLineEdit* edtPassword = nullptr;
    QCheckBox* edtRememberUserID = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnNo = nullptr;
    TSkinImage* btnMin = nullptr;
    TSkinImage* imgCompID = nullptr;
    TSkinImage* imgUserID = nullptr;
    TSkinImage* imgPassword = nullptr;
    TBalloonHint* tip = nullptr;
};
