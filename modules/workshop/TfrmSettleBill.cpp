/*
 * Builds the settle-bill list in two kinds. The walk-in list runs over TdmlSettleBill_D; the
 * workbench list runs over TdmlVipCardSettleBill_D with AllStyles set and adds the BillStyle and
 * CardNumber columns. The constructor works out the visible shops, creates the edit form, and lays
 * out the condition bar and three grids: bills, items and goods. It then hides costs the user may
 * not see, presets the period to today and runs a first query. Query builds SQL from BillSelect
 * plus either the bar's period, shops and quick conditions, or the condition dialog's condition.
 * Clicks on the two frozen cells go through cellClicked to an option menu or to a payment step,
 * and the row editor carries out either one.
 */
#include "TfrmSettleBill.h"

#include "AssemblyUtils.h"
#include "DBGrid.h"
#include "DBGridColumns.h"
#include "DeptUtils.h"
#include "DisplayFormat.h"
#include "MessageBoxes.h"
#include "ParamUtils.h"
#include "RuleOutcomes.h"
#include "StateWords.h"
#include "TPeriodBox.h"
#include "TdlgBill_OptionMenu.h"
#include "TdmlSettleBill_D.h"
#include "TdmlVipCardSettleBill_D.h"
#include "TextUtils.h"
#include "TfrmSettleBill_Edit.h"
#include "WorkshopUtils.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QVBoxLayout>

// With one argument the window is the walk-in list.
TfrmSettleBill::TfrmSettleBill(QWidget* owner) : TfrmSettleBill(owner, TListKind::WalkIn) {}

