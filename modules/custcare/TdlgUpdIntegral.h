#pragma once

#include "TfrmBaseDialog2.h"

#include <functional>

class QPlainTextEdit;
namespace dbctrls {
class NumberBox;
}

// "调整积分": a whole number of points (negative takes points off) and the reason, both required.
// 确认 posts them through Post, which says why when it refuses; the dialog then stays open with
// what was typed, and closes once they are posted.
class TdlgUpdIntegral : public TfrmBaseDialog2 {
    Q_OBJECT
public:
    explicit TdlgUpdIntegral(QWidget* owner = nullptr);

    void btnOKClick();

    // Posts the points and the reason; false when refused (the refusal said).
    std::function<bool(int points, const QString& reason)> Post;

    dbctrls::NumberBox* edtIntegral = nullptr;
    QPlainTextEdit* edtMemo = nullptr;
};
