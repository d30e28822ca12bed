/*
 * Backs the vehicle list: it defines the fields of the Vehicle query, opens it either by free text
 * plus a query condition or by one client's vehicles, and checks, fills and saves single rows.
 * Every open closes qryClientData, rebuilds the SQL from kSelect, binds CompID and any optional
 * parameters, then reopens, so each bound name must match a placeholder added in the same call.
 * Rows are written back to the Vehicle table through DataSetProvider. Client columns and WXbind
 * come from the join or the CASE and are kept out of the update. Plate and Disabled edits are
 * routed through FieldChanged.
 */
#include "TdmlVehicle_D.h"

#include "ClientUtils.h"
#include "FieldDefs.h"
#include "MessageBoxes.h"
#include "PublicUtils.h"
#include "SearchCondition.h"
#include "Transaction.h"

namespace {

// Each open appends to this text, so it must end inside the WHERE clause, and every caller binds
// :CompID. The LEFT JOIN keeps vehicles that have no client, with null client number and name.
// WXbind is 'Y' for any non-empty OpenID and 'N' for null or empty.
const QString kSelect = QStringLiteral(
    "SELECT v.CompID, v.VehicleID, v.VehicleNumber, v.SpellCode, v.ClientID, c.ClientNumber, c.ClientName,"
    " v.VehicleBrand, v.VehicleStyle, v.VehicleColor, v.EnginNUmber, v.DownNumber, v.VINNumber, v.PassNumber,"
    " v.DriveNumber, v.GearBoxNumber, v.Driver, v.DriverContact, v.FactoryDate, v.BuyDate, v.CheckDate,"
    " v.FirstCare, v.InsuranceCheck, v.PoadCheck, v.NextCare, v.NextCareKilo, v.cDefine1, v.cDefine2,"
    " v.cDefine3, v.cDefine4, v.cDefine5, v.cDefine6, v.iDefine1, v.iDefine2, v.iDefine3, v.dDefine1,"
    " v.dDefine2, v.dDefine3, v.Memo, v.Disabled,"
    " v.DisabledTime, v.Creator, v.CreateTime, v.Updater, v.UpdateTime,"
    " CASE WHEN COALESCE(v.OpenID, '') <> '' THEN 'Y' ELSE 'N' END AS WXbind"
    " FROM Vehicle v LEFT JOIN Client c ON c.CompID = v.CompID AND c.ClientID = v.ClientID"
    " WHERE v.CompID = :CompID");

// String field of the given size, visible by default, so hidden columns pass false.
db::FieldDef text(const char* name, int size, const QString& label, bool visible = true) {
    return {
        .name = name, .type = db::FieldType::String, .size = size, .displayLabel = label, .visible = visible};
}
// Date-time field that is hidden unless visible is true; no call here passes it, so every stamp
// field starts hidden.
db::FieldDef stamp(const char* name, const QString& label, bool visible = false) {
    return {.name = name, .type = db::FieldType::DateTime, .displayLabel = label, .visible = visible};
}
// Float field that is always hidden.
db::FieldDef number(const char* name, const QString& label) {
    return {.name = name, .type = db::FieldType::Float, .displayLabel = label, .visible = false};
}
// Keeps a definition out of the update (inUpdate false) and leaves its visibility as given, so
// ClientNumber stays hidden. It is used for values that come from the join or the CASE, not from
// Vehicle.
db::FieldDef shown(db::FieldDef def) {
    def.inUpdate = false;
    return def;
}

} // namespace

