#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;

// Asks for the password of a new system user, twice. OK is accepted only with a password that is
// not empty and typed the same both times.
class TdlgSysUserPassword : public QDialog {
    Q_OBJECT
public:
    explicit TdlgSysUserPassword(const QString& userName, QWidget* parent = nullptr);

    QString Password() const;
    // Why the typed texts cannot be used; empty when they can.
    QString Problem() const;

    QLineEdit* edtPassword = nullptr;
    QLineEdit* edtConfirm = nullptr;
    QLabel* lblProblem = nullptr;

    void accept() override;
};
