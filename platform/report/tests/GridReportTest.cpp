/*
 * Tests for GridReport::build, which fills the shipped grid template with one column per
 * GridColumn, rows from a TableDataSource, a title and a foot text. The fixture loads that
 * template in SetUp, so each test starts from a fresh engine and then calls build once. The checks
 * read the result in two ways: the prepared items of engine.pages(), which give rectangles in
 * millimetres plus fonts, wrapped lines and alignment, or the text of an exported PDF via pdfPages
 * and pdfText. Together the tests pin down page numbering, repeated column titles, footer sums and
 * counts, pixel-to-millimetre widths, turning the page when the grid is too wide, the
 * shrink-then-wrap rules and the refusal of unusable templates.
 */
#include "GridReport.h"

#include "PdfText.h"
#include "QtPrinters.h"
#include "ReportEngine.h"
#include "TableDataSource.h"

#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace report {
namespace {

using testsupport::pdfPages;

// Builds count identical card rows that differ only in number and client name. The card number is
// zero-padded to four digits, so i = 1 gives "VIP0001". Every row holds Money 1000.5, so 80 rows
// sum to 80,040.00.
std::shared_ptr<TableDataSource> cards(int count) {
    QVector<QVariantMap> rows;
    for (int i = 1; i <= count; ++i) {
        rows.append({{"CardNo", QStringLiteral("VIP%1").arg(i, 4, 10, QLatin1Char('0'))},
                     {"ClientName", QStringLiteral("客户%1").arg(i)},
                     {"Money", 1000.5},
                     {"OpenDate", QDate(2024, 2, 29)}});
    }
    return std::make_shared<TableDataSource>(rows);
}

// Four columns that exercise each footer kind. The first column prints fixed footer text, the
// second counts rows with the format "0张" (80 rows print "80张"), the third sums Money with
// "#,##0.00", and the fourth formats a date. The brackets in the second title check that a title
// is printed literally rather than read as an expression.
QVector<GridColumn> cardColumns() {
    return {
        {QStringLiteral("卡号"),
         90,
         QStringLiteral("CardNo"),
         Qt::AlignLeft,
         {},
         GridColumn::Footer::None,
         QStringLiteral("合计"),
         {}},
        {QStringLiteral("客户[名称]"),
         150,
         QStringLiteral("ClientName"),
         Qt::AlignLeft,
         {},
         GridColumn::Footer::Count,
         {},
         QStringLiteral("0张")},
        {QStringLiteral("余额"),
         100,
         QStringLiteral("Money"),
         Qt::AlignRight,
         QStringLiteral("#,##0.00"),
         GridColumn::Footer::Sum,
         {},
         {}},
        {QStringLiteral("开卡日期"),
         100,
         QStringLiteral("OpenDate"),
         Qt::AlignHCenter,
         QStringLiteral("yyyy/mm/dd"),
         GridColumn::Footer::None,
         {},
         {}},
    };
}

class GridReportTest : public ::testing::Test {
protected:
    // A failed load stops the test here, so every test body can assume a loaded template and a
    // usable errorText.
    void SetUp() override {
        ASSERT_TRUE(engine.loadTemplate(GridReport::templateName())) << engine.errorText().toStdString();
    }
    // Only text items whose whole text equals the argument are returned. Counting the matches lets
    // a test show that a value appears exactly once, meaning it was not split across lines or
    // items.
    QVector<const PreparedItem*> itemsOnFirstPage(const QString& text) {
        QVector<const PreparedItem*> out;
        for (const PreparedItem& item : engine.pages().first().items) {
            if (item.kind == PreparedItem::Kind::Text && item.text() == text)
                out.append(&item);
        }
        return out;
    }

