/*
 * Read-only list of member cards, with their client, vehicle, issuing department and sales person
 * joined in. Open filters by card date range, card type and free text, and stores those arguments
 * so Reload can run the same query again and return to the card that was current. Every field
 * apart from the CompID and CardID keys is defined out of the update.
 */
#include "TdmlVipCard_D.h"

#include "SearchCondition.h"

namespace {

// Each of the four joins is a LEFT JOIN, so a card is still listed when its client, vehicle,
// person or department row is missing. PERSON_ID is matched against BusinessMan and DeptID against
// Sector. Open appends its filters after the WHERE clause.
const QString kSelect = QStringLiteral(
    "SELECT v.CompID, v.CardID, v.CardNumber, v.CardName, v.CardType, v.CanEdit, v.CardStyle, v.ClientID,"
    " c.ClientName, c.MobilePhone, c.ClientSource, v.VehicleID, v.VehicleNumber, h.VehicleBrand, "
    "h.VehicleStyle,"
    " v.CardDate, v.Activation, v.ActivationDate, v.TotalSum, v.CardSum, v.RemainTotalSum, v.BalanceSum,"
    " v.RemainBlanceSum, v.EndDate, v.IsMulti, v.IsErase, v.VehicleList, v.IsStop, v.Sector, d.DeptName,"
    " v.BusinessMan, p.PERSON_NAME, v.CardState, v.LimitDept, v.DefineCardID, v.TotalIntegral,"
    " v.RemainIntegral, v.Memo"
    " FROM VipCard v"
    " LEFT JOIN Client c ON c.CompID = v.CompID AND c.ClientID = v.ClientID"
    " LEFT JOIN Vehicle h ON h.CompID = v.CompID AND h.VehicleID = v.VehicleID"
    " LEFT JOIN PERSON p ON p.CompID = v.CompID AND p.PERSON_ID = v.BusinessMan"
    " LEFT JOIN Dept d ON d.CompID = v.CompID AND d.DeptID = v.Sector"
    " WHERE v.CompID = :CompID");

// Read-only string field with no size given, visible unless false is passed.
db::FieldDef text(const char* name, const QString& label, bool visible = true) {
    return {.name = name,
            .type = db::FieldType::String,
            .displayLabel = label,
            .inUpdate = false,
            .visible = visible};
}
// Read-only number shown with two decimals and thousands separators, so 1234.5 shows as 1,234.50.
// It is used for both money and points totals.
db::FieldDef money(const char* name, const QString& label) {
    return {.name = name,
            .type = db::FieldType::Float,
            .displayLabel = label,
            .displayFormat = QStringLiteral("#,##0.00"),
            .inUpdate = false};
}
// Read-only date-time field.
db::FieldDef date(const char* name, const QString& label) {
    return {.name = name, .type = db::FieldType::DateTime, .displayLabel = label, .inUpdate = false};
}

} // namespace

TdmlVipCard_D::TdmlVipCard_D(QObject* owner) : TdmlBaseDBExp(owner) {
    setObjectName(QStringLiteral("dmlVipCard_D"));
    qryClientData->setObjectName(QStringLiteral("qryClientData"));
    DataSetProvider.setUpdateTable(QStringLiteral("VipCard"));
    // The condition is never true, so the list has its columns but no rows until Open runs.
    qryData().setSql(kSelect + QStringLiteral(" AND 1 <> 1"));
    // Sector and BusinessMan are hidden, and DeptName and PERSON_NAME show their names under the
    // same captions.
    qryClientData->setFieldDefs({
        {.name = "CompID", .type = db::FieldType::LargeInt, .inKey = true, .visible = false},
        {.name = "CardID",
         .type = db::FieldType::LargeInt,
         .displayLabel = QStringLiteral("编号"),
         .inKey = true,
         .visible = false},
        text("CardNumber", QStringLiteral("卡号")),
        text("CardName", QStringLiteral("卡名称")),
        text("CardType", QStringLiteral("卡类型")),
        text("CanEdit", QStringLiteral("允许编辑"), false),
        text("CardStyle", QStringLiteral("结算类型"), false),
        {.name = "ClientID", .type = db::FieldType::LargeInt, .inUpdate = false, .visible = false},
        text("ClientName", QStringLiteral("客户名称")),
        text("MobilePhone", QStringLiteral("手机号码"), false),
        text("ClientSource", QStringLiteral("客户来源")),
        {.name = "VehicleID", .type = db::FieldType::LargeInt, .inUpdate = false, .visible = false},
        text("VehicleNumber", QStringLiteral("车牌号")),
        text("VehicleBrand", QStringLiteral("品牌"), false),
        text("VehicleStyle", QStringLiteral("车型")),
        date("CardDate", QStringLiteral("办卡日期")),
        text("Activation", QStringLiteral("已开卡")),
        date("ActivationDate", QStringLiteral("开卡日期")),
        money("TotalSum", QStringLiteral("办卡金额")),
        money("CardSum", QStringLiteral("实收金额")),
        money("RemainTotalSum", QStringLiteral("剩余金额")),
        money("BalanceSum", QStringLiteral("入帐金额")),
        money("RemainBlanceSum", QStringLiteral("未入帐金额")),
        date("EndDate", QStringLiteral("失效日期")),
        text("IsMulti", QStringLiteral("共享")),
        text("IsErase", QStringLiteral("作废")),
        text("VehicleList", QStringLiteral("共享车辆")),
        text("IsStop", QStringLiteral("停用")),
        text("Sector", QStringLiteral("发卡门店"), false),
        text("DeptName", QStringLiteral("发卡门店")),
        text("BusinessMan", QStringLiteral("导购员"), false),
        text("PERSON_NAME", QStringLiteral("导购员")),
        text("CardState", QStringLiteral("单据状态")),
        text("LimitDept", QStringLiteral("限定门店"), false),
        text("DefineCardID", QStringLiteral("定义会员卡ID"), false),
        money("TotalIntegral", QStringLiteral("总积分")),
        money("RemainIntegral", QStringLiteral("剩余积分")),
        text("Memo", QStringLiteral("备注")),
    });
}

