#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

namespace xls {

enum class XlsErrorKind {
    NotAWorkbook, // neither a compound file nor a zip package holding a workbook
    Damaged,      // a workbook container whose contents cannot be read
    Protected,    // an encrypted workbook
    FileAccess,   // the file cannot be opened, read or written
    RowLimit,     // a row index beyond 65535
    ColumnLimit,  // a column index beyond 255
    Invalid,      // a call the workbook model refuses (overlapping merges, unknown format, ...)
    TooManyRows,  // a sheet with more rows than the reader was asked to keep
    Cancelled,    // reading stopped by the caller
};

// Every failure of the workbook writer and readers; text() is shown to the user as it stands.
class XlsError : public std::exception {
public:
    XlsError(XlsErrorKind kind, QString text);

    XlsErrorKind kind() const { return m_kind; }
    const QString& text() const { return m_text; }
    const char* what() const noexcept override { return m_utf8.constData(); }

    static XlsError notAWorkbook(const QString& path);
    static XlsError damaged(const QString& path);
    // A workbook that holds more than the reader takes on (cells, texts, sizes of its parts).
    static XlsError tooLarge(const QString& path);
    // A sheet with a value in a row beyond the rows kept (limit is the number of rows kept).
    static XlsError tooManyRows(const QString& path, int limit);
    static XlsError cancelled(const QString& path);
    static XlsError rowLimit();
    static XlsError columnLimit();

private:
    XlsErrorKind m_kind;
    QString m_text;
    QByteArray m_utf8;
};

} // namespace xls
