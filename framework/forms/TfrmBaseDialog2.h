#pragma once

#include "TfrmBaseDialog.h"

class QPushButton;

// Base of OK/cancel dialogs: a taller caption bar in one of two colour schemes, chosen at random
// when the dialog is created, and a button bar with 确认 and 放弃 whose handlers belong to each dialog.
class TfrmBaseDialog2 : public TfrmBaseDialog {
    Q_OBJECT
public:
    explicit TfrmBaseDialog2(QWidget* owner = nullptr);

    // 0 grey caption with dark text, 1 blue caption with white text (ApplyCaptionScheme); applied when
    // shown.
    int ColorScheme = 0;

protected:
    void showEvent(QShowEvent* event) override;

    QFrame* pnlButtons = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnNO = nullptr;
};
