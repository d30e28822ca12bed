/*
 * Builds the window that lists points redemptions: a filter row (period, shop panel, search box),
 * a master grid whose first two columns act as buttons, and a line grid bound to the data module's
 * detail source. Initialise reads the settings, gives the points rate and visible shops to the
 * hidden editor, applies any parameters another window passed in, and runs the first query. Query
 * turns either the filter row or the query dialog into a WHERE text with named values and hands
 * both to the data module. A click on an action column reads the current row's state and calls the
 * matching editor command. OnQueryField maps the query dialog's field names onto the table aliases
 * h, v, c, d and p that the statement uses.
 */
#include "TfrmRedeemOrder.h"

#include "AssemblyUtils.h"
#include "CardControls.h"
#include "ClientDataSet.h"
#include "DBGrid.h"
#include "DBGridColumn.h"
#include "DBGridColumns.h"
#include "MessageBoxes.h"
#include "ReportFilter.h"
#include "StateWords.h"
#include "TPeriodBox.h"
#include "TSearchEdit.h"
#include "TShopPanel.h"
#include "TdmlRedeemOrder_D.h"
#include "TfrmRedeemOrder_Edit.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

namespace {

// The click and hover handlers treat a column as an action column when its tag is below zero.
// grdEditCellClick then uses the exact tag to choose between 兑换/反兑 and 审核/反审.
constexpr int kRedeemColumnTag = -10;
constexpr int kAuditColumnTag = -11;
const QString kRedeemOrderNumbers = QStringLiteral(",0.00");

} // namespace

