/*
 * Member card list. The grid lists cards filtered by card type, issue-date period and search text,
 * with two field-less action columns: 操作 opens a row menu and 充值 starts a top-up. Detail tabs
 * under the grid show the current card's items, settled bills and top-ups, each reloaded from the
 * database when the card or tab changes. The bill and top-up tabs have a 查看 column that toggles a
 * floating panel over the card grid; ShownKey records which bill or top-up a panel shows. Every
 * card operation, whether from the row menu or the card editor, goes through RunCommand with a
 * numeric code. It reloads the card, checks it with MayRun, asks through a dialog, posts, and
 * reloads the list in Finish.
 */
#include "TfrmVipCard.h"

#include "AssemblyUtils.h"
#include "CardControls.h"
#include "CardHistory.h"
#include "ClientDataSet.h"
#include "DBGrid.h"
#include "DBGridColumn.h"
#include "DBGridColumns.h"
#include "DataSetModel.h"
#include "DetailTabs.h"
#include "MemberListReports.h"
#include "MessageBoxes.h"
#include "NumberBox.h"
#include "RuleOutcomes.h"
#include "TCardDetailPanel.h"
#include "TPeriodBox.h"
#include "TReportDetailGrid.h"
#include "TSearchEdit.h"
#include "TdlgDeptSelector.h"
#include "TdlgUpdIntegral.h"
#include "TdlgVipCardTypeSelect.h"
#include "TdlgVipCard_Activation.h"
#include "TdlgVipCard_FillCard.h"
#include "TdlgVipCard_OptionMenu.h"
#include "TdlgVipCard_SelectClient.h"
#include "TdlgVipCard_VehicleList.h"
#include "TdmlVipCard_D.h"
#include "TfrmVipCard_Edit.h"
#include "VipCardEditing.h"
#include "WeChatNotices.h"
#include "WeChatUtils.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QCheckBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>

TfrmVipCard::TfrmVipCard(QWidget* owner) : TfrmBaseGrid(owner) {
    setObjectName(QStringLiteral("frmVipCard"));
    setWindowTitle(QStringLiteral("会员发卡"));
    btnCopy->hide();
    dml = new TdmlVipCard_D(this);
    SetDataModule(dml);

    grpCardType =
        AddConditionRadios(ConditionLayout, pnlConditionBody,
                           {QStringLiteral("项目卡"), QStringLiteral("金额卡"), QStringLiteral("所有类型")},
                           2, QStringLiteral("rbCardType"));
    // Any type radio clicked queries again at once.
    connect(grpCardType, &QButtonGroup::idClicked, this, [this] { Guarded([this] { Query(0); }); });
    prdCardDate = AddPeriodBox(QStringLiteral("办卡日期："));
    edtCondition = AddSearchBox(QStringLiteral("请输入卡号、客户名称(或拼音)、车牌号、手机号码，然后敲回车"));
    btnQuery2 = AddSearchButton(ConditionLayout, edtCondition);
    connect(btnQuery2, &QPushButton::clicked, this, [this] { Guarded([this] { Query(0); }); });

    grid::DBGridColumns* columns = grdEdit->columns();
    columns->clear();
    // Two action columns without a field: each row shows the column's link text.
    for (const auto& [name, tag] : {std::pair{QStringLiteral("OpCell"), kMenuColumnTag},
                                    std::pair{QStringLiteral("FillCell"), kTopUpColumnTag}}) {
        grid::DBGridColumn* c = columns->add(name, QStringLiteral(" "), 46);
        c->setAlignment(Qt::AlignCenter);
        c->setReadOnly(true);
        c->setAction(true);
        c->setTag(tag);
    }
    // Runs for every cell: only the two action columns get fixed text, and the other columns keep
    // their data.
    grdEdit->model()->setCellStyler([this](int, int column, grid::DataSetModel::CellStyle& style) {
        const grid::DBGridColumn* c = grdEdit->columns()->at(column);
        if (c && c->tag() == kMenuColumnTag)
            style.Text = QStringLiteral("操作");
        else if (c && c->tag() == kTopUpColumnTag)
            style.Text = QStringLiteral("充值");
    });
    const std::pair<const char*, int> visible[] = {
        {"CardNumber", 100},    {"CardName", 100},    {"CardType", 60},       {"ClientName", 90},
        {"VehicleNumber", 90},  {"VehicleStyle", 90}, {"ClientSource", 80},   {"CardDate", 90},
        {"TotalSum", 80},       {"CardSum", 80},      {"RemainTotalSum", 80}, {"Activation", 50},
        {"ActivationDate", 90}, {"EndDate", 90},      {"IsMulti", 40},        {"IsErase", 40},
        {"VehicleList", 120},   {"IsStop", 40},       {"DeptName", 80},       {"PERSON_NAME", 70},
        {"CardState", 60},      {"Memo", 160}};
    for (const auto& [field, width] : visible) {
        grid::DBGridColumn* c =
            columns->add(QLatin1String(field),
                         dml->qryClientData->fieldByName(QLatin1String(field)).displayLabel(), width);
        const QString f = QLatin1String(field);
        // Flag fields are drawn as check boxes.
        if (f == QLatin1String("Activation") || f == QLatin1String("IsMulti") ||
            f == QLatin1String("IsErase") || f == QLatin1String("IsStop"))
            c->setCheckBoxes(true);
        // A card's dates are days: shown whole in their column, without the time of day.
        if (f.endsWith(QLatin1String("Date")))
            c->setDisplayFormat(QStringLiteral("yyyy-mm-dd"));
    }
    // Kept hidden and shown modally by ShowEditor. Commands raised inside it run on the card it
    // holds (Card.CardID), not on the grid's current row.
    frmCardEdit = new TfrmVipCard_Edit(this);
    frmCardEdit->hide();
    connect(frmCardEdit, &TfrmVipCard_Edit::OperationRequested, this,
            [this](int code) { Guarded([this, code] { RunCommand(code, frmCardEdit->Card.CardID); }); });
    for (QTableView* view : {grdEdit->view(), grdEdit->frozenView()}) {
        if (!view)
            continue;
        connect(view, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
            const grid::DBGridColumn* column = grdEdit->columns()->at(index.column());
            // Only columns with a non-negative tag open the editor; the action columns are handled
            // by the single-click handler below.
            if (column && column->tag() >= 0)
                Guarded([this] { ShowEditor(dml->CurrentCardID(), false, false); });
        });
        connect(view, &QTableView::clicked, this, [this](const QModelIndex& index) {
            const grid::DBGridColumn* column = grdEdit->columns()->at(index.column());
            if (!column)
                return;
            if (column->tag() == kMenuColumnTag)
                Guarded([this] { ShowRowMenu(); });
            else if (column->tag() == kTopUpColumnTag)
                Guarded([this] { RowMenuCommand(3); });
        });
    }
    // Built last, because the pages connect to the data module's dataset created above.
    BuildDetailPages();
}

