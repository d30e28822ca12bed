/*
 * Builds and edits internal stock requisitions: StockOrder rows of type '内部领料', with their item
 * lines in StockOrderItem. The constructor sets up the master and line fields and statements,
 * links each line to its master by StockOrderID and CompID, and hooks the new-record,
 * before-insert and field-change handlers. OpenRequisition and OpenForLine reopen the master on
 * one requisition or on those made from one source line. A new master gets its number and
 * defaults, plus the source bill's values when NewBillID is set; the change handlers then fill
 * names, vehicle and goods data and keep each line's quantity, price and amount in step. The post,
 * edit, delete and line checks refuse a blank depot or shop, unknown goods, all-zero lines and
 * requisitions already issued.
 */
#include "TdmlStoreRequisition_D.h"

#include "AssemblyUtils.h"
#include "LineQuantities.h"
#include "NumberText.h"
#include "PublicUtils.h"
#include "Query.h"
#include "RequisitionPostings.h"
#include "WorkOrderPostings.h"
#include "WorkshopFields.h"

using namespace workshopfields;

// The master's fields, in the order SelectList writes them into MasterSelect's column list. Joined
// and sourced fields read the given expressions over MasterSelect's joins instead of a StockOrder
// column.
QVector<db::FieldDef> TdmlStoreRequisition_D::MasterFields() {
    QVector<db::FieldDef> master{
        compId(),
        id("StockOrderID", "领料单编号", true),
        text("StockOrderNumber", 20, "领料单号"),
        def("StockOrderDate", db::FieldType::DateTime, "领料日期", true),
        text("DeptID", 20, "门店"),
        joined(text("DeptName", 30, "门店"), "Dept.DeptName"),
        id("DepotID", "仓库"),
        joined(text("DepotName", 30, "仓库"), "Depot.DepotName"),
        text("StockOrderType", 10, "单据类型"),
        text("State", 10, "状态"),
        money("NoTaxTotalSum", "不含税金额"),
        money("TaxTotalSum", "含税金额"),
        money("TotalSum", "总金额"),
        text("Memo", 250, "备注"),
    };
    master += stamps();
    // A null IsCensor reads as 'N', the value a new requisition writes. The vehicle fields come
    // from the Vehicle join, and the service, sale date and sales person come from whichever
    // source subquery matched.
    master += QVector<db::FieldDef>{
        readAs(text("IsCensor", 1, "已审核"), "COALESCE(o.IsCensor, 'N')"),
        text("Censor", 30, "审核人"),
        def("CheckoutDate", db::FieldType::DateTime, "审核时间"),
        text("Accounter", 30, "出库人"),
        def("AccountDate", db::FieldType::DateTime, "出库时间"),
        text("BusinessMan", 30, "领料人"),
        text("OrderSource", 10, "单据来源"),
        id("BillID", "来源单据编号"),
        text("BillNumber", 20, "单据编号"),
        id("BillItemID", "来源明细编号"),
        id("VehicleID", "车辆编码"),
        joined(text("VehicleNumber", 20, "车牌号"), "Vehicle.VehicleNumber"),
        joined(text("VehicleStyle", 30, "车型"), "Vehicle.VehicleStyle"),
        joined(text("ServiceID", 10, "项目编码"), sourced("ServiceID", "GoodsID")),
        joined(text("ServiceName", 60, "项目名称"), sourced("ServiceName", "ServiceName")),
        joined(def("BillDate", db::FieldType::DateTime, "销售日期"), sourced("BillDate", "OrderDate", {})),
        joined(text("PersonID", 10, "销售员工号"), sourced("PersonID", "PersonID")),
        joined(text("PERSON_NAME", 30, "销售员"), sourced("PERSON_NAME", "PERSON_NAME"))};
    return master;
}

