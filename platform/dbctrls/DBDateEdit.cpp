#include "DBDateEdit.h"

#include "ClientDataSet.h"
#include "FieldDataLink.h"

#include <QKeyEvent>

namespace dbctrls {

DBDateEdit::DBDateEdit(QWidget* parent) : QDateEdit(parent), m_link(new FieldDataLink(this)) {
    setCalendarPopup(true);
    setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    setMinimumDate(nullDate());
    setSpecialValueText(QStringLiteral(" "));
    m_link->onRead = [this] { readField(); };
    m_link->onStateChanged = [this] { updateReadOnly(); };
    connect(this, &QDateEdit::dateChanged, this, &DBDateEdit::dateWasChanged);
    readField();
    updateReadOnly();
}

QDate DBDateEdit::nullDate() {
    return QDate(1899, 12, 30);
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
    QDateEdit::setReadOnly(m_readOnly || !m_link->canModify());
}

bool DBDateEdit::isNull() const {
    return date() == nullDate();
}

QDate DBDateEdit::shownDate() const {
    return isNull() ? QDate() : date();
}

void DBDateEdit::readField() {
    const db::Field* f = m_link->field();
    QDate value;
    if (f && m_link->active() && !f->isNull())
        value = f->asDateTime().date();
    m_reading = true;
    setDate(value.isValid() && value > nullDate() ? value : nullDate());
    m_reading = false;
}

void DBDateEdit::dateWasChanged(const QDate& date) {
    if (m_reading || QDateEdit::isReadOnly())
        return;
    m_link->write(date == nullDate() ? QVariant() : QVariant(date));
}

void DBDateEdit::keyPressEvent(QKeyEvent* event) {
    if (!QDateEdit::isReadOnly() && (event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) &&
        event->modifiers() == Qt::ControlModifier) {
        setDate(nullDate()); // Ctrl+Delete clears the date
        return;
    }
    QDateEdit::keyPressEvent(event);
}

} // namespace dbctrls

#include "moc_DBDateEdit.cpp"
