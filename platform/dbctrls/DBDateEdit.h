#pragma once

#include "DateBox.h"

namespace db {
class DataSource;
}

namespace dbctrls {

class FieldDataLink;

// A date box (DateBox) bound to a date or date-time field. A null field shows an empty box; a value
// the box takes is written into the field (a date box writes a date-time field's day at midnight, a
// date-time box the day and time), an emptied box writes null. A text the box refuses leaves the
// field as it was; the data set does not post while the box holds it (DateRefused).
class DBDateEdit : public DateBox {
    Q_OBJECT
    Q_PROPERTY(QObject* dataSource READ dataSourceObject)
    Q_PROPERTY(QString dataField READ dataField WRITE setDataField)
    Q_PROPERTY(bool readOnly READ isReadOnly WRITE setReadOnly)
public:
    explicit DBDateEdit(QWidget* parent = nullptr, Kind kind = Kind::Date);
    // A box of the kind named `name`, bound to the field.
    static DBDateEdit* Bound(QWidget* parent, db::DataSource* source, const QString& field,
                             const QString& name, Kind kind);

    void bind(db::DataSource* source, const QString& field);
    db::DataSource* dataSource() const;
    QObject* dataSourceObject() const;
    void setDataSource(db::DataSource* source);
    QString dataField() const;
    void setDataField(const QString& field);
    FieldDataLink* link() const { return m_link; }

    // The control's own read-only flag (the shown state also follows the field and the data set).
    bool isReadOnly() const { return m_readOnly; }
    void setReadOnly(bool on);

    // The date shown; a null date when empty.
    QDate shownDate() const { return date(); }

private:
    void readField();
    void updateReadOnly();
    void writeValue();
    void writeTyping();

    FieldDataLink* m_link;
    bool m_readOnly = false;
    bool m_reading = false;
};

} // namespace dbctrls