TfrmSettleBill::TfrmSettleBill(QWidget* owner, TListKind kind) : TfrmBaseBDOGrid(owner) {
    const bool workbench = kind == TListKind::Workbench;
    setObjectName(workbench ? QStringLiteral("frmVipCardSettleBill") : QStringLiteral("frmSettleBill"));
    setWindowTitle(workbench ? QStringLiteral("消费结算") : QStringLiteral("消费结算(散客)"));
    btnCopy->hide();

    if (workbench) {
        auto* all = new TdmlVipCardSettleBill_D(this);
        all->AllStyles = true;
        Bills = all;
    } else {
        Bills = new TdmlSettleBill_D(this);
    }
    // Parameter 20007 equal to "Y" makes both the salesperson's ID and name required.
    const QString salerRequired = LoggedInParam(QStringLiteral("20007"));
    Bills->qryClientData->fieldByName(QStringLiteral("PersonID"))
        .setRequired(salerRequired == QLatin1String("Y"));
    Bills->qryClientData->fieldByName(QStringLiteral("PERSON_NAME"))
        .setRequired(salerRequired == QLatin1String("Y"));
    SetDataModule(Bills);
    grdEdit->setDataSource(Bills->dsData);
    grdDetail->setDataSource(Bills->dsDetail);

    // The shops the user may see: the switch's list, else a non-manager's own shop.
    for (const QString& s :
         LoggedInParam(QStringLiteral("10002")).split(QRegularExpression(QStringLiteral("[,;]"))))
        if (!s.trimmed().isEmpty())
            VisibleShops << s.trimmed();
    // A manager with an empty list stays unrestricted, because Query adds no shop clause when
    // VisibleShops is empty.
    if (VisibleShops.isEmpty() && !IsUserManager()) {
        const QString own =
            GetConnection() ? GetPersonShopID(*GetConnection(), GetCompID(), GetUserID()) : QString();
        // A user without a shop sees no bill at all.
        VisibleShops << (own.isEmpty() ? QStringLiteral("\x01") : own);
    }

    Editor = new TfrmSettleBill_Edit(this);
    SetCardEdit(Editor);

    // Condition bar: period, shops, find.
    cbxOrderDate = AddPeriodBox(QStringLiteral("销售日期："));
    cbxOrderDate->setObjectName(QStringLiteral("cbxOrderDate"));
    AddCondition(new QLabel(QStringLiteral("销售门店："), pnlConditionBody));
    // The shop summary is a label that acts as the shop picker.
    pnlDepts = new QLabel(pnlConditionBody);
    pnlDepts->setObjectName(QStringLiteral("pnlDepts"));
    pnlDepts->setMinimumWidth(160);
    pnlDepts->setCursor(Qt::PointingHandCursor);
    pnlDepts->setStyleSheet(
        QStringLiteral("QLabel { background: #FBFBFB; color: #2A69B7; border: 1px solid silver; "
                       "padding: 2px; } QLabel:hover { background: palette(window); color: "
                       "#999999; }"));
    pnlDepts->installEventFilter(this);
    AddCondition(pnlDepts);
    btnQuery2 = new QPushButton(QStringLiteral("查找(F5)"), pnlConditionBody);
    btnQuery2->setObjectName(QStringLiteral("btnQuery2"));
    btnQuery2->setShortcut(QKeySequence(Qt::Key_F5));
    AddCondition(btnQuery2);
    ConditionLayout->addStretch();
    // The button and F5 both run Query(0): the bar's period and shops, not the condition dialog.
    connect(btnQuery2, &QPushButton::clicked, this, [this] { Guarded([this] { Query(0); }); });
    connect(pnlDepts, &QLabel::linkActivated, this, [this] { pnlDeptsClick(); });

    // The list: two fixed cells, then the bill.
    pgc->setTabText(pgc->indexOf(pagEdit),
                    workbench ? QStringLiteral("结算单") : QStringLiteral("装饰结算单"));
    struct C {
        const char* field;
        const char* title;
        int width;
    };
    const C columns[] = {
        {"OpCell", "操作", 46},         {"ActionCell", " ", 46},          {"BillNumber", "结算单号", 130},
        {"BillState", "单据状态", 60},  {"BillStyle", "单据类型", 80},    {"CardNumber", "卡号", 90},
        {"BillDate", "销售日期", 90},   {"SellDeptName", "销售门店", 90}, {"TotalMoney", "应收金额", 80},
        {"PaidMoney", "实收金额", 80},  {"TotalCost", "总成本", 80},      {"VehicleNumber", "车牌号", 80},
        {"ClientName", "客户名称", 80}, {"MobilePhone", "手机号码", 90},  {"IsCensor", "已审核", 50},
        {"IsCancel", "已冲销", 50},     {"PERSON_NAME", "销售顾问", 70},  {"Memo", "备注", 160}};
    grdEdit->columns()->clear();
    for (const C& c : columns) {
        // The kind and the card only where bills of every kind are listed.
        if (!workbench && (qstrcmp(c.field, "BillStyle") == 0 || qstrcmp(c.field, "CardNumber") == 0))
            continue;
        grid::DBGridColumn* col =
            grdEdit->columns()->add(QString::fromLatin1(c.field), QString::fromUtf8(c.title), c.width);
        const QString f = QString::fromLatin1(c.field);
        // TotalMoney, PaidMoney and TotalCost get the money format. IsCensor and IsCancel become
        // check boxes. OpCell and ActionCell become centred action cells.
        if (f.endsWith(QLatin1String("Money")) || f == QLatin1String("TotalCost"))
            col->setDisplayFormat(db::kMoneyFormat);
        if (f.startsWith(QLatin1String("Is")))
            col->setCheckBoxes(true);
        if (f.endsWith(QLatin1String("Cell"))) {
            col->setAlignment(Qt::AlignCenter);
            col->setAction(true);
        }
    }
    // OpCell and ActionCell are never skipped, so they are always the two frozen columns. The
    // frozen columns live in a separate view, so both views are connected.
    grdEdit->setFrozenColumnCount(2);
    connect(grdEdit->frozenView(), &QTableView::clicked, this, &TfrmSettleBill::cellClicked);
    connect(grdEdit->view(), &QTableView::clicked, this, &TfrmSettleBill::cellClicked);

    pgcDetail->setTabText(pgcDetail->indexOf(pagDetail), QStringLiteral("结算项目明细"));
    grdDetail->columns()->clear();
    for (const auto& [f, t] : {std::pair{"ServiceName", "项目名称"},
                               {"Price", "价格"},
                               {"Agio", "折扣"},
                               {"iMoney", "金额"},
                               {"Cost", "成本"},
                               {"IsComplete", "已完工"},
                               {"IsDispatching", "派工"},
                               {"PERSON_NAME", "销售顾问"},
                               {"SettleType", "结算类型"},
                               {"Memo", "备注"}})
        grdDetail->columns()->add(QString::fromLatin1(f), QString::fromUtf8(t), 80);
    auto* pagInv = new QWidget(pgcDetail);
    pagInv->setObjectName(QStringLiteral("pagInv"));
    auto* invLayout = new QVBoxLayout(pagInv);
    invLayout->setContentsMargins(0, 0, 0, 0);
    grdInv = new grid::DBGrid(pagInv);
    grdInv->setObjectName(QStringLiteral("grdInv"));
    grdInv->setDataSource(Bills->dsInv);
    grdInv->setReadOnly(true);
    grdInv->setFooterRowCount(1);
    for (const auto& [f, t] : {std::pair{"InvName", "商品名称"},
                               {"InvUnit", "单位"},
                               {"AMount", "数量"},
                               {"InvPrice", "单价"},
                               {"Agio", "折扣"},
                               {"iMoney", "金额"},
                               {"iPaidMoney", "实收金额"},
                               {"iCost", "总成本"},
                               {"SettleType", "结算类型"},
                               {"Memo", "备注"}}) {
        grid::DBGridColumn* col = grdInv->columns()->add(QString::fromLatin1(f), QString::fromUtf8(t), 80);
        const QString name = QString::fromLatin1(f);
        // InvName counts rows. The sum goes only to names beginning with a lowercase i (iMoney,
        // iPaidMoney, iCost), so InvUnit and InvPrice get no footer.
        if (name == QLatin1String("InvName"))
            col->setFooter({grid::FooterKind::Count, {}});
        else if (name.startsWith(QLatin1Char('i')))
            col->setFooter({grid::FooterKind::Sum, {}});
    }
    invLayout->addWidget(grdInv);
    pgcDetail->addTab(pagInv, workbench ? QStringLiteral("结算商品明细") : QStringLiteral("结算材料明细"));
    // Parameter 20001 equal to "商品为主" opens the goods tab first.
    if (LoggedInParam(QStringLiteral("20001")) == QStringLiteral("商品为主"))
        pgcDetail->setCurrentWidget(pagInv);

    // Costs only for managers and users who may see them.
    const bool seeCost = UserSeesCost();
    // The editor is told too, so it can hide costs in its own view.
    Editor->CanSeeCost = seeCost;
    grdEdit->columns()->find(QStringLiteral("TotalCost"))->setVisible(seeCost);
    grdEdit->columns()->find(QStringLiteral("TotalCost"))->setTag(seeCost ? 0 : -1);
    grdDetail->columns()->find(QStringLiteral("Cost"))->setVisible(seeCost);
    grdInv->columns()->find(QStringLiteral("iCost"))->setVisible(seeCost);

    // The period starts at today. A first query runs only when a connection exists.
    cbxOrderDate->SetPreset(QStringLiteral("今天"));
    if (GetConnection())
        Query(0);
}