QString TdmlStoreRequisition_D::MasterSelect() {
    // Subquery A matches the requisition's source to a settle bill's service line by bill id, bill
    // number and line id. B matches a '积分兑换' order's service redemption only when A found nothing
    // (A.BillItemID IS NULL), so each source field is read from one of the two. The statement ends
    // with its WHERE, so callers append further conditions that start with AND.
    return QStringLiteral("SELECT ") + fielddefs::SelectList(MasterFields(), QStringLiteral("o")) +
           QStringLiteral(
               R"( FROM StockOrder o
                   LEFT JOIN Dept ON Dept.CompID = o.CompID AND Dept.DeptID = o.DeptID
                   LEFT JOIN Depot ON Depot.CompID = o.CompID AND Depot.DepotID = o.DepotID
                   LEFT JOIN Vehicle ON Vehicle.CompID = o.CompID AND Vehicle.VehicleID = o.VehicleID
                   LEFT JOIN (SELECT b.CompID, b.BillID, b.BillNumber, l.BillItemID, l.ServiceID,
                       s.ServiceName, b.BillDate, b.PersonID, p.PERSON_NAME
                       FROM SettleBill b
                       JOIN SettleService l ON l.CompID = b.CompID AND l.BillID = b.BillID
                       LEFT JOIN Service s ON s.CompID = l.CompID AND s.ServiceID = l.ServiceID
                       LEFT JOIN PERSON p ON p.CompID = b.CompID
                           AND p.PERSON_ID = b.PersonID) A ON A.CompID = o.CompID AND A.BillID = o.BillID AND A.BillNumber = o.BillNumber AND A.BillItemID = o.BillItemID
                   LEFT JOIN (SELECT g.CompID, g.OrderID, g.IntegralBH, r.RedeemOrderID, r.GoodsID,
                       s.ServiceName, g.OrderDate, g.PersonID, p.PERSON_NAME
                       FROM IntegralOrder g
                       JOIN RedeemOrder r ON r.CompID = g.CompID AND r.OrderID = g.OrderID
                       LEFT JOIN Service s ON s.CompID = r.CompID AND s.ServiceID = r.GoodsID
                       LEFT JOIN PERSON p ON p.CompID = g.CompID AND p.PERSON_ID = g.PersonID
                       WHERE g.OrderType = '积分兑换'
                           AND r.GoodsType = 'S') B ON A.BillItemID IS NULL AND B.CompID = o.CompID AND B.OrderID = o.BillID AND B.IntegralBH = o.BillNumber AND B.RedeemOrderID = o.BillItemID
                   WHERE o.CompID = :CompID AND o.StockOrderType = '内部领料')");
}

