/*
 * Lists member cards by the days to the holder's next birthday. The five radios set the day box
 * through ApplyChoice. Query turns the box's value into a day window on the base MemberListOptions
 * and opens BirthdayStatement for the connection's dialect. Initialise picks the starting radio
 * from the TS entry parameter before the base Initialise runs.
 */
#include "TfrmCX_VipCardBirthday.h"

#include "AssemblyUtils.h"
#include "Connection.h"
#include "DBGrid.h"
#include "DBGridColumns.h"
#include "MemberListReports.h"
#include "ModuleUtils.h"
#include "NumberBox.h"
#include "TSkinImage.h"
#include "TdmlMemberList_D.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace {

// Days for radio ids 0 to 3; id 4 (自定义天数) has no entry here.
const int kPresetDays[] = {0, 1, 3, 7};

} // namespace

TfrmCX_VipCardBirthday::TfrmCX_VipCardBirthday(QWidget* owner) : TfrmMemberListReport(owner, true) {
    setObjectName(QStringLiteral("frmCX_VipCardBirthday"));
    setWindowTitle(QStringLiteral("会员生日提醒"));
    chkTS = AddOptionRadios({QStringLiteral("今天生日"), QStringLiteral("明天生日"),
                             QStringLiteral("未来三天生日"), QStringLiteral("未来七天生日"),
                             QStringLiteral("自定义天数")},
                            0, QStringLiteral("chkTS"), [this] { chkTSClick(); });
    edtTS = AddDaysBox(QStringLiteral("未来"), QStringLiteral("天生日"), 0);
    // The box accepts 0 to 366 days.
    edtTS->setRange(0, 366);
    AddQueryButton();

    grdEdit->columns()->clear();
    AddColumn(QStringLiteral("XZ"), QStringLiteral("选中"), 40)->setCheckBoxes(true);
    AddMemberColumns(QStringLiteral("手机号码"));
    AddColumn(QStringLiteral("CardName"), QStringLiteral("卡名称"), 100);
    AddColumn(QStringLiteral("Birthday"), QStringLiteral("生日"), 90);
    AddColumn(QStringLiteral("TS"), QStringLiteral("天数"), 60);
    // These hidden columns keep their fields in the grid, titled by their own field names.
    for (const char* hidden : {"CardNumber", "ClientID", "ClientNumber", "Sector", "DeptName"})
        AddColumn(QLatin1String(hidden), QLatin1String(hidden), 60)->setVisible(false);

    pnlFooter->show();
    auto* footer = new QHBoxLayout(pnlFooter);
    footer->setContentsMargins(10, 4, 10, 4);
    footer->addWidget(new QLabel(QStringLiteral("提示：双击表格中记录，可选中或取消选中单据。"), pnlFooter));
    auto* arrow = new TSkinImage(pnlFooter);
    LoadSkinImage(arrow, QStringLiteral("arrow_red_left"), TSkinImage::Glyph::None);
    footer->addWidget(arrow);
    btnSendSMS = new QPushButton(QStringLiteral("发送短信祝福"), pnlFooter);
    btnSendSMS->setObjectName(QStringLiteral("btnSendSMS"));
    footer->addWidget(btnSendSMS);
    footer->addStretch();
    connect(btnSendSMS, &QPushButton::clicked, this, [this] { btnQuery2Click(); });
}

void TfrmCX_VipCardBirthday::Initialise() {
    const QString ts = GetParam(QStringLiteral("TS")).trimmed();
    // Example: TS " 7 " trims to "7", which picks radio 3 and so 7 days. An empty or any other
    // value picks radio 0.
    const int choice = ts == QLatin1String("1")   ? 1
                       : ts == QLatin1String("3") ? 2
                       : ts == QLatin1String("7") ? 3
                                                  : 0;
    chkTS->button(choice)->setChecked(true);
    // ApplyChoice is called directly so the day box matches the radio set here.
    ApplyChoice();
    TfrmMemberListReport::Initialise();
}

void TfrmCX_VipCardBirthday::ApplyChoice() {
    // qMax turns -1 (no radio checked) into 0 so kPresetDays is never read below zero. Example: id
    // 2 locks the box at 3, and id 4 unlocks it at 30.
    const int choice = qMax(0, chkTS->checkedId());
    const bool custom = choice == 4;
    edtTS->setReadOnly(!custom);
    edtTS->setValue(custom ? 30 : kPresetDays[choice]);
}

void TfrmCX_VipCardBirthday::chkTSClick() {
    ApplyChoice();
    btnQuery2Click();
}

void TfrmCX_VipCardBirthday::grdEditDblClick() {
    List->ToggleMark();
}

void TfrmCX_VipCardBirthday::Query(int mode) {
    TfrmMemberListReport::Query(mode);
    db::Connection* conn = GetConnection();
    if (SettingUp || !conn)
        return;
    MemberListOptions o = BaseOptions(mode);
    // The whole number in the day box, whether preset or typed.
    const int days = edtTS->wholeValue();
    // Today alone, or from tomorrow to the chosen day.
    o.FromDay = days == 0 ? 0 : 1;
    o.ToDay = days;
    OpenStatement(BirthdayStatement(conn->dialect(), o));
}

#include "moc_TfrmCX_VipCardBirthday.cpp"
