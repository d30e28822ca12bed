/*
 * Lists internal requisitions with their lines and opens them in the card editor. The constructor
 * creates the data module, binds both grids, reads the shop IDs the user may see and makes the
 * editor. It then builds the condition bar, the columns and the field-to-SQL map that the advanced
 * query uses. Initialise and SetParams copy the number, date and settlement bill parameters into
 * the condition controls before querying. Query appends conditions to the data module's master
 * select and reopens it. Edit and delete are refused unless the requisition is in work, and a copy
 * goes through the editor and then requeries the list.
 */
#include "TfrmStoreRequisition.h"

#include "AssemblyUtils.h"
#include "DBGrid.h"
#include "DBGridColumn.h"
#include "DBGridColumns.h"
#include "DeptUtils.h"
#include "Dialect.h"
#include "MessageBoxes.h"
#include "StateWords.h"
#include "TPeriodBox.h"
#include "TSearchEdit.h"
#include "TdmlStoreRequisition_D.h"
#include "TfrmStoreRequisition_Edit.h"
#include "WorkshopUtils.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// The search box's placeholder. Query matches the search text against exactly these five fields.
const QString kPrompt = QStringLiteral("请输入车牌号、单据编号、项目编码、领料人或项目名称");

} // namespace

TfrmStoreRequisition::TfrmStoreRequisition(QWidget* owner) : TfrmBaseBDOGrid(owner) {
    setObjectName(QStringLiteral("frmStoreRequisition"));
    setWindowTitle(QStringLiteral("内部领料"));

    Requisitions = new TdmlStoreRequisition_D(this);
    SetDataModule(Requisitions);
    grdEdit->setDataSource(Requisitions->dsData);
    grdDetail->setDataSource(Requisitions->dsDetail);
    // Read once here; both query modes and the shop picker use this list.
    VisibleDeptIDs = VisibleShopIDs();

    Editor = new TfrmStoreRequisition_Edit(this);
    SetCardEdit(Editor);

    cbxOrderDate = AddOrderDateBox(QStringLiteral("领料日期："));
    AddCondition(new QLabel(QStringLiteral("门店："), pnlConditionBody));
    pnlDepts = new QLabel(pnlConditionBody);
    pnlDepts->setObjectName(QStringLiteral("pnlDepts"));
    pnlDepts->setMinimumWidth(140);
    pnlDepts->setCursor(Qt::PointingHandCursor);
    pnlDepts->setStyleSheet(
        QStringLiteral("QLabel { background: #FBFBFB; color: #2A69B7; border: 1px solid silver; "
                       "padding: 2px; } QLabel:hover { background: palette(window); color: #999999; }"));
    // The label has no click signal, so this form's eventFilter catches mouse releases on it.
    pnlDepts->installEventFilter(this);
    AddCondition(pnlDepts);
    edtCondition = AddSearchBox(kPrompt);
    edtCondition->setObjectName(QStringLiteral("edtCondition"));
    edtStockOrderNumber = AddNumberBox(QStringLiteral("入库单号："), QStringLiteral("edtStockOrderNumber"));
    btnQuery2 = new QPushButton(QStringLiteral("查找(F5)"), pnlConditionBody);
    btnQuery2->setObjectName(QStringLiteral("btnQuery2"));
    btnQuery2->setShortcut(QKeySequence(Qt::Key_F5));
    AddCondition(btnQuery2);
    connect(btnQuery2, &QPushButton::clicked, this, [this] { Guarded([this] { Query(0); }); });
    // Enter in the search box runs the same simple query as the button and F5.
    connect(edtCondition, &QLineEdit::returnPressed, this, [this] { Guarded([this] { Query(0); }); });

    pgc->setTabText(pgc->indexOf(pagEdit), QStringLiteral("内部领料"));
    struct C {
        const char* field;
        const char* title;
        int width;
    };
    // Field, caption and width of each list column, in display order.
    const C columns[] = {{"StockOrderNumber", "领料单号", 130},
                         {"StockOrderDate", "领料日期", 90},
                         {"DeptName", "门店名称", 90},
                         {"DepotName", "仓库名称", 90},
                         {"TotalSum", "总金额", 80},
                         {"BusinessMan", "领料人", 70},
                         {"State", "状态", 50},
                         {"IsCensor", "已审核", 50},
                         {"BillNumber", "单据编号", 130},
                         {"ServiceID", "项目编码", 70},
                         {"ServiceName", "项目名称", 120},
                         {"BillDate", "销售日期", 90},
                         {"PERSON_NAME", "销售员", 70},
                         {"VehicleNumber", "车牌号", 80},
                         {"VehicleStyle", "车型", 80},
                         {"OrderSource", "单据来源", 70},
                         {"Accounter", "出库人", 70},
                         {"AccountDate", "出库时间", 130},
                         {"Memo", "备注", 160}};
    grdEdit->columns()->clear();
    for (const C& c : columns)
        grdEdit->columns()->add(QString::fromLatin1(c.field), QString::fromUtf8(c.title), c.width);
    // The total shows with thousands separators and two decimals; IsCensor shows as a checkbox.
    grdEdit->columns()->find(QStringLiteral("TotalSum"))->setDisplayFormat(QStringLiteral(",0.00"));
    grdEdit->columns()->find(QStringLiteral("IsCensor"))->setCheckBoxes(true);

    pgcDetail->setTabText(pgcDetail->indexOf(pagDetail), QStringLiteral("领料明细"));
    const C lines[] = {{"InvName", "商品名称", 160},   {"InvStd", "规格型号", 100},
                       {"CKAmount", "数量", 80},       {"InvUnit", "单位", 60},
                       {"NoTaxPrice", "单价", 80},     {"CKNoTaxTotalSum", "金额", 90},
                       {"CostObject", "成本对象", 90}, {"Memo", "备注", 160}};
    grdDetail->columns()->clear();
    for (const C& c : lines) {
        grid::DBGridColumn* col =
            grdDetail->columns()->add(QString::fromLatin1(c.field), QString::fromUtf8(c.title), c.width);
        // Every line column except the text ones (name, spec, unit, cost object, memo) gets
        // ",0.00", which covers quantity, price and amount.
        if (QByteArray(c.field) != "InvName" && QByteArray(c.field) != "InvStd" &&
            QByteArray(c.field) != "InvUnit" && QByteArray(c.field) != "CostObject" &&
            QByteArray(c.field) != "Memo")
            col->setDisplayFormat(QStringLiteral(",0.00"));
    }

    // The list's statement joins the requisition (o) with its shop, depot, vehicle and source lines.
    for (const char* header :
         {"CompID",      "DeptID",           "DepotID",        "Summary", "Memo",       "Creator",
          "CreateTime",  "Updater",          "UpdateTime",     "BillID",  "BillNumber", "BillItemID",
          "VehicleID",   "StockOrderNumber", "StockOrderDate", "State",   "TotalSum",   "BusinessMan",
          "OrderSource", "Accounter",        "AccountDate"})
        QueryFieldSql.Add(QString::fromLatin1(header), QStringLiteral("o.") + QLatin1String(header));
    // These four fields go through AddSourceFields. The ServiceID and ServiceName entries use the
    // same names and defaults as the SourceExpression calls in Query, so the advanced and the
    // simple search test matching expressions.
    AddSourceFields(QueryFieldSql, {{"ServiceID", "ServiceID", "GoodsID", "''"},
                                    {"ServiceName", "ServiceName", "ServiceName", "''"},
                                    {"BillDate", "BillDate", "OrderDate", "NULL"},
                                    {"PERSON_NAME", "PERSON_NAME", "PERSON_NAME", "''"}});
    // A NULL IsCensor compares as 'N' in conditions.
    QueryFieldSql.Add(QStringLiteral("IsCensor"), QStringLiteral("COALESCE(o.IsCensor, 'N')"));
    // These names map to columns of the joined shop, depot and vehicle tables.
    QueryFieldSql.Add(QStringLiteral("DeptName"), QStringLiteral("Dept.DeptName"));
    QueryFieldSql.Add(QStringLiteral("DepotName"), QStringLiteral("Depot.DepotName"));
    QueryFieldSql.Add(QStringLiteral("VehicleNumber"), QStringLiteral("Vehicle.VehicleNumber"));
}

