#include "DBEdit.h"

#include "ClientDataSet.h"
#include "FieldDataLink.h"
#include "NumberText.h"
#include "RefuseTyping.h"
#include "TextLimit.h"
#include "TextWidth.h"

#include <QFocusEvent>
#include <algorithm>

namespace dbctrls {

DBEdit::DBEdit(QWidget* parent) : QLineEdit(parent), m_link(new FieldDataLink(this)) {
    m_link->onRead = [this] { readField(); };
    m_link->onStateChanged = [this] { updateReadOnly(); };
    m_link->onUpdateRecord = [this] {
        writeTyping();
        // A save or a move does not go on past a number the field could not take.
        if (const QString words = refusal(); !words.isEmpty())
            throw db::Error(words);
    };
    connect(this, &QLineEdit::textEdited, this, &DBEdit::textWasEdited);
    connect(this, &QLineEdit::returnPressed, this, [this] {
        writeTyping();
        if (!refusal().isEmpty())
            refuse();
    });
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
    m_typingNumber = false;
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
    if (isNumber()) {
        typedNumber(text);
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

bool DBEdit::isNumber() const {
    const db::Field* f = m_link->field();
    return f && (f->isFloat() || f->isInteger());
}

QString DBEdit::refusal() const {
    if (!m_typingNumber || !isNumber() || text().trimmed().isEmpty())
        return {};
    const db::Field* f = m_link->field();
    const QString words = db::NumberRefusal(text(), db::FieldNumberRule(f->dataType()));
    return words.isEmpty() ? words : QStringLiteral("【%1】%2").arg(f->displayLabel(), words);
}

void DBEdit::typedNumber(const QString& text) {
    const db::Field* f = m_link->field();
    if (!m_typingNumber) {
        m_typingNumber = true;
        m_before = f->value();
    }
    // A text that is a number the field takes is written as that number; any other puts back the
    // value from before the typing ("12" of "12,"), so no part of a number ever stands for it.
    const int cursor = cursorPosition();
    QVariant value; // a cleared edit empties the field
    if (!text.trimmed().isEmpty())
        value = refusal().isEmpty() ? QVariant(db::ReadClerkNumber(text).plain()) : m_before;
    if (!m_link->write(value))
        return;
    setCursorPosition(cursor);
}

void DBEdit::refuse() {
    RefuseTyping(this, this, refusal());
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
    if (!QLineEdit::isReadOnly() && !m_holding && refusal().isEmpty())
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
    if (m_holding) {
        writeTyping();
    } else if (!refusal().isEmpty()) {
        // The typing stays; a window or pop-up taking the focus for a moment hears nothing of it.
        if (dbctrls::LeavesBox(reason))
            refuse();
    } else {
        readField();
    }
}

} // namespace dbctrls

#include "moc_DBEdit.cpp"
