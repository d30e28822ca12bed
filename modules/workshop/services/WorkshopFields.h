#pragma once

#include "ClientDataSet.h"
#include "FieldDefs.h"

#include <QString>
#include <QVariant>
#include <QVector>

// Field definitions (the data layer's builders) and field access shared by the workshop's data modules.
namespace workshopfields {

using fielddefs::compId;
using fielddefs::def;
using fielddefs::id;
using fielddefs::joined;
using fielddefs::money;
using fielddefs::stamps;
using fielddefs::text;

inline double num(const db::ClientDataSet& ds, const char* field) {
    return ds.fieldByName(QString::fromLatin1(field)).asFloat();
}
inline QString str(const db::ClientDataSet& ds, const char* field) {
    return ds.fieldByName(QString::fromLatin1(field)).asString();
}
inline void put(db::ClientDataSet& ds, const char* field, const QVariant& v) {
    ds.fieldByName(QString::fromLatin1(field)).setValue(v);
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
