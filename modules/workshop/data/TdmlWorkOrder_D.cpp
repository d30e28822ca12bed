/*
 * Keeps one work-order header (WorkOrder) and its worker lines (WorkOrderItem) in two client
 * datasets, linked through CompID and OrderID. The constructor builds both field lists and
 * statements, and opens the header with OrderID 0; OpenOrder and OpenForSource reopen it through
 * MasterSelect with extra conditions. New records get counter ids, numbers and defaults, and a new
 * header may be pre-filled once from the New* source values. Field-change handlers fill names from
 * lookups and recompute each line's Bonus; m_rulesOff, raised by RulesOff, silences them during
 * bulk writes. The save and delete hooks hand the order's source line to MarkSourceDispatched or
 * UnmarkSourceDispatched.
 */
#include "TdmlWorkOrder_D.h"

#include "AssemblyUtils.h"
#include "ControlsFrozen.h"
#include "LineQuantities.h"
#include "NumberText.h"
#include "PublicUtils.h"
#include "Query.h"
#include "WorkOrderPostings.h"
#include "WorkshopFields.h"

#include <cmath>

using namespace workorder;
using namespace workshopfields;

namespace {

// Switches the change rules off while it lives (also on failure).
class RulesOff {
public:
    // Keeps the flag's previous value rather than assuming false, so a guard opened while another
    // is alive leaves the rules off when it ends; only the outermost guard turns them back on.
    explicit RulesOff(bool& flag) : m_flag(flag), m_was(flag) { m_flag = true; }
    ~RulesOff() { m_flag = m_was; }
    // Copying is deleted so that exactly one object restores the flag.
    RulesOff(const RulesOff&) = delete;
    RulesOff& operator=(const RulesOff&) = delete;

private:
    // Refers to the module's own flag, so a guard must not outlive the module it was made from.
    bool& m_flag;
    bool m_was;
};

} // namespace

// Lists the WorkOrder columns first, then stamps(), then the columns read through joins;
// SelectList turns this order into the statement's select list. IsCensor is read through COALESCE,
// so an order with a null flag reads as 'N' (not confirmed).
QVector<db::FieldDef> TdmlWorkOrder_D::MasterFields() {
    QVector<db::FieldDef> master{
        compId(),
        id("OrderID", "施工单编号", true),
        text("OrderNumber", 20, "施工单号"),
        def("WorkDate", db::FieldType::DateTime, "施工日期", true),
        def("VehicleID", db::FieldType::Float, "车辆编码", true),
        id("SettleBillID", "来源单据编号"),
        text("BillNumber", 20, "单号编号"),
        id("SettleBillItemID", "来源明细编号"),
        text("OrderSource", 10, "单据来源"),
        money("BonusSum", "奖金合计"),
        readAs(text("IsCensor", 1, "确认完工"), "COALESCE(WorkOrder.IsCensor, 'N')"),
        text("Censor", 20, "确认人"),
        def("CheckOutDate", db::FieldType::DateTime, "确认时间"),
        text("DeptID", 10, "施工门店", true),
        text("Memo", 250, "备注"),
    };
    // The stamp columns sit between the stored columns and the joined ones.
    master += stamps();
    // Each joined field is read from the expression given as its second argument: the vehicle, its
    // client and the shop, then the source line's values.
    master += QVector<db::FieldDef>{
        joined(text("VehicleNumber", 20, "车牌号", true), "Vehicle.VehicleNumber"),
        joined(text("VehicleBrand", 30, "品牌"), "Vehicle.VehicleBrand"),
        joined(text("VehicleStyle", 30, "车型"), "Vehicle.VehicleStyle"),
        joined(id("ClientID", "客户编码"), "Vehicle.ClientID"),
        joined(text("ClientName", 50, "客户名称"), "Client.ClientName"),
        joined(text("MobilePhone", 30, "手机号码"), "Client.MobilePhone"),
        joined(text("DeptName", 30, "施工门店"), "Dept.DeptName"),
        joined(text("ServiceID", 10, "项目编码"), sourced("ServiceID", "ServiceID")),
        joined(text("ServiceName", 60, "项目名称"), sourced("ServiceName", "ServiceName")),
        joined(def("BillDate", db::FieldType::DateTime, "销售日期"), sourced("BillDate", "OrderDate", {})),
        joined(text("PersonID", 10, "销售员工号"), sourced("PersonID", "PersonID")),
        joined(text("PERSON_NAME", 30, "销售员"), sourced("PERSON_NAME", "PERSON_NAME")),
        joined(text("SellDeptID", 10, "销售门店"), sourced("SellDeptID", "DeptID")),
        joined(text("SellDeptName", 30, "销售门店"), sourced("DeptName", "DeptName")),
        joined(text("ClientSource", 20, "客户来源"), sourced("ClientSource", "ClientSource"))};
    return master;
}

