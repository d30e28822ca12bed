#include "WorkbookReader.h"

#include "XlsError.h"
#include "XlsReader.h"
#include "XlsxReader.h"

#include <QFile>

namespace xls {

WorkbookReader::~WorkbookReader() = default;

void WorkbookReader::place(QList<Row>& rows, int row, int column, const QVariant& value) {
    if (!value.isValid())
        return;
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

std::unique_ptr<WorkbookReader> WorkbookReader::open(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw XlsError(XlsErrorKind::FileAccess,
                       QStringLiteral("无法打开文件【%1】：%2").arg(path, file.errorString()));
    const QByteArray head = file.read(8);
    file.close();
    static const QByteArray compoundSignature("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    if (head == compoundSignature)
        return std::make_unique<XlsReader>(path);
    if (head.startsWith(QByteArray("PK\x03\x04", 4)))
        return std::make_unique<XlsxReader>(path);
    throw XlsError::notAWorkbook(path);
}

} // namespace xls
