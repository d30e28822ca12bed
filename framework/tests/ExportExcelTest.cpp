// The list export to .xls, read back with an independent reader (python3-xlrd): layout, typed
// cells, number formats, borders, fonts, sheet names and the format's column and row limits.
#include "ClientDataSet.h"
#include "ControlsFrozen.h"
#include "DBGrid.h"
#include "DBGridColumn.h"
#include "DBGridColumns.h"
#include "ExportExcelUtils.h"
#include "FieldBuilders.h"
#include "MessageBoxes.h"
#include "MessageRecorder.h"
#include "XlrdProbe.h"

#include <QFile>
#include <QFontMetrics>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonObject>
#include <QTableView>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// These are cell type codes as xlrd reports them.
constexpr int kXlText = 1, kXlNumber = 2, kXlDate = 3, kXlBoolean = 4, kXlBlank = 6;

struct FormatCase {
    const char* display;
    const char* excel;
};

class ConvertDisplayFormatTest : public ::testing::TestWithParam<FormatCase> {};

// ConvertDisplayFormat is called directly, without a grid or a file.
TEST_P(ConvertDisplayFormatTest, GivesTheExcelFormat) {
    EXPECT_EQ(ConvertDisplayFormat(QString::fromUtf8(GetParam().display)),
              QString::fromUtf8(GetParam().excel));
}

// Display strings contain characters that are not allowed in test names, so cases are named by
// index: "Case0", "Case1", and so on.
INSTANTIATE_TEST_SUITE_P(
    Formats, ConvertDisplayFormatTest,
    ::testing::Values(
        FormatCase{"", ""},
        // thousands, two decimals, negatives in parentheses, 0 for zero
        FormatCase{";;;2;0;Y;N;N", "#,##0.00;(#,##0.00);0"},
        FormatCase{";;;2;1;Yes;N;Y", "#,##0.00;(#,##0.00);#"}, FormatCase{";;;0;2;N;N;Y", "0;0;#"},
        FormatCase{";;;3;3;N;N;N", "0.000;-0.000;0"}, FormatCase{";;;1;4;N;N;N", "0.0;-0.0;0"},
        // scientific wins over thousands separators
        FormatCase{";;;1;4;Y;Y;N", "0.0E+;-0.0E+;0"},
        // a kind beyond 4 names no negative form
        FormatCase{";;;2;7;Y;N;N", "#,##0.00"},
        // damaged built formats fall back to the general format
        FormatCase{";;;x;0;Y;N;N", ""}, FormatCase{";;;2;0", ""}, FormatCase{"#,##0.00", "#,##0.00"},
        // only three sections remain
        FormatCase{"0.00;-0.00;0;@", "0.00;-0.00;0"}, FormatCase{"0.00;;", "0.00;;"},
        // a comma among the integer digits asks for thousands separators: the
        // workbook's form has it between digit placeholders, in every section
        FormatCase{",0.00;-,0.00", "#,##0.00;-#,##0.00"}, FormatCase{",0.00", "#,##0.00"},
        FormatCase{",0.000;-,0.000", "#,##0.000;-#,##0.000"}, FormatCase{",0", "#,##0"},
        FormatCase{",0.##", "#,##0.##"}, FormatCase{",.00", "#,##.00"}, FormatCase{"0,.00", "#,##0.00"},
        FormatCase{"#,###", "#,##"}, FormatCase{"00,000", "#,##00000"},
        FormatCase{",0.00;(,0.00);-", "#,##0.00;(#,##0.00);-"}, FormatCase{"￥,0.00元", "￥#,##0.00元"},
        FormatCase{",0.00;-,0.00;0;@", "#,##0.00;-#,##0.00;0"},
        // a comma among the decimals asks for nothing and is left out
        FormatCase{"0.0,0", "0.00"},
        // without a comma a format stays as it is
        FormatCase{"0.00", "0.00"}, FormatCase{"0.0", "0.0"}, FormatCase{"0.##;-0.##", "0.##;-0.##"}),
    [](const ::testing::TestParamInfo<FormatCase>& info) { return "Case" + std::to_string(info.index); });

