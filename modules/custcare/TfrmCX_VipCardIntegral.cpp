/*
 * Lists cards with their points through the member-list report base and shows two detail grids for
 * the current card under a vertical splitter. Query opens the card list from PointsCardsStatement,
 * then LoadDetails reads the current record's CardID and opens the movements and redemptions
 * statements in grdIntegral and grdRedeemOrder. A BillRecode command message reloads those
 * details. Both detail grids are closed whenever there is no card to show.
 */
#include "TfrmCX_VipCardIntegral.h"

#include "AssemblyUtils.h"
#include "ClientDataSet.h"
#include "Connection.h"
#include "DBGrid.h"
#include "DBGridColumns.h"
#include "IModuleForm.h"
#include "PointsReport.h"
#include "TReportDetailGrid.h"
#include "TdmlMemberList_D.h"

#include <QButtonGroup>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

TfrmCX_VipCardIntegral::TfrmCX_VipCardIntegral(QWidget* owner) : TfrmMemberListReport(owner, false) {
    setObjectName(QStringLiteral("frmCX_VipCardIntegral"));
    setWindowTitle(QStringLiteral("会员积分统计"));
    // The strip: shops, card date, card type, search, button.
    ConditionLayout->removeWidget(pnlCXTJ);
    AddShopPanel(QStringLiteral("门店："));
    AddReportPeriod(QStringLiteral("办卡日期："));
    AddCondition(pnlCXTJ);
    chkCardType =
        AddOptionRadios({QStringLiteral("项目卡"), QStringLiteral("金额卡"), QStringLiteral("所有类型")}, 2,
                        QStringLiteral("chkCardType"), [this] { btnQuery2Click(); });
    AddReportSearch(QStringLiteral("请输入卡号、车牌号、客户名称或手机号，然后回车"));
    AddQueryButton();

    grdEdit->columns()->clear();
    AddColumn(QStringLiteral("CardNumber"), QStringLiteral("卡号"), 100);
    AddColumn(QStringLiteral("CardName"), QStringLiteral("卡名称"), 100);
    AddColumn(QStringLiteral("ClientName"), QStringLiteral("客户名称"), 100);
    AddColumn(QStringLiteral("MobilePhone"), QStringLiteral("手机号"), 100);
    AddColumn(QStringLiteral("VehicleNumber"), QStringLiteral("车牌号"), 90);
    AddColumn(QStringLiteral("CardDate"), QStringLiteral("办卡日期"), 130);
    AddColumn(QStringLiteral("TotalIntegral"), QStringLiteral("生成积分"), 80);
    AddColumn(QStringLiteral("RedeemIntegral"), QStringLiteral("已兑换积分"), 80);
    AddColumn(QStringLiteral("RemainIntegral"), QStringLiteral("剩余积分"), 80);
    AddColumn(QStringLiteral("DeptName"), QStringLiteral("所属门店"), 90);
    AddColumn(QStringLiteral("CardType"), QStringLiteral("卡类型"), 70);
    AddColumn(QStringLiteral("ClientNumber"), QStringLiteral("客户"), 80)->setVisible(false);
    AddColumn(QStringLiteral("Sector"), QStringLiteral("门店编号"), 80)->setVisible(false);

    // The details below the list, behind a splitter.
    pgcDetail = new QTabWidget(pnlEditEx);
    pgcDetail->setObjectName(QStringLiteral("pgcDetail"));
    grdIntegral = new TReportDetailGrid(QStringLiteral("grdIntegral"), pgcDetail);
    grdIntegral->AddColumn(QStringLiteral("OrderDate"), QStringLiteral("日期"), 130);
    grdIntegral->AddColumn(QStringLiteral("IntegralSum"), QStringLiteral("生成积分"), 90);
    grdIntegral->AddColumn(QStringLiteral("OrderType"), QStringLiteral("类型"), 90);
    grdIntegral->AddColumn(QStringLiteral("PERSON_NAME"), QStringLiteral("业务员"), 90);
    pgcDetail->addTab(grdIntegral, QStringLiteral("积分明细"));
    grdRedeemOrder = new TReportDetailGrid(QStringLiteral("grdRedeemOrder"), pgcDetail);
    grdRedeemOrder->AddColumn(QStringLiteral("OrderDate"), QStringLiteral("兑换日期"), 130);
    grdRedeemOrder->AddColumn(QStringLiteral("GoodsID"), QStringLiteral("商品编码"), 80);
    grdRedeemOrder->AddColumn(QStringLiteral("GoodsName"), QStringLiteral("商品名称"), 120);
    grdRedeemOrder->AddColumn(QStringLiteral("GoodsUnit"), QStringLiteral("单位"), 50);
    grdRedeemOrder->AddColumn(QStringLiteral("Amount"), QStringLiteral("数量"), 60);
    grdRedeemOrder->AddColumn(QStringLiteral("Integral"), QStringLiteral("扣减积分"), 80);
    grdRedeemOrder->AddColumn(QStringLiteral("GoodsPrice"), QStringLiteral("销售价格"), 80)
        ->setVisible(false);
    grdRedeemOrder->AddColumn(QStringLiteral("DepotName"), QStringLiteral("仓库"), 80)->setVisible(false);
    pgcDetail->addTab(grdRedeemOrder, QStringLiteral("兑换明细"));
    // The movements page is shown first.
    pgcDetail->setCurrentWidget(grdIntegral);
    // static_cast assumes the layout of pnlEditEx is a QVBoxLayout.
    auto* editEx = static_cast<QVBoxLayout*>(pnlEditEx->layout());
    auto* splitter = new QSplitter(Qt::Vertical, pnlEditEx);
    splitter->setObjectName(QStringLiteral("Splitter"));
    // pgc leaves the layout before it joins the splitter, so the splitter holds the list on top
    // and the details below.
    editEx->removeWidget(pgc);
    splitter->addWidget(pgc);
    splitter->addWidget(pgcDetail);
    // Stretch 3 to 2: of 500 spare pixels, the list gets 300 and the details 200.
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
    editEx->addWidget(splitter);
}