TfrmRedeemOrder::TfrmRedeemOrder(QWidget* owner) : TfrmBaseDraftBillGrid(owner) {
    setWindowTitle(QStringLiteral("积分兑换"));
    btnCopy->hide();
    btnNew->setFixedWidth(64);
    pnlBtnNew->setFixedWidth(78);
    dml = new TdmlRedeemOrder_D(this);
    SetDataModule(dml);

    cbxOrderDate = AddPeriodBox(QStringLiteral("兑换日期："));
    cbxOrderDate->setObjectName(QStringLiteral("cbxOrderDate"));
    // Picking an entry in the period combo reapplies the preset, so From and To follow the choice
    // before the next query runs.
    connect(cbxOrderDate->cbxPeriod, &QComboBox::activated, this, [this] { cbxOrderDate->ApplyPreset(); });
    const int period = ConditionLayout->indexOf(cbxOrderDate);
    pnlDepts = new TShopPanel(pnlConditionBody);
    pnlDepts->setObjectName(QStringLiteral("pnlDepts"));
    // Both inserts use period + 1, so the label inserted second lands in front of the panel. The
    // row reads: period box, 门店：, shop panel.
    ConditionLayout->insertWidget(period + 1, pnlDepts);
    ConditionLayout->insertWidget(period + 1, new QLabel(QStringLiteral("门店："), pnlConditionBody));
    connect(pnlDepts, &TShopPanel::clicked, this, [this] { Guarded([this] { pnlDepts->Pick(); }); });
    edtCondition = AddSearchBox(QStringLiteral("请输入兑换单号、卡号、车牌号、客户名称或手机号，然后敲回车"));
    edtCondition->setObjectName(QStringLiteral("edtCondition"));
    QPushButton* btnQuery2 = AddSearchButton(ConditionLayout, edtCondition);
    btnQuery2->setObjectName(QStringLiteral("btnQuery2"));
    // The button and the Enter key both run mode 0, which is the filter-row query.
    connect(btnQuery2, &QPushButton::clicked, this, [this] { Guarded([this] { Query(0); }); });
    connect(edtCondition, &QLineEdit::returnPressed, this, [this] { Guarded([this] { Query(0); }); });

    // The two action columns, then the redemption's columns.
    grid::DBGridColumns* columns = grdEdit->columns();
    columns->clear();
    // OrderState is added twice: once here as an action column, and again below as a data column.
    // The caption shows the command a click will run: 兑换 while the order is kInWork, 反兑 once it is
    // kOnAccount.
    grid::DBGridColumn* redeem = columns->add(QStringLiteral("OrderState"), QStringLiteral(" "), 46);
    redeem->setPickList({QStringLiteral("兑换"), QStringLiteral("反兑")},
                        {billstate::kInWork, billstate::kOnAccount});
    redeem->setTag(kRedeemColumnTag);
    // A stored "Y" shows 反审 and "N" shows 审核. Each caption names the step a click takes, which
    // matches the branches in grdEditCellClick.
    grid::DBGridColumn* audit = columns->add(QStringLiteral("IsCensor"), QStringLiteral(" "), 46);
    audit->setPickList({QStringLiteral("反审"), QStringLiteral("审核")},
                       {QStringLiteral("Y"), QStringLiteral("N")});
    audit->setTag(kAuditColumnTag);
    for (grid::DBGridColumn* c : {redeem, audit}) {
        c->setAlignment(Qt::AlignCenter);
        c->setReadOnly(true);
        c->setAction(true);
    }
    // The captions come from the display labels of qryClientData's fields, so every field listed
    // here must already be defined on the data module when the constructor runs.
    const std::pair<const char*, int> shown[] = {
        {"OrderState", 60},    {"IntegralBH", 140}, {"CardNumber", 100},  {"CardName", 100},
        {"VehicleNumber", 90}, {"ClientName", 90},  {"MobilePhone", 100}, {"IntegralSum", 80},
        {"OrderDate", 100},    {"IsCensor", 50},    {"IsCancel", 50},     {"DeptName", 90},
        {"PERSON_NAME", 70},   {"Memo", 160}};
    for (const auto& [field, width] : shown) {
        const QString f = QLatin1String(field);
        grid::DBGridColumn* c = columns->add(f, dml->qryClientData->fieldByName(f).displayLabel(), width);
        if (f == QLatin1String("IsCensor") || f == QLatin1String("IsCancel"))
            c->setCheckBoxes(true);
        else if (f == QLatin1String("IntegralSum"))
            c->setDisplayFormat(kRedeemOrderNumbers);
    }
    grdDetail->setDataSource(dml->dsDetail);
    grid::DBGridColumns* lines = grdDetail->columns();
    lines->clear();
    const std::pair<const char*, int> lineColumns[] = {
        {"GoodsName", 160}, {"GoodsUnit", 50},     {"Amount", 70},
        {"Integral", 80},   {"IsDispatching", 50}, {"IsRequisitioned", 50},
        {"IsComplete", 50}, {"IsStockOut", 50},    {"Memo", 200}};
    for (const auto& [field, width] : lineColumns) {
        const QString f = QLatin1String(field);
        grid::DBGridColumn* c = lines->add(f, dml->qryClientDetail->fieldByName(f).displayLabel(), width);
        if (f.startsWith(QLatin1String("Is")))
            c->setCheckBoxes(true);
        else if (f == QLatin1String("Amount") || f == QLatin1String("Integral"))
            c->setDisplayFormat(kRedeemOrderNumbers);
    }
    // frozenView may be null and is skipped in that case. Mouse tracking is needed because Qt only
    // emits entered while tracking is on, and the hover cursor relies on that signal.
    for (QTableView* view : {grdEdit->view(), grdEdit->frozenView()}) {
        if (!view)
            continue;
        view->setMouseTracking(true);
        connect(view, &QTableView::clicked, this, [this](const QModelIndex& index) {
            const grid::DBGridColumn* column = grdEdit->columns()->at(index.column());
            // Only action columns react to a click. The row acted on is the data set's current
            // row, not the index that was clicked.
            if (column && column->tag() < 0)
                Guarded([this, tag = column->tag()] { grdEditCellClick(tag); });
        });
        connect(view, &QTableView::entered, this, [view, this](const QModelIndex& index) {
            const grid::DBGridColumn* column = grdEdit->columns()->at(index.column());
            // The pointing hand marks the two action columns; every other column keeps the arrow.
            view->viewport()->setCursor(column && column->tag() < 0 ? Qt::PointingHandCursor
                                                                    : Qt::ArrowCursor);
        });
    }
    frmEdit = new TfrmRedeemOrder_Edit(this);
    frmEdit->hide();
}

