/*
 * Fills the "消费记录" detail panel from one row of a member card list: ten facts taken from the row's
 * fields and three read-only pages opened for the row's card. The pages are the settle bills'
 * service lines, their goods lines and the card's items. Load skips all work when the row's card
 * number equals ShownCardNumber. Clear closes the pages and forgets that number, so the next Load
 * reloads even the same card.
 */
#include "TCardRecordPanel.h"

#include "ClientDataSet.h"
#include "DisplayFormat.h"
#include "Field.h"
#include "MemberListReports.h"
#include "OperatingReport.h"
#include "TReportDetailGrid.h"

#include <QLabel>
#include <QRadioButton>
#include <QTabWidget>

TCardRecordPanel::TCardRecordPanel(QWidget* parent)
    : TCardDetailPanel(QStringLiteral("pnlBillRecode"), QStringLiteral("消费记录"), parent) {
    // Ten facts make five grid rows of two caption/value pairs each.
    lblCardNumber = AddFact(QStringLiteral("lblCardNumber"), QStringLiteral("卡号："));
    lblCardName = AddFact(QStringLiteral("lblCardName"), QStringLiteral("卡名称："));
    lblClientName = AddFact(QStringLiteral("lblClientName"), QStringLiteral("客户名称："));
    lblMobilePhone = AddFact(QStringLiteral("lblMobilePhone"), QStringLiteral("手机号码："));
    lblTotalSum = AddFact(QStringLiteral("lblTotalSum"), QStringLiteral("办卡金额："));
    lblFillSum = AddFact(QStringLiteral("lblFillSum"), QStringLiteral("充值金额："));
    lblBillCount = AddFact(QStringLiteral("lblBillCount"), QStringLiteral("消费次数："));
    lblBillSum = AddFact(QStringLiteral("lblBillSum"), QStringLiteral("消费金额："));
    lblRemainSum = AddFact(QStringLiteral("lblRemainSum"), QStringLiteral("余额："));
    lblRemainIntegral = AddFact(QStringLiteral("lblRemainIntegral"), QStringLiteral("积分："));
    rbItemCard->setObjectName(QStringLiteral("chkCardType0"));
    rbValueCard->setObjectName(QStringLiteral("chkCardType1"));
    pgcLines->setObjectName(QStringLiteral("pgcBill"));

    grdSettleBill = AddPage(QStringLiteral("grdSettleBill"), QStringLiteral("消费项目"));
    grdSettleBill->AddColumn(QStringLiteral("BillDate"), QStringLiteral("销售日期"), 90);
    grdSettleBill->AddColumn(QStringLiteral("ServiceName"), QStringLiteral("项目名称"), 100);
    // Columns flagged true show the money format and a sum in the grid's footer row.
    grdSettleBill->AddColumn(QStringLiteral("iMoney"), QStringLiteral("应收金额"), 70, true);
    grdSettleBill->AddColumn(QStringLiteral("iPaidMoney"), QStringLiteral("实收金额"), 70, true);
    grdBillInv = AddPage(QStringLiteral("grdBillInv"), QStringLiteral("消费商品"));
    grdBillInv->AddColumn(QStringLiteral("BillDate"), QStringLiteral("销售日期"), 90);
    grdBillInv->AddColumn(QStringLiteral("InvName"), QStringLiteral("商品名称"), 100);
    grdBillInv->AddColumn(QStringLiteral("InvStd"), QStringLiteral("规格型号"), 70);
    grdBillInv->AddColumn(QStringLiteral("iMoney"), QStringLiteral("应收金额"), 70, true);
    grdBillInv->AddColumn(QStringLiteral("iPaidMoney"), QStringLiteral("实收金额"), 70, true);
    grdService = AddPage(QStringLiteral("grdService"), QStringLiteral("项目明细"));
    grdService->AddColumn(QStringLiteral("ServiceID"), QStringLiteral("项目编码"), 70);
    grdService->AddColumn(QStringLiteral("ServiceName"), QStringLiteral("项目名称"), 100);
    grdService->AddColumn(QStringLiteral("ConsumeType"), QStringLiteral("类型"), 60);
    grdService->AddColumn(QStringLiteral("RemainConsumeCount"), QStringLiteral("剩余次数"), 60);
    grdService->AddColumn(QStringLiteral("BeginDate"), QStringLiteral("开始日期"), 90);
    grdService->AddColumn(QStringLiteral("EndDate"), QStringLiteral("失效日期"), 90);
}

void TCardRecordPanel::ShowFirstPage(bool goodsFirst) {
    pgcLines->setCurrentWidget(goodsFirst ? static_cast<QWidget*>(grdBillInv) : grdSettleBill);
}

// Forgetting ShownCardNumber is what lets a following Load of the same card refill the panel
// instead of returning early.
void TCardRecordPanel::Clear() {
    ShownCardNumber.clear();
    for (TReportDetailGrid* g : {grdSettleBill, grdBillInv, grdService})
        g->Close();
}

void TCardRecordPanel::Load(db::Connection& conn, int compId, const db::ClientDataSet& row) {
    // An inactive or empty data set leaves the panel as it was.
    if (!row.active() || row.isEmpty())
        return;
    const QString number = row.value(QStringLiteral("CardNumber")).toString();
    // The same card as shown means the labels and pages are current, so the three queries are not
    // rerun.
    if (number == ShownCardNumber)
        return;
    // A field missing from the row gives an invalid QVariant, which shows as empty text or as 0 in
    // the conversions below.
    const auto text = [&](const char* field) {
        const db::Field* f = row.findField(QLatin1String(field));
        return f ? f->value() : QVariant();
    };
    lblCardNumber->setText(number);
    lblCardName->setText(text("CardName").toString());
    lblClientName->setText(text("ClientName").toString());
    lblMobilePhone->setText(text("MobilePhone").toString());
    // Any card type other than "项目卡" checks the value-card button.
    SetCardKind(text("CardType").toString() == QStringLiteral("项目卡"));
    lblTotalSum->setText(OperatingAmountText(text("TotalSum").toDouble()));
    lblFillSum->setText(OperatingAmountText(text("FillSum").toDouble()));
    lblBillSum->setText(OperatingAmountText(text("TotalPaidMoney").toDouble()));
    lblRemainSum->setText(OperatingAmountText(text("RemainTotalSum").toDouble()));
    // CS is the count of bills; for example 3 shows as "3 笔".
    lblBillCount->setText(QString::number(text("CS").toLongLong()) + QStringLiteral(" 笔"));
    lblRemainIntegral->setText(db::DisplayFormat::plainNumber(text("RemainIntegral").toDouble()) +
                               QStringLiteral(" 分"));
    const qint64 card = text("CardID").toLongLong();
    grdSettleBill->Open(conn, CardServiceRecordStatement(compId, card));
    grdBillInv->Open(conn, CardGoodsRecordStatement(compId, card));
    grdService->Open(conn, CardItemRecordStatement(compId, card));
    // The number is recorded only after all three pages were opened.
    ShownCardNumber = number;
}

#include "moc_TCardRecordPanel.cpp"
