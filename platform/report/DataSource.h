#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

namespace report {

// Rows that a report reads under a data-set name. Field names are looked up case-insensitively.
class DataSource {
public:
    virtual ~DataSource();

    virtual int rowCount() const = 0;
    virtual QStringList fieldNames() const = 0;
    // Invalid QVariant for a null value, a row out of range or an unknown field.
    virtual QVariant value(int row, const QString& field) const = 0;
    // The field's name as the data source spells it; empty when there is no such field.
    virtual QString resolveField(const QString& field) const;
    bool hasField(const QString& field) const { return !resolveField(field).isEmpty(); }
};

} // namespace report
