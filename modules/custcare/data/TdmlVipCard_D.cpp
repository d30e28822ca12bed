/*
 * Serves the card list, which only reads. One field list feeds both the SELECT and the data set's
 * definitions. The select joins each card to its client, vehicle, salesperson and shop. Open
 * builds the filters and remembers them, so Reload can reopen with the same filters and return to
 * the card that was current.
 */
#include "TdmlVipCard_D.h"

#include "FieldDefs.h"
#include "SearchCondition.h"

namespace {

using namespace fielddefs;

// The list only shows cards: every column but the key is read, never written back.
QVector<db::FieldDef> vipCardFields() {
    // Every field is joined, and only the two key fields identify the row. DeptName and
    // PERSON_NAME show names for the stored Sector and BusinessMan values.
    return {
        hidden(key(id("CompID"))),
        hidden(key(id("CardID", "编号"))),
        joined(def("CardNumber", db::FieldType::String, "卡号")),
        joined(def("CardName", db::FieldType::String, "卡名称")),
        joined(def("CardType", db::FieldType::String, "卡类型")),
        hidden(joined(def("CanEdit", db::FieldType::String, "允许编辑"))),
        hidden(joined(def("CardStyle", db::FieldType::String, "结算类型"))),
        hidden(joined(id("ClientID"))),
        joined(def("ClientName", db::FieldType::String, "客户名称"), QStringLiteral("c.ClientName")),
        hidden(
            joined(def("MobilePhone", db::FieldType::String, "手机号码"), QStringLiteral("c.MobilePhone"))),
        joined(def("ClientSource", db::FieldType::String, "客户来源"), QStringLiteral("c.ClientSource")),
        hidden(joined(id("VehicleID"))),
        joined(def("VehicleNumber", db::FieldType::String, "车牌号")),
        hidden(joined(def("VehicleBrand", db::FieldType::String, "品牌"), QStringLiteral("h.VehicleBrand"))),
        joined(def("VehicleStyle", db::FieldType::String, "车型"), QStringLiteral("h.VehicleStyle")),
        joined(dateTime("CardDate", "办卡日期")),
        joined(def("Activation", db::FieldType::String, "已开卡")),
        joined(dateTime("ActivationDate", "开卡日期")),
        joined(amount("TotalSum", "办卡金额")),
        joined(amount("CardSum", "实收金额")),
        joined(amount("RemainTotalSum", "剩余金额")),
        joined(amount("BalanceSum", "入帐金额")),
        joined(amount("RemainBlanceSum", "未入帐金额")),
        joined(dateTime("EndDate", "失效日期")),
        joined(def("IsMulti", db::FieldType::String, "共享")),
        joined(def("IsErase", db::FieldType::String, "作废")),
        joined(def("VehicleList", db::FieldType::String, "共享车辆")),
        joined(def("IsStop", db::FieldType::String, "停用")),
        hidden(joined(def("Sector", db::FieldType::String, "发卡门店"))),
        joined(def("DeptName", db::FieldType::String, "发卡门店"), QStringLiteral("d.DeptName")),
        hidden(joined(def("BusinessMan", db::FieldType::String, "导购员"))),
        joined(def("PERSON_NAME", db::FieldType::String, "导购员"), QStringLiteral("p.PERSON_NAME")),
        joined(def("CardState", db::FieldType::String, "单据状态")),
        hidden(joined(def("LimitDept", db::FieldType::String, "限定门店"))),
        hidden(joined(def("DefineCardID", db::FieldType::String, "定义会员卡ID"))),
        joined(amount("TotalIntegral", "总积分")),
        joined(amount("RemainIntegral", "剩余积分")),
        joined(def("Memo", db::FieldType::String, "备注")),
    };
}

// The LEFT JOINs keep cards that have no client, vehicle, salesperson or shop; the joined names
// are then null. BusinessMan matches PERSON_ID and Sector matches DeptID.
const QString kVipCardSelect = QStringLiteral("SELECT ") + SelectList(vipCardFields(), QStringLiteral("v")) +
                               QStringLiteral(R"( FROM VipCard v
        LEFT JOIN Client c ON c.CompID = v.CompID AND c.ClientID = v.ClientID
        LEFT JOIN Vehicle h ON h.CompID = v.CompID AND h.VehicleID = v.VehicleID
        LEFT JOIN PERSON p ON p.CompID = v.CompID AND p.PERSON_ID = v.BusinessMan
        LEFT JOIN Dept d ON d.CompID = v.CompID AND d.DeptID = v.Sector
        WHERE v.CompID = :CompID)");

} // namespace

TdmlVipCard_D::TdmlVipCard_D(QObject* owner) : TdmlBaseDBExp(owner) {
    setObjectName(QStringLiteral("dmlVipCard_D"));
    qryClientData->setObjectName(QStringLiteral("qryClientData"));
    DataSetProvider.setUpdateTable(QStringLiteral("VipCard"));
    // Opens empty until the first Open, since "1 <> 1" matches no row.
    qryData().setSql(kVipCardSelect + QStringLiteral(" AND 1 <> 1"));
    qryClientData->setFieldDefs(vipCardFields());
}

// The mobile number comes from the client; VehicleList is the card's own list of shared plates.
const QStringList& TdmlVipCard_D::SearchColumns() {
    static const QStringList columns{QStringLiteral("v.CardNumber"), QStringLiteral("c.ClientName"),
                                     QStringLiteral("v.VehicleNumber"), QStringLiteral("v.VehicleList"),
                                     QStringLiteral("c.MobilePhone")};
    return columns;
}

// The filters are stored before the query runs so Reload can reuse them. Start binds as the start
// of its day and end as 23:59:59, so start and end on the same date cover that whole day. The
// search text is used as given, without trimming.
void TdmlVipCard_D::Open(const QDate& start, const QDate& end, const QString& cardType,
                         const QString& searchText) {
    start_ = start;
    end_ = end;
    cardType_ = cardType;
    searchText_ = searchText;
    qryClientData->close();
    QString sql = kVipCardSelect;
    if (start.isValid())
        sql += QStringLiteral(" AND v.CardDate >= :Start");
    if (end.isValid())
        sql += QStringLiteral(" AND v.CardDate <= :End");
    if (!cardType.isEmpty())
        sql += QStringLiteral(" AND v.CardType = :CardType");
    const db::Dialect dialect = Connection ? Connection->dialect() : db::Dialect();
    if (!searchText.isEmpty())
        sql += QStringLiteral(" AND ") + SearchCondition(dialect, SearchColumns(), QStringLiteral("Search"));
    // CardID breaks ties among cards issued at the same time, so the order stays fixed.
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

// An inactive or empty data set gives 0 rather than reading a missing record.
qint64 TdmlVipCard_D::CurrentCardID() const {
    if (!qryClientData->active() || qryClientData->recordCount() == 0)
        return 0;
    return qryClientData->value(QStringLiteral("CardID")).toLongLong();
}

// The ID is read before Open, because Open closes the data set. When that card no longer passes
// the filters, the locate finds nothing.
void TdmlVipCard_D::Reload() {
    const qint64 current = CurrentCardID();
    Open(start_, end_, cardType_, searchText_);
    if (current != 0)
        qryClientData->locate(QStringLiteral("CardID"), current);
}

#include "moc_TdmlVipCard_D.cpp"