// The returned value is an index into the workbook's default palette, as the header fill checks
// further down also use it.
TEST(NearestPaletteColor, PicksTheClosestDefaultEntry) {
    EXPECT_EQ(NearestPaletteColor(QColor(192, 192, 192)), 22); // silver
    EXPECT_EQ(NearestPaletteColor(Qt::black), 8);
    EXPECT_EQ(NearestPaletteColor(Qt::white), 9);
    EXPECT_EQ(NearestPaletteColor(QColor(250, 5, 0)), 10);
    // Pure blue sits at 12 and again at 39: the first wins.
    EXPECT_EQ(NearestPaletteColor(QColor(0, 0, 255)), 12);
}

class ExportExcelTest : public ::testing::Test {
protected:
    // Every test gets a fresh grid over the same data source. The data source is bound to `ds`
    // before any fields are defined.
    void SetUp() override {
        source.setDataSet(&ds);
        grid = std::make_unique<grid::DBGrid>();
    }

    QString path(const QString& name) const { return dir.filePath(name); }
    // Only the first sheet is examined, because the export writes its rows there.
    static QJsonObject sheetOf(const QJsonObject& probe) {
        return probe.value("sheets").toArray().at(0).toObject();
    }
    // The probe keys cells by "row,column", counted from zero. An absent cell yields an empty
    // object, whose type reads as 0.
    static QJsonObject cellOf(const QJsonObject& sheet, int row, int column) {
        return sheet.value("cells").toObject().value(QStringLiteral("%1,%2").arg(row).arg(column)).toObject();
    }
    // A one-column list of n rows "R<i>".
    void fillRows(int n) {
        // The single field is defined here, so fillRows can be called only once per test and
        // cannot be combined with another setFieldDefs.
        ds.setFieldDefs({{.name = "Code", .type = db::FieldType::String, .size = 10}});
        ds.createDataSet();
        {
            // ControlsFrozen wraps the appends, which matters when tens of thousands of rows are
            // added. The grid is attached only once the rows are in.
            db::ControlsFrozen frozen(ds);
            for (int i = 0; i < n; ++i) {
                ds.append();
                ds.setValue(QStringLiteral("Code"), QStringLiteral("R%1").arg(i));
                ds.post();
            }
        }
        grid->setDataSource(&source);
    }

    QTemporaryDir dir;
    db::ClientDataSet ds;
    db::DataSource source;
    std::unique_ptr<grid::DBGrid> grid;
    MessageRecorder boxes;
};