TfrmSettleBill::~TfrmSettleBill() {
    // The editor follows the list's data module: it goes first.
    delete Editor;
}

void TfrmSettleBill::ApplyRights() {
    TfrmBaseBDOGrid::ApplyRights();
    // The query panel is shown after the base's rights, whatever those set.
    if (pnlBtnQuery)
        pnlBtnQuery->show();
}

void TfrmSettleBill::Query(int mode) {
    TfrmBaseBDOGrid::Query(mode);
    // The period is read before the list is closed: a date the clerk typed that is no date stops the
    // query with the rows and the commands as they were.
    const QDate from = mode == 1 ? QDate() : cbxOrderDate->From();
    // In mode 1 both dates are null, so the bar's period plays no part.
    const QDate to = mode == 1 ? QDate() : cbxOrderDate->To();
    db::ClientDataSet& ds = *Bills->qryClientData;
    // The data set is closed before its SQL and parameters are replaced.
    ds.close();
    QString sql = Bills->BillSelect();
    QVariantMap params{{QStringLiteral("CompID"), GetCompID()}};
    QueryCondition condition;
    // Each shop becomes a named parameter. For example, shops 01 and 02 give " AND SellDeptID IN
    // (:Shop0, :Shop1)" with Shop0=01 and Shop1=02. Both callers check that the list is not empty
    // first.
    auto shopsIn = [&](const QStringList& shops) {
        QStringList names;
        for (int i = 0; i < shops.size(); ++i) {
            names << QStringLiteral(":Shop%1").arg(i);
            params.insert(QStringLiteral("Shop%1").arg(i), shops[i]);
        }
        sql += QStringLiteral(" AND SellDeptID IN (%1)").arg(names.join(QStringLiteral(", ")));
    };
    // Mode 1 takes the condition dialog's condition and limits it to VisibleShops. The picked
    // shops and the period are ignored.
    if (mode == 1) {
        condition = GetQueryCondition();
        if (!condition.IsEmpty())
            sql += QStringLiteral(" AND ") + condition.Text();
        if (!VisibleShops.isEmpty())
            shopsIn(VisibleShops);
    } else {
        if (from.isValid()) {
            sql += QStringLiteral(" AND BillDate >= :DateFrom");
            // The start is taken at 00:00 and the end at 23:59:59, so a period of one day covers
            // that whole day.
            params.insert(QStringLiteral("DateFrom"), QDateTime(from, QTime(0, 0)));
        }
        if (to.isValid()) {
            sql += QStringLiteral(" AND BillDate <= :DateTo");
            params.insert(QStringLiteral("DateTo"), QDateTime(to, QTime(23, 59, 59)));
        }
        // Picked shops replace the visible list rather than narrowing it here.
        if (!PickedShops.isEmpty())
            shopsIn(PickedShops);
        else if (!VisibleShops.isEmpty())
            shopsIn(VisibleShops);
        // The quick conditions receive the same parameter map, so they can bind values beside
        // those set above.
        sql += QuickConditions(params);
    }
    sql += QStringLiteral(" ORDER BY BillID");
    Bills->qryData().setSql(sql);
    Bills->qryData().bindAll(params);
    // The condition binds its own values after bindAll. In modes other than 1 it is still the
    // default from its declaration.
    condition.BindTo(Bills->qryData());
    ds.open();
}

