/*
 * Maps numeric parameter codes to columns of UserParam or SystemParam and reads their values.
 * ReadParam resolves the code through ParamColumn, picks the table by the code's first digit and
 * runs the read through GetSQLValue. LoggedInParam supplies the session's connection, company and
 * user.
 */
#include "ParamUtils.h"

#include "AssemblyUtils.h"
#include "PublicUtils.h"

#include <QVariantMap>

namespace {

const char* const kUserParamColumns[] = {"CanWXBind",    "CanSeeDept",      "CanSeeCost",  "CanStopCard",
                                         "CanEraseCard", "CanTransferCard", "CanShareCar", "CanCheckOut",
                                         "CanRPayMent",  "CanRCheckOut"};
const char* const kSystemParamColumns[] = {
    "BusinessType",  "SupperStockOut", "IntegralType", "GenIntegral", "ConIntegral", "ActivatedNewCar",
    "SalerRequired", "VNPrefix",       "PrintTitle",   "PrintFoot",   "LogoPath",    "Requisitioned"};

} // namespace

QString ParamColumn(const QString& code) {
    bool ok = false;
    const int n = code.toInt(&ok);
    // The round trip through QString::number refuses texts that toInt accepts in another spelling,
    // such as "010001", so each code has exactly one accepted form.
    if (!ok || code != QString::number(n))
        return {};
    // The code is an offset into the list: 10003 gives index 2, "CanSeeCost". The ranges match the
    // list sizes of 10 and 12.
    if (n >= 10001 && n <= 10010)
        return QLatin1String(kUserParamColumns[n - 10001]);
    if (n >= 20001 && n <= 20012)
        return QLatin1String(kSystemParamColumns[n - 20001]);
    return {};
}

QString ReadParam(db::Connection& conn, int compId, const QString& userId, const QString& code) {
    const QString column = ParamColumn(code);
    if (column.isEmpty())
        return {};
    // The column comes from the fixed lists above, never from the code's text.
    if (code.startsWith(QLatin1Char('1')))
        return GetSQLValue(
            conn,
            QStringLiteral("SELECT %1 FROM UserParam WHERE CompID = :CompID AND UserID = :UserID")
                .arg(column),
            {{QStringLiteral("CompID"), compId}, {QStringLiteral("UserID"), userId}});
    return GetSQLValue(conn, QStringLiteral("SELECT %1 FROM SystemParam WHERE CompID = :CompID").arg(column),
                       {{QStringLiteral("CompID"), compId}});
}

QString LoggedInParam(const QString& code) {
    db::Connection* conn = GetConnection();
    // Without a connection nothing is queried and the result is empty.
    return conn ? ReadParam(*conn, GetCompID(), GetUserID(), code) : QString();
}