TdmlStoreRequisition_D::TdmlStoreRequisition_D(QObject* owner) : TdmlBaseBDODataModule(owner) {
    setObjectName(QStringLiteral("dmlStoreRequisition_D"));
    const QVector<db::FieldDef> master = MasterFields();
    qryClientData->setFieldDefs(master);
    DataSetProvider.setUpdateTable(QStringLiteral("StockOrder"));
    GuardDocument({QStringLiteral("StockOrder"),
                   {QStringLiteral("StockOrderID")},
                   {{QStringLiteral("State")},
                    {QStringLiteral("IsCensor"), QStringLiteral("COALESCE(IsCensor, 'N')")}}});
    // The master is opened with StockOrderID 0 before the line fields and statements are defined.
    OpenRequisition(0);

    QVector<db::FieldDef> lines{compId(),
                                id("StockOrderItemID", "明细编号", true),
                                id("StockOrderID", "领料单编号"),
                                text("InvCode", 10, "商品编码"),
                                joined(text("InvName", 50, "商品名称"), "i.InvName"),
                                joined(text("InvStd", 40, "规格"), "i.InvStd"),
                                text("InvUnit", 10, "单位"),
                                joined(text("MrInvUnit", 10, "基本单位"), "i.InvUnit"),
                                joined(text("PackUnit", 30, "包装单位"), "i.PackUnit"),
                                joined(def("MrPackAmount", db::FieldType::Float, "包装数量"), "i.PackAmount"),
                                text("PackType", 10, "包装类型"),
                                def("PackAmount", db::FieldType::Float, "换算数量"),
                                def("CKAmount", db::FieldType::Float, "数量"),
                                price("NoTaxPrice", "单价"),
                                price("TaxPrice", "含税单价"),
                                def("Tax", db::FieldType::Float, "税率"),
                                money("TaxSum", "税额"),
                                money("CKNoTaxTotalSum", "金额"),
                                money("CKTaxTotalSum", "含税金额"),
                                price("CostPrice", "成本单价"),
                                money("CostSum", "成本"),
                                price("RefrencePrice", "参考价"),
                                text("CostObject", 30, "成本对象"),
                                text("Memo", 250, "备注"),
                                def("RKAmount", db::FieldType::Float, "入库数量"),
                                money("RKNoTaxTotalSum", "入库金额"),
                                money("RKTaxTotalSum", "入库含税金额")};
    qryClientDetail->setFieldDefs(lines);
    // Lines are read for the master's CompID and StockOrderID, in id order. The name, spec, base
    // unit and packing come from Inventory on each read.
    qryDetail().setSql(QStringLiteral("SELECT ") + fielddefs::SelectList(lines, QStringLiteral("l")) +
                       QStringLiteral(R"( FROM StockOrderItem l
            LEFT JOIN Inventory i ON i.CompID = l.CompID AND i.InvCode = l.InvCode
            WHERE l.CompID = :CompID AND l.StockOrderID = :StockOrderID
            ORDER BY l.StockOrderItemID)"));
    prvDetail.setUpdateTable(QStringLiteral("StockOrderItem"));
    qryClientDetail->onNewRecord = [this](db::ClientDataSet& ds) { qryClientDataNewRecord(ds); };
    qryClientDetail->beforeInsert = [this](db::ClientDataSet& ds) { qryClientDataBeforeInsert(ds); };
    qryClientData->afterScroll = [this](db::ClientDataSet& ds) { qryClientDataAfterScroll(ds); };
    // These link fields tie the lines to the current master row; qryClientDataNewRecord also
    // copies StockOrderID and CompID into each new line.
    AddLinkField(QStringLiteral("StockOrderID"));
    AddLinkField(QStringLiteral("CompID"));

    connect(qryClientData, &db::ClientDataSet::fieldChanged, this,
            &TdmlStoreRequisition_D::MasterFieldChanged);
    connect(qryClientDetail, &db::ClientDataSet::fieldChanged, this,
            &TdmlStoreRequisition_D::LineFieldChanged);
    KeepTotalsFromLines();
}

void TdmlStoreRequisition_D::OpenForLine(qint64 billId, qint64 billItemId, const QString& billNumber) {
    // Several requisitions can be made from one source line, so this may open more than one, in id
    // order. The bill number is trimmed before it is compared.
    ReopenData(MasterSelect() + QStringLiteral(R"( AND o.BillID = :BillID AND o.BillItemID = :BillItemID
            AND o.BillNumber = :BillNumber
        ORDER BY o.StockOrderID)"),
               {{QStringLiteral("BillID"), billId},
                {QStringLiteral("BillItemID"), billItemId},
                {QStringLiteral("BillNumber"), billNumber.trimmed()}});
}

void TdmlStoreRequisition_D::OpenRequisition(qint64 stockOrderId) {
    ReopenData(MasterSelect() + QStringLiteral(" AND o.StockOrderID = :StockOrderID"),
               {{QStringLiteral("StockOrderID"), stockOrderId}});
}

bool TdmlStoreRequisition_D::ValidateBeforePost() {
    if (!TdmlBaseBDODataModule::ValidateBeforePost())
        return false;
    // The base checks run first, then the depot, then the shop, so with both blank only the depot
    // refusal shows.
    if (str(*qryClientData, "DepotID").trimmed().isEmpty()) {
        Refuse(TRuleOutcome::Refusal(QStringLiteral("仓库不允许为空！")));
        return false;
    }
    if (str(*qryClientData, "DeptID").trimmed().isEmpty()) {
        Refuse(TRuleOutcome::Refusal(QStringLiteral("门店不允许为空！")));
        return false;
    }
    return true;
}

bool TdmlStoreRequisition_D::ValidateDetail(db::ClientDataSet& ds) {
    if (!TdmlBaseBDODataModule::ValidateDetail(ds))
        return false;
    if (&ds != qryClientDetail)
        return true;
    // GoodsLookup writes a single space into InvName when the code is unknown. The trimmed name is
    // therefore empty for goods not found, as well as for a line never looked up.
    if (str(ds, "InvName").trimmed().isEmpty()) {
        Refuse(TRuleOutcome::Refusal(
            QStringLiteral("商品【%1】不存在或已停用，明细记录无法保存!").arg(str(ds, "InvCode"))));
        return false;
    }
    // A line with both quantity and amount at zero gets its own refusal; otherwise QuantityRefusal
    // judges the quantity alone.
    return Check(TRuleOutcome::Refusal(num(ds, "CKAmount") == 0 && num(ds, "CKNoTaxTotalSum") == 0
                                           ? QStringLiteral("数量与金额不允许都为零！")
                                           : QuantityRefusal(num(ds, "CKAmount"))));
}

// An issued requisition has moved stock: it stays as it is.
bool TdmlStoreRequisition_D::CanEdit() {
    if (!TdmlBaseBDODataModule::CanEdit())
        return false;
    // Only the on-account state blocks editing; in any other state the base's answer stands.
    if (str(*qryClientData, "State") == billstate::kOnAccount) {
        Refuse(TRuleOutcome::Warning(QStringLiteral("该领料单已出库，不允许编辑！")));
        return false;
    }
    return true;
}

bool TdmlStoreRequisition_D::CanDelete() {
    if (!TdmlBaseBDODataModule::CanDelete())
        return false;
    if (str(*qryClientData, "State") == billstate::kOnAccount) {
        Refuse(TRuleOutcome::Warning(QStringLiteral("该领料单已出库，不允许删除！")));
        return false;
    }
    return true;
}

void TdmlStoreRequisition_D::UpdateTotals() {
    // Totals are written only into a master being edited, and only from an active line set.
    if (!qryClientData->isEditing() || !qryClientDetail->active())
        return;
    // Example: lines of 10.50 and 2.25 sum to 12.75 after rounding to cents.
    const double sum = db::RoundCents(
        qryClientDetail->aggregate(QStringLiteral("CKNoTaxTotalSum"), db::AggregateKind::Sum).toDouble());
    // When both totals already hold the sum, nothing is written, so the master's fields do not
    // change again.
    if (num(*qryClientData, "NoTaxTotalSum") == sum && num(*qryClientData, "TotalSum") == sum)
        return;
    // Lines carry no tax, so the untaxed, taxed and overall totals all take the same sum.
    for (const char* f : {"NoTaxTotalSum", "TaxTotalSum", "TotalSum"})
        put(*qryClientData, f, sum);
}

void TdmlStoreRequisition_D::qryClientDataBeforeInsert(db::ClientDataSet& ds) {
    TdmlBaseBDODataModule::qryClientDataBeforeInsert(ds);
    // A line cannot start without a depot, because GoodsLookup prices the goods at the master's
    // depot; throwing db::Abort stops the insert.
    if (&ds == qryClientDetail && str(*qryClientData, "DepotID").trimmed().isEmpty()) {
        Refuse(TRuleOutcome::Refusal(QStringLiteral("仓库不允许为空，请先选择仓库！")));
        throw db::Abort();
    }
}

void TdmlStoreRequisition_D::qryClientDataNewRecord(db::ClientDataSet& ds) {
    TdmlBaseBDODataModule::qryClientDataNewRecord(ds);
    const int comp = GetCompID();
    if (&ds == qryClientDetail) {
        put(ds, "CompID", comp);
        put(ds, "StockOrderID", qryClientData->value(QStringLiteral("StockOrderID")));
        // Line ids come from their own counter, separate from the requisition counter used for the
        // master.
        put(ds, "StockOrderItemID", NextID(*Connection, comp, requisition::kLineCounter));
        put(ds, "PackType", QStringLiteral("基本单位"));
        for (const char* f : {"Tax", "TaxSum", "RKAmount", "RKNoTaxTotalSum", "RKTaxTotalSum"})
            put(ds, f, 0);
        return;
    }
    if (&ds != qryClientData)
        return;
    // Every new requisition starts with the line arithmetic switched on.
    AutoCalc = true;
    // The bill date is the server's date at midnight; the same date feeds the new number.
    const QDateTime today(GetServerToday(), QTime(0, 0));
    // A nonzero NewBillID means the requisition is made from a source bill, whose values then fill
    // the shop and source fields.
    const bool sourced = NewBillID != 0;
    {
        // The change rules are off while the defaults are written, so DeptID and DepotID do not
        // run their name lookups; the names are written directly. The earlier value is restored
        // afterwards.
        const bool was = m_rulesOff;
        m_rulesOff = true;
        put(ds, "CompID", comp);
        put(ds, "StockOrderID", NextID(*Connection, comp, requisition::kCounter));
        put(ds, "StockOrderNumber", ::NewBillNumber(*Connection, comp, requisition::kPrefix, today.date()));
        put(ds, "StockOrderDate", today);
        put(ds, "StockOrderType", requisition::kType);
        put(ds, "State", requisition::kInWork);
        put(ds, "IsCensor", QStringLiteral("N"));
        put(ds, "DeptID", sourced ? NewDeptID : ::GetLoginDeptID());
        put(ds, "DeptName", sourced ? NewDeptName : ::GetLoginDeptName());
        const QString depot = ::GetLoginDepotID().trimmed();
        // A blank login depot leaves DepotID null; otherwise the text is converted to an integer
        // id.
        put(ds, "DepotID", depot.isEmpty() ? QVariant() : QVariant(depot.toLongLong()));
        put(ds, "DepotName", ::GetLoginDepotName());
        put(ds, "BusinessMan", GetUserName());
        m_rulesOff = was;
    }
    if (!sourced) {
        put(ds, "OrderSource", workorder::kDirect);
        return;
    }
    put(ds, "OrderSource", NewOrderSource);
    put(ds, "BillID", static_cast<qint64>(NewBillID));
    put(ds, "BillItemID", static_cast<qint64>(NewBillItemID));
    put(ds, "BillNumber", NewBillNumber);
    put(ds, "VehicleNumber", NewVehicleNumber); // its rule fills the vehicle
    put(ds, "BillDate", NewBillDate.isValid() ? QVariant(NewBillDate) : QVariant());
    put(ds, "PersonID", NewPersonID);
    put(ds, "PERSON_NAME", NewPersonName);
    put(ds, "ServiceID", NewServiceID);
    put(ds, "ServiceName", NewServiceName);
    // Clearing NewBillID makes the source values apply to one new requisition only; the next one
    // is direct unless the caller sets them again.
    NewBillID = 0;
}

void TdmlStoreRequisition_D::MasterFieldChanged(db::Field* field) {
    db::ClientDataSet& ds = *qryClientData;
    // The rules run only while the master is being edited and the rules are not switched off by
    // qryClientDataNewRecord.
    if (!ds.isEditing() || m_rulesOff)
        return;
    const QString& name = field->fieldName();
    // A cleared shop or depot clears its name.
    if (is(name, "DeptID")) {
        put(ds, "DeptName",
            field->asString().trimmed().isEmpty()
                ? QString()
                : LookupFieldValue(*Connection, GetCompID(), QStringLiteral("Dept"),
                                   QStringLiteral("DeptName"), QStringLiteral("DeptID"), field->asString()));
    } else if (is(name, "DepotID")) {
        put(ds, "DepotName",
            field->asString().trimmed().isEmpty()
                ? QString()
                : LookupFieldValue(*Connection, GetCompID(), QStringLiteral("Depot"),
                                   QStringLiteral("DepotName"), QStringLiteral("DepotID"),
                                   field->asString()));
    } else if (is(name, "VehicleNumber")) {
        VehicleLookup(ds);
    }
}

void TdmlStoreRequisition_D::VehicleLookup(db::ClientDataSet& ds) {
    // The typed number must match a vehicle of the company exactly; a disabled vehicle counts as
    // disabled only when its flag is 'Y'.
    const QString typed = str(ds, "VehicleNumber");
    db::Query q(*Connection, QStringLiteral(R"(SELECT VehicleID, VehicleStyle, COALESCE(Disabled, 'N')
                    FROM Vehicle
                    WHERE CompID = :CompID AND VehicleNumber = :Number)"));
    q.bind(QStringLiteral("CompID"), GetCompID()).bind(QStringLiteral("Number"), typed);
    q.exec();
    if (!q.next()) {
        // For an unknown number, VehicleID becomes 0 and the style is cleared before the refusal.
        put(ds, "VehicleID", 0);
        put(ds, "VehicleStyle", QString());
        Refuse(TRuleOutcome::Refusal(QStringLiteral("车辆[%1]没有登记，请重新输入！").arg(typed)));
        return;
    }
    put(ds, "VehicleStyle", q.value(1).toString());
    if (q.value(2).toString() == QLatin1String("Y")) {
        // For a disabled vehicle, the style found stays but VehicleID becomes 0.
        put(ds, "VehicleID", 0);
        Refuse(TRuleOutcome::Refusal(QStringLiteral("车辆[%1]已经停用，请重新输入！").arg(typed)));
        return;
    }
    put(ds, "VehicleID", q.value(0));
}

void TdmlStoreRequisition_D::LineFieldChanged(db::Field* field) {
    db::ClientDataSet& ds = *qryClientDetail;
    if (!ds.isEditing() || m_rulesOff)
        return;
    const QString& name = field->fieldName();
    if (is(name, "InvCode")) {
        GoodsLookup(ds);
    } else if (is(name, "PackType")) {
        // Only the two named pack types change the conversion and unit; any other text leaves
        // PackAmount and InvUnit as they are.
        if (str(ds, "PackType") == QStringLiteral("基本单位")) {
            put(ds, "PackAmount", 1);
            put(ds, "InvUnit", str(ds, "MrInvUnit"));
        } else if (str(ds, "PackType") == QStringLiteral("包装单位")) {
            put(ds, "PackAmount", num(ds, "MrPackAmount"));
            put(ds, "InvUnit", str(ds, "PackUnit"));
        }
    } else if (AutoCalc && (is(name, "CKAmount") || is(name, "NoTaxPrice"))) {
        // A new quantity or price recomputes the amount, for example 4 × 2.5 = 10. No tax is
        // applied: TaxPrice and the taxed amount copy the untaxed values. The guard on AutoCalc
        // keeps these writes from running the amount branch below.
        CalcGuard guard(AutoCalc);
        put(ds, "CKNoTaxTotalSum", num(ds, "NoTaxPrice") * num(ds, "CKAmount"));
        put(ds, "CKTaxTotalSum", num(ds, "CKNoTaxTotalSum"));
        put(ds, "TaxPrice", num(ds, "NoTaxPrice"));
    } else if (AutoCalc && is(name, "CKNoTaxTotalSum")) {
        CalcGuard guard(AutoCalc);
        const double amount = num(ds, "CKAmount");
        // An amount typed by hand sets the unit price: an amount of 10 over a quantity of 4 gives
        // 2.5, and a quantity of 0 gives a price of 0.
        put(ds, "NoTaxPrice", amount != 0 ? num(ds, "CKNoTaxTotalSum") / amount : 0.0);
        put(ds, "CKTaxTotalSum", num(ds, "CKNoTaxTotalSum"));
        put(ds, "TaxPrice", num(ds, "NoTaxPrice"));
    }
}

void TdmlStoreRequisition_D::GoodsLookup(db::ClientDataSet& ds) {
    // Prices the goods at the master's depot: the depot's ActualCost, or 0 when StockSum has no
    // row for that goods and depot.
    db::Query q(
        *Connection,
        QStringLiteral(R"(SELECT i.InvName, i.InvStd, i.InvUnit, i.PackUnit, i.PackAmount, i.Stockprice,
                COALESCE(s.ActualCost, 0)
            FROM Inventory i
            LEFT JOIN StockSum s ON s.CompID = i.CompID AND s.InvCode = i.InvCode AND s.DepotID = :DepotID
            WHERE i.CompID = :CompID AND i.InvCode = :InvCode)"));
    q.bind(QStringLiteral("CompID"), GetCompID())
        .bind(QStringLiteral("DepotID"), qryClientData->fieldByName(QStringLiteral("DepotID")).asLargeInt())
        .bind(QStringLiteral("InvCode"), str(ds, "InvCode"));
    q.exec();
    const bool found = q.next();
    // Unknown goods get a single space in their text fields; ValidateDetail trims InvName and
    // refuses the line.
    const QString none = QStringLiteral(" ");
    put(ds, "InvName", found ? q.value(0).toString() : none);
    put(ds, "InvStd", found ? q.value(1).toString() : none);
    put(ds, "MrInvUnit", found ? q.value(2).toString() : none);
    // InvUnit is left empty, not a space, when the goods is not found.
    put(ds, "InvUnit", found ? q.value(2).toString() : QString());
    put(ds, "PackUnit", found ? q.value(3).toString() : none);
    put(ds, "MrPackAmount", found ? q.value(4).toDouble() : 0.0);
    // The reference price is the goods' Stockprice, separate from the depot cost.
    put(ds, "RefrencePrice", found ? q.value(5).toDouble() : 0.0);
    const double cost = found ? q.value(6).toDouble() : 0.0;
    // The depot cost serves as the cost price, the taxed price and the untaxed price alike.
    put(ds, "CostPrice", cost);
    put(ds, "TaxPrice", cost);
    put(ds, "NoTaxPrice", cost); // its rule recomputes the amount
}

#include "moc_TdmlStoreRequisition_D.cpp"
