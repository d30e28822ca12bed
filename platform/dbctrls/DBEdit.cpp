#include "DBEdit.h"

#include "ClientDataSet.h"
#include "FieldDataLink.h"
#include "TextLimit.h"
#include "TextWidth.h"

#include <QFocusEvent>
#include <algorithm>

namespace dbctrls {

DBEdit::DBEdit(QWidget* parent) : QLineEdit(parent), m_link(new FieldDataLink(this)) {
    m_link->onRead = [this] { readField(); };
    m_link->onStateChanged = [this] { updateReadOnly(); };
    m_link->onUpdateRecord = [this] { writeTyping(); };
    connect(this, &QLineEdit::textEdited, this, &DBEdit::textWasEdited);
    connect(this, &QLineEdit::returnPressed, this, &DBEdit::writeTyping);
    updateReadOnly();
}

void DBEdit::bind(db::DataSource* source, const QString& field) {
    m_link->setDataField(field);
    m_link->setDataSource(source);
    updateGeometry();
}

QSize DBEdit::minimumSizeHint() const {
    QSize hint = QLineEdit::minimumSizeHint();
    const db::Field* f = m_link->field();
    if (!f || !f->isDateTime())
        return hint;
    // The widest day and time of the field's format.
    const QString widest = db::Field::format(f->dataType(), QDateTime(QDate(2028, 12, 28), QTime(20, 58, 58)),
                                             f->displayFormat());
    hint.setWidth(std::max(hint.width(), WidthShowingText(*this, widest)));
    return hint;
}

db::DataSource* DBEdit::dataSource() const {
    return m_link->dataSource();
}

QObject* DBEdit::dataSourceObject() const {
    return m_link->dataSource();
}

void DBEdit::setDataSource(db::DataSource* source) {
    m_link->setDataSource(source);
}

QString DBEdit::dataField() const {
    return m_link->dataField();
}

void DBEdit::setDataField(const QString& field) {
    m_link->setDataField(field);
    updateReadOnly();
    updateGeometry();
}

void DBEdit::setReadOnly(bool on) {
    m_readOnly = on;
    updateReadOnly();
}

void DBEdit::updateReadOnly() {
    const bool readOnly = m_readOnly || !m_link->canModify();
    if (readOnly == QLineEdit::isReadOnly())
        return;
    QLineEdit::setReadOnly(readOnly);
    // A focused edit shows its editing text only while it can be edited: once saved and locked it
    // shows the display text as its neighbours do.
    if (hasFocus())
        readField();
}

void DBEdit::readField() {
    m_holding = false; // the field's own value replaces any typing held
    const db::Field* f = m_link->field();
    // The width asked for follows the field the edit shows once its data set has its fields.
    if (const bool dated = f && f->isDateTime(); dated != m_dated) {
        m_dated = dated;
        updateGeometry();
    }
    if (!f || !m_link->active()) {
        clear();
        return;
    }
    if (f->size() > 0 && f->isString())
        LimitText(this, f->size());
    setText(hasFocus() && !QLineEdit::isReadOnly() ? f->asString() : f->displayText());
}

void DBEdit::textWasEdited(const QString& text) {
    if (QLineEdit::isReadOnly())
        return;
    const db::Field* f = m_link->field();
    if (f && f->lookedUp()) {
        // Held until the typing is done; the data set is editing meanwhile, as for any typing.
        m_holding = m_link->hold();
        return;
    }
    const int cursor = cursorPosition();
    if (!writeText(text))
        return; // an invalid number stays on screen until the focus leaves
    setCursorPosition(cursor);
}

bool DBEdit::writeText(const QString& text) {
    return m_link->write(text.isEmpty() ? QVariant() : QVariant(text));
}

void DBEdit::writeTyping() {
    if (!m_holding)
        return;
    m_holding = false;
    if (writeText(text()))
        readField();
}

void DBEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    updateReadOnly();
    if (!QLineEdit::isReadOnly() && !m_holding)
        readField();
}

void DBEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // The window losing its activation (a picker or a message opened over it, another window
    // chosen) or a pop-up leaves the typing where it is: the focus comes back to it.
    const Qt::FocusReason reason = event->reason();
    if (m_holding && (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason ||
                      reason == Qt::MenuBarFocusReason))
        return;
    if (m_holding)
        writeTyping();
    else
        readField();
}

} // namespace dbctrls

#include "moc_DBEdit.cpp"