namespace {

// The action column "查看": a blue link text in every row of the page's lines.
void addViewColumn(TReportDetailGrid* lines) {
    grid::DBGridColumn* view = lines->columns()->add(QString(), QStringLiteral("查看"), 46);
    view->setAlignment(Qt::AlignCenter);
    view->setLink(true);
    // The index is taken when the column is added, so 查看 must stay the grid's last column for the
    // styler to find it.
    const int last = lines->columns()->count() - 1;
    lines->model()->setCellStyler([last](int, int column, grid::DataSetModel::CellStyle& style) {
        if (column == last) {
            style.Text = QStringLiteral("查看");
            style.Link = true;
        }
    });
}

QString moneyText(const QVariant& value) {
    // Two decimals with the currency sign, e.g. 12.5 gives "￥12.50元"; a value that is not a number
    // reads as 0 and gives "￥0.00元".
    return QStringLiteral("￥%1元").arg(QString::number(value.toDouble(), 'f', 2));
}

} // namespace

void TfrmVipCard::BuildDetailPages() {
    const TDetailTabs tabs = SplitListAndDetails(pnlEditArea, pnlEditEx);
    pgcDetail = tabs.pgcDetail;
    // Each page is a detail grid added as the next tab, so the tabs run items, bills, top-ups.
    const auto page = [this](const QString& name, const QString& caption) {
        auto* lines = new TReportDetailGrid(name, pgcDetail);
        pgcDetail->addTab(lines, caption);
        return lines;
    };
    grdDetail = page(QStringLiteral("grdDetail"), QStringLiteral("会员卡项目明细"));
    const std::pair<const char*, const char*> items[] = {{"ServiceID", "项目编码"},
                                                         {"ServiceName", "项目名称"},
                                                         {"ConsumeType", "类型"},
                                                         {"InitCount", "期初消费次数"},
                                                         {"ConsumeCount", "允许消费次数"},
                                                         {"HaveConsumeCount", "已消费次数"},
                                                         {"RemainConsumeCount", "剩余次数"},
                                                         {"BeginDate", "开始日期"},
                                                         {"EndDate", "失效日期"},
                                                         {"IsErase", "失效"},
                                                         {"Memo", "备注"}};
    for (const auto& [field, title] : items)
        grdDetail->AddColumn(QLatin1String(field), QString::fromUtf8(title), 80);
    grdDetail->columns()->find(QStringLiteral("IsErase"))->setCheckBoxes(true);

    grdSpend = page(QStringLiteral("grdSpend"), QStringLiteral("历史消费记录"));
    // The third member marks money columns: only TotalMoney and PaidMoney among the bill columns.
    const std::tuple<const char*, const char*, bool> bills[] = {
        {"BillDate", "销售日期", false},     {"PaidDate", "收款日期", false},
        {"TotalMoney", "应收金额", true},    {"PaidMoney", "实收金额", true},
        {"BillState", "单据状态", false},    {"PERSON_NAME", "销售顾问", false},
        {"SellDeptName", "销售门店", false}, {"BillStyle", "单据类型", false},
        {"SettleStyle", "结算方式", false},  {"IsCensor", "已审核", false},
        {"BillNumber", "结算单号", false}};
    for (const auto& [field, title, money] : bills)
        grdSpend->AddColumn(QLatin1String(field), QString::fromUtf8(title), 90, money);
    grdSpend->columns()->find(QStringLiteral("IsCensor"))->setCheckBoxes(true);
    addViewColumn(grdSpend);

    grdFillCard = page(QStringLiteral("grdFillCard"), QStringLiteral("充值记录"));
    const std::tuple<const char*, const char*, bool> fills[] = {
        {"FillDate", "充值日期", false}, {"FillSum", "充值金额", true},    {"PaySum", "实付金额", true},
        {"DeptName", "充值门店", false}, {"PERSON_NAME", "业务员", false}, {"Memo", "备注", false}};
    for (const auto& [field, title, money] : fills)
        grdFillCard->AddColumn(QLatin1String(field), QString::fromUtf8(title), 90, money);
    // Keeps the date, the two sums and the shop in view while scrolling.
    grdFillCard->setFrozenColumnCount(4);
    addViewColumn(grdFillCard);

    // Floats over the card grid when a bill's 查看 is clicked. Its services page is index 0 and its
    // goods page index 1, which grdSpendCellClick relies on.
    pnlBillRecode =
        new TCardDetailPanel(QStringLiteral("pnlBillRecode"), QStringLiteral("消费卡结算"), pnlEditArea);
    const std::pair<const char*, const char*> billFacts[] = {
        {"lblBillNumber", "结算单号："},  {"lblBillDate", "销售日期："},   {"lblPaidDate", "收款日期："},
        {"lblSellDept", "销售门店："},    {"lblSettleDept", "收款门店："}, {"lblPersonName", "销售顾问："},
        {"lblVehicleNumber", "车牌号："}, {"lblMobilePhone", "手机号："},  {"lblClientName", "客户名称："},
        {"lblTotalMoney", "应收金额："},  {"lblPaidMoney", "实收金额："}};
    for (const auto& [name, caption] : billFacts)
        pnlBillRecode->AddFact(QLatin1String(name), QString::fromUtf8(caption));
    TReportDetailGrid* services =
        pnlBillRecode->AddPage(QStringLiteral("grdBillService"), QStringLiteral("消费项目"));
    services->AddColumn(QStringLiteral("ServiceName"), QStringLiteral("项目名称"), 110);
    services->AddColumn(QStringLiteral("iMoney"), QStringLiteral("应收金额"), 70, true);
    services->AddColumn(QStringLiteral("iPaidMoney"), QStringLiteral("实收金额"), 70, true);
    services->AddColumn(QStringLiteral("SettleType"), QStringLiteral("结算类型"), 60);
    TReportDetailGrid* goods =
        pnlBillRecode->AddPage(QStringLiteral("grdBillInv"), QStringLiteral("消费商品"));
    goods->AddColumn(QStringLiteral("InvName"), QStringLiteral("商品名称"), 110);
    goods->AddColumn(QStringLiteral("InvStd"), QStringLiteral("规格型号"), 70);
    goods->AddColumn(QStringLiteral("iMoney"), QStringLiteral("应收金额"), 70, true);
    goods->AddColumn(QStringLiteral("iPaidMoney"), QStringLiteral("实收金额"), 70, true);
    goods->AddColumn(QStringLiteral("SettleType"), QStringLiteral("结算类型"), 60);

    // The top-up panel, with a single page of the items the top-up added.
    pnlFillRecode =
        new TCardDetailPanel(QStringLiteral("pnlFillRecode"), QStringLiteral("充值记录"), pnlEditArea);
    const std::pair<const char*, const char*> fillFacts[] = {
        {"lblCardNumber", "卡号："},      {"lblCardName", "卡名称："},   {"lblClientName", "客户名称："},
        {"lblMobilePhone", "手机号码："}, {"lblFillDate", "充值日期："}, {"lblPersonName", "导购员："},
        {"lblFillSum", "充值金额："},     {"lblPaySum", "实收金额："}};
    for (const auto& [name, caption] : fillFacts)
        pnlFillRecode->AddFact(QLatin1String(name), QString::fromUtf8(caption));
    TReportDetailGrid* fillLines =
        pnlFillRecode->AddPage(QStringLiteral("grdFillItem"), QStringLiteral("项目明细"));
    const std::pair<const char*, const char*> fillItems[] = {{"ServiceName", "项目名称"},
                                                             {"ConsumeType", "类型"},
                                                             {"FillCount", "充值次数"},
                                                             {"BeginDate", "开始日期"},
                                                             {"EndDate", "失效日期"}};
    for (const auto& [field, title] : fillItems)
        fillLines->AddColumn(QLatin1String(field), QString::fromUtf8(title), 80);

    connect(pgcDetail, &QTabWidget::currentChanged, this, [this] { Guarded([this] { pgcDetailChange(); }); });
    // Another card focused, or the cards read again: the page shown follows.
    connect(dml->qryClientData, &db::ClientDataSet::layoutReset, this,
            [this] { Guarded([this] { pgcDetailChange(); }); });
    connect(dml->qryClientData, &db::ClientDataSet::currentChanged, this,
            [this] { Guarded([this] { pgcDetailChange(); }); });
    // The panels follow the bill or top-up focused while they are shown.
    connect(grdSpend->Data, &db::ClientDataSet::currentChanged, this,
            [this] { Guarded([this] { ShowBillPanel(); }); });
    connect(grdFillCard->Data, &db::ClientDataSet::currentChanged, this,
            [this] { Guarded([this] { ShowTopUpPanel(); }); });
    // Hooks the main and frozen views of a detail grid; only a click in the last column (查看) calls
    // the handler, with the clicked row.
    const auto clicks = [this](TReportDetailGrid* lines, void (TfrmVipCard::*handler)(int)) {
        for (QTableView* view : {lines->view(), lines->frozenView()}) {
            if (!view)
                continue;
            connect(view, &QTableView::clicked, this, [this, lines, handler](const QModelIndex& index) {
                if (index.column() == lines->columns()->count() - 1)
                    Guarded([this, handler, row = index.row()] { (this->*handler)(row); });
            });
        }
    };
    clicks(grdSpend, &TfrmVipCard::grdSpendCellClick);
    clicks(grdFillCard, &TfrmVipCard::grdFillCardCellClick);
}