TdmlVehicle_D::TdmlVehicle_D(QObject* owner) : TdmlBaseDBExp(owner) {
    setObjectName(QStringLiteral("dmlVehicle_D"));
    qryClientData->setObjectName(QStringLiteral("qryVehicle"));
    DataSetProvider.setUpdateTable(QStringLiteral("Vehicle"));
    // The added condition is never true, so anything that opens the dataset before Open sees the
    // full column set with no rows.
    qryData().setSql(kSelect + QStringLiteral(" AND 1 <> 1"));
    // CompID and VehicleID are the key fields (inKey) that identify a row when it is posted.
    QVector<db::FieldDef> defs{
        {.name = "CompID", .type = db::FieldType::LargeInt, .inKey = true, .visible = false},
        {.name = "VehicleID", .type = db::FieldType::LargeInt, .inKey = true, .visible = false},
        text("VehicleNumber", 20, QStringLiteral("车牌号")),
        text("SpellCode", 20, QStringLiteral("助记码"), false),
        {.name = "ClientID", .type = db::FieldType::LargeInt, .visible = false},
        shown(text("ClientNumber", 10, QStringLiteral("客户编码"), false)),
        shown(text("ClientName", 40, QStringLiteral("客户名称"))),
        text("VehicleBrand", 30, QStringLiteral("品牌")),
        text("VehicleStyle", 30, QStringLiteral("车型")),
        text("VehicleColor", 20, QStringLiteral("颜色"), false),
        text("EnginNUmber", 30, QStringLiteral("发动机号"), false),
        text("DownNumber", 30, QStringLiteral("车架号"), false),
        text("VINNumber", 30, QStringLiteral("VIN号"), false),
        text("PassNumber", 30, QStringLiteral("合格证号"), false),
        text("DriveNumber", 30, QStringLiteral("行驶证号"), false),
        text("GearBoxNumber", 30, QStringLiteral("变速箱号"), false),
        text("Driver", 20, QStringLiteral("送修人")),
        text("DriverContact", 30, QStringLiteral("联系方式")),
        stamp("FactoryDate", QStringLiteral("出厂日期")),
        stamp("BuyDate", QStringLiteral("购车日期")),
        stamp("CheckDate", QStringLiteral("年检日期")),
        stamp("FirstCare", QStringLiteral("首保日期")),
        stamp("InsuranceCheck", QStringLiteral("最早保险到期")),
        stamp("PoadCheck", QStringLiteral("交强险到期")),
        stamp("NextCare", QStringLiteral("下次保养日期")),
        {.name = "NextCareKilo",
         .type = db::FieldType::Float,
         .displayLabel = QStringLiteral("下次保养公里数"),
         .visible = false},
        text("cDefine1", 30, QStringLiteral("字符型预留字段1"), false),
        text("cDefine2", 30, QStringLiteral("字符型预留字段2"), false),
        text("cDefine3", 60, QStringLiteral("字符型预留字段3"), false),
        text("cDefine4", 60, QStringLiteral("字符型预留字段4"), false),
        text("cDefine5", 250, QStringLiteral("字符型预留字段5"), false),
        text("cDefine6", 250, QStringLiteral("字符型预留字段6"), false),
        number("iDefine1", QStringLiteral("数值型预留字段1")),
        number("iDefine2", QStringLiteral("数值型预留字段2")),
        number("iDefine3", QStringLiteral("数值型预留字段3")),
        stamp("dDefine1", QStringLiteral("日期型预留字段1")),
        stamp("dDefine2", QStringLiteral("日期型预留字段2")),
        stamp("dDefine3", QStringLiteral("日期型预留字段3")),
    };
    // Adds the shared stamp definitions after the reserved fields; the four audit columns named in
    // hidden are not shown.
    defs += fielddefs::StampFieldDefs({.creator = "创建人",
                                       .createTime = "创建时间",
                                       .memoFirst = true,
                                       .hidden = {"Creator", "CreateTime", "Updater", "UpdateTime"}});
    // WXbind comes last: one character, shown, and never written.
    defs << shown(text("WXbind", 1, QStringLiteral("微信绑定")));
    qryClientData->setFieldDefs(defs);
    // Null field pointers are ignored; FieldChanged itself acts only while editing.
    connect(qryClientData, &db::ClientDataSet::fieldChanged, this, [this](db::Field* field) {
        if (field)
            FieldChanged(*field);
    });
}

// Built once as a function-local static. The v. and c. prefixes are the aliases used in kSelect,
// so this list must follow any change to them.
const QStringList& TdmlVehicle_D::SearchColumns() {
    static const QStringList columns{QStringLiteral("v.VehicleNumber"), QStringLiteral("c.ClientName"),
                                     QStringLiteral("v.VehicleBrand"), QStringLiteral("v.VehicleStyle")};
    return columns;
}

// Adds the caller's condition, then a search over SearchColumns when the trimmed text is not
// blank, and sorts by plate. Whitespace-only text adds no filter, so "  " lists every vehicle of
// the company that the condition allows. The bound pattern uses the trimmed text.
void TdmlVehicle_D::Open(const QString& searchText, const QueryCondition& condition) {
    qryClientData->close();
    QString sql = kSelect;
    if (!condition.IsEmpty())
        sql += QStringLiteral(" AND ") + condition.Text();
    // Without a connection, a default dialect is used to phrase the search condition.
    const db::Dialect dialect = Connection ? Connection->dialect() : db::Dialect();
    const QString text = searchText.trimmed();
    if (!text.isEmpty())
        sql += QStringLiteral(" AND ") + SearchCondition(dialect, SearchColumns(), QStringLiteral("Search"));
    qryData().setSql(sql + QStringLiteral(" ORDER BY v.VehicleNumber"));
    qryData().bind(QStringLiteral("CompID"), GetCompID());
    if (!text.isEmpty())
        qryData().bind(QStringLiteral("Search"), SearchPattern(text));
    // The condition binds its own parameters after the SQL is final and before the open.
    condition.BindTo(qryData());
    qryClientData->open();
}

