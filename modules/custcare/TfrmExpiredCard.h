#pragma once

#include "TfrmMemberListReport.h"

// "过期会员统计" (20009): activated cards whose end date has passed or falls within the chosen
// horizon ("已过期", "未来三天过期", "未来一周过期", "未来一个月过期", "自定义过期时间" with its date).
// Entry parameter OneWeek "Y" starts on "未来一周过期".
class TfrmExpiredCard : public TfrmMemberListReport {
    Q_OBJECT
public:
    explicit TfrmExpiredCard(QWidget* owner = nullptr);

    void Initialise() override;
    void Query(int mode) override;
};
