/*
 * Keeps a data set for entering new service items: it opens empty, puts defaults on each new row,
 * numbers a row on request and keeps dependent fields in step as values are typed. Open binds the
 * company before the query runs. AutoNumber fills only a blank code. FieldChanged derives the
 * mnemonic, the disabled time and the booking name and type from the fields they follow.
 */
#include "TdmlInsertService_D.h"

#include "AssemblyUtils.h"
#include "FieldDefs.h"
#include "PublicUtils.h"
#include "SpellCode.h"

namespace {

// Field names are matched without regard to case, as the data set names them.
bool is(const QString& a, const char* b) {
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

// Labels are Chinese literals, so they are read as UTF-8; size stays 0 for fields that are not
// text.
db::FieldDef field(const char* name, db::FieldType type, const char* label, bool required = false,
                   int size = 0) {
    db::FieldDef d;
    d.name = QString::fromLatin1(name);
    d.type = type;
    d.size = size;
    d.required = required;
    d.displayLabel = QString::fromUtf8(label);
    return d;
}

} // namespace

TdmlInsertService_D::TdmlInsertService_D(QObject* owner) : TdmlBaseDBExp(owner) {
    setObjectName(QStringLiteral("dmlInsertService_D"));
    using T = db::FieldType;
    // CompID and ServiceID are the two key fields of a row.
    db::FieldDef comp = field("CompID", T::Integer, "企业号", true);
    comp.inKey = true;
    db::FieldDef code = field("ServiceID", T::String, "项目编码", true, 10);
    code.inKey = true;
    QVector<db::FieldDef> defs{comp,
                               code,
                               field("ServiceName", T::String, "项目名称", true, 60),
                               field("ServiceType", T::String, "项目类别", true, 30),
                               field("ServicePrice", T::Float, "价格"),
                               field("ServicePrice1", T::Float, "销售价格1"),
                               field("ServicePrice2", T::Float, "销售价格2"),
                               field("ServicePrice3", T::Float, "销售价格3"),
                               field("ManHour", T::Float, "标准工时"),
                               field("ServiceCost", T::Float, "成本"),
                               field("SpellCode", T::String, "助记码", false, 60),
                               field("BonusType", T::String, "奖金计提方式", false, 4),
                               field("BonusNumber", T::Float, "奖金金额比例")};
    using fielddefs::StampSpec;
    // The stamp definitions are added in two parts so that the field list follows the column order
    // of the statement below: Disabled and DisabledTime after BonusNumber, Memo and the stamps
    // last.
    defs += fielddefs::StampFieldDefs({.disabledTime = "停用日期", .parts = StampSpec::Disabled});
    defs += QVector<db::FieldDef>{field("WXReserve", T::String, "微信预约", false, 1),
                                  field("WXServiceName", T::String, "预约名称", false, 60),
                                  field("WXServiceType", T::String, "预约类别名称", false, 30),
                                  field("Summary", T::String, "项目简介", false, 250),
                                  field("SaleInfo", T::String, "预约优惠说明", false, 250)};
    defs += fielddefs::StampFieldDefs({.parts = StampSpec::Memo | StampSpec::Stamps});
    qryClientData->setFieldDefs(defs);
    // The condition 1 <> 1 is never true, so the query returns no rows and the data set holds only
    // the rows added for insertion.
    qryData().setSql(QStringLiteral(
        "SELECT CompID, ServiceID, ServiceName, ServiceType, ServicePrice, ServicePrice1, ServicePrice2, "
        "ServicePrice3, ManHour, ServiceCost, SpellCode, BonusType, BonusNumber, Disabled, DisabledTime, "
        "WXReserve, "
        "WXServiceName, WXServiceType, Summary, SaleInfo, Memo, Creator, CreateTime, Updater, UpdateTime "
        "FROM Service WHERE CompID = :CompID AND 1 <> 1"));
    // Every change of a field passes through FieldChanged, which keeps the dependent fields in
    // step.
    connect(qryClientData, &db::ClientDataSet::fieldChanged, this, &TdmlInsertService_D::FieldChanged);
}

void TdmlInsertService_D::Open() {
    // The data set is closed first so that the newly bound company is used when it opens again.
    qryClientData->close();
    qryData().bind(QStringLiteral("CompID"), GetCompID());
    qryClientData->open();
}

void TdmlInsertService_D::qryClientDataNewRecord(db::ClientDataSet& ds) {
    // The base defaults are set first; the values below then override them.
    TdmlBaseDBExp::qryClientDataNewRecord(ds);
    ds.setValue(QStringLiteral("CompID"), GetCompID());
    // ServiceType is required, so it starts as an empty string.
    ds.setValue(QStringLiteral("ServiceType"), QString());
    ds.setValue(QStringLiteral("Disabled"), QStringLiteral("N"));
    ds.setValue(QStringLiteral("WXReserve"), QStringLiteral("N"));
}

void TdmlInsertService_D::AutoNumber() {
    db::ClientDataSet& ds = *qryClientData;
    // A code is drawn only while a row is being edited, a connection exists and the code is blank,
    // so a code the user typed is kept. For example, 42 from the counter gives XM000042.
    if (!ds.isEditing() || !Connection ||
        !ds.value(QStringLiteral("ServiceID")).toString().trimmed().isEmpty())
        return;
    // Padded to six digits, never cut.
    ds.setValue(QStringLiteral("ServiceID"),
                QStringLiteral("XM") +
                    QString::number(NextID(*Connection, GetCompID(), QStringLiteral("ServiceID")))
                        .rightJustified(6, QLatin1Char('0')));
}

void TdmlInsertService_D::FieldChanged(db::Field* f) {
    db::ClientDataSet& ds = *qryClientData;
    // Changes made while no row is being edited derive nothing.
    if (!ds.isEditing())
        return;
    const QString& name = f->fieldName();
    if (is(name, "ServiceName")) {
        // The mnemonic follows the name and is stored in upper case.
        ds.setValue(QStringLiteral("SpellCode"), MakeSpellCode(f->asString()).toUpper());
    } else if (is(name, "Disabled")) {
        // Setting Disabled to Y stamps the server's time; any other value clears the time.
        ds.setValue(QStringLiteral("DisabledTime"),
                    f->asString() == QLatin1String("Y") ? QVariant(GetServerDateTime()) : QVariant());
    } else if (is(name, "WXReserve")) {
        ds.setValue(QStringLiteral("WXServiceName"), ds.value(QStringLiteral("ServiceName")));
        ds.setValue(QStringLiteral("WXServiceType"), ds.value(QStringLiteral("ServiceType")));
    }
}
