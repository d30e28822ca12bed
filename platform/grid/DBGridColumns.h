#pragma once

#include "ClientDataSet.h"
#include "DBGridColumn.h"

#include <QObject>
#include <QPointer>
#include <memory>
#include <vector>

namespace grid {

// The columns of a data grid, in display order. A grid without designed columns gets one automatic
// column per visible field of its data set (rebuilt whenever the data set opens); adding a column
// by hand ends that.
class DBGridColumns : public QObject {
    Q_OBJECT
public:
    explicit DBGridColumns(QObject* parent = nullptr);
    ~DBGridColumns() override;

    db::DataSource* dataSource() const { return m_source; }
    // Binds to the source's current data set (call again after the source got another one).
    void setDataSource(db::DataSource* source);
    db::ClientDataSet* dataSet() const;
    db::Field* findField(const QString& name) const;

    int count() const { return int(m_columns.size()); }
    bool isEmpty() const { return m_columns.empty(); }
    DBGridColumn* at(int index) const;
    DBGridColumn* operator[](int index) const { return at(index); }
    int indexOf(const DBGridColumn* column) const;
    // Case-insensitive, like field names; -1 / none when no column shows that field.
    int indexOf(const QString& fieldName) const;
    DBGridColumn* find(const QString& fieldName) const;

    DBGridColumn* add(const QString& fieldName = {}, const QString& title = {}, int width = -1);
    DBGridColumn* insert(int index, const QString& fieldName = {}, const QString& title = {}, int width = -1);
    void remove(int index);
    void clear();
    // Moves the column at `from` so that it stands at `to`.
    void move(int from, int to);

    // True while the columns are the automatic ones built from the fields.
    bool isDefault() const { return m_default; }
    // Replaces every column with one per visible field of the data set and marks the set default.
    void rebuildFromFields();
    // While default: rebuilds when the data set's visible fields are not those the columns show
    // (a reopened data set with the same fields keeps widths, order and titles set meanwhile).
    void updateDefaultColumns();

    // Leading columns that stay visible while the grid scrolls sideways.
    int frozenCount() const { return m_frozen; }
    void setFrozenCount(int count);

    // The most title levels among the visible columns (at least 1).
    int titleLevelCount() const;

signals:
    // Columns were added, removed, reordered, rebuilt, or the frozen count changed.
    void structureChanged();
    // A property of one column changed.
    void changed(int index);

private:
    friend class DBGridColumn;
    void columnChanged(const DBGridColumn* column);
    DBGridColumn* create(int index, const QString& fieldName, const QString& title, int width);
    int defaultWidth(const db::Field* field, const QString& title) const;

    QPointer<db::DataSource> m_source;
    QPointer<db::ClientDataSet> m_dataSet;
    std::vector<std::unique_ptr<DBGridColumn>> m_columns;
    bool m_default = true;
    int m_frozen = 0;
};

} // namespace grid
