/*
 * The client list's data module: it opens the company's clients of type 'C', filtered either by an
 * advanced condition or by the quick search (member flag, text, vehicle filters), and loads two
 * detail lists for the current client, its vehicles and its settle bills. Vehicle filters are
 * applied through scratch rows in V_Vehicle, keyed by the module's temp ID; the list query then
 * keeps only clients with such a row. The two detail providers run on connTool until SetConnection
 * hands them the module's connection. While a row is edited, a name change rewrites SpellCode and
 * a Disabled change goes to ApplyDisabledChange; new rows draw their ClientID from the counter
 * "Client", and posts are refused with ClientRefusal's text.
 */
#include "TdmlClient_D.h"

#include "ClientUtils.h"
#include "FieldDefs.h"
#include "MessageBoxes.h"
#include "PublicUtils.h"
#include "Query.h"
#include "ScratchRun.h"
#include "SearchCondition.h"

#include <QDateTime>
#include <optional>

namespace {

// Every open appends its filters with " AND ...", so this text must keep ending in its WHERE
// clause; adding " AND 1 <> 1" gives an empty result that still carries every column.
const QString kSelect = QStringLiteral(
    "SELECT CompID, ClientID, ClientNumber, ClientName, SpellCode, ClientType, MemberSign, ClientSort,"
    " ClientStyle, Telephone, MobilePhone, Email, ZipCode, OtherContact, Address, Company, Occupation,"
    " Business, DriveCard, DriveCardCheck, Birthday, Interest, MemberGrade, TreatyInDate, TreatyOutDate,"
    " SMSGroup, InvoiceName, InvoiceAddress, AccountNumber, TaxNumber, Bank, CreditSign, MaxCredit, Area,"
    " Sex, ClientLinker, Linker, IDCardNumber, InitIntegral, ServiceIntegral, OtherIntegral, TotalIntegral,"
    " RemainIntegral, InitSum, BeforeSum, TotalSum, RemainSum, SellPriceType, StandPriceType,"
    " InitConsumeSum, ConsumeSun, IsShared, cDefine1, cDefine2, cDefine3, cDefine4, cDefine5, cDefine6,"
    " iDefine1, iDefine2, iDefine3, iDefine4, dDefine1, dDefine2, dDefine3, dDefine4, Memo, Disabled,"
    " DisabledTime, Creator, CreateTime, Updater, UpdateTime, ClientSource FROM Client c"
    " WHERE c.CompID = :CompID AND c.ClientType = 'C'");

// The vehicles of the company that pass the quick search's vehicle filters, one scratch row per
// owning client. A vehicle's model is looked up among the public models and the company's own.
const QString kFillScratch =
    QStringLiteral("INSERT INTO V_Vehicle (CompID, TempID, TimeStamp, ClientID) SELECT DISTINCT v.CompID,"
                   " CAST(:TempID AS bigint), %1, v.ClientID FROM Vehicle v"
                   " LEFT JOIN VehicleType t ON ((t.CompID = 0 AND t.IsPublic = 'Y') OR t.CompID = v.CompID)"
                   " AND t.VehicleStyle = v.VehicleStyle WHERE v.CompID = :CompID");

// A string field of the given size, visible unless told otherwise.
db::FieldDef text(const char* name, int size, const QString& label, bool visible = true) {
    return {
        .name = name, .type = db::FieldType::String, .size = size, .displayLabel = label, .visible = visible};
}
// A date-time field, visible unless told otherwise.
db::FieldDef stamp(const char* name, const QString& label, bool visible = true) {
    return {.name = name, .type = db::FieldType::DateTime, .displayLabel = label, .visible = visible};
}
// A float field, always hidden; used for MaxCredit and the numeric reserved fields.
db::FieldDef number(const char* name, const QString& label) {
    return {.name = name, .type = db::FieldType::Float, .displayLabel = label, .visible = false};
}
// Balances kept by postings: shown, never written by the editor.
db::FieldDef balance(const char* name, const QString& label) {
    // Built on number(), so a balance field is hidden as well.
    db::FieldDef def = number(name, label);
    def.displayFormat = QStringLiteral("#,##0.00");
    // Left out of what a post writes, so saving a client cannot overwrite a balance changed
    // elsewhere meanwhile.
    def.inUpdate = false;
    return def;
}

} // namespace

