/*
 * Lists and edits the company's clients, with two detail pages for their vehicles and their
 * settlement bills. Open builds its condition from a ClientSearch. In a non-zero mode it uses the
 * dialog's condition. In mode 0 it uses the member flag and the text search, and applies vehicle
 * filters by filling the scratch table V_Vehicle inside a ScratchRun and testing it with EXISTS.
 * LoadDetail opens one detail page at a time for the current client. While a client is being
 * edited, a name change refreshes SpellCode and a Disabled change goes to ApplyDisabledChange.
 */
#include "TdmlClient_D.h"

#include "ClientUtils.h"
#include "FieldDefs.h"
#include "PublicUtils.h"
#include "Query.h"
#include "ScratchRun.h"
#include "SearchCondition.h"

#include <QDateTime>
#include <optional>

namespace {

using namespace fielddefs;

// The vehicles of the company that pass the quick search's vehicle filters, one scratch row per
// owning client. A vehicle's model is looked up among the public models and the company's own.
const QString kFillScratch = QStringLiteral(R"(INSERT INTO V_Vehicle (CompID, TempID, TimeStamp, ClientID)
        SELECT DISTINCT v.CompID, CAST(:TempID AS bigint), %1, v.ClientID
        FROM Vehicle v
        LEFT JOIN VehicleType t ON ((t.CompID = 0 AND t.IsPublic = 'Y') OR t.CompID = v.CompID)
            AND t.VehicleStyle = v.VehicleStyle
        WHERE v.CompID = :CompID)");

// The joined balance columns are loaded with the client but are marked as joined; ClientSource
// follows the stamp columns.
QVector<db::FieldDef> clientFields() {
    QVector<db::FieldDef> defs{
        hidden(key(id("CompID"))),
        hidden(key(id("ClientID"))),
        text("ClientNumber", 10, "客户编号"),
        text("ClientName", 40, "客户名称"),
        hidden(text("SpellCode", 40, "助记码")),
        hidden(text("ClientType", 10, "类型")),
        text("MemberSign", 1, "会员"),
        hidden(text("ClientSort", 30, "客户分类")),
        text("ClientStyle", 30, "客户类型"),
        text("Telephone", 30, "电话传真"),
        text("MobilePhone", 30, "手机号码"),
        hidden(text("Email", 30, "电子邮件")),
        hidden(text("ZipCode", 10, "邮政编码")),
        hidden(text("OtherContact", 30, "其它通讯方式")),
        text("Address", 30, "通讯地址"),
        hidden(text("Company", 40, "公司")),
        hidden(text("Occupation", 30, "职业")),
        hidden(text("Business", 30, "行业")),
        hidden(text("DriveCard", 30, "驾驶证号")),
        hidden(dateTime("DriveCardCheck", "年审日期")),
        dateTime("Birthday", "生日"),
        hidden(text("Interest", 80, "兴趣")),
        hidden(text("MemberGrade", 30, "会员等级")),
        hidden(dateTime("TreatyInDate", "入会日期")),
        hidden(dateTime("TreatyOutDate", "入会到期")),
        hidden(text("SMSGroup", 30, "短信群组")),
        hidden(text("InvoiceName", 40, "开票名称")),
        hidden(text("InvoiceAddress", 40, "开票地址")),
        hidden(text("AccountNumber", 30, "帐号")),
        hidden(text("TaxNumber", 30, "税号")),
        hidden(text("Bank", 40, "开户银行")),
        hidden(text("CreditSign", 1, "允许欠账")),
        hidden(money("MaxCredit", "挂账上限")),
        hidden(text("Area", 30, "地区")),
        text("Sex", 10, "性别"),
        text("ClientLinker", 10, "联系人"),
        hidden(text("Linker", 10, "责任顾问")),
        hidden(text("IDCardNumber", 20, "身份证号")),
        // Balances kept by postings: read, never written by the editor.
        hidden(joined(amount("InitIntegral", "初始积分"))),
        hidden(joined(amount("ServiceIntegral", "项目积分"))),
        hidden(joined(amount("OtherIntegral", "其它积分"))),
        hidden(joined(amount("TotalIntegral", "总积分"))),
        hidden(joined(amount("RemainIntegral", "剩余积分"))),
        hidden(joined(amount("InitSum", "期初欠款"))),
        hidden(joined(amount("BeforeSum", "已支付欠款"))),
        hidden(joined(amount("TotalSum", "总欠款"))),
        hidden(joined(amount("RemainSum", "剩余欠款"))),
        hidden(text("SellPriceType", 20, "销价选择")),
        hidden(text("StandPriceType", 20, "项目金额选择")),
        hidden(joined(amount("InitConsumeSum", "期初消费金额"))),
        joined(amount("ConsumeSun", "消费总额")),
        hidden(text("IsShared", 1, "共享")),
        hidden(text("cDefine1", 30, "字符型预留字段1")),
        hidden(text("cDefine2", 30, "字符型预留字段2")),
        hidden(text("cDefine3", 60, "字符型预留字段3")),
        hidden(text("cDefine4", 60, "字符型预留字段4")),
        hidden(text("cDefine5", 100, "字符型预留字段5")),
        hidden(text("cDefine6", 100, "字符型预留字段6")),
        hidden(number("iDefine1", "数值型预留字段1")),
        hidden(number("iDefine2", "数值型预留字段2")),
        hidden(number("iDefine3", "数值型预留字段3")),
        hidden(number("iDefine4", "数值型预留字段4")),
        hidden(dateTime("dDefine1", "日期型预留字段1")),
        hidden(dateTime("dDefine2", "日期型预留字段2")),
        hidden(dateTime("dDefine3", "日期型预留字段3")),
        hidden(dateTime("dDefine4", "日期型预留字段4")),
    };
    defs += StampFieldDefs({.memoFirst = true, .hidden = {"Updater"}});
    defs << text("ClientSource", 20, "客户来源");
    return defs;
}

// Only rows with ClientType 'C' are listed, which is the value qryClientDataNewRecord gives a new
// client.
const QString kClientSelect =
    QStringLiteral("SELECT ") + SelectList(clientFields()) +
    QStringLiteral(" FROM Client c WHERE c.CompID = :CompID AND c.ClientType = 'C'");

} // namespace