void TfrmSettleBill::OnQueryField(QString& fieldName, QString& caption, bool& include, bool& isPickList,
                                  db::FieldType& dataType) {
    TfrmBaseBDOGrid::OnQueryField(fieldName, caption, include, isPickList, dataType);
    // The two action cells are not data, so the condition dialog leaves them out.
    if (fieldName.endsWith(QLatin1String("Cell"))) {
        include = false;
        return;
    }
    // Names shared by several tables are rewritten to qualified names, so a condition names one
    // column. For example, SellDeptName becomes DeptA.DeptName and SettleDeptName becomes
    // DeptB.DeptName.
    static const QList<std::pair<const char*, const char*>> renames{
        {"CompID", "SettleBill.CompID"},
        {"SellDeptName", "DeptA.DeptName"},
        {"SettleDeptName", "DeptB.DeptName"},
        {"VehicleID", "SettleBill.VehicleID"},
        {"ClientSource", "SettleBill.ClientSource"},
        {"Memo", "SettleBill.Memo"},
        {"Creator", "SettleBill.Creator"},
        {"CreateTime", "SettleBill.CreateTime"},
        {"Updater", "SettleBill.Updater"},
        {"UpdateTime", "SettleBill.UpdateTime"}};
    for (const auto& [from, to] : renames)
        if (fieldName.compare(QLatin1String(from), Qt::CaseInsensitive) == 0)
            fieldName = QString::fromLatin1(to);
}

