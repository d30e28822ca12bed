/*
 * A label bound to one field through a FieldDataLink. Each time the link reads, the label shows
 * the field's display text. It never writes back to the field.
 */
#include "DBText.h"

#include "ClientDataSet.h"
#include "FieldDataLink.h"

namespace dbctrls {

DBText::DBText(QWidget* parent) : QLabel(parent), m_link(new FieldDataLink(this)) {
    m_link->onRead = [this] { readField(); };
}

void DBText::bind(db::DataSource* source, const QString& field) {
    // The name is set before the source, so the read that follows the source's rebind already
    // finds the field.
    m_link->setDataField(field);
    m_link->setDataSource(source);
}

db::DataSource* DBText::dataSource() const {
    return m_link->dataSource();
}

QObject* DBText::dataSourceObject() const {
    return m_link->dataSource();
}

void DBText::setDataSource(db::DataSource* source) {
    m_link->setDataSource(source);
}

QString DBText::dataField() const {
    return m_link->dataField();
}

void DBText::setDataField(const QString& field) {
    m_link->setDataField(field);
}

void DBText::readField() {
    const db::Field* f = m_link->field();
    // Empty when no field has that name or the data set is inactive.
    setText(f && m_link->active() ? f->displayText() : QString());
}

} // namespace dbctrls

#include "moc_DBText.cpp"
