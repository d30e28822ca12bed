#include "DBComboBox.h"

#include "ClientDataSet.h"
#include "FieldDataLink.h"
#include "RefuseTyping.h"
#include "TextLimit.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyleOptionComboBox>
#include <QWheelEvent>

namespace dbctrls {

DBComboBox::DBComboBox(QWidget* parent) : QComboBox(parent), m_link(new FieldDataLink(this)) {
    m_link->onRead = [this] { readField(); };
    m_link->onStateChanged = [this] { updateReadOnly(); };
    m_link->onUpdateRecord = [this] { writeTyping(); };
    // The typed text is the field's value; it is not added to the items.
    setInsertPolicy(QComboBox::NoInsert);
    connect(this, &QComboBox::activated, this, &DBComboBox::itemChosen);
    connect(this, &QComboBox::editTextChanged, this, &DBComboBox::textWasEdited);
    updateReadOnly();
}

void DBComboBox::bind(db::DataSource* source, const QString& field) {
    m_link->setDataField(field);
    m_link->setDataSource(source);
}

db::DataSource* DBComboBox::dataSource() const {
    return m_link->dataSource();
}

QObject* DBComboBox::dataSourceObject() const {
    return m_link->dataSource();
}

void DBComboBox::setDataSource(db::DataSource* source) {
    m_link->setDataSource(source);
}

QString DBComboBox::dataField() const {
    return m_link->dataField();
}

void DBComboBox::setDataField(const QString& field) {
    m_link->setDataField(field);
    updateReadOnly();
}

void DBComboBox::addValueItem(const QString& text, const QVariant& value) {
    addItem(text, value);
}

QVariant DBComboBox::itemValue(int index) const {
    if (index < 0 || index >= count())
        return {};
    const QVariant data = itemData(index);
    return data.isValid() ? data : QVariant(itemText(index));
}

int DBComboBox::findValue(const QVariant& value) const {
    if (!value.isValid() || value.isNull())
        return -1;
    const QString text = value.toString();
    for (int i = 0; i < count(); ++i)
        if (itemValue(i).toString() == text)
            return i;
    return -1;
}

void DBComboBox::setReadOnly(bool on) {
    m_readOnly = on;
    updateReadOnly();
}

bool DBComboBox::effectiveReadOnly() const {
    return m_readOnly || !m_link->canModify();
}

void DBComboBox::updateReadOnly() {
    if (QLineEdit* line = lineEdit())
        line->setReadOnly(effectiveReadOnly());
}

void DBComboBox::readField() {
    const db::Field* f = m_link->field();
    const QVariant value = f && m_link->active() ? f->value() : QVariant();
    // What an editable box takes is what its text field holds.
    if (isEditable() && f && f->isString() && f->size() > 0)
        LimitText(this, f->size());
    m_reading = true;
    const int index = findValue(value);
    setCurrentIndex(index);
    if (index < 0 && isEditable())
        setEditText(f ? f->asString() : QString());
    m_reading = false;
    // The index may have stayed -1 while the value outside the items changed.
    update();
}

QString DBComboBox::valueOutsideItems() const {
    if (currentIndex() >= 0)
        return {};
    const db::Field* f = m_link->field();
    if (!f || !m_link->active() || f->isNull())
        return {};
    const QString value = f->asString();
    if (value.isEmpty() || findValue(value) >= 0)
        return {};
    for (int i = 0; i < count(); ++i)
        if (itemValue(i).toString() != itemText(i))
            return {};
    return value;
}

QString DBComboBox::shownText() const {
    if (isEditable() || currentIndex() >= 0)
        return currentText();
    return valueOutsideItems();
}

void DBComboBox::initStyleOption(QStyleOptionComboBox* option) const {
    QComboBox::initStyleOption(option);
    if (!isEditable() && currentIndex() < 0)
        option->currentText = valueOutsideItems();
}

void DBComboBox::itemChosen(int index) {
    if (m_reading || effectiveReadOnly())
        return;
    // Enter on a typed text naming an item wrote that item's value already: not written again.
    const db::Field* f = m_link->field();
    if (!holdsTyping() && f && !f->isNull() && f->asString() == itemValue(index).toString())
        return;
    m_link->write(itemValue(index));
}

void DBComboBox::textWasEdited() {
    if (m_reading || !isEditable() || effectiveReadOnly())
        return;
    m_link->holdTyping();
}

bool DBComboBox::holdsTyping() const {
    return m_link->holdsTyping();
}

void DBComboBox::writeTyping() {
    if (!holdsTyping())
        return;
    // A typed text that names an item stands for that item's value.
    const QString text = currentText();
    const int index = findText(text);
    m_link->write(index >= 0 ? itemValue(index) : (text.isEmpty() ? QVariant() : QVariant(text)));
}

void DBComboBox::focusOutEvent(QFocusEvent* event) {
    QComboBox::focusOutEvent(event);
    // A window or pop-up taking the focus for a moment (the box's own list among them) leaves the
    // typing where it is.
    if (LeavesBox(event->reason()))
        writeTyping();
}

void DBComboBox::showPopup() {
    if (!effectiveReadOnly())
        QComboBox::showPopup();
}

void DBComboBox::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        writeTyping();
    if (effectiveReadOnly()) {
        // Keys that would choose another item are swallowed; focus keys still move on.
        if (event->key() != Qt::Key_Tab && event->key() != Qt::Key_Backtab)
            return;
    }
    QComboBox::keyPressEvent(event);
}

void DBComboBox::wheelEvent(QWheelEvent* event) {
    if (effectiveReadOnly()) {
        event->ignore();
        return;
    }
    QComboBox::wheelEvent(event);
}

} // namespace dbctrls

#include "moc_DBComboBox.cpp"
