/*
 * Default field lookup: returns the first field name that equals the asked one ignoring case,
 * spelled as stored, else empty.
 */
#include "DataSource.h"

namespace report {

DataSource::~DataSource() = default;

QString DataSource::resolveField(const QString& field) const {
    const QStringList names = fieldNames();
    for (const QString& name : names) {
        if (name.compare(field, Qt::CaseInsensitive) == 0)
            return name;
    }
    return {};
}

} // namespace report
