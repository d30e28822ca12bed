/*
 * Expired-service report: adds the expiry-horizon radios and date, a search box and a query
 * button, and lays out one grid row per card item with its allowed, used and remaining counts.
 * Initialise always starts on the expired horizon. Query builds the statement for the connection's
 * dialect from BaseOptions, which carries the horizon, its date and the filter.
 */
#include "TfrmExpiredServices.h"

#include "AssemblyUtils.h"
#include "Connection.h"
#include "DBGrid.h"
#include "DBGridColumns.h"
#include "ExpiredServicesReport.h"

TfrmExpiredServices::TfrmExpiredServices(QWidget* owner) : TfrmMemberListReport(owner, false) {
    setObjectName(QStringLiteral("frmExpiredServices"));
    setWindowTitle(QStringLiteral("过期项目统计"));
    AddExpiryHorizon();
    AddReportSearch(QStringLiteral("请输入客户名称、手机号码或助记码，然后敲回车"));
    AddQueryButton();

    // Clears the base columns so only the item columns below show.
    grdEdit->columns()->clear();
    AddColumn(QStringLiteral("CardNumber"), QStringLiteral("卡号"), 100);
    AddColumn(QStringLiteral("CardName"), QStringLiteral("卡名称"), 100);
    AddColumn(QStringLiteral("VehicleNumber"), QStringLiteral("车牌号"), 90);
    AddColumn(QStringLiteral("ClientName"), QStringLiteral("客户名称"), 100);
    AddColumn(QStringLiteral("MobilePhone"), QStringLiteral("手机号码"), 100);
    AddColumn(QStringLiteral("CardDate"), QStringLiteral("办卡日期"), 90);
    AddColumn(QStringLiteral("ServiceName"), QStringLiteral("项目名称"), 120);
    AddColumn(QStringLiteral("ConsumeType"), QStringLiteral("类型"), 60);
    AddColumn(QStringLiteral("ConsumeCount"), QStringLiteral("允许消费次数"), 90);
    AddColumn(QStringLiteral("HaveConsumeCount"), QStringLiteral("已消费次数"), 80);
    AddColumn(QStringLiteral("RemainConsumeCount"), QStringLiteral("剩余次数"), 70);
    AddColumn(QStringLiteral("BeginDate"), QStringLiteral("开始日期"), 90);
    AddColumn(QStringLiteral("EndDate"), QStringLiteral("失效日期"), 90);
    // The item code is loaded but hidden.
    AddColumn(QStringLiteral("ServiceID"), QStringLiteral("项目编码"), 70)->setVisible(false);
}

void TfrmExpiredServices::Initialise() {
    // Unlike the expired-card report, no entry parameter changes the starting horizon.
    SetHorizon(ExpiryHorizon::Expired);
    TfrmMemberListReport::Initialise();
}

void TfrmExpiredServices::Query(int mode) {
    TfrmMemberListReport::Query(mode);
    db::Connection* conn = GetConnection();
    // Nothing is opened while SettingUp is set or without a connection.
    if (SettingUp || !conn)
        return;
    const MemberListOptions o = BaseOptions(mode);
    OpenStatement(ExpiredServicesStatement(conn->dialect(), o));
}

#include "moc_TfrmExpiredServices.cpp"