TfrmRedeemOrder::~TfrmRedeemOrder() {
    delete frmEdit;
    // The header query is closed only when a data module exists.
    if (dml)
        dml->qryClientData->close();
}

void TfrmRedeemOrder::Initialise() {
    TfrmBaseBDOGrid::Initialise();
    grdEdit->setReadOnly(true);
    // When setting 20007 is "Y", the salesperson id and name become required fields on the header.
    if (GetParam(QStringLiteral("20007")) == QLatin1String("Y"))
        for (const char* f : {"PersonID", "PERSON_NAME"})
            dml->qryClientData->fieldByName(QLatin1String(f)).setRequired(true);
    VisibleShops = LoggedInVisibleShops(GetParam(QStringLiteral("10002")), true);
    pnlDepts->Visible = VisibleShops;
    const QString rate = GetParam(QStringLiteral("20005")).trimmed();
    const double pointsRate = rate.isEmpty() ? 10.0 : rate.toDouble();
    dml->PointsRate = pointsRate;
    frmEdit->PointsRate = pointsRate;
    frmEdit->VisibleShops = VisibleShops;
    SetCardEdit(frmEdit);
    // The default period is today. ApplyParams then runs and may replace it with a custom day and
    // a search text before the first query.
    cbxOrderDate->SetPreset(QStringLiteral("今天"));
    cbxOrderDate->ApplyPreset();
    ApplyParams();
    Query(0);
}

bool TfrmRedeemOrder::ApplyParams() {
    // Invalid JSON, or JSON that is not an object, yields an empty object. In that case both
    // values come out empty and nothing changes.
    const QJsonObject given = QJsonDocument::fromJson(Params.toUtf8()).object();
    // Going through toVariant accepts a JSON number as well as a string; for example, 12345
    // becomes "12345".
    const QString number = given.value(QStringLiteral("IntegralBH")).toVariant().toString().trimmed();
    const QString date = given.value(QStringLiteral("OrderDate")).toVariant().toString().trimmed();
    if (!number.isEmpty())
        edtCondition->SetSearchText(number);
    if (!date.isEmpty()) {
        // The day is read from the first ten characters as an ISO date. If that fails, the whole
        // text is parsed as an ISO date-time.
        QDate day = QDate::fromString(date.left(10), Qt::ISODate);
        if (!day.isValid())
            day = QDateTime::fromString(date, Qt::ISODate).date();
        // Switching to the custom preset comes before SetCustom, so applying the preset cannot
        // overwrite the one-day range.
        cbxOrderDate->SetPreset(QStringLiteral("自定义"));
        cbxOrderDate->ApplyPreset();
        cbxOrderDate->SetCustom(day, day);
    }
    // A true result makes SetParams run the query again. Initialise queries in either case.
    return !number.isEmpty() || !date.isEmpty();
}

void TfrmRedeemOrder::SetParams(const QString& params) {
    TfrmBaseBDOGrid::SetParams(params);
    if (ApplyParams())
        Query(0);
}

void TfrmRedeemOrder::Query(int mode) {
    // Without a connection, Query does nothing.
    if (!dml->Connection)
        return;
    ReportFilter f;
    f.Mode = mode;
    QVariantMap params;
    QString where = QStringLiteral("1 = 1");
    // Any non-zero mode takes its condition from the query dialog and limits it to the visible
    // shops. Mode 0 uses the period, the shop panel and the search text instead. The shop clause
    // is appended in both cases.
    if (mode != 0) {
        f.Condition = GetQueryCondition();
        f.Shops = VisibleShops;
        where += f.DialogCondition(params);
    } else {
        f.From = cbxOrderDate->From();
        f.To = cbxOrderDate->To();
        f.Shops = pnlDepts->ShopsOfRun();
        f.Search = edtCondition->SearchText();
        where += f.Period(QStringLiteral("h.OrderDate"), params);
        where += f.SearchIn(dml->Connection->dialect(),
                            {QStringLiteral("v.VehicleNumber"), QStringLiteral("c.ClientName"),
                             QStringLiteral("v.CardNumber"), QStringLiteral("c.MobilePhone"),
                             QStringLiteral("h.IntegralBH")},
                            params);
    }
    where += f.ShopIn(QStringLiteral("h.DeptID"), params);
    // The fragments are appended directly after the seed "1 = 1", and their values travel
    // separately in params by name.
    dml->Query(where, params);
}

