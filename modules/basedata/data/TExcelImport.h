#pragma once

#include "DbError.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

namespace db {
class Connection;
}

// Loads a company's existing lists from an Excel workbook (.xls or .xlsx): sales items, work items,
// goods or suppliers, one table row per sheet row from the third row on (the first two are
// headings). Dictionary entries the sheet names and the company lacks are added on the way.
//
// No transaction spans an import: each row is written in a transaction of its own, with the
// dictionary entries and counters it needs. A failing row stops the import; it leaves nothing of
// itself, and the rows imported before it stay. A file that cannot be read imports nothing.
//
// Qt Core and Sql only; the list windows run an import with its file question, progress window and
// boxes through RunExcelImport (BasisUtils).
class TExcelImport {
public:
    enum class Kind { Service, WorkService, Inventory, Supplier };

    // What one import did. Row numbers are the sheet's (from 1).
    struct Result {
        int DataRows = 0; // rows after the two headings
        int Imported = 0;
        QStringList EmptyNameRows;
        QStringList DuplicateRows; // goods whose code the company has already
        int Skipped() const { return int(EmptyNameRows.size() + DuplicateRows.size()); }
    };

    // Raised when a row cannot be inserted; the rows imported before it are kept.
    struct RowError {
        int Row = 0; // sheet row number
        QString Text;
        int Imported = 0;                           // rows imported before it
        db::ErrorKind Cause = db::ErrorKind::Other; // of the database error
    };

    TExcelImport(db::Connection& conn, int compId, const QString& userName);

    // The data rows one import takes; a sheet with more is refused, with this number in the message.
    static constexpr int kMaxDataRows = 10000;

    // Called after every imported row with the rows imported so far and the number of data rows.
    std::function<void(int imported, int dataRows)> OnProgress;
    // Called now and then while the file is read, with how far the reader has come (done of total,
    // in the reader's units); false stops the reading.
    std::function<bool(qint64 done, qint64 total)> OnReadProgress;

    // The first sheet of the file as far as the import uses it: its columns, and no more than the
    // headings and kMaxDataRows data rows (a longer sheet is refused). Throws xls::XlsError when
    // the file is no readable workbook, is too long, or the reading was stopped.
    QList<QList<QVariant>> ReadFile(Kind kind, const QString& path) const;
    // Reads the first sheet of the file and imports it. Throws xls::XlsError when the file cannot be
    // read as ReadFile says (nothing is written), RowError when a row fails (the rows before it stay).
    Result ImportFile(Kind kind, const QString& path);
    // Imports rows as WorkbookReader gives them (index 0 is the sheet's first row).
    Result ImportRows(Kind kind, const QList<QList<QVariant>>& rows);

    // The warning text of an import stopped by a failing row.
    static QString FailureMessage(const RowError& error);
    // The information text on skipped rows; empty when none were skipped.
    static QString SkippedMessage(Kind kind, const Result& result);
    // The filter of the file dialog.
    static QString FileFilter(Kind kind);

    // A cell as text with blanks trimmed and NUL characters dropped; numbers without a needless ".0".
    static QString CellText(const QVariant& cell);
    // A cell as a decimal number, a text cell read as a clerk writes a number ("1,280"); 0 when it
    // is empty or not a number.
    static double CellNumber(const QVariant& cell);

private:
    Result Import(Kind kind, const QList<QList<QVariant>>& rows);
    // Planner statistics of the tables an import writes (PostgreSQL).
    void AnalyzeTables(Kind kind);
    db::Connection& m_conn;
    int m_compId;
    QString m_userName;
};
