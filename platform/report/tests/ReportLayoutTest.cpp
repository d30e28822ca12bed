/*
 * Tests for ReportEngine's band layout on small inline templates. The report helper wraps band XML
 * in a 100×100 mm page with 5 mm margins, leaving 90 mm of printable height. That makes page-break
 * counts easy to derive. Each test loads the XML and binds TableDataSource rows by dataset name,
 * then compares the text of each prepared page. The page text joins items in printing order, one
 * per line, so one string can pin both content and order. The cases cover groups, headers and
 * footers, master-detail links, name resolution, stretching, word-safe wrapping, endless pages,
 * oversized and zero-height bands, total pages and report time.
 */
#include "QtPrinters.h"
#include "ReportEngine.h"
#include "TableDataSource.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace report {
namespace {

// Wraps bands in a small report: A6-sized pages make page breaks come quickly.
QByteArray report(
    const QString& body,
    const QString& page = QStringLiteral(
        R"(<page width="100" height="100" margin-left="5" margin-top="5" margin-right="5" margin-bottom="5"/>)")) {
    // The page element goes before the body, so its size and margins apply to every band. A test
    // can pass its own page element to replace the default.
    return (QStringLiteral("<report name=\"t\">") + page + body + QStringLiteral("</report>")).toUtf8();
}

// The first count / 2 rows belong to one shop and the rest to the other. Money is i × 1.1, so four
// rows give group sums of 3.3 and 7.7 and a total of 11.
std::shared_ptr<TableDataSource> sales(int count) {
    QVector<QVariantMap> rows;
    for (int i = 1; i <= count; ++i) {
        rows.append({{"Dept", i <= count / 2 ? QStringLiteral("一店") : QStringLiteral("二店")},
                     {"Name", QStringLiteral("R%1").arg(i)},
                     {"Money", i * 1.1}});
    }
    return std::make_shared<TableDataSource>(rows);
}

class ReportLayoutTest : public ::testing::Test {
protected:
    void load(const QString& body) {
        ASSERT_TRUE(engine.loadXml(report(body), QStringLiteral("t"))) << engine.errorText().toStdString();
    }
    QStringList pageTexts() {
        QStringList out;
        for (const PreparedPage& p : engine.pages())
            out.append(p.text());
        return out;
    }
    // The separator marks page breaks, so the joined text shows where each page ended.
    QString allText() { return pageTexts().join(QStringLiteral("\n<page>\n")); }