// Both datasets and data sources take this module as their owner; the providers start on connTool.
TdmlClient_D::TdmlClient_D(QObject* owner)
    : TdmlBaseDBExp(owner), prvVehicle(&connTool, QStringLiteral("prvVehicle")),
      qryClientVehicle(new db::ClientDataSet(this)), dsVehicle(new db::DataSource(this, qryClientVehicle)),
      prvHistory(&connTool, QStringLiteral("prvHistory")), qryClientHistory(new db::ClientDataSet(this)),
      dsHistory(new db::DataSource(this, qryClientHistory)) {
    setObjectName(QStringLiteral("dmlClient_D"));
    qryClientVehicle->setObjectName(QStringLiteral("qryClientVehicle"));
    qryClientHistory->setObjectName(QStringLiteral("qryClientHistory"));
    qryClientVehicle->setProvider(&prvVehicle);
    qryClientHistory->setProvider(&prvHistory);
    // Posts of the client list are written to table Client.
    DataSetProvider.setUpdateTable(QStringLiteral("Client"));
    // An empty query lets the field definitions below be set before any search has run.
    qryData().setSql(kSelect + QStringLiteral(" AND 1 <> 1"));
    // CompID and ClientID form the key. ConsumeSun is spelled out instead of using balance()
    // because, unlike a balance, it stays visible.
    QVector<db::FieldDef> defs{
        {.name = "CompID", .type = db::FieldType::LargeInt, .inKey = true, .visible = false},
        {.name = "ClientID", .type = db::FieldType::LargeInt, .inKey = true, .visible = false},
        text("ClientNumber", 10, QStringLiteral("客户编号")),
        text("ClientName", 40, QStringLiteral("客户名称")),
        text("SpellCode", 40, QStringLiteral("助记码"), false),
        text("ClientType", 10, QStringLiteral("类型"), false),
        text("MemberSign", 1, QStringLiteral("会员")),
        text("ClientSort", 30, QStringLiteral("客户分类"), false),
        text("ClientStyle", 30, QStringLiteral("客户类型")),
        text("Telephone", 30, QStringLiteral("电话传真")),
        text("MobilePhone", 30, QStringLiteral("手机号码")),
        text("Email", 30, QStringLiteral("电子邮件"), false),
        text("ZipCode", 10, QStringLiteral("邮政编码"), false),
        text("OtherContact", 30, QStringLiteral("其它通讯方式"), false),
        text("Address", 30, QStringLiteral("通讯地址")),
        text("Company", 40, QStringLiteral("公司"), false),
        text("Occupation", 30, QStringLiteral("职业"), false),
        text("Business", 30, QStringLiteral("行业"), false),
        text("DriveCard", 30, QStringLiteral("驾驶证号"), false),
        stamp("DriveCardCheck", QStringLiteral("年审日期"), false),
        stamp("Birthday", QStringLiteral("生日")),
        text("Interest", 80, QStringLiteral("兴趣"), false),
        text("MemberGrade", 30, QStringLiteral("会员等级"), false),
        stamp("TreatyInDate", QStringLiteral("入会日期"), false),
        stamp("TreatyOutDate", QStringLiteral("入会到期"), false),
        text("SMSGroup", 30, QStringLiteral("短信群组"), false),
        text("InvoiceName", 40, QStringLiteral("开票名称"), false),
        text("InvoiceAddress", 40, QStringLiteral("开票地址"), false),
        text("AccountNumber", 30, QStringLiteral("帐号"), false),
        text("TaxNumber", 30, QStringLiteral("税号"), false),
        text("Bank", 40, QStringLiteral("开户银行"), false),
        text("CreditSign", 1, QStringLiteral("允许欠账"), false),
        number("MaxCredit", QStringLiteral("挂账上限")),
        text("Area", 30, QStringLiteral("地区"), false),
        text("Sex", 10, QStringLiteral("性别")),
        text("ClientLinker", 10, QStringLiteral("联系人")),
        text("Linker", 10, QStringLiteral("责任顾问"), false),
        text("IDCardNumber", 20, QStringLiteral("身份证号"), false),
        balance("InitIntegral", QStringLiteral("初始积分")),
        balance("ServiceIntegral", QStringLiteral("项目积分")),
        balance("OtherIntegral", QStringLiteral("其它积分")),
        balance("TotalIntegral", QStringLiteral("总积分")),
        balance("RemainIntegral", QStringLiteral("剩余积分")),
        balance("InitSum", QStringLiteral("期初欠款")),
        balance("BeforeSum", QStringLiteral("已支付欠款")),
        balance("TotalSum", QStringLiteral("总欠款")),
        balance("RemainSum", QStringLiteral("剩余欠款")),
        text("SellPriceType", 20, QStringLiteral("销价选择"), false),
        text("StandPriceType", 20, QStringLiteral("项目金额选择"), false),
        balance("InitConsumeSum", QStringLiteral("期初消费金额")),
        {.name = "ConsumeSun",
         .type = db::FieldType::Float,
         .displayLabel = QStringLiteral("消费总额"),
         .displayFormat = QStringLiteral("#,##0.00"),
         .inUpdate = false},
        text("IsShared", 1, QStringLiteral("共享"), false),
        text("cDefine1", 30, QStringLiteral("字符型预留字段1"), false),
        text("cDefine2", 30, QStringLiteral("字符型预留字段2"), false),
        text("cDefine3", 60, QStringLiteral("字符型预留字段3"), false),
        text("cDefine4", 60, QStringLiteral("字符型预留字段4"), false),
        text("cDefine5", 100, QStringLiteral("字符型预留字段5"), false),
        text("cDefine6", 100, QStringLiteral("字符型预留字段6"), false),
        number("iDefine1", QStringLiteral("数值型预留字段1")),
        number("iDefine2", QStringLiteral("数值型预留字段2")),
        number("iDefine3", QStringLiteral("数值型预留字段3")),
        number("iDefine4", QStringLiteral("数值型预留字段4")),
        stamp("dDefine1", QStringLiteral("日期型预留字段1"), false),
        stamp("dDefine2", QStringLiteral("日期型预留字段2"), false),
        stamp("dDefine3", QStringLiteral("日期型预留字段3"), false),
        stamp("dDefine4", QStringLiteral("日期型预留字段4"), false),
    };
    // The shared stamp fields go after the reserved fields, with Memo first and Updater hidden;
    // ClientSource follows them, as it comes last in kSelect.
    defs += fielddefs::StampFieldDefs({.memoFirst = true, .hidden = {"Updater"}});
    defs << text("ClientSource", 20, QStringLiteral("客户来源"));
    qryClientData->setFieldDefs(defs);
    // Bound by CompID and ClientID in LoadDetail.
    prvVehicle.query().setSql(QStringLiteral(
        "SELECT VehicleID, VehicleNumber, VehicleBrand, VehicleStyle, VehicleColor, EnginNUmber, DownNumber,"
        " VINNumber, Driver, DriverContact, CheckDate, InsuranceCheck, NextCare, NextCareKilo, Memo, "
        "Disabled,"
        " DisabledTime FROM Vehicle WHERE CompID = :CompID AND ClientID = :ClientID ORDER BY VehicleNumber"));
    // The bills are found through the vehicle each bill names, joined to the vehicles the client
    // owns now, so a vehicle's bills follow its current owner.
    prvHistory.query().setSql(QStringLiteral(
        "SELECT b.BillID, b.BillNumber, b.BillDate, b.SellDeptID, d.DeptName, b.VehicleID, h.VehicleNumber,"
        " b.TotalMoney, b.PaidMoney, b.BillStyle FROM SettleBill b"
        " JOIN Vehicle h ON h.CompID = b.CompID AND h.VehicleID = b.VehicleID"
        " LEFT JOIN Dept d ON d.CompID = b.CompID AND d.DeptID = b.SellDeptID"
        " WHERE b.CompID = :CompID AND h.ClientID = :ClientID ORDER BY b.BillDate, b.BillID"));
    // Only reacts while the row is edited, so opening or scrolling the list never rewrites
    // SpellCode or reapplies Disabled.
    connect(qryClientData, &db::ClientDataSet::fieldChanged, this, [this](db::Field* field) {
        if (!field || !qryClientData->isEditing())
            return;
        if (field->fieldName() == QLatin1String("ClientName"))
            qryClientData->setValue(QStringLiteral("SpellCode"), UpperSpellCode(field->asString()));
        else if (field->fieldName() == QLatin1String("Disabled"))
            ApplyDisabledChange(*qryClientData);
    });
}

