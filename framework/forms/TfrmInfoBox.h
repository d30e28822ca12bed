#pragma once

#include "TfrmBaseDialog.h"

class QPlainTextEdit;
class QHBoxLayout;
class QPushButton;

// The information box: an icon, the message as static text and 确 定 (OK, also Enter).
class TfrmInfoBox : public TfrmBaseDialog {
    Q_OBJECT
public:
    explicit TfrmInfoBox(QWidget* owner = nullptr);

    void SetMessage(const QString& text);
    void SetTitle(const QString& text);
    QString Message() const { return message_; }
    QString Title() const { return title_; }

protected:
    void SetHeaderGradient(const QColor& from);
    void btnOKClick();

    TSkinImage* imgIcon = nullptr;
    QFrame* pnlHeader = nullptr;
    QPlainTextEdit* memMessage = nullptr;
    QPushButton* btnOK = nullptr;
    QHBoxLayout* buttonRow = nullptr;

private:
    QString message_;
    QString title_;
};
