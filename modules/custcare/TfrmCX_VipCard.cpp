/*
 * Builds the 经营报告 page from the Panels table. Each table row becomes a count label and an amount
 * label whose object names key the Figures hash, and ShowFigures later fills them by the same
 * names. Initialise picks the user's own shop and calls pnlQueryClick, which reads every figure
 * through ReadOperatingFigures using the period and shops from CurrentOptions; the refresh button
 * and a confirmed shop pick call it again. A panel's link goes through OpenLink, which maps the
 * link name to a function number and opens it with the text LinkParams builds.
 */
#include "TfrmCX_VipCard.h"

#include "AssemblyUtils.h"
#include "Connection.h"
#include "DatabaseFailures.h"
#include "DeptUtils.h"
#include "MessageBoxes.h"
#include "PeriodPresets.h"
#include "TPeriodBox.h"
#include "TShopPanel.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// One line of a panel: its caption and the object names of its count and amount labels.
struct Row {
    const char* caption; // "会员" ...; empty for a panel of one row
    const char* count;
    const char* sum;
};
// A white framed box in the page grid. It holds a heading, its rows with the unit shown between
// count and amount, and a link whose name is both the label's object name and the href that
// OpenLink receives.
struct Panel {
    const char* heading;
    const char* unit; // "笔" or "张"
    std::vector<Row> rows;
    const char* linkName;
    const char* linkCaption;
};

// Built once, on the first call. The count and sum names here must match the literals in
// ShowFigures exactly, because Figures.value returns nullptr for a name it does not hold.
const std::vector<Panel>& Panels() {
    static const std::vector<Panel> panels = {
        {"销售",
         "笔",
         {{"会员", "lblVipBillCount", "lblVipBillSum"},
          {"散客", "lblSKBilCount", "lblSKBillSum"},
          {"合计", "lblTotalBillCount", "lblTotalBillSum"}},
         "lblBillDetail",
         "查看详细"},
        {"售卡",
         "张",
         {{"项目卡", "lblXMKCardCount", "lblXMKCardSum"},
          {"金额卡", "lblJEKCardCount", "lblJEKCardSum"},
          {"合计", "lblTotalCardCount", "lblTotalCardSum"}},
         "lblCardDetail",
         "查看明细"},
        {"充值", "笔", {{"", "lblFillCardCount", "lblFillCardSum"}}, "lblFillDetail", "查看明细"},
        {"销售提成",
         "笔",
         {{"销售", "lblTCBillCount", "lblTCBillSum"},
          {"办卡", "lblTCCardCount", "lblTCCardSum"},
          {"合计", "lblTotalTCCount", "lblTotalTCSum"}},
         "lblBillBonus",
         "查看明细"},
        {"施工提成", "笔", {{"", "lblWorkCount", "lblWorkSum"}}, "lblWorkBonus", "查看明细"},
        {"支出", "笔", {{"", "lblZCCount", "lblZCSum"}}, "lblExpenseDetail", "查看明细"},
    };
    return panels;
}

} // namespace