void TfrmVipCard::pgcDetailChange() {
    // Each panel belongs to its tab: leaving the tab hides it and clears ShownKey, so returning
    // shows the focused row afresh.
    QWidget* shown = pgcDetail->currentWidget();
    if (shown != grdSpend) {
        pnlBillRecode->hide();
        pnlBillRecode->ShownKey.clear();
    }
    if (shown != grdFillCard) {
        pnlFillRecode->hide();
        pnlFillRecode->ShownKey.clear();
    }
    db::Connection* conn = dml->Connection;
    const qint64 card = dml->CurrentCardID();
    // Without a connection the panels are still hidden but no rows load.
    if (!conn)
        return;
    // Only the tab shown is loaded, always for the current card (0 when there is none).
    if (shown == grdDetail)
        grdDetail->Open(*conn, CardItemRecordStatement(GetCompID(), card));
    else if (shown == grdSpend)
        LoadSpendHistory();
    else if (shown == grdFillCard)
        LoadTopUpHistory();
}

void TfrmVipCard::LoadSpendHistory() {
    if (dml->Connection)
        grdSpend->Open(*dml->Connection, CardSettleBillsStatement(GetCompID(), dml->CurrentCardID()));
    // The bill panel then follows whichever bill is now current, or hides if there are none.
    ShowBillPanel();
}

