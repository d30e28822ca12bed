/*
 * Finds money values that hold more than whole cents: FractionsOfACent reads every non-null value
 * of each money column and keeps those that HoldsFractionOfACent flags.
 */
#include "MoneyCents.h"

#include "NumberColumns.h"
#include "Query.h"

#include <cmath>

namespace testsupport {

bool HoldsFractionOfACent(double amount) {
    const double cents = amount * 100;
    // The 1e-6 tolerance ignores binary rests: 0.30000000000000004 gives 30.000000000000004 cents,
    // a rest far below it, while 33.333333 gives 3333.3333 cents, a rest of 0.3333.
    return std::fabs(cents - std::round(cents)) > 1e-6;
}

QStringList FractionsOfACent(db::Connection& conn) {
    QStringList out;
    for (const schema::NumberColumn& c : schema::NumberColumns()) {
        if (c.kind != schema::NumberKind::Money)
            continue;
        db::Query q(conn, QStringLiteral("SELECT %1 FROM %2 WHERE %1 IS NOT NULL").arg(c.column, c.table));
        q.exec();
        while (q.next())
            if (const double v = q.value(0).toDouble(); HoldsFractionOfACent(v))
                out << QStringLiteral("%1.%2 = %3").arg(c.table, c.column, QString::number(v, 'g', 17));
    }
    return out;
}

} // namespace testsupport
