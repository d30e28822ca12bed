/*
 * Lists and edits the company's call-back visits. A single select joins each visit to its vehicle,
 * that vehicle's client, the duty person and the person's department. Open appends a condition
 * built from the report filter and reopens through ReopenData. A new visit gets its ID, its number
 * and default values, and a pending PresetPhone is used once to fill the vehicle and client
 * through LookupPhone.
 */
#include "TdmlClientVisit_D.h"

#include "AssemblyUtils.h"
#include "FieldDefs.h"
#include "PublicUtils.h"
#include "Query.h"

using namespace fielddefs;

namespace {

QVector<db::FieldDef> visitFields() {
    QVector<db::FieldDef> defs{
        hidden(id("CVID", "回访编码", true)),
        hidden(compId()),
        text("CVNumber", 20, "回访编号"),
        text("CVType", 10, "回访类型"),
        hidden(id("CVVehicleID", "车辆编码")),
        text("CVVehicleNumber", 20, "车牌号"),
        text("CVClientName", 40, "客户名称"),
        text("CVPhone", 30, "手机号码"),
        text("CVVehicleStyle", 30, "车型"),
        id("CVBillID", "结算单号"),
        hidden(text("CVDutyMan", 10, "责任人编码")),
        joined(text("PERSON_NAME", 30, "责任人"), QStringLiteral("p.PERSON_NAME")),
        hidden(joined(text("PERSON_RZBM", 10, "责任部门编码"), QStringLiteral("p.PERSON_RZBM"))),
        joined(text("DeptName", 30, "责任部门"), QStringLiteral("d.DeptName")),
        text("CVCustomerEva", 20, "客户满意度"),
        text("CVVisitContent", 2000, "回访内容"),
        text("CVProcessType", 1000, "处理方式"),
        text("CVProcessResult", 1000, "处理结果"),
        text("CVState", 20, "状态"),
        text("CVCensor", 10, "审核人"),
        def("CVCensorTime", db::FieldType::DateTime, "审核时间"),
        hidden(text("CVIsVip", 1, "是否会员")),
    };
    // The creator and create time are captioned as the visitor and the visit time, while the
    // updater columns stay hidden.
    defs += StampFieldDefs({.creator = "回访人",
                            .createTime = "回访时间",
                            .parts = StampSpec::Stamps,
                            .hidden = {"Updater", "UpdateTime"}});
    // These hidden joined columns carry the live vehicle and client values next to the copies
    // stored in the visit itself.
    defs << hidden(joined(text("VehicleNumber", 20, "车牌号"), QStringLiteral("v.VehicleNumber")))
         << hidden(joined(text("VehicleStyle", 30, "车型"), QStringLiteral("v.VehicleStyle")))
         << hidden(joined(text("ClientName", 40, "客户名称"), QStringLiteral("c.ClientName")))
         << hidden(joined(text("MobilePhone", 30, "手机号码"), QStringLiteral("c.MobilePhone")));
    return defs;
}

// The client is reached through the vehicle's ClientID, so a visit whose vehicle row is missing
// shows empty client columns; the department is reached the same way through the duty person.
const QString kClientVisitSelect = QStringLiteral("SELECT ") +
                                   SelectList(visitFields(), QStringLiteral("cv")) +
                                   QStringLiteral(R"( FROM ClientVisit cv
        LEFT JOIN Vehicle v ON v.CompID = cv.CompID AND v.VehicleID = cv.CVVehicleID
        LEFT JOIN Client c ON c.CompID = v.CompID AND c.ClientID = v.ClientID
        LEFT JOIN PERSON p ON p.CompID = cv.CompID AND p.PERSON_ID = cv.CVDutyMan
        LEFT JOIN Dept d ON d.CompID = p.CompID AND d.DeptID = p.PERSON_RZBM
        WHERE cv.CompID = :CompID)");

} // namespace

TdmlClientVisit_D::TdmlClientVisit_D(QObject* owner) : TdmlBaseDBExp(owner) {
    setObjectName(QStringLiteral("dmlClientVisit_D"));
    qryClientData->setObjectName(QStringLiteral("qryClientVisit"));
    DataSetProvider.setUpdateTable(QStringLiteral("ClientVisit"));
    GuardDocument({QStringLiteral("ClientVisit"), {QStringLiteral("CVID")}, {{QStringLiteral("CVState")}}});
    // Empty until Open replaces the condition.
    qryData().setSql(kClientVisitSelect + QStringLiteral(" AND 1 <> 1"));
    qryClientData->setFieldDefs(visitFields());
}

const QStringList& TdmlClientVisit_D::SearchColumns() {
    // The search looks in the visit's own stored name, plate and phone columns, not in the joined
    // ones.
    static const QStringList columns{QStringLiteral("cv.CVClientName"), QStringLiteral("cv.CVVehicleNumber"),
                                     QStringLiteral("cv.CVPhone")};
    return columns;
}