void TfrmVipCard::LoadTopUpHistory() {
    if (dml->Connection)
        grdFillCard->Open(*dml->Connection, CardTopUpsStatement(GetCompID(), dml->CurrentCardID()));
    ShowTopUpPanel();
}

void TfrmVipCard::grdSpendCellClick(int row) {
    db::ClientDataSet& bills = *grdSpend->Data;
    // Rows outside the loaded range, or a closed dataset, are ignored.
    if (!bills.active() || row < 0 || row >= bills.recordCount())
        return;
    // What the panel showed before the row is focused (focusing a row refreshes a shown panel).
    const QString shown = pnlBillRecode->isVisible() ? pnlBillRecode->ShownKey : QString();
    bills.moveTo(row);
    const QString number = bills.value(QStringLiteral("BillNumber")).toString();
    // A second click on the bill already shown closes the panel: with bill "A" open, clicking A's
    // 查看 again hides it, while clicking bill "B" switches to B.
    if (!shown.isEmpty() && shown == number) {
        pnlBillRecode->hide();
        pnlBillRecode->ShownKey.clear();
        return;
    }
    if (!pnlBillRecode->isVisible()) {
        // Parameter 20001 set to 商品为主 opens the goods page (index 1) first; any other value opens
        // services.
        const bool goodsFirst = GetParam(QStringLiteral("20001")) == QStringLiteral("商品为主");
        pnlBillRecode->pgcLines->setCurrentIndex(goodsFirst ? 1 : 0);
        pnlBillRecode->PlaceOver(grdEdit);
        pnlBillRecode->show();
    }
    // Clearing forces ShowBillPanel to refill the panel even if the focus change already recorded
    // this bill.
    pnlBillRecode->ShownKey.clear();
    ShowBillPanel();
}

