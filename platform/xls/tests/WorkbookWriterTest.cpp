/*
 * Builds workbooks through Workbook and Worksheet, saves them as .xls files in a temporary folder,
 * and reads each file back through three readers: the xlrd probe (JSON with values and cell
 * formats), the libfreexl probe, and the project's own WorkbookReader. Each test drives a
 * different edge: formatted list layouts, shared texts that cross record boundaries, sheet names
 * that need cleaning, the 65,536-row and 256-column limits, tiny files, and saving over an
 * existing file or into a folder that does not exist. The fixture helpers turn the probe's nested
 * JSON into a sheet object and then a single cell object.
 */
#include "FreexlProbe.h"
#include "Workbook.h"
#include "WorkbookReader.h"
#include "XlrdProbe.h"
#include "XlsError.h"

#include <QJsonArray>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace xls;

namespace {

// Each test gets its own temporary folder, so the files written by one test never reach another.
class WorkbookWriterTest : public ::testing::Test {
protected:
    // Saves into the fixture's folder and returns the full path for the readers. Tests that save
    // twice under the default name write over the same file.
    QString save(const Workbook& book, const QString& name = QStringLiteral("book.xls")) {
        const QString path = m_dir.filePath(name);
        book.save(path);
        return path;
    }

    // Indexes the probe's "sheets" array. An index out of range yields an empty object, and every
    // lookup on that object then fails its comparison rather than crashing.
    static QJsonObject sheetOf(const QJsonObject& probe, int index) {
        return probe.value("sheets").toArray().at(index).toObject();
    }
    // The probe keys cells as "row,column", for example "2,3". A cell the probe did not report
    // comes back as an empty object.
    static QJsonObject cellOf(const QJsonObject& sheet, int row, int column) {
        return sheet.value("cells").toObject().value(QStringLiteral("%1,%2").arg(row).arg(column)).toObject();
    }
    // Returns WorkbookReader's rows for one sheet, for comparison with the libfreexl rows.
    static QList<WorkbookReader::Row> ownRows(const QString& path, int sheet = 0) {
        return WorkbookReader::open(path)->rows(sheet);
    }

