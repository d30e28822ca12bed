#pragma once

#include "TfrmMemberListReport.h"

// "过期项目统计" (20018): the items of opened project cards whose own end date has passed or falls
// within the chosen horizon, one row per card item with its counts.
class TfrmExpiredServices : public TfrmMemberListReport {
    Q_OBJECT
public:
    explicit TfrmExpiredServices(QWidget* owner = nullptr);

    void Initialise() override;
    void Query(int mode) override;
};
