#pragma once

#include "DataSource.h"

#include <QPointer>

namespace db {
class ClientDataSet;
}

namespace report {

// A client data set's visible rows (filter and order applied) as a report data source. Values are
// read live; the data set must outlive the report run. A closed or destroyed data set has no rows.
class ClientDataSetSource : public DataSource {
public:
    explicit ClientDataSetSource(const db::ClientDataSet* dataSet);

    int rowCount() const override;
    QStringList fieldNames() const override;
    QVariant value(int row, const QString& field) const override;
    QString resolveField(const QString& field) const override;

private:
    QPointer<const db::ClientDataSet> m_dataSet;
};

} // namespace report
