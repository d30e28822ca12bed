/*
 * Provides the company's vehicle list and its editing. One field list feeds both the SELECT's
 * column list and the data set's field definitions, so the two stay in step. Open and
 * OpenClientVehicles extend one shared statement, bind CompID and their own parameters, and reopen
 * the data set. A new record gets CompID, a fresh VehicleID and "N" defaults, then the preset
 * plate and client unless it is a copy. Posting first asks VehicleRefusal about the plate, then
 * writes the vehicle and its cards' plate in one transaction. While editing, a typed plate
 * refreshes SpellCode.
 */
#include "TdmlVehicle_D.h"

#include "ClientUtils.h"
#include "FieldDefs.h"
#include "PublicUtils.h"
#include "SearchCondition.h"
#include "Transaction.h"

namespace {

using namespace fielddefs;

// Fields wrapped in hidden are defined but marked hidden. A joined field with an expression takes
// its value from that expression over the joined client instead of a column of v.
QVector<db::FieldDef> vehicleFields() {
    QVector<db::FieldDef> defs{
        hidden(key(id("CompID"))),
        hidden(key(id("VehicleID"))),
        text("VehicleNumber", 20, "车牌号"),
        hidden(text("SpellCode", 20, "助记码")),
        hidden(id("ClientID")),
        hidden(joined(text("ClientNumber", 10, "客户编码"), QStringLiteral("c.ClientNumber"))),
        joined(text("ClientName", 40, "客户名称"), QStringLiteral("c.ClientName")),
        text("VehicleBrand", 30, "品牌"),
        text("VehicleStyle", 30, "车型"),
        hidden(text("VehicleColor", 20, "颜色")),
        hidden(text("EnginNUmber", 30, "发动机号")),
        hidden(text("DownNumber", 30, "车架号")),
        hidden(text("VINNumber", 30, "VIN号")),
        hidden(text("PassNumber", 30, "合格证号")),
        hidden(text("DriveNumber", 30, "行驶证号")),
        hidden(text("GearBoxNumber", 30, "变速箱号")),
        text("Driver", 20, "送修人"),
        text("DriverContact", 30, "联系方式"),
        hidden(dateTime("FactoryDate", "出厂日期")),
        hidden(dateTime("BuyDate", "购车日期")),
        hidden(dateTime("CheckDate", "年检日期")),
        hidden(dateTime("FirstCare", "首保日期")),
        hidden(dateTime("InsuranceCheck", "最早保险到期")),
        hidden(dateTime("PoadCheck", "交强险到期")),
        hidden(dateTime("NextCare", "下次保养日期")),
        hidden(number("NextCareKilo", "下次保养公里数")),
        hidden(text("cDefine1", 30, "字符型预留字段1")),
        hidden(text("cDefine2", 30, "字符型预留字段2")),
        hidden(text("cDefine3", 60, "字符型预留字段3")),
        hidden(text("cDefine4", 60, "字符型预留字段4")),
        hidden(text("cDefine5", 250, "字符型预留字段5")),
        hidden(text("cDefine6", 250, "字符型预留字段6")),
        hidden(number("iDefine1", "数值型预留字段1")),
        hidden(number("iDefine2", "数值型预留字段2")),
        hidden(number("iDefine3", "数值型预留字段3")),
        hidden(dateTime("dDefine1", "日期型预留字段1")),
        hidden(dateTime("dDefine2", "日期型预留字段2")),
        hidden(dateTime("dDefine3", "日期型预留字段3")),
    };
    // The stamp fields come after the vehicle's own; the four names listed stay hidden.
    defs += StampFieldDefs({.creator = "创建人",
                            .createTime = "创建时间",
                            .memoFirst = true,
                            .hidden = {"Creator", "CreateTime", "Updater", "UpdateTime"}});
    // Y when the vehicle's OpenID holds any text, N when it is null or empty. It is computed in
    // the select, which is why QualifiedField gives no column for it.
    defs << joined(text("WXbind", 1, "微信绑定"),
                   QStringLiteral("CASE WHEN COALESCE(v.OpenID, '') <> '' THEN 'Y' ELSE 'N' END"));
    return defs;
}

// Built once when the program starts. Every statement appends " AND ..." after the company filter,
// so each query is limited to one company and needs CompID bound. The LEFT JOIN keeps vehicles
// without a client; their client columns are then null.
const QString kVehicleSelect = QStringLiteral("SELECT ") + SelectList(vehicleFields(), QStringLiteral("v")) +
                               QStringLiteral(R"( FROM Vehicle v
        LEFT JOIN Client c ON c.CompID = v.CompID AND c.ClientID = v.ClientID
        WHERE v.CompID = :CompID)");

} // namespace

