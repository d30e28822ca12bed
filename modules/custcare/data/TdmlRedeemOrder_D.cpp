/*
 * Holds the points-redemption bill: headers are IntegralOrder rows of the redemption type joined
 * to card, client, store and salesperson, and lines are RedeemOrder rows linked by CompID and
 * OrderID. A new header takes fresh IDs, a bill number, the server's date and the login user,
 * store and depot; typing a card number looks the card up and refuses cards not activated, stopped
 * or voided. Field-change signals are routed to per-field handlers, gated by flags that stay off
 * while defaults are filled in. Line quantity, price and cost recompute one another through
 * Arithmetic, and the header's IntegralSum follows the sum of the lines' Integral.
 */
#include "TdmlRedeemOrder_D.h"

#include "AssemblyUtils.h"
#include "ControlsFrozen.h"
#include "DbError.h"
#include "DeptUtils.h"
#include "FieldDefs.h"
#include "LineQuantities.h"
#include "NumberText.h"
#include "PublicUtils.h"
#include "Query.h"
#include "StateWords.h"
#include "StockUtils.h"

#include <QScopeGuard>
#include <cmath>

namespace {

using namespace fielddefs;

// Display names written to the line's GoodsTypeName; the line's GoodsType code is 'I' for goods
// and 'S' for services, the same mapping the CASE in lineFields uses when reading.
const QString kGoods = QStringLiteral("商品");
const QString kService = QStringLiteral("项目");

// Header columns. The joined ones are read through the aliases v (VipCard), c (Client), d (Dept)
// and p (PERSON) of m_baseSql; readAs columns are read through COALESCE, so a null flag shows as
// 'N'.
QVector<db::FieldDef> headerFields() {
    QVector<db::FieldDef> defs{compId(),
                               id("OrderID", "单据号", true),
                               text("IntegralBH", 20, "兑换单号"),
                               id("CardID", "卡编号"),
                               id("ClientID", "客户ID"),
                               money("IntegralSum", "积分"),
                               def("OrderDate", db::FieldType::DateTime, "兑换日期", true),
                               text("OrderType", 10, "单据类型"),
                               text("DeptID", 10, "门店编码", true),
                               id("DepotID", "仓库"),
                               text("PersonID", 10, "业务员"),
                               text("OrderState", 10, "单据状态")};
    defs += AuditFieldDefs(
        {.checkOutColumn = "CheckoutDate", .censoredAs = QStringLiteral("COALESCE(h.IsCensor, 'N')")});
    defs << readAs(text("IsCancel", 1, "已冲销"), QStringLiteral("COALESCE(h.IsCancel, 'N')"))
         << id("OldOrderID", "原单据号");
    defs += StampFieldDefs({.parts = StampSpec::Memo | StampSpec::Stamps});
    return defs + QVector<db::FieldDef>{
                      joined(text("CardNumber", 30, "卡号"), QStringLiteral("v.CardNumber")),
                      joined(text("CardName", 30, "卡名称"), QStringLiteral("v.CardName")),
                      joined(text("VehicleNumber", 20, "车牌号"), QStringLiteral("v.VehicleNumber")),
                      joined(money("RemainIntegral", "剩余积分"), QStringLiteral("v.RemainIntegral")),
                      joined(text("ClientName", 40, "客户名称"), QStringLiteral("c.ClientName")),
                      joined(text("MobilePhone", 30, "手机号"), QStringLiteral("c.MobilePhone")),
                      joined(text("ClientSource", 20, "客户来源"), QStringLiteral("c.ClientSource")),
                      joined(text("DeptName", 30, "门店"), QStringLiteral("d.DeptName")),
                      joined(text("PERSON_NAME", 30, "业务员"), QStringLiteral("p.PERSON_NAME"))};
}

// Line columns read from RedeemOrder as r; GoodsName and GoodsPrice come from Inventory when
// GoodsType is 'I' and from Service otherwise, and GoodsTypeName is derived from the code, empty
// for an unknown code.
QVector<db::FieldDef> lineFields() {
    return {compId(),
            id("RedeemOrderID", "单号", true),
            id("OrderID", "积分单号"),
            id("CardID", "卡号"),
            id("ClientID", "客户ID"),
            dateTime("OrderDate", "兑换日期"),
            text("GoodsType", 1, "类型"),
            text("GoodsID", 10, "商品编码"),
            text("GoodsUnit", 10, "单位"),
            number("Amount", "数量"),
            money("Integral", "扣减积分"),
            id("DepotID", "仓库"),
            readAs(text("IsStockOut", 1, "已出库"), QStringLiteral("COALESCE(r.IsStockOut, 'N')")),
            readAs(text("IsDispatching", 1, "已派工"), QStringLiteral("COALESCE(r.IsDispatching, 'N')")),
            readAs(text("IsRequisitioned", 1, "已领料"), QStringLiteral("COALESCE(r.IsRequisitioned, 'N')")),
            readAs(text("IsComplete", 1, "已完工"), QStringLiteral("COALESCE(r.IsComplete, 'N')")),
            price("iCostPrice", "单位成本"),
            money("iCost", "总成本"),
            text("Memo", 250, "备注"),
            text("Creator", 30, "登记人"),
            dateTime("CreateTime", "登记时间"),
            id("OldOrderID", "原单据号"),
            id("OldRedeemOrderID", "原单号"),
            text("OldIntegralBH", 20, "原兑换单号"),
            joined(text("GoodsName", 60, "商品名称"),
                   QStringLiteral("CASE WHEN r.GoodsType = 'I' THEN i.InvName ELSE s.ServiceName END")),
            joined(money("GoodsPrice", "销售价格"),
                   QStringLiteral("CASE WHEN r.GoodsType = 'I' THEN i.SellPrice ELSE s.ServicePrice END")),
            joined(text("DepotName", 30, "仓库"), QStringLiteral("p.DepotName")),
            joined(text("GoodsTypeName", 4, "类型"),
                   QStringLiteral("CASE r.GoodsType WHEN 'I' THEN '商品' WHEN 'S' THEN '项目' ELSE '' END"))};
}

// Reads a field as a double with null taken as 0, so the line arithmetic never works with a null;
// an Amount left blank gives an Integral of 0.
double num(const db::ClientDataSet& ds, const char* field) {
    const QVariant v = ds.value(QLatin1String(field));
    return v.isNull() ? 0.0 : v.toDouble();
}

} // namespace