    ReportEngine engine;
};

// Each group footer sums and counts only its own rows. The data footer sums the whole dataset.
// [Line] numbers the rows across groups, giving 1 to 4.
TEST_F(ReportLayoutTest, GroupsPrintHeadersFootersAndTheirOwnSums) {
    load(QStringLiteral(R"(
      <data dataset="ds">
        <group condition="[Dept]">
          <band type="GroupHeader" height="5"><text left="0" top="0" width="80" height="5">店：[Dept]</text></band>
          <band type="GroupFooter" height="5"><text left="0" top="0" width="80" height="5">小计[Dept]=[SUM(ds."Money")]/[COUNT(ds)]</text></band>
        </group>
        <band type="MasterData" height="5"><text left="0" top="0" width="80" height="5">[Line].[Name]</text></band>
        <band type="Footer" height="5"><text left="0" top="0" width="80" height="5">总计=[SUM(ds."Money")]</text></band>
      </data>)"));
    engine.bindDataSource(QStringLiteral("ds"), sales(4));
    const QString text = allText();
    EXPECT_EQ(text.toStdString(),
              "店：一店\n1.R1\n2.R2\n小计一店=3.3/2\n店：二店\n3.R3\n4.R4\n小计二店=7.7/2\n总计=11");
    EXPECT_TRUE(engine.warnings().isEmpty()) << engine.warnings().join('\n').toStdString();
}

// There are 90 mm between the margins. The repeated header and the page footer take 5 mm each,
// which leaves 80 mm for eight 10 mm rows. Twenty rows take 8, 8 and 4 per page, so 3 pages. The
// page footer sums only its own page: 1.1 × 36 = 39.6 on page 1. The summary sums every row: 1.1 ×
// 210 = 231.
TEST_F(ReportLayoutTest, PageFooterSumsThePageAndSummaryTheWholeReport) {
    load(QStringLiteral(R"(
      <data dataset="ds">
        <band type="Header" height="5" repeat="true"><text left="0" top="0" width="80" height="5">名称</text></band>
        <band type="MasterData" height="10"><text left="0" top="0" width="80" height="5">[Name]</text></band>
      </data>
      <band type="Summary" height="5"><text left="0" top="0" width="80" height="5">合计[SUM(ds."Money")]</text></band>
      <band type="PageFooter" height="5"><text left="0" top="0" width="80" height="5">本页[SUM(ds."Money")] [Page]/[TotalPages]</text></band>)"));
    engine.bindDataSource(QStringLiteral("ds"), sales(20));
    const QStringList pages = pageTexts();
    // 90 mm between the margins, 5 for the footer, 5 for the header: 8 rows of 10 mm a page.
    ASSERT_EQ(pages.size(), 3) << allText().toStdString();
    EXPECT_TRUE(pages.at(0).startsWith(QStringLiteral("名称\nR1\n")));
    EXPECT_TRUE(pages.at(1).startsWith(QStringLiteral("名称\nR9\n"))) << "the header repeats on every page";
    EXPECT_TRUE(pages.at(0).endsWith(QStringLiteral("本页39.6 1/3")))
        << pages.at(0).toStdString(); // 1.1 x (1..8)
    EXPECT_TRUE(pages.at(2).contains(QStringLiteral("合计231"))) << pages.at(2).toStdString();
    EXPECT_TRUE(pages.at(2).endsWith(QStringLiteral("3/3")));
}

// The 83 mm title leaves 7 mm of the 90. That fits the 5 mm header but not the header plus a row,
// so the header moves to the next page along with its rows.
TEST_F(ReportLayoutTest, HeaderIsNotLeftAloneAtThePageBottom) {
    load(QStringLiteral(R"(
      <band type="ReportTitle" height="83"><text left="0" top="0" width="80" height="5">标题</text></band>
      <data dataset="ds">
        <band type="Header" height="5"><text left="0" top="0" width="80" height="5">表头</text></band>
        <band type="MasterData" height="5"><text left="0" top="0" width="80" height="5">[Name]</text></band>
      </data>)"));
    engine.bindDataSource(QStringLiteral("ds"), sales(2));
    const QStringList pages = pageTexts();
    ASSERT_EQ(pages.size(), 2);
    EXPECT_EQ(pages.at(0), QStringLiteral("标题"));
    EXPECT_EQ(pages.at(1), QStringLiteral("表头\nR1\nR2"));
}

// Detail rows are matched to their master by BillID, with the field names compared
// case-insensitively. Rows are kept in source order within each bill. The orphan row with BillID 9
// never prints. Bill C prints no detail footer. The summary adds only printed quantities: 3 + 2 +
// 4 = 9.
TEST_F(ReportLayoutTest, MasterDetailLinksRowsByFields) {
    load(QStringLiteral(R"(
      <data dataset="Bills">
        <band type="MasterData" height="5"><text left="0" top="0" width="80" height="5">单[BillNumber]</text></band>
        <data dataset="Lines" master-fields="BillID" detail-fields="billid">
          <band type="DetailData" height="5"><text left="0" top="0" width="80" height="5">-[Item] [Bills."BillNumber"]</text></band>
          <band type="Footer" height="5"><text left="0" top="0" width="80" height="5">=[SUM(Lines."Qty")]</text></band>
        </data>
      </data>
      <band type="Summary" height="5"><text left="0" top="0" width="80" height="5">共[SUM(Lines."Qty")]</text></band>)"));
    engine.bindDataSource(QStringLiteral("Bills"), std::make_shared<TableDataSource>(QVector<QVariantMap>{
                                                       {{"BillID", 1}, {"BillNumber", "A"}},
                                                       {{"BillID", 2}, {"BillNumber", "B"}},
                                                       {{"BillID", 3}, {"BillNumber", "C"}}}));
    engine.bindDataSource(QStringLiteral("Lines"), std::make_shared<TableDataSource>(QVector<QVariantMap>{
                                                       {{"BillID", 2}, {"Item", "x"}, {"Qty", 2}},
                                                       {{"BillID", 1}, {"Item", "y"}, {"Qty", 3}},
                                                       {{"BillID", 2}, {"Item", "z"}, {"Qty", 4}},
                                                       {{"BillID", 9}, {"Item", "orphan"}, {"Qty", 100}}}));
    // Bill C has no lines: no detail rows and no detail footer. The summary counts printed lines only.
    EXPECT_EQ(allText().toStdString(), "单A\n-y A\n=3\n单B\n-x B\n-z B\n=6\n单C\n共9");
}

// The dataset is bound as "ds" but declared as "DS", and fields and variables are written in other
// cases. All of them resolve. Each unknown name, dataset, aggregate or malformed expression prints
// nothing and leaves a warning naming it. An unbound dataset prints no band and is reported by
// name.
TEST_F(ReportLayoutTest, NamesResolveCaseInsensitivelyAndUnknownOnesPrintNothing) {
    load(QStringLiteral(R"(
      <variable name="Shop">默认店</variable>
      <data dataset="DS">
        <band type="MasterData" height="5">
          <text left="0" top="0" width="90" height="5">[name]|[ds."MONEY"]|[shop]|[Nope]|[ds."Nope"]|[other."x"]|[SUM(&lt;ds."Nope"&gt;)]|[x y]|</text>
        </band>
      </data>
      <data dataset="unbound"><band type="MasterData" height="5"><text left="0" top="0" width="80" height="5">never</text></band></data>)"));
    engine.bindDataSource(QStringLiteral("ds"), sales(1));
    EXPECT_EQ(allText(), QStringLiteral("R1|1.1|默认店||||||"));
    engine.setVariable(QStringLiteral("SHOP"), QStringLiteral("二店"));
    EXPECT_EQ(allText(), QStringLiteral("R1|1.1|二店||||||"));
    const QString warnings = engine.warnings().join(QLatin1Char('\n'));
    for (const char* expected :
         {"[Nope]", "[ds.\"Nope\"]", "[other.\"x\"]", "[SUM(<ds.\"Nope\">)]", "[x y]", "unbound"})
        EXPECT_TRUE(warnings.contains(QString::fromUtf8(expected))) << expected << "\n"
                                                                    << warnings.toStdString();
}

// The long name wraps and pushes the band past 6 mm. Every object stretched to the band takes the
// new height, while the fixed object keeps 6 mm. The next row starts at the bottom of the
// stretched band.
TEST_F(ReportLayoutTest, LongTextStretchesItsBandAndTheCellsBesideIt) {
    load(QStringLiteral(R"(
      <data dataset="ds">
        <band type="MasterData" height="6">
          <text name="a" left="0" top="0" width="20" height="6" stretch="band" frame="all">[Name]</text>
          <text name="b" left="20" top="0" width="20" height="6" stretch="band" frame="all">x</text>
          <text name="c" left="40" top="0" width="20" height="6">fixed</text>
        </band>
      </data>)"));
    engine.bindDataSource(
        QStringLiteral("ds"),
        std::make_shared<TableDataSource>(QVector<QVariantMap>{
            {{"Name", QStringLiteral("很长很长很长很长很长很长很长很长的名称")}}, {{"Name", "短"}}}));
    const PreparedPage& page = engine.pages().first();
    // Returns the nth item with the given name, counting from 0, or a default item when there are
    // fewer matches.
    auto item = [&](const QString& name, int nth) {
        int seen = 0;
        for (const PreparedItem& it : page.items) {
            if (it.name == name && seen++ == nth)
                return it;
        }
        return PreparedItem{};
    };
    const PreparedItem a0 = item("a", 0), b0 = item("b", 0), c0 = item("c", 0), a1 = item("a", 1);
    EXPECT_GT(a0.lines.size(), 1) << "the long name wraps";
    EXPECT_GT(a0.rect.height(), 6.0);
    EXPECT_DOUBLE_EQ(b0.rect.height(), a0.rect.height())
        << "a band-stretched neighbour takes the band's height";
    EXPECT_DOUBLE_EQ(c0.rect.height(), 6.0) << "a fixed object keeps its height";
    EXPECT_DOUBLE_EQ(a1.rect.top(), a0.rect.bottom()) << "the next row starts below the stretched one";
    EXPECT_DOUBLE_EQ(a1.rect.height(), 6.0);
}

// A cell breaks only at a space or between two Chinese characters, never inside a number, a code, a
// plate, a telephone number or a date: a word wider than the cell shrinks the text until it fits, down
// to half its size; only a word too wide even then is broken.
TEST_F(ReportLayoutTest, ACellNeverBreaksInsideAWordButShrinksIt) {
    // The width includes 0.5 mm of padding on each side. Words that are too wide shrink below the
    // report's 9 points. The 46-character word cannot fit even at the 4.5-point floor, so it alone
    // is broken over several lines. With wrapping off, a word stays on one line at full size and
    // is cut at the edge.
    const struct {
        const char* text;
        double width; // mm, the cell's padding 0.5 on each side
        bool wrap;
        int lines;    // as printed; 0: several
        bool shrunk;  // in a smaller font than the report's 9 points
        bool atFloor; // at half the size
    } cases[] = {
        {"1,237.80", 10, true, 1, true, false},
        {"JS-20261216-0001", 20, true, 1, true, false},
        {"13800138000", 16, true, 1, true, false},
        {"1990-05-20", 14, true, 1, true, false},
        {"苏A12345", 10, true, 1, true, false},
        {"2026年1月5日", 14, true, 1, true, false},
        {"1,237.80", 40, true, 1, false, false},
        {"很长很长很长很长很长很长的名称", 20, true, 3, false, false}, // wraps between characters
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789ABCDEFGHIJ", 10, true, 0, true, true},
        {"JS-20261216-0001", 20, false, 1, false, false}, // one line, cut off at the edge
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ReportEngine cell;
        ASSERT_TRUE(cell.loadXml(report(QStringLiteral(R"(<band type="ReportTitle" height="6">
            <text name="cell" left="0" top="0" width="%1" height="6" stretch="text" wrap="%2">%3</text></band>)")
                                            .arg(c.width)
                                            .arg(c.wrap ? "true" : "false", QString::fromUtf8(c.text))),
                                 QStringLiteral("t")));
        const PreparedItem& item = cell.pages().first().items.first();
        if (c.lines > 0)
            EXPECT_EQ(item.lines.size(), c.lines) << item.lines.join('|').toStdString();
        else
            EXPECT_GT(item.lines.size(), 1) << item.lines.join('|').toStdString();
        // However the text is split into lines, the lines joined together must give back the
        // original text exactly.
        EXPECT_EQ(item.lines.join(QString()), QString::fromUtf8(c.text));
        EXPECT_EQ(item.font.pointSizeF() < 9, c.shrunk) << item.font.pointSizeF();
        EXPECT_EQ(item.font.pointSizeF() <= 4.5, c.atFloor) << item.font.pointSizeF();
    }
}

// On an endless page the height is not fixed: it grows to 3 mm top margin + 30 rows × 10 mm + 8 mm
// footer + 4 mm bottom margin = 315 mm. All thirty rows stay on one page, with the footer printed
// last.
TEST_F(ReportLayoutTest, EndlessPageGrowsWithItsContents) {
    ASSERT_TRUE(engine.loadXml(
        report(
            QStringLiteral(R"(
      <data dataset="ds"><band type="MasterData" height="10"><text left="0" top="0" width="40" height="5">[Name]</text></band></data>
      <band type="PageFooter" height="8"><text left="0" top="0" width="40" height="5">谢谢惠顾</text></band>)"),
            QStringLiteral(
                R"(<page width="58" height="100" endless="true" margin-left="2" margin-top="3" margin-right="2" margin-bottom="4"/>)")),
        QStringLiteral("receipt")));
    engine.bindDataSource(QStringLiteral("ds"), sales(30));
    ASSERT_EQ(engine.pageCount(), 1);
    EXPECT_DOUBLE_EQ(engine.pages().first().size.height(), 3 + 300 + 8 + 4);
    EXPECT_TRUE(engine.pages().first().text().endsWith(QStringLiteral("R30\n谢谢惠顾")));
}

// A band taller than the page is not dropped and does not stop the report. Each row gets a page of
// its own.
TEST_F(ReportLayoutTest, ABandTallerThanThePageStillPrintsAndTheReportGoesOn) {
    load(QStringLiteral(R"(
      <data dataset="ds"><band type="MasterData" height="500"><text left="0" top="0" width="40" height="5">[Name]</text></band></data>)"));
    engine.bindDataSource(QStringLiteral("ds"), sales(3));
    EXPECT_EQ(pageTexts(), (QStringList{"R1", "R2", "R3"}));
}

// Rows of zero height take no space, so 20000 rows never force a page break. The summary counts
// all of them.
TEST_F(ReportLayoutTest, ManyZeroHeightRowsStayOnOnePage) {
    load(QStringLiteral(R"(
      <data dataset="ds"><band type="MasterData" height="0"/></data>
      <band type="Summary" height="5"><text left="0" top="0" width="40" height="5">[COUNT(ds)]</text></band>)"));
    engine.bindDataSource(QStringLiteral("ds"), sales(20000));
    EXPECT_EQ(pageTexts(), QStringList{"20000"});
}

// A data band with no dataset prints once. An empty dataset prints neither its rows nor its header
// and footer.
TEST_F(ReportLayoutTest, DataBandWithoutDataSetPrintsOnceAndEmptyDataPrintsNothing) {
    load(QStringLiteral(R"(
      <data><band type="MasterData" height="5"><text left="0" top="0" width="40" height="5">一次</text></band></data>
      <data dataset="ds">
        <band type="Header" height="5"><text left="0" top="0" width="40" height="5">表头</text></band>
        <band type="MasterData" height="5"><text left="0" top="0" width="40" height="5">[Name]</text></band>
        <band type="Footer" height="5"><text left="0" top="0" width="40" height="5">表尾</text></band>
      </data>)"));
    engine.bindDataSource(QStringLiteral("ds"), sales(0));
    EXPECT_EQ(pageTexts(), QStringList{"一次"});
}

// The 5 mm page header leaves 85 mm, which holds two 30 mm rows but not three. Ten rows therefore
// take 5 pages. The total must already be right on page 1, so pages are counted before any page
// text is fixed.
TEST_F(ReportLayoutTest, TotalPagesIsKnownOnTheFirstPage) {
    load(QStringLiteral(R"(
      <band type="PageHeader" height="5"><text left="0" top="0" width="40" height="5">[Page#]/[TotalPages#]</text></band>
      <data dataset="ds"><band type="MasterData" height="30"/></data>)"));
    engine.bindDataSource(QStringLiteral("ds"), sales(10));
    const QStringList pages = pageTexts();
    // Two 30 mm rows fit between the header and the bottom margin.
    ASSERT_EQ(pages.size(), 5);
    for (int p = 0; p < 5; ++p)
        EXPECT_EQ(pages.at(p), QStringLiteral("%1/5").arg(p + 1));
}

// [Date] comes from the report time set here, not from the clock. It prints as yyyy-mm-dd by
// default. The format attribute uses "m" for the month and prints numbers without leading zeros.
TEST_F(ReportLayoutTest, DateAndTimeComeFromTheReportTime) {
    load(QStringLiteral(R"(<band type="ReportTitle" height="5">
        <text left="0" top="0" width="40" height="5">[Date]</text>
        <text left="40" top="0" width="40" height="5" format="yyyy年m月d日">[Date]</text></band>)"));
    engine.setReportTime(QDateTime(QDate(2024, 2, 29), QTime(8, 30)));
    EXPECT_EQ(allText(), QStringLiteral("2024-02-29\n2024年2月29日"));
}

} // namespace
} // namespace report
