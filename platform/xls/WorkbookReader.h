#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

namespace xls {

// What a reader keeps, for a caller that uses only part of a sheet (an import): memory grows
// with the rows and columns kept, not with the sheet.
struct ReadLimits {
    // Cells from this column index on are read past and not kept; 0 keeps every column.
    int columns = 0;
    // A sheet with a value at this row index or beyond is refused (XlsError::tooManyRows) as
    // soon as the reader meets it; 0 leaves only the reader's own bounds.
    int rows = 0;
    // Called now and then while a sheet is read, with how far the reader has come out of a
    // total (both in the reader's own units); false stops the reading (XlsError::cancelled).
    std::function<bool(qint64 done, qint64 total)> progress;
};

// Reads the values of an Excel workbook, .xls or .xlsx. Cell values are QString (text), double
// (numbers), bool, QDate / QTime / QDateTime (numbers shown as dates or times), or an invalid
// QVariant for an empty cell. Every failure, running out of memory included, is an XlsError whose
// text can be shown as it stands.
class WorkbookReader {
public:
    using Row = QList<QVariant>;

    using Limits = ReadLimits;

    virtual ~WorkbookReader();

    // Chooses the reader by the file's content (compound file: .xls, zip package: .xlsx), not by
    // its name. A file of any other kind, or one that cannot be read, throws XlsError.
    static std::unique_ptr<WorkbookReader> open(const QString& path, Limits limits = {});

    // The worksheets in workbook order.
    virtual QStringList sheetNames() const = 0;
    // The sheet's rows from its first row (index 0 is the sheet's row 1) to the last row holding a
    // value; each row as long as its last value, so cells beyond it are empty (Row::value()).
    QList<Row> rows(int sheet);

protected:
    explicit WorkbookReader(QString path, Limits limits = {})
        : m_path(std::move(path)), m_limits(std::move(limits)) {}
    virtual QList<Row> readRows(int sheet) = 0;
    const Limits& limits() const { return m_limits; }
    // False for a cell of a column that is not kept.
    bool keeps(int column) const { return m_limits.columns <= 0 || column < m_limits.columns; }
    // Refuses a value in a row beyond the rows kept.
    void checkRow(int row) const;
    // Puts a valid value of a kept column into rows at (row, column), growing the list and the row
    // as needed; refuses a value beyond the rows kept.
    void place(QList<Row>& rows, int row, int column, const QVariant& value) const;
    // One step of reading (a record, a cell): every so many steps the progress is reported, and a
    // caller that stops it ends the reading.
    void step(qint64 done, qint64 total);

private:
    QString m_path; // for messages
    Limits m_limits;
    quint32 m_steps = 0;
};

} // namespace xls