void TfrmCX_VipCardIntegral::Query(int mode) {
    TfrmMemberListReport::Query(mode);
    db::Connection* conn = GetConnection();
    // Nothing more runs while SettingUp is set or when there is no connection.
    if (SettingUp || !conn)
        return;
    PointsReportOptions o;
    o.CompID = GetCompID();
    o.Filter = CurrentFilter(mode);
    const int type = chkCardType->checkedId();
    // Id 0 or 1 names the card type; 2 or -1 leaves CardType empty.
    o.CardType = type == 0 ? QStringLiteral("项目卡") : type == 1 ? QStringLiteral("金额卡") : QString();
    OpenStatement(PointsCardsStatement(conn->dialect(), o));
    // The details follow the list just opened, for its current record.
    LoadDetails();
}

void TfrmCX_VipCardIntegral::ShowMessage(quint8 kind, const QString& text) {
    TfrmMemberListReport::ShowMessage(kind, text);
    // The base handles every message first. Only a command message with the text BillRecode
    // reloads the details.
    if (kind == nkCommand && text == QLatin1String("BillRecode"))
        Guarded([this] { LoadDetails(); });
}

void TfrmCX_VipCardIntegral::LoadDetails() {
    const db::ClientDataSet& cards = *Report->qryClientData;
    db::Connection* conn = GetConnection();
    // No connection, a closed data set or an empty one closes both detail grids, so the previous
    // card's rows do not stay on show.
    if (!conn || !cards.active() || cards.isEmpty()) {
        grdIntegral->Close();
        grdRedeemOrder->Close();
        return;
    }
    // CardID of the current record; toLongLong gives 0 when the value is not a number.
    const qint64 card = cards.value(QStringLiteral("CardID")).toLongLong();
    grdIntegral->Open(*conn, PointsMovementsStatement(GetCompID(), card));
    grdRedeemOrder->Open(*conn, PointsRedemptionsStatement(GetCompID(), card));
}

#include "moc_TfrmCX_VipCardIntegral.cpp"
