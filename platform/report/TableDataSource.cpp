/*
 * Serves rows held as maps, and maps any spelling of a field name to the one the rows use.
 */
#include "TableDataSource.h"

namespace report {

TableDataSource::TableDataSource(QVector<QVariantMap> rows, QStringList fields)
    : m_rows(std::move(rows)), m_fields(std::move(fields)) {
    // With no field list given, every key of every row is collected, and the first spelling wins:
    // keys "Name" then "NAME" make one field, "Name".
    if (m_fields.isEmpty()) {
        for (const QVariantMap& row : m_rows) {
            for (auto it = row.cbegin(); it != row.cend(); ++it) {
                if (!m_byLowerName.contains(it.key().toLower())) {
                    m_byLowerName.insert(it.key().toLower(), it.key());
                    m_fields.append(it.key());
                }
            }
        }
        return;
    }
    for (const QString& f : std::as_const(m_fields))
        m_byLowerName.insert(f.toLower(), f);
}

// An unknown field gives an empty string.
QString TableDataSource::resolveField(const QString& field) const {
    return m_byLowerName.value(field.toLower());
}

QVariant TableDataSource::value(int row, const QString& field) const {
    // An out-of-range row gives an invalid QVariant, not a failure.
    if (row < 0 || row >= m_rows.size())
        return {};
    const QVariantMap& r = m_rows.at(row);
    auto it = r.constFind(field);
    if (it != r.cend())
        return it.value();
    // The rows may spell the key differently from the caller.
    for (auto i = r.cbegin(); i != r.cend(); ++i) {
        if (i.key().compare(field, Qt::CaseInsensitive) == 0)
            return i.value();
    }
    return {};
}

} // namespace report
