#pragma once

#include "TfrmBaseCardGrid.h"

class QComboBox;
namespace dbctrls {
class DateBox;
}
class QLineEdit;
class QPushButton;
class TdlgBULLETINInfo;
class TdmlBULLETIN_D;

// Internal bulletins (function 10011, "内部公告"), shared by every company: the list with its
// condition panel (category, subject ending, date range) and the bulletin card.
class TfrmBULLETIN : public TfrmBaseCardGrid {
    Q_OBJECT
public:
    explicit TfrmBULLETIN(QWidget* owner = nullptr);
    ~TfrmBULLETIN() override;

    void Initialise() override;
    void Query(int mode) override;

    TdmlBULLETIN_D* dml = nullptr;
    TdlgBULLETINInfo* dlgInfo = nullptr;
    QComboBox* cboCategory = nullptr;
    QLineEdit* edtSubject = nullptr;
    dbctrls::DateBox* edtDateFrom = nullptr;
    dbctrls::DateBox* edtDateTo = nullptr;
    QPushButton* btnSearch = nullptr;
};
