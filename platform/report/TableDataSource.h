#pragma once

#include "DataSource.h"

#include <QHash>
#include <QVariantMap>
#include <QVector>

namespace report {

// A plain in-memory table: one QVariantMap per row. The field list is the one given, or, when none
// is given, the union of the rows' keys in first-seen order.
class TableDataSource : public DataSource {
public:
    explicit TableDataSource(QVector<QVariantMap> rows, QStringList fields = {});

    int rowCount() const override { return int(m_rows.size()); }
    QStringList fieldNames() const override { return m_fields; }
    QVariant value(int row, const QString& field) const override;
    QString resolveField(const QString& field) const override;

private:
    QVector<QVariantMap> m_rows;
    QStringList m_fields;
    QHash<QString, QString> m_byLowerName; // lower-case name -> name as spelled in the rows
};

} // namespace report
