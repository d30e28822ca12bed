#pragma once

#include "ExcelDate.h"
#include "WorkbookReader.h"

#include <vector>

struct zip;

namespace xls {

// Reads Office Open XML workbooks (.xlsx) with libzip and QXmlStreamReader: worksheets, shared
// and inline texts, numbers, booleans, and numbers whose format shows a date or time. Parts are
// read as a stream, a block at a time, and what one workbook may cost is bounded: the size of a
// part, of one piece of it (a text, a tag, a run of spaces), the cells of a sheet and the texts
// kept; a workbook beyond a bound is refused with the reader's message. Shared texts are read with
// a sheet, only those of the cells kept, so that what a read holds grows with the rows kept.
class XlsxReader : public WorkbookReader {
public:
    explicit XlsxReader(const QString& path, Limits limits = {});
    ~XlsxReader() override;

    QStringList sheetNames() const override { return m_sheetNames; }

protected:
    QList<Row> readRows(int sheet) override;

private:
    // The part's index in the package; -1 when the package has no such part (or it is empty) and
    // it is optional.
    qint64 locate(const QString& name, bool required) const;
    // A cell whose value is a shared text, placed once the table has been read.
    struct SharedCell {
        int row;
        int column;
        qint64 index;
    };
    qint64 partSize(qint64 index) const;
    // Places the shared texts of cells (sorted here by their index) into rows.
    void readSharedStrings(QList<Row>& rows, std::vector<SharedCell>& cells);
    void readStyles(const QString& name);
    QVariant value(const QString& type, const QString& text, int style) const;

    QString m_path;
    struct zip* m_zip = nullptr;
    QStringList m_sheetNames;
    QStringList m_sheetParts;
    QString m_sharedStringsPart;
    std::vector<ExcelDate::Kind> m_styleKinds; // by cell format index
    bool m_date1904 = false;
};

} // namespace xls
