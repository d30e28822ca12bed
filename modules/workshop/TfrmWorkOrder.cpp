/*
 * The list of work orders, with their detail lines. The constructor creates the data module and
 * card editor, the period, bill number and search conditions with an F5 query button, and the two
 * grids' columns, and it maps query field names to SQL expressions for the field-based query.
 * Initialise takes a SettleBillNumber parameter and queries unless the period is custom. Query
 * builds the statement from the quick conditions in mode 0 and from GetQueryCondition in any other
 * mode. In both cases it limits the result to the visible shops and orders it by OrderID.
 */
#include "TfrmWorkOrder.h"

#include "AssemblyUtils.h"
#include "DBGrid.h"
#include "DBGridColumn.h"
#include "DBGridColumns.h"
#include "DeptUtils.h"
#include "Dialect.h"
#include "TPeriodBox.h"
#include "TSearchEdit.h"
#include "TdmlWorkOrder_D.h"
#include "TfrmWorkOrder_Edit.h"
#include "WorkshopUtils.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TfrmWorkOrder::TfrmWorkOrder(QWidget* owner) : TfrmBaseBDOGrid(owner) {
    setObjectName(QStringLiteral("frmWorkOrder"));
    setWindowTitle(QStringLiteral("施工单"));
    btnCopy->hide();
    btnNew->setFixedWidth(64);
    pnlBtnNew->setFixedWidth(78);

    // The data module must exist before the grids' data sources, and before the editor, which is
    // deleted first in the destructor.
    WorkOrders = new TdmlWorkOrder_D(this);
    SetDataModule(WorkOrders);
    grdEdit->setDataSource(WorkOrders->dsData);
    grdDetail->setDataSource(WorkOrders->dsDetail);
    // The visible shops are read once here, and every query limits its result to them.
    VisibleShops = VisibleShopIDs();

    Editor = new TfrmWorkOrder_Edit(this);
    SetCardEdit(Editor);

    cbxOrderDate = AddOrderDateBox(QStringLiteral("施工日期："));
    edtBillNumber = AddNumberBox(QStringLiteral("结算单号："), QStringLiteral("edtBillNumber"));
    // Typed text is turned to upper case in place, and the cursor is put back where it was. Typing
    // "ab" shows "AB" with the cursor still at 2. setText does not emit textEdited, so the handler
    // does not run again.
    connect(edtBillNumber, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (text != text.toUpper()) {
            const int at = edtBillNumber->cursorPosition();
            edtBillNumber->setText(text.toUpper());
            edtBillNumber->setCursorPosition(at);
        }
    });
    edtCondition = AddSearchBox(QStringLiteral("请输入车牌号、客户名称或手机号"));
    edtCondition->setObjectName(QStringLiteral("edtCondition"));
    // F5 and the button, Enter in the search box and Enter in the number box all run mode 0.
    btnQuery2 = new QPushButton(QStringLiteral("查找(F5)"), pnlConditionBody);
    btnQuery2->setObjectName(QStringLiteral("btnQuery2"));
    btnQuery2->setShortcut(QKeySequence(Qt::Key_F5));
    AddCondition(btnQuery2);
    connect(btnQuery2, &QPushButton::clicked, this, [this] { Guarded([this] { Query(0); }); });
    connect(edtCondition, &QLineEdit::returnPressed, this, [this] { Guarded([this] { Query(0); }); });
    connect(edtBillNumber, &QLineEdit::returnPressed, this, [this] { Guarded([this] { Query(0); }); });

    pgc->setTabText(pgc->indexOf(pagEdit), QStringLiteral("施工单"));
    struct C {
        const char* field;
        const char* title;
        int width;
        bool visible;
    };
    const C columns[] = {{"OrderNumber", "施工单号", 130, true},
                         {"WorkDate", "施工日期", 130, true},
                         {"VehicleNumber", "车牌号", 80, true},
                         {"ClientName", "客户名称", 80, true},
                         {"MobilePhone", "手机号码", 90, true},
                         {"DeptName", "施工门店", 90, true},
                         {"IsCensor", "确认完工", 60, true},
                         {"BillNumber", "单号编号", 130, true},
                         {"ServiceID", "项目编码", 70, true},
                         {"ServiceName", "项目名称", 120, true},
                         {"OrderSource", "单据来源", 70, true},
                         {"Memo", "备注", 160, true},
                         {"OrderID", "施工单编号", 80, false},
                         {"VehicleID", "车辆编码", 80, false},
                         {"VehicleStyle", "车型", 80, false},
                         {"SettleBillID", "来源单据编号", 80, false},
                         {"SettleBillItemID", "来源明细编号", 80, false},
                         {"BillDate", "销售日期", 90, false},
                         {"PERSON_NAME", "销售员", 70, false},
                         {"Censor", "确认人", 70, false},
                         {"CheckOutDate", "确认时间", 130, false},
                         {"Creator", "制单人", 70, false},
                         {"CreateTime", "制单时间", 130, false},
                         {"Updater", "变更人", 70, false},
                         {"UpdateTime", "变更时间", 130, false}};
    // Default columns are cleared first, so only the listed ones appear, and the entries marked
    // false are added hidden.
    grdEdit->columns()->clear();
    for (const C& c : columns) {
        grid::DBGridColumn* col =
            grdEdit->columns()->add(QString::fromLatin1(c.field), QString::fromUtf8(c.title), c.width);
        col->setVisible(c.visible);
    }
    // IsCensor shows as a check box, and the query maps a null value to 'N'.
    grdEdit->columns()->find(QStringLiteral("IsCensor"))->setCheckBoxes(true);

    pgcDetail->setTabText(pgcDetail->indexOf(pagDetail), QStringLiteral("施工单明细"));
    const C lines[] = {{"ServiceName", "施工项目名称", 140, true},
                       {"Person_Name", "施工员", 80, true},
                       {"BonusPrice", "奖金单价", 80, true},
                       {"WorkNumber", "施工数量", 70, true},
                       {"Bonus", "奖金", 80, true},
                       {"Completion", "完成情况", 120, true},
                       {"MaterialID", "材料号", 90, true},
                       {"InvName", "商品名称", 120, true},
                       {"Demo", "备注", 160, true},
                       {"OrderItemID", "明细编号", 80, false},
                       {"OrderID", "施工单编号", 80, false},
                       {"PersonID", "施工员工号", 80, false},
                       {"WorkServiceID", "施工项目", 80, false},
                       {"Creator", "制单人", 70, false},
                       {"CreateTime", "制单时间", 130, false},
                       {"Updater", "变更人", 70, false},
                       {"UpdateTime", "变更时间", 130, false}};
    grdDetail->columns()->clear();
    for (const C& c : lines) {
        grid::DBGridColumn* col =
            grdDetail->columns()->add(QString::fromLatin1(c.field), QString::fromUtf8(c.title), c.width);
        col->setVisible(c.visible);
        const QString f = QString::fromLatin1(c.field);
        // Only BonusPrice, WorkNumber and Bonus get the ",0.00" display format.
        if (f == QLatin1String("BonusPrice") || f == QLatin1String("WorkNumber") ||
            f == QLatin1String("Bonus"))
            col->setDisplayFormat(QStringLiteral(",0.00"));
    }
    // New windows open on today's work orders.
    cbxOrderDate->SetPreset(QStringLiteral("今天"));

    // The list's statement joins the work order with its vehicle, shop and source lines.
    const std::pair<const char*, const char*> sqlNames[] = {
        {"CompID", "WorkOrder.CompID"},
        {"VehicleID", "WorkOrder.VehicleID"},
        {"DeptID", "WorkOrder.DeptID"},
        {"ClientID", "Vehicle.ClientID"},
        {"BonusSum", "WorkOrder.BonusSum"},
        {"BillNumber", "WorkOrder.BillNumber"},
        {"CheckOutDate", "WorkOrder.CheckOutDate"},
        {"Memo", "WorkOrder.Memo"},
        {"Creator", "WorkOrder.Creator"},
        {"CreateTime", "WorkOrder.CreateTime"},
        {"Updater", "WorkOrder.Updater"},
        {"UpdateTime", "WorkOrder.UpdateTime"},
        {"DeptName", "Dept.DeptName"},
        {"OrderNumber", "WorkOrder.OrderNumber"},
        {"WorkDate", "WorkOrder.WorkDate"},
        {"OrderSource", "WorkOrder.OrderSource"},
        {"IsCensor", "COALESCE(WorkOrder.IsCensor, 'N')"}};
    // Each quick-query field name maps to the SQL expression used when conditions are built on it.
    // IsCensor reads a null value as 'N'.
    for (const auto& [field, sql] : sqlNames)
        QueryFieldSql.Add(QString::fromLatin1(field), QString::fromLatin1(sql));
    AddSourceFields(QueryFieldSql, {{"ServiceID", "ServiceID", "ServiceID", "''"},
                                    {"ServiceName", "ServiceName", "ServiceName", "''"},
                                    {"BillDate", "BillDate", "OrderDate", "NULL"},
                                    {"PersonID", "PersonID", "PersonID", "''"},
                                    {"PERSON_NAME", "PERSON_NAME", "PERSON_NAME", "''"},
                                    {"SellDeptName", "DeptName", "DeptName", "''"},
                                    {"ClientSource", "ClientSource", "ClientSource", "''"}});
}

