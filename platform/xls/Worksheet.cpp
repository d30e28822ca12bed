/*
 * Stores a sheet's cells as a vector of rows, each a vector of Cell grown on demand to the highest
 * column set. Every setter goes through at(). at() checks the position against the limits and the
 * format against the owning workbook. It then clears the cell's text and number and sets its
 * format, and the setter fills in type and value. setValue sends a QVariant to the typed setters,
 * and merges, column widths and row heights are kept beside the cells.
 */
#include "Worksheet.h"

#include "ExcelDate.h"
#include "Workbook.h"
#include "XlsError.h"

#include <cmath>

namespace xls {

Worksheet::Worksheet(const Workbook& book, QString name) : m_book(book), m_name(std::move(name)) {}

// Negative indexes are Invalid, while indexes past the ends give RowLimit or ColumnLimit, so -1
// and 65536 fail with different kinds.
void Worksheet::checkPosition(int row, int column) {
    if (row < 0 || column < 0)
        throw XlsError(XlsErrorKind::Invalid, QStringLiteral("单元格位置(%1,%2)无效。").arg(row).arg(column));
    if (column >= kMaxColumns)
        throw XlsError::columnLimit();
    if (row >= kMaxRows)
        throw XlsError::rowLimit();
}

// Setting (5, 2) on an empty sheet grows m_rows to 6 rows and row 5 to 3 cells; skipped cells stay
// default-constructed. The type is not reset here, so each caller sets it afterwards.
Cell& Worksheet::at(int row, int column, int format) {
    checkPosition(row, column);
    if (format < 0 || format >= m_book.formatCount())
        throw XlsError(XlsErrorKind::Invalid, QStringLiteral("单元格格式%1不存在。").arg(format));
    if (size_t(row) >= m_rows.size())
        m_rows.resize(size_t(row) + 1);
    std::vector<Cell>& cells = m_rows[size_t(row)];
    if (size_t(column) >= cells.size())
        cells.resize(size_t(column) + 1);
    Cell& cell = cells[size_t(column)];
    cell.format = format;
    cell.text.clear();
    cell.number = 0;
    return cell;
}

void Worksheet::setText(int row, int column, const QString& text, int format) {
    Cell& cell = at(row, column, format);
    // An empty text gives a blank cell that keeps its format; at() has already cleared the text.
    if (text.isEmpty()) {
        cell.type = Cell::Type::Blank;
        return;
    }
    cell.type = Cell::Type::Text;
    // Cut to 32767 UTF-16 units without ending on a lone high surrogate: a 40000-unit text whose
    // unit 32766 is a high surrogate keeps 32766 units.
    qsizetype length = std::min<qsizetype>(text.size(), kMaxTextLength);
    if (length < text.size() && text.at(length - 1).isHighSurrogate())
        --length;
    cell.text = text.left(length);
}

void Worksheet::setNumber(int row, int column, double value, int format) {
    // Infinities and NaN go through setText, so the cell holds QString::number's text for them.
    if (!std::isfinite(value)) {
        setText(row, column, QString::number(value), format);
        return;
    }
    Cell& cell = at(row, column, format);
    cell.type = Cell::Type::Number;
    cell.number = value;
}

void Worksheet::setBoolean(int row, int column, bool value, int format) {
    Cell& cell = at(row, column, format);
    cell.type = Cell::Type::Boolean;
    cell.number = value ? 1 : 0;
}

void Worksheet::setDateTime(int row, int column, const QDateTime& value, int format) {
    if (!value.isValid()) {
        setBlank(row, column, format);
        return;
    }
    // A date-time that toSerial cannot express gives no serial; it is then kept as text to the
    // second.
    const std::optional<double> serial = ExcelDate::toSerial(value);
    if (!serial) {
        setText(row, column, value.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")), format);
        return;
    }
    Cell& cell = at(row, column, format);
    cell.type = Cell::Type::DateTime;
    cell.number = *serial;
}

void Worksheet::setBlank(int row, int column, int format) {
    at(row, column, format).type = Cell::Type::Blank;
}

void Worksheet::setValue(int row, int column, const QVariant& value, int format) {
    if (value.isNull()) {
        setBlank(row, column, format);
        return;
    }
    switch (value.typeId()) {
    case QMetaType::QString:
    case QMetaType::QChar:
    case QMetaType::QByteArray:
        setText(row, column, value.toString(), format);
        return;
    case QMetaType::Bool:
        setBoolean(row, column, value.toBool(), format);
        return;
    case QMetaType::QDateTime:
        setDateTime(row, column, value.toDateTime(), format);
        return;
    case QMetaType::QDate:
        // A QDate is taken as midnight of that day and goes through setDateTime, text fallback
        // included.
        setDateTime(row, column, QDateTime(value.toDate(), QTime(0, 0)), format);
        return;
    case QMetaType::QTime: {
        const QTime time = value.toTime();
        if (!time.isValid()) {
            setBlank(row, column, format);
            return;
        }
        Cell& cell = at(row, column, format);
        cell.type = Cell::Type::DateTime;
        // A time alone is a fraction of a day with no date part: 12:00 is 43200000 ms, which gives
        // 0.5.
        cell.number = time.msecsSinceStartOfDay() / 86400000.0;
        return;
    }
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Char:
    case QMetaType::Double:
    case QMetaType::Float:
        setNumber(row, column, value.toDouble(), format);
        return;
    default:
        setText(row, column, value.toString(), format);
        return;
    }
}

void Worksheet::setFormat(int row, int column, int format) {
    const Cell* existing = cell(row, column);
    // A missing or Empty cell goes through setBlank; an existing cell is changed in place because
    // at() would clear its value.
    if (!existing || existing->type == Cell::Type::Empty) {
        setBlank(row, column, format);
        return;
    }
    if (format < 0 || format >= m_book.formatCount())
        throw XlsError(XlsErrorKind::Invalid, QStringLiteral("单元格格式%1不存在。").arg(format));
    m_rows[size_t(row)][size_t(column)].format = format;
}

const Cell* Worksheet::cell(int row, int column) const {
    // Only reads: unlike at(), it never grows the rows, and an Empty cell reads as absent.
    if (row < 0 || column < 0 || size_t(row) >= m_rows.size())
        return nullptr;
    const std::vector<Cell>& cells = m_rows[size_t(row)];
    if (size_t(column) >= cells.size() || cells[size_t(column)].type == Cell::Type::Empty)
        return nullptr;
    return &cells[size_t(column)];
}

void Worksheet::merge(int firstRow, int firstColumn, int lastRow, int lastColumn) {
    // Both corners are tested against the limits before their order, so a reversed range beyond
    // the limits reports the limit.
    checkPosition(firstRow, firstColumn);
    checkPosition(lastRow, lastColumn);
    const CellRange range{firstRow, firstColumn, lastRow, lastColumn};
    if (lastRow < firstRow || lastColumn < firstColumn)
        throw XlsError(XlsErrorKind::Invalid, QStringLiteral("合并区域(%1,%2)-(%3,%4)无效。")
                                                  .arg(firstRow)
                                                  .arg(firstColumn)
                                                  .arg(lastRow)
                                                  .arg(lastColumn));
    // A one-cell range is dropped only after it has passed the checks, so a bad position still
    // throws.
    if (lastRow == firstRow && lastColumn == firstColumn)
        return;
    // Compared with every earlier merge; overlapping any one of them refuses the range and adds
    // nothing.
    for (const CellRange& m : m_merges)
        if (m.intersects(range))
            throw XlsError(XlsErrorKind::Invalid,
                           QStringLiteral("合并区域(%1,%2)-(%3,%4)与已有的合并区域重叠。")
                               .arg(firstRow)
                               .arg(firstColumn)
                               .arg(lastRow)
                               .arg(lastColumn));
    m_merges.append(range);
}

void Worksheet::setColumnWidth(int column, int width) {
    // Row 0 is passed so that only the column is tested; a later call for the same column replaces
    // the width.
    checkPosition(0, column);
    if (width < 0 || width > 0xFFFF)
        throw XlsError(XlsErrorKind::Invalid, QStringLiteral("列宽%1无效。").arg(width));
    m_columnWidths[column] = width;
}

void Worksheet::setRowHeight(int row, int twips) {
    checkPosition(row, 0);
    if (twips < 1 || twips > 8192)
        throw XlsError(XlsErrorKind::Invalid, QStringLiteral("行高%1无效。").arg(twips));
    m_rowHeights[row] = twips;
}

} // namespace xls