void TfrmRedeemOrder::grdEditCellClick(int tag) {
    const db::ClientDataSet& h = *dml->qryClientData;
    // Clicks on an inactive or empty list are ignored.
    if (!h.active() || h.isEmpty())
        return;
    // Any OrderState other than kInWork or kOnAccount does nothing.
    if (tag == kRedeemColumnTag) {
        const QString state = h.value(QStringLiteral("OrderState")).toString();
        if (state == billstate::kInWork)
            frmEdit->btnVettingClick();
        else if (state == billstate::kOnAccount)
            frmEdit->btnRVettingClick();
    } else if (tag == kAuditColumnTag) {
        // Any value other than "Y", including an empty one, counts as not audited and runs the
        // audit.
        if (h.value(QStringLiteral("IsCensor")).toString() != QStringLiteral("Y"))
            frmEdit->btnCheckOutClick();
        else
            frmEdit->btnRCheckOutClick();
    }
}

// A header field keeps its own spelling behind the "h." prefix; for example, "integralbh" becomes
// "h.integralbh". Joined fields are replaced by their qualified name. Every other field is dropped
// from the query dialog.
void TfrmRedeemOrder::OnQueryField(QString& fieldName, QString& caption, bool& include, bool& isPickList,
                                   db::FieldType& dataType) {
    TfrmBaseBDOGrid::OnQueryField(fieldName, caption, include, isPickList, dataType);
    static const QStringList header{
        QStringLiteral("CompID"),     QStringLiteral("CardID"),      QStringLiteral("ClientID"),
        QStringLiteral("DeptID"),     QStringLiteral("DepotID"),     QStringLiteral("Memo"),
        QStringLiteral("Creator"),    QStringLiteral("CreateTime"),  QStringLiteral("Updater"),
        QStringLiteral("UpdateTime"), QStringLiteral("Censor"),      QStringLiteral("CheckoutDate"),
        QStringLiteral("Accounter"),  QStringLiteral("AccountDate"), QStringLiteral("OrderState"),
        QStringLiteral("IntegralBH"), QStringLiteral("IntegralSum"), QStringLiteral("OrderDate"),
        QStringLiteral("IsCensor"),   QStringLiteral("IsCancel"),    QStringLiteral("PersonID")};
    static const QList<std::pair<QString, QString>> joinedColumns{
        {QStringLiteral("RemainIntegral"), QStringLiteral("v.RemainIntegral")},
        {QStringLiteral("CardNumber"), QStringLiteral("v.CardNumber")},
        {QStringLiteral("CardName"), QStringLiteral("v.CardName")},
        {QStringLiteral("VehicleNumber"), QStringLiteral("v.VehicleNumber")},
        {QStringLiteral("ClientName"), QStringLiteral("c.ClientName")},
        {QStringLiteral("MobilePhone"), QStringLiteral("c.MobilePhone")},
        {QStringLiteral("ClientSource"), QStringLiteral("c.ClientSource")},
        {QStringLiteral("DeptName"), QStringLiteral("d.DeptName")},
        {QStringLiteral("PERSON_NAME"), QStringLiteral("p.PERSON_NAME")}};
    if (header.contains(fieldName, Qt::CaseInsensitive)) {
        fieldName = QStringLiteral("h.") + fieldName;
        return;
    }
    for (const auto& [name, qualified] : joinedColumns)
        if (fieldName.compare(name, Qt::CaseInsensitive) == 0) {
            fieldName = qualified;
            return;
        }
    include = false;
}

#include "moc_TfrmRedeemOrder.cpp"