void TfrmSettleBill::OnQueryFieldValues(const QString& fieldName, QStringList& values, QStringList& items) {
    TfrmBaseBDOGrid::OnQueryFieldValues(fieldName, values, items);
    if (fieldName.compare(QLatin1String("BillState"), Qt::CaseInsensitive) == 0)
        values = items = {billstate::kInWork, billstate::kSettled, billstate::kOnAccount};
    else if (fieldName.compare(QLatin1String("SettleStyle"), Qt::CaseInsensitive) == 0)
        values = items = {QStringLiteral("现款结算"), QStringLiteral("挂帐结算")};
}

void TfrmSettleBill::btnEditClick() {
    // The edit only goes ahead when ShowOutcome accepts the result of the change rules for the
    // current row.
    if (!ShowOutcome(SettleBillChangeRefusal(*Bills->qryClientData, TSettleBillChange::Edit)))
        return;
    TfrmBaseBDOGrid::btnEditClick();
}

void TfrmSettleBill::cellClicked(const QModelIndex& index) {
    if (!index.isValid())
        return;
    grid::DBGridColumn* column = grdEdit->columns()->at(index.column());
    if (!column)
        return;
    if (column->fieldName() == QLatin1String("OpCell"))
        OperationCellClicked(index.row());
    else if (column->fieldName() == QLatin1String("ActionCell"))
        ActionCellClicked(index.row());
}

void TfrmSettleBill::OperationCellClicked(int row) {
    db::ClientDataSet& ds = *Bills->qryClientData;
    // Rows that no longer exist after a requery are ignored. Moving to the row makes it current,
    // so the editor acts on that bill.
    if (!ds.active() || ds.isEmpty() || row < 0 || row >= ds.recordCount())
        return;
    ds.moveTo(row);
    // A new menu is made for each click, parented to this window. Menu keeps the latest one.
    auto* menu = new TdlgBill_OptionMenu(this);
    connect(menu, &TdlgBill_OptionMenu::RowCommand, this,
            [this](int code) { Guarded([this, code] { RowCommand(code); }); });
    QTableView* view = grdEdit->frozenView();
    // The menu opens under the clicked OpCell and is as wide as the first column.
    const QRect cell = view->visualRect(view->model()->index(row, 0));
    menu->PlaceUnder(view->viewport()->mapToGlobal(cell.bottomLeft()), grdEdit->columns()->at(0)->width());
    Menu = menu;
    menu->show();
}

void TfrmSettleBill::ActionCellClicked(int row) {
    db::ClientDataSet& ds = *Bills->qryClientData;
    if (!ds.active() || ds.isEmpty() || row < 0 || row >= ds.recordCount())
        return;
    ds.moveTo(row);
    const QString state = ds.value(QStringLiteral("BillState")).toString();
    // Settled and on-account bills get a reverse payment. In-work bills, and suspended ones when
    // SuspendedIsPaid holds, get a payment. Any other state does nothing.
    if (state == billstate::kSettled || state == billstate::kOnAccount)
        RowEditor()->btnRPayMentClick();
    else if (state == billstate::kInWork || (state == billstate::kSuspended && SuspendedIsPaid()))
        RowEditor()->btnPaymentClick();
}

void TfrmSettleBill::RowCommand(int code) {
    // The codes come from the option menu's RowCommand signal. The row was made current before the
    // menu opened.
    TfrmSettleBill_Edit* editor = RowEditor();
    switch (code) {
    case 1:
        editor->btnPayPartClick();
        break;
    case 2:
        editor->btnPaymentClick();
        break;
    case 3:
        editor->btnCheckOutClick();
        break;
    case 4:
        editor->btnRPayMentClick();
        break;
    case 5:
        editor->btnRCheckOutClick();
        break;
    default:
        break; // 挂起 and 取消挂起 belong to the card list
    }
}

void TfrmSettleBill::pnlDeptsClick() {
    // The picker gets the visible and the picked shops and the label. The next Query(0) uses
    // PickedShops when any are picked.
    PickShops(this, VisibleShops, PickedShops, pnlDepts);
}

#include "moc_TfrmSettleBill.cpp"
