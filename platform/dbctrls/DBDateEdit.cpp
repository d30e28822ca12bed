/*
 * Binds a DateBox to one field through a FieldDataLink. The link calls readField to show the
 * field, updateReadOnly on state changes, and writeTyping before the record is updated. The box's
 * valueChanged signal writes each value it takes. m_reading keeps a value shown from the field
 * from being written back.
 */
#include "DBDateEdit.h"

#include "ClientDataSet.h"
#include "FieldDataLink.h"

namespace dbctrls {

DBDateEdit::DBDateEdit(QWidget* parent, Kind kind) : DateBox(parent, kind), m_link(new FieldDataLink(this)) {
    m_link->onRead = [this] { readField(); };
    m_link->onStateChanged = [this] { updateReadOnly(); };
    m_link->onUpdateRecord = [this] { writeTyping(); };
    connect(this, &DateBox::valueChanged, this, &DBDateEdit::writeValue);
    // With no field bound yet this shows an empty box, and m_reading keeps it from being written.
    readField();
    updateReadOnly();
}

DBDateEdit* DBDateEdit::Bound(QWidget* parent, db::DataSource* source, const QString& field,
                              const QString& name, Kind kind) {
    // The given parent owns the box; with a null parent the caller does.
    auto* box = new DBDateEdit(parent, kind);
    box->setObjectName(name);
    box->bind(source, field);
    return box;
}

void DBDateEdit::bind(db::DataSource* source, const QString& field) {
    m_link->setDataField(field);
    m_link->setDataSource(source);
}

db::DataSource* DBDateEdit::dataSource() const {
    return m_link->dataSource();
}

QObject* DBDateEdit::dataSourceObject() const {
    return m_link->dataSource();
}

void DBDateEdit::setDataSource(db::DataSource* source) {
    m_link->setDataSource(source);
}

QString DBDateEdit::dataField() const {
    return m_link->dataField();
}

void DBDateEdit::setDataField(const QString& field) {
    m_link->setDataField(field);
    updateReadOnly();
}

void DBDateEdit::setReadOnly(bool on) {
    m_readOnly = on;
    updateReadOnly();
}

void DBDateEdit::updateReadOnly() {
    // The base flag is the effective state, while this class's isReadOnly() returns only the own
    // flag, so the write checks ask DateBox.
    DateBox::setReadOnly(m_readOnly || !m_link->canModify());
}

void DBDateEdit::readField() {
    const db::Field* f = m_link->field();
    QDateTime value;
    if (f && m_link->active() && !f->isNull())
        value = f->asDateTime();
    m_reading = true;
    setDateTime(value);
    m_reading = false;
}

void DBDateEdit::writeValue() {
    if (m_reading || DateBox::isReadOnly())
        return;
    const QDateTime value = dateTime();
    // An invalid date-time, as from an emptied box, writes null; a Date-kind box writes only the
    // day.
    if (!value.isValid())
        m_link->write(QVariant());
    else if (kind() == Kind::Date)
        m_link->write(value.date());
    else
        m_link->write(value);
}

void DBDateEdit::writeTyping() {
    // Before the data set posts: the text typed is read as when the box is left.
    if (m_reading || DateBox::isReadOnly())
        return;
    // The throw leaves the update callback with problem()'s words while the box holds a text it
    // refused.
    if (!commit())
        throw DateRefused(problem());
}

} // namespace dbctrls

#include "moc_DBDateEdit.cpp"