TdmlRedeemOrder_D::TdmlRedeemOrder_D(QObject* owner) : TdmlBaseBDODataModule(owner) {
    qryClientData->setFieldDefs(headerFields());
    qryClientDetail->setFieldDefs(lineFields());
    DataSetProvider.setUpdateTable(QStringLiteral("IntegralOrder"));
    prvDetail.setUpdateTable(QStringLiteral("RedeemOrder"));
    // Gives the base the IntegralOrder key OrderID and the state, censor and cancel columns, the
    // last two read with null as 'N'.
    GuardDocument({QStringLiteral("IntegralOrder"),
                   {QStringLiteral("OrderID")},
                   {{QStringLiteral("OrderState")},
                    {QStringLiteral("IsCensor"), QStringLiteral("COALESCE(IsCensor, 'N')")},
                    {QStringLiteral("IsCancel"), QStringLiteral("COALESCE(IsCancel, 'N')")}}});
    // Every header query keeps the company and bill-type filter; Query only appends conditions
    // after it.
    m_baseSql = QStringLiteral("SELECT ") + SelectList(headerFields(), QStringLiteral("h")) +
                QStringLiteral(
                    R"( FROM IntegralOrder h
                LEFT JOIN VipCard v ON v.CompID = h.CompID AND v.CardID = h.CardID
                LEFT JOIN Client c ON c.CompID = h.CompID AND c.ClientID = h.ClientID
                LEFT JOIN Dept d ON d.CompID = h.CompID AND d.DeptID = h.DeptID
                LEFT JOIN PERSON p ON p.CompID = h.CompID AND p.PERSON_ID = h.PersonID
                WHERE h.CompID = :CompID AND h.OrderType = :Type)");
    // "1 <> 1" matches no row, so the set opens empty with its columns until Query supplies a real
    // condition.
    qryData().setSql(m_baseSql + QStringLiteral(" AND 1 <> 1"));
    qryData().bind(QStringLiteral("Type"), kRedemptionType);
    qryDetail().setSql(QStringLiteral("SELECT ") + SelectList(lineFields(), QStringLiteral("r")) +
                       QStringLiteral(
                           R"( FROM RedeemOrder r
                LEFT JOIN Inventory i ON i.CompID = r.CompID AND i.InvCode = r.GoodsID AND r.GoodsType = 'I'
                LEFT JOIN Service s ON s.CompID = r.CompID AND s.ServiceID = r.GoodsID AND r.GoodsType = 'S'
                LEFT JOIN Depot p ON p.CompID = r.CompID AND p.DepotID = r.DepotID
                WHERE r.CompID = :CompID AND r.OrderID = :OrderID
                ORDER BY r.RedeemOrderID)"));
    // Lines follow the current header by these two fields, the same names as the :CompID and
    // :OrderID parameters of the detail SQL.
    AddLinkField(QStringLiteral("CompID"));
    AddLinkField(QStringLiteral("OrderID"));
    qryClientDetail->beforeInsert = [this](db::ClientDataSet&) { qryClientDetailBeforeInsert(); };
    KeepTotalsFromLines();
    connect(qryClientData, &db::ClientDataSet::fieldChanged, this, &TdmlRedeemOrder_D::HeaderFieldChanged);
    connect(qryClientDetail, &db::ClientDataSet::fieldChanged, this, &TdmlRedeemOrder_D::LineFieldChanged);
}

// Closes first so the SQL can be replaced. The condition is wrapped in parentheses, so an OR
// inside it cannot reach past the company and type filter; e.g. "h.OrderDate >= :From" with params
// {From: …} lists that company's redemptions from that date, ordered by OrderID.
void TdmlRedeemOrder_D::Query(const QString& condition, const QVariantMap& params) {
    qryClientData->close();
    qryData().setSql(m_baseSql + QStringLiteral(" AND (") + condition +
                     QStringLiteral(") ORDER BY h.OrderID"));
    qryData().bind(QStringLiteral("CompID"), GetCompID()).bind(QStringLiteral("Type"), kRedemptionType);
    qryData().bindAll(params);
    qryClientData->open();
}

// Returns 0 when there is no current bill; the methods below treat 0 as "none".
qint64 TdmlRedeemOrder_D::CurrentOrderID() const {
    if (!qryClientData->active() || qryClientData->isEmpty())
        return 0;
    return qryClientData->value(QStringLiteral("OrderID")).toLongLong();
}

// Reads the head from the database by the current OrderID, not from the grid's values; nullopt
// without a bill or without a connection.
std::optional<TRedemptionHead> TdmlRedeemOrder_D::CurrentHead() {
    const qint64 orderId = CurrentOrderID();
    if (orderId == 0 || !Connection)
        return std::nullopt;
    return LoadRedemptionHead(*Connection, GetCompID(), orderId);
}

// Reopens and returns to the same OrderID; nothing happens on an empty list.
void TdmlRedeemOrder_D::Reload() {
    if (CurrentOrderID() != 0)
        ReloadKeepingPlace(QStringLiteral("OrderID"));
}

// The base runs first; then header events are switched off so the defaults below do not start the
// card, store, depot or person handlers. The scope guard turns them back on even if a step throws.
void TdmlRedeemOrder_D::qryClientDataNewRecord(db::ClientDataSet& ds) {
    TdmlBaseBDODataModule::qryClientDataNewRecord(ds);
    m_headerEventsOn = false;
    const auto restore = qScopeGuard([this] { m_headerEventsOn = true; });
    const int comp = GetCompID();
    // The date comes from the server when connected; the time is cut to midnight below.
    const QDate today = Connection ? Connection->serverNow().date() : GetServerDate();
    ds.setValue(QStringLiteral("CompID"), comp);
    // Without a connection OrderID and IntegralBH stay unset.
    if (Connection) {
        ds.setValue(QStringLiteral("OrderID"), NextID(*Connection, comp, QStringLiteral("IntegralOrder")));
        ds.setValue(QStringLiteral("IntegralBH"), NewBillNumber(*Connection, comp, kRedemptionPrefix, today));
    }
    ds.setValue(QStringLiteral("OrderDate"), QDateTime(today, QTime(0, 0)));
    ds.setValue(QStringLiteral("OrderType"), kRedemptionType);
    ds.setValue(QStringLiteral("OrderState"), billstate::kInWork);
    ds.setValue(QStringLiteral("IsCensor"), QStringLiteral("N"));
    ds.setValue(QStringLiteral("IsCancel"), QStringLiteral("N"));
    ds.setValue(QStringLiteral("IntegralSum"), 0.0);
    // CardID 0 means no card yet; ValidateBeforePost refuses a post until a valid card number has
    // been entered.
    ds.setValue(QStringLiteral("CardID"), 0);
    ds.setValue(QStringLiteral("PersonID"), GetUserID());
    ds.setValue(QStringLiteral("PERSON_NAME"), GetUserName());
    ds.setValue(QStringLiteral("DeptID"), GetLoginDeptID());
    ds.setValue(QStringLiteral("DeptName"), GetLoginDeptName());
    // The login depot wins; only when it is 0 and a connection exists is the login store's depot
    // used, e.g. login depot 0 and store "01" takes the depot of store "01".
    const qint64 depot = GetLoginDepotID().toLongLong();
    ds.setValue(QStringLiteral("DepotID"),
                depot != 0 || !Connection ? depot : GetDeptDepotID(*Connection, comp, GetLoginDeptID()));
}

// Handlers run only while events are on, a connection exists and the header is being edited, so
// loading or scrolling rows does not run them.
void TdmlRedeemOrder_D::HeaderFieldChanged(db::Field* field) {
    if (!m_headerEventsOn || !Connection || !qryClientData->isEditing())
        return;
    if (field->isNamed("CardNumber"))
        qryClientDataCardNumberChange();
    else if (field->isNamed("DeptID"))
        qryClientDataDeptIDChange();
    else if (field->isNamed("DepotID"))
        qryClientDataDepotIDChange();
    else if (field->isNamed("PERSON_NAME"))
        qryClientDataPERSON_NAMEChange();
}

// Looks the card up by its trimmed number. When it is missing, the card and client fields are
// cleared and the entry is refused; when it is found, they are filled from the card and its
// client.
void TdmlRedeemOrder_D::qryClientDataCardNumberChange() {
    db::ClientDataSet& h = *qryClientData;
    db::Query q(*Connection,
                QStringLiteral(R"(SELECT v.CardID, v.CardName, v.ClientID, c.ClientName, v.VehicleNumber,
                v.RemainIntegral, c.ClientSource, v.Activation, v.IsStop, v.IsErase, c.MobilePhone
            FROM VipCard v
            LEFT JOIN Client c ON c.CompID = v.CompID AND c.ClientID = v.ClientID
            WHERE v.CompID = :CompID AND v.CardNumber = :Number)"));
    q.bind(QStringLiteral("CompID"), GetCompID())
        .bind(QStringLiteral("Number"), h.value(QStringLiteral("CardNumber")).toString().trimmed())
        .exec();
    if (!q.next()) {
        h.setValue(QStringLiteral("CardID"), 0);
        h.setValue(QStringLiteral("ClientID"), 0);
        for (const char* f : {"CardName", "ClientName", "VehicleNumber", "MobilePhone"})
            h.setValue(QLatin1String(f), QString());
        h.setValue(QStringLiteral("RemainIntegral"), 0.0);
        Refuse(TRuleOutcome::Refusal(QStringLiteral("该卡不存在，无法进行兑换！")));
        return;
    }
    h.setValue(QStringLiteral("CardID"), q.value(0).toLongLong());
    h.setValue(QStringLiteral("CardName"), q.value(1).toString());
    h.setValue(QStringLiteral("ClientID"), q.value(2).toLongLong());
    h.setValue(QStringLiteral("ClientName"), q.value(3).toString());
    h.setValue(QStringLiteral("VehicleNumber"), q.value(4).toString());
    h.setValue(QStringLiteral("RemainIntegral"), q.value(5).isNull() ? 0.0 : q.value(5).toDouble());
    h.setValue(QStringLiteral("ClientSource"), q.value(6).toString());
    h.setValue(QStringLiteral("MobilePhone"), q.value(10).toString());
    QString refusal;
    // Checked in this order, and only the first failure is reported: the card must be activated
    // ('Y'), not stopped and not voided.
    if (q.value(7).toString() != QStringLiteral("Y"))
        refusal = QStringLiteral("该卡还未开卡，无法进行兑换！");
    else if (q.value(8).toString() == QStringLiteral("Y"))
        refusal = QStringLiteral("该卡已停用，无法进行兑换！");
    else if (q.value(9).toString() == QStringLiteral("Y"))
        refusal = QStringLiteral("该卡已作废，无法进行兑换！");
    // CardID is reset to 0 while the card's details stay shown, so the post is refused until
    // another number is entered.
    if (!refusal.isEmpty()) {
        Refuse(TRuleOutcome::Refusal(refusal));
        h.setValue(QStringLiteral("CardID"), 0);
    }
}

// A new store brings its name and its depot.
void TdmlRedeemOrder_D::qryClientDataDeptIDChange() {
    db::ClientDataSet& h = *qryClientData;
    const QString dept = h.value(QStringLiteral("DeptID")).toString();
    h.setValue(QStringLiteral("DeptName"), GetDeptName(*Connection, GetCompID(), dept));
    h.setValue(QStringLiteral("DepotID"), GetDeptDepotID(*Connection, GetCompID(), dept));
}

// Moves every goods line ('I') to the header's new depot and reprices its unit cost from that
// depot; service lines keep their depot. ControlsFrozen holds the grid still while the rows are
// walked, and the former row is restored afterwards.
void TdmlRedeemOrder_D::qryClientDataDepotIDChange() {
    db::ClientDataSet& lines = *qryClientDetail;
    if (!lines.active() || lines.isEmpty())
        return;
    const qint64 depot = qryClientData->value(QStringLiteral("DepotID")).toLongLong();
    db::ControlsFrozen frozen(lines);
    const int row = lines.row();
    for (lines.first(); !lines.eof(); lines.next()) {
        if (lines.value(QStringLiteral("GoodsType")).toString() != QStringLiteral("I"))
            continue;
        lines.edit();
        lines.setValue(QStringLiteral("DepotID"), depot);
        // Set while the line is in edit, so LineFieldChanged also recomputes iCost as iCostPrice ×
        // Amount before the post.
        lines.setValue(QStringLiteral("iCostPrice"),
                       GetActualCost(*Connection, GetCompID(),
                                     lines.value(QStringLiteral("GoodsID")).toString(), depot));
        lines.post();
    }
    if (row >= 0)
        lines.moveTo(row);
}

// Finds the salesperson by name; with duplicate names the lowest PERSON_ID is taken, and an
// unknown name leaves PersonID empty.
void TdmlRedeemOrder_D::qryClientDataPERSON_NAMEChange() {
    db::ClientDataSet& h = *qryClientData;
    db::Query q(*Connection, QStringLiteral(R"(SELECT PERSON_ID
        FROM PERSON
        WHERE CompID = :CompID AND PERSON_NAME = :Name
        ORDER BY PERSON_ID)"));
    q.bind(QStringLiteral("CompID"), GetCompID())
        .bind(QStringLiteral("Name"), h.value(QStringLiteral("PERSON_NAME")).toString());
    const QVariant id = q.scalar();
    h.setValue(QStringLiteral("PersonID"), id.isValid() ? id.toString() : QString());
}

// The base checks run first; then a store is required, and so is a card, since CardID stays 0 for
// a new bill, a number not found, or a refused card.
bool TdmlRedeemOrder_D::ValidateBeforePost() {
    if (!TdmlBaseBDODataModule::ValidateBeforePost())
        return false;
    const db::ClientDataSet& h = *qryClientData;
    if (h.value(QStringLiteral("DeptID")).toString().trimmed().isEmpty()) {
        Refuse(TRuleOutcome::Refusal(QStringLiteral("门店不允许为空！")));
        return false;
    }
    if (h.value(QStringLiteral("CardID")).toLongLong() == 0) {
        Refuse(TRuleOutcome::Refusal(QStringLiteral("此卡不存在，请重新输入！")));
        return false;
    }
    return true;
}

// Lines need a store first; throwing db::Abort cancels the insert after the message has been
// shown.
void TdmlRedeemOrder_D::qryClientDetailBeforeInsert() {
    if (qryClientData->value(QStringLiteral("DeptID")).toString().trimmed().isEmpty()) {
        Refuse(TRuleOutcome::Refusal(QStringLiteral("请先选择门店！")));
        throw db::Abort();
    }
}

// Only the line set gets these defaults; the base handler runs for every set. Line events are off
// while they are filled in. A line starts as one unit of a service, taking the header's OrderID
// and depot, with every progress flag 'N'.
void TdmlRedeemOrder_D::DetailAfterInsert(db::ClientDataSet& ds) {
    if (&ds == qryClientDetail) {
        m_lineEventsOn = false;
        const auto restore = qScopeGuard([this] { m_lineEventsOn = true; });
        const int comp = GetCompID();
        ds.setValue(QStringLiteral("CompID"), comp);
        ds.setValue(QStringLiteral("OrderID"), qryClientData->value(QStringLiteral("OrderID")));
        if (Connection)
            ds.setValue(QStringLiteral("RedeemOrderID"),
                        NextID(*Connection, comp, QStringLiteral("RedeemOrder")));
        ds.setValue(QStringLiteral("DepotID"), qryClientData->value(QStringLiteral("DepotID")));
        ds.setValue(QStringLiteral("Amount"), 1.0);
        for (const char* f : {"IsComplete", "IsStockOut", "IsDispatching", "IsRequisitioned"})
            ds.setValue(QLatin1String(f), QStringLiteral("N"));
        ds.setValue(QStringLiteral("GoodsTypeName"), kService);
        ds.setValue(QStringLiteral("GoodsType"), QStringLiteral("S"));
    }
    TdmlBaseBDODataModule::DetailAfterInsert(ds);
}

// Like the header, line handlers run only while events are on and a line is being edited.
void TdmlRedeemOrder_D::LineFieldChanged(db::Field* field) {
    if (!m_lineEventsOn || !qryClientDetail->isEditing())
        return;
    if (field->isNamed("GoodsID"))
        qryClientDetailGoodsIDChange();
    else if (field->isNamed("GoodsTypeName"))
        qryClientDetailGoodsTypeNameChange();
    else if (field->isNamed("Amount"))
        qryClientDetailAmountChange();
    else if (field->isNamed("GoodsPrice"))
        qryClientDetailGoodsPriceChange();
    else if (field->isNamed("iCostPrice"))
        qryClientDetailiCostPriceChange();
    else if (field->isNamed("iCost"))
        qryClientDetailiCostChange();
}

// Keeps handlers from setting off one another: a field set inside a step fires its own change
// handler, which returns at once while m_busy is true. For example, a new Amount sets iCost, and
// without this guard qryClientDetailiCostChange would go on to rewrite iCostPrice.
void TdmlRedeemOrder_D::Arithmetic(const std::function<void()>& step) {
    if (m_busy)
        return;
    m_busy = true;
    const auto done = qScopeGuard([this] { m_busy = false; });
    step();
}

// Tries the code as goods first, then as a service; when it is neither, the name, unit and prices
// are blanked. This handler is not wrapped in Arithmetic, so the GoodsPrice, iCostPrice and
// GoodsTypeName set here also run their own handlers.
void TdmlRedeemOrder_D::qryClientDetailGoodsIDChange() {
    if (!Connection)
        return;
    db::ClientDataSet& l = *qryClientDetail;
    const int comp = GetCompID();
    const QString code = l.value(QStringLiteral("GoodsID")).toString().trimmed();
    const qint64 depot = qryClientData->value(QStringLiteral("DepotID")).toLongLong();
    db::Query goods(*Connection,
                    QStringLiteral(R"(SELECT i.InvName, i.SellPrice, i.InvUnit, s.ActualCost, i.StockPrice
                        FROM Inventory i
                        LEFT JOIN StockSum s ON s.CompID = i.CompID AND s.DepotID = :DepotID
                            AND s.InvCode = i.InvCode
                        WHERE i.CompID = :CompID AND i.InvCode = :Code)"));
    goods.bind(QStringLiteral("CompID"), comp)
        .bind(QStringLiteral("Code"), code)
        .bind(QStringLiteral("DepotID"), depot)
        .exec();
    if (goods.next()) {
        const double actual = goods.value(3).isNull() ? 0.0 : goods.value(3).toDouble();
        l.setValue(QStringLiteral("GoodsName"), goods.value(0).toString());
        l.setValue(QStringLiteral("GoodsPrice"), goods.value(1).isNull() ? 0.0 : goods.value(1).toDouble());
        l.setValue(QStringLiteral("GoodsUnit"), goods.value(2).toString());
        l.setValue(QStringLiteral("GoodsTypeName"), kGoods);
        // The unit cost is the actual cost held at the header's depot, or the item's stock price
        // when that is 0 or missing.
        l.setValue(QStringLiteral("iCostPrice"),
                   actual != 0 ? actual : (goods.value(4).isNull() ? 0.0 : goods.value(4).toDouble()));
    } else {
        db::Query service(*Connection, QStringLiteral(R"(SELECT ServiceName, ServicePrice, ServiceCost
                              FROM Service
                              WHERE CompID = :CompID AND ServiceID = :Code)"));
        service.bind(QStringLiteral("CompID"), comp).bind(QStringLiteral("Code"), code).exec();
        if (service.next()) {
            l.setValue(QStringLiteral("GoodsName"), service.value(0).toString());
            l.setValue(QStringLiteral("GoodsPrice"),
                       service.value(1).isNull() ? 0.0 : service.value(1).toDouble());
            // Services are counted in a fixed unit.
            l.setValue(QStringLiteral("GoodsUnit"), QStringLiteral("次"));
            l.setValue(QStringLiteral("GoodsTypeName"), kService);
            l.setValue(QStringLiteral("iCostPrice"),
                       service.value(2).isNull() ? 0.0 : service.value(2).toDouble());
        } else {
            l.setValue(QStringLiteral("GoodsName"), QStringLiteral(" "));
            l.setValue(QStringLiteral("GoodsUnit"), QStringLiteral(" "));
            l.setValue(QStringLiteral("GoodsPrice"), 0.0);
            l.setValue(QStringLiteral("Integral"), 0.0);
            l.setValue(QStringLiteral("iCostPrice"), 0.0);
        }
    }
    // Points are price × PointsRate × quantity; e.g. a price of 50, a PointsRate of 10 and an
    // Amount of 2 give 1000.
    l.setValue(QStringLiteral("Integral"), num(l, "GoodsPrice") * PointsRate * num(l, "Amount"));
}

// Maps the typed display name to its code; any other text leaves GoodsType as it was, and
// ValidateDetail refuses that name.
void TdmlRedeemOrder_D::qryClientDetailGoodsTypeNameChange() {
    db::ClientDataSet& l = *qryClientDetail;
    const QString name = l.value(QStringLiteral("GoodsTypeName")).toString().trimmed();
    if (name == kService)
        l.setValue(QStringLiteral("GoodsType"), QStringLiteral("S"));
    else if (name == kGoods)
        l.setValue(QStringLiteral("GoodsType"), QStringLiteral("I"));
}

// A new quantity recomputes both the points and the total cost from the unit values.
void TdmlRedeemOrder_D::qryClientDetailAmountChange() {
    Arithmetic([this] {
        db::ClientDataSet& l = *qryClientDetail;
        l.setValue(QStringLiteral("Integral"), num(l, "GoodsPrice") * PointsRate * num(l, "Amount"));
        l.setValue(QStringLiteral("iCost"), num(l, "iCostPrice") * num(l, "Amount"));
    });
}

void TdmlRedeemOrder_D::qryClientDetailGoodsPriceChange() {
    Arithmetic([this] {
        db::ClientDataSet& l = *qryClientDetail;
        l.setValue(QStringLiteral("Integral"), num(l, "GoodsPrice") * PointsRate * num(l, "Amount"));
    });
}

void TdmlRedeemOrder_D::qryClientDetailiCostPriceChange() {
    Arithmetic([this] {
        db::ClientDataSet& l = *qryClientDetail;
        l.setValue(QStringLiteral("iCost"), num(l, "iCostPrice") * num(l, "Amount"));
    });
}

// Works back from a typed total cost to the unit cost; e.g. iCost 30 over Amount 4 gives 7.5, and
// an Amount of 0 gives 0.
void TdmlRedeemOrder_D::qryClientDetailiCostChange() {
    Arithmetic([this] {
        db::ClientDataSet& l = *qryClientDetail;
        const double amount = num(l, "Amount");
        l.setValue(QStringLiteral("iCostPrice"), amount == 0 ? 0.0 : num(l, "iCost") / amount);
    });
}

// The base checks run first, and only lines of qryClientDetail are checked here. The checks run in
// order and the first failure is shown: non-zero quantity, the shared quantity rule, a type of
// goods or service, a code, and then, when connected, an existing item of that type that is not
// disabled.
bool TdmlRedeemOrder_D::ValidateDetail(db::ClientDataSet& ds) {
    if (!TdmlBaseBDODataModule::ValidateDetail(ds))
        return false;
    if (&ds != qryClientDetail)
        return true;
    QString refusal;
    const QString typeName = ds.value(QStringLiteral("GoodsTypeName")).toString();
    const QString code = ds.value(QStringLiteral("GoodsID")).toString().trimmed();
    if (num(ds, "Amount") == 0)
        refusal = QStringLiteral("数量不允许等于零！");
    else if (const QString wrong = QuantityRefusal(num(ds, "Amount")); !wrong.isEmpty())
        refusal = wrong;
    else if (typeName.isEmpty())
        refusal = QStringLiteral("类型不允许为空！");
    else if (typeName.trimmed() != kGoods && typeName.trimmed() != kService)
        refusal = QStringLiteral("类型只允许为【商品】或者【项目】");
    else if (code.isEmpty())
        refusal = QStringLiteral("商品编码不允许为空！");
    else if (Connection) {
        const bool goods = typeName.trimmed() == kGoods;
        const QString sql = goods ? QStringLiteral(R"(SELECT 1
                FROM Inventory
                WHERE CompID = :CompID AND InvCode = :Code AND COALESCE(Disabled, 'N') <> 'Y')")
                                  : QStringLiteral(R"(SELECT 1
                      FROM Service
                      WHERE CompID = :CompID AND ServiceID = :Code AND COALESCE(Disabled, 'N') <> 'Y')");
        if (!RecordExists(*Connection, sql,
                          {{QStringLiteral("CompID"), GetCompID()}, {QStringLiteral("Code"), code}}))
            refusal = goods ? QStringLiteral("商品不存在，请重新选择！")
                            : QStringLiteral("项目不存在，请重新选择！");
    }
    if (refusal.isEmpty())
        return true;
    Refuse(TRuleOutcome::Refusal(refusal));
    return false;
}

// Runs only while the header is being edited and the lines are open. The sum is rounded to cents
// and written only when it differs, so an unchanged total marks no change; e.g. lines of 1000 and
// 250.5 give an IntegralSum of 1250.5.
void TdmlRedeemOrder_D::SyncTotals() {
    if (!qryClientData->isEditing() || !qryClientDetail->active())
        return;
    const QVariant sum = qryClientDetail->aggregate(QStringLiteral("Integral"), db::AggregateKind::Sum);
    const double total = db::RoundCents(sum.isNull() ? 0.0 : sum.toDouble());
    const QVariant held = qryClientData->value(QStringLiteral("IntegralSum"));
    if (held.isNull() || held.toDouble() != total)
        qryClientData->setValue(QStringLiteral("IntegralSum"), total);
}

#include "moc_TdmlRedeemOrder_D.cpp"
