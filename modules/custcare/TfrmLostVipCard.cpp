/*
 * Member-loss report: two radios choose cards used within N days or not used for more than N days,
 * and a days box holds N. Choosing a radio relabels the box's text on both sides. Initialise sets
 * N from the TsCount parameter, and Query passes Days and Came to the statement built for the
 * connection's dialect.
 */
#include "TfrmLostVipCard.h"

#include "AssemblyUtils.h"
#include "Connection.h"
#include "DBGrid.h"
#include "DBGridColumns.h"
#include "MemberListReports.h"
#include "NumberBox.h"

#include <QButtonGroup>
#include <QLabel>

TfrmLostVipCard::TfrmLostVipCard(QWidget* owner) : TfrmMemberListReport(owner, true) {
    setObjectName(QStringLiteral("frmLostVipCard"));
    setWindowTitle(QStringLiteral("会员流失分析"));
    // Radio ids are 0 "到店会员" and 1 "未到店会员"; id 1 starts checked.
    chkCXFS = AddOptionRadios({QStringLiteral("到店会员"), QStringLiteral("未到店会员")}, 1,
                              QStringLiteral("chkCXFS"), [this] { chkCXFSClick(); });
    // The labels on both sides of the box are kept so chkCXFSClick can reword them.
    edtTS = AddDaysBox(QStringLiteral("超"), QStringLiteral("天未到店会员"), 30, &lblBQ1, &lblBQ2);
    AddQueryButton();

    grdEdit->columns()->clear();
    AddMemberColumns(QStringLiteral("手机号码"));
    AddColumn(QStringLiteral("CardName"), QStringLiteral("卡名称"), 100)
        ->setFooter({grid::FooterKind::Text, QStringLiteral("合计：")});
    AddColumn(QStringLiteral("CS"), QStringLiteral("到店次数"), 70)->setFooter({grid::FooterKind::Sum, {}});
    AddColumn(QStringLiteral("TotalPaidMoney"), QStringLiteral("消费金额"), 90, true);
    AddColumn(QStringLiteral("ActivationDate"), QStringLiteral("开卡日期"), 90);
    AddColumn(QStringLiteral("MinDate"), QStringLiteral("首次到店时间"), 130);
    AddColumn(QStringLiteral("MaxDate"), QStringLiteral("最近一次到店时间"), 130);
    AddColumn(QStringLiteral("TS"), QStringLiteral("距今几日未到店"), 100);
    for (const char* hidden : {"CardNumber", "ClientNumber", "Telephone"})
        AddColumn(QLatin1String(hidden), QLatin1String(hidden), 60)->setVisible(false);
}

void TfrmLostVipCard::Initialise() {
    bool whole = false;
    // toInt fails on a blank or non-integer value, leaving whole false and N at 30; for example "
    // 45 " trims to 45.
    const int days = GetParam(QStringLiteral("TsCount")).trimmed().toInt(&whole);
    edtTS->setValue(whole ? days : 30);
    TfrmMemberListReport::Initialise();
}

void TfrmLostVipCard::chkCXFSClick() {
    // Id 0 means the "came within N days" kind; with no radio checked, came is false.
    const bool came = chkCXFS->checkedId() == 0;
    lblBQ1->setText(came ? QStringLiteral("在") : QStringLiteral("超"));
    lblBQ2->setText(came ? QStringLiteral("天内到店会员") : QStringLiteral("天未到店会员"));
}

void TfrmLostVipCard::Query(int mode) {
    TfrmMemberListReport::Query(mode);
    db::Connection* conn = GetConnection();
    if (SettingUp || !conn)
        return;
    MemberListOptions o = BaseOptions(mode);
    o.Days = edtTS->wholeValue();
    // The same id test as the labels, so the query follows the wording shown.
    o.Came = chkCXFS->checkedId() == 0;
    OpenStatement(LostVipCardStatement(conn->dialect(), o));
}

#include "moc_TfrmLostVipCard.cpp"