// Both detail providers start on connTool until SetConnection hands them the real connection.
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
    DataSetProvider.setUpdateTable(QStringLiteral("Client"));
    qryData().setSql(kClientSelect + QStringLiteral(" AND 1 <> 1"));
    qryClientData->setFieldDefs(clientFields());
    prvVehicle.query().setSql(QStringLiteral(
        R"(SELECT VehicleID, VehicleNumber, VehicleBrand, VehicleStyle, VehicleColor, EnginNUmber,
                DownNumber, VINNumber, Driver, DriverContact, CheckDate, InsuranceCheck, NextCare,
                NextCareKilo, Memo, Disabled, DisabledTime
            FROM Vehicle
            WHERE CompID = :CompID AND ClientID = :ClientID
            ORDER BY VehicleNumber)"));
    // The inner join on Vehicle lists only bills whose vehicle currently belongs to the client; a
    // bill whose vehicle row is missing drops out.
    prvHistory.query().setSql(QStringLiteral(
        R"(SELECT b.BillID, b.BillNumber, b.BillDate, b.SellDeptID, d.DeptName, b.VehicleID,
                h.VehicleNumber, b.TotalMoney, b.PaidMoney, b.BillStyle
            FROM SettleBill b
            JOIN Vehicle h ON h.CompID = b.CompID AND h.VehicleID = b.VehicleID
            LEFT JOIN Dept d ON d.CompID = b.CompID AND d.DeptID = b.SellDeptID
            WHERE b.CompID = :CompID AND h.ClientID = :ClientID
            ORDER BY b.BillDate, b.BillID)"));
    connect(qryClientData, &db::ClientDataSet::fieldChanged, this, [this](db::Field* field) {
        // Acting only while editing keeps loaded or scrolled rows from rewriting SpellCode.
        if (!field || !qryClientData->isEditing())
            return;
        if (field->fieldName() == QLatin1String("ClientName"))
            qryClientData->setValue(QStringLiteral("SpellCode"), UpperSpellCode(field->asString()));
        else if (field->fieldName() == QLatin1String("Disabled"))
            ApplyDisabledChange(*qryClientData);
    });
}

TdmlClient_D::~TdmlClient_D() {
    qryClientVehicle->close();
    qryClientHistory->close();
}

void TdmlClient_D::SetConnection(db::Connection* connection) {
    TdmlBaseDBExp::SetConnection(connection);
    // A null connection sends both detail providers back to connTool, so they always follow the
    // main provider.
    prvVehicle.setConnection(connection ? connection : &connTool);
    prvHistory.setConnection(connection ? connection : &connTool);
}

const QStringList& TdmlClient_D::SearchColumns() {
    static const QStringList columns{QStringLiteral("c.ClientName"), QStringLiteral("c.MobilePhone"),
                                     QStringLiteral("c.SpellCode")};
    return columns;
}

// Fields of the ClientSearch other than these three keep their default values.
void TdmlClient_D::Open(int member, const QString& plate, const QString& search) {
    ClientSearch s;
    s.Member = member;
    s.Plate = plate;
    s.Search = search;
    Open(s);
}

void TdmlClient_D::Open(const ClientSearch& search) {
    qryClientData->close();
    const db::Dialect dialect = Connection ? Connection->dialect() : db::Dialect();
    QString sql = kClientSelect;
    QVariantMap params{{QStringLiteral("CompID"), GetCompID()}};
    // Vehicle filters need a connection for the scratch table; without one they are dropped and
    // the list ignores them.
    const bool byVehicle = search.HasVehicleFilter() && Connection;
    // The run's scratch rows go again when the list has opened, also when anything failed.
    std::optional<ScratchRun> run;
    if (search.Mode != 0) {
        if (!search.Condition.IsEmpty())
            sql += QStringLiteral(" AND ") + search.Condition.Text();
    } else {
        // COALESCE counts a null MemberSign as 'N'; any Member value other than these two adds no
        // clause.
        if (search.Member == ClientSearch::NoMember)
            sql += QStringLiteral(" AND COALESCE(c.MemberSign, 'N') = 'N'");
        else if (search.Member == ClientSearch::Members)
            sql += QStringLiteral(" AND COALESCE(c.MemberSign, 'N') = 'Y'");
        const QString text = search.Search.trimmed();
        if (!text.isEmpty()) {
            sql +=
                QStringLiteral(" AND ") + SearchCondition(dialect, SearchColumns(), QStringLiteral("Search"));
            params.insert(QStringLiteral("Search"), SearchPattern(text));
        }
        if (byVehicle) {
            // The scratch ID is drawn once per module and reused by every later search.
            if (tempId_ == 0)
                tempId_ = NewTempID(*Connection, GetCompID());
            run.emplace(*Connection, GetCompID(), tempId_, QStringList{QStringLiteral("V_Vehicle")});
            // The stamp is midnight of the run's date.
            FillVehicleScratch(search, QDateTime(run->Stamp(), QTime(0, 0)));
            sql += QStringLiteral(R"( AND EXISTS (SELECT 1
                    FROM V_Vehicle t
                    WHERE t.CompID = c.CompID AND t.TempID = :TempID AND t.ClientID = c.ClientID))");
            params.insert(QStringLiteral("TempID"), tempId_);
        }
    }
    qryData().setSql(sql + QStringLiteral(" ORDER BY c.ClientNumber, c.ClientID"));
    qryData().bindAll(params);
    if (search.Mode != 0)
        search.Condition.BindTo(qryData());
    // The list opens while run is still alive, so EXISTS sees the scratch rows; they go when run
    // is destroyed at return.
    qryClientData->open();
}

