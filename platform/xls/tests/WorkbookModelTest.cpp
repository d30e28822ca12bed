/*
 * Tests the in-memory workbook model that Workbook::toBytes writes out. It checks that sheet names
 * are made valid and unique, and that row, column and argument limits throw an XlsError of the
 * expected kind. It also checks that values are typed by their QVariant, that formats stay apart
 * from values and that equal formats share an index. Finally it covers palette lookup and the
 * refusal to write a book with no sheet. Each case starts from a fresh Workbook, unless it builds
 * on earlier calls to the same book.
 */
#include "Workbook.h"
#include "XlsError.h"

#include <functional>
#include <gtest/gtest.h>

using namespace xls;

namespace {

TEST(SheetName, MadeValid) {
    // Thirty-one characters is the longest name kept; longer names are cut to this length.
    const QString thirtyOne = QString(31, u'名');
    // Forbidden characters become underscores and leading or trailing quotes are dropped. A name
    // left empty becomes Sheet1, and history gets an underscore. When the cut at 31 would end on a
    // quote or on half of a surrogate pair, that last piece is dropped too, leaving 30 characters.
    const std::vector<std::pair<QString, QString>> cases = {
        {"客户列表.xls", "客户列表.xls"},
        {"a/b\\c:d?e*f[g]h", "a_b_c_d_e_f_g_h"},
        {"'quoted'", "quoted"},
        {"it's", "it's"},
        {"", "Sheet1"},
        {"'''", "Sheet1"},
        {"history", "history_"},
        {thirtyOne + "超出", thirtyOne},
        {QString(30, u'a') + "'bc", QString(30, u'a')},
        // A character outside the BMP is not cut in half.
        {QString(30, u'a') + QString::fromUtf8("😀"), QString(30, u'a')},
    };
    for (const auto& [name, valid] : cases)
        EXPECT_EQ(Workbook::validSheetName(name), valid) << name.toStdString();
}

TEST(SheetName, UniqueIgnoringCase) {
    Workbook book;
    EXPECT_EQ(book.addSheet("Data").name(), "Data");
    // Names clash regardless of case, and each new clash gets " (n)", where n counts the sheets of
    // that name so far.
    EXPECT_EQ(book.addSheet("DATA").name(), "DATA (2)");
    EXPECT_EQ(book.addSheet("data").name(), "data (3)");
    const QString longName = QString(31, u'x');
    book.addSheet(longName);
    // A 31-character name is cut to 27 characters so that " (2)" still fits in 31.
    EXPECT_EQ(book.addSheet(longName).name(), QString(27, u'x') + " (2)");
}

// One limit case: the call to make, and the XlsError kind it must throw, or nullopt when the call
// must succeed.
struct LimitCase {
    const char* what;
    std::function<void(Worksheet&)> call;
    std::optional<XlsErrorKind> error;
};

TEST(Worksheet, RowAndColumnLimits) {
    // Rows run from 0 to 65535 and columns from 0 to 255, and each call here checks them. A
    // negative row, format index 7 in a book with none added, and a merge whose first row is after
    // its last row are Invalid rather than a limit.
    const std::vector<LimitCase> cases = {
        {"last row", [](Worksheet& s) { s.setText(65535, 0, "x"); }, std::nullopt},
        {"row 65536", [](Worksheet& s) { s.setText(65536, 0, "x"); }, XlsErrorKind::RowLimit},
        {"last column", [](Worksheet& s) { s.setNumber(0, 255, 1); }, std::nullopt},
        {"column 256", [](Worksheet& s) { s.setNumber(0, 256, 1); }, XlsErrorKind::ColumnLimit},
        {"blank beyond rows", [](Worksheet& s) { s.setBlank(70000, 0); }, XlsErrorKind::RowLimit},
        {"merge beyond columns", [](Worksheet& s) { s.merge(0, 0, 0, 256); }, XlsErrorKind::ColumnLimit},
        {"height beyond rows", [](Worksheet& s) { s.setRowHeight(65536, 300); }, XlsErrorKind::RowLimit},
        {"width beyond columns", [](Worksheet& s) { s.setColumnWidth(256, 2560); },
         XlsErrorKind::ColumnLimit},
        {"negative row", [](Worksheet& s) { s.setText(-1, 0, "x"); }, XlsErrorKind::Invalid},
        {"unknown format", [](Worksheet& s) { s.setText(0, 0, "x", 7); }, XlsErrorKind::Invalid},
        {"reversed merge", [](Worksheet& s) { s.merge(2, 0, 1, 3); }, XlsErrorKind::Invalid},
    };
    for (const LimitCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh book for each case, so a cell or merge left by one case cannot affect the next.
        Workbook book;
        Worksheet& sheet = book.addSheet("s");
        try {
            c.call(sheet);
            EXPECT_FALSE(c.error.has_value());
        } catch (const XlsError& e) {
            ASSERT_TRUE(c.error.has_value()) << e.what();
            EXPECT_EQ(e.kind(), *c.error);
            // The two limit errors carry fixed user texts that state the maximum row or column
            // count.
            if (e.kind() == XlsErrorKind::RowLimit) {
                EXPECT_EQ(e.text(), "导出行数超过Excel允许的最大行数65536。");
            }
            if (e.kind() == XlsErrorKind::ColumnLimit) {
                EXPECT_EQ(e.text(), "导出列数超过Excel允许的最大列数256。");
            }
        }
    }
}

TEST(Worksheet, OverlappingMergesRefused) {
    Workbook book;
    Worksheet& sheet = book.addSheet("s");
    sheet.merge(0, 0, 0, 4);
    sheet.merge(1, 1, 1, 1); // a single cell is no merge
    // Rows 0 to 2, columns 4 to 5 share cell (0,4) with the first merge, so this merge is refused.
    // Rows 1 to 2, columns 0 to 4 touch nothing recorded and are kept, leaving two merges, since
    // the one-cell range recorded none.
    EXPECT_THROW(sheet.merge(0, 4, 2, 5), XlsError);
    sheet.merge(1, 0, 2, 4);
    EXPECT_EQ(sheet.merges().size(), 2);
}

TEST(Worksheet, ValuesByType) {
    Workbook book;
    Worksheet& sheet = book.addSheet("s");
    // Integers, even past 32 bits, become numbers, and true becomes 1. Dates and times become
    // their serials, so 2024-01-01 18:00 is 45292 + 0.75. A null QVariant, a typed null and an
    // empty string all give a Blank cell.
    const std::vector<std::tuple<QVariant, Cell::Type, double>> cases = {
        {QVariant(42), Cell::Type::Number, 42},
        {QVariant(qlonglong(1) << 40), Cell::Type::Number, double(qlonglong(1) << 40)},
        {QVariant(-2.5), Cell::Type::Number, -2.5},
        {QVariant(true), Cell::Type::Boolean, 1},
        {QVariant(QDate(2024, 1, 1)), Cell::Type::DateTime, 45292},
        {QVariant(QDateTime(QDate(2024, 1, 1), QTime(18, 0))), Cell::Type::DateTime, 45292.75},
        {QVariant(QTime(6, 0)), Cell::Type::DateTime, 0.25},
        {QVariant(QMetaType::fromType<double>()), Cell::Type::Blank, 0},
        {QVariant(), Cell::Type::Blank, 0},
        {QVariant(QString()), Cell::Type::Blank, 0},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const auto& [value, type, number] = cases[i];
        SCOPED_TRACE(value.toString().toStdString());
        // Row i holds case i, so each cell is looked up where its own value was set.
        sheet.setValue(int(i), 0, value);
        const Cell* cell = sheet.cell(int(i), 0);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->type, type);
        EXPECT_DOUBLE_EQ(cell->number, number);
    }
    sheet.setValue(20, 0, QString("文本"));
    EXPECT_EQ(sheet.cell(20, 0)->text, "文本");
    // Dates Excel cannot hold keep their value as text; over-long texts are cut at Excel's limit.
    sheet.setDateTime(21, 0, QDateTime(QDate(1899, 12, 30), QTime(8, 0)));
    EXPECT_EQ(sheet.cell(21, 0)->type, Cell::Type::Text);
    EXPECT_EQ(sheet.cell(21, 0)->text, "1899-12-30 08:00:00");
    sheet.setText(22, 0, QString(40000, u'x'));
    EXPECT_EQ(sheet.cell(22, 0)->text.size(), Worksheet::kMaxTextLength);
    // Nothing was set at row 23, so no cell exists there and the lookup gives nullptr.
    EXPECT_EQ(sheet.cell(23, 0), nullptr);
}

