/*
 * Holds what the .xls and .xlsx readers share. open picks the reader by the file's first bytes,
 * and rows() runs the reader's readRows so that every std::exception comes out as an XlsError.
 * place, checkRow and step apply the caller's ReadLimits while a sheet is read.
 */
#include "WorkbookReader.h"

#include "XlsError.h"
#include "XlsReader.h"
#include "XlsxReader.h"

#include <QFile>

namespace xls {

namespace {

// Runs one step of reading the workbook at path: every failure becomes a reader's message, so
// that a workbook that exhausts memory or trips a library is reported like any damaged one.
template <typename Step> auto readStep(const QString& path, Step step) -> decltype(step()) {
    try {
        return step();
    } catch (const XlsError&) {
        // XlsError comes first because it is itself a std::exception and would otherwise be
        // reported as damaged; bad_alloc comes before the general case for the same reason.
        throw;
    } catch (const std::bad_alloc&) {
        throw XlsError::tooLarge(path);
    } catch (const std::exception&) {
        throw XlsError::damaged(path);
    }
}

} // namespace

WorkbookReader::~WorkbookReader() = default;

QList<WorkbookReader::Row> WorkbookReader::rows(int sheet) {
    return readStep(m_path, [&] { return readRows(sheet); });
}

void WorkbookReader::checkRow(int row) const {
    if (m_limits.rows > 0 && row >= m_limits.rows)
        throw XlsError::tooManyRows(m_path, m_limits.rows);
}

void WorkbookReader::step(qint64 done, qint64 total) {
    constexpr quint32 kStepsBetweenReports = 4096;
    // The counter moves only when a callback is set, and the callback runs on every 4096th step;
    // 2^32 is a multiple of 4096, so wrapping keeps the spacing.
    if (!m_limits.progress || ++m_steps % kStepsBetweenReports != 0)
        return;
    if (!m_limits.progress(done, total))
        throw XlsError::cancelled(m_path);
}

void WorkbookReader::place(QList<Row>& rows, int row, int column, const QVariant& value) const {
    // Empty values and dropped columns return before checkRow, so a sheet whose extra rows hold
    // only such cells is not refused.
    if (!value.isValid() || !keeps(column))
        return;
    checkRow(row);
    // Placing at (2, 3) into an empty list adds three empty rows, then three invalid cells ahead
    // of the value.
    while (rows.size() <= row)
        rows.append(Row());
    Row& cells = rows[row];
    while (cells.size() < column)
        cells.append(QVariant());
    if (cells.size() == column)
        cells.append(value);
    else
        cells[column] = value;
}

std::unique_ptr<WorkbookReader> WorkbookReader::open(const QString& path, Limits limits) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw XlsError(XlsErrorKind::FileAccess,
                       QStringLiteral("无法打开文件【%1】：%2").arg(path, file.errorString()));
    const QByteArray head = file.read(8);
    file.close();
    static const QByteArray compoundSignature("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    if (head == compoundSignature)
        return readStep(path, [&]() -> std::unique_ptr<WorkbookReader> {
            return std::make_unique<XlsReader>(path, limits);
        });
    if (head.startsWith(QByteArray("PK\x03\x04", 4)))
        return readStep(path, [&]() -> std::unique_ptr<WorkbookReader> {
            return std::make_unique<XlsxReader>(path, limits);
        });
    throw XlsError::notAWorkbook(path);
}

} // namespace xls
