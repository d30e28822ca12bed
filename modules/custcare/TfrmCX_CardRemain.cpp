/*
 * Reports member cards with their balances. The constructor adds the "只显示余额不足记录" checkbox, which
 * reruns the query on every click, the search box, the query button and its own columns.
 * Initialise ticks the box from the NoMoney parameter before the base class starts. Query runs the
 * base query, then opens CardRemainStatement for the connection's dialect.
 */
#include "TfrmCX_CardRemain.h"

#include "AssemblyUtils.h"
#include "Connection.h"
#include "DBGrid.h"
#include "DBGridColumns.h"
#include "MemberListReports.h"

#include <QCheckBox>
#include <QHBoxLayout>

TfrmCX_CardRemain::TfrmCX_CardRemain(QWidget* owner) : TfrmMemberListReport(owner, true) {
    setObjectName(QStringLiteral("frmCX_CardRemain"));
    setWindowTitle(QStringLiteral("会员余额统计"));
    chkNoMoney = new QCheckBox(QStringLiteral("只显示余额不足记录"), pnlCXTJ);
    chkNoMoney->setObjectName(QStringLiteral("chkNoMoney"));
    OptionsLayout->addWidget(chkNoMoney);
    connect(chkNoMoney, &QCheckBox::clicked, this, [this] { btnQuery2Click(); });
    AddReportSearch(QStringLiteral("请输入卡号、车牌号、客户名称或手机号，然后敲回车"));
    AddQueryButton();

    // The base columns are dropped so that only the ones added below show.
    grdEdit->columns()->clear();
    AddMemberColumns(QStringLiteral("手机号"));
    AddColumn(QStringLiteral("CardNumber"), QStringLiteral("卡号"), 100);
    AddColumn(QStringLiteral("CardName"), QStringLiteral("卡名称"), 100)
        ->setFooter({grid::FooterKind::Text, QStringLiteral("合计：")});
    AddColumn(QStringLiteral("TotalSum"), QStringLiteral("办卡金额"), 90, true);
    AddColumn(QStringLiteral("RemainTotalSum"), QStringLiteral("剩余金额"), 90, true);
    for (const char* hidden : {"ClientNumber", "DeptName", "Sector", "CardType"})
        AddColumn(QLatin1String(hidden), QLatin1String(hidden), 60)->setVisible(false);
}

void TfrmCX_CardRemain::Initialise() {
    // Only "Y" ticks the box. It is set before the base Initialise, so any query run from there
    // already applies it.
    chkNoMoney->setChecked(GetParam(QStringLiteral("NoMoney")) == QLatin1String("Y"));
    TfrmMemberListReport::Initialise();
}

void TfrmCX_CardRemain::Query(int mode) {
    TfrmMemberListReport::Query(mode);
    db::Connection* conn = GetConnection();
    // While setting up, or with no connection, only the base part of the query runs.
    if (SettingUp || !conn)
        return;
    MemberListOptions o = BaseOptions(mode);
    o.NoMoney = chkNoMoney->isChecked();
    OpenStatement(CardRemainStatement(conn->dialect(), o));
}

#include "moc_TfrmCX_CardRemain.cpp"
