/*
 * Writes a grid's records into one workbook sheet, and keeps the folder the export dialog opens
 * in. ExportGridToExcel checks the column count, lets a ScrollGuard park the data set's position
 * and scroll handler, then fills rows from top to bottom: title, header, one typed row per record,
 * footer. Each cell format is built, registered with the workbook, and referred to by the index it
 * gets back; fonts and fills pass through the palette lookup. ConvertDisplayFormat and
 * WithWorkbookThousands turn grid display formats into workbook number formats. ExportFolder and
 * RememberExportFolder share one function-local static.
 */
#include "ExportExcelUtils.h"

#include "DBGrid.h"
#include "DBGridColumn.h"
#include "DBGridColumns.h"
#include "MessageBoxes.h"
#include "Workbook.h"

#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QHeaderView>
#include <QStandardPaths>
#include <QTableView>
#include <QVector>

namespace {

const QString kTooManyColumns = QStringLiteral("导出列数超过Excel允许的最大列数256。");
const QString kTooManyRows = QStringLiteral("导出行数超过Excel允许的最大行数65536。");
// The header's fill: the palette entry nearest to silver (12632256).
constexpr int kHeaderFill = 12632256;
constexpr int kBlack = 8;

xls::CellFont ToCellFont(const QFont& font, const QColor& colour, const xls::ColourPalette& palette) {
    xls::CellFont f;
    f.name = font.family();
    // pointSizeF is not positive for a font set in pixels; such a size is converted at 96 per
    // inch, so 16 px gives 12 points.
    f.size = font.pointSizeF() > 0 ? font.pointSizeF() : font.pixelSize() * 72.0 / 96.0;
    f.bold = font.bold();
    f.italic = font.italic();
    f.strikeOut = font.strikeOut();
    f.underline = font.underline();
    f.colour = NearestPaletteColor(colour, palette);
    f.charset = xls::CellFont::kCharsetGb2312;
    return f;
}

// Every border here is thin and takes palette index kBlack.
xls::CellBorder Thin() {
    return {xls::LineStyle::Thin, kBlack};
}

xls::HorizontalAlignment ToHorizontal(Qt::Alignment alignment) {
    // The vertical bits are masked off, so AlignRight|AlignVCenter still matches AlignRight.
    // Combinations such as AlignJustify fall to General.
    switch (alignment & Qt::AlignHorizontal_Mask) {
    case Qt::AlignLeft:
        return xls::HorizontalAlignment::Left;
    case Qt::AlignRight:
        return xls::HorizontalAlignment::Right;
    case Qt::AlignHCenter:
        return xls::HorizontalAlignment::Centre;
    default:
        return xls::HorizontalAlignment::General;
    }
}

// The number format of a data column: dates and date-times show as such; a floating-point field
// with a display format takes it converted.
QString NumberFormatOf(const grid::DBGridColumn& column, const db::Field& field) {
    switch (field.dataType()) {
    case db::FieldType::DateTime:
        return QStringLiteral("yyyy-mm-dd hh:mm:ss");
    case db::FieldType::Date:
        return QStringLiteral("yyyy-mm-dd");
    case db::FieldType::Float:
    case db::FieldType::Currency:
    case db::FieldType::Price:
        // A column with no display format gives an empty string, which ConvertDisplayFormat
        // returns unchanged, leaving the general format.
        return ConvertDisplayFormat(column.displayFormatFor(&field));
    default:
        return {};
    }
}

void WriteValue(xls::Worksheet& sheet, int row, int column, const db::Field& field, int format) {
    const QVariant value = field.value();
    // A null field still gets a blank cell with the column's format, so the frame stays unbroken.
    if (field.isNull()) {
        sheet.setBlank(row, column, format);
        return;
    }
    switch (field.dataType()) {
    case db::FieldType::String:
    case db::FieldType::Memo:
        sheet.setText(row, column, field.asString(), format);
        break;
    case db::FieldType::DateTime:
        sheet.setDateTime(row, column, field.asDateTime(), format);
        break;
    case db::FieldType::Float:
    case db::FieldType::Currency:
    case db::FieldType::Price:
        sheet.setNumber(row, column, field.asFloat(), format);
        break;
    // Every other type, including Date, is written from the variant as it stands.
    default:
        sheet.setValue(row, column, value, format);
        break;
    }
}

// Restores the data set's position and after-scroll handler however the export ends.
class ScrollGuard {
public:
    // The handler is moved out and cleared, so stepping through the records during the export
    // fires no after-scroll code. A null data set leaves the guard inert.
    explicit ScrollGuard(db::ClientDataSet* ds) : ds_(ds) {
        if (!ds_)
            return;
        row_ = ds_->row();
        handler_ = std::move(ds_->afterScroll);
        ds_->afterScroll = nullptr;
    }
    ~ScrollGuard() {
        if (!ds_)
            return;
        try {
            // The old row is restored only while it is still inside the record count. The handler
            // is still cleared here, so the move back fires nothing either.
            if (ds_->active() && row_ >= 0 && row_ < ds_->recordCount())
                ds_->moveTo(row_);
        } catch (...) {
            // the position is a courtesy; the handler must come back whatever happens
        }
        // This runs even if moveTo threw, so the handler is never lost.
        ds_->afterScroll = std::move(handler_);
    }
    ScrollGuard(const ScrollGuard&) = delete;
    ScrollGuard& operator=(const ScrollGuard&) = delete;

private:
    db::ClientDataSet* ds_;
    int row_ = -1;
    db::ClientDataSet::Event handler_;
};

// A section of a display format with its thousands flag in the workbook's form. A display format
// asks for thousands separators with a comma anywhere among its integer digits (",0.00"); a
// workbook shows them only for a comma between digit placeholders ("#,##0.00"), shows a leading
// comma as it stands and divides by 1000 for a comma after the digits. So such a section loses its
// commas and takes "#,##" before its integer digits; a section without one stays as it is.
QString WithWorkbookThousands(const QString& section) {
    // These are the characters of a number's body. The span from the first to the last of them is
    // the digit part; any literal text before or after it is kept as it stands.
    const auto isDigitChar = [](QChar c) {
        return c == QLatin1Char('0') || c == QLatin1Char('#') || c == QLatin1Char(',') ||
               c == QLatin1Char('.');
    };
    qsizetype first = -1;
    qsizetype last = -1;
    for (qsizetype i = 0; i < section.size(); ++i) {
        if (isDigitChar(section.at(i))) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    if (first < 0)
        return section;
    // Trace for ",0.00": first is 0 and last is 4, so the integral part is ",0" and the fraction
    // is ".00". The comma is dropped and "#,##" is prepended, giving "#,##0.00".
    const QString digits = section.mid(first, last - first + 1);
    if (!digits.contains(QLatin1Char(',')))
        return section;
    const qsizetype dot = digits.indexOf(QLatin1Char('.'));
    QString integral = dot < 0 ? digits : digits.left(dot);
    QString fraction = dot < 0 ? QString() : digits.mid(dot);
    // Only a comma in the integral part asks for thousands; a comma in the fraction is simply
    // dropped.
    const bool thousands = integral.contains(QLatin1Char(','));
    integral.remove(QLatin1Char(','));
    fraction.remove(QLatin1Char(','));
    if (thousands) {
        // Leading '#' only mark places that "#,##" already stands for.
        while (integral.startsWith(QLatin1Char('#')))
            integral.remove(0, 1);
        integral.prepend(QStringLiteral("#,##"));
    }
    return section.left(first) + integral + fraction + section.mid(last + 1);
}

} // namespace

QString ConvertDisplayFormat(const QString& displayFormat) {
    // Empty in means empty out, which the workbook treats as the general format.
    if (displayFormat.isEmpty())
        return {};
    if (displayFormat.startsWith(QLatin1String(";;;"))) {
        // The items after ";;;" are taken by position: 0 is decimals, 1 is the kind, and 2 to 4
        // are Y/N flags.
        const QStringList items = displayFormat.mid(3).split(QLatin1Char(';'));
        bool decimalsOk = false;
        bool kindOk = false;
        const int decimals = items.value(0).trimmed().toInt(&decimalsOk);
        const int kind = items.value(1).trimmed().toInt(&kindOk);
        // The size check guards the items.at calls that flag makes for indices 2 to 4. Decimals
        // outside 0..30 are refused.
        if (items.size() < 5 || !decimalsOk || !kindOk || decimals < 0 || decimals > 30)
            return {}; // a damaged built format: the general format
        const auto flag = [&](int i) { return items.at(i).trimmed().startsWith(QLatin1Char('Y')); };
        // Trace for ";;;2;3;Y;N;N": the base is "0.00", the thousands flag makes it "#,##0.00",
        // kind 3 gives "#,##0.00;-#,##0.00;", and the zero flag N appends '0'.
        QString base =
            decimals == 0 ? QStringLiteral("0") : QStringLiteral("0.") + QString(decimals, QLatin1Char('0'));
        // The scientific flag overrides thousands separators; it only appends "E+".
        if (flag(2) && !flag(3))
            base = QStringLiteral("#,##") + base;
        if (flag(3))
            base += QStringLiteral("E+");
        QString result;
        switch (kind) {
        case 0:
        case 1:
            // Kinds 0 and 1 show negatives in parentheses.
            result = base + QStringLiteral(";(") + base + QStringLiteral(");");
            break;
        case 2:
            result = base + QLatin1Char(';') + base + QLatin1Char(';');
            break;
        case 3:
        case 4:
            result = base + QStringLiteral(";-") + base + QLatin1Char(';');
            break;
        default:
            // Kinds beyond 4 name no negative form: one section, negatives with a minus sign.
            return base;
        }
        // This fills the zero section left open above: '#' shows nothing for zero, '0' shows a
        // zero.
        result += flag(4) ? QLatin1Char('#') : QLatin1Char('0');
        return result;
    }
    // Only the first three sections remain: positive, negative, zero.
    QStringList sections = displayFormat.split(QLatin1Char(';')).mid(0, 3);
    for (QString& section : sections)
        section = WithWorkbookThousands(section);
    return sections.join(QLatin1Char(';'));
}

int NearestPaletteColor(const QColor& color) {
    // A default-constructed palette is used, not any workbook's own palette.
    return NearestPaletteColor(color, xls::ColourPalette());
}

int NearestPaletteColor(const QColor& color, const xls::ColourPalette& palette) {
    return palette.nearestIndex(color);
}

void ApplyFontToRange(xls::Workbook& book, xls::Worksheet& sheet, const xls::CellRange& range,
                      const QFont& font, const QColor& colour) {
    // The font is converted once against this workbook's palette and then reused for every cell.
    const xls::CellFont cellFont = ToCellFont(font, colour, book.palette());
    for (int r = range.firstRow; r <= range.lastRow; ++r) {
        for (int c = range.firstColumn; c <= range.lastColumn; ++c) {
            const xls::Cell* cell = sheet.cell(r, c);
            // A cell not yet written uses format 0, so the font lands on that format's other
            // settings.
            xls::CellFormat format = book.format(cell ? cell->format : 0);
            format.font = cellFont;
            // Every cell gets back the index of a newly added format, holding the new font and the
            // rest of its old format.
            sheet.setFormat(r, c, book.addFormat(format));
        }
    }
}

bool ExportGridToExcel(grid::DBGrid* grid, const QString& fileName) {
    grid::DBGridColumns* columns = grid->columns();
    // The limit counts every grid column, hidden and action ones included, before any filtering.
    // So a grid of 300 columns with 10 visible ones is refused.
    if (columns->count() > xls::Worksheet::kMaxColumns) {
        ShowWarningBox(kTooManyColumns);
        return false;
    }
    db::ClientDataSet* ds = grid->dataSet();
    // The guard is declared before the workbook, so it is destroyed after it. Position and handler
    // come back even when building or saving throws.
    ScrollGuard guard(ds);

    xls::Workbook book;
    book.setDefaultFont(xls::CellFont{}); // 宋体 12, black
    // The file name with its extension is both the title text and the sheet's name.
    const QString title = QFileInfo(fileName).fileName();
    xls::Worksheet& sheet = book.addSheet(title);

    // The exported columns: visible and bound to a field, without gaps; action cells are no data.
    QVector<grid::DBGridColumn*> exported;
    for (int i = 0; i < columns->count(); ++i) {
        grid::DBGridColumn* column = columns->at(i);
        // Each test must hold; a column whose field name matches no field is left out.
        if (column->isVisible() && !column->isAction() && !column->fieldName().isEmpty() && column->field())
            exported.append(column);
    }
    const int k = int(exported.size());

    const QFont gridFont = grid->view()->font();
    const QFont titleFont = grid->view()->horizontalHeader()->font();
    // The 'W' advance is at least 1, so the division below cannot be by zero.
    const int letterW = qMax(1, QFontMetrics(gridFont).horizontalAdvance(QLatin1Char('W')));
    for (int c = 0; c < k; ++c)
        sheet.setColumnWidth(c, qBound(0, exported.at(c)->width() * 200 / letterW, 65535));

    // Title row.
    xls::CellFormat titleFormat;
    titleFormat.font = xls::CellFont{QStringLiteral("楷体"), 18};
    titleFormat.horizontal = xls::HorizontalAlignment::Centre;
    titleFormat.vertical = xls::VerticalAlignment::Centre;
    sheet.setText(0, 0, title, book.addFormat(titleFormat));
    // The title is merged across all exported columns only when there are two or more of them.
    if (k > 1)
        sheet.merge(0, 0, 0, k - 1);

    // Header row.
    const int fill = NearestPaletteColor(
        QColor(kHeaderFill & 0xFF, (kHeaderFill >> 8) & 0xFF, kHeaderFill >> 16), book.palette());
    for (int c = 0; c < k; ++c) {
        xls::CellFormat format;
        format.font = ToCellFont(titleFont, Qt::black, book.palette());
        format.horizontal = ToHorizontal(exported.at(c)->titleAlignment());
        format.vertical = xls::VerticalAlignment::Centre;
        // Only the first header cell gets a left border; each later cell relies on its neighbour's
        // right border.
        if (c == 0)
            format.left = Thin();
        format.top = Thin();
        format.right = Thin();
        format.bottom = Thin();
        format.fillColour = fill;
        sheet.setText(1, c, exported.at(c)->titleCaption(), book.addFormat(format));
    }

    // Data rows: every cell framed, vertically centred, in the grid's font.
    QVector<int> dataFormats(k);
    for (int c = 0; c < k; ++c) {
        xls::CellFormat format;
        format.font = ToCellFont(gridFont, Qt::black, book.palette());
        format.vertical = xls::VerticalAlignment::Centre;
        format.left = format.right = format.top = format.bottom = Thin();
        format.numberFormat = NumberFormatOf(*exported.at(c), *exported.at(c)->field());
        dataFormats[c] = book.addFormat(format);
    }
    // Data start at row 2, below the title in row 0 and the header in row 1.
    int row = 2;
    if (ds && ds->active()) {
        // The data set is moved to its first record here; the guard puts it back afterwards.
        ds->first();
        while (!ds->eof()) {
            // The check comes before the row is written, and the break ends the loop, so the
            // warning appears once.
            if (row >= xls::Worksheet::kMaxRows) {
                ShowWarningBox(kTooManyRows);
                break;
            }
            for (int c = 0; c < k; ++c)
                WriteValue(sheet, row, c, *exported.at(c)->field(), dataFormats.at(c));
            ++row;
            ds->next();
        }
    }

    // The footer row takes the grid's footer font; it has no room after the sheet's last row.
    if (k > 0 && row < xls::Worksheet::kMaxRows) {
        for (int c = 0; c < k; ++c)
            sheet.setBlank(row, c);
        ApplyFontToRange(book, sheet, {row, 0, row, k - 1}, grid->footerFont());
    }

    // Save errors propagate out of this call, so true means the file was written.
    book.save(fileName);
    return true;
}

namespace {

QString& LastExportFolder() {
    // The folder lives for the process and stays empty until the first export is remembered.
    static QString folder;
    return folder;
}

} // namespace

QString ExportFolder() {
    const QString last = LastExportFolder();
    // The folder is checked on each call, so a folder removed since the last export falls back to
    // the next choice.
    if (!last.isEmpty() && QFileInfo(last).isDir())
        return last;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir())
        return documents;
    return QDir::homePath();
}

void RememberExportFolder(const QString& fileName) {
    // Only the file's absolute folder is kept: "out/list.xls" becomes the full path of "out".
    LastExportFolder() = fileName.isEmpty() ? QString() : QFileInfo(fileName).absolutePath();
}
