/*
 * Lost-client report: a days box ("超" N "天未到店客户", 30 at first) and a query button above member
 * columns with visit counts and first and last visit times. Query copies the box's whole number
 * into the options' Days and opens the statement for the connection's dialect.
 */
#include "TfrmLostClient.h"

#include "AssemblyUtils.h"
#include "Connection.h"
#include "DBGrid.h"
#include "DBGridColumns.h"
#include "MemberListReports.h"
#include "NumberBox.h"

TfrmLostClient::TfrmLostClient(QWidget* owner) : TfrmMemberListReport(owner, false) {
    setObjectName(QStringLiteral("frmLostClient"));
    setWindowTitle(QStringLiteral("客户流失分析"));
    edtTS = AddDaysBox(QStringLiteral("超"), QStringLiteral("天未到店客户"), 30);
    AddQueryButton();

    grdEdit->columns()->clear();
    AddMemberColumns(QStringLiteral("手机号码"));
    AddColumn(QStringLiteral("MemberSign"), QStringLiteral("会员"), 50)
        ->setFooter({grid::FooterKind::Text, QStringLiteral("合计：")});
    AddColumn(QStringLiteral("TotalPaidMoney"), QStringLiteral("消费金额"), 90, true);
    // The visit-count footer sums the column over all rows.
    AddColumn(QStringLiteral("CS"), QStringLiteral("到店次数"), 70)->setFooter({grid::FooterKind::Sum, {}});
    AddColumn(QStringLiteral("MinDate"), QStringLiteral("首次到店时间"), 130);
    AddColumn(QStringLiteral("MaxDate"), QStringLiteral("最近一次到店时间"), 130);
    AddColumn(QStringLiteral("TS"), QStringLiteral("距今几日未到店"), 100);
    // Client number and telephone are loaded but hidden.
    AddColumn(QStringLiteral("ClientNumber"), QStringLiteral("客户编码"), 80)->setVisible(false);
    AddColumn(QStringLiteral("Telephone"), QStringLiteral("电话传真"), 90)->setVisible(false);
}

void TfrmLostClient::Query(int mode) {
    TfrmMemberListReport::Query(mode);
    db::Connection* conn = GetConnection();
    // Skipped while SettingUp is set or without a connection.
    if (SettingUp || !conn)
        return;
    MemberListOptions o = BaseOptions(mode);
    o.Days = edtTS->wholeValue();
    OpenStatement(LostClientStatement(conn->dialect(), o));
}

#include "moc_TfrmLostClient.cpp"
