#pragma once

#include "TfrmBaseDialog.h"

class QPushButton;

// Base of OK/cancel dialogs: a taller caption bar in one of two colour schemes, chosen at random
// when the dialog is created, and a button bar with 确认 and 放弃 whose handlers belong to each dialog.
class TfrmBaseDialog2 : public TfrmBaseDialog {
    Q_OBJECT
public:
    explicit TfrmBaseDialog2(QWidget* owner = nullptr);

protected:
    QFrame* pnlButtons = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnNO = nullptr;
};