TEST_F(ExportExcelTest, WritesTitleHeaderTypedRowsAndFooter) {
    ds.setFieldDefs({
        {.name = "Code", .type = db::FieldType::String, .size = 10, .displayLabel = QStringLiteral("编号")},
        {.name = "Secret", .type = db::FieldType::String, .size = 10},
        {.name = "Name", .type = db::FieldType::String, .size = 30, .displayLabel = QStringLiteral("名称")},
        {.name = "Amount",
         .type = db::FieldType::Float,
         .displayLabel = QStringLiteral("金额"),
         .displayFormat = QStringLiteral(";;;2;0;Y;N;N")},
        {.name = "Price",
         .type = db::FieldType::Currency,
         .displayLabel = QStringLiteral("单价"),
         .displayFormat = QStringLiteral("0.00")},
        {.name = "Qty", .type = db::FieldType::Integer, .displayLabel = QStringLiteral("数量")},
        {.name = "Made", .type = db::FieldType::DateTime, .displayLabel = QStringLiteral("时间")},
        {.name = "Day", .type = db::FieldType::Date, .displayLabel = QStringLiteral("日期")},
        {.name = "Ok", .type = db::FieldType::Boolean, .displayLabel = QStringLiteral("完成")},
        {.name = "Note", .type = db::FieldType::Memo, .displayLabel = QStringLiteral("备注")},
    });
    ds.createDataSet();
    auto add = [&](const QString& code, const QVariant& amount, const QVariant& qty, const QVariant& note) {
        ds.append();
        ds.setValue(QStringLiteral("Code"), code);
        ds.setValue(QStringLiteral("Secret"), QStringLiteral("不导出"));
        // Double and single quotes inside the text check that the value is written unaltered.
        ds.setValue(QStringLiteral("Name"), QStringLiteral("扳手 \"大\" 'x'"));
        ds.setValue(QStringLiteral("Amount"), amount);
        ds.setValue(QStringLiteral("Price"), 12.5);
        ds.setValue(QStringLiteral("Qty"), qty);
        ds.setValue(QStringLiteral("Made"), QDateTime(QDate(2024, 2, 29), QTime(13, 45, 10)));
        ds.setValue(QStringLiteral("Day"), QDate(2024, 1, 31));
        ds.setValue(QStringLiteral("Ok"), true);
        ds.setValue(QStringLiteral("Note"), note);
        ds.post();
    };
    add(QStringLiteral("A1"), -1234.5, 3, QStringLiteral("第一行\n第二行"));
    // The second row leaves amount, quantity and note null, and these are expected as blank cells.
    add(QStringLiteral("A2"), QVariant(), QVariant(), QVariant());
    grid->setDataSource(&source);
    grid::DBGridColumns* cols = grid->columns();
    // Twelve columns are added: a hidden one, one without a field and one naming an absent field
    // are dropped, which leaves the nine checked below.
    cols->clear();
    cols->add(QStringLiteral("Code"), {}, 80);
    cols->add(QStringLiteral("Secret"))->setVisible(false);
    cols->add(QString(), QStringLiteral("无字段"));
    cols->add(QStringLiteral("NoSuchField"), QStringLiteral("不存在"));
    // The caption "商品|名称" gives the header cell 名称, the part after the bar.
    cols->add(QStringLiteral("Name"), QStringLiteral("商品|名称"), 150)->setTitleAlignment(Qt::AlignCenter);
    cols->add(QStringLiteral("Amount"))->setTitleAlignment(Qt::AlignRight);
    for (const char* f : {"Price", "Qty", "Made", "Day", "Ok", "Note"})
        cols->add(QString::fromLatin1(f))->setTitleAlignment(Qt::AlignLeft);
    // A footer row is requested with a bold font, so the last sheet row can be told apart by its
    // font.
    grid->setFooterRowCount(1);
    QFont footerFont = grid->footerFont();
    footerFont.setBold(true);
    grid->setFooterFont(footerFont);

    // The export leaves the row and the after-scroll handler as they were.
    int scrolls = 0;
    // The handler counts scrolls. After the export, the test expects the same row, no scrolls, and
    // a handler that still fires on first().
    ds.afterScroll = [&](db::ClientDataSet&) { ++scrolls; };
    ds.moveTo(1);
    scrolls = 0;

    // The characters [ ] : ? each become "_" in the sheet name, so "会员[卡]:列表?.xls" becomes
    // "会员_卡__列表_.xls", while the title keeps the name as chosen.
    const QString file = path(QStringLiteral("会员[卡]:列表?.xls"));
    ASSERT_TRUE(ExportGridToExcel(grid.get(), file));
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(ds.row(), 1);
    EXPECT_EQ(scrolls, 0) << "moving through the rows reloads nothing";
    ASSERT_TRUE(ds.afterScroll);
    ds.first();
    EXPECT_EQ(scrolls, 1);

    const QJsonObject s = sheetOf(XlrdProbe::read(file));
    EXPECT_EQ(s.value("name").toString(), QStringLiteral("会员_卡__列表_.xls")) << "a valid sheet name";
    EXPECT_EQ(s.value("nrows").toInt(), 5) << "title, header, two rows, footer";
    EXPECT_EQ(s.value("ncols").toInt(), 9) << "hidden and fieldless columns are left out";
    // xlrd reports merges as (first row, row after last, first column, column after last). This
    // one is the title spanning row 0 over columns 0 to 8.
    EXPECT_EQ(s.value("merges").toArray(), (QJsonArray{QJsonValue(QJsonArray{0, 1, 0, 9})}));

    const QJsonObject title = cellOf(s, 0, 0);
    EXPECT_EQ(title.value("value").toString(), QStringLiteral("会员[卡]:列表?.xls"))
        << "the file name as chosen";
    const QJsonObject titleXf = title.value("xf").toObject();
    EXPECT_EQ(titleXf.value("font").toObject().value("name").toString(), QStringLiteral("楷体"));
    // Font height is in twentieths of a point, so 18 points gives 360.
    EXPECT_EQ(titleXf.value("font").toObject().value("height").toInt(), 18 * 20);
    // In xlrd, horizontal alignment 1 is left, 2 is centre and 3 is right. Vertical alignment 1 is
    // centre.
    EXPECT_EQ(titleXf.value("hor").toInt(), 2);

    const char* headers[] = {"编号", "名称", "金额", "单价", "数量", "时间", "日期", "完成", "备注"};
    for (int c = 0; c < 9; ++c)
        EXPECT_EQ(cellOf(s, 1, c).value("value").toString(), QString::fromUtf8(headers[c])) << c;
    const QJsonObject nameHeader = cellOf(s, 1, 1).value("xf").toObject();
    EXPECT_EQ(nameHeader.value("hor").toInt(), 2) << "a centred title gives a centred header cell";
    EXPECT_EQ(nameHeader.value("vert").toInt(), 1);
    // Pattern 1 is a solid fill, in the silver that NearestPaletteColor maps to 22.
    EXPECT_EQ(nameHeader.value("pattern").toInt(), 1);
    EXPECT_EQ(nameHeader.value("fill").toInt(), 22) << "silver";
    EXPECT_EQ(nameHeader.value("border").toArray(), (QJsonArray{0, 1, 1, 1})) << "left, right, top, bottom";
    EXPECT_EQ(cellOf(s, 1, 0).value("xf").toObject().value("border").toArray(), (QJsonArray{1, 1, 1, 1}));
    // Amount's title is right-aligned and Price's is left-aligned, and each header cell follows
    // its column's title alignment.
    EXPECT_EQ(cellOf(s, 1, 2).value("xf").toObject().value("hor").toInt(), 3);
    EXPECT_EQ(cellOf(s, 1, 3).value("xf").toObject().value("hor").toInt(), 1);

    // Typed cells of the first row.
    EXPECT_EQ(cellOf(s, 2, 0).value("value").toString(), QStringLiteral("A1"));
    EXPECT_EQ(cellOf(s, 2, 1).value("value").toString(), QStringLiteral("扳手 \"大\" 'x'"));
    const QJsonObject amount = cellOf(s, 2, 2);
    EXPECT_EQ(amount.value("type").toInt(), kXlNumber);
    EXPECT_DOUBLE_EQ(amount.value("value").toDouble(), -1234.5);
    EXPECT_EQ(amount.value("xf").toObject().value("format").toString(),
              QStringLiteral("#,##0.00;(#,##0.00);0"));
    const QJsonObject price = cellOf(s, 2, 3);
    EXPECT_EQ(price.value("type").toInt(), kXlNumber);
    EXPECT_DOUBLE_EQ(price.value("value").toDouble(), 12.5);
    EXPECT_EQ(price.value("xf").toObject().value("format").toString(), QStringLiteral("0.00"))
        << "money keeps its display format as other fractional numbers do";
    EXPECT_EQ(cellOf(s, 2, 4).value("type").toInt(), kXlNumber);
    EXPECT_DOUBLE_EQ(cellOf(s, 2, 4).value("value").toDouble(), 3);
    const QJsonObject made = cellOf(s, 2, 5);
    EXPECT_EQ(made.value("type").toInt(), kXlDate);
    // xlrd turns date cells into (year, month, day, hour, minute, second). A Date field comes out
    // at midnight.
    EXPECT_EQ(made.value("value").toArray(), (QJsonArray{2024, 2, 29, 13, 45, 10}));
    const QJsonObject day = cellOf(s, 2, 6);
    EXPECT_EQ(day.value("type").toInt(), kXlDate);
    EXPECT_EQ(day.value("value").toArray(), (QJsonArray{2024, 1, 31, 0, 0, 0}));
    EXPECT_EQ(cellOf(s, 2, 7).value("type").toInt(), kXlBoolean);
    EXPECT_EQ(cellOf(s, 2, 8).value("value").toString(), QStringLiteral("第一行\n第二行"));
    // Empty values stay framed, empty cells.
    EXPECT_EQ(cellOf(s, 3, 2).value("type").toInt(), kXlBlank);
    EXPECT_EQ(cellOf(s, 3, 8).value("type").toInt(), kXlBlank);

    // Every data cell, blank ones included, is expected to have a black frame (palette 8),
    // vertical centring and the grid's own font family.
    const QString gridFont = grid->view()->font().family();
    for (int r = 2; r <= 3; ++r) {
        for (int c = 0; c < 9; ++c) {
            const QJsonObject xf = cellOf(s, r, c).value("xf").toObject();
            EXPECT_EQ(xf.value("border").toArray(), (QJsonArray{1, 1, 1, 1})) << r << "," << c;
            EXPECT_EQ(xf.value("borderColour").toArray(), (QJsonArray{8, 8, 8, 8}));
            EXPECT_EQ(xf.value("vert").toInt(), 1);
            EXPECT_EQ(xf.value("font").toObject().value("name").toString(), gridFont);
        }
    }
    // The footer row: the grid's footer font, no text.
    for (int c = 0; c < 9; ++c) {
        const QJsonObject footer = cellOf(s, 4, c);
        EXPECT_EQ(footer.value("type").toInt(), kXlBlank) << c;
        EXPECT_TRUE(footer.value("xf").toObject().value("font").toObject().value("bold").toInt()) << c;
    }
    // Widths follow the grid: pixels x 200 / the width of "W".
    const int w = QFontMetrics(grid->view()->font()).horizontalAdvance(QLatin1Char('W'));
    EXPECT_EQ(s.value("widths").toObject().value("0").toInt(), 80 * 200 / w);
    EXPECT_EQ(s.value("widths").toObject().value("1").toInt(), 150 * 200 / w);
}