TdmlVehicle_D::TdmlVehicle_D(QObject* owner) : TdmlBaseDBExp(owner) {
    setObjectName(QStringLiteral("dmlVehicle_D"));
    qryClientData->setObjectName(QStringLiteral("qryVehicle"));
    DataSetProvider.setUpdateTable(QStringLiteral("Vehicle"));
    // "1 <> 1" matches no row, so the data set has its columns but no data until Open runs.
    qryData().setSql(kVehicleSelect + QStringLiteral(" AND 1 <> 1"));
    qryClientData->setFieldDefs(vehicleFields());
    // Routes every field change to FieldChanged; a null field is ignored.
    connect(qryClientData, &db::ClientDataSet::fieldChanged, this, [this](db::Field* field) {
        if (field)
            FieldChanged(*field);
    });
}

// These names go straight into the WHERE clause that SearchCondition builds, so each must be valid
// under the aliases of kVehicleSelect.
const QStringList& TdmlVehicle_D::SearchColumns() {
    static const QStringList columns{QStringLiteral("v.VehicleNumber"), QStringLiteral("c.ClientName"),
                                     QStringLiteral("v.VehicleBrand"), QStringLiteral("v.VehicleStyle")};
    return columns;
}

// The dialog's condition comes first, then the search. Parameters are bound after setSql. The text
// is trimmed: "  A12 " searches for "A12", and whitespace-only text adds no filter.
// condition.BindTo binds whatever parameters its own text uses.
void TdmlVehicle_D::Open(const QString& searchText, const QueryCondition& condition) {
    qryClientData->close();
    QString sql = kVehicleSelect;
    if (!condition.IsEmpty())
        sql += QStringLiteral(" AND ") + condition.Text();
    // Without a connection a default dialect is used, so the statement can still be built.
    const db::Dialect dialect = Connection ? Connection->dialect() : db::Dialect();
    const QString text = searchText.trimmed();
    if (!text.isEmpty())
        sql += QStringLiteral(" AND ") + SearchCondition(dialect, SearchColumns(), QStringLiteral("Search"));
    qryData().setSql(sql + QStringLiteral(" ORDER BY v.VehicleNumber"));
    qryData().bind(QStringLiteral("CompID"), GetCompID());
    if (!text.isEmpty())
        qryData().bind(QStringLiteral("Search"), SearchPattern(text));
    condition.BindTo(qryData());
    qryClientData->open();
}

