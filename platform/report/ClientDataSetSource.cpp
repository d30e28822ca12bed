#include "ClientDataSetSource.h"

#include "ClientDataSet.h"

namespace report {

ClientDataSetSource::ClientDataSetSource(const db::ClientDataSet* dataSet) : m_dataSet(dataSet) {}

int ClientDataSetSource::rowCount() const {
    return m_dataSet && m_dataSet->active() ? m_dataSet->recordCount() : 0;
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

QVariant ClientDataSetSource::value(int row, const QString& field) const {
    if (!m_dataSet || !m_dataSet->active() || row < 0 || row >= m_dataSet->recordCount())
        return {};
    const int index = m_dataSet->fieldIndex(field);
    return index < 0 ? QVariant() : m_dataSet->valueAt(row, index);
}

} // namespace report