// A list's money and quantity columns show thousands separators ("1,234.50"): the workbook gets them
// in its own form, so a spreadsheet shows "1,234.50" too and never a leading comma; a column whose
// format has no thousands flag keeps its format.
TEST_F(ExportExcelTest, MoneyAndQuantityColumnsKeepTheirThousandsSeparators) {
    // Price and Amount take their formats from the field builders. Counted gets a thousands format
    // on its grid column. ManHour's "0.0" has no comma and is expected to stay unchanged.
    ds.setFieldDefs({fielddefs::money("Price", QStringLiteral("价格")),
                     fielddefs::amount("Amount", QStringLiteral("数量")),
                     fielddefs::number("Counted", QStringLiteral("盘点数量")),
                     fielddefs::formatted(fielddefs::number("ManHour", QStringLiteral("标准工时")),
                                          QStringLiteral("0.0"))});
    ds.createDataSet();
    ds.append();
    ds.setValue(QStringLiteral("Price"), 1234.5);
    ds.setValue(QStringLiteral("Amount"), -40.0);
    ds.setValue(QStringLiteral("Counted"), 12345.678);
    ds.setValue(QStringLiteral("ManHour"), 1.5);
    ds.post();
    grid->setDataSource(&source);
    grid::DBGridColumns* cols = grid->columns();
    cols->clear();
    for (const char* f : {"Price", "Amount", "Counted", "ManHour"})
        cols->add(QString::fromLatin1(f));
    // A format set on the column is expected to take precedence. ",0.000;-,0.000" is expected as
    // "#,##0.000;-#,##0.000".
    cols->find(QStringLiteral("Counted"))->setDisplayFormat(QStringLiteral(",0.000;-,0.000"));

    const QString file = path(QStringLiteral("格式.xls"));
    ASSERT_TRUE(ExportGridToExcel(grid.get(), file));
    const QJsonObject s = sheetOf(XlrdProbe::read(file));
    const struct {
        const char* format;
        double value;
    } cells[] = {{"#,##0.00;-#,##0.00", 1234.5},
                 {"#,##0.00;-#,##0.00", -40.0},
                 {"#,##0.000;-#,##0.000", 12345.678},
                 {"0.0", 1.5}};
    for (int c = 0; c < 4; ++c) {
        SCOPED_TRACE(c);
        const QJsonObject cell = cellOf(s, 2, c);
        EXPECT_EQ(cell.value("type").toInt(), kXlNumber);
        EXPECT_DOUBLE_EQ(cell.value("value").toDouble(), cells[c].value);
        EXPECT_EQ(cell.value("xf").toObject().value("format").toString(), QString::fromUtf8(cells[c].format));
    }
}

