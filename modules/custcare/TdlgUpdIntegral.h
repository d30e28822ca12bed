#pragma once

#include "TfrmBaseDialog2.h"

class QPlainTextEdit;
namespace dbctrls {
class NumberBox;
}

// "调整积分": a whole number of points (negative takes points off) and the reason, both required.
class TdlgUpdIntegral : public TfrmBaseDialog2 {
    Q_OBJECT
public:
    explicit TdlgUpdIntegral(QWidget* owner = nullptr);

    void btnOKClick();

    dbctrls::NumberBox* edtIntegral = nullptr;
    QPlainTextEdit* edtMemo = nullptr;
};