void TdmlClient_D::FillVehicleScratch(const ClientSearch& search, const QDateTime& stamp) {
    const db::Dialect dialect = Connection->dialect();
    // %1 becomes the dialect's date-time cast of :Stamp; DISTINCT in the insert leaves one row per
    // client, however many of its vehicles match.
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
    // A zero bound is no bound. A missing model row counts as 0; for example, with PriceFrom
    // 100000, a model with MinPrice 80000 and MaxPrice 120000 passes, but a vehicle without a
    // model fails.
    if (search.PriceFrom != 0) {
        sql += QStringLiteral(" AND (COALESCE(t.MinPrice, 0) >= :PriceFrom OR COALESCE(t.MaxPrice, 0) >="
                              " :PriceFrom)");
        params.insert(QStringLiteral("PriceFrom"), search.PriceFrom);
    }
    // Either price may satisfy the upper bound, so a model with MinPrice 80000 and MaxPrice 120000
    // passes PriceTo 90000.
    if (search.PriceTo != 0) {
        sql += QStringLiteral(
            " AND (COALESCE(t.MinPrice, 0) <= :PriceTo OR COALESCE(t.MaxPrice, 0) <= :PriceTo)");
        params.insert(QStringLiteral("PriceTo"), search.PriceTo);
    }
    db::Query fill(*Connection, sql);
    fill.bindAll(params);
    fill.exec();
}