TEST_F(ExportExcelTest, AnEmptyListHasTitleHeaderAndTheFooterAtRowTwo) {
    // With no records, the rows are the title, the header and the footer at row 2, three rows in
    // all. With a single column, the title needs no merge.
    fillRows(0);
    const QString file = path(QStringLiteral("空.xls"));
    ASSERT_TRUE(ExportGridToExcel(grid.get(), file));
    const QJsonObject s = sheetOf(XlrdProbe::read(file));
    EXPECT_EQ(s.value("nrows").toInt(), 3);
    EXPECT_EQ(cellOf(s, 1, 0).value("value").toString(), QStringLiteral("Code"));
    EXPECT_EQ(cellOf(s, 2, 0).value("type").toInt(), kXlBlank);
    EXPECT_TRUE(s.value("merges").toArray().isEmpty()) << "one column needs no merge";
}

// The action cells of a list (操作, 收款) name commands, not data: a list that binds them to a field
// exports its data columns only, and its first data column stays in the sheet's first column.
TEST_F(ExportExcelTest, ActionColumnsAreLeftOut) {
    // Two rows, R0 and R1, sit under a single Code field that all three columns bind to.
    fillRows(2);
    grid::DBGridColumns* cols = grid->columns();
    cols->clear();
    // A blank-captioned column with a pick list and the action flag is drawn as a link. Together
    // with the 收款 action column, it must be dropped even though it binds a real field.
    grid::DBGridColumn* menu = cols->add(QStringLiteral("Code"), QStringLiteral(" "), 46);
    menu->setPickList({QStringLiteral("操作")}, {});
    menu->setAction(true);
    cols->add(QStringLiteral("Code"), QStringLiteral("编号"), 80);
    cols->add(QStringLiteral("Code"), QStringLiteral("收款"), 46)->setAction(true);
    EXPECT_TRUE(menu->isLink()) << "drawn as a link";
    const QString file = path(QStringLiteral("操作.xls"));
    ASSERT_TRUE(ExportGridToExcel(grid.get(), file));
    const QJsonObject s = sheetOf(XlrdProbe::read(file));
    EXPECT_EQ(s.value("ncols").toInt(), 1);
    EXPECT_EQ(cellOf(s, 1, 0).value("value").toString(), QStringLiteral("编号"));
    EXPECT_EQ(cellOf(s, 2, 0).value("value").toString(), QStringLiteral("R0"));
    EXPECT_EQ(cellOf(s, 3, 0).value("value").toString(), QStringLiteral("R1"));
}