// The source line comes from one of two derived tables. A is a settlement bill's service line. B
// is a points-redemption order line whose goods type is 'S'. B is joined only when A found nothing
// (A.BillItemID IS NULL). In that case the header's SettleBillID, BillNumber and SettleBillItemID
// are matched against B's OrderID, IntegralBH and RedeemOrderID. The statement ends with the
// CompID filter, so callers can only add "AND ..." conditions.
QString TdmlWorkOrder_D::MasterSelect() {
    return QStringLiteral("SELECT ") + fielddefs::SelectList(MasterFields(), QStringLiteral("WorkOrder")) +
           QStringLiteral(
               R"( FROM WorkOrder
                   LEFT JOIN Vehicle ON Vehicle.CompID = WorkOrder.CompID
                       AND Vehicle.VehicleID = WorkOrder.VehicleID
                   LEFT JOIN Client ON Client.CompID = Vehicle.CompID AND Client.ClientID = Vehicle.ClientID
                   LEFT JOIN Dept ON Dept.CompID = WorkOrder.CompID AND Dept.DeptID = WorkOrder.DeptID
                   LEFT JOIN (SELECT b.CompID, b.BillID, b.BillNumber, l.BillItemID, l.ServiceID,
                       s.ServiceName, b.BillDate, b.PersonID, p.PERSON_NAME, b.SellDeptID, d.DeptName,
                       b.ClientSource
                       FROM SettleBill b
                       JOIN SettleService l ON l.CompID = b.CompID AND l.BillID = b.BillID
                       LEFT JOIN Service s ON s.CompID = l.CompID AND s.ServiceID = l.ServiceID
                       LEFT JOIN PERSON p ON p.CompID = b.CompID AND p.PERSON_ID = b.PersonID
                       LEFT JOIN Dept d ON d.CompID = b.CompID
                           AND d.DeptID = b.SellDeptID) A ON A.CompID = WorkOrder.CompID AND A.BillID = WorkOrder.SettleBillID AND A.BillNumber = WorkOrder.BillNumber AND A.BillItemID = WorkOrder.SettleBillItemID
                   LEFT JOIN (SELECT o.CompID, o.OrderID, o.IntegralBH, r.RedeemOrderID,
                       r.GoodsID AS ServiceID, s.ServiceName, o.OrderDate, o.PersonID, p.PERSON_NAME,
                       o.DeptID, d.DeptName, c.ClientSource
                       FROM IntegralOrder o
                       JOIN RedeemOrder r ON r.CompID = o.CompID AND r.OrderID = o.OrderID
                       LEFT JOIN Service s ON s.CompID = r.CompID AND s.ServiceID = r.GoodsID
                       LEFT JOIN PERSON p ON p.CompID = o.CompID AND p.PERSON_ID = o.PersonID
                       LEFT JOIN Dept d ON d.CompID = o.CompID AND d.DeptID = o.DeptID
                       LEFT JOIN Client c ON c.CompID = o.CompID AND c.ClientID = o.ClientID
                       WHERE o.OrderType = '积分兑换'
                           AND r.GoodsType = 'S') B ON A.BillItemID IS NULL AND B.CompID = WorkOrder.CompID AND B.OrderID = WorkOrder.SettleBillID AND B.IntegralBH = WorkOrder.BillNumber AND B.RedeemOrderID = WorkOrder.SettleBillItemID
                   WHERE WorkOrder.CompID = :CompID)");
}

