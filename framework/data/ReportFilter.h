#pragma once

#include "QueryCondition.h"

#include <QDate>
#include <QStringList>
#include <QVariantMap>

namespace db {
class Dialect;
}

// What the criteria bar of a report window hands to its statement: the period (an invalid date
// leaves that side open), the shops (empty: no shop condition), the quick-search text and, after the
// query-condition dialog (mode 1), the dialog's condition. Each helper returns " AND ..." for the
// statement and adds the values it binds to params; the same names may appear several times in one
// statement.
struct ReportFilter {
    QDate From;
    QDate To;
    QStringList Shops;
    QString Search;
    int Mode = 0;
    QueryCondition Condition;

    // The shop condition of a run: in mode 0 the shops picked in the criteria bar, else the shops the
    // user may see; in mode 1 only the shops the user may see.
    static QStringList ShopsOfRun(int mode, const QStringList& picked, const QStringList& visible);

    // column >= From at 00:00:00 and column <= To at 23:59:59.
    QString Period(const QString& column, QVariantMap& params) const;
    QString PeriodEnd(const QString& column, QVariantMap& params) const;
    QString PeriodStart(const QString& column, QVariantMap& params) const;
    // column IN (:Shop0, :Shop1, ...), one parameter per shop.
    QString ShopIn(const QString& column, QVariantMap& params) const;
    // One of the columns contains the search text (a bound pattern).
    QString SearchIn(const db::Dialect& dialect, const QStringList& columns, QVariantMap& params) const;
    // The query-condition dialog's condition in mode 1; empty in mode 0 or without a condition.
    QString DialogCondition(QVariantMap& params) const;
};
