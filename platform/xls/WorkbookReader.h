#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>

namespace xls {

// Reads the values of an Excel workbook, .xls or .xlsx. Cell values are QString (text), double
// (numbers), bool, QDate / QTime / QDateTime (numbers shown as dates or times), or an invalid
// QVariant for an empty cell. Every failure, running out of memory included, is an XlsError whose
// text can be shown as it stands.
class WorkbookReader {
public:
    using Row = QList<QVariant>;

    virtual ~WorkbookReader();

    // Chooses the reader by the file's content (compound file: .xls, zip package: .xlsx), not by
    // its name. A file of any other kind, or one that cannot be read, throws XlsError.
    static std::unique_ptr<WorkbookReader> open(const QString& path);

    // The worksheets in workbook order.
    virtual QStringList sheetNames() const = 0;
    // The sheet's rows from its first row (index 0 is the sheet's row 1) to the last row holding a
    // value; each row as long as its last value, so cells beyond it are empty (Row::value()).
    QList<Row> rows(int sheet);

protected:
    explicit WorkbookReader(QString path) : m_path(std::move(path)) {}
    virtual QList<Row> readRows(int sheet) = 0;
    // Puts a valid value into rows at (row, column), growing the list and the row as needed.
    static void place(QList<Row>& rows, int row, int column, const QVariant& value);

private:
    QString m_path; // for messages
};

} // namespace xls