// The call order matters: the master field list and update table are set before OpenOrder opens
// the header, and the detail statement, hooks and link fields are set up afterwards.
TdmlWorkOrder_D::TdmlWorkOrder_D(QObject* owner) : TdmlBaseBDODataModule(owner) {
    setObjectName(QStringLiteral("dmlWorkOrder_D"));
    const QVector<db::FieldDef> master = MasterFields();
    qryClientData->setFieldDefs(master);
    DataSetProvider.setUpdateTable(QStringLiteral("WorkOrder"));
    // Passes the table, its key column and the same COALESCE expression for IsCensor that the
    // header's select list uses.
    GuardDocument({QStringLiteral("WorkOrder"),
                   {QStringLiteral("OrderID")},
                   {{QStringLiteral("IsCensor"), QStringLiteral("COALESCE(IsCensor, 'N')")}}});
    // Opens the header with OrderID 0 so that the datasets are open from construction on; callers
    // then reopen them with OpenOrder or OpenForSource.
    OpenOrder(0);

    // XZ is read as the literal 'N', so every loaded line starts unselected; the names and goods
    // columns come from the joins in the detail statement.
    QVector<db::FieldDef> lines{compId(),
                                id("OrderItemID", "明细编号", true),
                                id("OrderID", "施工单编号"),
                                joined(text("XZ", 1, "选择"), "'N'"),
                                text("WorkServiceID", 10, "施工项目"),
                                joined(text("ServiceName", 60, "施工项目名称"), "w.ServiceName"),
                                text("PersonID", 10, "施工员工号"),
                                joined(text("Person_Name", 30, "施工员"), "p.PERSON_NAME"),
                                money("BonusPrice", "奖金单价"),
                                def("WorkNumber", db::FieldType::Float, "施工数量"),
                                money("Bonus", "奖金"),
                                text("Completion", 250, "完成情况"),
                                text("MaterialID", 30, "材料号"),
                                joined(text("InvCode", 20, "商品编码"), "m.InvCode"),
                                joined(text("InvName", 50, "商品名称"), "i.InvName"),
                                text("Demo", 250, "备注")};
    lines += stamps();
    qryClientDetail->setFieldDefs(lines);
    // The detail rows are filtered by :CompID and :OrderID and sorted by work item, then line id,
    // so that the lines of one work item stay together.
    qryDetail().setSql(QStringLiteral("SELECT ") + fielddefs::SelectList(lines, QStringLiteral("l")) +
                       QStringLiteral(R"( FROM WorkOrderItem l
            LEFT JOIN WorkService w ON w.CompID = l.CompID AND w.ServiceID = l.WorkServiceID
            LEFT JOIN PERSON p ON p.CompID = l.CompID AND p.PERSON_ID = l.PersonID
            LEFT JOIN Material m ON m.CompID = l.CompID AND m.MaterialID = l.MaterialID
            LEFT JOIN Inventory i ON i.CompID = m.CompID AND i.InvCode = m.InvCode
            WHERE l.CompID = :CompID AND l.OrderID = :OrderID
            ORDER BY l.CompID, l.WorkServiceID, l.OrderItemID)"));
    prvDetail.setUpdateTable(QStringLiteral("WorkOrderItem"));
    qryClientDetail->onNewRecord = [this](db::ClientDataSet& ds) { qryClientDataNewRecord(ds); };
    qryClientData->afterScroll = [this](db::ClientDataSet& ds) { qryClientDataAfterScroll(ds); };
    // The link fields share their names with the detail statement's parameters, CompID and
    // OrderID.
    AddLinkField(QStringLiteral("CompID"));
    AddLinkField(QStringLiteral("OrderID"));

    // Both datasets report every field change here; each handler ignores changes made outside
    // editing and while m_rulesOff is set.
    connect(qryClientData, &db::ClientDataSet::fieldChanged, this, &TdmlWorkOrder_D::MasterFieldChanged);
    connect(qryClientDetail, &db::ClientDataSet::fieldChanged, this, &TdmlWorkOrder_D::LineFieldChanged);
    KeepTotalsFromLines();
}

// The bill number is trimmed before binding, and the orders come back in OrderID order.
void TdmlWorkOrder_D::OpenForSource(qint64 settleBillId, const QString& billNumber) {
    ReopenData(MasterSelect() + QStringLiteral(R"( AND WorkOrder.SettleBillID = :SettleBillID
                           AND WorkOrder.BillNumber = :BillNumber
                       ORDER BY WorkOrder.OrderID)"),
               {{QStringLiteral("SettleBillID"), settleBillId},
                {QStringLiteral("BillNumber"), billNumber.trimmed()}});
}

void TdmlWorkOrder_D::OpenOrder(qint64 orderId) {
    ReopenData(MasterSelect() + QStringLiteral(" AND WorkOrder.OrderID = :OrderID"),
               {{QStringLiteral("OrderID"), orderId}});
}

// The base checks run first. After them, a confirmed header (IsCensor 'Y') is refused with a
// message that names its OrderNumber.
bool TdmlWorkOrder_D::CanEdit() {
    if (!TdmlBaseBDODataModule::CanEdit())
        return false;
    if (str(*qryClientData, "IsCensor") == QLatin1String("Y")) {
        Refuse(TRuleOutcome::Refusal(
            QStringLiteral("施工单【%1】已审核，不允许修改！").arg(str(*qryClientData, "OrderNumber"))));
        return false;
    }
    return true;
}

// Applies the same confirmation rule as CanEdit, with a delete message.
bool TdmlWorkOrder_D::CanDelete() {
    if (!TdmlBaseBDODataModule::CanDelete())
        return false;
    if (str(*qryClientData, "IsCensor") == QLatin1String("Y")) {
        Refuse(TRuleOutcome::Refusal(
            QStringLiteral("施工单【%1】已审核，不允许删除！").arg(str(*qryClientData, "OrderNumber"))));
        return false;
    }
    return true;
}

// Only the line dataset is checked beyond the base rules. The line's WorkNumber goes to
// QuantityRefusal, and the resulting refusal text goes to Check.
bool TdmlWorkOrder_D::ValidateDetail(db::ClientDataSet& ds) {
    if (!TdmlBaseBDODataModule::ValidateDetail(ds))
        return false;
    if (&ds != qryClientDetail)
        return true;
    return Check(TRuleOutcome::Refusal(QuantityRefusal(num(ds, "WorkNumber"))));
}

// Runs for both datasets and tells them apart by address; any other dataset gets only the base
// defaults.
void TdmlWorkOrder_D::qryClientDataNewRecord(db::ClientDataSet& ds) {
    TdmlBaseBDODataModule::qryClientDataNewRecord(ds);
    const int comp = GetCompID();
    if (&ds == qryClientDetail) {
        put(ds, "CompID", comp);
        put(ds, "OrderID", qryClientData->value(QStringLiteral("OrderID")));
        // Each new line takes its id from the kOrderLineCounter counter, and its CompID and
        // OrderID from the current header.
        put(ds, "OrderItemID", NextID(*Connection, comp, kOrderLineCounter));
        put(ds, "XZ", QStringLiteral("N"));
        // A new line starts with one unit of work.
        put(ds, "WorkNumber", 1);
        return;
    }
    if (&ds != qryClientData)
        return;
    // The work date is midnight of the server's current day, and the same date feeds the new order
    // number.
    const QDateTime today(GetServerToday(), QTime(0, 0));
    {
        // With the rules off, the DeptID written here starts no shop lookup; DeptName is written
        // directly from the login instead.
        RulesOff off(m_rulesOff);
        put(ds, "CompID", comp);
        put(ds, "OrderID", NextID(*Connection, comp, kOrderCounter));
        put(ds, "OrderNumber", ::NewBillNumber(*Connection, comp, kOrderPrefix, today.date()));
        put(ds, "WorkDate", today);
        put(ds, "IsCensor", QStringLiteral("N"));
        put(ds, "BonusSum", 0);
        put(ds, "DeptID", ::GetLoginDeptID());
        put(ds, "DeptName", ::GetLoginDeptName());
    }
    // NewSettleBillID 0 means an order entered directly, and then none of the source values are
    // copied.
    if (NewSettleBillID == 0) {
        put(ds, "OrderSource", kDirect);
        return;
    }
    // The rules are on again here, so writes that trigger rules (such as VehicleNumber) run their
    // lookups.
    put(ds, "OrderSource", NewOrderSource);
    put(ds, "SettleBillID", static_cast<qint64>(NewSettleBillID));
    put(ds, "SettleBillItemID", static_cast<qint64>(NewSettleBillItemID));
    put(ds, "BillNumber", NewBillNumber);
    put(ds, "VehicleNumber", NewVehicleNumber); // its rule fills the vehicle and client
    // An invalid NewBillDate is stored as null rather than as an invalid date.
    put(ds, "BillDate", NewBillDate.isValid() ? QVariant(NewBillDate) : QVariant());
    put(ds, "SellDeptID", NewSellDeptID);
    put(ds, "SellDeptName", NewSellDeptName);
    put(ds, "PersonID", NewPersonID);
    put(ds, "PERSON_NAME", NewPersonName);
    put(ds, "ServiceID", NewServiceID);
    put(ds, "ServiceName", NewServiceName);
    put(ds, "ClientSource", NewClientSource);
    // Only NewSettleBillID is reset. The other New* values stay behind but are ignored until
    // NewSettleBillID is set again, so each source hand-over fills exactly one new order.
    NewSettleBillID = 0;
}

// Copies the header's source into members while the row can still be read, for ApplyWithinDelete
// to use inside the delete's transaction.
void TdmlWorkOrder_D::qryClientDataBeforeDelete(db::ClientDataSet& ds) {
    TdmlBaseBDODataModule::qryClientDataBeforeDelete(ds);
    if (&ds != qryClientData)
        return;
    DeletedOrderSource = str(ds, "OrderSource");
    DeletedSettleBillItemID = ds.fieldByName(QStringLiteral("SettleBillItemID")).asLargeInt();
}

// Passes the current header's OrderSource and SettleBillItemID, so every save marks that source
// line again.
void TdmlWorkOrder_D::ApplyWithinSave(db::Connection& connection) {
    MarkSourceDispatched(connection, GetCompID(), str(*qryClientData, "OrderSource"),
                         qryClientData->fieldByName(QStringLiteral("SettleBillItemID")).asLargeInt());
}

// Uses the values captured in qryClientDataBeforeDelete rather than reading the header.
void TdmlWorkOrder_D::ApplyWithinDelete(db::Connection& connection) {
    UnmarkSourceDispatched(connection, GetCompID(), DeletedOrderSource, DeletedSettleBillItemID);
}

// Does nothing unless the header is being edited and the lines are open. The sum of the lines'
// Bonus is rounded to cents; for example, 10.004 + 5 gives 15.004, which is stored as 15. BonusSum
// is written only when it differs, so an unchanged total causes no field change.
void TdmlWorkOrder_D::UpdateBonusSum() {
    db::ClientDataSet& head = *qryClientData;
    if (!head.isEditing() || !qryClientDetail->active())
        return;
    const double sum = db::RoundCents(
        qryClientDetail->aggregate(QStringLiteral("Bonus"), db::AggregateKind::Sum).toDouble());
    if (num(head, "BonusSum") != sum)
        put(head, "BonusSum", sum);
}

// Also does nothing without workers, without open lines, or when the header is not being edited.
void TdmlWorkOrder_D::DispatchToWorkers(QList<qint64> orderItemIds, const QVector<Worker>& workers) {
    db::ClientDataSet& lines = *qryClientDetail;
    if (workers.isEmpty() || !lines.active() || !qryClientData->isEditing())
        return;
    // Posts a pending line edit first, so that locate and the values read below see what the user
    // typed.
    if (lines.isEditing())
        lines.post();
    // An empty list means the current line, provided there is one.
    if (orderItemIds.isEmpty() && !lines.isEmpty())
        orderItemIds << lines.fieldByName(QStringLiteral("OrderItemID")).asLargeInt();
    const int n = int(workers.size());
    {
        // Screen updates are held and the field rules are off for the whole split. Each Bonus and
        // name is written explicitly, because no rule recomputes them here.
        db::ControlsFrozen frozen(lines);
        RulesOff off(m_rulesOff);
        for (const qint64 itemId : std::as_const(orderItemIds)) {
            // An id that is not among the lines is skipped.
            if (!lines.locate(QStringLiteral("OrderItemID"), itemId))
                continue;
            const QString workItem = str(lines, "WorkServiceID");
            const QString workName = str(lines, "ServiceName");
            const double price = num(lines, "BonusPrice");
            // The units are divided evenly. For example, WorkNumber 3 with two workers gives 1.5
            // each; at a BonusPrice of 20, each line's Bonus is 30.
            const double share = num(lines, "WorkNumber") / n;
            // The first worker takes over the existing line, keeping its other columns.
            lines.edit();
            put(lines, "PersonID", workers[0].PersonID);
            put(lines, "Person_Name", workers[0].PersonName);
            put(lines, "WorkNumber", share);
            put(lines, "Bonus", price * share);
            lines.post();
            // Each further worker gets an appended line. The new-record hook gives it CompID,
            // OrderID and a new OrderItemID; its default WorkNumber of 1 is overwritten.
            // MaterialID, Completion and Demo are not copied.
            for (int k = 1; k < n; ++k) {
                lines.append();
                put(lines, "XZ", QStringLiteral("N"));
                put(lines, "WorkServiceID", workItem);
                put(lines, "ServiceName", workName);
                put(lines, "WorkNumber", share);
                put(lines, "BonusPrice", price);
                put(lines, "Bonus", price * share);
                put(lines, "PersonID", workers[k].PersonID);
                put(lines, "Person_Name", workers[k].PersonName);
                lines.post();
            }
        }
    }
    // The total is updated once, after the guards have ended.
    UpdateBonusSum();
}

// --- Field rules -------------------------------------------------------------------------------

void TdmlWorkOrder_D::MasterFieldChanged(db::Field* field) {
    // The lookups run only while the header is being edited and the rules are on.
    db::ClientDataSet& ds = *qryClientData;
    if (!ds.isEditing() || m_rulesOff)
        return;
    // A blank DeptID clears DeptName without a query; otherwise the trimmed id is looked up in
    // Dept.
    if (is(field->fieldName(), "DeptID")) {
        put(ds, "DeptName",
            field->asString().trimmed().isEmpty()
                ? QString()
                : LookupFieldValue(*Connection, GetCompID(), QStringLiteral("Dept"),
                                   QStringLiteral("DeptName"), QStringLiteral("DeptID"),
                                   field->asString().trimmed()));
    } else if (is(field->fieldName(), "VehicleNumber")) {
        VehicleLookup(ds);
    }
}

// Looks the plate up in Vehicle with its client and reads the first row. When there is no match,
// the ids become 0 and the texts are cleared, so no values from a previous vehicle remain.
void TdmlWorkOrder_D::VehicleLookup(db::ClientDataSet& ds) {
    db::Query q(
        *Connection,
        QStringLiteral(R"(SELECT v.VehicleID, v.VehicleBrand, v.VehicleStyle, v.ClientID, c.ClientName,
                c.MobilePhone
            FROM Vehicle v
            LEFT JOIN Client c ON c.CompID = v.CompID AND c.ClientID = v.ClientID
            WHERE v.CompID = :CompID AND v.VehicleNumber = :Number)"));
    q.bind(QStringLiteral("CompID"), GetCompID()).bind(QStringLiteral("Number"), str(ds, "VehicleNumber"));
    q.exec();
    const bool found = q.next();
    put(ds, "VehicleID", found ? q.value(0) : QVariant(0));
    put(ds, "VehicleBrand", found ? q.value(1) : QVariant(QString()));
    put(ds, "VehicleStyle", found ? q.value(2) : QVariant(QString()));
    put(ds, "ClientID", found ? q.value(3) : QVariant(0));
    put(ds, "ClientName", found ? q.value(4) : QVariant(QString()));
    put(ds, "MobilePhone", found ? q.value(5) : QVariant(QString()));
}

// Only changes made while a line is being edited, with the rules on, are handled.
void TdmlWorkOrder_D::LineFieldChanged(db::Field* field) {
    db::ClientDataSet& ds = *qryClientDetail;
    if (!ds.isEditing() || m_rulesOff)
        return;
    const QString& name = field->fieldName();
    if (is(name, "WorkServiceID")) {
        WorkItemLookup(ds);
    } else if (is(name, "BonusPrice") || is(name, "WorkNumber")) {
        // The Bonus is WorkNumber times BonusPrice, unrounded; for example, 2 units at 35.5 give
        // 71.
        put(ds, "Bonus", num(ds, "WorkNumber") * num(ds, "BonusPrice"));
    } else if (is(name, "MaterialID")) {
        MaterialLookup(ds);
    } else if (is(name, "PersonID")) {
        // A cleared worker clears the name.
        put(ds, "Person_Name",
            field->asString().trimmed().isEmpty()
                ? QString()
                : LookupFieldValue(*Connection, GetCompID(), QStringLiteral("PERSON"),
                                   QStringLiteral("PERSON_NAME"), QStringLiteral("PERSON_ID"),
                                   field->asString()));
    }
}

// Fills the name and bonus price of the chosen work item and clears both when no item matches.
void TdmlWorkOrder_D::WorkItemLookup(db::ClientDataSet& ds) {
    db::Query q(*Connection, QStringLiteral(R"(SELECT ServiceName, BonusPrice
        FROM WorkService
        WHERE CompID = :CompID AND ServiceID = :ServiceID)"));
    q.bind(QStringLiteral("CompID"), GetCompID()).bind(QStringLiteral("ServiceID"), str(ds, "WorkServiceID"));
    q.exec();
    const bool found = q.next();
    put(ds, "ServiceName", found ? q.value(0).toString() : QString());
    bool isNumber = false;
    // The price is parsed from its text, so a null or non-numeric BonusPrice becomes 0.
    const double price = found ? q.value(1).toString().toDouble(&isNumber) : 0;
    put(ds, "BonusPrice", isNumber ? price : 0.0); // its rule recomputes the commission
}

// Looks the trimmed MaterialID up and fills InvCode and InvName from the material and its
// inventory row. Both are cleared when nothing matches.
void TdmlWorkOrder_D::MaterialLookup(db::ClientDataSet& ds) {
    db::Query q(*Connection, QStringLiteral(R"(SELECT m.InvCode, i.InvName
                    FROM Material m
                    LEFT JOIN Inventory i ON i.CompID = m.CompID AND i.InvCode = m.InvCode
                    WHERE m.CompID = :CompID AND m.MaterialID = :MaterialID)"));
    q.bind(QStringLiteral("CompID"), GetCompID())
        .bind(QStringLiteral("MaterialID"), str(ds, "MaterialID").trimmed());
    q.exec();
    const bool found = q.next();
    put(ds, "InvCode", found ? q.value(0).toString() : QString());
    put(ds, "InvName", found ? q.value(1).toString() : QString());
}

#include "moc_TdmlWorkOrder_D.cpp"
