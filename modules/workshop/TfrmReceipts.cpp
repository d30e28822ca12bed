/*
 * Builds the collection window over a TdmlReceipts_D data module that the base holds as Report.
 * The constructor lays out the condition bar, a grid whose only editable columns are the tick and
 * the amount collected now, and a footer with the collected total and the 还款 button. Ticks and
 * amounts live in Bills. A double click toggles the current row, every row change refreshes the
 * total, and a move to another row sets the grid's editability through FollowRow. btnHKClick
 * checks Bills for a refusal, asks AskPayment about the total, posts the ticked rows and reruns
 * Query(0) once the posting is done.
 */
#include "TfrmReceipts.h"

#include "AssemblyUtils.h"
#include "DBGrid.h"
#include "DBGridColumn.h"
#include "DBGridColumns.h"
#include "MessageBoxes.h"
#include "ReportLinks.h"
#include "RuleOutcomes.h"
#include "SettleBillRecords.h"
#include "TdlgSettleBill_Payment.h"
#include "TdmlReceipts_D.h"
#include "WorkshopUtils.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>

TfrmReceipts::TfrmReceipts(QWidget* owner) : TfrmBaseReport(new TdmlReceipts_D, owner) {
    // The cast holds because the constructor passed a TdmlReceipts_D to the base.
    Bills = static_cast<TdmlReceipts_D*>(Report);
    setObjectName(QStringLiteral("frmReceipts"));
    setWindowTitle(QStringLiteral("结算收款"));
    OffersConditionDialog = true;
    AddReportPeriod(QStringLiteral("销售日期："));
    AddShopPanel(QStringLiteral("销售门店："));
    AddReportSearch(QStringLiteral("请输入卡号、车牌号、客户名称或手机号，然后回车"));
    AddQueryButton(QStringLiteral("查找(F5)"));
    btnQuery2->setShortcut(QKeySequence(Qt::Key_F5));

    grdEdit->setSortByTitleClick(false);
    grdEdit->setRowSelect(false);
    grid::DBGridColumns* columns = grdEdit->columns();
    // The base's columns are cleared, so the grid holds exactly the columns built here.
    columns->clear();
    grid::DBGridColumn* tick = columns->add(QStringLiteral("XZ"), QStringLiteral("选中"), 40);
    tick->setCheckBoxes(true);
    // The same tag -1 marks TotalCost below when the user may not see costs.
    tick->setTag(-1);
    const auto text = [&](const char* field, const char* title, int width) {
        return AddColumn(QLatin1String(field), QString::fromUtf8(title), width);
    };
    const auto money = [&](const char* field, const char* title) {
        return AddColumn(QLatin1String(field), QString::fromUtf8(title), 90, true);
    };
    text("BillNumber", "结算单号", 140)->setLink(true); // opens the bill in the workbench
    text("BillDate", "销售日期", 140);
    text("VehicleNumber", "车牌号", 80);
    text("ClientName", "客户名称", 90);
    text("BillState", "单据状态", 60);
    text("MobilePhone", "手机号码", 100);
    money("PaidMoney", "挂帐金额");
    money("SettleSum", "已收款金额");
    money("BCSettleSum", "本次收款金额");
    text("PaidDate", "收款日期", 140);
    money("TotalCost", "总成本");
    text("SellDeptName", "销售门店", 90);
    text("BillStyle", "结算类型", 80);
    text("Memo", "备注", 160);
    // These twelve columns are in the grid but start hidden.
    for (const auto& [field, title] : {std::pair{"CompID", "企业号"},
                                       {"CardNumber", "卡号"},
                                       {"CardName", "卡名称"},
                                       {"TotalMoney", "应收金额"},
                                       {"SettleDeptName", "结算门店"},
                                       {"VehicleBrand", "品牌"},
                                       {"VehicleStyle", "车型"},
                                       {"SettleStyle", "结算方式"},
                                       {"VipCardID", "会员卡号"},
                                       {"CardType", "卡类型"},
                                       {"ConsumeCount", "剩余次数"},
                                       {"ClientSource", "客户来源"}})
        text(field, title, 80)->setVisible(false);
    // The loop runs after every column has been added, so it also covers the hidden ones. Only XZ
    // and BCSettleSum stay editable.
    for (int i = 0; i < columns->count(); ++i) {
        const QString f = columns->at(i)->fieldName();
        columns->at(i)->setReadOnly(f != QLatin1String("XZ") && f != QLatin1String("BCSettleSum"));
    }
    // Costs only for managers and users who may see them.
    const bool seeCost = UserSeesCost();
    columns->find(QStringLiteral("TotalCost"))->setVisible(seeCost);
    // The tag follows visibility: 0 when costs may be seen, -1 when not.
    columns->find(QStringLiteral("TotalCost"))->setTag(seeCost ? 0 : -1);

    pnlFooter->show();
    auto* footer = new QHBoxLayout(pnlFooter);
    footer->setContentsMargins(8, 4, 8, 4);
    footer->addWidget(
        new QLabel(QStringLiteral("提示：双击表格中“入帐”记录，可选中或取消选中单据。"), pnlFooter));
    footer->addStretch();
    footer->addWidget(new QLabel(QStringLiteral("实收金额："), pnlFooter));
    edtPaidMoney = new QLineEdit(pnlFooter);
    edtPaidMoney->setObjectName(QStringLiteral("edtPaidMoney"));
    edtPaidMoney->setReadOnly(true);
    edtPaidMoney->setAlignment(Qt::AlignRight);
    edtPaidMoney->setFixedWidth(110);
    footer->addWidget(edtPaidMoney);
    btnHK = new QPushButton(QStringLiteral("还款"), pnlFooter);
    btnHK->setObjectName(QStringLiteral("btnHK"));
    footer->addWidget(btnHK);
    connect(btnHK, &QPushButton::clicked, this, [this] { Guarded([this] { btnHKClick(); }); });
    // A typed amount ticks or unticks its row; the total follows every change of a row, the grid's
    // editing the focused row.
    connect(Bills->qryClientData, &db::ClientDataSet::rowChanged, this, [this] { ShowPaidTotal(); });
    connect(Bills->qryClientData, &db::ClientDataSet::currentChanged, this, [this] { FollowRow(); });
    // The footer shows a total before the first query too.
    ShowPaidTotal();

    // The default asks with settlebill::kCash, passing the total as both amount arguments and
    // fixed values for the other flags.
    AskPayment = [](double total) {
        return ConfirmSettleBillPayment(settlebill::kCash, false, false, total, total, false, 0);
    };
}

