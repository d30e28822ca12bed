#pragma once

#include "CellFont.h"
#include "CellFormat.h"
#include "ColourPalette.h"
#include "Worksheet.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <memory>
#include <vector>

namespace xls {

// An Excel 97-2003 workbook in memory: sheets, the table of cell formats (format 0 is the plain
// default), the default font and the colour palette; toBytes() and save() give the .xls file.
class Workbook {
public:
    // Excel 97-2003 holds about 4000 cell formats.
    static constexpr int kMaxFormats = 4000;

    Workbook();
    ~Workbook();
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    // The name is made valid (validSheetName) and, when a sheet of that name exists already
    // (letter case ignored), numbered "name (2)", "name (3)" ...
    Worksheet& addSheet(const QString& name);
    int sheetCount() const { return int(m_sheets.size()); }
    Worksheet& sheet(int index) { return *m_sheets.at(size_t(index)); }
    const Worksheet& sheet(int index) const { return *m_sheets.at(size_t(index)); }

    const CellFont& defaultFont() const { return m_defaultFont; }
    void setDefaultFont(const CellFont& font) { m_defaultFont = font; }

    // The index of format; an equal format already in the table gives its index.
    int addFormat(const CellFormat& format);
    int formatCount() const { return int(m_formats.size()); }
    const CellFormat& format(int index) const { return m_formats.at(size_t(index)); }

    ColourPalette& palette() { return m_palette; }
    const ColourPalette& palette() const { return m_palette; }

    // The file's bytes: the workbook stream inside a compound file. A workbook needs a sheet.
    QByteArray toBytes() const;
    // Creates or replaces the file only when the whole file has been written.
    void save(const QString& path) const;

    // A sheet name Excel accepts: : \ / ? * [ ] become "_", apostrophes at either end go, at most
    // 31 characters; an empty name becomes "Sheet1" and the reserved "History" "History_".
    static QString validSheetName(const QString& name);

private:
    std::vector<std::unique_ptr<Worksheet>> m_sheets;
    std::vector<CellFormat> m_formats;
    QHash<QString, int> m_formatIndex;
    CellFont m_defaultFont;
    ColourPalette m_palette;
};

} // namespace xls