    ReportEngine engine;
    QTemporaryDir dir;
};

// With 80 rows the grid takes two pages. Column titles, the "page X of 2" text and the foot text
// repeat on both pages. The report title appears on the first page only, and the footer totals
// land on the last page.
TEST_F(GridReportTest, PrintsGeneratedColumnsWithSumsAndPageNumbers) {
    QString error;
    ASSERT_TRUE(GridReport::build(engine, cardColumns(), cards(80), QStringLiteral("会员卡列表"),
                                  QStringLiteral("客服电话：0755-1234567"), &error))
        << error.toStdString();
    const QString pdf = dir.filePath(QStringLiteral("grid.pdf"));
    ASSERT_TRUE(engine.exportPdf(pdf));
    const QStringList pages = pdfPages(pdf);
    ASSERT_EQ(pages.size(), 2) << pages.join("\f").toStdString();
    // Titles are matched as one run separated by whitespace, which shows they print side by side
    // in column order on a single text line of the PDF.
    const QRegularExpression header(QStringLiteral("卡号\\s+客户\\[名称\\]\\s+余额\\s+开卡日期"));
    for (int p = 0; p < 2; ++p) {
        EXPECT_TRUE(pages.at(p).contains(header)) << "column titles on page " << p + 1;
        EXPECT_TRUE(pages.at(p).contains(QStringLiteral("第%1/2页").arg(p + 1))) << pages.at(p).toStdString();
        EXPECT_TRUE(pages.at(p).contains(QStringLiteral("客服电话：0755-1234567")));
    }
    EXPECT_TRUE(pages.at(0).contains(QStringLiteral("会员卡列表")));
    EXPECT_FALSE(pages.at(1).contains(QStringLiteral("会员卡列表")));
    EXPECT_TRUE(pages.at(0).contains(
        QRegularExpression(QStringLiteral("VIP0001\\s+客户1\\s+1,000.50\\s+2024/02/29"))))
        << pages.at(0).toStdString();
    EXPECT_TRUE(pages.at(1).contains(QRegularExpression(QStringLiteral("合计\\s+80张\\s+80,040.00"))))
        << pages.at(1).toStdString();
    // A clean build must raise no warnings: every field name resolves and every format applies.
    EXPECT_TRUE(engine.warnings().isEmpty()) << engine.warnings().join('\n').toStdString();
}

TEST_F(GridReportTest, ColumnsTakeTheGridWidthsSideBySide) {
    ASSERT_TRUE(GridReport::build(engine, cardColumns(), cards(1), QStringLiteral("t"), QString()));
    // Grid widths are screen pixels at 96 per inch, so 90 px becomes 90 × 25.4 / 96 = 23.8125 mm.
    const double mmPerPixel = 25.4 / 96;
    // Each title's left edge must equal the running sum of the previous widths plus the margin.
    // The four widths total 440 px (about 116.4 mm), which fits inside the 190 mm between the
    // margins, so the page stays upright at 210 mm wide.
    double left = 10; // the page margin
    const char* titles[] = {"卡号", "客户[名称]", "余额", "开卡日期"};
    const int widths[] = {90, 150, 100, 100};
    for (int i = 0; i < 4; ++i) {
        const auto found = itemsOnFirstPage(QString::fromUtf8(titles[i]));
        ASSERT_EQ(found.size(), 1) << titles[i];
        EXPECT_NEAR(found.first()->rect.left(), left, 1e-6) << titles[i];
        EXPECT_NEAR(found.first()->rect.width(), widths[i] * mmPerPixel, 1e-6) << titles[i];
        left += widths[i] * mmPerPixel;
    }
    const auto money = itemsOnFirstPage(QStringLiteral("1,000.50"));
    // With one row, the Money sum equals the single cell's value, so the same text appears twice.
    // Both copies must keep the column's right alignment.
    ASSERT_EQ(money.size(), 2) << "the cell and the sum of one row";
    for (const PreparedItem* item : money)
        EXPECT_EQ(item->alignment & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_DOUBLE_EQ(engine.pages().first().size.width(), 210);
}

// Twelve columns of 120 px need 1440 px (381 mm), more than even a turned A4 page holds. The page
// becomes 297 mm wide and the columns are narrowed in proportion until the last one ends at 287
// mm, the right margin. The title spans the full 277 mm between the margins.
TEST_F(GridReportTest, AGridWiderThanThePageTurnsItAndNarrowsTheColumns) {
    QVector<GridColumn> columns;
    for (int i = 0; i < 12; ++i)
        columns.append(
            {QStringLiteral("列%1").arg(i), 120, QStringLiteral("CardNo"), Qt::AlignLeft, {}, {}, {}, {}});
    ASSERT_TRUE(GridReport::build(engine, columns, cards(1), QStringLiteral("宽表"), QString()));
    const PreparedPage& page = engine.pages().first();
    EXPECT_DOUBLE_EQ(page.size.width(), 297);
    double right = 0;
    for (const PreparedItem& item : page.items)
        right = std::max(right, item.rect.right());
    EXPECT_NEAR(right, 297 - 10, 1e-6) << "the last column ends at the right margin";
    const auto title = itemsOnFirstPage(QStringLiteral("宽表"));
    ASSERT_EQ(title.size(), 1);
    EXPECT_NEAR(title.first()->rect.width(), 277, 1e-6) << "the title stays centred on the wider page";
}

// Columns narrower on screen than their values widen to them: no cell breaks a number, a code, a
// plate, a telephone number or a date. A long text keeps its width and wraps between its words.
TEST_F(GridReportTest, ColumnsWidenToTheirValuesSoNoValueBreaks) {
    // The detail text is long and has break points, so it may wrap. The other values are codes,
    // plates, phone numbers, dates and formatted money, so each must print whole on one line.
    const QString detail =
        QStringLiteral("普通洗车(30元)+打蜡(105.6元)+机油(516.7元)+雨刷(90元)+小保养(80元)+");
    const QVector<QVariantMap> rows = {
        {{"Money", 1237.8},
         {"Number", "JS-20261216-0001"},
         {"Plate", "苏A12345"},
         {"Tel", "13800138000"},
         {"Born", QDate(1990, 5, 20)},
         {"Detail", detail}},
        {{"Money", 1576.6},
         {"Number", "JS-20261216-0012"},
         {"Plate", "苏B6688W"},
         {"Tel", "13900139000"},
         {"Born", QDate(1985, 12, 31)},
         {"Detail", QStringLiteral("洗车(30元)+")}},
    };
    // Most columns here are narrower on screen than their values. Only the detail column, at 120
    // px (31.75 mm), keeps its width and wraps the text inside it.
    const QVector<GridColumn> columns = {
        {QStringLiteral("实收"),
         30,
         QStringLiteral("Money"),
         Qt::AlignRight,
         QStringLiteral("#,##0.00"),
         {},
         {},
         {}},
        {QStringLiteral("单据编号"), 40, QStringLiteral("Number"), Qt::AlignLeft, {}, {}, {}, {}},
        {QStringLiteral("车牌号"), 20, QStringLiteral("Plate"), Qt::AlignLeft, {}, {}, {}, {}},
        {QStringLiteral("电话"), 30, QStringLiteral("Tel"), Qt::AlignLeft, {}, {}, {}, {}},
        {QStringLiteral("生日"),
         30,
         QStringLiteral("Born"),
         Qt::AlignLeft,
         QStringLiteral("yyyy-mm-dd"),
         {},
         {},
         {}},
        {QStringLiteral("销售明细"), 120, QStringLiteral("Detail"), Qt::AlignLeft, {}, {}, {}, {}},
    };
    ASSERT_TRUE(GridReport::build(engine, columns, std::make_shared<TableDataSource>(rows),
                                  QStringLiteral("t"), QString()));
    const QStringList whole = {"1,237.80",   "1,576.60",  "JS-20261216-0001", "JS-20261216-0012",
                               "苏A12345",   "苏B6688W",  "13800138000",      "13900139000",
                               "1990-05-20", "1985-12-31"};
    // Each whole value must be one item on a single line at the grid's 9 points. This shows the
    // column widened to fit the value instead of shrinking the font or breaking the value.
    for (const QString& value : whole) {
        const auto found = itemsOnFirstPage(value);
        ASSERT_EQ(found.size(), 1) << value.toStdString() << " printed on one line";
        EXPECT_DOUBLE_EQ(found.first()->font.pointSizeF(), 9) << "in the grid's own size";
    }
    // The wrapped item is found by joining its lines back together, since no single line equals
    // the whole detail text.
    const PreparedItem* wrapped = nullptr;
    for (const PreparedItem& item : engine.pages().first().items)
        if (item.lines.join(QString()) == detail)
            wrapped = &item;
    ASSERT_NE(wrapped, nullptr);
    EXPECT_GT(wrapped->lines.size(), 1) << "the long text wraps";
    EXPECT_NEAR(wrapped->rect.width(), 120 * 25.4 / 96, 1e-6) << "and keeps its width";
    // Widening these columns still fits the upright page, so the grid does not turn.
    EXPECT_DOUBLE_EQ(engine.pages().first().size.width(), 210);

    const QString pdf = dir.filePath(QStringLiteral("widths.pdf"));
    ASSERT_TRUE(engine.exportPdf(pdf));
    // A check against the PDF text confirms the widened values also come out unbroken in the
    // exported file, not only in the prepared items.
    const QString text = testsupport::pdfText(pdf);
    for (const QString& value : whole)
        EXPECT_TRUE(text.contains(value)) << value.toStdString() << "\n" << text.toStdString();
}

// A grid whose columns' texts do not fit the turned page on one line first shrinks its text; when they
// do not fit even at 60% of its size, Chinese labels wrap between their characters while codes stay
// whole, and the shortest texts (a name) keep their line.
TEST_F(GridReportTest, TextsShrinkBeforeChineseLabelsWrapAndCodesNeverBreak) {
    // Eight code columns need a turned page and a smaller font in both cases. With 3 narrow label
    // columns, shrinking alone is enough. With 12, the text still does not fit at 60% of 9 points
    // (5.4 pt), so the label texts wrap between characters. The codes stay on one line and the
    // short name keeps its single line in both cases.
    const struct {
        int labels;
        bool labelsWrap;
    } cases[] = {{3, false}, {12, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.labels);
        // A separate engine per case keeps the pages of the first case out of the second.
        ReportEngine grid;
        ASSERT_TRUE(grid.loadTemplate(GridReport::templateName()));
        // One row whose fields are filled per column below. A field name is paired with each
        // column by the index in its name.
        QVector<QVariantMap> rows{{}};
        QVector<GridColumn> columns;
        for (int i = 0; i < 8; ++i) {
            const QString field = QStringLiteral("N%1").arg(i);
            rows.first().insert(field, QStringLiteral("JS-20261216-%1").arg(i, 4, 10, QLatin1Char('0')));
            columns.append({QStringLiteral("编号"), 30, field, Qt::AlignLeft, {}, {}, {}, {}});
        }
        for (int i = 0; i < c.labels; ++i) {
            const QString field = QStringLiteral("T%1").arg(i);
            rows.first().insert(field, QStringLiteral("支付方式总合计"));
            columns.append({QStringLiteral("门店"), 10, field, Qt::AlignLeft, {}, {}, {}, {}});
        }
        rows.first().insert(QStringLiteral("Name"), QStringLiteral("张先生"));
        columns.append({QStringLiteral("客户"), 10, QStringLiteral("Name"), Qt::AlignLeft, {}, {}, {}, {}});
        ASSERT_TRUE(GridReport::build(grid, columns, std::make_shared<TableDataSource>(rows),
                                      QStringLiteral("t"), QString()));
        const PreparedPage& page = grid.pages().first();
        EXPECT_DOUBLE_EQ(page.size.width(), 297);
        // Items are grouped by their joined text, so a value split over several lines is still
        // found under its full text.
        QMap<QString, QVector<const PreparedItem*>> printed;
        for (const PreparedItem& item : page.items)
            printed[item.lines.join(QString())].append(&item);
        for (int i = 0; i < 8; ++i) {
            const QString code = QStringLiteral("JS-20261216-%1").arg(i, 4, 10, QLatin1Char('0'));
            ASSERT_EQ(printed.value(code).size(), 1) << code.toStdString();
            EXPECT_EQ(printed.value(code).first()->lines.size(), 1) << code.toStdString();
            EXPECT_LT(printed.value(code).first()->font.pointSizeF(), 9);
            // The font must be smaller than 9 points but no smaller than the 60% floor. The small
            // tolerance absorbs floating-point error at exactly 5.4.
            EXPECT_GE(printed.value(code).first()->font.pointSizeF(), 9 * 0.6 - 1e-9);
        }
        ASSERT_EQ(printed.value(QStringLiteral("张先生")).size(), 1);
        EXPECT_EQ(printed.value(QStringLiteral("张先生")).first()->lines.size(), 1);
        const auto labels = printed.value(QStringLiteral("支付方式总合计"));
        ASSERT_EQ(labels.size(), c.labels);
        for (const PreparedItem* label : labels)
            EXPECT_EQ(label->lines.size() > 1, c.labelsWrap);
    }
}

// Columns whose values do not fit the page even turned shrink the grid's text rather than break them.
TEST_F(GridReportTest, AGridTooWideForItsValuesShrinksItsText) {
    // Fourteen code columns of 30 px with whole codes cannot fit even the turned page at full
    // size. The text shrinks, never below 5.4 pt, and every code stays whole within 287 mm.
    QVector<QVariantMap> rows{{}};
    QVector<GridColumn> columns;
    for (int i = 0; i < 14; ++i) {
        const QString field = QStringLiteral("N%1").arg(i);
        rows.first().insert(field, QStringLiteral("JS-20261216-%1").arg(i, 4, 10, QLatin1Char('0')));
        columns.append({QStringLiteral("编号%1").arg(i), 30, field, Qt::AlignLeft, {}, {}, {}, {}});
    }
    ASSERT_TRUE(GridReport::build(engine, columns, std::make_shared<TableDataSource>(rows),
                                  QStringLiteral("t"), QString()));
    const PreparedPage& page = engine.pages().first();
    EXPECT_DOUBLE_EQ(page.size.width(), 297);
    double right = 0;
    for (int i = 0; i < 14; ++i) {
        const auto found = itemsOnFirstPage(QStringLiteral("JS-20261216-%1").arg(i, 4, 10, QLatin1Char('0')));
        ASSERT_EQ(found.size(), 1) << i;
        EXPECT_LT(found.first()->font.pointSizeF(), 9);
        EXPECT_GE(found.first()->font.pointSizeF(), 9 * 0.6 - 1e-9);
        right = std::max(right, found.first()->rect.right());
    }
    EXPECT_LE(right, 297 - 10 + 1e-6) << "within the right margin";
}

// With every footer turned off and its text cleared, no footer row is built. The only framed boxes
// left are the 4 titles and 4 cells in each of 2 rows, 12 in all.
TEST_F(GridReportTest, NoFooterRowWithoutSums) {
    QVector<GridColumn> columns = cardColumns();
    for (GridColumn& c : columns) {
        c.footer = GridColumn::Footer::None;
        c.footerText.clear();
    }
    ASSERT_TRUE(GridReport::build(engine, columns, cards(2), QStringLiteral("t"), QString()));
    EXPECT_TRUE(itemsOnFirstPage(QStringLiteral("合计")).isEmpty());
    int framedBoxes = 0;
    for (const PreparedItem& item : engine.pages().first().items)
        framedBoxes += item.frameSides != 0 ? 1 : 0;
    EXPECT_EQ(framedBoxes, 4 * 3) << "titles and two rows, no footer cells";
}

// The first field name contains a quote and a closing bracket, and the second names a field absent
// from the data. Both must yield empty cells rather than text spliced into an expression. The
// build still succeeds, the valid column prints, and a warning names the missing field.
TEST_F(GridReportTest, OddFieldNamesPrintEmptyCellsNotExpressions) {
    const QVector<GridColumn> columns = {
        {QStringLiteral("a"),
         80,
         QStringLiteral("x\"]y"),
         Qt::AlignLeft,
         {},
         GridColumn::Footer::Sum,
         {},
         {}},
        {QStringLiteral("b"), 80, QStringLiteral("NoSuchField"), Qt::AlignLeft, {}, {}, {}, {}},
        {QStringLiteral("c"), 80, QStringLiteral("CardNo"), Qt::AlignLeft, {}, {}, {}, {}},
    };
    ASSERT_TRUE(GridReport::build(engine, columns, cards(1), QStringLiteral("t"), QString()));
    EXPECT_EQ(itemsOnFirstPage(QStringLiteral("VIP0001")).size(), 1);
    EXPECT_TRUE(engine.warnings().join(QLatin1Char('\n')).contains(QStringLiteral("NoSuchField")));
}

// A template without the grid's prototype objects is refused, and the error names the first one
// that is missing. An engine with nothing loaded fails with the same missing-template text that
// loadTemplate gives. It fails that way even with no columns and a null data source.
TEST(GridReportTemplate, TemplateWithoutPrototypesIsRefused) {
    ReportEngine engine;
    ASSERT_TRUE(
        engine.loadXml(R"(<report><data dataset="ds"><band type="MasterData" height="5"/></data></report>)",
                       QStringLiteral("x")));
    QString error;
    EXPECT_FALSE(GridReport::build(
        engine, {{QStringLiteral("a"), 80, QStringLiteral("f"), Qt::AlignLeft, {}, {}, {}, {}}},
        std::make_shared<TableDataSource>(QVector<QVariantMap>{}), QString(), QString(), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("memColumnTitle")));

    ReportEngine empty;
    EXPECT_FALSE(GridReport::build(empty, {}, nullptr, QString(), QString(), &error));
    EXPECT_EQ(error, ReportEngine::missingTemplateText(GridReport::templateName()));
}

} // namespace
} // namespace report
