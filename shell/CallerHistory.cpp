/*
 * Lists a caller's paid settle bills with one query, then gathers the service lines and the
 * material lines of the same bills with two more and appends their text to each bill. All three
 * queries filter by company, by the bill states bound from billstate::Params(), and by the
 * client's MobilePhone, reached through the bill's vehicle. Because the filters are the same, the
 * line queries cover exactly the bills of the first query. The line texts are collected into
 * hashes keyed by BillID and joined onto the bills at the end.
 */
#include "CallerHistory.h"

#include "Query.h"
#include "StateWords.h"

#include <QHash>

namespace {

// The bills' lines, services first, then materials, each in the order they were written.
void addDetails(db::Connection& connection, qint64 compId, const QString& mobilePhone,
                const QString& linesSql, QHash<QString, QString>& details) {
    // Each row appends one entry to its bill's string. The query's ORDER BY keeps the lines in
    // written order within a bill.
    db::Query q(connection, linesSql);
    q.bind(QStringLiteral("CompID"), compId)
        .bind(QStringLiteral("Phone"), mobilePhone)
        .bindNamed(billstate::Params());
    q.exec();
    while (q.next())
        details[q.value(0).toString()] +=
            CallerHistory::DetailEntry(q.value(1).toString(), q.value(2).toDouble());
}

} // namespace

// For example, ("Oil change ", 35.5) gives "Oil change(35.50元)+". Every entry ends in "+", so a
// non-empty Details does too.
QString CallerHistory::DetailEntry(const QString& name, double paid) {
    return name.trimmed() + QLatin1Char('(') + QString::number(paid, 'f', 2) + QStringLiteral("元)+");
}

std::vector<CallerHistory::Bill> CallerHistory::Load(db::Connection& connection, qint64 compId,
                                                     const QString& mobilePhone) {
    // The LEFT JOINs keep a bill without a card, department or salesperson. But the filter on
    // c.MobilePhone drops any bill whose vehicle or client is missing.
    db::Query q(connection,
                QStringLiteral(
                    R"(SELECT b.BillID, b.BillNumber, b.BillDate, d.DeptName, p.PERSON_NAME, k.CardNumber,
                            k.CardType, k.CardName, c.ClientName, b.TotalMoney
                        FROM SettleBill b
                        LEFT JOIN VipCard k ON k.CompID = b.CompID AND k.CardID = b.VipCardID
                        LEFT JOIN Vehicle v ON v.CompID = b.CompID AND v.VehicleID = b.VehicleID
                        LEFT JOIN Client c ON c.CompID = b.CompID AND c.ClientID = v.ClientID
                        LEFT JOIN Dept d ON d.CompID = b.CompID AND d.DeptID = b.SellDeptID
                        LEFT JOIN PERSON p ON p.CompID = b.CompID AND p.PERSON_ID = b.PersonID
                        WHERE b.CompID = :CompID AND b.BillState IN (:Settled, :OnAccount) AND c.MobilePhone = :Phone
                        ORDER BY b.BillDate DESC, b.BillNumber DESC)"));
    q.bind(QStringLiteral("CompID"), compId)
        .bind(QStringLiteral("Phone"), mobilePhone)
        .bindNamed(billstate::Params());
    q.exec();
    std::vector<Bill> bills;
    while (q.next()) {
        Bill bill;
        bill.BillID = q.value(0).toString();
        bill.BillNumber = q.value(1).toString();
        bill.BillDate = q.value(2).toDateTime();
        bill.DeptName = q.value(3).toString();
        bill.PersonName = q.value(4).toString();
        bill.CardNumber = q.value(5).toString();
        bill.CardType = q.value(6).toString();
        bill.CardName = q.value(7).toString();
        bill.ClientName = q.value(8).toString();
        bill.TotalMoney = q.value(9).toDouble();
        bills.push_back(bill);
    }
    // With no bills, both line queries are skipped.
    if (bills.empty())
        return bills;

    // A line shows what it was paid (iPaidMoney): the part drawn from a stored-value card
    // (iJEKPaidMoney) is within it, so adding the two would count that part twice.
    QHash<QString, QString> services;
    QHash<QString, QString> materials;
    // Services are gathered first so that they come first in each bill's Details.
    addDetails(connection, compId, mobilePhone,
               QStringLiteral(
                   R"(SELECT s.BillID, sv.ServiceName, COALESCE(s.iPaidMoney, 0)
                FROM SettleService s
                JOIN SettleBill b ON b.CompID = s.CompID AND b.BillID = s.BillID
                LEFT JOIN Service sv ON sv.CompID = s.CompID AND sv.ServiceID = s.ServiceID
                LEFT JOIN Vehicle v ON v.CompID = b.CompID AND v.VehicleID = b.VehicleID
                LEFT JOIN Client c ON c.CompID = b.CompID AND c.ClientID = v.ClientID
                WHERE s.CompID = :CompID AND b.BillState IN (:Settled, :OnAccount) AND c.MobilePhone = :Phone
                ORDER BY s.BillID, s.BillItemID)"),
               services);
    addDetails(connection, compId, mobilePhone,
               QStringLiteral(
                   R"(SELECT s.BillID, i.InvName, COALESCE(s.iPaidMoney, 0)
                       FROM SettleInv s
                       JOIN SettleBill b ON b.CompID = s.CompID AND b.BillID = s.BillID
                       LEFT JOIN Inventory i ON i.CompID = s.CompID AND i.InvCode = s.InvCode
                       LEFT JOIN Vehicle v ON v.CompID = b.CompID AND v.VehicleID = b.VehicleID
                       LEFT JOIN Client c ON c.CompID = b.CompID AND c.ClientID = v.ClientID
                       WHERE s.CompID = :CompID AND b.BillState IN (:Settled, :OnAccount) AND c.MobilePhone = :Phone
                       ORDER BY s.BillID, s.BillItemID)"),
               materials);
    // A bill with no lines of a kind gets an empty string for it from QHash::value.
    for (Bill& bill : bills)
        bill.Details = services.value(bill.BillID) + materials.value(bill.BillID);
    return bills;
}
