/*
 * Turns a Workbook into a BIFF8 workbook stream. workbookStream first gives every cell format a
 * font index and a number-format index, collecting each distinct custom font and number format
 * along the way. It then builds each sheet's substream, and writing text cells fills the shared
 * string table in m_strings. Only after that does it write the globals, which must list the fonts,
 * formats and strings the sheets used. The globals come first in the output. Their BOUNDSHEET
 * records hold placeholder offsets that writeGlobals patches once the globals' length is known.
 */
#include "BiffWriter.h"

#include "BiffRecord.h"
#include "Workbook.h"
#include "XlsError.h"

#include <algorithm>
#include <cmath>

namespace xls {

using namespace biff;

namespace {

constexpr int kStyleXfs = 15; // cell format k is XF 15 + k
constexpr int kFirstCustomNumberFormat = 164;
constexpr int kFirstCustomFont = 5; // font index 4 does not exist in BIFF
constexpr quint16 kCodePageUtf16 = 1200;
constexpr int kRowsPerBlock = 32;
// Most ranges per MERGEDCELLS record: 2 + 8 * 1026 = 8210 bytes, which stays within
// kMaxRecordData.
constexpr int kMergesPerRecord = 1026;
constexpr int kMaxFontName = 31;

// BOF record with a 16-byte body; the callers pass kind 0x0005 for the globals and 0x0010 for a
// worksheet.
void putBof(QByteArray& out, quint16 kind) {
    putHeader(out, kBof, 16);
    putU16(out, 0x0600); // BIFF8
    putU16(out, kind);
    putU16(out, 0x0DBB); // build and year of the application that wrote the file
    putU16(out, 0x07CC);
    putU32(out, 0);
    putU32(out, 0x00000006); // the earliest BIFF version that can read the file
}

void putEof(QByteArray& out) {
    putHeader(out, kEof, 0);
}

void putXf(QByteArray& out, int font, int numberFormat, quint16 type, quint8 alignment, quint8 used,
           quint32 border1, quint32 border2, quint16 fill) {
    putHeader(out, kXf, 20);
    putU16(out, quint16(font));
    putU16(out, quint16(numberFormat));
    putU16(out, type);
    putU8(out, alignment);
    putU8(out, 0); // rotation
    putU8(out, 0); // indent, shrink, reading order
    putU8(out, used);
    putU32(out, border1);
    putU32(out, border2);
    putU16(out, fill);
}

// The colour index is kept to 7 bits, the width of each colour field in the XF border words; a
// border with no line gets colour 0.
quint32 lineColour(const CellBorder& b) {
    return b.style == LineStyle::None ? 0 : quint32(b.colour & 0x7F);
}

// The font size times 25, rounded and clamped to 1..8192; a 9-point font gives 225.
int defaultRowHeight(const CellFont& font) {
    return std::clamp(int(std::lround(font.size * 25)), 1, 8192);
}

} // namespace

BiffWriter::BiffWriter(const Workbook& book) : m_book(book) {}

// No font, or the workbook's default font, maps to 0. Other fonts are numbered from 5 in the order
// first seen, and equal fonts share one index. Example: the first two distinct custom fonts get 5
// and 6, and a repeat of the first gets 5 again.
int BiffWriter::fontIndex(const std::optional<CellFont>& font) {
    if (!font || *font == m_book.defaultFont())
        return 0;
    const auto found = std::find(m_fonts.begin(), m_fonts.end(), *font);
    if (found != m_fonts.end())
        return kFirstCustomFont + int(found - m_fonts.begin());
    m_fonts.push_back(*font);
    return kFirstCustomFont + int(m_fonts.size()) - 1;
}

// Empty or "General" in any case maps to built-in format 0. Each new code gets the next index from
// 164 and is kept in first-seen order, which writeGlobals uses for the FORMAT records.
int BiffWriter::numberFormatIndex(const QString& code) {
    if (code.isEmpty() || code.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0)
        return 0;
    const auto found = m_numberFormats.constFind(code);
    if (found != m_numberFormats.cend())
        return *found;
    const int index = kFirstCustomNumberFormat + int(m_numberFormatOrder.size());
    m_numberFormats.insert(code, index);
    m_numberFormatOrder.push_back(code);
    return index;
}

QByteArray BiffWriter::workbookStream() {
    if (m_book.sheetCount() == 0)
        throw XlsError(XlsErrorKind::Invalid, QStringLiteral("工作簿中没有工作表。"));
    // Indices are resolved for every format before any output is written, so writeCellFormats can
    // look up m_xfFont and m_xfNumberFormat by format number.
    for (int i = 0; i < m_book.formatCount(); ++i) {
        const CellFormat& f = m_book.format(i);
        m_xfFont.push_back(fontIndex(f.font));
        m_xfNumberFormat.push_back(numberFormatIndex(f.numberFormat));
    }
    std::vector<QByteArray> sheets;
    qsizetype sheetBytes = 0;
    for (int i = 0; i < m_book.sheetCount(); ++i) {
        // Sheets are built before the globals because their text cells add to m_strings, which the
        // globals then write out; only the first sheet is marked selected.
        sheets.push_back(sheetStream(m_book.sheet(i), i == 0));
        sheetBytes += sheets.back().size();
    }
    QByteArray out;
    writeGlobals(out, sheets);
    out.reserve(out.size() + sheetBytes);
    // Each sheet's buffer is cleared as soon as it is appended, so its copy is dropped early.
    for (QByteArray& s : sheets) {
        out.append(s);
        s.clear();
    }
    return out;
}

void BiffWriter::writeFont(QByteArray& out, const CellFont& font) const {
    QString name = font.name.left(kMaxFontName);
    QByteArray body;
    // The font size times 20, clamped to 20..8191; a 10-point font writes 200.
    putU16(body, quint16(std::clamp(int(std::lround(font.size * 20)), 20, 8191)));
    // Bit 0 repeats the weight's boldness for older readers.
    putU16(body, quint16((font.bold ? 0x01 : 0) | (font.italic ? 0x02 : 0) | (font.strikeOut ? 0x08 : 0)));
    putU16(body, quint16(font.colour));
    putU16(body, font.bold ? 700 : 400);
    putU16(body, 0); // neither superscript nor subscript
    putU8(body, font.underline ? 1 : 0);
    putU8(body, 0); // family
    putU8(body, quint8(font.charset));
    putU8(body, 0);
    putString(body, name, true);
    putRecord(out, kFont, body);
}

void BiffWriter::writeCellFormats(QByteArray& out) {
    // Style formats: "Normal" and the fourteen outline styles Excel expects before the cell formats.
    for (int i = 0; i < kStyleXfs; ++i)
        putXf(out, 0, 0, 0xFFF5, 0x20, i == 0 ? 0x00 : 0xF4, 0, 0, 0x20C0);
    for (int k = 0; k < m_book.formatCount(); ++k) {
        const CellFormat& f = m_book.format(k);
        // Horizontal alignment sits in the low bits, wrap in bit 3 and vertical alignment from bit
        // 4.
        const quint8 alignment = quint8(int(f.horizontal) | (f.wrap ? 0x08 : 0) | (int(f.vertical) << 4));
        // The four line styles take 4-bit fields, then the left and right colours start at bits 16
        // and 23; the top and bottom colours go into border2 at bits 0 and 7.
        const quint32 border1 = quint32(f.left.style) | quint32(f.right.style) << 4 |
                                quint32(f.top.style) << 8 | quint32(f.bottom.style) << 12 |
                                lineColour(f.left) << 16 | lineColour(f.right) << 23;
        quint32 border2 = lineColour(f.top) | lineColour(f.bottom) << 7;
        // Without a fill colour both pattern colours are 64 and 65; with one, the first takes the
        // fill's index and the second stays 64.
        quint16 fill = 64 | 65 << 7; // no pattern: system colours
        if (f.fillColour >= 0) {
            border2 |= 1u << 26; // solid pattern
            fill = quint16((f.fillColour & 0x7F) | 64 << 7);
        }
        // Cell format k becomes XF 15 + k, the same number sheetStream writes into each cell.
        putXf(out, m_xfFont[size_t(k)], m_xfNumberFormat[size_t(k)], 0x0001, alignment, 0xFC, border1,
              border2, fill);
    }
}

void BiffWriter::writeGlobals(QByteArray& out, const std::vector<QByteArray>& sheets) {
    putBof(out, 0x0005);

    putHeader(out, kCodePage, 2);
    putU16(out, kCodePageUtf16);

    putHeader(out, kWindow1, 18);
    putU16(out, 0x0168);
    putU16(out, 0x001E);
    putU16(out, 0x4000);
    putU16(out, 0x2000);
    putU16(out, 0x0038); // horizontal and vertical scroll bars, sheet tabs
    putU16(out, 0);      // active sheet
    putU16(out, 0);      // first visible tab
    putU16(out, 1);      // selected sheets
    putU16(out, 0x0258); // tab bar width ratio

    putHeader(out, kDateMode, 2);
    putU16(out, 0); // 1900 date system

    // Four copies of the default font fill indices 0 to 3, so the custom fonts written next are
    // read from index 5, as fontIndex counts.
    for (int i = 0; i < 4; ++i)
        writeFont(out, m_book.defaultFont());
    for (const CellFont& f : m_fonts)
        writeFont(out, f);

    // FORMAT records are written in first-seen order, so record i carries index 164 + i, matching
    // what numberFormatIndex returned.
    for (size_t i = 0; i < m_numberFormatOrder.size(); ++i) {
        QByteArray body;
        putU16(body, quint16(kFirstCustomNumberFormat + int(i)));
        putString(body, m_numberFormatOrder[i], false);
        putRecord(out, kFormat, body);
    }

    writeCellFormats(out);

    putHeader(out, kStyle, 4);
    putU16(out, 0x8000); // built-in style on XF 0
    putU8(out, 0);       // "Normal"
    putU8(out, 0xFF);

    putHeader(out, kPalette, 2 + 4 * ColourPalette::kSize);
    putU16(out, ColourPalette::kSize);
    for (int i = ColourPalette::kFirstIndex; i <= ColourPalette::kLastIndex; ++i) {
        const QColor c = m_book.palette().colour(i);
        putU8(out, quint8(c.red()));
        putU8(out, quint8(c.green()));
        putU8(out, quint8(c.blue()));
        putU8(out, 0);
    }

    std::vector<qsizetype> offsetAt;
    for (int i = 0; i < m_book.sheetCount(); ++i) {
        QByteArray body;
        // Remembers where this BOUNDSHEET's offset field will sit: 4 header bytes past the current
        // end.
        offsetAt.push_back(out.size() + 4);
        putU32(body, 0); // stream position of the sheet's BOF, set below
        putU8(body, 0);  // visible
        putU8(body, 0);  // worksheet
        putString(body, m_book.sheet(i).name(), true);
        putRecord(out, kBoundSheet, body);
    }

    // Written only after every sheet has been built, so the table holds every string their cells
    // referenced.
    m_strings.write(out);
    putEof(out);

    // Sheets follow the globals directly, so the first sheet starts at the globals' length and
    // each later one at the previous start plus its size; a start past 32 bits aborts with an
    // error.
    qsizetype position = out.size();
    for (size_t i = 0; i < sheets.size(); ++i) {
        if (position > qsizetype(0xFFFFFFFFu))
            throw XlsError(XlsErrorKind::Invalid, QStringLiteral("工作簿太大，无法写成Excel文件。"));
        setU32(out, offsetAt[i], quint32(position));
        position += sheets[i].size();
    }
}

QByteArray BiffWriter::sheetStream(const Worksheet& sheet, bool selected) {
    QByteArray out;
    putBof(out, 0x0010);

    // The same height goes into ROW records for rows without a custom height.
    const int rowHeight = defaultRowHeight(m_book.defaultFont());
    putHeader(out, kDefaultRowHeight, 4);
    putU16(out, 0);
    putU16(out, quint16(rowHeight));

    putHeader(out, kDefColWidth, 2);
    putU16(out, 8);

    const std::map<int, int>& widths = sheet.columnWidths();
    // Adjacent columns with equal widths share one COLINFO record. Example: widths {2:10, 3:10,
    // 4:12} give one record for columns 2 to 3 and another for column 4.
    for (auto it = widths.begin(); it != widths.end();) {
        auto last = it;
        auto next = std::next(it);
        while (next != widths.end() && next->first == last->first + 1 && next->second == it->second)
            last = next++;
        putHeader(out, kColInfo, 12);
        putU16(out, quint16(it->first));
        putU16(out, quint16(last->first));
        putU16(out, quint16(it->second));
        putU16(out, kStyleXfs);
        putU16(out, 0);
        putU16(out, 0);
        it = next;
    }

    // The used area and each row's first and last cell.
    const int rows = sheet.rowCount();
    std::vector<std::pair<int, int>> span(size_t(rows), {-1, -1});
    int firstRow = -1, lastRow = -1, firstColumn = -1, lastColumn = -1;
    // span holds each row's first and last non-empty column, or -1 for a row with none; Blank
    // cells count as used.
    for (int r = 0; r < rows; ++r) {
        const std::vector<Cell>& cells = sheet.row(r);
        for (int c = 0; c < int(cells.size()); ++c) {
            if (cells[size_t(c)].type == Cell::Type::Empty)
                continue;
            if (span[size_t(r)].first < 0)
                span[size_t(r)].first = c;
            span[size_t(r)].second = c;
        }
        if (span[size_t(r)].first < 0)
            continue;
        if (firstRow < 0)
            firstRow = r;
        lastRow = r;
        firstColumn = firstColumn < 0 ? span[size_t(r)].first : std::min(firstColumn, span[size_t(r)].first);
        lastColumn = std::max(lastColumn, span[size_t(r)].second);
    }
    // The row and column ends are one past the last used; an empty sheet writes all zeros.
    putHeader(out, kDimensions, 14);
    putU32(out, quint32(firstRow < 0 ? 0 : firstRow));
    putU32(out, quint32(firstRow < 0 ? 0 : lastRow + 1));
    putU16(out, quint16(firstRow < 0 ? 0 : firstColumn));
    putU16(out, quint16(firstRow < 0 ? 0 : lastColumn + 1));
    putU16(out, 0);

    // Rows in blocks of 32: the block's ROW records, then its cells.
    const std::map<int, int>& heights = sheet.rowHeights();
    // Rows that have only a custom height and no cells still get ROW records, so the loop runs up
    // to whichever is higher: the cell rows or the highest height key plus one.
    const int lastRowRecord = std::max(rows, heights.empty() ? 0 : heights.rbegin()->first + 1);
    out.reserve(out.size() + qsizetype(rows) * 20);
    // Example: 70 rows give blocks 0 to 31, 32 to 63 and 64 to 69.
    for (int block = 0; block < lastRowRecord; block += kRowsPerBlock) {
        const int end = std::min(block + kRowsPerBlock, lastRowRecord);
        for (int r = block; r < end; ++r) {
            const bool hasCells = r < rows && span[size_t(r)].first >= 0;
            const auto height = heights.find(r);
            if (!hasCells && height == heights.end())
                continue;
            putHeader(out, kRow, 16);
            putU16(out, quint16(r));
            putU16(out, quint16(hasCells ? span[size_t(r)].first : 0));
            putU16(out, quint16(hasCells ? span[size_t(r)].second + 1 : 0));
            putU16(out, quint16(height != heights.end() ? height->second : rowHeight));
            putU16(out, 0);
            putU16(out, 0);
            // Always-set bit, custom height when given, and the default cell format.
            putU32(out, 0x0100u | (height != heights.end() ? 0x40u : 0u) | quint32(kStyleXfs) << 16);
        }
        for (int r = block; r < std::min(end, rows); ++r) {
            const std::vector<Cell>& cells = sheet.row(r);
            for (int c = 0; c < int(cells.size()); ++c) {
                const Cell& cell = cells[size_t(c)];
                // Cells refer to XF 15 + their format number, the same offset writeCellFormats
                // used.
                const quint16 xf = quint16(kStyleXfs + cell.format);
                switch (cell.type) {
                case Cell::Type::Empty:
                    continue;
                case Cell::Type::Blank:
                    putHeader(out, kBlank, 6);
                    break;
                case Cell::Type::Text:
                    // The text is stored once in the shared string table, and the record carries
                    // the index that m_strings.add returns.
                    putHeader(out, kLabelSst, 10);
                    break;
                case Cell::Type::Number:
                case Cell::Type::DateTime:
                    putHeader(out, kNumber, 14);
                    break;
                case Cell::Type::Boolean:
                    putHeader(out, kBoolErr, 8);
                    break;
                }
                putU16(out, quint16(r));
                putU16(out, quint16(c));
                putU16(out, xf);
                switch (cell.type) {
                case Cell::Type::Text:
                    putU32(out, m_strings.add(cell.text));
                    break;
                case Cell::Type::Number:
                case Cell::Type::DateTime:
                    putF64(out, cell.number);
                    break;
                case Cell::Type::Boolean:
                    // Writes 1 or 0, then a zero byte that marks the value as a boolean rather
                    // than an error.
                    putU8(out, cell.number != 0 ? 1 : 0);
                    putU8(out, 0);
                    break;
                default:
                    break;
                }
            }
        }
    }

    putHeader(out, kWindow2, 18);
    // Grid lines, headings, zeros, outline symbols; the first sheet is selected and shown.
    putU16(out, quint16(0x00B6 | (selected ? 0x0600 : 0)));
    putU16(out, 0);
    putU16(out, 0);
    putU16(out, 0x40);
    putU16(out, 0);
    putU16(out, 0);
    putU16(out, 0);
    putU16(out, 0);
    putU16(out, 0);

    const QList<CellRange>& merges = sheet.merges();
    // Merges are written in chunks of up to 1026 ranges; 2000 merges give records of 1026 and 974.
    for (qsizetype start = 0; start < merges.size(); start += kMergesPerRecord) {
        const qsizetype n = std::min<qsizetype>(kMergesPerRecord, merges.size() - start);
        putHeader(out, kMergedCells, quint16(2 + 8 * n));
        putU16(out, quint16(n));
        for (qsizetype i = start; i < start + n; ++i) {
            putU16(out, quint16(merges[i].firstRow));
            putU16(out, quint16(merges[i].lastRow));
            putU16(out, quint16(merges[i].firstColumn));
            putU16(out, quint16(merges[i].lastColumn));
        }
    }

    putEof(out);
    return out;
}

} // namespace xls