// Opens the list with its columns and no rows.
void TdmlClient_D::OpenEmpty() {
    qryClientData->close();
    qryData().setSql(kClientSelect + QStringLiteral(" AND 1 <> 1"));
    qryData().bind(QStringLiteral("CompID"), GetCompID());
    qryClientData->open();
}

void TdmlClient_D::LoadDetail(int page) {
    // Page 0 shows the vehicles; any other page shows the bill history.
    db::ClientDataSet* ds = page == 0 ? qryClientVehicle : qryClientHistory;
    db::Provider& provider = page == 0 ? prvVehicle : prvHistory;
    ds->close();
    // With no active list, no rows or a client still being inserted, the fixed value below is
    // bound instead of a ClientID.
    const bool none = !qryClientData->active() || qryClientData->recordCount() == 0 ||
                      qryClientData->state() == db::DataSetState::Insert;
    provider.query().bind(QStringLiteral("CompID"), GetCompID());
    provider.query().bind(QStringLiteral("ClientID"),
                          none ? qint64(-2147483646)
                               : qryClientData->value(QStringLiteral("ClientID")).toLongLong());
    ds->open();
}

void TdmlClient_D::AssignClientNumber() {
    // Does nothing unless a client is being edited on a connection; the current number is passed
    // to NextClientNumber.
    if (!Connection || !qryClientData->isEditing())
        return;
    const QString current = qryClientData->value(QStringLiteral("ClientNumber")).toString();
    qryClientData->setValue(QStringLiteral("ClientNumber"),
                            NextClientNumber(*Connection, GetCompID(), current));
}

bool TdmlClient_D::ValidateBeforePost() {
    if (!TdmlBaseDBExp::ValidateBeforePost())
        return false;
    // The rule gets the number and the name; a non-empty answer is shown and abandons the post.
    const QString refusal = ClientRefusal(qryClientData->value(QStringLiteral("ClientNumber")).toString(),
                                          qryClientData->value(QStringLiteral("ClientName")).toString());
    if (refusal.isEmpty())
        return true;
    Refuse(TRuleOutcome::Refusal(refusal));
    return false;
}

void TdmlClient_D::qryClientDataNewRecord(db::ClientDataSet& dataSet) {
    TdmlBaseDBExp::qryClientDataNewRecord(dataSet);
    dataSet.setValue(QStringLiteral("CompID"), GetCompID());
    // ClientID is drawn only with a connection; the remaining defaults are set in every case.
    if (Connection)
        dataSet.setValue(QStringLiteral("ClientID"),
                         NextID(*Connection, GetCompID(), QStringLiteral("Client")));
    dataSet.setValue(QStringLiteral("Disabled"), QStringLiteral("N"));
    dataSet.setValue(QStringLiteral("MemberSign"), QStringLiteral("N"));
    dataSet.setValue(QStringLiteral("Sex"), QStringLiteral("男"));
    dataSet.setValue(QStringLiteral("ClientType"), QStringLiteral("C"));
}

#include "moc_TdmlClient_D.cpp"
