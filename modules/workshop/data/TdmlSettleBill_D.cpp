/*
 * Backs the editor of a settle bill of style '装饰结算': one header data set and three line sets
 * (services, goods, extra charges). Each line set has its own field list, select statement and
 * update table, and is linked to the header through CompID and BillID. New rows take their
 * defaults in qryClientDataNewRecord. Each set's fieldChanged handler looks up catalogue rows and
 * derives receivable, paid, discount, cost and commission. RuleOff and CalcGuard stop a handler's
 * own writes from setting off further rules. Deleting a bill records its BillID first, then checks
 * follow-up documents and removes all three kinds of lines inside the delete's transaction.
 */
#include "TdmlSettleBill_D.h"

#include "AssemblyUtils.h"
#include "ControlsFrozen.h"
#include "DbError.h"
#include "DraftBills.h"
#include "LineQuantities.h"
#include "PublicUtils.h"
#include "Query.h"
#include "SettleBillPostings.h"
#include "SettleBillRecords.h"
#include "SettleLineRules.h"
#include "StateWords.h"
#include "StockUtils.h"
#include "WorkOrderPostings.h"
#include "WorkshopFields.h"

#include <QScopedValueRollback>

using namespace settlebill;
using namespace workshopfields;

namespace {

// Names the columns the shared money rules work on for each kind of line: the factor columns, then
// the receivable, paid and settle-type columns. Service lines have no quantity, so their factors
// are only Price and Agio; goods take their price from InvPrice.
const LineMoney kServiceMoney{{"Price", "Agio"}, "iMoney", "iPaidMoney", "SettleType"};
const LineMoney kGoodsMoney{{"InvPrice", "AMount", "Agio"}, "iMoney", "iPaidMoney", "SettleType"};
const LineMoney kOtherMoney{{"Price", "AMount", "Agio"}, "iMoney", "iPaidMoney", "SettleType"};

// The settle bill's words: its edit refusal ends in "！", its delete refusal does not.
const DraftStyle kSettleBillDraft{.stateColumn = QStringLiteral("BillState"),
                                  .refusal = QStringLiteral("该%1不是在制状态，不允许%2")};
// The noun and the change word fill the two placeholders of kSettleBillDraft's refusal text, in
// that order.
const QString kSettleBillNoun = QStringLiteral("结算单");

// Only the edit word carries the closing "！", so the edit refusal ends in it and the delete
// refusal does not.
QString changeWord(TSettleBillChange change) {
    return change == TSettleBillChange::Edit ? QStringLiteral("编辑！") : QStringLiteral("删除");
}

} // namespace

// Gives only the text of the refusal; SettleBillChangeRefusal below also looks at the bill's
// state.
QString SettleBillDraftRefusal(TSettleBillChange change) {
    return DraftRefusal(kSettleBillNoun, changeWord(change), kSettleBillDraft);
}

// Passes the data set's current record and the shared draft style to DraftChangeRefusal, which
// judges the bill by its BillState column.
TRuleOutcome SettleBillChangeRefusal(const db::ClientDataSet& bills, TSettleBillChange change) {
    return DraftChangeRefusal(bills, kSettleBillNoun, changeWord(change), kSettleBillDraft);
}

