#pragma once

#include "TfrmBaseDialog2.h"

class QPlainTextEdit;

// "关闭原因": the reason an appointment is closed as a no-show. The caller reads the memo after OK.
class TdlgCloseCause : public TfrmBaseDialog2 {
    Q_OBJECT
public:
    explicit TdlgCloseCause(QWidget* owner = nullptr);

    QString Cause() const;

    QPlainTextEdit* memCause = nullptr;
};