// Closes the detail datasets before the members they read from are destroyed.
TdmlClient_D::~TdmlClient_D() {
    qryClientVehicle->close();
    qryClientHistory->close();
}

// A null connection falls back to connTool, so the detail providers always have a connection.
void TdmlClient_D::SetConnection(db::Connection* connection) {
    TdmlBaseDBExp::SetConnection(connection);
    prvVehicle.setConnection(connection ? connection : &connTool);
    prvHistory.setConnection(connection ? connection : &connTool);
}

// Aliased with "c.", matching the alias kSelect gives Client; built once and shared by every call.
const QStringList& TdmlClient_D::SearchColumns() {
    static const QStringList columns{QStringLiteral("c.ClientName"), QStringLiteral("c.MobilePhone"),
                                     QStringLiteral("c.SpellCode")};
    return columns;
}

// Quick-search overload: the other ClientSearch fields keep their defaults.
void TdmlClient_D::Open(int member, const QString& plate, const QString& search) {
    ClientSearch s;
    s.Member = member;
    s.Plate = plate;
    s.Search = search;
    Open(s);
}

// A nonzero Mode uses the advanced condition alone, and the member, text and vehicle filters are
// ignored; Mode 0 builds the quick search.
void TdmlClient_D::Open(const ClientSearch& search) {
    qryClientData->close();
    const db::Dialect dialect = Connection ? Connection->dialect() : db::Dialect();
    QString sql = kSelect;
    QVariantMap params{{QStringLiteral("CompID"), GetCompID()}};
    // Without a connection the vehicle filters are dropped, since the scratch rows cannot be
    // written.
    const bool byVehicle = search.HasVehicleFilter() && Connection;
    // The run's scratch rows go again when the list has opened, also when anything failed.
    std::optional<ScratchRun> run;
    if (search.Mode != 0) {
        if (!search.Condition.IsEmpty())
            sql += QStringLiteral(" AND ") + search.Condition.Text();
    } else {
        // A missing MemberSign counts as 'N', so such clients appear among the non-members; any
        // other Member value adds no condition.
        if (search.Member == ClientSearch::NoMember)
            sql += QStringLiteral(" AND COALESCE(c.MemberSign, 'N') = 'N'");
        else if (search.Member == ClientSearch::Members)
            sql += QStringLiteral(" AND COALESCE(c.MemberSign, 'N') = 'Y'");
        const QString text = search.Search.trimmed();
        if (!text.isEmpty()) {
            sql +=
                QStringLiteral(" AND ") + SearchCondition(dialect, SearchColumns(), QStringLiteral("Search"));
            // The pattern comes from SearchPattern, and the condition is shared by all three
            // columns through the one parameter.
            params.insert(QStringLiteral("Search"), SearchPattern(text));
        }
        if (byVehicle) {
            // The temp ID is drawn on the first vehicle search and reused by every later one of
            // this module.
            if (tempId_ == 0)
                tempId_ = NewTempID(*Connection, GetCompID());
            run.emplace(*Connection, GetCompID(), tempId_, QStringList{QStringLiteral("V_Vehicle")});
            // The scratch rows carry the run's date at midnight as their time stamp.
            FillVehicleScratch(search, QDateTime(run->Stamp(), QTime(0, 0)));
            sql += QStringLiteral(" AND EXISTS (SELECT 1 FROM V_Vehicle t WHERE t.CompID = c.CompID AND"
                                  " t.TempID = :TempID AND t.ClientID = c.ClientID)");
            params.insert(QStringLiteral("TempID"), tempId_);
        }
    }
    // ClientID breaks ties, so clients that share a number keep a steady order.
    qryData().setSql(sql + QStringLiteral(" ORDER BY c.ClientNumber, c.ClientID"));
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        qryData().bind(it.key(), it.value());
    // The condition binds its own parameters after the fixed ones.
    if (search.Mode != 0)
        search.Condition.BindTo(qryData());
    qryClientData->open();
}

