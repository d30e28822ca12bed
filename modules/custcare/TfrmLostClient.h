#pragma once

#include "TfrmMemberListReport.h"

// "客户流失分析" (20010): vehicles whose last bill is at least the given number of days old
// ("超" N "天未到店客户", 30 at first).
class TfrmLostClient : public TfrmMemberListReport {
    Q_OBJECT
public:
    explicit TfrmLostClient(QWidget* owner = nullptr);

    void Query(int mode) override;

    dbctrls::NumberBox* edtTS = nullptr;
};
