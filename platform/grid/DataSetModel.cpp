/*
 * Serves a grid's cells straight from a client data set. Through m_fieldIndex, each model column
 * maps to one of the data set's field indexes, or to -1, and data() reads that field in the
 * requested row each time a view asks. Signals from the column list and from the data set trigger
 * resets and change notices. A cell styler may override fonts and colours, and supplies the text
 * of columns that have no field. setData moves the data set to the row, puts it into edit state
 * and sets the field, and reports database errors through errorRaised.
 */
#include "DataSetModel.h"

#include "ClientDataSet.h"
#include "DBGridColumns.h"

#include <QFont>

namespace grid {

DataSetModel::DataSetModel(DBGridColumns* columns, QObject* parent)
    : QAbstractTableModel(parent), m_columns(columns) {
    // A change in the columns' structure resets the whole model; a change to one column refreshes
    // only that column.
    connect(m_columns, &DBGridColumns::structureChanged, this, &DataSetModel::reset);
    connect(m_columns, &DBGridColumns::changed, this, &DataSetModel::onColumnChanged);
    resolveFields();
}

void DataSetModel::setDataSource(db::DataSource* source) {
    m_source = source;
    bind();
}

void DataSetModel::bind() {
    // The previous data set's connections are dropped before binding, so its signals no longer
    // reach this model.
    for (auto& c : m_connections)
        disconnect(c);
    m_dataSet = m_source ? m_source->dataSet() : nullptr;
    if (m_dataSet) {
        m_connections[0] = connect(m_dataSet, &db::ClientDataSet::layoutReset, this, &DataSetModel::reset);
        m_connections[1] =
            connect(m_dataSet, &db::ClientDataSet::rowChanged, this, &DataSetModel::onRowChanged);
        // The model resets again when the data set goes away.
        m_connections[2] = connect(m_dataSet, &QObject::destroyed, this, &DataSetModel::reset);
    }
    reset();
}

void DataSetModel::reset() {
    beginResetModel();
    resolveFields();
    // The row count is taken once per reset; a missing or inactive data set gives zero rows.
    m_rows = m_dataSet && m_dataSet->active() ? m_dataSet->recordCount() : 0;
    endResetModel();
}

void DataSetModel::resolveFields() {
    // One entry per column, all -1 at first, so columns stay unbound when there is no data set or
    // when a column has no field name.
    m_fieldIndex.assign(size_t(m_columns->count()), -1);
    if (!m_dataSet)
        return;
    for (int c = 0; c < m_columns->count(); ++c) {
        const QString& name = m_columns->at(c)->fieldName();
        if (!name.isEmpty())
            m_fieldIndex[size_t(c)] = m_dataSet->fieldIndex(name);
    }
}

void DataSetModel::onRowChanged(int row) {
    // Rows beyond what the views last learnt are ignored; a known row is refreshed across all its
    // columns.
    if (row < 0 || row >= m_rows || m_columns->isEmpty())
        return;
    emit dataChanged(index(row, 0), index(row, m_columns->count() - 1));
}

void DataSetModel::onColumnChanged(int column) {
    // The column's field name may have changed, so the mapping is rebuilt before its header and
    // cells are refreshed.
    resolveFields();
    emit headerDataChanged(Qt::Horizontal, column, column);
    if (m_rows > 0)
        emit dataChanged(index(0, column), index(m_rows - 1, column));
}

void DataSetModel::setReadOnly(bool on) {
    m_readOnly = on;
}

int DataSetModel::fieldIndex(int column) const {
    // A column out of range answers -1, as an unbound one does.
    return column >= 0 && column < int(m_fieldIndex.size()) ? m_fieldIndex[size_t(column)] : -1;
}

db::Field* DataSetModel::field(int column) const {
    const int f = fieldIndex(column);
    return f >= 0 && m_dataSet ? m_dataSet->field(f) : nullptr;
}

bool DataSetModel::canModify(int column) const {
    if (m_readOnly || !m_dataSet || !m_dataSet->active())
        return false;
    const DBGridColumn* col = m_columns->at(column);
    const db::Field* f = field(column);
    return col && f && !col->isReadOnly() && !f->readOnly();
}

bool DataSetModel::isChecked(const DBGridColumn& column, const QVariant& value,
                             const db::Field& field) const {
    // The column's checked value is first converted to the field's type so it compares in that
    // type; a null or invalid value never counts as checked.
    const QVariant checked = db::Field::convert(field.dataType(), column.checkedValue());
    return value.isValid() && !value.isNull() && value == checked;
}

QString DataSetModel::displayText(int row, int column) const {
    const DBGridColumn* col = m_columns->at(column);
    const db::Field* f = field(column);
    if (!col || !f || !m_dataSet->active())
        return {};
    const QVariant v = m_dataSet->valueAt(row, f->index());
    if (col->isKeyList())
        return v.isValid() && !v.isNull() ? col->pickText(v) : QString();
    return db::Field::format(f->dataType(), v, col->displayFormatFor(f));
}

bool DataSetModel::isLinkCell(int row, int column) const {
    const DBGridColumn* col = m_columns->at(column);
    if (!col || !m_dataSet || !m_dataSet->active() || row < 0 || row >= m_dataSet->recordCount())
        return false;
    CellStyle style;
    if (m_styler)
        m_styler(row, column, style);
    if (!col->isLink() && !style.Link)
        return false;
    // A link without a text opens nothing.
    return !(field(column) ? displayText(row, column) : style.Text).trimmed().isEmpty();
}

int DataSetModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_rows;
}

int DataSetModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_fieldIndex.size());
}

void DataSetModel::setCellStyler(CellStyler styler) {
    m_styler = std::move(styler);
    // Every cell is refreshed, since the new styler may change any of them.
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

QVariant DataSetModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || !m_dataSet || !m_dataSet->active())
        return {};
    const int row = index.row();
    const DBGridColumn* col = m_columns->at(index.column());
    if (!col || row >= m_dataSet->recordCount())
        return {};
    const db::Field* f = field(index.column());
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(col->alignmentFor(f) | Qt::AlignVCenter);
    if (role == LinkRole)
        return isLinkCell(row, index.column());
    // The styler answers the font and colour roles for every cell, but the display text only for
    // columns without a field; columns with a field take their text from the data set below.
    if (m_styler && (role == Qt::FontRole || role == Qt::ForegroundRole || role == Qt::BackgroundRole ||
                     (!f && role == Qt::DisplayRole))) {
        CellStyle style;
        m_styler(row, index.column(), style);
        if (role == Qt::DisplayRole)
            return style.Text.isEmpty() ? QVariant() : QVariant(style.Text);
        if (role == Qt::FontRole) {
            if (!style.Bold)
                return {};
            // A default font with only bold set is returned.
            QFont font;
            font.setBold(true);
            return font;
        }
        const QColor& color = role == Qt::ForegroundRole ? style.Foreground : style.Background;
        return color.isValid() ? QVariant(color) : QVariant();
    }
    if (!f)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return col->checkBoxes() ? QVariant() : QVariant(displayText(row, index.column()));
    case Qt::EditRole: {
        const QVariant v = m_dataSet->valueAt(row, f->index());
        // Check-box, pick-list and date columns edit the raw value; every other column edits the
        // value converted to a string.
        if (col->checkBoxes() || col->hasPickList() || f->isDateTime())
            return v;
        return db::Field::convert(db::FieldType::String, v).toString();
    }
    case Qt::CheckStateRole:
        if (!col->checkBoxes())
            return {};
        return isChecked(*col, m_dataSet->valueAt(row, f->index()), *f) ? Qt::Checked : Qt::Unchecked;
    case ValueRole:
        return m_dataSet->valueAt(row, f->index());
    default:
        return {};
    }
}

bool DataSetModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || !canModify(index.column()))
        return false;
    const DBGridColumn* col = m_columns->at(index.column());
    QVariant target = value;
    if (role == Qt::CheckStateRole) {
        if (!col->checkBoxes())
            return false;
        // A check state becomes the column's checked or unchecked value; any state other than
        // Qt::Checked counts as unchecked.
        target = value.toInt() == Qt::Checked ? col->checkedValue() : col->uncheckedValue();
    } else if (role != Qt::EditRole && role != ValueRole) {
        return false;
    }
    db::ClientDataSet* ds = m_dataSet;
    try {
        // The data set moves only to a row it has; as the data set does, moving away posts the row
        // being edited.
        if (index.row() != ds->row() && index.row() < ds->recordCount())
            ds->moveTo(index.row());
        if (!ds->isEditing())
            ds->edit();
        // edit() may decline without throwing; in that case nothing is written.
        if (!ds->isEditing())
            return false;
        // The move or the edit may have changed the columns' fields (a reload): look again.
        db::Field* f = field(index.column());
        if (!f)
            return false;
        f->setValue(target);
        return true;
    } catch (const db::Abort&) {
        return false;
    } catch (const db::Error& e) {
        emit errorRaised(e.text());
    } catch (const std::exception& e) {
        emit errorRaised(QString::fromUtf8(e.what()));
    }
    return false;
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    // A cell is editable only where canModify allows, so a read-only grid, column or field opens
    // no editor.
    if (canModify(index.column()))
        f |= Qt::ItemIsEditable;
    return f;
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal)
        return QAbstractTableModel::headerData(section, orientation, role);
    const DBGridColumn* col = m_columns->at(section);
    if (!col)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        // DisplayRole gives the caption, and TitleRole gives the whole '|'-separated title that
        // DBGridHeader splits into levels.
        return col->titleCaption();
    case TitleRole:
        return col->title();
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(col->titleAlignment() | Qt::AlignVCenter);
    default:
        return {};
    }
}

} // namespace grid

#include "moc_DataSetModel.cpp"