TfrmReceipts::~TfrmReceipts() {
    // The list's data sets outlive this part of the window (the base destroys them): they must not
    // call back into it while they go.
    if (Bills)
        disconnect(Bills->qryClientData, nullptr, this, nullptr);
}

void TfrmReceipts::ApplyRights() {
    TfrmBaseReport::ApplyRights();
    // FollowRow runs after the base, so the current row's tickability decides the grid's read-only
    // state last.
    FollowRow();
}

void TfrmReceipts::FollowRow() {
    // This is also reached from the data set's currentChanged signal, so it guards against a
    // missing grid or module.
    if (!grdEdit || !Bills)
        return;
    // Only rows still open are ticked or given an amount.
    grdEdit->setReadOnly(!Bills->CanTick());
}

void TfrmReceipts::Query(int mode) {
    TfrmBaseReport::Query(mode);
    // The rows and ticks are new after the query, so the editability and the total are computed
    // again.
    Bills->Query(CurrentFilter(mode));
    FollowRow();
    ShowPaidTotal();
}

void TfrmReceipts::ShowPaidTotal() {
    // The C locale gives the same text whatever the user's locale, for example 1234.5 shows as
    // 1234.50.
    edtPaidMoney->setText(QLocale(QLocale::C).toString(Bills->PaidTotal(), 'f', 2));
}

void TfrmReceipts::OnQueryField(QString& fieldName, QString& caption, bool& include, bool& isPickList,
                                db::FieldType& dataType) {
    TfrmBaseReport::OnQueryField(fieldName, caption, include, isPickList, dataType);
    // The tick and the amount collected now are columns of this window only, so they are kept out
    // of the condition dialog. Names are compared case-insensitively.
    for (const char* own : {"XZ", "BCSettleSum"})
        if (fieldName.compare(QLatin1String(own), Qt::CaseInsensitive) == 0)
            include = false;
    // These four fields offer fixed lists, which OnQueryFieldValues supplies.
    for (const char* pick : {"BillState", "BillStyle", "SettleStyle", "CardType"})
        if (fieldName.compare(QLatin1String(pick), Qt::CaseInsensitive) == 0)
            isPickList = true;
}

void TfrmReceipts::OnQueryFieldValues(const QString& fieldName, QStringList& values, QStringList& items) {
    TfrmBaseReport::OnQueryFieldValues(fieldName, values, items);
    const auto is = [&](const char* name) {
        return fieldName.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
    };
    // Values and items are the same list, so what the dialog shows is what the condition compares
    // with.
    if (is("BillState"))
        values = items = {settlebill::kOnAccount, settlebill::kSettled};
    else if (is("BillStyle"))
        values = items = {settlebill::kWalkIn, settlebill::kValueCard, settlebill::kItemCard, kCardSaleStyle};
    else if (is("SettleStyle"))
        values = items = {settlebill::kCredit};
    else if (is("CardType"))
        values = items = {QStringLiteral("项目卡"), QStringLiteral("金额卡")};
}

void TfrmReceipts::grdEditDblClick() {
    Bills->ToggleCurrent();
    ShowPaidTotal();
}

void TfrmReceipts::grdEditCellClick(int row, const QString& field) {
    // Only the bill number column acts as a link. The row must become current before its values
    // are read.
    if (field != QLatin1String("BillNumber") || !MoveToRow(row))
        return;
    const db::ClientDataSet& ds = *Bills->qryClientData;
    const QString number = ds.value(QStringLiteral("BillNumber")).toString().trimmed();
    // A blank number opens nothing.
    if (number.isEmpty())
        return;
    // Both targets receive the row's BillDate as the date parameter.
    if (ds.value(QStringLiteral("BillStyle")).toString() == kCardSaleStyle)
        OpenFunctionWithRight(20002, ReportLinkParams(QStringLiteral("CardNumber"), number,
                                                      QStringLiteral("CardDate"),
                                                      ds.value(QStringLiteral("BillDate"))));
    else
        OpenFunctionWithRight(40002, ReportLinkParams(QStringLiteral("BillNumber"), number,
                                                      QStringLiteral("BillDate"),
                                                      ds.value(QStringLiteral("BillDate"))));
}

void TfrmReceipts::btnHKClick() {
    // Nothing is asked when the list has no rows or when ShowOutcome returns false for the
    // refusal.
    if (!Bills->HasRows() || !ShowOutcome(Bills->SettleRefusal()))
        return;
    // The dialog is asked once, for the whole ticked total.
    const TPaymentInfo pay = AskPayment(Bills->PaidTotal());
    if (!pay.Confirmed)
        return;
    // Refused, the ticks and amounts stay for another try; done, the collected rows leave the list.
    ShowPostingOutcome(Bills->CollectTicked(pay), [this] { Query(0); });
}

#include "moc_TfrmReceipts.cpp"
