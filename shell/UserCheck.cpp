/*
 * Checks a login against the PERSON table and fills the caller's LoginSession on success.
 * CheckUser parses the company number, upper-cases the ASCII letters of the user ID and loads the
 * person together with its department and depot. It refuses unknown, disabled and non-system users
 * with one shared message, then verifies the password through PasswordHash. When Verify reports
 * the older stored form, UpgradePassword rewrites the value after the read has been finished. The
 * session is written only on success; every refusal leaves it untouched.
 */
#include "UserCheck.h"

#include "Connection.h"
#include "DbError.h"
#include "PasswordHash.h"
#include "Query.h"

namespace {

const char kNoUser[] = "该用户不存在或已经被停用！";
const char kWrongPassword[] = "用户名或密码错误,请核实！";

// An empty or blank flag column counts as "N", so only an explicit value such as "Y" takes effect.
QString userFlag(const QVariant& value) {
    const QString text = value.toString().trimmed();
    return text.isEmpty() ? QStringLiteral("N") : text;
}

} // namespace

void UserCheck::UpgradePassword(db::Connection& connection, qint64 compId, const QString& userId,
                                const QString& stored, const QString& password) {
    // Only while the row still holds what was verified: a password changed meanwhile stays.
    try {
        db::Query update(connection, QStringLiteral(R"(UPDATE PERSON SET PERSON_PASSWORD = :New
            WHERE CompID = :CompID AND PERSON_ID = :UserID AND PERSON_PASSWORD = :Old)"));
        update.bind(QStringLiteral("New"), PasswordHash::Make(password))
            .bind(QStringLiteral("CompID"), compId)
            .bind(QStringLiteral("UserID"), userId)
            .bind(QStringLiteral("Old"), stored)
            .exec();
    } catch (const db::Error&) {
        // The older value keeps working; the next login tries again.
    }
}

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
    // Any text that is not an int gives company 0; "12a", for example, looks up company 0.
    qint64 compId = compIdText.toInt(&isNumber);
    if (!isNumber)
        compId = 0;
    const QString userId = UpperAscii(userIdText);
    db::Query q(
        connection,
        QStringLiteral(R"(SELECT P.CompID, P.PERSON_ID, P.PERSON_NAME, P.PERSON_SYSUSER, P.PERSON_PASSWORD,
                P.PERSON_TY, P.PERSON_ISMANAGER, P.PERSON_RZBM, D.DeptName, D.DepotID, T.DepotName
            FROM PERSON P
            LEFT JOIN Dept D ON D.CompID = P.CompID AND D.DeptID = P.PERSON_RZBM
            LEFT JOIN Depot T ON T.CompID = D.CompID AND T.DepotID = D.DepotID
            WHERE P.CompID = :CompID AND P.PERSON_ID = :UserID)"));
    q.bind(QStringLiteral("CompID"), compId).bind(QStringLiteral("UserID"), userId).exec();
    const QString noUser = QString::fromUtf8(kNoUser);
    if (!q.next())
        return LoginOutcome::Balloon(QStringLiteral("edtUserID"), noUser);
    // Disabled and non-system users get the same message as a missing user, so the reply does not
    // tell these cases apart.
    if (userFlag(q.value(QStringLiteral("PERSON_TY"))) == QLatin1String("Y") ||
        q.value(QStringLiteral("PERSON_SYSUSER")).toString().trimmed() != QLatin1String("Y"))
        return LoginOutcome::Balloon(QStringLiteral("edtUserID"), noUser);
    // The ID as stored makes the older digest form; an empty password never matches.
    const QString storedId = q.value(QStringLiteral("PERSON_ID")).toString();
    const QString stored = q.value(QStringLiteral("PERSON_PASSWORD")).toString();
    bool upgrade = false;
    if (!PasswordHash::Verify(stored, storedId, password, &upgrade))
        return LoginOutcome::Balloon(QStringLiteral("edtUserID"), QString::fromUtf8(kWrongPassword));

    LoginSession s;
    s.compId = q.value(QStringLiteral("CompID")).toLongLong();
    s.userId = q.value(QStringLiteral("PERSON_ID")).toString();
    s.userName = q.value(QStringLiteral("PERSON_NAME")).toString();
    s.isManager = userFlag(q.value(QStringLiteral("PERSON_ISMANAGER")));
    s.deptId = q.value(QStringLiteral("PERSON_RZBM")).toString();
    s.deptName = q.value(QStringLiteral("DeptName")).toString();
    const QVariant depot = q.value(QStringLiteral("DepotID"));
    // A NULL DepotID, caused by a missing department or depot in the LEFT JOINs, stays empty
    // instead of becoming "0".
    s.depotId = depot.isNull() ? QString() : QString::number(depot.toLongLong());
    s.depotName = q.value(QStringLiteral("DepotName")).toString();
    // Ends the SELECT before the UPDATE runs on the same connection.
    q.raw().finish();
    if (upgrade)
        UpgradePassword(connection, s.compId, storedId, stored, password);
    // Both clocks are read one right after the other, after the checks and any upgrade.
    s.serverTime = connection.serverNow();
    s.localTime = QDateTime::currentDateTime();
    *session = s;
    return LoginOutcome::Ok();
}
