/*
 * Data module of maintenance commission orders. It keeps the IntakeProxy header, with vehicle,
 * client, adviser and shop names joined in, and three line sets: services in the inherited detail
 * set, goods in qryClientInv and extra charges in qryClientOther. Each line set is loaded by
 * CompID and IntakePID. New headers and lines get their defaults here. An edit of a line's code
 * looks up its item, and an edit of a money factor recomputes that line's receivable and paid
 * amounts. The header totals follow the lines. Picker and registration results are written into
 * the header or line being edited. When a new order comes from an appointment, saving it also
 * marks that appointment worked, inside the same save.
 */
#include "TdmlMaintainProxy_D.h"

#include "AssemblyUtils.h"
#include "BespeakPostings.h"
#include "DisplayFormat.h"
#include "IntakeOrders.h"
#include "LineQuantities.h"
#include "PublicUtils.h"
#include "Query.h"
#include "SettleBillRecords.h"
#include "WorkshopFields.h"

#include <QDateTime>
#include <QScopedValueRollback>
#include <vector>

using namespace fielddefs;
using namespace workshopfields;

namespace {

// Each line kind names its money factors, then its receivable, paid and settle-type fields. In
// LineFieldChanged, a change to any factor recomputes both receivable and paid, while a change to
// receivable or settle type recomputes only paid. Services have no quantity factor, so their
// receivable is built from price and discount only.
const LineMoney kServiceMoney{
    {"IntakePSPrice", "IntakePSAgio"}, "IntakePSiMoney", "IntakePSPaidMoney", "IntakePSSettleType"};
const LineMoney kGoodsMoney{{"IntakePIAMount", "IntakePIInvPrice", "IntakePIAgio"},
                            "IntakePIiMoney",
                            "IntakePIPaidMoney",
                            "IntakePISettleType"};
const LineMoney kOtherMoney{{"IntakePOMount", "IntakePOPrice", "IntakePOAgio"},
                            "IntakePOMoney",
                            "IntakePOPaidMoney",
                            "IntakePOSettleType"};

// A picker's value as text (numbers without a trailing ".0").
QString recordText(const QJsonObject& record, const char* key) {
    // Doubles go through plainNumber, so an integer ID read from JSON becomes text without a
    // fraction. A missing, null or boolean value gives an empty string.
    const QJsonValue v = record.value(QString::fromLatin1(key));
    return v.isDouble() ? db::DisplayFormat::plainNumber(v.toDouble()) : v.toString();
}

// A picker's date text ("yyyy-MM-dd", with a time unless midnight); invalid when empty.
QDateTime recordDate(const QJsonObject& record, const char* key) {
    // The full "yyyy-MM-dd H:mm:ss" form is tried first. Otherwise the first ten characters are
    // read as a date at midnight. Text that is empty or not a date gives an invalid QDateTime,
    // which callers use to keep the current value.
    const QString text = recordText(record, key).trimmed();
    QDateTime when = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd H:mm:ss"));
    if (!when.isValid())
        when = QDateTime(QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd")), QTime(0, 0));
    return when;
}

// The header's own columns come first, then stamps(), then display-only columns. The joined
// columns use the aliases v, c, d and p, so they only resolve inside MasterSelect's joins.
// IntakePVehicleID is a Float field, which is why TakeVehicle writes the ID as a double.
QVector<db::FieldDef> masterFields() {
    QVector<db::FieldDef> master{compId(),
                                 id("IntakePID", "编码", true),
                                 text("IntakePNumber", 20, "协议编号"),
                                 dateTime("IntakePDate", "协议日期"),
                                 text("IntakePType", 10, "协议类型"),
                                 def("IntakePVehicleID", db::FieldType::Float, "车辆ID", true),
                                 text("IntakePVIN", 20, "车架号"),
                                 dateTime("IntakePInsuranceCheck", "保险到期"),
                                 dateTime("IntakePCheckDate", "年检到期"),
                                 text("IntakePOil", 20, "油表"),
                                 number("IntakePLastKM", "上次里程"),
                                 number("IntakePKM", "本次里程"),
                                 dateTime("IntakePNextCare", "下次保险日期"),
                                 number("IntakePNextCareKilo", "下次保养里程"),
                                 text("IntakePClientSource", 20, "客户来源", true),
                                 text("IntakePDeptID", 10, "销售部门编码", true),
                                 text("IntakePPersonID", 10, "销售顾问工号", true),
                                 dateTime("IntakePBeginTime", "进厂时间"),
                                 dateTime("IntakePEndTime", "预计完工时间"),
                                 text("IntakePService", 250, "主维保项目"),
                                 text("IntakePFault", 500, "客户自述"),
                                 text("IntakePSuggest", 500, "维保建议"),
                                 text("IntakePState", 20, "单据状态"),
                                 text("IntakePMemo", 250, "备注"),
                                 money("IntakePSrvMoney", "项目应收"),
                                 money("IntakePSrvPaidMoney", "项目实收"),
                                 money("IntakePInvMoney", "材料应收"),
                                 money("IntakePInvPaidMoney", "材料实收"),
                                 money("IntakePOtherMoney", "附加费用应收"),
                                 money("IntakePOtherPaidMoney", "附加费用实收"),
                                 money("IntakePMoney", "应收合计"),
                                 money("IntakePPaidMoney", "合计实收")};
    master += stamps();
    master += QVector<db::FieldDef>{
        joined(text("ClientName", 40, "客户名称"), QStringLiteral("c.ClientName")),
        joined(text("MobilePhone", 30, "手机号码"), QStringLiteral("c.MobilePhone")),
        joined(text("VehicleNumber", 20, "车牌号", true), QStringLiteral("v.VehicleNumber")),
        joined(text("VehicleBrand", 30, "品牌"), QStringLiteral("v.VehicleBrand")),
        joined(text("VehicleStyle", 30, "车型"), QStringLiteral("v.VehicleStyle")),
        joined(dateTime("InsuranceCheck", "保险到期"), QStringLiteral("v.InsuranceCheck")),
        joined(dateTime("CheckDate", "年检到期"), QStringLiteral("v.CheckDate")),
        joined(text("DownNumber", 30, "车架号"), QStringLiteral("v.DownNumber")),
        joined(text("DeptName", 30, "销售门店"), QStringLiteral("d.DeptName")),
        joined(text("PERSON_NAME", 30, "销售顾问", true), QStringLiteral("p.PERSON_NAME"))};
    return master;
}

// The ServiceName and PERSON_NAME columns use the aliases s and p, which match the joins of the
// service-line query set up in the constructor.
QVector<db::FieldDef> serviceFields() {
    QVector<db::FieldDef> service{
        compId(),
        id("IntakePID", "编码"),
        id("IntakePSItemID", "明细编码", true),
        text("IntakePSServiceID", 10, "项目编码", true),
        joined(text("ServiceName", 60, "项目名称", true), QStringLiteral("s.ServiceName")),
        price("IntakePSPrice", "价格"),
        number("IntakePSAgio", "折扣"),
        money("IntakePSiMoney", "应收金额"),
        money("IntakePSPaidMoney", "实收金额"),
        money("IntakePSCost", "成本"),
        text("IntakePSIsComplete", 1, "已完工"),
        text("IntakePSIsDispatching", 1, "已派工"),
        money("IntakePSBonus", "奖金"),
        text("IntakePSPersonID", 10, "销售顾问工号"),
        joined(text("PERSON_NAME", 30, "销售顾问"), QStringLiteral("p.PERSON_NAME")),
        text("IntakePSSettleType", 10, "结算方式"),
        text("IntakePSMemo", 250, "备注")};
    service += stamps();
    return service;
}

// Goods lines join Inventory as i for InvName and PERSON as p for the adviser's name, matching
// prvInv's query.
QVector<db::FieldDef> goodsFields() {
    QVector<db::FieldDef> goods{compId(),
                                id("IntakePID", "编码"),
                                id("IntakePIItemID", "明细编码", true),
                                text("IntakePIInvCode", 10, "材料编码", true),
                                joined(text("InvName", 50, "材料名称", true), QStringLiteral("i.InvName")),
                                id("IntakePIDepotID", "仓库编码"),
                                text("IntakePIInvUnit", 10, "单位"),
                                number("IntakePIAMount", "数量"),
                                price("IntakePIInvPrice", "单价"),
                                number("IntakePIAgio", "折扣"),
                                money("IntakePIiMoney", "应收金额"),
                                text("IntakePIPersonID", 10, "销售顾问工号"),
                                joined(text("PERSON_NAME", 30, "销售顾问"), QStringLiteral("p.PERSON_NAME")),
                                money("IntakePIBonus", "提成"),
                                text("IntakePISettleType", 10, "结算方式"),
                                price("IntakePIiCostPrice", "成本单价"),
                                money("IntakePIiCost", "成本"),
                                money("IntakePIPaidMoney", "实收金额"),
                                text("IntakePIIsComplete", 1, "已出库"),
                                text("IntakePIMemo", 250, "备注")};
    goods += stamps();
    return goods;
}

// Extra-charge lines have no item table, so the charge name is typed into IntakePOService; only
// the adviser's name is joined.
QVector<db::FieldDef> otherFields() {
    QVector<db::FieldDef> other{compId(),
                                id("IntakePID", "编码"),
                                id("IntakePOItemID", "明细编码", true),
                                text("IntakePOService", 100, "项目名称", true),
                                price("IntakePOPrice", "单价"),
                                number("IntakePOMount", "数量"),
                                money("IntakePOMoney", "应收金额"),
                                text("IntakePOMemo", 250, "备注"),
                                text("IntakePOPersonID", 10, "销售顾问工号"),
                                joined(text("PERSON_NAME", 30, "销售顾问"), QStringLiteral("p.PERSON_NAME")),
                                number("IntakePOAgio", "折扣"),
                                text("IntakePOSettleType", 10, "结算方式"),
                                money("IntakePOPaidMoney", "实收金额")};
    other += stamps();
    return other;
}

} // namespace

// The client is joined through the vehicle, not the order, so an order without a vehicle shows no
// client. The left joins keep orders whose vehicle, adviser or shop row is missing. The text ends
// inside the WHERE clause, so callers append conditions that start with " AND".
QString TdmlMaintainProxy_D::MasterSelect() {
    return QStringLiteral("SELECT ") + SelectList(masterFields(), QStringLiteral("h")) +
           QStringLiteral(R"( FROM IntakeProxy h
               LEFT JOIN Vehicle v ON v.CompID = h.CompID AND v.VehicleID = h.IntakePVehicleID
               LEFT JOIN Client c ON c.CompID = v.CompID AND c.ClientID = v.ClientID
               LEFT JOIN PERSON p ON p.CompID = h.CompID AND p.PERSON_ID = h.IntakePPersonID
               LEFT JOIN Dept d ON d.CompID = h.CompID AND d.DeptID = h.IntakePDeptID
               WHERE h.CompID = :CompID)");
}

// The goods and extra-charge sets get their own providers on the shared connection tool, plus data
// sources for their grids.
TdmlMaintainProxy_D::TdmlMaintainProxy_D(QObject* owner)
    : TdmlBaseBDODataModule(owner), prvInv(&connTool, QStringLiteral("prvInv")),
      qryClientInv(new db::ClientDataSet(this)), dsInv(new db::DataSource(this, qryClientInv)),
      prvOther(&connTool, QStringLiteral("prvOther")), qryClientOther(new db::ClientDataSet(this)),
      dsOther(new db::DataSource(this, qryClientOther)) {
    setObjectName(QStringLiteral("dmlMaintainProxy_D"));
    qryClientInv->setObjectName(QStringLiteral("qryClientInv"));
    qryClientOther->setObjectName(QStringLiteral("qryClientOther"));
    dsInv->setObjectName(QStringLiteral("dsInv"));
    dsOther->setObjectName(QStringLiteral("dsOther"));
    // Each client set needs its provider before it is opened; without it, it has nothing to fetch
    // its rows from.
    qryClientInv->setProvider(&prvInv);
    qryClientOther->setProvider(&prvOther);

    qryClientData->setFieldDefs(masterFields());
    DataSetProvider.setUpdateTable(QStringLiteral("IntakeProxy"));
    GuardDocument(
        {QStringLiteral("IntakeProxy"), {QStringLiteral("IntakePID")}, {{QStringLiteral("IntakePState")}}});
    // "1 <> 1" matches no row, so the header set opens empty with its fields in place before any
    // real query.
    OpenOrders(QStringLiteral(" AND 1 <> 1"), {});

    // The inherited detail set holds the service lines.
    qryClientDetail->setFieldDefs(serviceFields());
    qryDetail().setSql(QStringLiteral("SELECT ") + SelectList(serviceFields(), QStringLiteral("l")) +
                       QStringLiteral(R"( FROM IntakePService l
            LEFT JOIN Service s ON s.CompID = l.CompID AND s.ServiceID = l.IntakePSServiceID
            LEFT JOIN PERSON p ON p.CompID = l.CompID AND p.PERSON_ID = l.IntakePSPersonID
            WHERE l.CompID = :CompID AND l.IntakePID = :IntakePID
            ORDER BY l.IntakePSItemID)"));
    prvDetail.setUpdateTable(QStringLiteral("IntakePService"));

    qryClientInv->setFieldDefs(goodsFields());
    prvInv.query().setSql(QStringLiteral("SELECT ") + SelectList(goodsFields(), QStringLiteral("l")) +
                          QStringLiteral(R"( FROM IntakePInventory l
            LEFT JOIN Inventory i ON i.CompID = l.CompID AND i.InvCode = l.IntakePIInvCode
            LEFT JOIN PERSON p ON p.CompID = l.CompID AND p.PERSON_ID = l.IntakePIPersonID
            WHERE l.CompID = :CompID AND l.IntakePID = :IntakePID
            ORDER BY l.IntakePIItemID)"));
    prvInv.setUpdateTable(QStringLiteral("IntakePInventory"));

    qryClientOther->setFieldDefs(otherFields());
    prvOther.query().setSql(QStringLiteral("SELECT ") + SelectList(otherFields(), QStringLiteral("l")) +
                            QStringLiteral(R"( FROM IntakePOther l
            LEFT JOIN PERSON p ON p.CompID = l.CompID AND p.PERSON_ID = l.IntakePOPersonID
            WHERE l.CompID = :CompID AND l.IntakePID = :IntakePID
            ORDER BY l.IntakePOItemID)"));
    prvOther.setUpdateTable(QStringLiteral("IntakePOther"));

    // The lines take their defaults here; registration chains their post and delete handlers. The
    // totals follow every change of a line.
    for (db::ClientDataSet* lines : {qryClientDetail, qryClientInv, qryClientOther}) {
        lines->onNewRecord = [this](db::ClientDataSet& ds) { NewLine(ds); };
        connect(lines, &db::ClientDataSet::fieldChanged, this,
                [this, lines](db::Field* field) { LineFieldChanged(*lines, field); });
    }
    RegisterDetail(dsInv);
    RegisterDetail(dsOther);
    KeepTotalsFromLines();
    // CompID and IntakePID are the two parameters every line query filters on.
    AddLinkField(QStringLiteral("CompID"));
    AddLinkField(QStringLiteral("IntakePID"));
    // Changing the shop ID while editing refreshes the shown shop name. A blank ID clears the
    // name. The handler does nothing without a connection or outside edit mode.
    connect(qryClientData, &db::ClientDataSet::fieldChanged, this, [this](db::Field* field) {
        if (!qryClientData->isEditing() || !is(field->fieldName(), "IntakePDeptID") || !Connection)
            return;
        const QString shop = field->asString().trimmed();
        put(*qryClientData, "DeptName",
            shop.isEmpty() ? QString()
                           : LookupFieldValue(*Connection, GetCompID(), QStringLiteral("Dept"),
                                              QStringLiteral("DeptName"), QStringLiteral("DeptID"), shop));
    });
}

// Deleting a QObject child removes it from this object's children, so the parent's cleanup will
// not delete these two again. The data sources are left to that cleanup.
TdmlMaintainProxy_D::~TdmlMaintainProxy_D() {
    delete qryClientInv;
    delete qryClientOther;
}

// The condition must start with " AND", because it is appended after the company filter. Rows are
// ordered by number, then ID.
void TdmlMaintainProxy_D::OpenOrders(const QString& condition, const QVariantMap& params) {
    ReopenData(MasterSelect() + condition + QStringLiteral(" ORDER BY h.IntakePNumber, h.IntakePID"), params);
}

// The base rules run first. Service lines have no quantity and pass. Goods and extra-charge lines
// must also have a quantity that QuantityRefusal accepts.
bool TdmlMaintainProxy_D::ValidateDetail(db::ClientDataSet& ds) {
    if (!TdmlBaseBDODataModule::ValidateDetail(ds))
        return false;
    const char* quantity = &ds == qryClientInv     ? "IntakePIAMount"
                           : &ds == qryClientOther ? "IntakePOMount"
                                                   : nullptr;
    if (!quantity)
        return true;
    return Check(TRuleOutcome::Refusal(QuantityRefusal(ds.value(QLatin1String(quantity)).toDouble())));
}

// The base handler runs for every set, but only a new header gets these defaults. The order date
// is midnight of the server day, and the ID and number come from per-company counters.
void TdmlMaintainProxy_D::qryClientDataNewRecord(db::ClientDataSet& ds) {
    TdmlBaseBDODataModule::qryClientDataNewRecord(ds);
    if (&ds != qryClientData)
        return;
    const int comp = GetCompID();
    const QDate today = GetServerDate();
    put(ds, "CompID", comp);
    put(ds, "IntakePDate", QDateTime(today, QTime(0, 0)));
    put(ds, "IntakePID", NextID(*Connection, comp, intake::kOrderCounter));
    put(ds, "IntakePNumber", intake::NewOrderNumber(*Connection, comp, today));
    // The pending plate and appointment ID are taken and cleared in the same step. Only the next
    // new order receives them; any later new order starts blank and is not tied to the
    // appointment.
    const QString plate = PendingVehicleNumber.trimmed();
    PendingVehicleNumber.clear();
    m_bespeaksId = PendingBespeaksID;
    PendingBespeaksID = 0;
    if (!plate.isEmpty())
        put(ds, "VehicleNumber", plate);
    put(ds, "IntakePType", intake::kCare);
    put(ds, "IntakePPersonID", GetUserID());
    put(ds, "PERSON_NAME", GetUserName());
    const QDateTime begin = GetServerDateTime();
    put(ds, "IntakePBeginTime", begin);
    // The expected finish defaults to one hour after arrival: 3600 seconds past the server time.
    put(ds, "IntakePEndTime", begin.addSecs(3600));
    put(ds, "IntakePDeptID", GetLoginDeptID());
    put(ds, "DeptName", GetLoginDeptName());
    for (const char* f : {"IntakePSrvMoney", "IntakePSrvPaidMoney", "IntakePInvMoney", "IntakePInvPaidMoney",
                          "IntakePOtherMoney", "IntakePOtherPaidMoney", "IntakePMoney"})
        put(ds, f, 0.0);
}

// The line is tied to the current header by CompID and IntakePID. Its adviser is copied from the
// order's adviser.
void TdmlMaintainProxy_D::NewLine(db::ClientDataSet& ds) {
    const int comp = GetCompID();
    const db::ClientDataSet& h = *qryClientData;
    put(ds, "CompID", comp);
    put(ds, "IntakePID", h.value(QStringLiteral("IntakePID")));
    const QVariant adviser = h.value(QStringLiteral("IntakePPersonID"));
    const QVariant adviserName = h.value(QStringLiteral("PERSON_NAME"));
    // While the flag is true, LineFieldChanged ignores these default writes. QScopedValueRollback
    // restores the previous value when NewLine returns.
    QScopedValueRollback<bool> quiet(m_calculating, true);
    if (&ds == qryClientDetail) {
        put(ds, "IntakePSItemID", NextID(*Connection, comp, intake::kServiceLineCounter));
        put(ds, "IntakePSIsComplete", QStringLiteral("N"));
        put(ds, "IntakePSIsDispatching", QStringLiteral("N"));
        put(ds, "IntakePSAgio", 1.0);
        put(ds, "IntakePSPersonID", adviser);
        put(ds, "PERSON_NAME", adviserName);
        put(ds, "IntakePSSettleType", settlebill::kSelfPaid);
    } else if (&ds == qryClientInv) {
        put(ds, "IntakePIItemID", NextID(*Connection, comp, intake::kGoodsLineCounter));
        put(ds, "IntakePIAgio", 1.0);
        put(ds, "IntakePIPersonID", adviser);
        put(ds, "PERSON_NAME", adviserName);
        put(ds, "IntakePISettleType", settlebill::kSelfPaid);
        // Goods and extra charges start at quantity 1 and discount 1.0, so a price alone already
        // gives a receivable amount.
        put(ds, "IntakePIAMount", 1.0);
        put(ds, "IntakePIIsComplete", QStringLiteral("N"));
    } else if (&ds == qryClientOther) {
        put(ds, "IntakePOItemID", NextID(*Connection, comp, intake::kOtherLineCounter));
        put(ds, "IntakePOSettleType", settlebill::kSelfPaid);
        put(ds, "IntakePOAgio", 1.0);
        put(ds, "IntakePOMount", 1.0);
    }
}

// Writes made by this module's own calculations set m_calculating and are skipped here, which
// prevents recursion. Changes outside edit mode are also ignored.
void TdmlMaintainProxy_D::LineFieldChanged(db::ClientDataSet& ds, db::Field* field) {
    if (m_calculating || !ds.isEditing())
        return;
    const QString& name = field->fieldName();
    // A typed code looks up its item instead of recomputing money. TakeService or TakeGoods then
    // recompute the line's amounts themselves.
    if (&ds == qryClientDetail && is(name, "IntakePSServiceID")) {
        LookupService(ds);
        return;
    }
    if (&ds == qryClientInv && is(name, "IntakePIInvCode")) {
        LookupGoods(ds);
        return;
    }
    // Any set that is neither the service nor the goods set is treated as extra charges.
    const LineMoney& m = &ds == qryClientDetail ? kServiceMoney
                         : &ds == qryClientInv  ? kGoodsMoney
                                                : kOtherMoney;
    QScopedValueRollback<bool> quiet(m_calculating, true);
    // For example, changing a goods quantity is a factor change, so the line's receivable and then
    // its paid amount are rewritten. Changing only the settle type rewrites just the paid amount.
    for (const char* factor : m.factors)
        if (is(name, factor)) {
            putReceivable(ds, m);
            putPaid(ds, m);
            return;
        }
    if (is(name, m.receivable) || is(name, m.settleType))
        putPaid(ds, m);
}

// The typed code is looked up in Service for this company.
void TdmlMaintainProxy_D::LookupService(db::ClientDataSet& ds) {
    db::Query q(*Connection, QStringLiteral(R"(SELECT ServiceID, ServiceName, ServicePrice, ServiceCost
                    FROM Service
                    WHERE CompID = :CompID AND ServiceID = :ServiceID)"));
    q.bind(QStringLiteral("CompID"), GetCompID())
        .bind(QStringLiteral("ServiceID"), str(ds, "IntakePSServiceID"));
    q.exec();
    QJsonObject found;
    if (q.next())
        found = {{QStringLiteral("ServiceID"), q.value(0).toString()},
                 {QStringLiteral("ServiceName"), q.value(1).toString()},
                 {QStringLiteral("ServicePrice"), q.value(2).toDouble()},
                 {QStringLiteral("ServiceCost"), q.value(3).toDouble()}};
    else
        found = {{QStringLiteral("ServiceID"), str(ds, "IntakePSServiceID")}};
    TakeService(found);
}

// This is the same lookup for goods, in Inventory. On a miss, the name and unit are cleared and
// the price becomes 0.
void TdmlMaintainProxy_D::LookupGoods(db::ClientDataSet& ds) {
    db::Query q(*Connection, QStringLiteral(R"(SELECT InvCode, InvName, SellPrice, InvUnit
        FROM Inventory
        WHERE CompID = :CompID AND InvCode = :InvCode)"));
    q.bind(QStringLiteral("CompID"), GetCompID()).bind(QStringLiteral("InvCode"), str(ds, "IntakePIInvCode"));
    q.exec();
    QJsonObject found;
    if (q.next())
        found = {{QStringLiteral("InvCode"), q.value(0).toString()},
                 {QStringLiteral("InvName"), q.value(1).toString()},
                 {QStringLiteral("SellPrice"), q.value(2).toDouble()},
                 {QStringLiteral("InvUnit"), q.value(3).toString()}};
    else
        found = {{QStringLiteral("InvCode"), str(ds, "IntakePIInvCode")}};
    TakeGoods(found);
}

// The result is written into the current row of the service-line set, whichever caller supplied
// it: a code lookup or the picker.
void TdmlMaintainProxy_D::TakeService(const QJsonObject& r) {
    db::ClientDataSet& ds = *qryClientDetail;
    QScopedValueRollback<bool> quiet(m_calculating, true);
    put(ds, "IntakePSServiceID", recordText(r, "ServiceID"));
    put(ds, "ServiceName", recordText(r, "ServiceName"));
    put(ds, "IntakePSPrice", recordText(r, "ServicePrice").toDouble());
    put(ds, "IntakePSCost", recordText(r, "ServiceCost").toDouble());
    putReceivable(ds, kServiceMoney);
    putPaid(ds, kServiceMoney);
}

// For goods, the sell price becomes the unit price. The cost fields are not touched here.
void TdmlMaintainProxy_D::TakeGoods(const QJsonObject& r) {
    db::ClientDataSet& ds = *qryClientInv;
    QScopedValueRollback<bool> quiet(m_calculating, true);
    put(ds, "IntakePIInvCode", recordText(r, "InvCode"));
    put(ds, "InvName", recordText(r, "InvName"));
    put(ds, "IntakePIInvPrice", recordText(r, "SellPrice").toDouble());
    put(ds, "IntakePIInvUnit", recordText(r, "InvUnit"));
    putReceivable(ds, kGoodsMoney);
    putPaid(ds, kGoodsMoney);
}

// Works only while the header is being edited. The vehicle ID is text converted to an integer: a
// JSON number 1234 becomes "1234" and then 1234, while non-numeric text gives 0.
void TdmlMaintainProxy_D::TakeVehicle(const QJsonObject& r) {
    db::ClientDataSet& h = *qryClientData;
    if (!h.isEditing())
        return;
    const qint64 vehicle = recordText(r, "VehicleID").toLongLong();
    put(h, "VehicleNumber", recordText(r, "VehicleNumber"));
    put(h, "IntakePVehicleID", double(vehicle));
    for (const char* f : {"VehicleBrand", "VehicleStyle", "ClientName", "MobilePhone", "DownNumber"})
        put(h, f, recordText(r, f));
    put(h, "IntakePClientSource", recordText(r, "ClientSource"));
    put(h, "IntakePVIN", recordText(r, "DownNumber"));
    // Blank or unreadable dates in the picker record leave the order's current dates as they are.
    if (const QDateTime d = recordDate(r, "InsuranceCheck"); d.isValid()) {
        put(h, "InsuranceCheck", d);
        put(h, "IntakePInsuranceCheck", d);
    }
    if (const QDateTime d = recordDate(r, "CheckDate"); d.isValid()) {
        put(h, "CheckDate", d);
        put(h, "IntakePCheckDate", d);
    }
    // The previous mileage is read for this order's own number and ID, so the order itself and any
    // later orders of the vehicle are not counted.
    put(h, "IntakePLastKM",
        intake::LastMileage(*Connection, GetCompID(), vehicle, str(h, "IntakePNumber"),
                            h.fieldByName(QStringLiteral("IntakePID")).asLargeInt()));
}

// Unlike TakeVehicle, this leaves the dates and previous mileage alone. The texts are trimmed, but
// the client source is stored as given.
void TdmlMaintainProxy_D::TakeRegisteredVehicle(qint64 vehicleId, const QString& plate, const QString& brand,
                                                const QString& style, const QString& clientName,
                                                const QString& mobile, const QString& clientSource) {
    db::ClientDataSet& h = *qryClientData;
    if (!h.isEditing())
        return;
    put(h, "IntakePVehicleID", double(vehicleId));
    put(h, "VehicleNumber", plate.trimmed());
    put(h, "VehicleBrand", brand.trimmed());
    put(h, "VehicleStyle", style.trimmed());
    put(h, "ClientName", clientName.trimmed());
    put(h, "MobilePhone", mobile.trimmed());
    put(h, "IntakePClientSource", clientSource);
}

// Sets the order's adviser ID and shown name, but only while the header is being edited.
void TdmlMaintainProxy_D::TakeAdviser(const QString& personId, const QString& personName) {
    db::ClientDataSet& h = *qryClientData;
    if (!h.isEditing())
        return;
    put(h, "IntakePPersonID", personId);
    put(h, "PERSON_NAME", personName);
}

// Recomputed only while the header is being edited. Each header total is the sum of one money
// column over all rows of its line set.
void TdmlMaintainProxy_D::RecalcTotals() {
    db::ClientDataSet& h = *qryClientData;
    if (!h.isEditing())
        return;
    const std::pair<const char*, double> totals[] = {
        {"IntakePSrvMoney", lineSum(*qryClientDetail, "IntakePSiMoney")},
        {"IntakePSrvPaidMoney", lineSum(*qryClientDetail, "IntakePSPaidMoney")},
        {"IntakePInvMoney", lineSum(*qryClientInv, "IntakePIiMoney")},
        {"IntakePInvPaidMoney", lineSum(*qryClientInv, "IntakePIPaidMoney")},
        {"IntakePOtherMoney", lineSum(*qryClientOther, "IntakePOMoney")},
        {"IntakePOtherPaidMoney", lineSum(*qryClientOther, "IntakePOPaidMoney")},
    };
    // Equal values are skipped, so unchanged totals are not written again.
    for (const auto& [field, value] : totals)
        if (num(h, field) != value)
            put(h, field, value);
    // Gift lines pay nothing, so they do not count in the order's total.
    const double total = RoundCents(totals[1].second + totals[3].second + totals[5].second);
    if (num(h, "IntakePMoney") != total)
        put(h, "IntakePMoney", total);
}

// The appointment is marked through the same connection as the order's save. If marking fails, the
// error is thrown with its message, so the failure reaches the save's caller instead of passing
// silently.
void TdmlMaintainProxy_D::ApplyWithinSave(db::Connection& connection) {
    TdmlBaseBDODataModule::ApplyWithinSave(connection);
    if (m_bespeaksId == 0) // set only while a new order from an appointment is being saved
        return;
    TBespeakUser user;
    user.CompID = GetCompID();
    user.UserID = GetUserID();
    user.UserName = GetUserName();
    const TPostingOutcome out = MarkBespeakWorked(connection, user, m_bespeaksId, TBespeakAction::Commission);
    if (!out.Done)
        throw db::Error(out.Message);
}

// A cancelled new order drops its appointment link, so a later save cannot mark that appointment.
void TdmlMaintainProxy_D::qryClientDataAfterCancel(db::ClientDataSet& dataSet) {
    TdmlBaseBDODataModule::qryClientDataAfterCancel(dataSet);
    if (&dataSet == qryClientData)
        m_bespeaksId = 0;
}

// The link is cleared only once the header is no longer being edited, after a post that left edit
// mode.
void TdmlMaintainProxy_D::qryClientDataAfterPost(db::ClientDataSet& dataSet) {
    TdmlBaseBDODataModule::qryClientDataAfterPost(dataSet);
    if (&dataSet == qryClientData && !qryClientData->isEditing())
        m_bespeaksId = 0; // saved: the appointment is worked
}

#include "moc_TdmlMaintainProxy_D.cpp"