void TfrmVipCard::ShowBillPanel() {
    // Does nothing while the panel is hidden, so moving through bills costs no queries until 查看 is
    // used.
    if (!pnlBillRecode->isVisible())
        return;
    const db::ClientDataSet& bills = *grdSpend->Data;
    if (!bills.active() || bills.isEmpty()) {
        pnlBillRecode->hide();
        pnlBillRecode->ShownKey.clear();
        return;
    }
    const QString number = bills.value(QStringLiteral("BillNumber")).toString();
    // Same bill as last filled: skipped, so repeated currentChanged signals do not query the lines
    // again.
    if (number == pnlBillRecode->ShownKey)
        return;
    pnlBillRecode->ShownKey = number;
    const db::ClientDataSet& card = *dml->qryClientData;
    // The panel is told whether the current card is a 项目卡; any other type, or no card, counts as
    // not.
    pnlBillRecode->SetCardKind(card.active() && !card.isEmpty() &&
                               card.value(QStringLiteral("CardType")).toString() == QStringLiteral("项目卡"));
    const auto value = [&](const char* field) { return bills.value(QLatin1String(field)); };
    const std::pair<const char*, QString> facts[] = {
        {"lblBillNumber", number},
        {"lblBillDate", value("BillDate").toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))},
        {"lblPaidDate", value("PaidDate").toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))},
        {"lblSellDept", value("SellDeptName").toString()},
        {"lblSettleDept", value("SettleDeptName").toString()},
        {"lblPersonName", value("PERSON_NAME").toString()},
        {"lblVehicleNumber", value("VehicleNumber").toString()},
        {"lblMobilePhone", value("MobilePhone").toString()},
        {"lblClientName", value("ClientName").toString()},
        {"lblTotalMoney", moneyText(value("TotalMoney"))},
        {"lblPaidMoney", moneyText(value("PaidMoney"))}};
    for (const auto& [name, text] : facts)
        pnlBillRecode->Fact(QLatin1String(name))->setText(text);
    const qint64 billId = value("BillID").toLongLong();
    // Line grids are found by the object names given in AddPage.
    auto* services = pnlBillRecode->findChild<TReportDetailGrid*>(QStringLiteral("grdBillService"));
    auto* goods = pnlBillRecode->findChild<TReportDetailGrid*>(QStringLiteral("grdBillInv"));
    services->Open(*dml->Connection, SettleBillServiceLinesStatement(GetCompID(), billId));
    goods->Open(*dml->Connection, SettleBillGoodsLinesStatement(GetCompID(), billId));
}

void TfrmVipCard::grdFillCardCellClick(int row) {
    db::ClientDataSet& fills = *grdFillCard->Data;
    if (!fills.active() || row < 0 || row >= fills.recordCount())
        return;
    // Same toggle as the bill panel, keyed by FillCardID.
    const QString shown = pnlFillRecode->isVisible() ? pnlFillRecode->ShownKey : QString();
    fills.moveTo(row);
    const QString id = fills.value(QStringLiteral("FillCardID")).toString();
    if (!shown.isEmpty() && shown == id) {
        pnlFillRecode->hide();
        pnlFillRecode->ShownKey.clear();
        return;
    }
    if (!pnlFillRecode->isVisible()) {
        pnlFillRecode->PlaceOver(grdEdit);
        pnlFillRecode->show();
    }
    // No key is cleared first, because ShowTopUpPanel refills on every call and has no same-key
    // skip.
    ShowTopUpPanel();
}

void TfrmVipCard::ShowTopUpPanel() {
    if (!pnlFillRecode->isVisible())
        return;
    const db::ClientDataSet& fills = *grdFillCard->Data;
    if (!fills.active() || fills.isEmpty()) {
        pnlFillRecode->hide();
        pnlFillRecode->ShownKey.clear();
        return;
    }
    const db::ClientDataSet& card = *dml->qryClientData;
    const auto cardText = [&](const char* field) {
        // Card facts come from the current card row and are blank when there is no card.
        return card.active() && !card.isEmpty() ? card.value(QLatin1String(field)).toString() : QString();
    };
    const auto value = [&](const char* field) { return fills.value(QLatin1String(field)); };
    // Recorded on each fill so a second 查看 click on this top-up closes the panel.
    pnlFillRecode->ShownKey = value("FillCardID").toString();
    pnlFillRecode->SetCardKind(cardText("CardType") == QStringLiteral("项目卡"));
    const std::pair<const char*, QString> facts[] = {
        {"lblCardNumber", cardText("CardNumber")},
        {"lblCardName", cardText("CardName")},
        {"lblClientName", cardText("ClientName")},
        {"lblMobilePhone", cardText("MobilePhone")},
        {"lblFillDate", value("FillDate").toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))},
        {"lblPersonName", value("PERSON_NAME").toString()},
        {"lblFillSum", moneyText(value("FillSum"))},
        {"lblPaySum", moneyText(value("PaySum"))}};
    for (const auto& [name, text] : facts)
        pnlFillRecode->Fact(QLatin1String(name))->setText(text);
    pnlFillRecode->findChild<TReportDetailGrid*>(QStringLiteral("grdFillItem"))
        ->Open(*dml->Connection, TopUpLinesStatement(GetCompID(), value("FillCardID").toLongLong()));
}

TfrmVipCard::~TfrmVipCard() {
    // The detail grids close their rows as they go, after this window's part is gone: they must no
    // longer reach it.
    for (TReportDetailGrid* lines : {grdSpend, grdFillCard})
        if (lines)
            disconnect(lines->Data, nullptr, this, nullptr);
    // The card dataset is closed last, after the detail grids are cut off from this window.
    if (dml)
        dml->qryClientData->close();
}