// Matching ignores case: "cvstate" gives "cv.CVState", "DeptName" gives "d.DeptName", and an
// unlisted field such as VehicleNumber gives an empty string.
QString TdmlClientVisit_D::QualifiedField(const QString& fieldName) {
    if (fieldName.compare(QLatin1String("PERSON_NAME"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("p.PERSON_NAME");
    if (fieldName.compare(QLatin1String("DeptName"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("d.DeptName");
    static const QStringList own{
        QStringLiteral("CVNumber"),      QStringLiteral("CVType"),          QStringLiteral("CVVehicleNumber"),
        QStringLiteral("CVClientName"),  QStringLiteral("CVPhone"),         QStringLiteral("CVVehicleStyle"),
        QStringLiteral("CVBillID"),      QStringLiteral("CVCustomerEva"),   QStringLiteral("CVVisitContent"),
        QStringLiteral("CVProcessType"), QStringLiteral("CVProcessResult"), QStringLiteral("CVState"),
        QStringLiteral("CVCensor"),      QStringLiteral("CVCensorTime"),    QStringLiteral("Creator"),
        QStringLiteral("CreateTime")};
    for (const QString& f : own)
        if (f.compare(fieldName, Qt::CaseInsensitive) == 0)
            return QStringLiteral("cv.") + f;
    return {};
}

void TdmlClientVisit_D::Open(const ReportFilter& filter, const QString& satisfaction) {
    QVariantMap params;
    QString where;
    // In mode 0 the period applies to the visit time; the text search is added only with a
    // connection because its SQL depends on the dialect. Any other mode uses only the dialog's
    // condition.
    if (filter.Mode == 0) {
        where += filter.Period(QStringLiteral("cv.CreateTime"), params);
        if (!satisfaction.isEmpty()) {
            where += QStringLiteral(" AND cv.CVCustomerEva = :Eva");
            params.insert(QStringLiteral("Eva"), satisfaction);
        }
        if (Connection)
            where += filter.SearchIn(Connection->dialect(), SearchColumns(), params);
    } else {
        where += filter.DialogCondition(params);
    }
    // CVID follows CVNumber in the ordering so visits sharing a number keep a fixed order.
    ReopenData(kClientVisitSelect + where + QStringLiteral(" ORDER BY cv.CVNumber, cv.CVID"), params);
}

void TdmlClientVisit_D::LookupPhone(const QString& phone) {
    db::ClientDataSet& ds = *qryClientData;
    if (Connection && !phone.isEmpty()) {
        // When several vehicles have a client with this mobile phone, the one with the lowest
        // VehicleID wins.
        db::Query q(*Connection,
                    QStringLiteral(R"(SELECT v.VehicleID, v.VehicleNumber, v.VehicleStyle, c.ClientName,
                    c.MobilePhone
                FROM Vehicle v
                JOIN Client c ON c.CompID = v.CompID AND c.ClientID = v.ClientID
                WHERE v.CompID = :CompID AND c.MobilePhone = :Phone
                ORDER BY v.VehicleID)"));
        q.bind(QStringLiteral("CompID"), GetCompID()).bind(QStringLiteral("Phone"), phone).exec();
        if (q.next()) {
            ds.setValue(QStringLiteral("CVVehicleID"), q.value(0).toLongLong());
            ds.setValue(QStringLiteral("CVVehicleNumber"), q.value(1).toString());
            ds.setValue(QStringLiteral("CVVehicleStyle"), q.value(2).toString());
            ds.setValue(QStringLiteral("CVClientName"), q.value(3).toString());
            ds.setValue(QStringLiteral("CVPhone"), q.value(4).toString());
            return;
        }
    }
    // Reached with no connection, with an empty phone or with no match; only the phone is written.
    ds.setValue(QStringLiteral("CVPhone"), phone);
}

void TdmlClientVisit_D::qryClientDataNewRecord(db::ClientDataSet& dataSet) {
    TdmlBaseDBExp::qryClientDataNewRecord(dataSet);
    dataSet.setValue(QStringLiteral("CompID"), GetCompID());
    // IDs and the daily number are drawn only with a connection; otherwise CVID and CVNumber stay
    // unset.
    if (Connection) {
        dataSet.setValue(QStringLiteral("CVID"),
                         NextID(*Connection, GetCompID(), QStringLiteral("ClientVisit")));
        dataSet.setValue(QStringLiteral("CVNumber"),
                         NewBillNumber(*Connection, GetCompID(), QStringLiteral("KHHF-"), GetServerToday()));
    }
    dataSet.setValue(QStringLiteral("CVType"), DefaultVisitType);
    dataSet.setValue(QStringLiteral("CVState"), QStringLiteral("登记"));
    dataSet.setValue(QStringLiteral("CVIsVip"), QStringLiteral("N"));
    if (!PresetPhone.isEmpty()) {
        // The preset is cleared before the lookup, so it is used for one visit only, even if the
        // lookup throws.
        const QString phone = PresetPhone;
        PresetPhone.clear();
        LookupPhone(phone);
    }
}

#include "moc_TdmlClientVisit_D.cpp"