TEST_F(ExportExcelTest, MoreThan256GridColumnsExportNothing) {
    // Hidden columns count toward the limit: 1 shown plus 256 hidden is 257, over 256. The export
    // is refused with one warning, and no file is created.
    fillRows(1);
    grid::DBGridColumns* cols = grid->columns();
    cols->clear();
    cols->add(QStringLiteral("Code"));
    for (int i = 0; i < 256; ++i)
        cols->add(QStringLiteral("Code"))->setVisible(false); // hidden columns count too
    const QString file = path(QStringLiteral("宽.xls"));
    EXPECT_FALSE(ExportGridToExcel(grid.get(), file));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, MessageKind::Warning);
    EXPECT_EQ(boxes[0].text, QStringLiteral("导出列数超过Excel允许的最大列数256。"));
    EXPECT_FALSE(QFile::exists(file));

    // After the first column is removed, 256 are left. Once they are made visible, the export
    // succeeds, and the title merge reaches column 256, the column after the last.
    cols->remove(0); // 256 columns, all shown
    for (int i = 0; i < cols->count(); ++i)
        cols->at(i)->setVisible(true);
    boxes.clear();
    ASSERT_TRUE(ExportGridToExcel(grid.get(), file));
    EXPECT_TRUE(boxes.empty());
    const QJsonObject s = sheetOf(XlrdProbe::read(file, {{2, 255}, {1, 255}}));
    EXPECT_EQ(s.value("ncols").toInt(), 256);
    EXPECT_EQ(cellOf(s, 2, 255).value("value").toString(), QStringLiteral("R0"));
    EXPECT_EQ(s.value("merges").toArray(), (QJsonArray{QJsonValue(QJsonArray{0, 1, 0, 256})}));
}

