/*
 * Binds a QCheckBox to one field through a FieldDataLink. The link calls readField to show the
 * field. A click passes hitButton and nextCheckState, which write the new value through the link
 * before the box changes. Read-only combines the box's own flag with whether the link can modify.
 */
#include "DBCheckBox.h"

#include "ClientDataSet.h"
#include "FieldDataLink.h"

namespace dbctrls {

// Delegates with an empty text, so the link is made in one constructor only.
DBCheckBox::DBCheckBox(QWidget* parent) : DBCheckBox(QString(), parent) {}

DBCheckBox::DBCheckBox(const QString& text, QWidget* parent)
    : QCheckBox(text, parent), m_link(new FieldDataLink(this)) {
    m_link->onRead = [this] { readField(); };
}

void DBCheckBox::bind(db::DataSource* source, const QString& field) {
    m_link->setDataField(field);
    m_link->setDataSource(source);
}

db::DataSource* DBCheckBox::dataSource() const {
    return m_link->dataSource();
}

QObject* DBCheckBox::dataSourceObject() const {
    return m_link->dataSource();
}

void DBCheckBox::setDataSource(db::DataSource* source) {
    m_link->setDataSource(source);
}

QString DBCheckBox::dataField() const {
    return m_link->dataField();
}

void DBCheckBox::setDataField(const QString& field) {
    m_link->setDataField(field);
}

void DBCheckBox::setValues(const QString& checked, const QString& unchecked) {
    m_valueChecked = checked;
    m_valueUnchecked = unchecked;
    // Shows the field again, so the value already held is judged by the new pair.
    readField();
}

void DBCheckBox::setReadOnly(bool on) {
    m_readOnly = on;
}

bool DBCheckBox::effectiveReadOnly() const {
    return m_readOnly || !m_link->canModify();
}

void DBCheckBox::readField() {
    const db::Field* f = m_link->field();
    bool on = false;
    // No field, an inactive link or a null value leaves the box unchecked. A text field matches
    // ignoring case, so "y" checks a box whose checked value is "Y".
    if (f && m_link->active() && !f->isNull())
        on = f->dataType() == db::FieldType::Boolean
                 ? f->asBoolean()
                 : f->asString().compare(m_valueChecked, Qt::CaseInsensitive) == 0;
    setChecked(on);
}

bool DBCheckBox::hitButton(const QPoint& pos) const {
    // Refusing the hit keeps mouse clicks from toggling a read-only box.
    return !effectiveReadOnly() && QCheckBox::hitButton(pos);
}

void DBCheckBox::nextCheckState() {
    // Checked again here because the space key reaches this method without a hit test.
    if (effectiveReadOnly())
        return;
    const bool on = !isChecked();
    const db::Field* f = m_link->field();
    const QVariant value = f && f->dataType() == db::FieldType::Boolean
                               ? QVariant(on)
                               : QVariant(on ? m_valueChecked : m_valueUnchecked);
    // The box changes only when the link takes the value; a refused write leaves it as it was.
    if (m_link->write(value))
        setChecked(on);
}

} // namespace dbctrls

#include "moc_DBCheckBox.cpp"
