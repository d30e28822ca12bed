#pragma once

#include "ExcelDate.h"
#include "WorkbookReader.h"

#include <QByteArray>
#include <QByteArrayView>
#include <vector>

namespace xls {

// Reads Excel 97-2003 workbooks (BIFF8) and Excel 5.0/95 ones (BIFF5/7): libgsf opens the
// compound file, the records are read here with every length checked, so a damaged file gives
// an XlsError and never reads outside its data.
class XlsReader : public WorkbookReader {
public:
    explicit XlsReader(const QString& path, Limits limits = {});

    QStringList sheetNames() const override { return m_sheetNames; }

protected:
    QList<Row> readRows(int sheet) override;

private:
    void readGlobals();
    void readSharedStrings(const std::vector<QByteArrayView>& segments);
    // A text of the record data at cursor position: BIFF8 Unicode with a length of lengthBytes
    // bytes, or BIFF5 bytes in the workbook's code page.
    QString text(QByteArrayView data, qsizetype& at, int lengthBytes) const;
    QString decode(QByteArrayView bytes) const;
    QVariant number(double value, int xf) const;

    QString m_path;
    QByteArray m_stream;
    bool m_biff8 = true;
    bool m_date1904 = false;
    int m_codePage = 1252;
    QStringList m_sheetNames;
    std::vector<quint32> m_sheetPositions;
    QStringList m_sharedStrings;
    std::vector<ExcelDate::Kind> m_xfKinds;
};

} // namespace xls
