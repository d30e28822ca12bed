#pragma once

#include "TfrmBaseReport.h"

// "商品采购明细" (50006): every posted purchase receipt and return line of the period. Opened with
// {"InvCode","ClientID"} (from the summary) it keeps to that goods item and supplier in every run.
class TfrmCX_Purchase : public TfrmBaseReport {
    Q_OBJECT
public:
    explicit TfrmCX_Purchase(QWidget* owner = nullptr);

    void Query(int mode) override;
};
