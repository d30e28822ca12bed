/*
 * Exposes a db::ClientDataSet as report rows; a null or inactive data set has none. In
 * Rows::Current mode the only row is the data set's current record, otherwise every record is a
 * row. dataSetRow maps a report row to a data set row or -1, and value looks the field up by name,
 * giving an empty QVariant when the row or the field is missing.
 */
#include "ClientDataSetSource.h"

#include "ClientDataSet.h"

namespace report {

ClientDataSetSource::ClientDataSetSource(const db::ClientDataSet* dataSet, Rows rows)
    : m_dataSet(dataSet), m_rows(rows) {}

int ClientDataSetSource::rowCount() const {
    if (!m_dataSet || !m_dataSet->active())
        return 0;
    if (m_rows == Rows::Current)
        return m_dataSet->row() >= 0 ? 1 : 0;
    return m_dataSet->recordCount();
}

QStringList ClientDataSetSource::fieldNames() const {
    QStringList names;
    if (!m_dataSet)
        return names;
    for (int i = 0; i < m_dataSet->fieldCount(); ++i)
        names.append(m_dataSet->field(i)->fieldName());
    return names;
}

QString ClientDataSetSource::resolveField(const QString& field) const {
    if (!m_dataSet)
        return {};
    const db::Field* f = m_dataSet->findField(field);
    return f ? f->fieldName() : QString();
}

int ClientDataSetSource::dataSetRow(int row) const {
    if (row < 0 || row >= rowCount())
        return -1;
    // Example: in Current mode with the data set on row 7 there is one row, dataSetRow(0) gives 7,
    // and dataSetRow(1) gives -1.
    return m_rows == Rows::Current ? m_dataSet->row() : row;
}

QVariant ClientDataSetSource::value(int row, const QString& field) const {
    const int at = dataSetRow(row);
    if (at < 0)
        return {};
    const int index = m_dataSet->fieldIndex(field);
    return index < 0 ? QVariant() : m_dataSet->valueAt(at, index);
}

} // namespace report
