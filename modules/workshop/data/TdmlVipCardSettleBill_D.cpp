/*
 * Keeps one member-card settle bill in memory on top of the walk-in settle bill's data sets, and
 * adds the card's columns, lookups and rules. Typing a card number runs LoadCard, which fills the
 * master from VipCard and may append card-item service lines through the installed PickCardItems
 * callback. Each service or goods line found then takes a discount from GetCardAgio, and PaidRule,
 * ValidateDetail and RecalcTotals keep the line's iJEKPaidMoney and the master's JEKPaidMoney in
 * step with the card's type. The card's validity is checked again before any line is inserted, so
 * lines can only be added once a usable card is on the bill. The static CardSelect and
 * WorkbenchConditions build the list statements, and the requisitioned-materials data set is read
 * separately through LoadRequisitions.
 */
#include "TdmlVipCardSettleBill_D.h"

#include "AssemblyUtils.h"
#include "DisplayFormat.h"
#include "PublicUtils.h"
#include "Query.h"
#include "RequisitionPostings.h"
#include "SearchCondition.h"
#include "SettleBillRecords.h"
#include "WorkOrderPostings.h"
#include "WorkshopFields.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace settlebill;
using namespace workshopfields;

namespace {

// The CardType value that marks an item card; IsItemCard, LoadCard and CardInfo compare the
// trimmed column against it.
const QString kVipCardSettleBillItemCardType = QStringLiteral("项目卡");
// The CardType value that marks a stored-value card; it decides whether lines draw iJEKPaidMoney
// from the card.
const QString kVipCardSettleBillValueCardType = QStringLiteral("金额卡");

} // namespace

// All columns except the last are read through the joins in CardSelect, from VipCard or, for
// SCIntegral, from Card. JEKPaidMoney is the bill's own column, and RecalcTotals keeps it equal to
// the lines' card draws.
QVector<db::FieldDef> TdmlVipCardSettleBill_D::CardFields() {
    return {joined(text("CardNumber", 30, "卡号"), "VipCard.CardNumber"),
            joined(text("CardName", 30, "卡名称"), "VipCard.CardName"),
            joined(text("CardType", 6, "卡类型"), "VipCard.CardType"),
            joined(def("ConsumeCount", db::FieldType::Float, "剩余次数"), "VipCard.ConsumeCount"),
            joined(def("EndDate", db::FieldType::DateTime, "有效期"), "VipCard.EndDate"),
            joined(money("RemainTotalSum", "剩余金额"), "VipCard.RemainTotalSum"),
            joined(text("IsMulti", 1, "共享"), "VipCard.IsMulti"),
            joined(text("VehicleList", 250, "共享车辆"), "VipCard.VehicleList"),
            joined(money("TotalSum", "办卡金额"), "VipCard.TotalSum"),
            joined(money("CardSum", "实收金额"), "VipCard.CardSum"),
            joined(def("CardAgio", db::FieldType::Float, "折扣"), "VipCard.CardAgio"),
            joined(text("DefineCardID", 10, "卡类型编码"), "VipCard.DefineCardID"),
            joined(text("SCIntegral", 1, "生成积分"), "Card.SCIntegral"),
            money("JEKPaidMoney", "卡中扣除")};
}

// Both joins are LEFT JOINs, so a bill whose card row is gone is still listed with empty card
// columns; allStyles only widens the BillStyle IN list by one more style.
QString TdmlVipCardSettleBill_D::CardSelect(bool allStyles) {
    // A suspended card bill is paid from its action cell too.
    return QStringLiteral("SELECT ") +
           fielddefs::SelectList(MasterFields(true) + CardFields(), QStringLiteral("SettleBill")) +
           QStringLiteral(" FROM ") + MasterFrom() +
           QStringLiteral(R"( LEFT JOIN VipCard ON VipCard.CompID = SettleBill.CompID
                   AND VipCard.CardID = SettleBill.VipCardID
               LEFT JOIN Card ON Card.CompID = VipCard.CompID AND Card.CardID = VipCard.DefineCardID
               WHERE SettleBill.CompID = :CompID AND BillStyle IN ('项目卡结算', '金额卡结算'%1))")
               .arg(allStyles ? QStringLiteral(", '装饰结算'") : QString());
}