void TfrmVipCard::ApplyRights() {
    TfrmBaseGrid::ApplyRights();
    // The base ApplyRights can run before the grid exists, while the window is still being
    // constructed.
    if (!grdEdit)
        return; // during construction
    // The list is never edited in place: changes go through the card editor or the commands.
    grdEdit->setReadOnly(true);
    btnCopy->setEnabled(false);
    btnNew->setEnabled(CanInsert);
    btnEdit->setEnabled(CanEdit);
    btnDelete->setEnabled(CanDelete);
}

TCardPaymentSettings TfrmVipCard::PaymentSettings() {
    TCardPaymentSettings s;
    // Points on payment only when parameter 20003 is exactly 充值.
    s.GrantPointsOnPayment = GetParam(QStringLiteral("20003")) == QStringLiteral("充值");
    const QString rate = GetParam(QStringLiteral("20004")).trimmed();
    // A blank rate means 1.0; text that is not a number reads as 0.0.
    s.GrantPointsRate = rate.isEmpty() ? 1.0 : rate.toDouble();
    // New cards are activated unless parameter 20006 is exactly "N"; a blank value activates them.
    s.ActivateNewCards = GetParam(QStringLiteral("20006")) != QLatin1String("N");
    return s;
}

void TfrmVipCard::ShowEditor(qint64 cardId, bool viewOnly, bool edit) {
    // User, rights and settings are handed to the editor afresh on each opening, so parameter
    // changes take effect without rebuilding it.
    frmCardEdit->User = CardUser();
    frmCardEdit->CanPrint = CanPrint;
    frmCardEdit->PrintSettings = TCardPrintSettings::Load();
    frmCardEdit->Settings = PaymentSettings();
    frmCardEdit->SalerRequired = dml->SalerRequired;
    frmCardEdit->ViewOnly = viewOnly;
    // Card id 0 means a new card: the type dialog comes first, and a cancel or an empty type stops
    // before the editor opens.
    if (cardId == 0) {
        TdlgVipCardTypeSelect types(this);
        if (ExecDialog(&types) != QDialog::Accepted || types.TypeID.isEmpty())
            return;
        if (!frmCardEdit->NewCard(types.TypeID))
            return;
    } else {
        if (!frmCardEdit->LoadCard(cardId))
            return;
        // Opens straight in edit mode, as if 修改 had been clicked inside the editor.
        if (edit)
            frmCardEdit->btnEditClick();
    }
    ExecDialog(frmCardEdit);
    // Read after the modal editor closes, so a card saved as new is found by the id it was given.
    const qint64 shown = frmCardEdit->Card.CardID;
    dml->Reload();
    // The reloaded list refocuses that card; with no id, focus is left where the reload puts it.
    if (shown != 0)
        dml->qryClientData->locate(QStringLiteral("CardID"), shown);
}

void TfrmVipCard::btnNewClick() {
    if (CanInsert)
        ShowEditor(0, false, false);
}

void TfrmVipCard::btnEditClick() {
    // The card is read from the database, not from the grid row, so the rights check sees its
    // current state.
    const std::optional<TVipCard> card = CurrentCard();
    if (!CanEdit || !card || !MayRun(TCardOperation::Edit, *card))
        return;
    ShowEditor(card->CardID, false, true);
}

void TfrmVipCard::btnDeleteClick() {
    const std::optional<TVipCard> card = CurrentCard();
    if (!CanDelete || !card || !MayRun(TCardOperation::Delete, *card))
        return;
    if (!ShowYesNoBox(QStringLiteral("记录删除后不可恢复，您确定要删除当前记录？")))
        return;
    // false: only refusals and failures are reported, and a successful delete just reloads.
    Finish(DeleteVipCard(*dml->Connection, CardUser(), card->CardID), false);
}

void TfrmVipCard::Initialise() {
    TfrmBaseGrid::Initialise();
    grdEdit->setReadOnly(true);
    dml->SalerRequired = GetParam(QStringLiteral("20007")) == QLatin1String("Y");
    // The date period starts at today, unless a card date passed in parameters overrides it.
    prdCardDate->SetPreset(QStringLiteral("今天"));
    ApplyCardParams();
    Query(0);
}

void TfrmVipCard::SetParams(const QString& params) {
    TfrmBaseGrid::SetParams(params);
    // Queries again only when a card number arrives, for example when the list is asked to show
    // one card.
    if (!GetParam(QStringLiteral("CardNumber")).trimmed().isEmpty()) {
        ApplyCardParams();
        Query(0);
    }
}

void TfrmVipCard::ApplyCardParams() {
    const QString number = GetParam(QStringLiteral("CardNumber")).trimmed();
    if (number.isEmpty())
        return;
    edtCondition->setText(number);
    // A one-day period on the card's date. A missing or unparsable CardDate gives an invalid QDate
    // for both ends.
    const QDate date = QDateTime::fromString(GetParam(QStringLiteral("CardDate")), Qt::ISODate).date();
    prdCardDate->SetCustom(date, date);
}

void TfrmVipCard::Query(int) {
    if (!dml->Connection)
        return;
    // Radio 0 is 项目卡 and 1 is 金额卡; any other id, including -1 with none checked, gives an empty
    // type, meaning all types.
    const int kind = grpCardType->checkedId();
    const QString type = kind == 0   ? QStringLiteral("项目卡")
                         : kind == 1 ? QStringLiteral("金额卡")
                                     : QString();
    dml->Open(prdCardDate->From(), prdCardDate->To(), type, edtCondition->SearchText());
}

