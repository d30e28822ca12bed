#include "TdmlClient_D.h"

#include "ClientUtils.h"
#include "FieldDefs.h"
#include "MessageBoxes.h"
#include "PublicUtils.h"
#include "Query.h"
#include "SearchCondition.h"

#include <QScopeGuard>

namespace {

const QString kSelect = QStringLiteral(
    "SELECT CompID, ClientID, ClientNumber, ClientName, SpellCode, ClientType, MemberSign, ClientStyle,"
    " Telephone, MobilePhone, Email, Address, Company, DriveCard, Birthday, Area, Sex, ClientLinker,"
    " ClientSource, SMSGroup, InvoiceName, InvoiceAddress, AccountNumber, TaxNumber, Bank, ConsumeSun, Memo,"
    " Disabled, DisabledTime, Creator, CreateTime, Updater, UpdateTime FROM Client c"
    " WHERE c.CompID = :CompID AND c.ClientType = 'C'");

db::FieldDef text(const char* name, int size, const QString& label, bool visible = true) {
    return {
        .name = name, .type = db::FieldType::String, .size = size, .displayLabel = label, .visible = visible};
}
db::FieldDef stamp(const char* name, const QString& label) {
    return {.name = name, .type = db::FieldType::DateTime, .displayLabel = label};
}

} // namespace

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
    qryData().setSql(kSelect + QStringLiteral(" AND 1 <> 1"));
    QVector<db::FieldDef> defs{
        {.name = "CompID", .type = db::FieldType::LargeInt, .inKey = true, .visible = false},
        {.name = "ClientID", .type = db::FieldType::LargeInt, .inKey = true, .visible = false},
        text("ClientNumber", 10, QStringLiteral("客户编号")),
        text("ClientName", 40, QStringLiteral("客户名称")),
        text("SpellCode", 40, QStringLiteral("助记码"), false),
        text("ClientType", 10, QStringLiteral("类型"), false),
        text("MemberSign", 1, QStringLiteral("会员")),
        text("ClientStyle", 30, QStringLiteral("客户类型")),
        text("Telephone", 30, QStringLiteral("电话传真")),
        text("MobilePhone", 30, QStringLiteral("手机号码")),
        text("Email", 30, QStringLiteral("电子邮件"), false),
        text("Address", 30, QStringLiteral("通讯地址")),
        text("Company", 40, QStringLiteral("公司"), false),
        text("DriveCard", 30, QStringLiteral("驾驶证号"), false),
        stamp("Birthday", QStringLiteral("生日")),
        text("Area", 30, QStringLiteral("地区"), false),
        text("Sex", 10, QStringLiteral("性别")),
        text("ClientLinker", 10, QStringLiteral("联系人")),
        text("ClientSource", 20, QStringLiteral("客户来源")),
        text("SMSGroup", 30, QStringLiteral("短信群组"), false),
        text("InvoiceName", 40, QStringLiteral("开票名称"), false),
        text("InvoiceAddress", 40, QStringLiteral("开票地址"), false),
        text("AccountNumber", 30, QStringLiteral("帐号"), false),
        text("TaxNumber", 30, QStringLiteral("税号"), false),
        text("Bank", 40, QStringLiteral("开户银行"), false),
        {.name = "ConsumeSun",
         .type = db::FieldType::Float,
         .displayLabel = QStringLiteral("消费总额"),
         .displayFormat = QStringLiteral("#,##0.00"),
         .inUpdate = false},
    };
    qryClientData->setFieldDefs(defs + fielddefs::StampFieldDefs({.memoFirst = true, .hidden = {"Updater"}}));
    prvVehicle.query().setSql(QStringLiteral(
        "SELECT VehicleID, VehicleNumber, VehicleBrand, VehicleStyle, VehicleColor, EnginNUmber, DownNumber,"
        " VINNumber, Driver, DriverContact, CheckDate, InsuranceCheck, NextCare, NextCareKilo, Memo, "
        "Disabled,"
        " DisabledTime FROM Vehicle WHERE CompID = :CompID AND ClientID = :ClientID ORDER BY VehicleNumber"));
    prvHistory.query().setSql(QStringLiteral(
        "SELECT b.BillID, b.BillNumber, b.BillDate, b.SellDeptID, d.DeptName, b.VehicleID, h.VehicleNumber,"
        " b.TotalMoney, b.PaidMoney, b.BillStyle FROM SettleBill b"
        " JOIN Vehicle h ON h.CompID = b.CompID AND h.VehicleID = b.VehicleID"
        " LEFT JOIN Dept d ON d.CompID = b.CompID AND d.DeptID = b.SellDeptID"
        " WHERE b.CompID = :CompID AND h.ClientID = :ClientID ORDER BY b.BillDate, b.BillID"));
    connect(qryClientData, &db::ClientDataSet::fieldChanged, this, [this](db::Field* field) {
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
    prvVehicle.setConnection(connection ? connection : &connTool);
    prvHistory.setConnection(connection ? connection : &connTool);
}

const QStringList& TdmlClient_D::SearchColumns() {
    static const QStringList columns{QStringLiteral("c.ClientName"), QStringLiteral("c.MobilePhone"),
                                     QStringLiteral("c.SpellCode")};
    return columns;
}

void TdmlClient_D::Open(int member, const QString& plate, const QString& search) {
    qryClientData->close();
    QString sql = kSelect;
    if (member == 0)
        sql += QStringLiteral(" AND COALESCE(c.MemberSign, 'N') = 'N'");
    else if (member == 1)
        sql += QStringLiteral(" AND COALESCE(c.MemberSign, 'N') = 'Y'");
    const db::Dialect dialect = Connection ? Connection->dialect() : db::Dialect();
    if (!search.isEmpty())
        sql += QStringLiteral(" AND ") + SearchCondition(dialect, SearchColumns(), QStringLiteral("Search"));
    const bool byPlate = !plate.isEmpty() && Connection;
    // The run's scratch rows go again when the list has opened, also when anything failed.
    const auto clear = qScopeGuard([this, byPlate] {
        if (byPlate)
            ClearTempRows(*Connection, GetCompID(), QStringLiteral("V_Vehicle"), tempId_);
    });
    if (byPlate) {
        if (tempId_ == 0)
            tempId_ = NewTempID(*Connection, GetCompID());
        ClearTempRows(*Connection, GetCompID(), QStringLiteral("V_Vehicle"), tempId_);
        db::Query fill(
            *Connection,
            QStringLiteral("INSERT INTO V_Vehicle (CompID, TempID, TimeStamp, ClientID) SELECT DISTINCT"
                           " CompID, CAST(:TempID AS bigint), %1, ClientID FROM Vehicle WHERE CompID ="
                           " :CompID AND ")
                    .arg(dialect.now()) +
                SearchCondition(dialect, {QStringLiteral("VehicleNumber")}, QStringLiteral("Plate")));
        fill.bind(QStringLiteral("TempID"), tempId_)
            .bind(QStringLiteral("CompID"), GetCompID())
            .bind(QStringLiteral("Plate"), SearchPattern(plate))
            .exec();
        sql +=
            QStringLiteral(" AND EXISTS (SELECT 1 FROM V_Vehicle t WHERE t.CompID = c.CompID AND t.TempID ="
                           " :TempID AND t.ClientID = c.ClientID)");
    }
    qryData().setSql(sql + QStringLiteral(" ORDER BY c.ClientNumber, c.ClientID"));
    qryData().bind(QStringLiteral("CompID"), GetCompID());
    if (!search.isEmpty())
        qryData().bind(QStringLiteral("Search"), SearchPattern(search));
    if (byPlate)
        qryData().bind(QStringLiteral("TempID"), tempId_);
    qryClientData->open();
}

void TdmlClient_D::OpenEmpty() {
    qryClientData->close();
    qryData().setSql(kSelect + QStringLiteral(" AND 1 <> 1"));
    qryData().bind(QStringLiteral("CompID"), GetCompID());
    qryClientData->open();
}

void TdmlClient_D::LoadDetail(int page) {
    db::ClientDataSet* ds = page == 0 ? qryClientVehicle : qryClientHistory;
    db::Provider& provider = page == 0 ? prvVehicle : prvHistory;
    ds->close();
    const bool none = !qryClientData->active() || qryClientData->recordCount() == 0 ||
                      qryClientData->state() == db::DataSetState::Insert;
    provider.query().bind(QStringLiteral("CompID"), GetCompID());
    provider.query().bind(QStringLiteral("ClientID"),
                          none ? qint64(-2147483646)
                               : qryClientData->value(QStringLiteral("ClientID")).toLongLong());
    ds->open();
}

void TdmlClient_D::AssignClientNumber() {
    if (!Connection || !qryClientData->isEditing())
        return;
    const QString current = qryClientData->value(QStringLiteral("ClientNumber")).toString();
    qryClientData->setValue(QStringLiteral("ClientNumber"),
                            NextClientNumber(*Connection, GetCompID(), current));
}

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