// A sheet holds rows 0 to 65535. Title and header take two of them, which leaves room for R0
// through R65533. R65534 and the footer are dropped, and a single warning is shown rather than one
// per row.
TEST_F(ExportExcelTest, RowsBeyondTheLastSheetRowAreLeftOutWithOneWarning) {
    // Rows 2 .. 65535 hold 65534 records: the 65535th does not fit.
    fillRows(65535);
    const QString file = path(QStringLiteral("多.xls"));
    ASSERT_TRUE(ExportGridToExcel(grid.get(), file));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("导出行数超过Excel允许的最大行数65536。"));
    const QJsonObject s = sheetOf(XlrdProbe::read(file, {{2, 0}, {65535, 0}}));
    EXPECT_EQ(s.value("nrows").toInt(), 65536) << "no footer row beyond the last row";
    EXPECT_EQ(cellOf(s, 2, 0).value("value").toString(), QStringLiteral("R0"));
    EXPECT_EQ(cellOf(s, 65535, 0).value("value").toString(), QStringLiteral("R65533"));
}

TEST_F(ExportExcelTest, ExactlyAFullSheetNeedsNoWarning) {
    // The 65534 records exactly fill rows 2 to 65535, so no warning is shown. The footer is left
    // out all the same, since the sheet still has 65536 rows.
    fillRows(65534);
    const QString file = path(QStringLiteral("满.xls"));
    ASSERT_TRUE(ExportGridToExcel(grid.get(), file));
    EXPECT_TRUE(boxes.empty());
    const QJsonObject s = sheetOf(XlrdProbe::read(file, {{65535, 0}}));
    EXPECT_EQ(s.value("nrows").toInt(), 65536);
    EXPECT_EQ(cellOf(s, 65535, 0).value("value").toString(), QStringLiteral("R65533"));
}

} // namespace
