#pragma once

#include "TfrmMemberListReport.h"

// "会员流失分析" (20011): cards by the days since their last use (since opening when never used):
// "到店会员" used within N days, "未到店会员" (the default) not used for more than N days. Entry
// parameter TsCount: N (30 when blank or not a whole number).
class TfrmLostVipCard : public TfrmMemberListReport {
    Q_OBJECT
public:
    explicit TfrmLostVipCard(QWidget* owner = nullptr);

    void Initialise() override;
    void Query(int mode) override;
    // Relabels the day box for the chosen kind; the report waits for "统计(F5)".
    void chkCXFSClick();

    QButtonGroup* chkCXFS = nullptr;
    QLabel* lblBQ1 = nullptr;
    QLabel* lblBQ2 = nullptr;
    dbctrls::NumberBox* edtTS = nullptr;
};
