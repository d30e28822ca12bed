#pragma once

#include "ExcelDate.h"
#include "WorkbookReader.h"

#include <vector>

struct zip;

namespace xls {

// Reads Office Open XML workbooks (.xlsx) with libzip and QXmlStreamReader: worksheets, shared
// and inline texts, numbers, booleans, and numbers whose format shows a date or time.
class XlsxReader : public WorkbookReader {
public:
    explicit XlsxReader(const QString& path);
    ~XlsxReader() override;

    QStringList sheetNames() const override { return m_sheetNames; }
    QList<Row> rows(int sheet) override;

private:
    // The part's bytes; an empty array when the package has no such part and it is optional.
    QByteArray part(const QString& name, bool required) const;
    void readSharedStrings(const QString& name);
    void readStyles(const QString& name);
    QVariant value(const QString& type, const QString& text, int style) const;

    QString m_path;
    struct zip* m_zip = nullptr;
    QStringList m_sheetNames;
    QStringList m_sheetParts;
    QStringList m_sharedStrings;
    std::vector<ExcelDate::Kind> m_styleKinds; // by cell format index
    bool m_date1904 = false;
};

} // namespace xls