TEST(Worksheet, SetFormatKeepsValue) {
    Workbook book;
    Worksheet& sheet = book.addSheet("s");
    CellFormat bold;
    bold.font = CellFont{};
    bold.font->bold = true;
    const int f = book.addFormat(bold);
    sheet.setNumber(0, 0, 3.5);
    // setFormat on an existing cell keeps its number. On an empty position it creates a Blank cell
    // that carries the format, while column 1, never touched, stays absent.
    sheet.setFormat(0, 0, f);
    sheet.setFormat(0, 2, f);
    EXPECT_EQ(sheet.cell(0, 0)->type, Cell::Type::Number);
    EXPECT_DOUBLE_EQ(sheet.cell(0, 0)->number, 3.5);
    EXPECT_EQ(sheet.cell(0, 0)->format, f);
    EXPECT_EQ(sheet.cell(0, 2)->type, Cell::Type::Blank);
    EXPECT_EQ(sheet.cell(0, 1), nullptr);
}

TEST(Workbook, EqualFormatsShareAnIndex) {
    Workbook book;
    // A default format in a new book gets index 0.
    EXPECT_EQ(book.addFormat(CellFormat{}), 0);
    CellFormat money;
    money.numberFormat = "#,##0.00";
    const int a = book.addFormat(money);
    CellFormat moneyBordered = money;
    moneyBordered.left.style = LineStyle::Thin;
    const int b = book.addFormat(moneyBordered);
    EXPECT_NE(a, b);
    // Adding an equal format again returns its first index, and a border alone is enough
    // difference for a new one.
    EXPECT_EQ(book.addFormat(money), a);
    EXPECT_EQ(book.addFormat(moneyBordered), b);
    CellFormat tooLong;
    tooLong.numberFormat = QString(256, u'0');
    // A number format code of 256 characters is refused with an XlsError.
    EXPECT_THROW(book.addFormat(tooLong), XlsError);
}

