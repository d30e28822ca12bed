/*
 * Binds a multi-line text edit to one field through a FieldDataLink. The link's read callback
 * copies the field's string into the memo, its state callback recomputes read-only, and its
 * update-record callback writes back held typing. User typing makes the link hold it, which puts
 * the data set into edit state. The text is written on record update or when focus leaves the
 * memo. While the memo sets text read from the field, m_reading stops that change from counting as
 * typing.
 */
#include "DBMemo.h"

#include "ClientDataSet.h"
#include "FieldDataLink.h"
#include "RefuseTyping.h"
#include "TextLimit.h"

#include <QFocusEvent>

namespace dbctrls {

DBMemo::DBMemo(QWidget* parent) : QPlainTextEdit(parent), m_link(new FieldDataLink(this)) {
    m_link->onRead = [this] { readField(); };
    m_link->onStateChanged = [this] { updateReadOnly(); };
    m_link->onUpdateRecord = [this] { writeTyping(); };
    connect(this, &QPlainTextEdit::textChanged, this, &DBMemo::textWasChanged);
    // With no data set bound yet canModify() is false, so the memo starts read-only until a bound,
    // active, writable field appears.
    updateReadOnly();
}

void DBMemo::bind(db::DataSource* source, const QString& field) {
    m_link->setDataField(field);
    m_link->setDataSource(source);
}

db::DataSource* DBMemo::dataSource() const {
    return m_link->dataSource();
}

QObject* DBMemo::dataSourceObject() const {
    return m_link->dataSource();
}

void DBMemo::setDataSource(db::DataSource* source) {
    m_link->setDataSource(source);
}

QString DBMemo::dataField() const {
    return m_link->dataField();
}

void DBMemo::setDataField(const QString& field) {
    m_link->setDataField(field);
    updateReadOnly();
}

void DBMemo::setReadOnly(bool on) {
    m_readOnly = on;
    updateReadOnly();
}

void DBMemo::updateReadOnly() {
    // Read-only when the caller asked for it, or when the link cannot modify: inactive data set,
    // no such field, or a read-only field.
    QPlainTextEdit::setReadOnly(m_readOnly || !m_link->canModify());
}

void DBMemo::readField() {
    const db::Field* f = m_link->field();
    // An unbound field or an inactive data set shows an empty memo.
    const QString text = f && m_link->active() ? f->asString() : QString();
    // The memo takes no more than its text field holds.
    if (f && f->isString() && f->size() > 0)
        LimitText(this, f->size());
    // An unchanged text is not set again, because setPlainText would reset the cursor and the undo
    // history.
    if (text == toPlainText())
        return;
    m_reading = true;
    setPlainText(text);
    m_reading = false;
}

void DBMemo::textWasChanged() {
    if (!m_reading && !QPlainTextEdit::isReadOnly())
        m_link->holdTyping();
}

bool DBMemo::holdsTyping() const {
    return m_link->holdsTyping();
}

void DBMemo::writeTyping() {
    if (!holdsTyping())
        return;
    const QString text = toPlainText();
    // An empty memo writes a null QVariant, not an empty string.
    m_link->write(text.isEmpty() ? QVariant() : QVariant(text));
}

void DBMemo::focusOutEvent(QFocusEvent* event) {
    QPlainTextEdit::focusOutEvent(event);
    if (LeavesBox(event->reason()))
        writeTyping();
}

} // namespace dbctrls

#include "moc_DBMemo.cpp"