TfrmCX_VipCard::TfrmCX_VipCard(QWidget* owner) : TfrmBaseForm(owner) {
    setObjectName(QStringLiteral("frmCX_VipCard"));
    setWindowTitle(QStringLiteral("经营报告"));
    setStyleSheet(QStringLiteral("#frmCX_VipCard { background: rgb(246, 246, 246); }"));
    setAutoFillBackground(true);
    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(30, 30, 30, 10);

    auto* bar = new QHBoxLayout;
    cbxOrderDate = new TPeriodBox(this);
    cbxOrderDate->setObjectName(QStringLiteral("cbxOrderDate"));
    bar->addWidget(cbxOrderDate);
    pnlDepts = new TShopPanel(this);
    bar->addWidget(pnlDepts);
    pnlQuery = new QPushButton(QStringLiteral("刷新  "), this);
    pnlQuery->setObjectName(QStringLiteral("pnlQuery"));
    bar->addWidget(pnlQuery);
    bar->addStretch();
    main->addLayout(bar);
    connect(pnlQuery, &QPushButton::clicked, this, [this] { pnlQueryClick(); });
    connect(pnlDepts, &TShopPanel::clicked, this, [this] { pnlDeptsClick(); });

    auto* grid = new QGridLayout;
    grid->setSpacing(16);
    int index = 0;
    for (const Panel& p : Panels()) {
        auto* frame = new QFrame(this);
        // The frame style uses a #pnlN id selector, so the white background and border stay on the
        // frame and do not spread to the QLabel children, which are QFrames too.
        frame->setObjectName(QStringLiteral("pnl%1").arg(index));
        frame->setStyleSheet(
            QStringLiteral("QFrame#pnl%1 { background: white; border: 1px solid #E0E0E0; }").arg(index));
        auto* box = new QGridLayout(frame);
        auto* heading = new QLabel(QString::fromUtf8(p.heading), frame);
        heading->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: bold; color: #333333;"));
        box->addWidget(heading, 0, 0, 1, 4);
        int r = 1;
        for (const Row& row : p.rows) {
            box->addWidget(new QLabel(QString::fromUtf8(row.caption), frame), r, 0);
            auto* count = new QLabel(QStringLiteral("0"), frame);
            count->setObjectName(QLatin1String(row.count));
            // The count starts at 0 and the amount at OperatingAmountText(0) until the first read.
            auto* sum = new QLabel(OperatingAmountText(0), frame);
            sum->setObjectName(QLatin1String(row.sum));
            sum->setStyleSheet(QStringLiteral("color: #2A69B7;"));
            box->addWidget(count, r, 1, Qt::AlignRight);
            box->addWidget(new QLabel(QString::fromUtf8(p.unit), frame), r, 2);
            box->addWidget(sum, r, 3, Qt::AlignRight);
            // Registers both labels under their object names so ShowFigures can find them.
            Figures.insert(count->objectName(), count);
            Figures.insert(sum->objectName(), sum);
            ++r;
        }
        // The href is the link name itself, so linkActivated hands that name straight to OpenLink.
        auto* link = new QLabel(QStringLiteral("<a href=\"%1\">%2</a>")
                                    .arg(QLatin1String(p.linkName), QString::fromUtf8(p.linkCaption)),
                                frame);
        link->setObjectName(QLatin1String(p.linkName));
        link->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
        connect(link, &QLabel::linkActivated, this, [this](const QString& name) { OpenLink(name); });
        box->addWidget(link, r, 3, Qt::AlignRight);
        // An empty stretching row under the link keeps the rows of shorter panels at the top of
        // their frames.
        box->setRowStretch(r + 1, 1);
        // Three panels go to each grid row: index 4 (施工提成) lands in row 4 / 3 = 1, column 4 % 3 =
        // 1.
        grid->addWidget(frame, index / 3, index % 3);
        ++index;
    }
    main->addLayout(grid, 1);

    auto* profit = new QGridLayout;
    // Adds one caption, value and note line to the profit grid and returns the value label. It
    // captures profit by reference, so it is used only while that layout is being built.
    const auto line = [&](const QString& caption, const QString& name, const QString& note, int row) {
        profit->addWidget(new QLabel(caption, this), row, 0);
        auto* value = new QLabel(OperatingAmountText(0), this);
        value->setObjectName(name);
        value->setStyleSheet(QStringLiteral("font-size: 15px; color: #2A69B7;"));
        profit->addWidget(value, row, 1);
        profit->addWidget(new QLabel(note, this), row, 2);
        return value;
    };
    lblProfit = line(QStringLiteral("毛利润"), QStringLiteral("lblProfit"), QString(), 0);
    lblIncomes = line(QString(), QStringLiteral("lblIncomes"), QStringLiteral("（销售 + 售卡 + 充值）"), 1);
    lblCosts =
        line(QString(), QStringLiteral("lblCosts"), QStringLiteral("（销售提成 + 施工提成 + 成本）"), 2);
    // The empty fourth column takes the spare width, keeping the three filled columns to the left.
    profit->setColumnStretch(3, 1);
    main->addLayout(profit);

    // The period starts on today.
    cbxOrderDate->SetPreset(PeriodPresets::Today);
}

void TfrmCX_VipCard::Initialise() {
    TfrmBaseForm::Initialise();
    db::Connection* conn = GetConnection();
    if (!conn)
        return;
    // Every user starts on his own shop; the picker offers the shops he may see.
    pnlDepts->Visible = LoggedInVisibleShops(GetParam(QStringLiteral("10002")), false);
    // An empty result leaves Picked, the caption and the tooltip as they were.
    const QString own = GetPersonShopID(*conn, GetCompID(), GetUserID());
    if (!own.isEmpty()) {
        pnlDepts->Picked = {own};
        const QString name = GetDeptName(*conn, GetCompID(), own);
        pnlDepts->setText(name);
        pnlDepts->setToolTip(name);
    }
    // The first read runs here, after the shop choice is set.
    pnlQueryClick();
}

OperatingReportOptions TfrmCX_VipCard::CurrentOptions() const {
    OperatingReportOptions o;
    o.CompID = GetCompID();
    o.Filter.From = cbxOrderDate->From();
    o.Filter.To = cbxOrderDate->To();
    // From and To come from the period box; the shops come from ShopsOfRun.
    o.Filter.Shops = pnlDepts->ShopsOfRun();
    return o;
}

