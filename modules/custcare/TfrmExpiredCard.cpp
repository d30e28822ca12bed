/*
 * Expired-card report: adds the expiry-horizon radios with their date box and a query button, and
 * replaces the grid columns with member columns plus card fields. Initialise chooses the starting
 * horizon from the OneWeek parameter before the base Initialise. Query builds an expired-card
 * statement for the connection's dialect from the shared options.
 */
#include "TfrmExpiredCard.h"

#include "AssemblyUtils.h"
#include "Connection.h"
#include "DBGrid.h"
#include "DBGridColumns.h"
#include "MemberListReports.h"
#include "TdmlMemberList_D.h"

TfrmExpiredCard::TfrmExpiredCard(QWidget* owner) : TfrmMemberListReport(owner, true) {
    setObjectName(QStringLiteral("frmExpiredCard"));
    setWindowTitle(QStringLiteral("过期会员统计"));
    AddExpiryHorizon();
    AddQueryButton();

    // The base columns are cleared so that only the columns added below appear.
    grdEdit->columns()->clear();
    AddMemberColumns(QStringLiteral("手机号码"));
    AddColumn(QStringLiteral("CardName"), QStringLiteral("卡名称"), 100);
    AddColumn(QStringLiteral("CardType"), QStringLiteral("卡类型"), 70);
    AddColumn(QStringLiteral("CardDate"), QStringLiteral("办卡日期"), 90);
    AddColumn(QStringLiteral("ActivationDate"), QStringLiteral("开卡日期"), 90);
    AddColumn(QStringLiteral("EndDate"), QStringLiteral("失效日期"), 90)
        ->setFooter({grid::FooterKind::Text, QStringLiteral("合计：")});
    AddColumn(QStringLiteral("TotalSum"), QStringLiteral("办卡金额"), 90, true);
    AddColumn(QStringLiteral("CS"), QStringLiteral("消费次数"), 70);
    AddColumn(QStringLiteral("RemainTotalSum"), QStringLiteral("剩余金额"), 90, true);
    // Key columns are added but hidden, so they stay out of view.
    for (const char* hidden : {"CardID", "CardNumber", "ClientID"})
        AddColumn(QLatin1String(hidden), QLatin1String(hidden), 60)->setVisible(false);
}

void TfrmExpiredCard::Initialise() {
    // The horizon is set before the first run.
    SetHorizon(GetParam(QStringLiteral("OneWeek")) == QLatin1String("Y") ? ExpiryHorizon::OneWeek
                                                                         : ExpiryHorizon::Expired);
    TfrmMemberListReport::Initialise();
}

void TfrmExpiredCard::Query(int mode) {
    TfrmMemberListReport::Query(mode);
    db::Connection* conn = GetConnection();
    // The base Query runs first; nothing is opened while SettingUp is set or when there is no
    // connection.
    if (SettingUp || !conn)
        return;
    const MemberListOptions o = BaseOptions(mode);
    OpenStatement(ExpiredCardStatement(conn->dialect(), o));
}

#include "moc_TfrmExpiredCard.cpp"