// Names compare case-insensitively, but the name is returned as passed: "clientname" gives
// "c.clientname".
QString TdmlVehicle_D::QualifiedField(const QString& fieldName) {
    // Derived from the follower's ID: no column to name in a condition.
    if (fieldName.compare(QLatin1String("WXbind"), Qt::CaseInsensitive) == 0)
        return {};
    if (fieldName.compare(QLatin1String("ClientNumber"), Qt::CaseInsensitive) == 0 ||
        fieldName.compare(QLatin1String("ClientName"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("c.") + fieldName;
    return QStringLiteral("v.") + fieldName;
}

void TdmlVehicle_D::OpenClientVehicles(qint64 clientId, qint64 vehicleId) {
    qryClientData->close();
    // COALESCE turns a null ClientID into 0, so clientId 0 selects the vehicles that have no
    // client.
    QString sql = kVehicleSelect + QStringLiteral(" AND COALESCE(v.ClientID, 0) = :ClientID");
    if (vehicleId != 0)
        sql += QStringLiteral(" AND v.VehicleID = :VehicleID");
    qryData().setSql(sql + QStringLiteral(" ORDER BY v.VehicleNumber"));
    qryData().bind(QStringLiteral("CompID"), GetCompID());
    qryData().bind(QStringLiteral("ClientID"), clientId);
    if (vehicleId != 0)
        qryData().bind(QStringLiteral("VehicleID"), vehicleId);
    qryClientData->open();
}

// The base checks run first. VehicleRefusal receives the plate and the record's own VehicleID; any
// text it returns refuses the post.
bool TdmlVehicle_D::ValidateBeforePost() {
    if (!TdmlBaseDBExp::ValidateBeforePost())
        return false;
    const QString refusal = VehicleRefusal(*Connection, GetCompID(),
                                           qryClientData->value(QStringLiteral("VehicleNumber")).toString(),
                                           qryClientData->value(QStringLiteral("VehicleID")).toLongLong());
    if (!refusal.isEmpty()) {
        Refuse(TRuleOutcome::Refusal(refusal));
        return false;
    }
    return true;
}

// The base handler runs first, then these values override it. VehicleID is drawn only when a
// connection exists. Copying returns before the presets, so a copy keeps the plate and client it
// was copied with.
void TdmlVehicle_D::qryClientDataNewRecord(db::ClientDataSet& dataSet) {
    TdmlBaseDBExp::qryClientDataNewRecord(dataSet);
    dataSet.setValue(QStringLiteral("CompID"), GetCompID());
    if (Connection)
        dataSet.setValue(QStringLiteral("VehicleID"),
                         NextID(*Connection, GetCompID(), QStringLiteral("Vehicle")));
    dataSet.setValue(QStringLiteral("Disabled"), QStringLiteral("N"));
    dataSet.setValue(QStringLiteral("WXbind"), QStringLiteral("N"));
    if (Copying)
        return;
    dataSet.setValue(QStringLiteral("VehicleNumber"), PresetPlate);
    dataSet.setValue(QStringLiteral("ClientID"), PresetClientID);
    dataSet.setValue(QStringLiteral("ClientName"), PresetClientName);
    dataSet.setValue(QStringLiteral("ClientNumber"), PresetClientNumber);
}

// Plate and ID are read before the base handler runs; the card sync then uses those values.
void TdmlVehicle_D::qryClientDataAfterPost(db::ClientDataSet& dataSet) {
    // The vehicle and its cards' plate are saved together: a failure leaves both as they were.
    db::Transaction tx(*Connection);
    const qint64 vehicleId = dataSet.value(QStringLiteral("VehicleID")).toLongLong();
    const QString plate = dataSet.value(QStringLiteral("VehicleNumber")).toString();
    TdmlBaseDBExp::qryClientDataAfterPost(dataSet);
    SyncVehicleCards(*Connection, GetCompID(), vehicleId, plate);
    tx.commit();
}

// Changes outside editing are ignored. SpellCode follows every change of the plate.
void TdmlVehicle_D::FieldChanged(db::Field& field) {
    if (!qryClientData->isEditing())
        return;
    if (field.fieldName().compare(QLatin1String("VehicleNumber"), Qt::CaseInsensitive) == 0)
        qryClientData->setValue(QStringLiteral("SpellCode"), UpperSpellCode(field.asString()));
    else if (field.fieldName().compare(QLatin1String("Disabled"), Qt::CaseInsensitive) == 0)
        ApplyDisabledChange(*qryClientData);
}

#include "moc_TdmlVehicle_D.cpp"