// Inserts one row per client owning at least one matching vehicle, DISTINCT collapsing clients
// with several. A zero price bound adds no condition. A model passes a bound when its minimum or
// its maximum price meets it, and a vehicle without a model counts its prices as 0. Example: a
// model priced 80000 to 120000 passes PriceFrom 100000 (max 120000 >= 100000) and PriceTo 90000
// (min 80000 <= 90000).
void TdmlClient_D::FillVehicleScratch(const ClientSearch& search, const QDateTime& stamp) {
    const db::Dialect dialect = Connection->dialect();
    // The stamp goes in as the dialect's cast of :Stamp, so the same insert text serves every
    // dialect.
    QString sql = kFillScratch.arg(dialect.castDateTime(QStringLiteral(":Stamp")));
    QVariantMap params{{QStringLiteral("CompID"), GetCompID()},
                       {QStringLiteral("TempID"), tempId_},
                       {QStringLiteral("Stamp"), stamp}};
    if (const QString plate = search.Plate.trimmed(); !plate.isEmpty()) {
        sql += QStringLiteral(" AND ") +
               SearchCondition(dialect, {QStringLiteral("v.VehicleNumber")}, QStringLiteral("Plate"));
        params.insert(QStringLiteral("Plate"), SearchPattern(plate));
    }
    if (const QString style = search.VehicleStyle.trimmed(); !style.isEmpty()) {
        sql += QStringLiteral(" AND ") +
               SearchCondition(dialect, {QStringLiteral("v.VehicleStyle")}, QStringLiteral("Style"));
        params.insert(QStringLiteral("Style"), SearchPattern(style));
    }
    if (search.PriceFrom != 0) {
        sql += QStringLiteral(" AND (COALESCE(t.MinPrice, 0) >= :PriceFrom OR COALESCE(t.MaxPrice, 0) >="
                              " :PriceFrom)");
        params.insert(QStringLiteral("PriceFrom"), search.PriceFrom);
    }
    if (search.PriceTo != 0) {
        sql += QStringLiteral(
            " AND (COALESCE(t.MinPrice, 0) <= :PriceTo OR COALESCE(t.MaxPrice, 0) <= :PriceTo)");
        params.insert(QStringLiteral("PriceTo"), search.PriceTo);
    }
    // Runs at once on the module's connection, before the list query that reads the rows.
    db::Query fill(*Connection, sql);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        fill.bind(it.key(), it.value());
    fill.exec();
}