// Maps a dataset field to a column a condition can use. WXbind gives an empty string, ClientNumber
// and ClientName go to the Client alias c, and everything else goes to v. Matching ignores case
// but the result keeps the caller's spelling, so "clientname" gives "c.clientname".
QString TdmlVehicle_D::QualifiedField(const QString& fieldName) {
    // Derived from the follower's ID: no column to name in a condition.
    if (fieldName.compare(QLatin1String("WXbind"), Qt::CaseInsensitive) == 0)
        return {};
    if (fieldName.compare(QLatin1String("ClientNumber"), Qt::CaseInsensitive) == 0 ||
        fieldName.compare(QLatin1String("ClientName"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("c.") + fieldName;
    return QStringLiteral("v.") + fieldName;
}

// vehicleId 0 lists all of the client's vehicles; any other value narrows the list to that one.
// COALESCE turns a null ClientID into 0, so clientId 0 lists the vehicles that have no client.
void TdmlVehicle_D::OpenClientVehicles(qint64 clientId, qint64 vehicleId) {
    qryClientData->close();
    QString sql = kSelect + QStringLiteral(" AND COALESCE(v.ClientID, 0) = :ClientID");
    if (vehicleId != 0)
        sql += QStringLiteral(" AND v.VehicleID = :VehicleID");
    qryData().setSql(sql + QStringLiteral(" ORDER BY v.VehicleNumber"));
    qryData().bind(QStringLiteral("CompID"), GetCompID());
    qryData().bind(QStringLiteral("ClientID"), clientId);
    if (vehicleId != 0)
        qryData().bind(QStringLiteral("VehicleID"), vehicleId);
    qryClientData->open();
}

// The base checks run first. Then VehicleRefusal gets the row's plate and VehicleID, and any
// non-empty text it returns is shown and stops the post. This needs Connection to be set.
bool TdmlVehicle_D::ValidateBeforePost() {
    if (!TdmlBaseDBExp::ValidateBeforePost())
        return false;
    const QString refusal = VehicleRefusal(*Connection, GetCompID(),
                                           qryClientData->value(QStringLiteral("VehicleNumber")).toString(),
                                           qryClientData->value(QStringLiteral("VehicleID")).toLongLong());
    if (!refusal.isEmpty()) {
        ShowInfoBox(refusal);
        return false;
    }
    return true;
}

// Base defaults come first, then CompID and, only when there is a connection, a fresh VehicleID
// from NextID for the Vehicle table. Disabled and WXbind start as 'N'. When Copying is set the
// function returns before the Preset plate and client values are applied.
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

void TdmlVehicle_D::qryClientDataAfterPost(db::ClientDataSet& dataSet) {
    // The vehicle and its cards' plate are saved together: a failure leaves both as they were.
    db::Transaction tx(*Connection);
    // The ID and plate are read from the posted row before the base handling runs, and
    // SyncVehicleCards uses them inside the same transaction.
    const qint64 vehicleId = dataSet.value(QStringLiteral("VehicleID")).toLongLong();
    const QString plate = dataSet.value(QStringLiteral("VehicleNumber")).toString();
    TdmlBaseDBExp::qryClientDataAfterPost(dataSet);
    SyncVehicleCards(*Connection, GetCompID(), vehicleId, plate);
    tx.commit();
}

// Acts only while qryClientData reports editing, so rows being loaded are not rewritten. A plate
// change recomputes SpellCode with UpperSpellCode, and a Disabled change goes to
// ApplyDisabledChange. Field names are compared without case.
void TdmlVehicle_D::FieldChanged(db::Field& field) {
    if (!qryClientData->isEditing())
        return;
    if (field.fieldName().compare(QLatin1String("VehicleNumber"), Qt::CaseInsensitive) == 0)
        qryClientData->setValue(QStringLiteral("SpellCode"), UpperSpellCode(field.asString()));
    else if (field.fieldName().compare(QLatin1String("Disabled"), Qt::CaseInsensitive) == 0)
        ApplyDisabledChange(*qryClientData);
}