TfrmWorkOrder::~TfrmWorkOrder() {
    // The editor follows the list's data module: it goes first.
    delete Editor;
}

void TfrmWorkOrder::Initialise() {
    // The number is placed before the base initialisation and upper-cased, matching what the
    // typing handler does.
    const QString number = GetParam(QStringLiteral("SettleBillNumber")).trimmed();
    if (!number.isEmpty())
        edtBillNumber->setText(number.toUpper());
    TfrmBaseBDOGrid::Initialise();
    cbxOrderDate->ApplyPreset();
    // A custom period waits for the user's own query. Any preset period queries at once.
    if (cbxOrderDate->Preset() != QStringLiteral("自定义"))
        Query(0);
}

void TfrmWorkOrder::Query(int mode) {
    // The base query runs first. Without a connection nothing is read.
    TfrmBaseBDOGrid::Query(mode);
    if (!WorkOrders->Connection)
        return;
    QString sql = TdmlWorkOrder_D::MasterSelect();
    QVariantMap params;
    QueryCondition condition;
    const db::Dialect& dialect = WorkOrders->Connection->dialect();
    // Any mode other than 0 uses the condition built by the user's field query, and the quick
    // widgets are ignored.
    if (mode != 0) {
        condition = GetQueryCondition();
        if (!condition.IsEmpty())
            sql += QStringLiteral(" AND ") + condition.Text();
    } else {
        if (cbxOrderDate->From().isValid()) {
            sql += QStringLiteral(" AND WorkOrder.WorkDate >= :DateFrom");
            // The period covers whole days: From starts at 00:00 and To ends at 23:59:59, so a
            // one-day period includes every time on that day.
            params.insert(QStringLiteral("DateFrom"), QDateTime(cbxOrderDate->From(), QTime(0, 0)));
        }
        if (cbxOrderDate->To().isValid()) {
            sql += QStringLiteral(" AND WorkOrder.WorkDate <= :DateTo");
            params.insert(QStringLiteral("DateTo"), QDateTime(cbxOrderDate->To(), QTime(23, 59, 59)));
        }
        const QString number = edtBillNumber->text().trimmed();
        if (!number.isEmpty()) {
            sql += QStringLiteral(" AND ") + dialect.containsCondition(QStringLiteral("WorkOrder.BillNumber"),
                                                                       QStringLiteral("BillNumber"));
            // The number matches as a contained substring, through the dialect's own condition and
            // pattern.
            params.insert(QStringLiteral("BillNumber"), db::Dialect::containsPattern(number));
        }
        const QString text = edtCondition->SearchText();
        if (!text.isEmpty()) {
            // One Text parameter is shared by the client name, vehicle number and mobile phone
            // conditions, and any one of them may match.
            sql += QStringLiteral(" AND (%1 OR %2 OR %3)")
                       .arg(dialect.containsCondition(QStringLiteral("Client.ClientName"),
                                                      QStringLiteral("Text")),
                            dialect.containsCondition(QStringLiteral("Vehicle.VehicleNumber"),
                                                      QStringLiteral("Text")),
                            dialect.containsCondition(QStringLiteral("Client.MobilePhone"),
                                                      QStringLiteral("Text")));
            params.insert(QStringLiteral("Text"), db::Dialect::containsPattern(text));
        }
    }
    // The shop limit applies in every mode.
    sql += ShopInCondition(QStringLiteral("WorkOrder.DeptID"), VisibleShops, params);
    sql += QStringLiteral(" ORDER BY WorkOrder.OrderID");
    // The field query's parameters are merged last, and a key they share with an earlier parameter
    // replaces it. In mode 0 the condition is left default, so nothing is added here.
    for (auto it = condition.ParamMap().cbegin(); it != condition.ParamMap().cend(); ++it)
        params.insert(it.key(), it.value());
    WorkOrders->ReopenData(sql, params);
}

void TfrmWorkOrder::OnQueryFieldValues(const QString& fieldName, QStringList& values, QStringList& items) {
    TfrmBaseBDOGrid::OnQueryFieldValues(fieldName, values, items);
    // OrderSource offers a fixed pick list of three sources, and the stored values equal the items
    // shown.
    if (fieldName.compare(QLatin1String("OrderSource"), Qt::CaseInsensitive) == 0)
        values = items = {QStringLiteral("结算单"), QStringLiteral("积分兑换"), QStringLiteral("直接维护")};
}

#include "moc_TfrmWorkOrder.cpp"
