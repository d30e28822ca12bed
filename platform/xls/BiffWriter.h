#pragma once

#include "CellFont.h"
#include "SharedStringTable.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <optional>
#include <vector>

namespace xls {

class Workbook;
class Worksheet;

// Writes a workbook as the BIFF8 "Workbook" stream of an Excel 97-2003 file: the globals
// (fonts, number formats, cell formats, styles, palette, sheet list, shared texts) followed by
// one substream per sheet.
class BiffWriter {
public:
    explicit BiffWriter(const Workbook& book);

    QByteArray workbookStream();

private:
    int fontIndex(const std::optional<CellFont>& font);
    int numberFormatIndex(const QString& code);
    QByteArray sheetStream(const Worksheet& sheet, bool selected);
    void writeGlobals(QByteArray& out, const std::vector<QByteArray>& sheets);
    void writeFont(QByteArray& out, const CellFont& font) const;
    void writeCellFormats(QByteArray& out);

    const Workbook& m_book;
    SharedStringTable m_strings;
    std::vector<CellFont> m_fonts; // after the four default fonts, from font index 5
    QHash<QString, int> m_numberFormats;
    std::vector<QString> m_numberFormatOrder;
    std::vector<int> m_xfFont;
    std::vector<int> m_xfNumberFormat;
};

} // namespace xls