void TfrmCX_VipCard::pnlQueryClick() {
    db::Connection* conn = GetConnection();
    if (!conn)
        return;
    try {
        // ShowFigures is reached only when ReadOperatingFigures returns, so a thrown error leaves
        // Shown and every label unchanged.
        ShowFigures(ReadOperatingFigures(*conn, CurrentOptions()));
    } catch (const db::Error& e) {
        // db::Error is caught first and goes to ReportDatabaseError with the connection. Any other
        // std::exception shows its what() text, read as UTF-8, in a warning box.
        ReportDatabaseError(e, conn);
    } catch (const std::exception& e) {
        ShowWarningBox(QString::fromUtf8(e.what()));
    }
}

void TfrmCX_VipCard::pnlDeptsClick() {
    // Recomputes only when Pick reports that a choice was made.
    if (pnlDepts->Pick())
        pnlQueryClick();
}

void TfrmCX_VipCard::ShowFigures(const OperatingFigures& f) {
    // Keeps the figures last put on the page.
    Shown = f;
    // Looks each label up by name; the names must be the ones the Panels table registered.
    const auto put = [&](const char* count, const char* sum, const OperatingFigures::Figure& figure) {
        Figures.value(QLatin1String(count))->setText(QString::number(figure.Count));
        Figures.value(QLatin1String(sum))->setText(OperatingAmountText(figure.Sum));
    };
    put("lblVipBillCount", "lblVipBillSum", f.VipSales);
    put("lblSKBilCount", "lblSKBillSum", f.WalkInSales);
    put("lblTotalBillCount", "lblTotalBillSum", f.Sales);
    put("lblXMKCardCount", "lblXMKCardSum", f.ItemCards);
    put("lblJEKCardCount", "lblJEKCardSum", f.ValueCards);
    put("lblTotalCardCount", "lblTotalCardSum", f.Cards);
    put("lblFillCardCount", "lblFillCardSum", f.TopUps);
    put("lblTCBillCount", "lblTCBillSum", f.BillBonus);
    put("lblTCCardCount", "lblTCCardSum", f.CardBonus);
    put("lblTotalTCCount", "lblTotalTCSum", f.Bonus);
    put("lblWorkCount", "lblWorkSum", f.WorkBonus);
    put("lblZCCount", "lblZCSum", f.Expenses);
    // Profit, Incomes and Costs are computed by OperatingFigures from the same figures.
    lblProfit->setText(OperatingAmountText(f.Profit()));
    lblIncomes->setText(OperatingAmountText(f.Incomes()));
    lblCosts->setText(OperatingAmountText(f.Costs()));
}

QString TfrmCX_VipCard::LinkParams(const QString& link) const {
    // Every link passes the period preset, not the From and To dates.
    const QString preset = cbxOrderDate->Preset();
    // The card and top-up links send only NewCard=Y or CardFilled=Y with the preset. These are the
    // entry parameters TfrmCX_FillCard::Initialise reads to start on 售卡 or 充值.
    if (link == QLatin1String("lblCardDetail"))
        return OrderedParamText(
            {{QStringLiteral("NewCard"), QStringLiteral("Y")}, {QStringLiteral("OrderDate"), preset}});
    if (link == QLatin1String("lblFillDetail"))
        return OrderedParamText(
            {{QStringLiteral("CardFilled"), QStringLiteral("Y")}, {QStringLiteral("OrderDate"), preset}});
    // The other links also carry the shops. DeptID joins Picked with commas, so {"01", "03"} gives
    // "01,03", and the shop button's text and tooltip go with it.
    return OrderedParamText({{QStringLiteral("OrderDate"), preset},
                             {QStringLiteral("DeptID"), pnlDepts->Picked.join(QLatin1Char(','))},
                             {QStringLiteral("DeptName"), pnlDepts->text()},
                             {QStringLiteral("DeptHint"), pnlDepts->toolTip()}});
}

void TfrmCX_VipCard::OpenLink(const QString& link) {
    // Built once. lblCardDetail and lblFillDetail share one function number and differ only in the
    // parameters LinkParams gives them.
    static const QHash<QString, int> functions{
        {QStringLiteral("lblBillDetail"), 40005}, {QStringLiteral("lblCardDetail"), 20016},
        {QStringLiteral("lblFillDetail"), 20016}, {QStringLiteral("lblBillBonus"), 40008},
        {QStringLiteral("lblWorkBonus"), 40009},  {QStringLiteral("lblExpenseDetail"), 70008}};
    // A name that is not in the table opens nothing.
    if (functions.contains(link))
        OpenFunctionWithRight(functions.value(link), LinkParams(link));
}

#include "moc_TfrmCX_VipCard.cpp"
