/*
 * Declares DBText, a label fed by a FieldDataLink. The data source is a read-only QObject property
 * and the field name a writable one. bind() sets both in one call, and link() exposes the link
 * itself.
 */
#pragma once

#include <QLabel>

namespace db {
class DataSource;
}

namespace dbctrls {

class FieldDataLink;

// A label that shows a field's display text.
class DBText : public QLabel {
    Q_OBJECT
    Q_PROPERTY(QObject* dataSource READ dataSourceObject)
    Q_PROPERTY(QString dataField READ dataField WRITE setDataField)
public:
    explicit DBText(QWidget* parent = nullptr);

    void bind(db::DataSource* source, const QString& field);
    db::DataSource* dataSource() const;
    QObject* dataSourceObject() const;
    void setDataSource(db::DataSource* source);
    QString dataField() const;
    void setDataField(const QString& field);
    FieldDataLink* link() const { return m_link; }

private:
    void readField();

    FieldDataLink* m_link;
};

} // namespace dbctrls