    // QTemporaryDir deletes the folder and its files when the fixture is destroyed.
    QTemporaryDir m_dir;
};

// These are the cell type codes that the xlrd probe reports in each cell's "type" field.
constexpr int kXlText = 1, kXlNumber = 2, kXlDate = 3, kXlBoolean = 4, kXlBlank = 6;

// Copies the base format and gives all four sides a thin border with colour index 8. The probe
// reads this back as border {1,1,1,1} and borderColour {8,8,8,8}.
CellFormat bordered(const CellFormat& base) {
    CellFormat f = base;
    f.left = f.right = f.top = f.bottom = CellBorder{LineStyle::Thin, 8};
    return f;
}

// The layout of a list export: merged title, filled header, typed data rows, footer row.
TEST_F(WorkbookWriterTest, ListExportLayoutReadsBack) {
    Workbook book;
    CellFont defaultFont;
    book.setDefaultFont(defaultFont);
    // The ".xls" suffix stays in the sheet name, because a dot is not one of the characters that
    // addSheet replaces.
    Worksheet& sheet = book.addSheet("维修单列表.xls");

    CellFont titleFont = defaultFont;
    titleFont.name = "楷体";
    titleFont.size = 18;
    CellFormat title;
    title.font = titleFont;
    title.horizontal = HorizontalAlignment::Centre;
    // Font size 18 is checked later as height 360, which is 18 × 20, since the probe reports
    // heights in twentieths of a point.
    const int fTitle = book.addFormat(title);

    CellFormat header;
    header.font = defaultFont;
    header.font->bold = true;
    header.horizontal = HorizontalAlignment::Centre;
    header.vertical = VerticalAlignment::Centre;
    // The fill is the palette index nearest to the grey, not a new colour. The palette check
    // further down confirms the palette is left unchanged.
    header.fillColour = book.palette().nearestIndex(QColor(0xC0, 0xC0, 0xC0));
    const int fHeader = book.addFormat(bordered(header));

    CellFormat data;
    data.vertical = VerticalAlignment::Centre;
    const int fText = book.addFormat(bordered(data));
    // Reusing data after each addFormat gives three formats that differ only in number format: the
    // text format keeps "General", then money, then date.
    data.numberFormat = "#,##0.00;(#,##0.00);0";
    const int fMoney = book.addFormat(bordered(data));
    data.numberFormat = "yyyy-mm-dd hh:mm:ss";
    const int fDate = book.addFormat(bordered(data));

    CellFormat footer;
    footer.font = defaultFont;
    // The footer sets italic, underline and strike-out on the font together; all three are checked
    // on cell 5,3.
    footer.font->italic = footer.font->underline = footer.font->strikeOut = true;
    footer.font->colour = 10;
    const int fFooter = book.addFormat(footer);

    const QStringList titles = {"单号", "客户", "金额", "日期", "次数"};
    // Cells 1–4 of the title row are filled with blanks in the title format, so every cell under
    // the merge carries the same format.
    sheet.setText(0, 0, sheet.name(), fTitle);
    for (int c = 1; c < titles.size(); ++c)
        sheet.setBlank(0, c, fTitle);
    // The merge is inclusive, covering columns 0–4. xlrd reports it with exclusive ends as
    // {0,1,0,5}.
    sheet.merge(0, 0, 0, int(titles.size()) - 1);
    // Row 0 gets a height of 465; the probe returns this as the first element of row 0's heights
    // entry.
    sheet.setRowHeight(0, 465);
    for (int c = 0; c < titles.size(); ++c) {
        sheet.setText(1, c, titles[c], fHeader);
        sheet.setColumnWidth(c, 2000 + 1000 * c);
    }
    // Each record covers a different case. The first row mixes text, a positive number, a date and
    // an int. The second has quotes and a negative amount at a second's resolution. The third has
    // an empty string, a zero, an invalid QDateTime and a bool, which read back as blank, number,
    // blank and boolean.
    const QList<QVariantList> records = {
        {"WX0001", "张三", 1234.5, QDateTime(QDate(2024, 3, 1), QTime(8, 30)), 3},
        {"WX0002", "李四 O'Brien", -20.0, QDateTime(QDate(2023, 12, 31), QTime(23, 59, 59)), 0},
        {"WX0003", "", 0.0, QDateTime(), true},
    };
    // Each column's format is chosen by position, so the int and bool columns use the text format
    // and report "General".
    const int formats[] = {fText, fText, fMoney, fDate, fText};
    for (int r = 0; r < records.size(); ++r)
        for (int c = 0; c < titles.size(); ++c)
            sheet.setValue(2 + r, c, records[r][c], formats[c]);
    // Row 5 holds only formatted blanks. xlrd still counts it, giving nrows 6, while the
    // value-based readers drop it.
    for (int c = 0; c < titles.size(); ++c)
        sheet.setBlank(5, c, fFooter);

    const QString path = save(book);
    const QJsonObject probe = XlrdProbe::read(path);
    ASSERT_FALSE(probe.isEmpty());
    // xlrd's datemode 0 means the 1900 date system.
    EXPECT_EQ(probe.value("datemode").toInt(), 0);
    const QJsonArray defaults = probe.value("defaultPalette").toArray();
    // Palette indices 8–63 are compared with xlrd's defaults, offset by 8, so the 56 user entries
    // must be unchanged.
    for (int i = 8; i < 64; ++i)
        EXPECT_EQ(probe.value("palette").toObject().value(QString::number(i)).toArray(), defaults.at(i - 8))
            << "palette index " << i;

    const QJsonObject s = sheetOf(probe, 0);
    EXPECT_EQ(s.value("name").toString(), "维修单列表.xls");
    EXPECT_EQ(s.value("nrows").toInt(), 6);
    EXPECT_EQ(s.value("ncols").toInt(), 5);
    EXPECT_EQ(s.value("merges").toArray(), (QJsonArray{QJsonValue(QJsonArray{0, 1, 0, 5})}));
    for (int c = 0; c < titles.size(); ++c)
        EXPECT_EQ(s.value("widths").toObject().value(QString::number(c)).toInt(), 2000 + 1000 * c);
    // The second element is 1 for row 0, which was given a height, and 0 for data row 2, which was
    // not.
    EXPECT_EQ(s.value("heights").toObject().value("0").toArray(), (QJsonArray{465, 1}));
    EXPECT_EQ(s.value("heights").toObject().value("2").toArray().at(1).toInt(), 0);

    const QJsonObject titleCell = cellOf(s, 0, 0);
    EXPECT_EQ(titleCell.value("value").toString(), "维修单列表.xls");
    const QJsonObject titleXf = titleCell.value("xf").toObject();
    EXPECT_EQ(titleXf.value("font").toObject().value("name").toString(), "楷体");
    EXPECT_EQ(titleXf.value("font").toObject().value("height").toInt(), 360);
    EXPECT_EQ(titleXf.value("hor").toInt(), 2);

    const QJsonObject headerXf = cellOf(s, 1, 2).value("xf").toObject();
    EXPECT_EQ(cellOf(s, 1, 2).value("value").toString(), "金额");
    EXPECT_EQ(headerXf.value("font").toObject().value("bold").toInt(), 1);
    // A bold font must be written with weight 700 as well as the bold flag.
    EXPECT_EQ(headerXf.value("font").toObject().value("weight").toInt(), 700);
    EXPECT_EQ(headerXf.value("hor").toInt(), 2);
    EXPECT_EQ(headerXf.value("vert").toInt(), 1);
    EXPECT_EQ(headerXf.value("border").toArray(), (QJsonArray{1, 1, 1, 1}));
    EXPECT_EQ(headerXf.value("borderColour").toArray(), (QJsonArray{8, 8, 8, 8}));
    EXPECT_EQ(headerXf.value("pattern").toInt(), 1);
    // Pattern 1 holds the fill index from nearestIndex; unfilled data cells report pattern 0.
    EXPECT_EQ(headerXf.value("fill").toInt(), 22);

    const QJsonObject plainFont = cellOf(s, 2, 1).value("xf").toObject().value("font").toObject();
    EXPECT_EQ(cellOf(s, 2, 1).value("value").toString(), "张三");
    // These are the default font's read-back properties, which hold for every cell whose format
    // sets no font.
    EXPECT_EQ(plainFont.value("name").toString(), "宋体");
    EXPECT_EQ(plainFont.value("height").toInt(), 240);
    EXPECT_EQ(plainFont.value("colour").toInt(), 8);
    EXPECT_EQ(plainFont.value("charset").toInt(), 134);
    EXPECT_EQ(plainFont.value("bold").toInt(), 0);
    EXPECT_EQ(cellOf(s, 2, 1).value("xf").toObject().value("pattern").toInt(), 0);

    struct Expect {
        int row, column, type;
        QJsonValue value;
        QString format;
    };
    // Only some cells are listed. The empty string and the invalid date read back as blanks but
    // keep their column's number format.
    const std::vector<Expect> expected = {
        {2, 0, kXlText, "WX0001", "General"},
        {2, 2, kXlNumber, 1234.5, "#,##0.00;(#,##0.00);0"},
        {2, 3, kXlDate, QJsonArray{2024, 3, 1, 8, 30, 0}, "yyyy-mm-dd hh:mm:ss"},
        {2, 4, kXlNumber, 3, "General"},
        {3, 1, kXlText, "李四 O'Brien", "General"},
        {3, 2, kXlNumber, -20, "#,##0.00;(#,##0.00);0"},
        {3, 3, kXlDate, QJsonArray{2023, 12, 31, 23, 59, 59}, "yyyy-mm-dd hh:mm:ss"},
        {4, 1, kXlBlank, "", "General"},
        {4, 3, kXlBlank, "", "yyyy-mm-dd hh:mm:ss"},
        {4, 4, kXlBoolean, 1, "General"},
    };
    for (const Expect& e : expected) {
        SCOPED_TRACE(testing::Message() << "cell " << e.row << "," << e.column);
        const QJsonObject cell = cellOf(s, e.row, e.column);
        EXPECT_EQ(cell.value("type").toInt(), e.type);
        // Dates come from the probe as [year, month, day, hour, minute, second] arrays; numbers
        // come as JSON numbers.
        EXPECT_EQ(cell.value("value"), e.value);
        EXPECT_EQ(cell.value("xf").toObject().value("format").toString(), e.format);
        EXPECT_EQ(cell.value("xf").toObject().value("border").toArray(), (QJsonArray{1, 1, 1, 1}));
    }

    const QJsonObject footerCell = cellOf(s, 5, 3);
    const QJsonObject footerFont = footerCell.value("xf").toObject().value("font").toObject();
    EXPECT_EQ(footerCell.value("type").toInt(), kXlBlank);
    EXPECT_EQ(footerFont.value("italic").toInt(), 1);
    EXPECT_EQ(footerFont.value("underline").toInt(), 1);
    EXPECT_EQ(footerFont.value("struck").toInt(), 1);
    EXPECT_EQ(footerFont.value("colour").toInt(), 10);

    // libfreexl and our own reader see the same values.
    const QList<WorkbookReader::Row> freexl = FreexlProbe::rows(path);
    const QList<WorkbookReader::Row> rows = ownRows(path);
    // The same expectations run against both readers. Both return dates as QDateTime and numbers
    // as doubles, so the int 3 becomes 3.0.
    for (const QList<WorkbookReader::Row>& seen : {freexl, rows}) {
        ASSERT_EQ(seen.size(), 5); // the footer row holds no value
        EXPECT_EQ(seen[0], (WorkbookReader::Row{"维修单列表.xls"}));
        EXPECT_EQ(seen[1], (WorkbookReader::Row{"单号", "客户", "金额", "日期", "次数"}));
        EXPECT_EQ(seen[2], (WorkbookReader::Row{"WX0001", "张三", 1234.5,
                                                QDateTime(QDate(2024, 3, 1), QTime(8, 30)), 3.0}));
        EXPECT_EQ(seen[3].value(3).toDateTime(), QDateTime(QDate(2023, 12, 31), QTime(23, 59, 59)));
        // Blank cells come back as invalid QVariants, not as empty strings.
        EXPECT_FALSE(seen[4].value(1).isValid());
        EXPECT_FALSE(seen[4].value(3).isValid());
    }
    EXPECT_EQ(freexl[4].value(4), QVariant(1.0)); // libfreexl has no booleans
    EXPECT_EQ(rows[4].value(4), QVariant(true));
}

// The texts cycle through four kinds, mixing plain Latin, CJK, Latin-1 accents and an emoji with
// trailing 'z's. The repeat counts grow with i, so texts vary in both length and character width.
QString textFor(int i) {
    switch (i % 4) {
    case 0:
        return QStringLiteral("row-%1-").arg(i) + QString(i % 250, u'x');
    case 1:
        return QStringLiteral("名称%1").arg(i) + QString(i % 180, u'汉');
    case 2:
        return QStringLiteral("Müller é %1 ").arg(i) + QString(i % 90, u'ß');
    default:
        // The emoji takes two UTF-16 units, so a record split could fall between them.
        return QStringLiteral("混合 mixed %1 ").arg(i) + QString::fromUtf8("😀") + QString(i % 70, u'z');
    }
}

// Texts beyond one record's 8224 bytes go on in CONTINUE records, split between characters of
// either width.
TEST_F(WorkbookWriterTest, SharedTextsSpanContinueRecords) {
    // 3000 generated texts are written, followed by two long ones. The 8000-character Latin text
    // and the 4000-character CJK text each nearly fill a record or more.
    QStringList texts;
    for (int i = 0; i < 3000; ++i)
        texts.append(textFor(i));
    texts.append(QString(8000, u'L'));
    texts.append(QString(4000, u'长'));
    Workbook book;
    Worksheet& sheet = book.addSheet("texts");
    for (int i = 0; i < texts.size(); ++i) {
        sheet.setText(i, 0, texts[i]);
        // Column 1 refers to other rows' texts. texts.size() is 3002, which shares no factor with
        // 7, so every text is reused exactly once. For example, row 500 uses text 3500 % 3002 =
        // 498.
        sheet.setText(i, 1, texts[(i * 7) % texts.size()]); // repeated references
    }
    const QString path = save(book);

    const QJsonObject s = sheetOf(XlrdProbe::read(path), 0);
    ASSERT_EQ(s.value("nrows").toInt(), texts.size());
    const QList<WorkbookReader::Row> rows = ownRows(path);
    const QList<WorkbookReader::Row> freexl = FreexlProbe::rows(path);
    ASSERT_EQ(rows.size(), texts.size());
    ASSERT_EQ(freexl.size(), texts.size());
    for (int i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(i);
        // The index here must match the one used when writing column 1.
        const QString repeated = texts[(i * 7) % texts.size()];
        ASSERT_EQ(cellOf(s, i, 0).value("value").toString(), texts[i]);
        ASSERT_EQ(cellOf(s, i, 1).value("value").toString(), repeated);
        ASSERT_EQ(rows[i], (WorkbookReader::Row{texts[i], repeated}));
        ASSERT_EQ(freexl[i], (WorkbookReader::Row{texts[i], repeated}));
    }
}

// Texts up to Excel's 32767 characters span several CONTINUE records (libfreexl gives up on
// most texts spanning more than two records, so only xlrd and our reader check them).
TEST_F(WorkbookWriterTest, LongestTexts) {
    const QStringList texts = {QString(Worksheet::kMaxTextLength, u'L'), QString(20000, u'M'),
                               QString(Worksheet::kMaxTextLength, u'长'), "after"};
    Workbook book;
    Worksheet& sheet = book.addSheet("long");
    for (int i = 0; i < texts.size(); ++i)
        sheet.setText(i, 0, texts[i]);
    const QString path = save(book);
    const QJsonObject s = sheetOf(XlrdProbe::read(path), 0);
    for (int i = 0; i < texts.size(); ++i)
        EXPECT_EQ(cellOf(s, i, 0).value("value").toString(), texts[i]) << i;
    const QList<WorkbookReader::Row> rows = ownRows(path);
    ASSERT_EQ(rows.size(), texts.size());
    for (int i = 0; i < texts.size(); ++i)
        EXPECT_EQ(rows[i].value(0).toString(), texts[i]) << i;
}

// The first record boundary falling just before, at and after the next text's length and option
// bytes, and inside a two-byte character.
TEST_F(WorkbookWriterTest, SharedTextBoundaries) {
    // Each step moves the first text's end one byte, so the record boundary lands before, inside
    // and after the next text's header, and inside "汉字测试".
    for (int first = 8205; first <= 8216; ++first) {
        SCOPED_TRACE(first);
        // The 5000-character CJK text and "end" check that reading stays aligned after the
        // boundary.
        const QStringList texts = {QString(first, u'a'), "汉字测试", "abc", QString(5000, u'字'), "end"};
        Workbook book;
        Worksheet& sheet = book.addSheet("s");
        for (int i = 0; i < texts.size(); ++i)
            sheet.setText(i, 0, texts[i]);
        // A distinct file name per pass keeps each file until the fixture's folder is removed.
        const QString path = save(book, QStringLiteral("b%1.xls").arg(first));
        const QJsonObject s = sheetOf(XlrdProbe::read(path), 0);
        const QList<WorkbookReader::Row> rows = ownRows(path);
        const QList<WorkbookReader::Row> freexl = FreexlProbe::rows(path);
        ASSERT_EQ(rows.size(), texts.size());
        ASSERT_EQ(freexl.size(), texts.size());
        for (int i = 0; i < texts.size(); ++i) {
            EXPECT_EQ(cellOf(s, i, 0).value("value").toString(), texts[i]) << i;
            EXPECT_EQ(rows[i].value(0).toString(), texts[i]) << i;
            EXPECT_EQ(freexl[i].value(0).toString(), texts[i]) << i;
        }
    }
}

TEST_F(WorkbookWriterTest, ManySheetsWithNamesMadeValid) {
    // The first seven names cover specific cleaning cases. The characters /, :, ?, [ and ] become
    // "_", "History" gets "_" appended, a name that repeats "Data" in another case gets " (2)",
    // surrounding quotes are dropped, and an empty name becomes "Sheet1".
    QStringList wanted = {"客户/列表:2024?", "[草稿]", "History", "Data", "data", "'引号'", ""};
    QStringList expected = {"客户_列表_2024_", "_草稿_", "History_", "Data", "data (2)", "引号", "Sheet1"};
    // Plain names fill the list up to 40 sheets, and these pass through unchanged.
    for (int i = int(wanted.size()); i < 40; ++i) {
        wanted.append(QStringLiteral("表%1").arg(i));
        expected.append(QStringLiteral("表%1").arg(i));
    }
    Workbook book;
    for (int i = 0; i < wanted.size(); ++i) {
        Worksheet& sheet = book.addSheet(wanted[i]);
        sheet.setText(0, 0, QStringLiteral("第%1张").arg(i + 1));
        // Column 0 of row 1 is left empty, so the readers return an invalid QVariant before the
        // number, and the number as a double.
        sheet.setNumber(1, 1, i);
    }
    const QString path = save(book);

    const QJsonArray sheets = XlrdProbe::read(path).value("sheets").toArray();
    ASSERT_EQ(sheets.size(), wanted.size());
    const auto reader = WorkbookReader::open(path);
    EXPECT_EQ(reader->sheetNames(), expected);
    for (int i = 0; i < wanted.size(); ++i) {
        SCOPED_TRACE(i);
        const QJsonObject s = sheets.at(i).toObject();
        EXPECT_EQ(s.value("name").toString(), expected[i]);
        EXPECT_EQ(cellOf(s, 0, 0).value("value").toString(), QStringLiteral("第%1张").arg(i + 1));
        EXPECT_EQ(cellOf(s, 1, 1).value("value").toInt(), i);
        const QList<WorkbookReader::Row> expectedRows = {{QStringLiteral("第%1张").arg(i + 1)},
                                                         {QVariant(), double(i)}};
        EXPECT_EQ(reader->rows(i), expectedRows);
        EXPECT_EQ(FreexlProbe::rows(path, i), expectedRows);
    }
}

// 65,536 rows and 256 columns are written; one more row or column is refused and the rows
// written so far stay.
TEST_F(WorkbookWriterTest, FullSheetAtTheLimits) {
    Workbook book;
    Worksheet& tall = book.addSheet("tall");
    // Rows run from 0 to kMaxRows − 1. Column 1 holds r × 0.5, so row 40000 gives 20000 and row
    // 65535 gives 32767.5.
    for (int r = 0; r < Worksheet::kMaxRows; ++r) {
        tall.setText(r, 0, QStringLiteral("行%1").arg(r + 1));
        tall.setNumber(r, 1, r * 0.5);
    }
    try {
        // The refused row must throw RowLimit with the user-facing message, and the rows already
        // written are kept in the file.
        tall.setText(Worksheet::kMaxRows, 0, "one more");
        ADD_FAILURE() << "row 65536 accepted";
    } catch (const XlsError& e) {
        EXPECT_EQ(e.kind(), XlsErrorKind::RowLimit);
        EXPECT_EQ(e.text(), "导出行数超过Excel允许的最大行数65536。");
    }
    Worksheet& wide = book.addSheet("wide");
    for (int c = 0; c < Worksheet::kMaxColumns; ++c)
        wide.setNumber(0, c, c);
    // A column past the limit is refused the same way, but only the error type is checked.
    EXPECT_THROW(wide.setNumber(0, Worksheet::kMaxColumns, 1), XlsError);
    const QString path = save(book);

    // The probe is asked to report only these cells. cellOf finds nothing for any other cell.
    const QJsonObject probe = XlrdProbe::read(path, {{0, 0}, {0, 255}, {40000, 1}, {65535, 0}, {65535, 1}});
    const QJsonObject s = sheetOf(probe, 0);
    EXPECT_EQ(s.value("nrows").toInt(), 65536);
    EXPECT_EQ(s.value("ncols").toInt(), 2);
    EXPECT_EQ(cellOf(s, 0, 0).value("value").toString(), "行1");
    EXPECT_EQ(cellOf(s, 40000, 1).value("value").toDouble(), 20000);
    EXPECT_EQ(cellOf(s, 65535, 0).value("value").toString(), "行65536");
    EXPECT_EQ(cellOf(s, 65535, 1).value("value").toDouble(), 32767.5);
    const QJsonObject w = sheetOf(probe, 1);
    EXPECT_EQ(w.value("ncols").toInt(), 256);
    EXPECT_EQ(cellOf(w, 0, 255).value("value").toInt(), 255);

    const auto reader = WorkbookReader::open(path);
    // Both readers must return all 65,536 rows, with the last row intact.
    for (const QList<WorkbookReader::Row>& rows : {reader->rows(0), FreexlProbe::rows(path)}) {
        ASSERT_EQ(rows.size(), 65536);
        EXPECT_EQ(rows.first(), (WorkbookReader::Row{"行1", 0.0}));
        EXPECT_EQ(rows.last(), (WorkbookReader::Row{"行65536", 32767.5}));
    }
    const QList<WorkbookReader::Row> wideRows = reader->rows(1);
    ASSERT_EQ(wideRows.size(), 1);
    // The wide sheet's single row must keep all 256 columns, ending with the value 255.
    EXPECT_EQ(wideRows[0].size(), 256);
    EXPECT_EQ(wideRows[0].last().toDouble(), 255);
}

// A workbook stream under 4096 bytes lives in the compound file's mini stream.
TEST_F(WorkbookWriterTest, SmallWorkbookAndEmptySheet) {
    Workbook book;
    book.addSheet("小").setText(0, 0, "一");
    book.addSheet("empty");
    // toBytes serialises the workbook without saving it. The small size shows the mini-stream
    // layout is used rather than full sectors.
    EXPECT_LT(book.toBytes().size(), 8192);
    const QString path = save(book);
    const QJsonObject probe = XlrdProbe::read(path);
    EXPECT_EQ(cellOf(sheetOf(probe, 0), 0, 0).value("value").toString(), "一");
    // An added sheet with no cells reads as zero rows in xlrd and as an empty row list in
    // WorkbookReader.
    EXPECT_EQ(sheetOf(probe, 1).value("nrows").toInt(), 0);
    const auto reader = WorkbookReader::open(path);
    EXPECT_EQ(reader->rows(0), (QList<WorkbookReader::Row>{{"一"}}));
    EXPECT_TRUE(reader->rows(1).isEmpty());
}

TEST_F(WorkbookWriterTest, SaveReplacesAFileAndReportsAFolderThatIsMissing) {
    Workbook first;
    first.addSheet("a").setText(0, 0, "old");
    const QString path = save(first);
    Workbook second;
    second.addSheet("a").setText(0, 0, "new");
    // The second workbook is saved under the same default name, so it replaces the first file, and
    // reading it returns "new".
    save(second);
    EXPECT_EQ(ownRows(path).value(0).value(0).toString(), "new");
    try {
        // Saving into subfolders that do not exist must throw FileAccess, and the message must
        // name the file.
        second.save(m_dir.filePath("missing/folder/book.xls"));
        ADD_FAILURE() << "saved into a missing folder";
    } catch (const XlsError& e) {
        EXPECT_EQ(e.kind(), XlsErrorKind::FileAccess);
        EXPECT_TRUE(e.text().contains("book.xls"));
    }
}

} // namespace