TfrmStoreRequisition::~TfrmStoreRequisition() {
    // The editor follows the list's data module: it goes first.
    delete Editor;
}

bool TfrmStoreRequisition::eventFilter(QObject* watched, QEvent* event) {
    // Only a mouse release on the shop label opens the picker. The event still goes to the base
    // filter, so it is not consumed here.
    if (watched == pnlDepts && event->type() == QEvent::MouseButtonRelease)
        Guarded([this] { pnlDeptsClick(); });
    return TfrmBaseBDOGrid::eventFilter(watched, event);
}

bool TfrmStoreRequisition::TakeParams(bool clearFirst) {
    const QString number = GetParam(QStringLiteral("StockOrderNumber")).trimmed();
    const QString date = GetParam(QStringLiteral("StockOrderDate")).trimmed();
    const QString bill = GetParam(QStringLiteral("SettleBillNumber")).trimmed();
    const bool any = !number.isEmpty() || !date.isEmpty() || !bill.isEmpty();
    // Clearing happens only when some parameter is present and clearFirst is set. SetParams passes
    // true and Initialise passes false; without parameters the controls keep what the user set.
    if (any && clearFirst) {
        edtStockOrderNumber->clear();
        edtCondition->clear();
        PickedShops.clear();
        pnlDepts->clear();
        pnlDepts->setToolTip(QString());
    }
    // A settlement bill number goes into the search box and sets an empty custom period. A date,
    // if also given, is applied after it and replaces that period.
    if (!bill.isEmpty()) {
        edtCondition->SetSearchText(bill);
        cbxOrderDate->SetCustom({}, {});
    }
    if (!number.isEmpty())
        edtStockOrderNumber->setText(number);
    if (!date.isEmpty()) {
        // Tries the full date-time form first; if that fails, the first ten characters are read as
        // a date alone. A value that parses neither way gives an invalid date at both ends.
        QDateTime when = QDateTime::fromString(date, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (!when.isValid())
            when = QDateTime(QDate::fromString(date.left(10), QStringLiteral("yyyy-MM-dd")), QTime(0, 0));
        cbxOrderDate->SetCustom(when.date(), when.date());
    }
    // A true result tells the caller to query.
    return any;
}

void TfrmStoreRequisition::Initialise() {
    TfrmBaseBDOGrid::Initialise();
    // With parameters, the period comes from them and the "今天" preset is skipped.
    if (TakeParams(false)) {
        Query(0);
        return;
    }
    cbxOrderDate->SetPreset(QStringLiteral("今天"));
    Query(0);
}

void TfrmStoreRequisition::SetParams(const QString& params) {
    TfrmBaseBDOGrid::SetParams(params);
    // Requeries only when one of the three parameters was given.
    if (TakeParams(true))
        Query(0);
}

void TfrmStoreRequisition::Query(int mode) {
    // The base query runs first; without a connection nothing more happens.
    TfrmBaseBDOGrid::Query(mode);
    if (!Requisitions->Connection)
        return;
    const db::Dialect& dialect = Requisitions->Connection->dialect();
    // Conditions are appended as " AND ...", so the master select is expected to end inside a
    // WHERE clause.
    QString sql = TdmlStoreRequisition_D::MasterSelect();
    QVariantMap params;
    QueryCondition condition;
    // Any mode other than 0 uses the advanced condition and the visible shops only. Period, picked
    // shops, number and search text are ignored.
    if (mode != 0) {
        condition = GetQueryCondition();
        if (!condition.IsEmpty())
            sql += QStringLiteral(" AND ") + condition.Text();
        params = condition.ParamMap();
        sql += ShopInCondition(QStringLiteral("o.DeptID"), VisibleDeptIDs, params);
    } else {
        if (cbxOrderDate->From().isValid()) {
            sql += QStringLiteral(" AND o.StockOrderDate >= :DateFrom");
            params.insert(QStringLiteral("DateFrom"), QDateTime(cbxOrderDate->From(), QTime(0, 0)));
        }
        if (cbxOrderDate->To().isValid()) {
            sql += QStringLiteral(" AND o.StockOrderDate <= :DateTo");
            params.insert(QStringLiteral("DateTo"), QDateTime(cbxOrderDate->To(), QTime(23, 59, 59)));
        }
        sql += ShopInCondition(QStringLiteral("o.DeptID"),
                               PickedShops.isEmpty() ? VisibleDeptIDs : PickedShops, params);
        const QString number = edtStockOrderNumber->text().trimmed();
        if (!number.isEmpty()) {
            // The number uses the dialect's contains match, so part of a number finds the
            // requisition.
            sql += QStringLiteral(" AND ") +
                   dialect.containsCondition(QStringLiteral("o.StockOrderNumber"), QStringLiteral("Number"));
            params.insert(QStringLiteral("Number"), db::Dialect::containsPattern(number));
        }
        const QString text = edtCondition->SearchText();
        if (!text.isEmpty()) {
            QStringList any;
            // One Text parameter serves all five OR'd tests. The text "12" finds a requisition
            // whose vehicle number, bill number, service ID, service name or requisitioner
            // contains "12".
            for (const QString& expr :
                 {QStringLiteral("Vehicle.VehicleNumber"), QStringLiteral("o.BillNumber"),
                  SourceExpression("ServiceID", "GoodsID", "''"),
                  SourceExpression("ServiceName", "ServiceName", "''"), QStringLiteral("o.BusinessMan")})
                any << dialect.containsCondition(expr, QStringLiteral("Text"));
            sql += QStringLiteral(" AND (%1)").arg(any.join(QStringLiteral(" OR ")));
            params.insert(QStringLiteral("Text"), db::Dialect::containsPattern(text));
        }
    }
    // Rows come in requisition ID order.
    sql += QStringLiteral(" ORDER BY o.StockOrderID");
    Requisitions->ReopenData(sql, params);
}

bool TfrmStoreRequisition::Draft(const QString& refusal) {
    const db::ClientDataSet& h = *Requisitions->qryClientData;
    // Allowed when there is no current requisition or it is in work. Otherwise the given message
    // is shown as a warning.
    if (!h.active() || h.isEmpty() || h.value(QStringLiteral("State")).toString() == billstate::kInWork)
        return true;
    ShowWarningBox(refusal);
    return false;
}

void TfrmStoreRequisition::btnEditClick() {
    if (Draft(QStringLiteral("该领料单已出库，不允许编辑！")))
        TfrmBaseBDOGrid::btnEditClick();
}

void TfrmStoreRequisition::btnDeleteClick() {
    if (Draft(QStringLiteral("该领料单已出库，不允许删除！")))
        TfrmBaseBDOGrid::btnDeleteClick();
}

void TfrmStoreRequisition::btnCopyClick() {
    const db::ClientDataSet& h = *Requisitions->qryClientData;
    // Nothing happens without a current requisition.
    if (!h.active() || h.isEmpty())
        return;
    // The editor copies the requisition and shows the copy; the list then shows what it finds.
    Editor->btnCopyClick();
    ShowCardEdit();
    // The simple query runs after the card is shown, so the copy appears in the list only if it
    // matches the current conditions.
    Query(0);
}

void TfrmStoreRequisition::OnQueryFieldValues(const QString& fieldName, QStringList& values,
                                              QStringList& items) {
    TfrmBaseBDOGrid::OnQueryFieldValues(fieldName, values, items);
    if (fieldName.compare(QLatin1String("State"), Qt::CaseInsensitive) == 0)
        values = items = {billstate::kInWork, billstate::kAudited, billstate::kOnAccount};
}

void TfrmStoreRequisition::pnlDeptsClick() {
    // The visible shops limit the picker, and PickShops updates PickedShops and the label.
    PickShops(this, VisibleDeptIDs, PickedShops, pnlDepts);
}

#include "moc_TfrmStoreRequisition.cpp"
