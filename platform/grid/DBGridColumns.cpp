/*
 * Owns a grid's columns in display order. It emits structureChanged when the set, the order or the
 * frozen count changes, and changed(index) when a column reports a property change. While the
 * default flag is set, the columns are automatic ones built from the data set's visible fields.
 * insert and add discard them and end that mode; clear and rebuildFromFields return to it. The
 * source and data set are held through QPointer, so a deleted one reads as null.
 */
#include "DBGridColumns.h"

#include "ClientDataSet.h"

#include <QApplication>
#include <QFontMetrics>
#include <algorithm>

namespace grid {

DBGridColumns::DBGridColumns(QObject* parent) : QObject(parent) {}

DBGridColumns::~DBGridColumns() = default;

// A null source leaves both pointers null, so every column's field() is null.
void DBGridColumns::setDataSource(db::DataSource* source) {
    m_source = source;
    m_dataSet = source ? source->dataSet() : nullptr;
}

db::ClientDataSet* DBGridColumns::dataSet() const {
    return m_dataSet;
}

db::Field* DBGridColumns::findField(const QString& name) const {
    const db::ClientDataSet* ds = dataSet();
    return ds ? ds->findField(name) : nullptr;
}

// Out-of-range indices, including -1, give null, which lets find pass indexOf's result straight
// through.
DBGridColumn* DBGridColumns::at(int index) const {
    return index >= 0 && index < count() ? m_columns[size_t(index)].get() : nullptr;
}

int DBGridColumns::indexOf(const DBGridColumn* column) const {
    for (int i = 0; i < count(); ++i)
        if (m_columns[size_t(i)].get() == column)
            return i;
    return -1;
}

int DBGridColumns::indexOf(const QString& fieldName) const {
    // An empty name matches nothing, so columns without a field never match one another.
    if (fieldName.isEmpty())
        return -1;
    for (int i = 0; i < count(); ++i)
        if (m_columns[size_t(i)]->fieldName().compare(fieldName, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

DBGridColumn* DBGridColumns::find(const QString& fieldName) const {
    return at(indexOf(fieldName));
}

// Width in pixels from a character count per field type. For example, a string field of size 50 is
// clamped to 30 characters, and with a '0' 7 pixels wide that gives 30*7+8 = 218. Only the title's
// lowest level counts, plus 16, and 40 is the floor.
int DBGridColumns::defaultWidth(const db::Field* field, const QString& title) const {
    const QFontMetrics fm(QApplication::font());
    int chars = 8;
    if (field) {
        switch (field->dataType()) {
        case db::FieldType::String:
            chars = std::clamp(field->size() > 0 ? field->size() : 10, 4, 30);
            break;
        case db::FieldType::Memo:
            chars = 30;
            break;
        case db::FieldType::Date:
            chars = 10;
            break;
        case db::FieldType::DateTime:
            chars = 19;
            break;
        case db::FieldType::Boolean:
            chars = 4;
            break;
        default:
            chars = 10;
        }
    }
    const int byData = chars * fm.horizontalAdvance(QLatin1Char('0')) + 8;
    const int byTitle = fm.horizontalAdvance(title.section(QLatin1Char('|'), -1)) + 16;
    return std::max({byData, byTitle, 40});
}

// Neither emits nor touches the default flag; callers do both. The title is set directly, so no
// changed signal fires. The index is clamped to [0, count], so -1 prepends and a large index
// appends.
DBGridColumn* DBGridColumns::create(int index, const QString& fieldName, const QString& title, int width) {
    auto column = std::make_unique<DBGridColumn>(this, fieldName);
    column->m_title = title;
    column->m_width = width >= 0 ? width : defaultWidth(findField(fieldName), column->title());
    DBGridColumn* raw = column.get();
    index = std::clamp(index, 0, count());
    m_columns.insert(m_columns.begin() + index, std::move(column));
    return raw;
}

DBGridColumn* DBGridColumns::add(const QString& fieldName, const QString& title, int width) {
    return insert(count(), fieldName, title, width);
}

DBGridColumn* DBGridColumns::insert(int index, const QString& fieldName, const QString& title, int width) {
    // The index then applies to an emptied list, so the first designed column always lands at 0.
    if (m_default) {
        // The first designed column replaces the automatic ones.
        m_columns.clear();
        m_default = false;
    }
    DBGridColumn* column = create(index, fieldName, title, width);
    emit structureChanged();
    return column;
}

void DBGridColumns::remove(int index) {
    if (index < 0 || index >= count())
        return;
    // The column is destroyed here; pointers to it held elsewhere become invalid.
    m_columns.erase(m_columns.begin() + index);
    emit structureChanged();
}

// Returns to default mode but builds nothing; the grid stays empty until rebuildFromFields or
// updateDefaultColumns runs.
void DBGridColumns::clear() {
    m_columns.clear();
    m_default = true;
    m_frozen = 0;
    emit structureChanged();
}

// The insert counts positions after the erase, so the column ends exactly at `to`: [A,B,C] with
// move(0,2) gives [B,C,A].
void DBGridColumns::move(int from, int to) {
    if (from < 0 || from >= count() || to < 0 || to >= count() || from == to)
        return;
    auto column = std::move(m_columns[size_t(from)]);
    m_columns.erase(m_columns.begin() + from);
    m_columns.insert(m_columns.begin() + to, std::move(column));
    emit structureChanged();
}

// Without a data set this leaves no columns, but default mode is still set.
void DBGridColumns::rebuildFromFields() {
    m_columns.clear();
    m_default = true;
    if (const db::ClientDataSet* ds = dataSet()) {
        for (int i = 0; i < ds->fieldCount(); ++i) {
            const db::Field* f = ds->field(i);
            if (!f->visible())
                continue;
            DBGridColumn* column = create(count(), f->fieldName(), QString(), -1);
            column->m_automatic = true;
        }
    }
    emit structureChanged();
}

// Names are upper-cased and sorted before comparing, so a different field order or case keeps the
// current columns. A field added, dropped or made invisible triggers a rebuild.
void DBGridColumns::updateDefaultColumns() {
    if (!m_default)
        return;
    QStringList fields;
    if (const db::ClientDataSet* ds = dataSet())
        for (int i = 0; i < ds->fieldCount(); ++i)
            if (ds->field(i)->visible())
                fields << ds->field(i)->fieldName().toUpper();
    QStringList shown;
    for (const auto& c : m_columns)
        shown << c->fieldName().toUpper();
    fields.sort();
    shown.sort();
    if (fields != shown)
        rebuildFromFields();
}

// Negative counts become 0. A count above the number of columns is kept; isFrozen just compares
// indices.
void DBGridColumns::setFrozenCount(int count) {
    count = std::max(count, 0);
    if (m_frozen == count)
        return;
    m_frozen = count;
    emit structureChanged();
}

// Hidden columns do not add levels: a visible "A|B|C" gives 3.
int DBGridColumns::titleLevelCount() const {
    int levels = 1;
    for (const auto& c : m_columns)
        if (c->isVisible())
            levels = std::max(levels, int(c->title().count(QLatin1Char('|'))) + 1);
    return levels;
}

// A column no longer in the list gives -1 and is ignored.
void DBGridColumns::columnChanged(const DBGridColumn* column) {
    const int i = indexOf(column);
    if (i >= 0)
        emit changed(i);
}

} // namespace grid

#include "moc_DBGridColumns.cpp"