TCardUser TfrmVipCard::CardUser() {
    TCardUser u;
    u.CompID = GetCompID();
    u.UserID = GetUserID();
    u.UserName = GetUserName();
    u.DeptID = GetLoginDeptID();
    u.Rights.IsManager = IsUserManager();
    // A right is on only when its parameter is exactly "Y"; a blank or any other value leaves it
    // off.
    auto on = [this](const char* code) { return GetParam(QLatin1String(code)) == QLatin1String("Y"); };
    u.Rights.CanStopCard = on("10004");
    u.Rights.CanEraseCard = on("10005");
    u.Rights.CanTransferCard = on("10006");
    u.Rights.CanShareCar = on("10007");
    u.Rights.CanRPayMent = on("10009");
    return u;
}

TdlgVipCard_OptionMenu* TfrmVipCard::ShowRowMenu() {
    // With no current card there is no menu, and the caller gets null.
    if (dml->CurrentCardID() == 0)
        return nullptr;
    auto* menu = new TdlgVipCard_OptionMenu(this);
    connect(menu, &TdlgVipCard_OptionMenu::CommandChosen, this,
            [this](int code) { Guarded([this, code] { RowMenuCommand(code); }); });
    QTableView* view = grdEdit->view();
    const QModelIndex index = view->currentIndex();
    // Anchored under the current cell, or under cell (0,0) when there is no current index.
    const QRect cell = view->visualRect(index.isValid() ? index : view->model()->index(0, 0));
    const int columnWidth = cell.width();
    QPoint anchor = view->viewport()->mapToGlobal(cell.bottomLeft());
    // A menu wider than the column starts at the column's left edge with its line as wide as the
    // column. Otherwise it is centred: a 46-pixel column and a 40-pixel menu shift the anchor 3
    // pixels right and draw a 40-pixel line.
    if (columnWidth < menu->width()) {
        menu->SetLeftLineWidth(columnWidth);
    } else {
        anchor.rx() += (columnWidth - menu->width()) / 2;
        menu->SetLeftLineWidth(menu->width());
    }
    // The one-pixel shift lays the menu over the cell's bottom-left border.
    menu->move(anchor - QPoint(1, 1));
    menu->show();
    return menu;
}

std::optional<TVipCard> TfrmVipCard::CurrentCard() {
    const qint64 id = dml->CurrentCardID();
    // No card is returned when nothing is focused or there is no connection.
    if (id == 0 || !dml->Connection)
        return std::nullopt;
    return LoadVipCard(*dml->Connection, GetCompID(), id);
}

bool TfrmVipCard::MayRun(TCardOperation op, const TVipCard& card) {
    const TCardOperationCheck check = CheckCardOperation(op, card, CardUser().Rights, true);
    // A refusal without a message is silent.
    if (!check.Allowed && !check.Message.isEmpty())
        ShowInfoBox(check.Message);
    return check.Allowed;
}

void TfrmVipCard::Finish(const TPostingOutcome& outcome, bool messageOnSuccess) {
    // On success the list reloads. messageOnSuccess chooses between reporting every outcome and
    // reporting only refusals.
    ShowPostingOutcome(
        outcome, [this] { dml->Reload(); },
        messageOnSuccess ? PostingMessages::All : PostingMessages::Refusals);
}

void TfrmVipCard::RowMenuCommand(int code) {
    RunCommand(code, dml->CurrentCardID());
}

void TfrmVipCard::RunCommand(int code, qint64 cardId) {
    if (cardId == 0 || !dml->Connection)
        return;
    // Code 1 opens the editor read-only and needs no card loaded here.
    if (code == 1) {
        ShowEditor(cardId, true, false);
        return;
    }
    // The other commands work on a freshly loaded card, so each check sees the card's state in the
    // database.
    const std::optional<TVipCard> card = LoadVipCard(*dml->Connection, GetCompID(), cardId);
    if (!card)
        return;
    switch (code) {
    case 2:
        Activate(*card);
        break;
    case 3:
        TopUp(*card);
        break;
    case 4:
    // Codes 4 and 5 both go to StopOrResume, which takes its direction from whether the card is
    // stopped.
    case 5:
        StopOrResume(*card);
        break;
    case 6:
        Erase(*card);
        break;
    case 7:
        Transfer(*card);
        break;
    case 8:
        AdjustPoints(*card);
        break;
    case 9:
        ShareVehicles(*card);
        break;
    case 10:
        LimitShops(*card);
        break;
    // Unknown codes do nothing.
    default:
        break;
    }
}