TEST(ColourPalette, NearestIndexFirstOfEqualDistancesWins) {
    const ColourPalette palette;
    // Among equally near colours the lowest index wins, so pure blue gives 12 rather than 39, and
    // 0x400000 is as near black as it is 0x800000 and gives 8. A colour a step off silver still
    // maps to 22.
    const std::vector<std::pair<QColor, int>> cases = {
        {QColor(0xC0, 0xC0, 0xC0), 22}, // silver, the header fill
        {QColor(0, 0, 0), 8},           {QColor(255, 255, 255), 9}, {QColor(0, 0, 255), 12}, // also at 39
        {QColor(0x80, 0, 0), 16},                                                            // also at 37
        {QColor(0x40, 0, 0), 8}, // as far from black as from 0x800000
        {QColor(0xC1, 0xC2, 0xBF), 22},
    };
    for (const auto& [colour, index] : cases)
        EXPECT_EQ(palette.nearestIndex(colour), index) << colour.name().toStdString();
    // Indexes 7 and 64 lie outside the palette, and asking for either throws.
    EXPECT_THROW(palette.colour(7), XlsError);
    EXPECT_THROW(palette.colour(64), XlsError);
}

TEST(Workbook, NoSheetNoFile) {
    Workbook book;
    // A book with no sheets cannot be written: toBytes throws.
    EXPECT_THROW(book.toBytes(), XlsError);
}

} // namespace
