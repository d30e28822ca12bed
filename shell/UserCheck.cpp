#include "UserCheck.h"

#include "Connection.h"
#include "DigestPassword.h"
#include "Query.h"

namespace {

const char kNoUser[] = "该用户不存在或已经被停用！";
const char kWrongPassword[] = "用户名或密码错误,请核实！";

QString flag(const QVariant& value) {
    const QString text = value.toString().trimmed();
    return text.isEmpty() ? QStringLiteral("N") : text;
}

} // namespace

QString UserCheck::UpperAscii(const QString& text) {
    QString out = text;
    for (QChar& c : out)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - ('a' - 'A'));
    return out;
}

LoginOutcome UserCheck::CheckUser(db::Connection& connection, const QString& compIdText,
                                  const QString& userIdText, const QString& password, LoginSession* session) {
    bool isNumber = false;
    qint64 compId = compIdText.toInt(&isNumber);
    if (!isNumber)
        compId = 0;
    const QString userId = UpperAscii(userIdText);
    db::Query q(
        connection,
        QStringLiteral("SELECT P.CompID, P.PERSON_ID, P.PERSON_NAME, P.PERSON_SYSUSER, P.PERSON_PASSWORD, "
                       "P.PERSON_TY, P.PERSON_ISMANAGER, P.PERSON_RZBM, D.DeptName, D.DepotID, T.DepotName "
                       "FROM PERSON P "
                       "LEFT JOIN Dept D ON D.CompID = P.CompID AND D.DeptID = P.PERSON_RZBM "
                       "LEFT JOIN Depot T ON T.CompID = D.CompID AND T.DepotID = D.DepotID "
                       "WHERE P.CompID = :CompID AND P.PERSON_ID = :UserID"));
    q.bind(QStringLiteral("CompID"), compId).bind(QStringLiteral("UserID"), userId).exec();
    const QString noUser = QString::fromUtf8(kNoUser);
    if (!q.next())
        return LoginOutcome::Balloon(QStringLiteral("edtUserID"), noUser);
    if (flag(q.value(QStringLiteral("PERSON_TY"))) == QLatin1String("Y") ||
        q.value(QStringLiteral("PERSON_SYSUSER")).toString().trimmed() != QLatin1String("Y"))
        return LoginOutcome::Balloon(QStringLiteral("edtUserID"), noUser);
    if (q.value(QStringLiteral("PERSON_PASSWORD")).toString() != DigestPassword(userId + password))
        return LoginOutcome::Balloon(QStringLiteral("edtUserID"), QString::fromUtf8(kWrongPassword));

    LoginSession s;
    s.compId = q.value(QStringLiteral("CompID")).toLongLong();
    s.userId = q.value(QStringLiteral("PERSON_ID")).toString();
    s.userName = q.value(QStringLiteral("PERSON_NAME")).toString();
    s.isManager = flag(q.value(QStringLiteral("PERSON_ISMANAGER")));
    s.deptId = q.value(QStringLiteral("PERSON_RZBM")).toString();
    s.deptName = q.value(QStringLiteral("DeptName")).toString();
    const QVariant depot = q.value(QStringLiteral("DepotID"));
    s.depotId = depot.isNull() ? QString() : QString::number(depot.toLongLong());
    s.depotName = q.value(QStringLiteral("DepotName")).toString();
    s.serverTime = connection.serverNow();
    s.localTime = QDateTime::currentDateTime();
    *session = s;
    return LoginOutcome::Ok();
}
