/*
 * Creates one new sales item, a row of Service. The constructor declares the fields and a query
 * whose condition 1 <> 1 never matches, so Open only binds the company and opens an empty set to
 * add to. qryClientDataNewRecord fills the defaults, and AutoNumber gives a code from a counter
 * when none is typed. While the record is edited, FieldChanged keeps the spell code, the disable
 * time and the booking name and type in step with the fields they come from.
 */
#include "TdmlInsertService_D.h"

#include "AssemblyUtils.h"
#include "PublicUtils.h"
#include "SpellCode.h"
#include "WorkshopFields.h"

using namespace workshopfields;

TdmlInsertService_D::TdmlInsertService_D(QObject* owner) : TdmlBaseDBExp(owner) {
    setObjectName(QStringLiteral("dmlInsertService_D"));
    using fielddefs::number;
    using fielddefs::StampFieldDefs;
    using fielddefs::StampSpec;
    // The order of defs is also the column order of the select list built from them below.
    QVector<db::FieldDef> defs{compId(),
                               fielddefs::key(text("ServiceID", 10, "项目编码", true)),
                               text("ServiceName", 60, "项目名称", true),
                               text("ServiceType", 30, "项目类别", true),
                               money("ServicePrice", "价格"),
                               money("ServicePrice1", "销售价格1"),
                               money("ServicePrice2", "销售价格2"),
                               money("ServicePrice3", "销售价格3"),
                               number("ManHour", "标准工时"),
                               money("ServiceCost", "成本"),
                               text("SpellCode", 60, "助记码"),
                               text("BonusType", 4, "奖金计提方式"),
                               number("BonusNumber", "奖金金额比例")};
    // The disabled flag and its time come after the pricing and bonus fields; the WeChat booking
    // fields come next, then the memo and stamps last.
    defs += StampFieldDefs({.disabledTime = "停用日期", .parts = StampSpec::Disabled});
    defs += {text("WXReserve", 1, "微信预约"), text("WXServiceName", 60, "预约名称"),
             text("WXServiceType", 30, "预约类别名称"), text("Summary", 250, "项目简介"),
             text("SaleInfo", 250, "预约优惠说明")};
    defs += StampFieldDefs({.parts = StampSpec::Memo | StampSpec::Stamps});
    qryClientData->setFieldDefs(defs);
    ChooseFromDict(QStringLiteral("ServiceType"), QStringLiteral("销售项目类别"));
    qryData().setSql(QStringLiteral("SELECT ") + fielddefs::SelectList(defs) +
                     QStringLiteral(" FROM Service WHERE CompID = :CompID AND 1 <> 1"));
    connect(qryClientData, &db::ClientDataSet::fieldChanged, this, &TdmlInsertService_D::FieldChanged);
}

void TdmlInsertService_D::Open() {
    // Closed before binding, so opening runs the query again with the current company.
    qryClientData->close();
    qryData().bind(QStringLiteral("CompID"), GetCompID());
    qryClientData->open();
}

void TdmlInsertService_D::qryClientDataNewRecord(db::ClientDataSet& ds) {
    TdmlBaseDBExp::qryClientDataNewRecord(ds);
    ds.setValue(QStringLiteral("CompID"), GetCompID());
    // The type starts as an empty string. Both flags start at "N": not disabled and not offered
    // for booking.
    ds.setValue(QStringLiteral("ServiceType"), QString());
    ds.setValue(QStringLiteral("Disabled"), QStringLiteral("N"));
    ds.setValue(QStringLiteral("WXReserve"), QStringLiteral("N"));
}

// Example: a counter value of 42 gives "XM000042", and 1234567 gives "XM1234567", because
// rightJustified keeps every digit.
void TdmlInsertService_D::AutoNumber() {
    db::ClientDataSet& ds = *qryClientData;
    // Nothing happens when the set is not being edited or there is no connection. A typed code,
    // anything but whitespace, is kept and the counter is left untouched.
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
    // Derived fields are only set while a record is being edited.
    if (!ds.isEditing())
        return;
    const QString& name = f->fieldName();
    if (is(name, "ServiceName")) {
        // Every change of the name rebuilds the spell code in upper case, overwriting whatever was
        // typed there.
        ds.setValue(QStringLiteral("SpellCode"), MakeSpellCode(f->asString()).toUpper());
    } else if (is(name, "Disabled")) {
        // Setting Disabled to "Y" stamps the server's time; any other value clears DisabledTime.
        ds.setValue(QStringLiteral("DisabledTime"),
                    f->asString() == QLatin1String("Y") ? QVariant(GetServerDateTime()) : QVariant());
    } else if (is(name, "WXReserve")) {
        ds.setValue(QStringLiteral("WXServiceName"), ds.value(QStringLiteral("ServiceName")));
        ds.setValue(QStringLiteral("WXServiceType"), ds.value(QStringLiteral("ServiceType")));
    }
}

#include "moc_TdmlInsertService_D.cpp"