// Each piece starts with " AND " so the pieces can be appended to CardSelect(true)'s WHERE; with
// every filter at its default the result is empty.
QString TdmlVipCardSettleBill_D::WorkbenchConditions(const db::Dialect& dialect, const TWorkbenchFilter& f,
                                                     QVariantMap& params) {
    QString sql;
    // Kinds other than the four named ones (such as "全部") add no style condition at all.
    const QString kind = f.Kind.trimmed();
    if (kind == QStringLiteral("项目卡消费")) {
        sql += QStringLiteral(" AND BillStyle = :KindStyle");
        params.insert(QStringLiteral("KindStyle"), kItemCard);
    } else if (kind == QStringLiteral("金额卡消费")) {
        sql += QStringLiteral(" AND BillStyle = :KindStyle");
        params.insert(QStringLiteral("KindStyle"), kValueCard);
    } else if (kind == QStringLiteral("散客消费")) {
        sql += QStringLiteral(" AND BillStyle = :KindStyle");
        params.insert(QStringLiteral("KindStyle"), kWalkIn);
    } else if (kind == QStringLiteral("会员消费")) {
        sql += QStringLiteral(" AND BillStyle IN (:KindItem, :KindValue)");
        params.insert(QStringLiteral("KindItem"), kItemCard);
        params.insert(QStringLiteral("KindValue"), kValueCard);
    }
    // The typed texts never enter the SQL; only the named placeholders do, and SearchPattern's
    // result is bound under that name.
    if (!f.BillNumber.trimmed().isEmpty()) {
        sql += QStringLiteral(" AND ") +
               SearchCondition(dialect, {QStringLiteral("SettleBill.BillNumber")}, QStringLiteral("Number"));
        params.insert(QStringLiteral("Number"), SearchPattern(f.BillNumber.trimmed()));
    }
    if (!f.Search.trimmed().isEmpty()) {
        sql +=
            QStringLiteral(" AND ") +
            SearchCondition(dialect,
                            {QStringLiteral("Client.ClientName"), QStringLiteral("VipCard.CardNumber"),
                             QStringLiteral("Vehicle.VehicleNumber"), QStringLiteral("Client.MobilePhone")},
                            QStringLiteral("Search"));
        params.insert(QStringLiteral("Search"), SearchPattern(f.Search.trimmed()));
    }
    // The two flags are ORed inside one EXISTS: with both set, a bill qualifies when any of its
    // service lines is unfinished or unrequisitioned. COALESCE makes a NULL flag count as 'N',
    // that is, still open.
    QStringList open;
    if (f.OnlyUnfinished)
        open << QStringLiteral("COALESCE(s.IsComplete, 'N') <> 'Y'");
    if (f.OnlyUnrequisitioned)
        open << QStringLiteral("COALESCE(s.IsRequisitioned, 'N') <> 'Y'");
    if (!open.isEmpty())
        sql += QStringLiteral(R"( AND EXISTS (SELECT 1
                FROM SettleService s
                WHERE s.CompID = SettleBill.CompID AND s.BillID = SettleBill.BillID AND (%1)))")
                   .arg(open.join(QStringLiteral(" OR ")));
    return sql;
}

