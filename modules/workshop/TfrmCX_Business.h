#pragma once

#include "TfrmBaseReport.h"

// "营业报表": per shop and day (per month for "今年" and "去年") the money of card sales, top-ups and
// card and walk-in settle bills, paid and on account. Customer care's business overview opens it with
// a period preset and shops.
class TfrmCX_Business : public TfrmBaseReport {
    Q_OBJECT
public:
    explicit TfrmCX_Business(QWidget* owner = nullptr);

    void Query(int mode) override;
    // Every preset runs the report; "自定义" sets both dates to today first.
    void cbxOrderDateChange(const QString& preset) override;
    bool Monthly() const { return MonthlyPeriod(); }
};
