/*
 * Builds the XlsErrors raised by the readers and the writer, each with a message shown to the
 * user. Messages about a file name only the file, not its folder, through QFileInfo::fileName.
 */
#include "XlsError.h"

#include <QFileInfo>

namespace xls {

XlsError::XlsError(XlsErrorKind kind, QString text)
    : m_kind(kind), m_text(std::move(text)), m_utf8(m_text.toUtf8()) {}

XlsError XlsError::notAWorkbook(const QString& path) {
    return XlsError(XlsErrorKind::NotAWorkbook,
                    QStringLiteral("【%1】不是有效的Excel工作簿文件。").arg(QFileInfo(path).fileName()));
}

XlsError XlsError::damaged(const QString& path) {
    return XlsError(
        XlsErrorKind::Damaged,
        QStringLiteral("【%1】已损坏或不是有效的Excel工作簿文件。").arg(QFileInfo(path).fileName()));
}

XlsError XlsError::tooLarge(const QString& path) {
    // Its kind is Damaged; only the message tells it apart from damaged().
    return XlsError(XlsErrorKind::Damaged,
                    QStringLiteral("【%1】的工作表太大，无法读取。").arg(QFileInfo(path).fileName()));
}

XlsError XlsError::tooManyRows(const QString& path, int limit) {
    return XlsError(XlsErrorKind::TooManyRows,
                    QStringLiteral("【%1】的工作表超过%2行，无法读取；请分成几个文件，每个不超过%2行。")
                        .arg(QFileInfo(path).fileName())
                        .arg(limit));
}

XlsError XlsError::cancelled(const QString& path) {
    return XlsError(XlsErrorKind::Cancelled,
                    QStringLiteral("已取消读取【%1】。").arg(QFileInfo(path).fileName()));
}

XlsError XlsError::rowLimit() {
    return XlsError(XlsErrorKind::RowLimit, QStringLiteral("导出行数超过Excel允许的最大行数65536。"));
}

XlsError XlsError::columnLimit() {
    return XlsError(XlsErrorKind::ColumnLimit, QStringLiteral("导出列数超过Excel允许的最大列数256。"));
}

} // namespace xls
