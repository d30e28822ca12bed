#pragma once

#include "TfrmMemberListReport.h"

class QPushButton;

// "会员生日提醒" (20013): cards whose holder's birthday is today, tomorrow, within three or seven days
// or within a number of days of the user's choice, found by the days to the next birthday. A double
// click marks or unmarks a row (XZ) in the loaded list only. Entry parameter TS "1", "3" or "7" starts
// on tomorrow, three or seven days; anything else on today.
class TfrmCX_VipCardBirthday : public TfrmMemberListReport {
    Q_OBJECT
public:
    explicit TfrmCX_VipCardBirthday(QWidget* owner = nullptr);

    void Initialise() override;
    void Query(int mode) override;
    void grdEditDblClick() override;
    // A choice sets the day box (0, 1, 3, 7 locked; 30 and editable for "自定义天数"), then the report.
    void chkTSClick();

    QButtonGroup* chkTS = nullptr;
    dbctrls::NumberBox* edtTS = nullptr;
    QPushButton* btnSendSMS = nullptr;

private:
    void ApplyChoice();
};
