/*
 * Backs the appointment (预约) list: it builds one query over Bespeaks, joined to departments and
 * persons and with sub-selects for vehicle, client and source priority, then opens it under a
 * report filter and edits appointments through the client dataset. Open keeps the filter so Reload
 * can reopen it and find a record again. Edit, delete and saving an edit first read the
 * appointment's state from the database through StateAllows and refuse with a message. New records
 * and changed fields are filled in code, with m_filling set so that FieldChanged ignores those
 * writes.
 */
#include "TdmlBespeaks_D.h"

#include "AssemblyUtils.h"
#include "BespeakPostings.h"
#include "DeptUtils.h"
#include "FieldDefs.h"
#include "IModuleForm.h"
#include "PublicUtils.h"
#include "Query.h"

using namespace fielddefs;

namespace {

// Bound as :SourceSort in the DictValue sub-select; it is the dictionary sort whose entries give
// each appointment source its priority.
const QString kSourceSort = QStringLiteral("预约来源");

// Minute precision for every datetime column, the creation stamps included.
const QString kMinutes = QStringLiteral("yyyy-MM-dd HH:mm");

// The derived columns are single values (sub-selects), so no join can repeat an appointment.
QVector<db::FieldDef> bespeakFields() {
    // The joined columns read from the aliases d, p and cp that kBespeaksSelect declares, so the
    // two must change together.
    QVector<db::FieldDef> fields{
        hidden(compId()),
        hidden(id("BespeaksID", "预约编码", true)),
        text("BespeaksOrderID", 20, "预约编号"),
        hidden(text("DeptID", 10, "预约门店")),
        joined(text("DeptName", 30, "门店名称"), QStringLiteral("d.DeptName")),
        text("VehicleNumber", 20, "车牌号"),
        text("VehicleStyle", 30, "车型"),
        text("MobilePhone", 30, "手机号码"),
        text("ClientName", 40, "客户名称"),
        text("BespeakSource", 30, "预约来源"),
        hidden(text("PersonID", 10, "销售员编码")),
        joined(text("SalesPerson", 30, "销售员"), QStringLiteral("p.PERSON_NAME")),
        hidden(text("ServiceID", 100, "项目编码")),
        text("ServiceName", 250, "项目名称"),
        text("OtherServiceName", 250, "预约补充说明"),
        formatted(dateTime("BespeakDatetime", "预约时间"), kMinutes),
        formatted(dateTime("BeWorkDatetime", "预约施工时间"), kMinutes),
        formatted(dateTime("InDeptDatetime", "到店时间"), kMinutes),
        formatted(dateTime("WorkDatetime", "施工时间"), kMinutes),
        text("OrderState", 10, "状态"),
        hidden(text("ClosePersonID", 10, "关闭人编码")),
        joined(text("ClosePersonName", 30, "关闭人"), QStringLiteral("cp.PERSON_NAME")),
        text("CloseCause", 250, "关闭原因"),
        formatted(dateTime("CloseDatetime", "关闭时间"), kMinutes),
    };
    // Adds Memo and the creator and creation-time stamps; Updater and UpdateTime are loaded but
    // hidden.
    fields += StampFieldDefs({.creator = "创建人",
                              .createTime = "创建时间",
                              .parts = StampSpec::Memo | StampSpec::Stamps,
                              .timeFormat = kMinutes,
                              .hidden = {"Updater", "UpdateTime"}});
    // MIN keeps one value when several vehicles share a plate. DictValue stays null for a source
    // not in the dictionary, and Open sorts those rows last.
    fields << hidden(joined(id("VehicleID", "车辆编码"), QStringLiteral(R"((SELECT MIN(v.VehicleID)
                                    FROM Vehicle v
                                    WHERE v.CompID = b.CompID AND v.VehicleNumber = b.VehicleNumber))")))
           << hidden(joined(id("ClientID", "客户编码"), QStringLiteral(R"((SELECT MIN(v.ClientID)
                                    FROM Vehicle v
                                    WHERE v.CompID = b.CompID AND v.VehicleNumber = b.VehicleNumber))")))
           << hidden(joined(number("DictValue", "预约来源优先级"), QStringLiteral(R"((SELECT MIN(s.DictValue)
                                 FROM Dict s
                                 WHERE s.CompID = b.CompID AND s.SortName = :SourceSort
                                     AND s.DictContent = b.BespeakSource))")));
    return fields;
}

// Built once from bespeakFields. The WHERE ends with the CompID condition so that callers can
// append " AND ..." clauses.
const QString kBespeaksSelect = QStringLiteral("SELECT ") + SelectList(bespeakFields(), QStringLiteral("b")) +
                                QStringLiteral(R"( FROM Bespeaks b
        LEFT JOIN Dept d ON d.CompID = b.CompID AND d.DeptID = b.DeptID
        LEFT JOIN PERSON p ON p.CompID = b.CompID AND p.PERSON_ID = b.PersonID
        LEFT JOIN PERSON cp ON cp.CompID = b.CompID AND cp.PERSON_ID = b.ClosePersonID
        WHERE b.CompID = :CompID)");

// Field names are compared without case, so "deptid" matches DeptID.
bool isField(const db::Field& field, const char* name) {
    return field.fieldName().compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
}

} // namespace

TdmlBespeaks_D::TdmlBespeaks_D(QObject* owner) : TdmlBaseDBExp(owner) {
    setObjectName(QStringLiteral("dmlBespeaks_D"));
    qryClientData->setObjectName(QStringLiteral("qryBespeaks"));
    // Saves are written to the Bespeaks table.
    DataSetProvider.setUpdateTable(QStringLiteral("Bespeaks"));
    // Guards the Bespeaks row by its BespeaksID key with OrderState as the watched column, using
    // BespeakChangedText as the message.
    GuardDocument({QStringLiteral("Bespeaks"),
                   {QStringLiteral("BespeaksID")},
                   {{QStringLiteral("OrderState")}},
                   BespeakChangedText()});
    // " AND 1 <> 1" opens with no rows, so the fields exist before any filter has been applied.
    qryData().setSql(kBespeaksSelect + QStringLiteral(" AND 1 <> 1"));
    qryClientData->setFieldDefs(bespeakFields());
    // Forwards every field change to FieldChanged and ignores a null field.
    connect(qryClientData, &db::ClientDataSet::fieldChanged, this, [this](db::Field* field) {
        if (field)
            FieldChanged(*field);
    });
    // The window follows the current appointment's state (the no-show button's caption).
    qryClientData->afterScroll = [this](db::ClientDataSet&) {
        NotifyForm(nkCommand, QStringLiteral("OrderState"), false);
    };
}

// Columns that the free-text search in Open matches, all on the Bespeaks alias b.
const QStringList& TdmlBespeaks_D::SearchColumns() {
    static const QStringList columns{QStringLiteral("b.VehicleNumber"), QStringLiteral("b.ClientName"),
                                     QStringLiteral("b.BespeaksOrderID"), QStringLiteral("b.MobilePhone")};
    return columns;
}

// Maps a display field to its SQL expression, for example "salesperson" to p.PERSON_NAME. Fields
// not listed, such as DeptID, VehicleID or DictValue, give an empty string.
QString TdmlBespeaks_D::QualifiedField(const QString& fieldName) {
    static const QStringList own{QStringLiteral("BespeaksOrderID"), QStringLiteral("VehicleNumber"),
                                 QStringLiteral("VehicleStyle"),    QStringLiteral("MobilePhone"),
                                 QStringLiteral("ClientName"),      QStringLiteral("BespeakSource"),
                                 QStringLiteral("ServiceName"),     QStringLiteral("OtherServiceName"),
                                 QStringLiteral("BespeakDatetime"), QStringLiteral("BeWorkDatetime"),
                                 QStringLiteral("InDeptDatetime"),  QStringLiteral("WorkDatetime"),
                                 QStringLiteral("OrderState"),      QStringLiteral("CloseDatetime"),
                                 QStringLiteral("CloseCause"),      QStringLiteral("Memo"),
                                 QStringLiteral("Creator"),         QStringLiteral("CreateTime"),
                                 QStringLiteral("Updater"),         QStringLiteral("UpdateTime")};
    for (const QString& f : own)
        if (f.compare(fieldName, Qt::CaseInsensitive) == 0)
            return QStringLiteral("b.") + f;
    if (fieldName.compare(QLatin1String("SalesPerson"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("p.PERSON_NAME");
    if (fieldName.compare(QLatin1String("ClosePersonName"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("cp.PERSON_NAME");
    if (fieldName.compare(QLatin1String("DeptName"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("d.DeptName");
    return {};
}

// Mode 0 is the list's own filter: a period on the planned work time, optional exclusion of
// no-shows, and the text search. Any other mode uses the dialog's condition. Shops are the chosen
// ones only in mode 0 with a non-empty choice; otherwise VisibleDeptIDs.
void TdmlBespeaks_D::Open(const ReportFilter& filter, bool showNoShows) {
    m_filter = filter;
    m_showNoShows = showNoShows;
    // SourceSort is always bound because the select list's sub-select refers to it, whatever the
    // filter.
    QVariantMap params{{QStringLiteral("SourceSort"), kSourceSort}};
    QString where;
    ReportFilter f = filter;
    f.Shops = filter.Mode == 0 && !filter.Shops.isEmpty() ? filter.Shops : VisibleDeptIDs;
    if (filter.Mode == 0) {
        where += f.Period(QStringLiteral("b.BeWorkDatetime"), params);
        if (!showNoShows) {
            where += QStringLiteral(" AND b.OrderState <> :NoShow");
            params.insert(QStringLiteral("NoShow"), kBespeakNoShow);
        }
        // The search needs the connection's dialect, so it is skipped without a connection.
        if (Connection)
            where += f.SearchIn(Connection->dialect(), SearchColumns(), params);
    } else {
        where += f.DialogCondition(params);
    }
    where += f.ShopIn(QStringLiteral("b.DeptID"), params);
    // The outer select lets ORDER BY use the derived DictValue. Sources with a priority come first
    // in priority order, unknown sources come last, then rows are ordered by planned work time and
    // ID.
    ReopenData(QStringLiteral("SELECT * FROM (") + kBespeaksSelect + where + QStringLiteral(R"() x
                       ORDER BY CASE WHEN x.DictValue IS NULL THEN 1 ELSE 0 END, x.DictValue,
                           x.BeWorkDatetime, x.BespeaksID)"),
               params);
}

// Reopens with the last filter and moves to the given appointment. An ID of 0 only reopens.
void TdmlBespeaks_D::Reload(qint64 bespeaksId) {
    Open(m_filter, m_showNoShows);
    if (bespeaksId != 0 && qryClientData->active())
        qryClientData->locate(QStringLiteral("BespeaksID"), bespeaksId);
}

// 0 when the dataset is closed or empty.
qint64 TdmlBespeaks_D::CurrentBespeaksID() const {
    if (!qryClientData->active() || qryClientData->isEmpty())
        return 0;
    return qryClientData->value(QStringLiteral("BespeaksID")).toLongLong();
}

QString TdmlBespeaks_D::CurrentState() const {
    if (!qryClientData->active() || qryClientData->isEmpty())
        return {};
    // Trimmed so that trailing spaces do not break comparisons with the state constants.
    return qryClientData->value(QStringLiteral("OrderState")).toString().trimmed();
}

TBespeakUser TdmlBespeaks_D::User() const {
    return {GetCompID(), GetUserID(), GetUserName()};
}

ChoiceList TdmlBespeaks_D::ShopChoices() {
    if (!Connection)
        return {};
    QVariantMap params;
    const QString sql = VisibleShopsSql(GetCompID(), VisibleDeptIDs, params);
    return LoadChoices(*Connection, sql, params);
}

// Reads the state from the database rather than from the grid, so a change made on another desktop
// is seen. An empty state means the row is gone and gives the missing text. A refusal is shown and
// false is returned.
bool TdmlBespeaks_D::StateAllows(TBespeakAction action) {
    const qint64 id = CurrentBespeaksID();
    if (id == 0 || !Connection)
        return false;
    const QString state = LoadBespeakState(*Connection, GetCompID(), id);
    const QString refusal = state.isEmpty() ? BespeakMissingText() : BespeakActionRefusal(action, state);
    if (refusal.isEmpty())
        return true;
    Refuse(TRuleOutcome::Refusal(refusal));
    return false;
}

bool TdmlBespeaks_D::CanEdit() {
    // The base check runs first; because of short-circuiting, StateAllows and its message run only
    // when the base check allows.
    return TdmlBaseDBExp::CanEdit() && StateAllows(TBespeakAction::Edit);
}

bool TdmlBespeaks_D::CanDelete() {
    return TdmlBaseDBExp::CanDelete() && StateAllows(TBespeakAction::Delete);
}

// Checks run in order: the required fields, then the time order, then the state for edits. The
// first failure stops the check.
bool TdmlBespeaks_D::ValidateBeforePost() {
    if (!TdmlBaseDBExp::ValidateBeforePost())
        return false;
    db::ClientDataSet& ds = *qryClientData;
    // Attaches the message to the field when it can, and otherwise shows a general refusal. It
    // always returns false, so each check can return its result.
    auto refuse = [&](const char* field, const QString& message) {
        if (!SendFieldError(ds, QLatin1String(field), message))
            Refuse(TRuleOutcome::Refusal(message));
        return false;
    };
    if (ds.value(QStringLiteral("VehicleNumber")).toString().trimmed().isEmpty())
        return refuse("VehicleNumber", QStringLiteral("车牌号不允许为空！"));
    if (ds.value(QStringLiteral("DeptID")).toString().trimmed().isEmpty())
        return refuse("DeptID", QStringLiteral("预约门店不允许为空！"));
    if (ds.value(QStringLiteral("BespeakSource")).toString().trimmed().isEmpty())
        return refuse("BespeakSource", QStringLiteral("预约来源不允许为空！"));
    // A later time is compared only when both times are set. For example, booked 10:00 with work
    // at 09:30 is refused on BeWorkDatetime.
    const QDateTime booked = ds.fieldByName(QStringLiteral("BespeakDatetime")).asDateTime();
    if (booked.isValid()) {
        const std::pair<const char*, const char*> later[] = {
            {"BeWorkDatetime", "预约时间不允许大于预约施工时间！"},
            {"InDeptDatetime", "预约时间不允许大于到店时间！"},
            {"WorkDatetime", "预约时间不允许大于施工时间！"}};
        for (const auto& [field, message] : later) {
            const QDateTime t = ds.fieldByName(QLatin1String(field)).asDateTime();
            if (t.isValid() && t < booked)
                return refuse(field, QString::fromUtf8(message));
        }
    }
    // An edit saves only over a 预约: another desktop may have worked or closed it meanwhile.
    if (ds.state() == db::DataSetState::Edit)
        return StateAllows(TBespeakAction::Edit);
    return true;
}

void TdmlBespeaks_D::qryClientDataNewRecord(db::ClientDataSet& dataSet) {
    TdmlBaseDBExp::qryClientDataNewRecord(dataSet);
    // Set so that FieldChanged ignores these writes; DeptName is filled directly instead of being
    // looked up.
    m_filling = true;
    const QDate today = GetServerToday();
    const QDateTime now = GetServerDateTime();
    dataSet.setValue(QStringLiteral("CompID"), GetCompID());
    if (Connection) {
        // The ID and the number need the connection; without one they stay empty.
        dataSet.setValue(QStringLiteral("BespeaksID"),
                         NextID(*Connection, GetCompID(), QStringLiteral("Bespeaks")));
        // A "KHYY-" number for the server's today.
        dataSet.setValue(QStringLiteral("BespeaksOrderID"),
                         NewBillNumber(*Connection, GetCompID(), QStringLiteral("KHYY-"), today));
    }
    dataSet.setValue(QStringLiteral("OrderState"), kBespeakBooked);
    dataSet.setValue(QStringLiteral("BespeakDatetime"), now);
    dataSet.setValue(QStringLiteral("BeWorkDatetime"), now);
    dataSet.setValue(QStringLiteral("DeptID"), LoginDeptID);
    dataSet.setValue(QStringLiteral("DeptName"), LoginDeptName);
    m_filling = false;
}

void TdmlBespeaks_D::FieldChanged(db::Field& field) {
    // Ignores writes made by the code and changes outside editing, such as while loading.
    if (m_filling || !qryClientData->isEditing())
        return;
    if (isField(field, "DeptID")) {
        // Guards the DeptName write against re-entering FieldChanged.
        m_filling = true;
        qryClientData->setValue(QStringLiteral("DeptName"),
                                Connection ? GetDeptName(*Connection, GetCompID(), field.asString())
                                           : QString());
        m_filling = false;
    } else if (isField(field, "VehicleNumber")) {
        // The plate is trimmed before the lookup, so a plate of only spaces clears the vehicle
        // fields.
        LookupVehicle(field.asString().trimmed());
    }
}

// Takes the vehicle with the lowest ID for the plate. With no match, an empty plate or no
// connection, it sets the IDs to 0 and the texts to empty, overwriting the style, name and phone
// the user typed.
void TdmlBespeaks_D::LookupVehicle(const QString& plate) {
    QVariant vehicleId = 0, clientId = 0;
    QString style, name, phone;
    if (Connection && !plate.isEmpty()) {
        db::Query q(*Connection,
                    QStringLiteral(
                        R"(SELECT v.VehicleID, v.VehicleStyle, v.ClientID, c.ClientName, c.MobilePhone
                    FROM Vehicle v
                    LEFT JOIN Client c ON c.CompID = v.CompID AND c.ClientID = v.ClientID
                    WHERE v.CompID = :CompID AND v.VehicleNumber = :Plate
                    ORDER BY v.VehicleID)"));
        q.bind(QStringLiteral("CompID"), GetCompID()).bind(QStringLiteral("Plate"), plate).exec();
        if (q.next()) {
            vehicleId = q.value(0).toLongLong();
            style = q.value(1).toString();
            // A vehicle without a client gives 0, the same as no vehicle found.
            clientId = q.value(2).isNull() ? 0 : q.value(2).toLongLong();
            name = q.value(3).toString();
            phone = q.value(4).toString();
        }
    }
    // Keeps these writes from calling FieldChanged and from triggering another lookup.
    m_filling = true;
    qryClientData->setValue(QStringLiteral("VehicleID"), vehicleId);
    qryClientData->setValue(QStringLiteral("VehicleStyle"), style);
    qryClientData->setValue(QStringLiteral("ClientID"), clientId);
    qryClientData->setValue(QStringLiteral("ClientName"), name);
    qryClientData->setValue(QStringLiteral("MobilePhone"), phone);
    m_filling = false;
}

#include "moc_TdmlBespeaks_D.cpp"
