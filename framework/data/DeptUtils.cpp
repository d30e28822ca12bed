/*
 * Looks up departments, shops, depots and persons of one company through bound parameters, and
 * builds the shop filters of report queries. Every query is limited to the compId passed in.
 * GetDeptShopID climbs the department tree until it meets a shop.
 */
#include "DeptUtils.h"

#include "PublicUtils.h"
#include "Query.h"

#include <QSet>

namespace {

QVariant companyValue(db::Connection& conn, const QString& sql, int compId, const QString& key,
                      const QVariant& value) {
    db::Query q(conn, sql);
    // Both names are bound into the one statement; key must match the placeholder in sql, written
    // without its colon.
    q.bind(QStringLiteral("CompID"), compId).bind(key, value);
    return q.scalar();
}

} // namespace

QString GetDeptName(db::Connection& conn, int compId, const QString& deptId) {
    return companyValue(
               conn, QStringLiteral("SELECT DeptName FROM Dept WHERE CompID = :CompID AND DeptID = :DeptID"),
               compId, QStringLiteral("DeptID"), deptId)
        .toString();
}

QString GetDeptShopID(db::Connection& conn, int compId, const QString& deptId) {
    db::Query q(conn, QStringLiteral(R"(SELECT DeptID, ParentID, IsShop
        FROM Dept
        WHERE CompID = :CompID AND DeptID = :DeptID AND (Disabled IS NULL OR Disabled <> 'Y'))"));
    // visited stops the walk when ParentID links loop back. One prepared statement runs again for
    // each level.
    QSet<QString> visited;
    QString current = deptId;
    while (!visited.contains(current)) {
        visited.insert(current);
        q.bind(QStringLiteral("CompID"), compId).bind(QStringLiteral("DeptID"), current).exec();
        // A disabled or missing department ends the walk with an empty result, even when a shop
        // lies above it.
        if (!q.next())
            return {};
        const QString id = q.value(0).toString();
        const QString parent = q.value(1).toString();
        const bool isShop = q.value(2).toString() == QLatin1String("Y");
        // This level's result is released before the statement runs again for the parent.
        q.raw().finish();
        if (isShop)
            return id;
        // Example: department 0102, not a shop, whose parent 01 is flagged IsShop, gives 01 on the
        // second turn.
        current = parent;
    }
    return {}; // the chain came back to a department already seen
}

QString GetPersonShopID(db::Connection& conn, int compId, const QString& personId) {
    const QString dept =
        companyValue(
            conn,
            QStringLiteral("SELECT PERSON_RZBM FROM PERSON WHERE CompID = :CompID AND PERSON_ID = :PersonID"),
            compId, QStringLiteral("PersonID"), personId)
            .toString();
    // A person with no department recorded gets no shop, and no second query runs.
    return dept.isEmpty() ? QString() : GetDeptShopID(conn, compId, dept);
}

qint64 GetDeptDepotID(db::Connection& conn, int compId, const QString& deptId) {
    const QVariant v = companyValue(
        conn, QStringLiteral("SELECT DepotID FROM Dept WHERE CompID = :CompID AND DeptID = :DeptID"), compId,
        QStringLiteral("DeptID"), deptId);
    // A department with no depot reads as 0.
    return v.isNull() ? 0 : v.toLongLong();
}

QString GetDepotName(db::Connection& conn, int compId, qint64 depotId) {
    return companyValue(
               conn,
               QStringLiteral("SELECT DepotName FROM Depot WHERE CompID = :CompID AND DepotID = :DepotID"),
               compId, QStringLiteral("DepotID"), depotId)
        .toString();
}

bool IsPersonManager(db::Connection& conn, int compId, const QString& personId) {
    return companyValue(
               conn,
               QStringLiteral(
                   "SELECT PERSON_ISMANAGER FROM PERSON WHERE CompID = :CompID AND PERSON_ID = :PersonID"),
               compId, QStringLiteral("PersonID"), personId)
               .toString() == QLatin1String("Y");
}

ChoiceList DeptChoices(db::Connection& conn, int compId) {
    // Only departments whose Disabled is null, N or empty are offered. This test is narrower than
    // the others here, which drop only Y.
    return LoadChoices(conn, QStringLiteral(R"(SELECT DeptID, DeptName
                           FROM Dept
                           WHERE CompID = :CompID AND (Disabled IS NULL OR Disabled IN ('N', ''))
                           ORDER BY DeptID)"),
                       {{QStringLiteral("CompID"), compId}});
}

QVector<TDeptData> LoadTopDepts(db::Connection& conn, int compId) {
    QVector<TDeptData> depts;
    // Top level means ParentID is null or empty. Disabled departments are included, and their
    // Disabled value is passed on.
    db::Query q(conn, QStringLiteral(R"(SELECT DeptID, DeptName, Disabled, ParentID, IsShop, IsLast
        FROM Dept
        WHERE CompID = :CompID AND (ParentID IS NULL OR ParentID = ''))"));
    q.bind(QStringLiteral("CompID"), compId).exec();
    while (q.next())
        depts.append(TDeptData{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                               q.value(3).toString(), q.value(4).toString(), q.value(5).toString()});
    return depts;
}

QString ShopInCondition(const QString& column, const QStringList& shops, QVariantMap& params) {
    // With no shops there is no condition, so the query is not limited by shop.
    if (shops.isEmpty())
        return {};
    QStringList names;
    // Placeholders are numbered from 0. For example, column DeptID with shops S1 and S2 gives AND
    // DeptID IN (:Shop0, :Shop1), with Shop0 = S1 and Shop1 = S2 in params. Two calls into one
    // params reuse the same names.
    for (int i = 0; i < shops.size(); ++i) {
        names << QStringLiteral(":Shop%1").arg(i);
        params.insert(QStringLiteral("Shop%1").arg(i), shops.at(i));
    }
    return QStringLiteral(" AND %1 IN (%2)").arg(column, names.join(QStringLiteral(", ")));
}

QString VisibleShopsSql(int compId, const QStringList& visibleShops, QVariantMap& params,
                        TShopListKind kind) {
    params.insert(QStringLiteral("CompID"), compId);
    // Leaves lists departments flagged IsLast, and any other kind lists those flagged IsShop; a
    // non-empty visibleShops narrows the list further.
    return QStringLiteral(
               R"(SELECT DeptID, DeptName
                   FROM Dept
                   WHERE CompID = :CompID AND COALESCE(Disabled, 'N') <> 'Y' AND %1 = 'Y')")
               .arg(kind == TShopListKind::Leaves ? QStringLiteral("IsLast") : QStringLiteral("IsShop")) +
           ShopInCondition(QStringLiteral("DeptID"), visibleShops, params) +
           QStringLiteral(" ORDER BY DeptID");
}