// Wires the requisition list, widens the inherited master, service and goods definitions, and
// hooks the card rules; OpenNone runs only after every definition is final.
TdmlVipCardSettleBill_D::TdmlVipCardSettleBill_D(QObject* owner)
    : TdmlSettleBill_D(owner), prvRequisitioned(&connTool, QStringLiteral("prvRequisitioned")),
      qryClientRequisitioned(new db::ClientDataSet(this)),
      dsRequisitioned(new db::DataSource(this, qryClientRequisitioned)) {
    setObjectName(QStringLiteral("dmlVipCardSettleBill_D"));
    qryClientRequisitioned->setObjectName(QStringLiteral("qryClientRequisitioned"));
    dsRequisitioned->setObjectName(QStringLiteral("dsRequisitioned"));
    qryClientRequisitioned->setProvider(&prvRequisitioned);
    // Plain fields are read from the StockOrder alias "o" by SelectList, while readAs fields name
    // the joined alias and column directly.
    qryClientRequisitioned->setFieldDefs(
        {compId(), id("StockOrderID", "领料单编码"), text("StockOrderNumber", 20, "领料单号"),
         def("StockOrderDate", db::FieldType::DateTime, "领料日期"), text("DeptID", 20, "门店编码"),
         id("DepotID", "仓库编码"), id("BillItemID", "项目明细编号"),
         readAs(text("ServiceID", 10, "项目编码"), "l.ServiceID"),
         readAs(text("InvCode", 20, "商品编码"), "i.InvCode"),
         readAs(def("CKAmount", db::FieldType::Float, "领用数量"), "i.CKAmount"),
         text("BusinessMan", 30, "领料人"), readAs(text("DeptName", 30, "门店"), "d.DeptName"),
         readAs(text("DepotName", 30, "仓库"), "p.DepotName"),
         readAs(text("ServiceName", 60, "项目名称"), "s.ServiceName"),
         readAs(text("InvName", 50, "商品名称"), "g.InvName"), readAs(text("InvStd", 30, "规格"), "g.InvStd"),
         readAs(text("InvUnit", 10, "单位"), "g.InvUnit")});
    // Only requisitions made for a settle-bill line: a redemption's requisition keeps the
    // redemption's own IDs in BillID and BillItemID.
    prvRequisitioned.query().setSql(
        QStringLiteral("SELECT ") +
        fielddefs::SelectList(qryClientRequisitioned->fieldDefs(), QStringLiteral("o")) +
        QStringLiteral(
            R"( FROM StockOrder o
                JOIN StockOrderItem i ON i.CompID = o.CompID AND i.StockOrderID = o.StockOrderID
                LEFT JOIN SettleService l ON l.CompID = o.CompID AND l.BillItemID = o.BillItemID
                LEFT JOIN Service s ON s.CompID = o.CompID AND s.ServiceID = l.ServiceID
                LEFT JOIN Dept d ON d.CompID = o.CompID AND d.DeptID = o.DeptID
                LEFT JOIN Depot p ON p.CompID = o.CompID AND p.DepotID = o.DepotID
                LEFT JOIN Inventory g ON g.CompID = o.CompID AND g.InvCode = i.InvCode
                WHERE o.CompID = :CompID AND o.StockOrderType = :Type AND o.State = :Issued
                    AND o.OrderSource = :Source AND o.BillID = :BillID
                ORDER BY o.BillItemID, i.InvCode, i.StockOrderItemID)"));
    // The header: the adviser is required, the vehicle is tested on saving; the card's columns.
    QVector<db::FieldDef> master = qryClientData->fieldDefs();
    // The vehicle fields are made optional here because ValidateBeforePost tests the vehicle
    // itself and gives its own message.
    for (db::FieldDef& d : master) {
        if (is(d.name, "PersonID") || is(d.name, "PERSON_NAME"))
            d.required = true;
        if (is(d.name, "VehicleID") || is(d.name, "VehicleNumber"))
            d.required = false;
    }
    master += CardFields();
    qryClientData->setFieldDefs(master);

    // The sales item's kind after its name; the goods' class and depot after theirs.
    SetServiceFields(insertedAfter(qryClientDetail->fieldDefs(), "ServiceName",
                                   {joined(text("ServiceType", 30, "项目类别"), "s.ServiceType")}));
    // The extra join aliases Depot as d against l, the alias the goods statement gives its line
    // table, so DepotName resolves through that join.
    SetGoodsFields(insertedAfter(cdsInv->fieldDefs(), "InvName",
                                 {joined(text("InvClass", 30, "商品分类"), "i.InvClass"),
                                  joined(text("DepotName", 30, "仓库"), "d.DepotName")}),
                   QStringLiteral("LEFT JOIN Depot d ON d.CompID = l.CompID AND d.DepotID = l.DepotID "));
    OpenNone();

    // Only the master's CardNumber and CardType changes are acted on; CardFieldChanged filters the
    // rest out.
    connect(qryClientData, &db::ClientDataSet::fieldChanged, this,
            &TdmlVipCardSettleBill_D::CardFieldChanged);
    // A stored-value card draws what the customer pays on a line.
    for (db::ClientDataSet* lines : {qryClientDetail, cdsInv, qryClientOther})
        connect(lines, &db::ClientDataSet::fieldChanged, this, [this, lines](db::Field* field) {
            // Mirrors the customer's paid amount into the card draw on any edited line of a
            // stored-value card bill; for other cards the draw is left as PaidRule set it.
            if (lines->isEditing() && is(field->fieldName(), "iPaidMoney") && IsValueCard())
                put(*lines, "iJEKPaidMoney", field->value());
        });
}

TdmlVipCardSettleBill_D::~TdmlVipCardSettleBill_D() {
    delete qryClientRequisitioned;
}

// Closes the list before rebinding, so a failed reopen leaves it closed rather than showing
// another bill's rows.
void TdmlVipCardSettleBill_D::LoadRequisitions() {
    db::ClientDataSet& ds = *qryClientRequisitioned;
    ds.close();
    // With no focused bill, BillID is bound as 0 instead of reading a field from an empty set.
    const bool focused = qryClientData->active() && !qryClientData->isEmpty();
    // Uses the module's current Connection when one is set, otherwise its own connTool.
    prvRequisitioned.setConnection(Connection ? Connection : &connTool);
    prvRequisitioned.query()
        .bind(QStringLiteral("CompID"), GetCompID())
        .bind(QStringLiteral("Type"), requisition::kType)
        .bind(QStringLiteral("Issued"), kOnAccount)
        .bind(QStringLiteral("Source"), workorder::kFromSettleBill)
        .bind(QStringLiteral("BillID"),
              focused ? qryClientData->value(QStringLiteral("BillID")).toLongLong() : 0);
    ds.open();
}

// False while the master is closed, so the field-change lambda and PaidRule never read CardType
// from an inactive set.
bool TdmlVipCardSettleBill_D::IsValueCard() const {
    return qryClientData->active() &&
           str(*qryClientData, "CardType").trimmed() == kVipCardSettleBillValueCardType;
}

bool TdmlVipCardSettleBill_D::IsItemCard() const {
    return qryClientData->active() &&
           str(*qryClientData, "CardType").trimmed() == kVipCardSettleBillItemCardType;
}

// RuleIsOn lets LoadCard switch this handler off for CardNumber while it writes the master, so
// filling the card never starts another load.
void TdmlVipCardSettleBill_D::CardFieldChanged(db::Field* field) {
    if (!qryClientData->isEditing() || !RuleIsOn(field->fieldName()))
        return;
    if (is(field->fieldName(), "CardNumber"))
        LoadCard(field->asString());
    else if (is(field->fieldName(), "CardType"))
        NotifyForm(0, QStringLiteral("CardType"), true);
}

// The card's fields are written before the opened, stopped and erased checks, so a refused card
// still shows its data on the bill; only a missing card clears the fields.
bool TdmlVipCardSettleBill_D::LoadCard(const QString& cardNumber) {
    db::ClientDataSet& ds = *qryClientData;
    const int comp = GetCompID();
    db::Query q(*Connection,
                QStringLiteral(R"(SELECT c.CardID, c.CardName, c.CardType, COALESCE(c.Activation, 'N'),
                COALESCE(c.IsStop, 'N'), COALESCE(c.IsErase, 'N'), c.EndDate, c.RemainTotalSum, c.IsMulti,
                c.VehicleList, c.TotalSum, c.CardSum, c.CardAgio, c.DefineCardID, c.VehicleID,
                v.VehicleNumber, v.ClientID, t.SCIntegral, c.ConsumeCount
            FROM VipCard c
            LEFT JOIN Vehicle v ON v.CompID = c.CompID AND v.VehicleID = c.VehicleID
            LEFT JOIN Card t ON t.CompID = c.CompID AND t.CardID = c.DefineCardID
            WHERE c.CompID = :CompID AND c.CardNumber = :CardNumber)"));
    // The card number is matched exactly and bound, never pattern-matched.
    q.bind(QStringLiteral("CompID"), comp).bind(QStringLiteral("CardNumber"), cardNumber);
    q.exec();
    // The guard is held until the function returns, covering every put below, including the
    // vehicle lookup that putting VehicleNumber starts.
    RuleOff off(*this, {QStringLiteral("CardNumber")});
    // No row: the card, vehicle, client and card fields are blanked and the flags reset to 'N'
    // before the refusal, so no earlier card's data stays on the bill.
    if (!q.next()) {
        put(ds, "VipCardID", QVariant());
        put(ds, "VehicleNumber", QString());
        put(ds, "VehicleID", 0);
        for (const char* f : {"VehicleBrand", "VehicleStyle", "ClientName", "MobilePhone", "ClientSource",
                              "VehicleList", "CardName", "CardType"})
            put(ds, f, QString());
        put(ds, "IsMulti", QStringLiteral("N"));
        put(ds, "SCIntegral", QStringLiteral("N"));
        put(ds, "TotalSum", 0);
        put(ds, "CardSum", 0);
        Refuse(TRuleOutcome::Refusal(QStringLiteral("该卡不存在，无法进行结算！")));
        return false;
    }
    put(ds, "VipCardID", q.value(0));
    put(ds, "VehicleNumber", q.value(15).toString()); // the vehicle lookup fills vehicle and client
    put(ds, "VehicleID", q.value(14));
    put(ds, "RemainTotalSum", q.value(7));
    put(ds, "EndDate", q.value(6));
    put(ds, "IsMulti", q.value(8));
    put(ds, "VehicleList", q.value(9));
    put(ds, "TotalSum", q.value(10));
    put(ds, "CardSum", q.value(11));
    put(ds, "CardAgio", q.value(12));
    put(ds, "DefineCardID", q.value(13));
    put(ds, "SCIntegral", q.value(17));
    put(ds, "ConsumeCount", q.value(18));
    put(ds, "CardName", q.value(1));
    // A type other than the two known ones leaves BillStyle as it was, which a new master leaves
    // empty.
    const QString type = q.value(2).toString().trimmed();
    put(ds, "CardType", type);
    if (type == kVipCardSettleBillItemCardType)
        put(ds, "BillStyle", kItemCard);
    else if (type == kVipCardSettleBillValueCardType)
        put(ds, "BillStyle", kValueCard);
    if (ClientHasBills(q.value(16).toLongLong(), comp))
        put(ds, "ClientSource", kMemberClient);
    // The query's COALESCE turns a NULL Activation into 'N', so a card with no activation value is
    // refused as not opened.
    if (q.value(3).toString() != QLatin1String("Y")) {
        Refuse(TRuleOutcome::Refusal(QStringLiteral("该卡还未开卡，无法进行结算！")));
        return false;
    }
    if (q.value(4).toString() == QLatin1String("Y")) {
        Refuse(TRuleOutcome::Refusal(QStringLiteral("该卡已停用，无法进行结算！")));
        return false;
    }
    if (q.value(5).toString() == QLatin1String("Y")) {
        Refuse(TRuleOutcome::Refusal(QStringLiteral("该卡已作废，无法进行结算！")));
        return false;
    }
    // The picker is offered only when an editor installed it and the card has at least one
    // VipCardItem row; LIMIT 1 with scalar() only tests for existence.
    const qint64 cardId = q.value(0).toLongLong();
    if (PickCardItems) {
        db::Query items(*Connection, QStringLiteral(R"(SELECT 1
            FROM VipCardItem
            WHERE CompID = :CompID AND CardID = :CardID
            LIMIT 1)"));
        items.bind(QStringLiteral("CompID"), comp).bind(QStringLiteral("CardID"), cardId);
        if (items.scalar().isValid())
            AddCardItemLines(PickCardItems(cardId));
    }
    return true;
}

// Each append passes through qryClientDataBeforeInsert, so the lines go in only while the bill's
// card passes its checks there.
void TdmlVipCardSettleBill_D::AddCardItemLines(const QString& pickerResult) {
    // Text that is not a JSON object, or lacks a "Records" array, yields an empty array and adds
    // nothing.
    const QJsonArray records =
        QJsonDocument::fromJson(pickerResult.toUtf8()).object().value(QStringLiteral("Records")).toArray();
    if (records.isEmpty())
        return;
    db::ClientDataSet& lines = *qryClientDetail;
    // Posts a pending edit first, so the new lines do not interrupt an unsaved line.
    if (lines.isEditing())
        lines.post();
    for (const QJsonValue& r : records) {
        const QJsonValue id = r.toObject().value(QStringLiteral("ServiceID"));
        lines.append();
        // A numeric ServiceID is written as its decimal text, so 1001 becomes "1001" and then goes
        // through the same lookup as a typed code.
        put(lines, "ServiceID", id.isString() ? id.toString() : QString::number(id.toDouble()));
        put(lines, "SettleType", kCardItem);
        put(lines, "iMoney", 0);
        // Each line is posted on its own, so the inherited line rules run once per record before
        // the next append.
        lines.post();
    }
}

// The rows are keyed by the card type (DefineCardID), not by the card itself, so every card of one
// type shares the same discounts.
double TdmlVipCardSettleBill_D::GetCardAgio(const QString& kind, const QString& objectId,
                                            const QString& objectClass) {
    const QString typeId = str(*qryClientData, "DefineCardID");
    const bool service = kind == QStringLiteral("项目");
    // The column name is formatted into the SQL, but only from the two literals passed below; the
    // looked-up value is always bound.
    auto lookup = [&](const QString& agioType, const char* column, const QString& value) -> QVariant {
        db::Query q(*Connection, QStringLiteral(R"(SELECT Agio
                        FROM CardAgio
                        WHERE CompID = :CompID AND CardID = :CardID AND CardAgioType = :Type AND %1 = :Value
                        ORDER BY CardAgioID
                        LIMIT 1)")
                                     .arg(QString::fromLatin1(column)));
        q.bind(QStringLiteral("CompID"), GetCompID())
            .bind(QStringLiteral("CardID"), typeId)
            .bind(QStringLiteral("Type"), agioType)
            .bind(QStringLiteral("Value"), value.trimmed());
        q.exec();
        if (!q.next())
            return {};
        // A matching row with a NULL Agio counts as found with discount 0.0 and stops the
        // fallback; this is accepted because ZeroAgioAllowed is true.
        return q.value(0).isNull() ? QVariant(0.0) : q.value(0);
    };
    // Example: a service with ID S1 and type C is tried first as a "项目" row with ObjiectID S1,
    // then as a "项目类别" row with ObjiectName C, then falls back to the bill's CardAgio.
    QVariant agio = lookup(service ? QStringLiteral("项目") : QStringLiteral("商品"), "ObjiectID", objectId);
    if (!agio.isValid())
        agio = lookup(service ? QStringLiteral("项目类别") : QStringLiteral("商品分类"), "ObjiectName",
                      objectClass);
    if (!agio.isValid())
        return num(*qryClientData, "CardAgio");
    return agio.toDouble();
}

// Reads the card's items from the database now, not from the bill, so it reflects uses already
// posted by other bills.
QVector<TCardItemBalance> TdmlVipCardSettleBill_D::CardItemBalances() const {
    QVector<TCardItemBalance> out;
    if (!Connection || !qryClientData->active() || qryClientData->isEmpty())
        return out;
    db::Query q(*Connection, QStringLiteral(R"(SELECT ServiceName, HaveConsumeCount, RemainConsumeCount
        FROM VipCardItem
        WHERE CompID = :CompID AND CardID = :CardID
        ORDER BY CardItemID)"));
    q.bind(QStringLiteral("CompID"), GetCompID())
        .bind(QStringLiteral("CardID"), qryClientData->fieldByName(QStringLiteral("VipCardID")).asLargeInt());
    q.exec();
    while (q.next())
        out.append({q.value(0).toString(), q.value(1).toDouble(), q.value(2).toDouble()});
    return out;
}

// Unlike the bill's RemainTotalSum column, which LoadCard copied when the card was typed, this is
// read from VipCard at call time; a missing card row gives 0.
double TdmlVipCardSettleBill_D::StoredCardRemainTotalSum() const {
    if (!Connection || !qryClientData->active() || qryClientData->isEmpty())
        return 0;
    db::Query q(*Connection, QStringLiteral(R"(SELECT RemainTotalSum
        FROM VipCard
        WHERE CompID = :CompID AND CardID = :CardID)"));
    q.bind(QStringLiteral("CompID"), GetCompID())
        .bind(QStringLiteral("CardID"), qryClientData->fieldByName(QStringLiteral("VipCardID")).asLargeInt());
    return q.scalar().toDouble();
}

QString TdmlVipCardSettleBill_D::CompanyTel() const {
    if (!Connection)
        return {};
    return GetSQLValue(*Connection, QStringLiteral("SELECT Tel FROM Company WHERE CompID = :CompID"),
                       {{QStringLiteral("CompID"), GetCompID()}});
}

// Any value other than exactly "Y", including a NULL or a missing card row, reads as false, so an
// unknown card counts as not activated, not stopped and not erased.
bool TdmlVipCardSettleBill_D::cardFlag(qint64 cardId, const char* column) {
    return LookupFieldValue(*Connection, GetCompID(), QStringLiteral("VipCard"), QString::fromLatin1(column),
                            QStringLiteral("CardID"), QString::number(cardId)) == QLatin1String("Y");
}

bool TdmlVipCardSettleBill_D::IsCardActivated(qint64 cardId) {
    return cardFlag(cardId, "Activation");
}
bool TdmlVipCardSettleBill_D::IsCardStopped(qint64 cardId) {
    return cardFlag(cardId, "IsStop");
}
bool TdmlVipCardSettleBill_D::IsCardErased(qint64 cardId) {
    return cardFlag(cardId, "IsErase");
}

namespace {

QString itemCardInfo(const QString& count, const QString& date) {
    return QStringLiteral("消费次数:%1;最近项目到期:%2").arg(count, date);
}

QString valueCardInfo(const QString& remaining, const QString& date) {
    return QStringLiteral("剩余金额:%1;有效期:%2").arg(remaining, date);
}

} // namespace

// A bill whose card type is neither of the two known ones, or that has no card, gives an empty
// text.
QString TdmlVipCardSettleBill_D::CardInfo() const {
    const db::ClientDataSet& ds = *qryClientData;
    if (!ds.active() || ds.isEmpty())
        return {};
    const QDateTime end = ds.fieldByName(QStringLiteral("EndDate")).value().toDateTime();
    // An empty or invalid EndDate is shown as "无" instead of an empty date.
    const QString date =
        end.isValid() ? end.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QStringLiteral("无");
    if (IsItemCard())
        return itemCardInfo(db::DisplayFormat::plainNumber(num(ds, "ConsumeCount")), date);
    if (IsValueCard())
        return valueCardInfo(db::DisplayFormat::plainNumber(num(ds, "RemainTotalSum")), date);
    return {};
}

// Built with the same helpers and number format as CardInfo, so any change to those texts also
// changes the measured widths.
QStringList TdmlVipCardSettleBill_D::WidestCardInfos() {
    const QString figures = db::DisplayFormat::plainNumber(8888888.88);
    const QString date = QStringLiteral("2000-12-28 20:58:58");
    return {itemCardInfo(figures, date), valueCardInfo(figures, date)};
}

// The base defaults run first, and the card rules then overwrite what they need.
void TdmlVipCardSettleBill_D::qryClientDataNewRecord(db::ClientDataSet& ds) {
    TdmlSettleBill_D::qryClientDataNewRecord(ds);
    if (&ds == qryClientData) {
        // The style follows the card chosen.
        put(ds, "BillStyle", QString());
        return;
    }
    // Each new line starts with the bill card's default discount, or 1.0 when the bill has none;
    // LineFound replaces it once the item or goods is known.
    put(ds, "Agio",
        qryClientData->value(QStringLiteral("CardAgio")).isNull() ? 1.0 : num(*qryClientData, "CardAgio"));
}

// Calls the grandparent directly and skips TdmlSettleBill_D's override; master inserts go through
// unchecked.
void TdmlVipCardSettleBill_D::qryClientDataBeforeInsert(db::ClientDataSet& ds) {
    // No adviser check here (the walk-in bill's); the card must be able to pay.
    TdmlBaseBDODataModule::qryClientDataBeforeInsert(ds);
    if (&ds == qryClientData)
        return;
    // The checks run in a fixed order (no card, not opened, stopped, erased), and only the first
    // failure is reported.
    const qint64 card = qryClientData->fieldByName(QStringLiteral("VipCardID")).asLargeInt();
    QString refusal;
    if (card == 0)
        refusal = &ds == qryClientDetail ? QStringLiteral("请先选择消费卡，然后再增加项目！")
                  : &ds == cdsInv        ? QStringLiteral("请先选择消费卡，然后再增加商品！")
                                  : QStringLiteral("请先选择消费卡，然后再增加附加费用！");
    else if (!IsCardActivated(card))
        refusal = QStringLiteral("该消费卡还未开卡，无法进行结算！");
    else if (IsCardStopped(card))
        refusal = QStringLiteral("该消费卡已被停用，无法进行结算！");
    else if (IsCardErased(card))
        refusal = QStringLiteral("该消费卡已被禁用，无法进行结算！");
    if (refusal.isEmpty())
        return;
    // Throwing db::Abort after the refusal cancels the append, so no empty line is left in the
    // set.
    Refuse(TRuleOutcome::Refusal(refusal));
    throw db::Abort();
}

// Example: on a stored-value card bill, a self-paid line of 120 gets iPaidMoney 120 and
// iJEKPaidMoney 120; a gift or card-item line of 120 gets 0 and 0; on an item card the draw is
// always 0.
void TdmlVipCardSettleBill_D::PaidRule(db::ClientDataSet& ds) {
    const QString type = str(ds, "SettleType");
    const double money = num(ds, "iMoney");
    const bool nothingPaid = type == kGift || type == kCardItem;
    put(ds, "iPaidMoney", nothingPaid ? 0.0 : money);
    put(ds, "iJEKPaidMoney", type == kSelfPaid && IsValueCard() ? money : 0.0);
}

// qryClientOther lines get neither a class nor a card discount here.
void TdmlVipCardSettleBill_D::LineFound(db::ClientDataSet& ds) {
    if (&ds == qryClientDetail) {
        const QString id = str(ds, "ServiceID");
        // The class is fetched before the discount because GetCardAgio needs it as its second
        // fallback key.
        const QString type = LookupFieldValue(*Connection, GetCompID(), QStringLiteral("Service"),
                                              QStringLiteral("ServiceType"), QStringLiteral("ServiceID"), id);
        put(ds, "ServiceType", type);
        put(ds, "Agio", GetCardAgio(QStringLiteral("项目"), id, type));
    } else if (&ds == cdsInv) {
        const QString code = str(ds, "InvCode");
        const QString cls = LookupFieldValue(*Connection, GetCompID(), QStringLiteral("Inventory"),
                                             QStringLiteral("InvClass"), QStringLiteral("InvCode"), code);
        put(ds, "InvClass", cls);
        put(ds, "Agio", GetCardAgio(QStringLiteral("商品"), code, cls));
    }
}

// The base checks run first; a failure stops before any line value is changed.
bool TdmlVipCardSettleBill_D::ValidateDetail(db::ClientDataSet& ds) {
    if (!TdmlBaseBDODataModule::ValidateDetail(ds))
        return false;
    // An empty ServiceName means the service lookup found no usable service for the typed
    // ServiceID.
    if (&ds == qryClientDetail && str(ds, "ServiceName").isEmpty()) {
        Refuse(TRuleOutcome::Refusal(
            QStringLiteral("销售项目【%1】不存在或已停用，明细记录无法保存！").arg(str(ds, "ServiceID"))));
        return false;
    }
    if (&ds == cdsInv && str(ds, "InvCode").trimmed().isEmpty()) {
        Refuse(TRuleOutcome::Refusal(QStringLiteral("商品编码不允许为空!")));
        return false;
    }
    if (!ValidLineQuantity(ds) || !ValidLineMoney(ds))
        return false;
    // An item card never draws money, so any draw the paid-amount mirror set is cleared before the
    // line is posted.
    if (IsItemCard())
        put(ds, "iJEKPaidMoney", 0);
    // Example: BonusType "金额" with BonusNumber 5 gives a Bonus of 5; any other type takes a
    // percentage, so iPaidMoney 200 with 5 gives 10.
    if ((&ds == qryClientDetail || &ds == cdsInv) && str(ds, "SettleType") == kSelfPaid) {
        const double number = num(ds, "BonusNumber");
        put(ds, "Bonus",
            str(ds, "BonusType") == QStringLiteral("金额") ? number : num(ds, "iPaidMoney") * number / 100);
    }
    return true;
}

// The vehicle must exist and not be disabled; a bill with VehicleID 0 fails unless a vehicle row
// carries that ID.
bool TdmlVipCardSettleBill_D::ValidateBeforePost() {
    if (!TdmlSettleBill_D::ValidateBeforePost())
        return false;
    db::ClientDataSet& ds = *qryClientData;
    const bool vehicle = RecordExists(
        *Connection, QStringLiteral(R"(SELECT 1
            FROM Vehicle
            WHERE CompID = :CompID AND VehicleID = :VehicleID AND COALESCE(Disabled, 'N') <> 'Y')"),
        {{QStringLiteral("CompID"), GetCompID()},
         {QStringLiteral("VehicleID"), ds.fieldByName(QStringLiteral("VehicleID")).asLargeInt()}});
    if (!vehicle) {
        Refuse(TRuleOutcome::Refusal(QStringLiteral("车辆没有登记或已经停用, 不允许保存！")));
        return false;
    }
    // An item card bill saves no card draw, whatever the lines held.
    if (IsItemCard())
        put(ds, "JEKPaidMoney", 0);
    return true;
}

// The card draw is summed only while the master is being edited; the base totals are recalculated
// first in every case.
void TdmlVipCardSettleBill_D::RecalcTotals() {
    TdmlSettleBill_D::RecalcTotals();
    if (!qryClientData->isEditing())
        return;
    double card = 0;
    for (db::ClientDataSet* lines : {qryClientDetail, cdsInv, qryClientOther})
        card += lineSum(*lines, "iJEKPaidMoney");
    // Example: draws of 33.333 and 10 sum to 43.333 and round to 43.33.
    card = RoundCents(card);
    // The field is written only when it differs, so an unchanged total raises no field change and
    // no further rule runs.
    if (qryClientData->value(QStringLiteral("JEKPaidMoney")).toDouble() != card)
        qryClientData->setValue(QStringLiteral("JEKPaidMoney"), card);
}

#include "moc_TdmlVipCardSettleBill_D.cpp"
