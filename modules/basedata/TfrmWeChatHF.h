#pragma once

#include "TfrmBaseForm.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class TdmlWeChatHF_D;

// The WeChat reply texts (function 30013), one pair for the whole database.
class TfrmWeChatHF : public TfrmBaseForm {
    Q_OBJECT
public:
    explicit TfrmWeChatHF(QWidget* owner = nullptr);

    // Shows the stored texts; without a row both boxes are empty and the row counts as new.
    void LoadReplies();
    // "保存": writes both texts; a failure keeps the typed texts and says so.
    void SaveReplies();

    bool IsNewRow = true;

    TdmlWeChatHF_D* dml = nullptr;
    QPlainTextEdit* memYZHF = nullptr;
    QPlainTextEdit* memYYHF = nullptr;
    QPushButton* btnSave = nullptr;
    QLabel* imgBack = nullptr;
    QLabel* imgBack2 = nullptr;
};
