#pragma once

#include "DataSource.h"

#include <QPointer>

namespace db {
class ClientDataSet;
}

namespace report {

// A client data set's visible rows (filter and order applied) as a report data source, or only its
// current row: the document a window shows while its data set holds a whole list of them. Values
// are read live (the current row as it is when the report is laid out); the data set must outlive
// the report run. A closed, empty or destroyed data set has no rows.
class ClientDataSetSource : public DataSource {
public:
    enum class Rows { All, Current };

    explicit ClientDataSetSource(const db::ClientDataSet* dataSet, Rows rows = Rows::All);

    int rowCount() const override;
    QStringList fieldNames() const override;
    QVariant value(int row, const QString& field) const override;
    QString resolveField(const QString& field) const override;

private:
    // The data set's row of the report's row; -1 when there is none.
    int dataSetRow(int row) const;

    QPointer<const db::ClientDataSet> m_dataSet;
    Rows m_rows;
};

} // namespace report
