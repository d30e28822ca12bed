#pragma once

#include "TfrmBaseDialog.h"

class QLabel;
class QLineEdit;
class QPushButton;

// Asks for the password of a new system user, twice. OK is accepted only with a password that is
// not empty and typed the same both times.
class TdlgSysUserPassword : public TfrmBaseDialog {
    Q_OBJECT
public:
    explicit TdlgSysUserPassword(const QString& userName, QWidget* parent = nullptr);

    QString Password() const;
    // Why the typed texts cannot be used; empty when they can.
    QString Problem() const;

    QLineEdit* edtPassword = nullptr;
    QLineEdit* edtConfirm = nullptr;
    QLabel* lblProblem = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnNO = nullptr;

    void accept() override;
};
