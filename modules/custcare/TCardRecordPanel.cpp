#include "TCardRecordPanel.h"

#include "ClientDataSet.h"
#include "Field.h"
#include "MemberListReports.h"
#include "ModuleUtils.h"
#include "OperatingReport.h"
#include "TReportDetailGrid.h"
#include "TSkinImage.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

TCardRecordPanel::TCardRecordPanel(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("pnlBillRecode"));
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    setStyleSheet(QStringLiteral("#pnlBillRecode { background: white; border: 1px solid silver; }"));
    auto* layout = new QVBoxLayout(this);
    auto* head = new QHBoxLayout;
    auto* title = new QLabel(QStringLiteral("消费记录"), this);
    title->setStyleSheet(QStringLiteral("font-weight: bold; color: #2A69B7;"));
    head->addWidget(title);
    head->addStretch();
    btnClose = new TSkinImage(this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->setFixedSize(20, 20);
    btnClose->setCursor(Qt::PointingHandCursor);
    LoadSkinImage(btnClose, QStringLiteral("dialog_close1"), TSkinImage::Glyph::Close);
    btnClose->installEventFilter(this);
    head->addWidget(btnClose);
    layout->addLayout(head);

    auto* facts = new QGridLayout;
    const auto label = [&](const QString& name, const QString& caption, int row, int column) {
        facts->addWidget(new QLabel(caption, this), row, column);
        auto* value = new QLabel(this);
        value->setObjectName(name);
        facts->addWidget(value, row, column + 1);
        return value;
    };
    lblCardNumber = label(QStringLiteral("lblCardNumber"), QStringLiteral("卡号："), 0, 0);
    lblCardName = label(QStringLiteral("lblCardName"), QStringLiteral("卡名称："), 0, 2);
    lblClientName = label(QStringLiteral("lblClientName"), QStringLiteral("客户名称："), 1, 0);
    lblMobilePhone = label(QStringLiteral("lblMobilePhone"), QStringLiteral("手机号码："), 1, 2);
    auto* types = new QHBoxLayout;
    rbItemCard = new QRadioButton(QStringLiteral("项目卡"), this);
    rbValueCard = new QRadioButton(QStringLiteral("金额卡"), this);
    for (QRadioButton* r : {rbItemCard, rbValueCard}) {
        r->setEnabled(false);
        types->addWidget(r);
    }
    rbItemCard->setObjectName(QStringLiteral("chkCardType0"));
    rbValueCard->setObjectName(QStringLiteral("chkCardType1"));
    facts->addLayout(types, 2, 0, 1, 4);
    lblTotalSum = label(QStringLiteral("lblTotalSum"), QStringLiteral("办卡金额："), 3, 0);
    lblFillSum = label(QStringLiteral("lblFillSum"), QStringLiteral("充值金额："), 3, 2);
    lblBillCount = label(QStringLiteral("lblBillCount"), QStringLiteral("消费次数："), 4, 0);
    lblBillSum = label(QStringLiteral("lblBillSum"), QStringLiteral("消费金额："), 4, 2);
    lblRemainSum = label(QStringLiteral("lblRemainSum"), QStringLiteral("余额："), 5, 0);
    lblRemainIntegral = label(QStringLiteral("lblRemainIntegral"), QStringLiteral("积分："), 5, 2);
    layout->addLayout(facts);

    pgcBill = new QTabWidget(this);
    pgcBill->setObjectName(QStringLiteral("pgcBill"));
    grdSettleBill = new TReportDetailGrid(QStringLiteral("grdSettleBill"), pgcBill);
    grdSettleBill->AddColumn(QStringLiteral("BillDate"), QStringLiteral("销售日期"), 90);
    grdSettleBill->AddColumn(QStringLiteral("ServiceName"), QStringLiteral("项目名称"), 100);
    grdSettleBill->AddColumn(QStringLiteral("iMoney"), QStringLiteral("应收金额"), 70, true);
    grdSettleBill->AddColumn(QStringLiteral("iPaidMoney"), QStringLiteral("实收金额"), 70, true);
    pgcBill->addTab(grdSettleBill, QStringLiteral("消费项目"));
    grdBillInv = new TReportDetailGrid(QStringLiteral("grdBillInv"), pgcBill);
    grdBillInv->AddColumn(QStringLiteral("BillDate"), QStringLiteral("销售日期"), 90);
    grdBillInv->AddColumn(QStringLiteral("InvName"), QStringLiteral("商品名称"), 100);
    grdBillInv->AddColumn(QStringLiteral("InvStd"), QStringLiteral("规格型号"), 70);
    grdBillInv->AddColumn(QStringLiteral("iMoney"), QStringLiteral("应收金额"), 70, true);
    grdBillInv->AddColumn(QStringLiteral("iPaidMoney"), QStringLiteral("实收金额"), 70, true);
    pgcBill->addTab(grdBillInv, QStringLiteral("消费商品"));
    grdService = new TReportDetailGrid(QStringLiteral("grdService"), pgcBill);
    grdService->AddColumn(QStringLiteral("ServiceID"), QStringLiteral("项目编码"), 70);
    grdService->AddColumn(QStringLiteral("ServiceName"), QStringLiteral("项目名称"), 100);
    grdService->AddColumn(QStringLiteral("ConsumeType"), QStringLiteral("类型"), 60);
    grdService->AddColumn(QStringLiteral("RemainConsumeCount"), QStringLiteral("剩余次数"), 60);
    grdService->AddColumn(QStringLiteral("BeginDate"), QStringLiteral("开始日期"), 90);
    grdService->AddColumn(QStringLiteral("EndDate"), QStringLiteral("失效日期"), 90);
    pgcBill->addTab(grdService, QStringLiteral("项目明细"));
    layout->addWidget(pgcBill, 1);
    hide();
}

