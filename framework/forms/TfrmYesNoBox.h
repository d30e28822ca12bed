#pragma once

#include "TfrmInfoBox.h"

// The question box: 是 answers Yes (the dialog is accepted), 否 and Esc answer No.
class TfrmYesNoBox : public TfrmInfoBox {
    Q_OBJECT
public:
    // Result code of the 否 button; 是 gives QDialog::Accepted.
    static constexpr int ResultNo = 7;

    explicit TfrmYesNoBox(QWidget* owner = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void btnNoClick();

    QPushButton* btnNo = nullptr;
};