// Keeps the built-in types first, in their given order, then adds the company's dictionary entries
// in OrderNum, DictID order. An entry that is blank after trimming is skipped, and so is one
// already in the list by exact match. Example: built-in {A, B} with dictionary rows B, " ", C
// gives A, B, C. An entry that passes is added as stored, untrimmed.
QStringList LineSettleTypes(db::Connection& conn, int compId, const QStringList& builtIn) {
    QStringList types = builtIn;
    db::Query q(conn, QStringLiteral(R"(SELECT DictContent
                    FROM Dict
                    WHERE CompID = :CompID AND SortName = '结算类型'
                    ORDER BY OrderNum, DictID)"));
    q.bind(QStringLiteral("CompID"), compId);
    q.exec();
    while (q.next()) {
        const QString type = q.value(0).toString();
        if (!type.trimmed().isEmpty() && !types.contains(type))
            types << type;
    }
    return types;
}

// The header's columns in select order: the bill's own columns, then the stamps, then the joined
// and flag columns. The flag suspendedPayable only changes the ActionCell expression. When it is
// false, the fourth placeholder repeats the in-work word, so the second IN list holds one state
// twice. When it is true, suspended bills are also offered '收款'.
QVector<db::FieldDef> TdmlSettleBill_D::MasterFields(bool suspendedPayable) {
    QVector<db::FieldDef> master{
        compId(),
        id("BillID", "结算单编号", true),
        text("BillNumber", 20, "结算单号", true),
        def("BillDate", db::FieldType::DateTime, "销售日期", true),
        text("PersonID", 10, "销售顾问工号"),
        joined(text("PERSON_NAME", 30, "销售顾问"), "PERSON.PERSON_NAME"),
        text("SellDeptID", 10, "销售门店", true),
        joined(text("SellDeptName", 30, "销售门店", true), "DeptA.DeptName"),
        text("SettleDeptID", 10, "收款门店", true),
        joined(text("SettleDeptName", 30, "收款门店", true), "DeptB.DeptName"),
        def("VehicleID", db::FieldType::Float, "车辆编码", true),
        joined(text("ClientName", 50, "客户名称"), "Client.ClientName"),
        joined(text("MobilePhone", 30, "手机号码"), "Client.MobilePhone"),
        joined(text("VehicleNumber", 20, "车牌号", true), "Vehicle.VehicleNumber"),
        joined(text("VehicleBrand", 30, "品牌"), "Vehicle.VehicleBrand"),
        joined(text("VehicleStyle", 30, "车型"), "Vehicle.VehicleStyle"),
        money("TotalMoney", "应收金额"),
        money("PaidMoney", "实收金额"),
        def("PaidDate", db::FieldType::DateTime, "收款日期", true),
        money("TotalCost", "总成本"),
        text("BillStyle", 10, "单据类型"),
        text("SettleStyle", 10, "结算方式"),
        id("VipCardID", "会员卡号"),
        money("BonusSum", "奖金"),
        text("ClientSource", 20, "客户来源", true),
        text("IsCensor", 1, "已审核"),
        text("Censor", 30, "审核人"),
        def("CheckOutDate", db::FieldType::DateTime, "审核时间"),
        text("Accounter", 30, "入帐人"),
        def("AccountDate", db::FieldType::DateTime, "入帐时间"),
        text("BillState", 10, "单据状态"),
        text("Memo", 250, "备注"),
    };
    // The stamp columns sit between the two groups, so the order of SelectList's output follows
    // this placement.
    master += stamps();
    master += QVector<db::FieldDef>{
        joined(id("ClientID", "客户编码"), "Vehicle.ClientID"),
        id("DepotID", "仓库"),
        joined(text("Tel", 30, "电话"), "Company.Tel"),
        joined(text("Address", 100, "地址"), "Company.Address"),
        text("IsCancel", 1, "已冲销"),
        text("SettleBillType", 10, "业务类型"),
        text("Requisitioned", 1, "已领料"),
        text("Completed", 1, "已完工"),
        joined(text("DepotName", 30, "仓库"), "Depot.DepotName"),
        joined(text("OpCell", 0), "'操作'"),
        joined(
            text("ActionCell", 0),
            // A column of the data set's own statement, which every list and editor opens with its
            // own parameters: the state words are written in from their one definition.
            QStringLiteral("CASE WHEN BillState IN ('%1', '%2') THEN '退款' WHEN BillState IN ('%3', '%4') "
                           "THEN '收款' ELSE '' END")
                .arg(billstate::kSettled, billstate::kOnAccount, billstate::kInWork,
                     suspendedPayable ? billstate::kSuspended : billstate::kInWork))};
    return master;
}

// Every join is a LEFT JOIN, so a bill with no adviser, shop, depot or vehicle still reads back
// with those names empty. The client is reached only through the vehicle's ClientID, so a bill
// without a vehicle shows no client. Company is joined on CompID alone.
QString TdmlSettleBill_D::MasterFrom() {
    return QStringLiteral(
        R"(SettleBill
            LEFT JOIN PERSON ON PERSON.CompID = SettleBill.CompID AND PERSON.PERSON_ID = SettleBill.PersonID
            LEFT JOIN Dept DeptA ON DeptA.CompID = SettleBill.CompID
                AND DeptA.DeptID = SettleBill.SellDeptID
            LEFT JOIN Dept DeptB ON DeptB.CompID = SettleBill.CompID
                AND DeptB.DeptID = SettleBill.SettleDeptID
            LEFT JOIN Depot ON Depot.CompID = SettleBill.CompID AND Depot.DepotID = SettleBill.DepotID
            LEFT JOIN Vehicle ON Vehicle.CompID = SettleBill.CompID
                AND Vehicle.VehicleID = SettleBill.VehicleID
            LEFT JOIN Client ON Client.CompID = SettleBill.CompID AND Client.ClientID = Vehicle.ClientID
            LEFT JOIN Company ON Company.CompID = SettleBill.CompID)");
}

// Uses MasterFields with its default argument, so the suspended-state choice of the ActionCell is
// the default's. Only bills of style '装饰结算' for the bound :CompID are selected.
QString TdmlSettleBill_D::MasterSelect() {
    return QStringLiteral("SELECT ") + fielddefs::SelectList(MasterFields(), QStringLiteral("SettleBill")) +
           QStringLiteral(" FROM ") + MasterFrom() +
           QStringLiteral(" WHERE SettleBill.CompID = :CompID AND BillStyle = '装饰结算'");
}

TdmlSettleBill_D::TdmlSettleBill_D(QObject* owner)
    : TdmlBaseBDODataModule(owner), prvInv(&connTool, QStringLiteral("prvInv")),
      cdsInv(new db::ClientDataSet(this)), dsInv(new db::DataSource(this, cdsInv)),
      prvOther(&connTool, QStringLiteral("prvOther")), qryClientOther(new db::ClientDataSet(this)),
      dsOtherService(new db::DataSource(this, qryClientOther)) {
    // The object names identify the module and its sets; they are set before any field definitions
    // or statements are given.
    setObjectName(QStringLiteral("dmlSettleBill_D"));
    dsInv->setObjectName(QStringLiteral("dsInv"));
    dsOtherService->setObjectName(QStringLiteral("dsOtherService"));
    cdsInv->setObjectName(QStringLiteral("cdsInv"));
    qryClientOther->setObjectName(QStringLiteral("qryClientOther"));
    // Each extra line set reads and writes through its own provider, created on connTool in the
    // initializer list.
    cdsInv->setProvider(&prvInv);
    qryClientOther->setProvider(&prvOther);

    // The header must have its fields before OpenNone reopens it, and GuardDocument names the
    // table, its key and the state columns the base class guards.
    const QVector<db::FieldDef> master = MasterFields();
    qryClientData->setFieldDefs(master);
    GuardDocument({QStringLiteral("SettleBill"),
                   {QStringLiteral("BillID")},
                   {{QStringLiteral("BillState")}, {QStringLiteral("IsCancel")}}});
    // Opens the header on an empty result, so the set is active with its fields but no bill until
    // OpenBill.
    OpenNone();

    // Service lines join Service for their name and bonus settings, and PERSON for the adviser's
    // name; both joins are built in SetServiceFields.
    QVector<db::FieldDef> service{
        compId(),
        id("BillItemID", "项目明细编号", true),
        id("BillID", "结算单号"),
        text("ServiceID", 10, "项目编码", true),
        joined(text("ServiceName", 60, "项目名称"), "s.ServiceName"),
        price("Price", "价格"),
        def("Agio", db::FieldType::Float, "折扣"),
        money("iMoney", "金额"),
        money("iPaidMoney", "实收金额"),
        money("iJEKPaidMoney", "卡中扣除"),
        money("Cost", "成本"),
        money("Bonus", "奖金"),
        text("PersonID", 10, "销售顾问工号"),
        joined(text("PERSON_NAME", 30, "销售顾问"), "p.PERSON_NAME"),
        text("SettleType", 10, "结算类型"),
        text("IsDispatching", 1, "派工"),
        text("IsComplete", 1, "已完工"),
        text("IsRequisitioned", 1, "已领料"),
        text("Memo", 250, "备注"),
        joined(text("BonusType", 4, "奖金计提方式"), "s.BonusType"),
        joined(def("BonusNumber", db::FieldType::Float, "奖金金额比例"), "s.BonusNumber")};
    service += stamps();
    // Sets the fields and the detail statement together, so the select list always matches the
    // field list.
    SetServiceFields(service);
    prvDetail.setUpdateTable(QStringLiteral("SettleService"));

    // Goods lines read IsComplete through COALESCE(NULLIF(..., ''), 'N'), so a NULL or empty flag
    // reads as 'N'.
    QVector<db::FieldDef> goods{
        compId(),
        id("BillItemID", "材料明细编码", true),
        id("BillID", "单据编码"),
        text("InvCode", 20, "商品编码", true),
        joined(text("InvName", 50, "商品名称"), "i.InvName"),
        joined(text("InvBarCode", 30, "条形码"), "i.InvBarCode"),
        id("DepotID", "仓库"),
        text("PackageType", 10, "包装类型"),
        text("InvUnit", 10, "单位"),
        def("AMount", db::FieldType::Float, "数量"),
        price("InvPrice", "单价"),
        def("Agio", db::FieldType::Float, "折扣"),
        money("iMoney", "金额"),
        money("iPaidMoney", "实收金额"),
        money("iJEKPaidMoney", "卡中扣除"),
        text("CostObject", 30, "成本对象"),
        price("iCostPrice", "单位成本"),
        money("iCost", "总成本"),
        text("PersonID", 10, "业务员"),
        joined(text("PERSON_NAME", 30, "业务员"), "p.PERSON_NAME"),
        money("Bonus", "奖金"),
        text("SettleType", 10, "结算类型"),
        readAs(text("IsComplete", 1, "已出库"), "COALESCE(NULLIF(l.IsComplete, ''), 'N')"),
        text("Memo", 250, "备注"),
        joined(text("BonusType", 4, "奖金计提方式"), "i.BonusType"),
        joined(def("BonusNumber", db::FieldType::Float, "奖金金额比例"), "i.BonusNumber")};
    goods += stamps();
    SetGoodsFields(goods);
    // The header's own line set (qryClientDetail) writes to SettleService; the goods set writes to
    // SettleInv.
    prvInv.setUpdateTable(QStringLiteral("SettleInv"));

    // Extra charges have no catalogue: the name is free text in OtherService. So, unlike service
    // and goods lines, there is no lookup, and ValidateDetail has no name check for them.
    QVector<db::FieldDef> other{compId(),
                                id("BillItemID", "单据明细编号", true),
                                id("BillID", "单据编号"),
                                text("OtherService", 100, "项目名称"),
                                def("AMount", db::FieldType::Float, "数量"),
                                price("Price", "单价"),
                                def("Agio", db::FieldType::Float, "折扣"),
                                money("iMoney", "应收金额"),
                                money("iPaidMoney", "实收金额"),
                                money("iJEKPaidMoney", "卡中扣除"),
                                price("iCostPrice", "单位成本"),
                                money("iCost", "总成本"),
                                money("Bonus", "奖金"),
                                text("PersonID", 10, "销售员"),
                                joined(text("PERSON_NAME", 30, "销售员"), "p.PERSON_NAME"),
                                text("SettleType", 10, "结算类型"),
                                text("Memo", 250, "备注")};
    other += stamps();
    qryClientOther->setFieldDefs(other);
    // The same field list builds the select list under alias l, and the statement takes :CompID
    // and :BillID, which the link fields CompID and BillID fill from the header.
    prvOther.query().setSql(QStringLiteral("SELECT ") + fielddefs::SelectList(other, QStringLiteral("l")) +
                            QStringLiteral(
                                R"( FROM SettleOther l
                LEFT JOIN PERSON p ON p.CompID = l.CompID AND p.PERSON_ID = l.PersonID
                WHERE l.CompID = :CompID AND l.BillID = :BillID
                ORDER BY l.BillItemID)"));
    prvOther.setUpdateTable(QStringLiteral("SettleOther"));

    // The lines take their defaults here; registration chains their post and delete handlers.
    for (db::ClientDataSet* lines : {qryClientDetail, cdsInv, qryClientOther}) {
        // One handler serves all three line sets; it tells them apart by comparing the data set's
        // address with each member.
        lines->onNewRecord = [this](db::ClientDataSet& ds) { qryClientDataNewRecord(ds); };
        lines->beforeInsert = [this](db::ClientDataSet& ds) { qryClientDataBeforeInsert(ds); };
    }
    // The header's scroll goes through qryClientDataAfterScroll, which is the point where the line
    // sets follow the current bill.
    qryClientData->afterScroll = [this](db::ClientDataSet& ds) { qryClientDataAfterScroll(ds); };
    RegisterDetail(dsInv);
    RegisterDetail(dsOtherService);
    // The link fields name the header columns whose values become the line statements' :CompID and
    // :BillID parameters.
    AddLinkField(QStringLiteral("CompID"));
    AddLinkField(QStringLiteral("BillID"));

    // Each set's field changes go to its own rule handler. Every handler returns at once unless
    // its set is being edited and the field's rule is not switched off by a RuleOff.
    connect(qryClientData, &db::ClientDataSet::fieldChanged, this, &TdmlSettleBill_D::MasterFieldChanged);
    connect(qryClientDetail, &db::ClientDataSet::fieldChanged, this, &TdmlSettleBill_D::ServiceFieldChanged);
    connect(cdsInv, &db::ClientDataSet::fieldChanged, this, &TdmlSettleBill_D::GoodsFieldChanged);
    connect(qryClientOther, &db::ClientDataSet::fieldChanged, this, &TdmlSettleBill_D::OtherFieldChanged);
    // After the lines' own rules, so a change counts with the amounts it led to.
    KeepTotalsFromLines();
}

TdmlSettleBill_D::~TdmlSettleBill_D() {
    delete cdsInv;
    delete qryClientOther;
}

// The statement joins Service s and PERSON p, so a caller's field list may use joined columns only
// from those two aliases and from l.
void TdmlSettleBill_D::SetServiceFields(const QVector<db::FieldDef>& fields) {
    qryClientDetail->setFieldDefs(fields);
    qryDetail().setSql(QStringLiteral("SELECT ") + fielddefs::SelectList(fields, QStringLiteral("l")) +
                       QStringLiteral(
                           R"( FROM SettleService l
                LEFT JOIN Service s ON s.CompID = l.CompID AND s.ServiceID = l.ServiceID
                LEFT JOIN PERSON p ON p.CompID = l.CompID AND p.PERSON_ID = l.PersonID
                WHERE l.CompID = :CompID AND l.BillID = :BillID
                ORDER BY l.BillItemID)"));
}

// The extra joins go between the Inventory join and the PERSON join. They must end with a space,
// because the text that follows starts with "LEFT JOIN" without one. Joined fields in the list may
// use their aliases next to i and p.
void TdmlSettleBill_D::SetGoodsFields(const QVector<db::FieldDef>& fields, const QString& joins) {
    cdsInv->setFieldDefs(fields);
    prvInv.query().setSql(
        QStringLiteral("SELECT ") + fielddefs::SelectList(fields, QStringLiteral("l")) +
        QStringLiteral(
            " FROM SettleInv l LEFT JOIN Inventory i ON i.CompID = l.CompID AND i.InvCode = l.InvCode ") +
        joins +
        QStringLiteral(
            R"(LEFT JOIN PERSON p ON p.CompID = l.CompID AND p.PERSON_ID = l.PersonID
                WHERE l.CompID = :CompID AND l.BillID = :BillID
                ORDER BY l.BillItemID)"));
}

// Appends to BillSelect, so that statement must end in a WHERE condition for the AND to attach;
// the bill is found by BillID.
void TdmlSettleBill_D::OpenBill(qint64 billId) {
    ReopenData(BillSelect() + QStringLiteral(" AND BillID = :BillID"), {{QStringLiteral("BillID"), billId}});
}

// "1 <> 1" matches no row, which opens the header with its fields but empty.
void TdmlSettleBill_D::OpenNone() {
    ReopenData(BillSelect() + QStringLiteral(" AND 1 <> 1"));
}

// Switches rules off for the given fields by lowercased name, for as long as this object lives. It
// records only the names it actually added, so nested guards compose. Example: an outer guard
// holds personid; an inner guard on PersonID and DepotID adds only depotid, and its destructor
// removes only depotid, leaving personid off for the outer guard.
TdmlSettleBill_D::RuleOff::RuleOff(TdmlSettleBill_D& module, const QStringList& fields) : m_module(module) {
    for (const QString& f : fields)
        if (!m_module.m_rulesOff.contains(f.toLower())) {
            m_module.m_rulesOff.insert(f.toLower());
            m_added << f.toLower();
        }
}

TdmlSettleBill_D::RuleOff::~RuleOff() {
    // Removes only the names this guard added; names that were already off before it stay off.
    for (const QString& f : std::as_const(m_added))
        m_module.m_rulesOff.remove(f);
}

// While the base handler runs, m_billGoing tells CanDeleteDetailRow that the whole bill is going.
// The per-line follow-up check is then skipped, because the bill's own check runs inside the
// transaction. The scope restores the flag before the BillID is kept.
void TdmlSettleBill_D::qryClientDataBeforeDelete(db::ClientDataSet& dataSet) {
    {
        // The bill's delete asks about its work orders and requisitions itself, inside its transaction.
        const QScopedValueRollback going(m_billGoing, &dataSet == qryClientData);
        TdmlBaseBDODataModule::qryClientDataBeforeDelete(dataSet);
    }
    // m_deletingBill is the bill that DeleteRefusalWithin and ApplyWithinDelete then work on; it
    // is set only when the header itself is being deleted.
    if (&dataSet == qryClientData)
        m_deletingBill = dataSet.value(QStringLiteral("BillID")).toLongLong();
}

// Runs on the delete's connection, with the id kept by qryClientDataBeforeDelete, so that handler
// must have run for the header first.
TRuleOutcome TdmlSettleBill_D::DeleteRefusalWithin(db::Connection& connection) {
    return SettleBillFollowUpRefusal(connection, GetCompID(), m_deletingBill);
}

// Only service lines are checked one by one for documents made from them. Goods and extra-charge
// lines, a whole-bill delete, and a module without a connection get only the base class's answer.
bool TdmlSettleBill_D::CanDeleteDetailRow(db::ClientDataSet& ds) {
    if (!TdmlBaseBDODataModule::CanDeleteDetailRow(ds))
        return false;
    if (m_billGoing || &ds != qryClientDetail || !Connection)
        return true;
    // A line without its number yet has nothing made from it.
    const qint64 lineId = ds.value(QStringLiteral("BillItemID")).toLongLong();
    // BillItemID 0 means the line was never given its number, so nothing can refer to it and it
    // may go without asking the database.
    return lineId == 0 || Check(SettleLineFollowUpRefusal(*Connection, GetCompID(), lineId));
}

// Removes every line of all three kinds for the bill on the transaction's connection, so lines and
// header go together or not at all.
void TdmlSettleBill_D::ApplyWithinDelete(db::Connection& connection) {
    for (const char* table : {"SettleService", "SettleInv", "SettleOther"}) {
        db::Query q(connection, QStringLiteral("DELETE FROM %1 WHERE CompID = :CompID AND BillID = :BillID")
                                    .arg(QLatin1String(table)));
        q.bind(QStringLiteral("CompID"), GetCompID()).bind(QStringLiteral("BillID"), m_deletingBill).exec();
    }
}

// The base class decides first; only then is the bill's state checked, with the delete wording of
// the refusal.
bool TdmlSettleBill_D::CanDelete() {
    if (!TdmlBaseBDODataModule::CanDelete())
        return false;
    return Check(SettleBillChangeRefusal(*qryClientData, TSettleBillChange::Delete));
}

// An empty ServiceName or InvName means the code was not found or is disabled: the lookups clear
// the name in both cases. The line is then refused before its quantity and money are checked.
bool TdmlSettleBill_D::ValidateDetail(db::ClientDataSet& ds) {
    if (!TdmlBaseBDODataModule::ValidateDetail(ds))
        return false;
    if (&ds == qryClientDetail) {
        if (str(ds, "ServiceName").isEmpty()) {
            Refuse(TRuleOutcome::Refusal(QStringLiteral("销售项目【%1】不存在或已停用，明细记录无法保存！")
                                             .arg(str(ds, "ServiceID"))));
            return false;
        }
    } else if (&ds == cdsInv) {
        if (str(ds, "InvName").isEmpty()) {
            Refuse(TRuleOutcome::Refusal(
                QStringLiteral("商品【%1】不存在或已停用，明细记录无法保存!").arg(str(ds, "InvCode"))));
            return false;
        }
    }
    return ValidLineQuantity(ds) && ValidLineMoney(ds);
}

// Only goods and extra-charge lines have a quantity; the text QuantityRefusal gives for AMount is
// passed through Check.
bool TdmlSettleBill_D::ValidLineQuantity(db::ClientDataSet& ds) {
    if (&ds != cdsInv && &ds != qryClientOther)
        return true;
    return Check(TRuleOutcome::Refusal(QuantityRefusal(num(ds, "AMount"))));
}

// The table is chosen by the set's identity: any set that is neither the service nor the goods set
// is checked as SettleOther.
bool TdmlSettleBill_D::ValidLineMoney(db::ClientDataSet& ds) {
    const QString table = &ds == qryClientDetail ? QStringLiteral("SettleService")
                          : &ds == cdsInv        ? QStringLiteral("SettleInv")
                                                 : QStringLiteral("SettleOther");
    // SettleLineMoneyColumns lists the money columns for the table; a column the set does not
    // carry is skipped, and the first refused one ends the check.
    for (const TSettleLineMoney& c : SettleLineMoneyColumns(table))
        if (ds.findField(c.Column) &&
            !Check(TRuleOutcome::Refusal(LineMoneyRefusal(c.Caption, ds.fieldByName(c.Column).asFloat()))))
            return false;
    // An extra charge may be a surcharge: its discount is free.
    if (&ds == qryClientOther)
        return true;
    // For service and goods lines the discount factor is checked, and ZeroAgioAllowed decides
    // whether 0 passes.
    return Check(TRuleOutcome::Refusal(LineAgioRefusal(num(ds, "Agio"), ZeroAgioAllowed())));
}

// Counts bills of any style or state on any vehicle that the client owns now, since the join goes
// through Vehicle.ClientID. Without a connection it answers false.
bool TdmlSettleBill_D::ClientHasBills(qint64 clientId, int compId) {
    return Connection &&
           RecordExists(*Connection, QStringLiteral(R"(SELECT 1
                            FROM SettleBill b
                            JOIN Vehicle v ON v.CompID = b.CompID AND v.VehicleID = b.VehicleID
                            WHERE b.CompID = :CompID AND v.ClientID = :ClientID
                            LIMIT 1)"),
                        {{QStringLiteral("CompID"), compId}, {QStringLiteral("ClientID"), clientId}});
}

// A service line takes its adviser from the header, so it cannot be started until the header has
// one. Throwing db::Abort cancels the insert after the refusal is shown.
void TdmlSettleBill_D::qryClientDataBeforeInsert(db::ClientDataSet& ds) {
    TdmlBaseBDODataModule::qryClientDataBeforeInsert(ds);
    if (&ds == qryClientDetail && qryClientData->value(QStringLiteral("PersonID")).toString().isEmpty()) {
        Refuse(TRuleOutcome::Refusal(QStringLiteral("请先选择销售顾问！")));
        throw db::Abort();
    }
}

// For the header, every default is written here; for a line, CompID, BillID and PersonID come from
// the header and a new BillItemID is taken from that kind of line's own counter.
void TdmlSettleBill_D::qryClientDataNewRecord(db::ClientDataSet& ds) {
    TdmlBaseBDODataModule::qryClientDataNewRecord(ds);
    const int comp = GetCompID();
    if (&ds == qryClientData) {
        // These fields are switched off so their defaults do not start header rules. Setting
        // SellDeptID would look up the shop's depot and overwrite DepotID, and setting PERSON_NAME
        // would look the adviser up again by name. VehicleNumber is not in the list, so its lookup
        // stays on for a carried-in plate.
        RuleOff off(*this, {QStringLiteral("PersonID"), QStringLiteral("PERSON_NAME"),
                            QStringLiteral("SettleDeptID"), QStringLiteral("SellDeptID"),
                            QStringLiteral("DepotID")});
        // The server's date at midnight serves as BillDate and PaidDate and dates the new bill
        // number.
        const QDateTime today(GetServerToday(), QTime(0, 0));
        put(ds, "CompID", comp);
        put(ds, "BillStyle", kWalkIn);
        put(ds, "SettleStyle", kCash);
        put(ds, "BillState", kInWork);
        put(ds, "BillDate", today);
        put(ds, "PaidDate", today);
        // The id and the bill number are drawn from their counters when the record is created, so
        // a bill that is cancelled before saving still uses them up.
        put(ds, "BillID", NextID(*Connection, comp, kBillCounter));
        put(ds, "BillNumber", NewBillNumber(*Connection, comp, kBillPrefix, today.date()));
        for (const char* flag : {"IsCensor", "IsCancel", "Requisitioned", "Completed"})
            put(ds, flag, QStringLiteral("N"));
        // NewVehicleNumber and NewSettleBillType are read once and cleared, so the next new bill
        // does not inherit them; an empty type becomes '美容'.
        const QString vehicle = NewVehicleNumber.trimmed();
        NewVehicleNumber.clear();
        if (!vehicle.isEmpty())
            put(ds, "VehicleNumber", vehicle);
        const QString type = NewSettleBillType.trimmed();
        NewSettleBillType.clear();
        put(ds, "SettleBillType", type.isEmpty() ? QStringLiteral("美容") : type);
        put(ds, "PersonID", GetUserID());
        put(ds, "PERSON_NAME", GetUserName());
        const QString shop = GetLoginDeptID();
        put(ds, "SettleDeptID", shop);
        put(ds, "SellDeptID", shop);
        put(ds, "SettleDeptName", GetLoginDeptName());
        put(ds, "SellDeptName", GetLoginDeptName());
        // A login shop without a depot leaves the bill's depot empty; goods then cost their price.
        const QString depot = GetLoginDepotID().trimmed();
        // An empty depot id is stored as NULL rather than 0; otherwise it is parsed as an integer.
        put(ds, "DepotID", depot.isEmpty() ? QVariant() : QVariant(depot.toLongLong()));
        put(ds, "DepotName", GetLoginDepotName());
        // The company's telephone and address are printed on the receipt of the bill just written,
        // before it is ever read back with its joins (a card bill's header has neither).
        if (ds.findField(QStringLiteral("Tel"))) {
            db::Query company(*Connection,
                              QStringLiteral("SELECT Tel, Address FROM Company WHERE CompID = :CompID"));
            company.bind(QStringLiteral("CompID"), comp).exec();
            if (company.next()) {
                put(ds, "Tel", company.value(0));
                put(ds, "Address", company.value(1));
            }
        }
        return;
    }
    // The header's PersonID is read before the branches, so every line kind starts with the bill's
    // adviser.
    const QVariant person = qryClientData->value(QStringLiteral("PersonID"));
    put(ds, "CompID", comp);
    put(ds, "BillID", qryClientData->value(QStringLiteral("BillID")));
    put(ds, "PersonID", person);
    if (&ds == qryClientDetail) {
        put(ds, "BillItemID", NextID(*Connection, comp, kServiceLineCounter));
        for (const char* flag : {"IsComplete", "IsDispatching", "IsRequisitioned"})
            put(ds, flag, QStringLiteral("N"));
        // Agio is the factor of the receivable to the full price: 1 means no discount.
        // ServiceMoneyRule derives it as iMoney divided by Price.
        put(ds, "Agio", 1);
        put(ds, "SettleType", kSelfPaid);
    } else if (&ds == cdsInv) {
        put(ds, "BillItemID", NextID(*Connection, comp, kGoodsLineCounter));
        put(ds, "Agio", 1);
        put(ds, "SettleType", kSelfPaid);
        put(ds, "AMount", 1);
        // A new goods line takes the header's depot; DepotChanged later re-costs the lines but
        // leaves this column as it is.
        put(ds, "DepotID", qryClientData->value(QStringLiteral("DepotID")));
        put(ds, "IsComplete", QStringLiteral("N"));
    } else if (&ds == qryClientOther) {
        put(ds, "BillItemID", NextID(*Connection, comp, kOtherLineCounter));
        put(ds, "Agio", 1);
        put(ds, "SettleType", kSelfPaid);
        put(ds, "AMount", 1);
    }
}

// --- Header rules ------------------------------------------------------------------------------

void TdmlSettleBill_D::MasterFieldChanged(db::Field* field) {
    // Header rules run only while the header is being edited and the changed field's rule is on.
    db::ClientDataSet& ds = *qryClientData;
    if (!ds.isEditing() || !RuleIsOn(field->fieldName()))
        return;
    const QString& name = field->fieldName();
    if (is(name, "VehicleNumber")) {
        VehicleLookup(ds);
    } else if (is(name, "PERSON_NAME")) {
        AdviserChanged(ds);
    } else if (is(name, "SellDeptID")) {
        // Changing the selling shop also sets the bill's depot to that shop's depot, empty
        // becoming NULL. The DepotID rule then, unless switched off, renames the depot and
        // re-costs every goods line.
        put(ds, "SellDeptName", GetDeptNameOf(field->asString()));
        const QString depot =
            LookupFieldValue(*Connection, GetCompID(), QStringLiteral("Dept"), QStringLiteral("DepotID"),
                             QStringLiteral("DeptID"), field->asString());
        put(ds, "DepotID", depot.isEmpty() ? QVariant() : QVariant(depot.toLongLong()));
    } else if (is(name, "SettleDeptID")) {
        put(ds, "SettleDeptName", GetDeptNameOf(field->asString()));
    } else if (is(name, "DepotID")) {
        DepotChanged(ds);
    } else if (is(name, "TotalMoney")) {
        // The paid amount follows the receivable: RecalcTotals writes TotalMoney, and PaidMoney
        // copies it here.
        put(ds, "PaidMoney", field->value());
    }
}

// Looks the name up in Dept by DeptID for the company; the returned text goes into the name field
// as is.
QString TdmlSettleBill_D::GetDeptNameOf(const QString& deptId) {
    return LookupFieldValue(*Connection, GetCompID(), QStringLiteral("Dept"), QStringLiteral("DeptName"),
                            QStringLiteral("DeptID"), deptId);
}

// The plate must match exactly. With no match, the vehicle and client ids become 0 and their names
// are cleared, so a bill for a plate not yet on file keeps no stale client. With several matches
// the first row returned is used.
void TdmlSettleBill_D::VehicleLookup(db::ClientDataSet& ds) {
    db::Query q(*Connection, QStringLiteral(R"(SELECT v.VehicleID, v.VehicleBrand, v.VehicleStyle, v.ClientID,
                        c.ClientName, c.MobilePhone, c.ClientSource
                    FROM Vehicle v
                    LEFT JOIN Client c ON c.CompID = v.CompID AND c.ClientID = v.ClientID
                    WHERE v.CompID = :CompID AND v.VehicleNumber = :VehicleNumber)"));
    q.bind(QStringLiteral("CompID"), GetCompID())
        .bind(QStringLiteral("VehicleNumber"), str(ds, "VehicleNumber"));
    q.exec();
    if (!q.next()) {
        put(ds, "VehicleID", 0);
        put(ds, "ClientID", 0);
        for (const char* f : {"VehicleBrand", "VehicleStyle", "ClientName", "MobilePhone", "ClientSource"})
            put(ds, f, QString());
        return;
    }
    const qint64 clientId = q.value(3).toLongLong();
    put(ds, "VehicleID", q.value(0));
    put(ds, "VehicleBrand", q.value(1));
    put(ds, "VehicleStyle", q.value(2));
    put(ds, "ClientID", clientId);
    put(ds, "ClientName", q.value(4));
    put(ds, "MobilePhone", q.value(5));
    put(ds, "ClientSource", q.value(6));
    // A client with any earlier bill is marked as returning, whatever source the client record
    // holds.
    if (ClientHasBills(clientId, GetCompID()))
        put(ds, "ClientSource", kReturningClient);
}

// Maps the typed name back to an id through PERSON; if two people share a name, whichever row the
// lookup returns decides.
void TdmlSettleBill_D::AdviserChanged(db::ClientDataSet& ds) {
    put(ds, "PersonID",
        LookupFieldValue(*Connection, GetCompID(), QStringLiteral("PERSON"), QStringLiteral("PERSON_ID"),
                         QStringLiteral("PERSON_NAME"), str(ds, "PERSON_NAME")));
}

// Gives the depot's actual cost when it is non-zero, otherwise the item's StockPrice. With no
// StockSum row for the depot the left join gives NULL, which reads as 0, so StockPrice is used. An
// unknown code costs 0.
double TdmlSettleBill_D::GoodsCost(const QString& invCode, qint64 depotId) {
    db::Query q(*Connection, QStringLiteral(R"(SELECT s.ActualCost, i.StockPrice
                    FROM Inventory i
                    LEFT JOIN StockSum s ON s.CompID = i.CompID AND s.InvCode = i.InvCode
                        AND s.DepotID = :DepotID
                    WHERE i.CompID = :CompID AND i.InvCode = :InvCode)"));
    q.bind(QStringLiteral("CompID"), GetCompID())
        .bind(QStringLiteral("DepotID"), depotId)
        .bind(QStringLiteral("InvCode"), invCode);
    q.exec();
    if (!q.next())
        return 0;
    const double actual = q.value(0).toDouble();
    return actual != 0 ? actual : q.value(1).toDouble();
}

void TdmlSettleBill_D::DepotChanged(db::ClientDataSet& ds) {
    // The new depot is read from the header field, which the caller has just changed.
    const qint64 depot = ds.fieldByName(QStringLiteral("DepotID")).asLargeInt();
    put(ds, "DepotName",
        LookupFieldValue(*Connection, GetCompID(), QStringLiteral("Depot"), QStringLiteral("DepotName"),
                         QStringLiteral("DepotID"), QString::number(depot)));
    // The goods are re-costed at the new depot; each line keeps its own depot.
    if (!cdsInv->active())
        return;
    // Controls are frozen while the loop moves the cursor; afterwards the cursor goes back to the
    // row it was on before.
    db::ControlsFrozen frozen(*cdsInv);
    const int row = cdsInv->row();
    for (cdsInv->first(); !cdsInv->eof(); cdsInv->next()) {
        cdsInv->edit();
        // Posting each line's new iCostPrice goes through the goods rules, which, while AutoCalc
        // is on, set iCost to AMount times the unit cost. Example: 4 at 2.5 gives 10.
        put(*cdsInv, "iCostPrice", GoodsCost(str(*cdsInv, "InvCode"), depot));
        cdsInv->post();
    }
    if (row >= 0)
        cdsInv->moveTo(row);
}

// --- Service lines -----------------------------------------------------------------------------

namespace {

// BonusType '金额' makes BonusNumber a fixed bonus; any other type takes it as a percent of base.
// Example: base 200 and number 5 give 10. Services use iMoney as the base, goods their unit price
// InvPrice.
void commissionOn(db::ClientDataSet& ds, double base) {
    const double number = num(ds, "BonusNumber");
    put(ds, "Bonus", str(ds, "BonusType") == QStringLiteral("金额") ? number : base * number / 100);
}

// Goods and extra-charge lines: the unit cost and the line's cost follow each other.
void costRule(db::ClientDataSet& ds, const QString& name, bool& autoCalc) {
    // The guard clears autoCalc while one column is written, so that write does not derive the
    // other back again. Example: AMount 4 with iCostPrice 2.5 gives iCost 10; setting iCost to 12
    // then gives iCostPrice 3. With AMount 0 the unit cost stays as it is.
    if (!autoCalc)
        return;
    if (is(name, "iCostPrice")) {
        CalcGuard guard(autoCalc);
        put(ds, "iCost", num(ds, "AMount") * num(ds, "iCostPrice"));
    } else if (is(name, "iCost") && num(ds, "AMount") != 0) {
        CalcGuard guard(autoCalc);
        put(ds, "iCostPrice", num(ds, "iCost") / num(ds, "AMount"));
    }
}

} // namespace

void TdmlSettleBill_D::PaidRule(db::ClientDataSet& ds) {
    // One LineMoney serves every line kind here because only the paid and settle-type columns are
    // used, and those names are shared.
    putPaid(ds, kServiceMoney); // the paid columns are named alike on every kind of line
}

// When putReceivable writes iMoney under the guard, the iMoney branch still runs for that write.
// Commission and paid amount follow the new money, and only the discount back-solve is skipped
// while AutoCalc is off.
void TdmlSettleBill_D::ServiceFieldChanged(db::Field* field) {
    db::ClientDataSet& ds = *qryClientDetail;
    if (!ds.isEditing() || !RuleIsOn(field->fieldName()))
        return;
    const QString& name = field->fieldName();
    if (is(name, "ServiceID")) {
        ServiceLookup(ds);
    } else if (is(name, "Price") || is(name, "Agio")) {
        if (!AutoCalc)
            return;
        CalcGuard guard(AutoCalc);
        putReceivable(ds, kServiceMoney);
    } else if (is(name, "iMoney")) {
        ServiceMoneyRule(ds);
    } else if (is(name, "SettleType")) {
        PaidRule(ds);
    }
}

// Example: Price 200 with iMoney 160 gives Agio 0.8. With Price 0, Agio becomes 1 and Price takes
// the money, so the line reads as a full-price service of 160.
void TdmlSettleBill_D::ServiceMoneyRule(db::ClientDataSet& ds) {
    commissionOn(ds, num(ds, "iMoney"));
    PaidRule(ds);
    if (!AutoCalc)
        return;
    CalcGuard guard(AutoCalc);
    const double price = num(ds, "Price");
    if (price != 0) {
        put(ds, "Agio", num(ds, "iMoney") / price);
    } else {
        put(ds, "Agio", 1);
        put(ds, "Price", num(ds, "iMoney"));
    }
}

// A Disabled value of NULL or empty reads as 'N', so only 'Y' counts as disabled.
void TdmlSettleBill_D::ServiceLookup(db::ClientDataSet& ds) {
    const QString code = str(ds, "ServiceID");
    db::Query q(*Connection,
                QStringLiteral(R"(SELECT ServiceName, ServicePrice, ServiceCost, BonusType, BonusNumber,
                        COALESCE(NULLIF(Disabled, ''), 'N')
                    FROM Service
                    WHERE CompID = :CompID AND ServiceID = :ServiceID)"));
    q.bind(QStringLiteral("CompID"), GetCompID()).bind(QStringLiteral("ServiceID"), code);
    q.exec();
    const bool found = q.next();
    // A missing or disabled service clears the name and zeros the money and bonus columns.
    // ValidateDetail then refuses to save the line; the message says which of the two cases
    // applies.
    if (!found || q.value(5).toString() == QLatin1String("Y")) {
        put(ds, "ServiceName", QString());
        for (const char* f : {"Price", "Cost", "iMoney", "BonusNumber", "Bonus"})
            put(ds, f, 0);
        put(ds, "BonusType", QString());
        Refuse(TRuleOutcome::Refusal(found ? QStringLiteral("项目[%1]已经停用，请重新输入！").arg(code)
                                           : QStringLiteral("项目[%1]不存在，请重新输入！").arg(code)));
        return;
    }
    // The bonus settings are written before LineFound, and the price after it, with the receivable
    // and commission derived from that price last.
    put(ds, "ServiceName", q.value(0));
    put(ds, "BonusType", q.value(3));
    put(ds, "BonusNumber", q.value(4).toDouble());
    LineFound(ds);
    put(ds, "Price", q.value(1).toDouble());
    put(ds, "Cost", q.value(2).toDouble());
    putReceivable(ds, kServiceMoney);
    commissionOn(ds, num(ds, "iMoney"));
}

// --- Goods lines -------------------------------------------------------------------------------

void TdmlSettleBill_D::GoodsFieldChanged(db::Field* field) {
    // Goods rules run only while the goods set is being edited and the changed field's rule is on.
    db::ClientDataSet& ds = *cdsInv;
    if (!ds.isEditing() || !RuleIsOn(field->fieldName()))
        return;
    const QString& name = field->fieldName();
    if (is(name, "InvCode")) {
        GoodsLookup(ds, false);
    } else if (is(name, "InvBarCode")) {
        GoodsLookup(ds, true);
    } else if (is(name, "AMount") || is(name, "InvPrice") || is(name, "Agio")) {
        if (!AutoCalc)
            return;
        CalcGuard guard(AutoCalc);
        // Quantity, price and discount give the receivable and also re-cost the line at its
        // current unit cost, under one guard.
        putReceivable(ds, kGoodsMoney);
        put(ds, "iCost", num(ds, "AMount") * num(ds, "iCostPrice"));
    } else if (is(name, "iMoney") || is(name, "SettleType")) {
        GoodsMoneyRule(ds);
    } else {
        costRule(ds, name, AutoCalc);
    }
}

// A change of settle type also lands here: the paid amount follows and the discount is derived
// again from the money. Example: 3 at 50 is 150 gross, and iMoney 120 gives Agio 0.8. A gross of 0
// leaves Agio as it is.
void TdmlSettleBill_D::GoodsMoneyRule(db::ClientDataSet& ds) {
    PaidRule(ds);
    commissionOn(ds, num(ds, "InvPrice"));
    if (!AutoCalc)
        return;
    const double gross = num(ds, "AMount") * num(ds, "InvPrice");
    if (gross == 0)
        return;
    CalcGuard guard(AutoCalc);
    put(ds, "Agio", num(ds, "iMoney") / gross);
}

void TdmlSettleBill_D::GoodsLookup(db::ClientDataSet& ds, bool byBarCode) {
    // Writing the other code column below must not start a second lookup, so that column's rule is
    // off while this one runs.
    RuleOff off(*this, {byBarCode ? QStringLiteral("InvCode") : QStringLiteral("InvBarCode")});
    const QString typed = str(ds, byBarCode ? "InvBarCode" : "InvCode");
    const qint64 depot = qryClientData->fieldByName(QStringLiteral("DepotID")).asLargeInt();
    db::Query q(
        *Connection,
        QStringLiteral(R"(SELECT i.InvCode, i.InvName, i.InvUnit, i.CostObject, i.SellPrice, i.BonusType,
                i.BonusNumber, COALESCE(NULLIF(i.Disabled, ''), 'N'), i.InvBarCode,
                CASE WHEN COALESCE(s.ActualCost, 0) <> 0 THEN s.ActualCost
                    ELSE COALESCE(i.StockPrice, 0) END
            FROM Inventory i
            LEFT JOIN StockSum s ON s.CompID = i.CompID AND s.InvCode = i.InvCode AND s.DepotID = :DepotID
            WHERE i.CompID = :CompID AND i.%1 = :Code
            ORDER BY i.InvCode
            LIMIT 1)")
            .arg(byBarCode ? QStringLiteral("InvBarCode") : QStringLiteral("InvCode")));
    // The header's depot decides the unit cost: its actual cost when non-zero, else the item's
    // StockPrice. A barcode on several items resolves to the lowest InvCode.
    q.bind(QStringLiteral("CompID"), GetCompID()).bind(QStringLiteral("DepotID"), depot);
    q.bind(QStringLiteral("Code"), typed);
    q.exec();
    const bool found = q.next();
    const bool disabled = found && q.value(7).toString() == QLatin1String("Y");
    if (!found || disabled) {
        if (found)
            Refuse(TRuleOutcome::Refusal(QStringLiteral("商品【%1-%2】已停用，请重新选择或输入！")
                                             .arg(q.value(0).toString(), q.value(1).toString())));
        else
            Refuse(TRuleOutcome::Refusal(QStringLiteral("商品【%1】不存在，请重新选择或输入！").arg(typed)));
        // On failure the other code column and the catalogue values are cleared, so the line keeps
        // only what was typed and is refused at validation by its empty name.
        put(ds, byBarCode ? "InvCode" : "InvBarCode", QString());
        for (const char* f : {"InvName", "InvUnit", "BonusType"})
            put(ds, f, QString());
        for (const char* f : {"InvPrice", "BonusNumber", "Bonus"})
            put(ds, f, 0);
        return;
    }
    if (byBarCode)
        put(ds, "InvCode", q.value(0));
    else
        put(ds, "InvBarCode", q.value(8));
    put(ds, "InvName", q.value(1));
    put(ds, "BonusType", q.value(5));
    put(ds, "BonusNumber", q.value(6).toDouble());
    put(ds, "InvUnit", q.value(2));
    put(ds, "CostObject", q.value(3));
    // The unit cost is written before LineFound and the price after it. iCost is then set from the
    // looked-up cost and the line's current quantity.
    put(ds, "iCostPrice", q.value(9).toDouble());
    LineFound(ds);
    put(ds, "InvPrice", q.value(4).toDouble());
    put(ds, "iCost", num(ds, "AMount") * q.value(9).toDouble());
    commissionOn(ds, num(ds, "InvPrice"));
}

// Returns nothing for a blank code, a closed goods set or an unknown barcode. Otherwise it fills a
// goods line and reports what that line now shows.
std::optional<TScannedGoods> TdmlSettleBill_D::ScanBarCode(const QString& barCode) {
    const QString code = barCode.trimmed();
    if (code.isEmpty() || !cdsInv->active())
        return std::nullopt;
    db::Query q(*Connection, QStringLiteral(R"(SELECT InvCode
        FROM Inventory
        WHERE CompID = :CompID AND InvBarCode = :BarCode
        ORDER BY InvCode)"));
    q.bind(QStringLiteral("CompID"), GetCompID()).bind(QStringLiteral("BarCode"), code).exec();
    if (!q.next())
        return std::nullopt;
    const QString invCode = q.value(0).toString();
    db::ClientDataSet& ds = *cdsInv;
    // A line already being edited is reused, so its item is replaced; otherwise a new line is
    // appended.
    if (!ds.isEditing())
        ds.append();
    // Setting InvCode starts the goods lookup by code, which fills the name, unit and price read
    // back before the post.
    ds.setValue(QStringLiteral("InvCode"), invCode);
    TScannedGoods shown;
    shown.InvCode = invCode;
    shown.InvName = str(ds, "InvName");
    shown.InvUnit = str(ds, "InvUnit");
    shown.Price = num(ds, "InvPrice");
    ds.post();
    // The stock figure is read after the post, for the header's depot.
    shown.StockAmount = GetStockAmount(*Connection, GetCompID(), invCode,
                                       qryClientData->fieldByName(QStringLiteral("DepotID")).asLargeInt());
    return shown;
}

// --- Extra-charge lines ------------------------------------------------------------------------

void TdmlSettleBill_D::OtherFieldChanged(db::Field* field) {
    // Extra charges have no lookup: only the money and cost rules apply, with Price in place of
    // the goods' InvPrice.
    db::ClientDataSet& ds = *qryClientOther;
    if (!ds.isEditing() || !RuleIsOn(field->fieldName()))
        return;
    const QString& name = field->fieldName();
    if (is(name, "AMount") || is(name, "Price") || is(name, "Agio")) {
        if (!AutoCalc)
            return;
        CalcGuard guard(AutoCalc);
        putReceivable(ds, kOtherMoney);
        put(ds, "iCost", num(ds, "AMount") * num(ds, "iCostPrice"));
    } else if (is(name, "iMoney")) {
        PaidRule(ds);
        // The discount is derived from the money over Price times AMount; a gross of 0 leaves it
        // as it is.
        const double gross = num(ds, "Price") * num(ds, "AMount");
        if (!AutoCalc || gross == 0)
            return;
        CalcGuard guard(AutoCalc);
        put(ds, "Agio", num(ds, "iMoney") / gross);
    } else if (is(name, "SettleType")) {
        PaidRule(ds);
    } else {
        costRule(ds, name, AutoCalc);
    }
}

// --- Save ----------------------------------------------------------------------------------------

void TdmlSettleBill_D::LineFromHeader(db::ClientDataSet& line) {
    // Service and goods lines are the bill's adviser's, whatever a line went through while the
    // adviser changed; extra charges keep their own.
    if (&line != qryClientDetail && &line != cdsInv)
        return;
    // The adviser is written only where it differs, so lines that already match are not modified.
    const QVariant adviser = qryClientData->value(QStringLiteral("PersonID"));
    if (line.value(QStringLiteral("PersonID")) != adviser)
        put(line, "PersonID", adviser);
}

void TdmlSettleBill_D::ApplyWithinSave(db::Connection& connection) {
    // The ledger rows of the bill are restamped on the save's own connection, and only when
    // RestampLedgerOnSave is set.
    if (!RestampLedgerOnSave)
        return;
    RestampAccountMX(connection, GetCompID(),
                     qryClientData->fieldByName(QStringLiteral("BillID")).asLargeInt());
}

void TdmlSettleBill_D::RecalcTotals() {
    // Totals are written only while the header is being edited.
    if (!qryClientData->isEditing())
        return;
    auto sum = [](const db::ClientDataSet* ds, const char* field) { return lineSum(*ds, field); };
    db::ClientDataSet& h = *qryClientData;
    // Money totals are held to the cent, so that no binary rest of the sum reaches the database.
    const double total = RoundCents(sum(qryClientDetail, "iPaidMoney") + sum(cdsInv, "iPaidMoney") +
                                    sum(qryClientOther, "iPaidMoney"));
    const double cost =
        RoundCents(sum(qryClientDetail, "Cost") + sum(cdsInv, "iCost") + sum(qryClientOther, "iCost"));
    const double bonus =
        RoundCents(sum(qryClientDetail, "Bonus") + sum(cdsInv, "Bonus") + sum(qryClientOther, "Bonus"));
    const std::pair<const char*, double> totals[] = {
        {"TotalMoney", total}, {"TotalCost", cost}, {"BonusSum", bonus}};
    // A total is written only when it differs, so an unchanged sum does not modify the header. A
    // new TotalMoney also goes through the header rule that copies it into PaidMoney.
    for (const auto& [field, value] : totals)
        if (h.value(QString::fromLatin1(field)).toDouble() != value)
            h.setValue(QString::fromLatin1(field), value);
}

#include "moc_TdmlSettleBill_D.cpp"
