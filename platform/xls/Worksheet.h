#pragma once

#include "Cell.h"
#include "CellRange.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>
#include <map>
#include <vector>

namespace xls {

class Workbook;

// One sheet of a workbook: cells by (row, column) from 0, merged ranges, column widths and row
// heights. Rows beyond 65535 and columns beyond 255 are refused with XlsError (RowLimit,
// ColumnLimit); a format index the workbook does not have is refused as Invalid.
class Worksheet {
public:
    static constexpr int kMaxRows = 65536;
    static constexpr int kMaxColumns = 256;
    // Excel keeps no more characters in a cell; longer texts are cut there.
    static constexpr int kMaxTextLength = 32767;

    Worksheet(const Worksheet&) = delete;
    Worksheet& operator=(const Worksheet&) = delete;

    const QString& name() const { return m_name; }

    void setText(int row, int column, const QString& text, int format = 0);
    // A value that is not finite cannot be held as a number and is written as its text.
    void setNumber(int row, int column, double value, int format = 0);
    void setBoolean(int row, int column, bool value, int format = 0);
    // Give the cell a date or time number format. An invalid value gives a blank cell; a date
    // before 1900-01-01 (outside Excel's date system) is written as text "yyyy-MM-dd hh:mm:ss".
    void setDateTime(int row, int column, const QDateTime& value, int format = 0);
    void setBlank(int row, int column, int format = 0);
    // By the value's type: null → blank, text, boolean, date-time (QDateTime, QDate, QTime),
    // numbers of any kind → number; anything else as its text.
    void setValue(int row, int column, const QVariant& value, int format = 0);
    // Keeps the cell's value; a missing cell becomes a blank one.
    void setFormat(int row, int column, int format);

    // nullptr when the cell was never set.
    const Cell* cell(int row, int column) const;
    // Rows 0 .. rowCount()-1 may hold cells; each row as long as its last cell + 1.
    int rowCount() const { return int(m_rows.size()); }
    const std::vector<Cell>& row(int row) const { return m_rows.at(size_t(row)); }

    // Refuses a range that is reversed, out of the limits or overlaps an earlier merge; a
    // single-cell range is ignored.
    void merge(int firstRow, int firstColumn, int lastRow, int lastColumn);
    const QList<CellRange>& merges() const { return m_merges; }

    // Width in 1/256 of the width of the default font's digit zero (0 .. 65535).
    void setColumnWidth(int column, int width);
    const std::map<int, int>& columnWidths() const { return m_columnWidths; }

    // Height in twentieths of a point (1 .. 8192); rows without a height fit their fonts.
    void setRowHeight(int row, int twips);
    const std::map<int, int>& rowHeights() const { return m_rowHeights; }

private:
    friend class Workbook;
    Worksheet(const Workbook& book, QString name);

    Cell& at(int row, int column, int format);
    static void checkPosition(int row, int column);

    const Workbook& m_book;
    QString m_name;
    std::vector<std::vector<Cell>> m_rows;
    QList<CellRange> m_merges;
    std::map<int, int> m_columnWidths;
    std::map<int, int> m_rowHeights;
};

} // namespace xls
