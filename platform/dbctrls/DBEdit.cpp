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

bool DBEdit::holdsTyping() const {
    return m_link->holdsTyping();
}

void DBEdit::readField() {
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

void DBEdit::textWasEdited() {
    if (!QLineEdit::isReadOnly())
        m_link->holdTyping();
}

bool DBEdit::isNumber() const {
    const db::Field* f = m_link->field();
    return f && (f->isFloat() || f->isInteger());
}

QString DBEdit::refusal() const {
    if (!holdsTyping() || !isNumber() || text().trimmed().isEmpty())
        return {};
    const db::Field* f = m_link->field();
    const QString words = db::NumberRefusal(text(), db::FieldNumberRule(f->dataType()));
    return words.isEmpty() ? words : QStringLiteral("【%1】%2").arg(f->displayLabel(), words);
}

void DBEdit::refuse() {
    RefuseTyping(this, this, refusal());
}

void DBEdit::writeTyping() {
    if (!holdsTyping() || !refusal().isEmpty())
        return;
    const QString typed = text();
    // A cleared edit empties the field; a number is written as the number the text is.
    QVariant value;
    if (isNumber()) {
        if (!typed.trimmed().isEmpty())
            value = db::ReadClerkNumber(typed).plain();
    } else if (!typed.isEmpty()) {
        value = typed;
    }
    if (m_link->write(value))
        readField();
}

void DBEdit::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    updateReadOnly();
    if (!QLineEdit::isReadOnly() && !holdsTyping())
        readField();
}

void DBEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    if (!holdsTyping()) {
        readField();
        return;
    }
    // The window losing its activation (a picker or a message opened over it, another window
    // chosen) or a pop-up leaves the typing where it is: the focus comes back to it.
    if (!LeavesBox(event->reason()))
        return;
    writeTyping();
    if (!refusal().isEmpty())
        refuse(); // the typing stays, to be mended
}

} // namespace dbctrls

#include "moc_DBEdit.cpp"
