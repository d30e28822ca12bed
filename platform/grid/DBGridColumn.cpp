/*
 * Implements a grid column's properties. Most setters store a value and, only when it differs,
 * call changed(), which reports the column to its collection. Derived values (title, alignment,
 * display format, captions) fall back from the column's own setting to the bound field. That field
 * is looked up by name through the collection's data set on every call, so it follows whatever
 * data set is bound at the time. Footers are kept per footer row in a vector that grows on demand.
 */
#include "DBGridColumn.h"

#include "DBGridColumns.h"
#include "Field.h"

#include <algorithm>

namespace grid {

DBGridColumn::DBGridColumn(DBGridColumns* collection, const QString& fieldName)
    : m_collection(collection), m_fieldName(fieldName) {}

// Found by a linear search of the collection each time, so it stays correct after moves and
// removals; -1 without a collection.
int DBGridColumn::index() const {
    return m_collection ? m_collection->indexOf(this) : -1;
}

// A column without a collection tells no one.
void DBGridColumn::changed() {
    if (m_collection)
        m_collection->columnChanged(this);
}

void DBGridColumn::setFieldName(const QString& name) {
    if (m_fieldName == name)
        return;
    m_fieldName = name;
    changed();
}

// Null while no data set is bound or the column has no field name.
db::Field* DBGridColumn::field() const {
    const db::ClientDataSet* ds = m_collection ? m_collection->dataSet() : nullptr;
    return ds && !m_fieldName.isEmpty() ? m_collection->findField(m_fieldName) : nullptr;
}

// Fallback order: own title, then the field's display label, then the bare field name when no
// field matches.
QString DBGridColumn::title() const {
    if (!m_title.isEmpty())
        return m_title;
    if (const db::Field* f = field())
        return f->displayLabel();
    return m_fieldName;
}

void DBGridColumn::setTitle(const QString& title) {
    if (m_title == title)
        return;
    m_title = title;
    changed();
}

// "Amount|Paid" gives ["Amount", "Paid"]; an empty title still gives one empty level, so
// titleCaption always has a last element.
QStringList DBGridColumn::titleLevels() const {
    return title().split(QLatin1Char('|'));
}

QString DBGridColumn::titleCaption() const {
    return titleLevels().constLast();
}

// Levels are joined with no separator ("Amount|Paid" gives "AmountPaid"); a title set by hand
// still yields nothing while the field is missing.
QString DBGridColumn::fieldCaption() const {
    return field() ? titleLevels().join(QString()) : QString();
}

void DBGridColumn::setTitleAlignment(Qt::Alignment alignment) {
    if (m_titleAlignment == alignment)
        return;
    m_titleAlignment = alignment;
    changed();
}

// Negative widths become 0 before the comparison, so setWidth(-5) on a zero-width column notifies
// nothing.
void DBGridColumn::setWidth(int pixels) {
    pixels = std::max(pixels, 0);
    if (m_width == pixels)
        return;
    m_width = pixels;
    changed();
}

void DBGridColumn::setWholeText(const QString& text) {
    if (m_wholeText == text)
        return;
    m_wholeText = text;
    changed();
}

void DBGridColumn::setVisible(bool on) {
    if (m_visible == on)
        return;
    m_visible = on;
    changed();
}

void DBGridColumn::setReadOnly(bool on) {
    if (m_readOnly == on)
        return;
    m_readOnly = on;
    changed();
}

bool DBGridColumn::isFrozen() const {
    const int i = index();
    // The index check also guarantees a collection before it is dereferenced.
    return i >= 0 && i < m_collection->frozenCount();
}

Qt::Alignment DBGridColumn::alignment() const {
    return alignmentFor(field());
}

// An own alignment wins, then check boxes centre. Numbers go right only without a pick list,
// because a pick list shows texts.
Qt::Alignment DBGridColumn::alignmentFor(const db::Field* f) const {
    if (m_alignment)
        return m_alignment;
    if (m_checkBoxes)
        return Qt::AlignHCenter;
    if (f && !hasPickList() && (f->isInteger() || f->isFloat()))
        return Qt::AlignRight;
    return Qt::AlignLeft;
}

void DBGridColumn::setAlignment(Qt::Alignment alignment) {
    if (m_alignment == alignment)
        return;
    m_alignment = alignment;
    changed();
}

QString DBGridColumn::displayFormat() const {
    return displayFormatFor(field());
}

QString DBGridColumn::displayFormatFor(const db::Field* f) const {
    if (!m_displayFormat.isEmpty())
        return m_displayFormat;
    return f ? f->displayFormat() : QString();
}

void DBGridColumn::setDisplayFormat(const QString& format) {
    if (m_displayFormat == format)
        return;
    m_displayFormat = format;
    changed();
}

// Notifies even when the lists are unchanged; the two lengths are not compared here.
void DBGridColumn::setPickList(const QStringList& items, const QStringList& keys) {
    m_pickList = items;
    m_keyList = keys;
    changed();
}

// With keys ["1","2"] and items ["Cash","Card"], key 2 becomes "2" and shows "Card". A key missing
// from the key list, or lying beyond the items, shows as its own text.
QString DBGridColumn::pickText(const QVariant& key) const {
    const QString text = db::Field::convert(db::FieldType::String, key).toString();
    const qsizetype i = m_keyList.indexOf(text);
    return i >= 0 && i < m_pickList.size() ? m_pickList[i] : text;
}

// Always notifies, whatever the previous state.
void DBGridColumn::setCheckBoxes(bool on, const QVariant& checked, const QVariant& unchecked) {
    m_checkBoxes = on;
    m_checked = checked;
    m_unchecked = unchecked;
    changed();
}

void DBGridColumn::setLink(bool on) {
    if (m_link == on)
        return;
    m_link = on;
    changed();
}

void DBGridColumn::setAction(bool on) {
    if (m_action == on)
        return;
    m_action = on;
    changed();
}

DBGridFooter DBGridColumn::footer(int row) const {
    return row >= 0 && row < m_footers.size() ? m_footers[row] : DBGridFooter();
}

// Rows are grown with default footers first (row 2 on an empty vector gives size 3). Setting a
// default footer on a new row therefore grows the vector without notifying.
void DBGridColumn::setFooter(const DBGridFooter& footer, int row) {
    if (row < 0)
        return;
    if (row >= m_footers.size())
        m_footers.resize(row + 1);
    if (m_footers[row] == footer)
        return;
    m_footers[row] = footer;
    changed();
}

} // namespace grid
