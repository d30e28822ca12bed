#pragma once

#include "TfrmBaseCardEdit.h"

class QComboBox;

// The bulletin card: number, date, category (a list of the categories used so far that takes
// typed text), publisher, expiry date, addressees, subject, content and the last saver.
class TdlgBULLETINInfo : public TfrmBaseCardEdit {
    Q_OBJECT
public:
    explicit TdlgBULLETINInfo(QWidget* owner = nullptr);

    void Initialise() override;
    void ApplyRights() override;

    QComboBox* cboCategory = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
