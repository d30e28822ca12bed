#pragma once

#include <QColor>
#include <QString>

class QFont;

namespace grid {
class DBGrid;
}

namespace xls {
class ColourPalette;
class Workbook;
class Worksheet;
struct CellRange;
} // namespace xls

// The list export to Excel 97-2003 (.xls): one sheet with a title row, a header row with the
// grid's column titles, one row per record with typed cells, and a footer row.

// Writes the grid's visible field columns to fileName, without its action columns. More than 256 grid columns
// (visible or not) show a warning and write nothing; rows that would fall beyond the sheet's last row show a
// warning once and are left out, and the rest is written. Returns whether the file was written.
// The data set's position and after-scroll handler are the same afterwards; errors of the writer
// and the file system propagate as xls::XlsError.
bool ExportGridToExcel(grid::DBGrid* grid, const QString& fileName);

// The folder the export's save dialog opens in: the folder of this session's last export while it
// exists, else the user's documents folder, else the home folder; never the program's working folder.
QString ExportFolder();
// Remembers the folder of a file just exported; an empty name forgets it.
void RememberExportFolder(const QString& fileName);

// The Excel number format for a field's display format: the form ";;;D;K;F1;F2;F3" (decimals,
// kind of negative numbers, thousands separators, scientific, '#' for zero) is built; any other
// format keeps its first three sections, each with a comma among its integer digits written in the
// workbook's thousands form (",0.00;-,0.00" gives "#,##0.00;-#,##0.00").
QString ConvertDisplayFormat(const QString& displayFormat);

// The palette index among 8..63 nearest to a colour (sum of absolute differences of red, green
// and blue; the first of equal distances wins); the palette is Excel's default one unless given.
int NearestPaletteColor(const QColor& color);
int NearestPaletteColor(const QColor& color, const xls::ColourPalette& palette);

// Gives every cell of range the font's name, size, bold, italic, strike-out and single underline,
// and colour; the cells keep the rest of their formats.
void ApplyFontToRange(xls::Workbook& book, xls::Worksheet& sheet, const xls::CellRange& range,
                      const QFont& font, const QColor& colour = Qt::black);