void TfrmVipCard::Activate(const TVipCard& card) {
    if (!MayRun(TCardOperation::Activate, card))
        return;
    TdlgVipCard_Activation dlg(this);
    dlg.DefineCardID = card.DefineCardID;
    dlg.LoadItems(card.CardID);
    if (ExecDialog(&dlg) != QDialog::Accepted)
        return;
    const TPostingOutcome outcome =
        ActivateCard(*dml->Connection, CardUser(), card.CardID, dlg.ActivationDate(), dlg.Items);
    // The opened-card notice is sent only when the activation was posted, and before Finish
    // reloads the list.
    if (outcome.Done)
        NotifyVehicleFollower(card.VehicleID, &SendCardOpenedMessage,
                              [number = card.CardNumber, type = card.CardType](const QString& openId) {
                                  return CardOpenedNotice(openId, number, type, GetServerDateTime());
                              });
    Finish(outcome);
}

void TfrmVipCard::TopUp(const TVipCard& card) {
    if (!MayRun(TCardOperation::TopUp, card))
        return;
    TdlgVipCard_FillCard dlg(this);
    dlg.User = CardUser();
    dlg.Settings = PaymentSettings();
    dlg.SalerRequired = dml->SalerRequired;
    dlg.CanEdit = card.CanEdit;
    dlg.DefineCardID = card.DefineCardID;
    dlg.PrintSettings = TCardPrintSettings::Load();
    // The dialog posts the top-up itself and leaves the result in dlg.Outcome, which Finish
    // reports.
    dlg.Prepare(card.CardID);
    if (ExecDialog(&dlg) != QDialog::Accepted)
        return;
    // The amount is copied out for the notice lambda, which keeps it by value.
    const double fillSum = dlg.TopUp.FillSum;
    NotifyVehicleFollower(card.VehicleID, &SendTopUpMessage, [fillSum](const QString& openId) {
        return TopUpNotice(openId, GetServerDateTime(), fillSum);
    });
    Finish(dlg.Outcome);
}

void TfrmVipCard::StopOrResume(const TVipCard& card) {
    if (!MayRun(TCardOperation::StopOrResume, card))
        return;
    // The question follows the card's state: 取消挂失 for a stopped card, 挂失停用 otherwise.
    if (!ShowYesNoBox(card.Stopped() ? QStringLiteral("是否确定“取消挂失”?")
                                     : QStringLiteral("是否确定“挂失停用”?")))
        return;
    Finish(StopOrResumeCard(*dml->Connection, CardUser(), card.CardID));
}

void TfrmVipCard::Erase(const TVipCard& card) {
    if (!MayRun(TCardOperation::Erase, card))
        return;
    if (!ShowYesNoBox(QStringLiteral("是否确定“作废”?")))
        return;
    Finish(EraseCard(*dml->Connection, CardUser(), card.CardID));
}

void TfrmVipCard::Transfer(const TVipCard& card) {
    if (!MayRun(TCardOperation::Transfer, card))
        return;
    TdlgVipCard_SelectClient dlg(this);
    dlg.OldVehicleID = card.VehicleID;
    dlg.OldClientID = card.ClientID;
    if (ExecDialog(&dlg) != QDialog::Accepted)
        return;
    Finish(TransferCard(*dml->Connection, CardUser(), card.CardID, dlg.NewVehicleID, dlg.edtMemo->text()),
           false);
}

void TfrmVipCard::AdjustPoints(const TVipCard& card) {
    if (!MayRun(TCardOperation::AdjustPoints, card))
        return;
    TdlgUpdIntegral dlg(this);
    // The dialog calls Post for each attempt, and the posting happens inside it; its Done result
    // tells the dialog whether the adjustment went through. card is captured by reference, which
    // holds because the modal dialog ends before this method returns.
    dlg.Post = [this, &card](int points, const QString& reason) {
        const TPostingOutcome outcome =
            AdjustCardPoints(*dml->Connection, CardUser(), card.CardID, points, reason);
        Finish(outcome, false);
        return outcome.Done;
    };
    ExecDialog(&dlg);
}

void TfrmVipCard::ShareVehicles(const TVipCard& card) {
    if (!MayRun(TCardOperation::ShareVehicles, card))
        return;
    TdlgVipCard_VehicleList dlg(this);
    // The dialog starts from the card's current sharing: checked when IsMulti is "Y", along with
    // its vehicle list.
    dlg.SetCard(card.IsMulti == QLatin1String("Y"), card.VehicleList);
    if (ExecDialog(&dlg) != QDialog::Accepted)
        return;
    Finish(SetCardSharing(*dml->Connection, CardUser(), card.CardID, dlg.chkIsMulti->isChecked(),
                          dlg.memVehicleList->toPlainText()),
           false);
}

void TfrmVipCard::LimitShops(const TVipCard& card) {
    if (!MayRun(TCardOperation::LimitShops, card))
        return;
    TdlgDeptSelector dlg(this);
    dlg.setWindowTitle(QStringLiteral("限定门店"));
    dlg.MultiSelect = true;
    // The card's current shops are preselected before the shop list is loaded.
    dlg.SetSelectedDeptIDs(card.LimitDept);
    dlg.LoadShops();
    if (ExecDialog(&dlg) != QDialog::Accepted)
        return;
    Finish(SetCardLimitDept(*dml->Connection, CardUser(), card.CardID, dlg.SelectedDeptIDs), false);
}

#include "moc_TfrmVipCard.cpp"