bool TCardRecordPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == btnClose) {
        if (event->type() == QEvent::MouseButtonRelease) {
            emit closeClicked();
            return true;
        }
        if (event->type() == QEvent::Enter)
            btnClose->SetCentered(true);
        else if (event->type() == QEvent::Leave)
            btnClose->SetCentered(false);
    }
    return QFrame::eventFilter(watched, event);
}

void TCardRecordPanel::ShowFirstPage(bool goodsFirst) {
    pgcBill->setCurrentWidget(goodsFirst ? static_cast<QWidget*>(grdBillInv) : grdSettleBill);
}

void TCardRecordPanel::Clear() {
    ShownCardNumber.clear();
    for (TReportDetailGrid* g : {grdSettleBill, grdBillInv, grdService})
        g->Close();
}

void TCardRecordPanel::Load(db::Connection& conn, int compId, const db::ClientDataSet& row) {
    if (!row.active() || row.isEmpty())
        return;
    const QString number = row.value(QStringLiteral("CardNumber")).toString();
    if (number == ShownCardNumber)
        return;
    const auto text = [&](const char* field) {
        const db::Field* f = row.findField(QLatin1String(field));
        return f ? f->value() : QVariant();
    };
    lblCardNumber->setText(number);
    lblCardName->setText(text("CardName").toString());
    lblClientName->setText(text("ClientName").toString());
    lblMobilePhone->setText(text("MobilePhone").toString());
    const bool itemCard = text("CardType").toString() == QLatin1String("项目卡");
    rbItemCard->setChecked(itemCard);
    rbValueCard->setChecked(!itemCard);
    lblTotalSum->setText(OperatingAmountText(text("TotalSum").toDouble()));
    lblFillSum->setText(OperatingAmountText(text("FillSum").toDouble()));
    lblBillSum->setText(OperatingAmountText(text("TotalPaidMoney").toDouble()));
    lblRemainSum->setText(OperatingAmountText(text("RemainTotalSum").toDouble()));
    lblBillCount->setText(QString::number(text("CS").toLongLong()) + QStringLiteral(" 笔"));
    lblRemainIntegral->setText(QString::number(text("RemainIntegral").toDouble(), 'g', 15) +
                               QStringLiteral(" 分"));
    const qint64 card = text("CardID").toLongLong();
    grdSettleBill->Open(conn, CardServiceRecordStatement(compId, card));
    grdBillInv->Open(conn, CardGoodsRecordStatement(compId, card));
    grdService->Open(conn, CardItemRecordStatement(compId, card));
    ShownCardNumber = number;
}