// Built once. The aliases v and c must match kSelect. VehicleList is searched as well as the
// card's own VehicleNumber.
const QStringList& TdmlVipCard_D::SearchColumns() {
    static const QStringList columns{QStringLiteral("v.CardNumber"), QStringLiteral("c.ClientName"),
                                     QStringLiteral("v.VehicleNumber"), QStringLiteral("v.VehicleList"),
                                     QStringLiteral("c.MobilePhone")};
    return columns;
}

// The arguments are stored first so Reload repeats exactly this query. Each filter is added only
// when its argument is valid or non-empty. Unlike the vehicle search the text is not trimmed, so "
// " still adds a search condition. The end bound is 23:59:59 of the end day, so a card made at
// 18:30 on that day is still listed.
void TdmlVipCard_D::Open(const QDate& start, const QDate& end, const QString& cardType,
                         const QString& searchText) {
    start_ = start;
    end_ = end;
    cardType_ = cardType;
    searchText_ = searchText;
    qryClientData->close();
    QString sql = kSelect;
    if (start.isValid())
        sql += QStringLiteral(" AND v.CardDate >= :Start");
    if (end.isValid())
        sql += QStringLiteral(" AND v.CardDate <= :End");
    if (!cardType.isEmpty())
        sql += QStringLiteral(" AND v.CardType = :CardType");
    const db::Dialect dialect = Connection ? Connection->dialect() : db::Dialect();
    if (!searchText.isEmpty())
        sql += QStringLiteral(" AND ") + SearchCondition(dialect, SearchColumns(), QStringLiteral("Search"));
    qryData().setSql(sql + QStringLiteral(" ORDER BY v.CardDate, v.CardID"));
    qryData().bind(QStringLiteral("CompID"), GetCompID());
    if (start.isValid())
        qryData().bind(QStringLiteral("Start"), start.startOfDay());
    if (end.isValid())
        qryData().bind(QStringLiteral("End"), QDateTime(end, QTime(23, 59, 59)));
    if (!cardType.isEmpty())
        qryData().bind(QStringLiteral("CardType"), cardType);
    if (!searchText.isEmpty())
        qryData().bind(QStringLiteral("Search"), SearchPattern(searchText));
    qryClientData->open();
}

// Returns 0 when the list is closed or has no rows, so 0 means no current card.
qint64 TdmlVipCard_D::CurrentCardID() const {
    if (!qryClientData->active() || qryClientData->recordCount() == 0)
        return 0;
    return qryClientData->value(QStringLiteral("CardID")).toLongLong();
}

// Remembers the current card, reopens with the stored filters, and tries to move back to that
// card; with 0 there is nothing to locate.
void TdmlVipCard_D::Reload() {
    const qint64 current = CurrentCardID();
    Open(start_, end_, cardType_, searchText_);
    if (current != 0)
        qryClientData->locate(QStringLiteral("CardID"), current);
}
