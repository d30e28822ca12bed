#pragma once

#include "ClientDataSet.h"
#include "FieldDefs.h"
#include "SettleBillRecords.h"
#include "VoucherUtils.h"

#include <QString>
#include <QVariant>
#include <QVector>
#include <vector>

// Field definitions (the data layer's builders) and field access shared by the workshop's data modules.
namespace workshopfields {

using fielddefs::compId;
using fielddefs::def;
using fielddefs::id;
using fielddefs::joined;
using fielddefs::money;
using fielddefs::price;
using fielddefs::readAs;
using fielddefs::stamps;
using fielddefs::text;

// A value of a work order's or requisition's source, read by its master's statement: the settle-bill
// line's (A) it names, else the redeemed service's (B), else orElse (empty).
inline QString sourced(const char* lineColumn, const char* redeemedColumn,
                       const QString& orElse = QStringLiteral("ELSE '' ")) {
    return QStringLiteral(
               "CASE WHEN A.BillItemID IS NOT NULL THEN A.%1 WHEN B.RedeemOrderID IS NOT NULL THEN "
               "B.%2 %3END")
        .arg(QLatin1String(lineColumn), QLatin1String(redeemedColumn), orElse);
}

// The fields with more inserted after the named one.
inline QVector<db::FieldDef> insertedAfter(QVector<db::FieldDef> defs, const char* name,
                                           const QVector<db::FieldDef>& more) {
    for (int i = 0; i < defs.size(); ++i)
        if (defs[i].name.compare(QLatin1String(name), Qt::CaseInsensitive) == 0) {
            for (int k = 0; k < more.size(); ++k)
                defs.insert(i + 1 + k, more[k]);
            return defs;
        }
    return defs + more;
}

inline double num(const db::ClientDataSet& ds, const char* field) {
    return ds.fieldByName(QString::fromLatin1(field)).asFloat();
}
inline QString str(const db::ClientDataSet& ds, const char* field) {
    return ds.fieldByName(QString::fromLatin1(field)).asString();
}
inline void put(db::ClientDataSet& ds, const char* field, const QVariant& v) {
    ds.fieldByName(QString::fromLatin1(field)).setValue(v);
}

// The money columns of one kind of bill line: the receivable is the product of its factors held to
// the cent, the paid amount the receivable unless the line is a gift.
struct LineMoney {
    std::vector<const char*> factors;
    const char* receivable;
    const char* paid;
    const char* settleType;
};

inline void putReceivable(db::ClientDataSet& ds, const LineMoney& m) {
    double product = 1;
    for (const char* f : m.factors)
        product *= num(ds, f);
    put(ds, m.receivable, RoundCents(product));
}
inline void putPaid(db::ClientDataSet& ds, const LineMoney& m) {
    put(ds, m.paid, str(ds, m.settleType) == settlebill::kGift ? 0.0 : num(ds, m.receivable));
}

// A column's total over the lines, held to the cent; 0 while they are not open.
inline double lineSum(const db::ClientDataSet& lines, const char* field) {
    return lines.active()
               ? RoundCents(lines.aggregate(QString::fromLatin1(field), db::AggregateKind::Sum).toDouble())
               : 0.0;
}

// The guard of the line arithmetic: false while a rule writes.
class CalcGuard {
public:
    explicit CalcGuard(bool& flag) : m_flag(flag) { m_flag = false; }
    ~CalcGuard() { m_flag = true; }
    CalcGuard(const CalcGuard&) = delete;
    CalcGuard& operator=(const CalcGuard&) = delete;

private:
    bool& m_flag;
};

// A field name compared as the data sets compare them: case-insensitively.
inline bool is(const QString& a, const char* b) {
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

} // namespace workshopfields