// Reopens the list with no rows but all columns, for instance before a first search; CompID is
// still bound because kSelect uses it.
void TdmlClient_D::OpenEmpty() {
    qryClientData->close();
    qryData().setSql(kSelect + QStringLiteral(" AND 1 <> 1"));
    qryData().bind(QStringLiteral("CompID"), GetCompID());
    qryClientData->open();
}

// Page 0 loads the vehicles; any other page loads the bill history. Only the chosen dataset is
// closed and reopened.
void TdmlClient_D::LoadDetail(int page) {
    db::ClientDataSet* ds = page == 0 ? qryClientVehicle : qryClientHistory;
    db::Provider& provider = page == 0 ? prvVehicle : prvHistory;
    ds->close();
    // No client to show when the list is closed, empty, or on a row being inserted, whose ClientID
    // is not saved yet.
    const bool none = !qryClientData->active() || qryClientData->recordCount() == 0 ||
                      qryClientData->state() == db::DataSetState::Insert;
    provider.query().bind(QStringLiteral("CompID"), GetCompID());
    // In those cases a fixed ID is bound in place of the current row's.
    provider.query().bind(QStringLiteral("ClientID"),
                          none ? qint64(-2147483646)
                               : qryClientData->value(QStringLiteral("ClientID")).toLongLong());
    ds->open();
}

// Does nothing outside editing or without a connection; the current number goes to
// NextClientNumber, and the number it returns replaces the field.
void TdmlClient_D::AssignClientNumber() {
    if (!Connection || !qryClientData->isEditing())
        return;
    const QString current = qryClientData->value(QStringLiteral("ClientNumber")).toString();
    qryClientData->setValue(QStringLiteral("ClientNumber"),
                            NextClientNumber(*Connection, GetCompID(), current));
}

// The base checks run first; then ClientRefusal judges number and name, and any refusal text is
// shown and the post refused.
bool TdmlClient_D::ValidateBeforePost() {
    if (!TdmlBaseDBExp::ValidateBeforePost())
        return false;
    const QString refusal = ClientRefusal(qryClientData->value(QStringLiteral("ClientNumber")).toString(),
                                          qryClientData->value(QStringLiteral("ClientName")).toString());
    if (refusal.isEmpty())
        return true;
    ShowInfoBox(refusal);
    return false;
}

// The base defaults are applied first, then the company's values. Without a connection ClientID
// stays unset; the flags default to 'N', the client type to 'C'.
void TdmlClient_D::qryClientDataNewRecord(db::ClientDataSet& dataSet) {
    TdmlBaseDBExp::qryClientDataNewRecord(dataSet);
    dataSet.setValue(QStringLiteral("CompID"), GetCompID());
    if (Connection)
        dataSet.setValue(QStringLiteral("ClientID"),
                         NextID(*Connection, GetCompID(), QStringLiteral("Client")));
    dataSet.setValue(QStringLiteral("Disabled"), QStringLiteral("N"));
    dataSet.setValue(QStringLiteral("MemberSign"), QStringLiteral("N"));
    dataSet.setValue(QStringLiteral("Sex"), QStringLiteral("男"));
    dataSet.setValue(QStringLiteral("ClientType"), QStringLiteral("C"));
}
