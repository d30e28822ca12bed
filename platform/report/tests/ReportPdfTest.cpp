/*
 * Tests the report engine end to end with a bill template that has a title, a repeated page
 * header, a master band, a linked detail band with a summed footer, and a page-number footer.
 * SetUp loads the template, sets the PrintTitle variable and binds one master row for bill 7. Each
 * test then binds its own detail rows through bindLines before it exports or prints. The PDF is
 * read back page by page with pdfPages and checked by text search. Every output file goes in the
 * fixture's temporary directory.
 */
#include "PdfText.h"
#include "QtPrinters.h"
#include "ReportEngine.h"
#include "TableDataSource.h"

#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace report {
namespace {

using testsupport::pdfPages;
using testsupport::pdfText;

// A bill with its lines: master data, detail band, sums in the footer, page numbers.
const char* BillTemplate = R"(<?xml version="1.0" encoding="UTF-8"?>
<report name="bill">
  <page size="A4" margin-left="10" margin-top="10" margin-right="10" margin-bottom="10"/>
  <band type="ReportTitle" height="12">
    <text name="memTitle" left="0" top="0" width="190" height="10" font-size="14" bold="true" align="center">[PrintTitle]消费结算单</text>
  </band>
  <band type="PageHeader" height="6">
    <text left="0" top="0" width="100" height="6">项目名称</text>
    <text left="100" top="0" width="40" height="6" align="right">金额</text>
  </band>
  <data dataset="dbMasterData">
    <band type="MasterData" height="8">
      <text left="0" top="0" width="90" height="6">单号：[BillNumber]</text>
      <text left="90" top="0" width="90" height="6">车牌：[dbMasterData."VehicleNumber"]</text>
    </band>
    <data dataset="dsDetail" master-fields="BillID" detail-fields="BillID">
      <band type="DetailData" height="6">
        <text left="0" top="0" width="100" height="6">[ServiceName]</text>
        <text left="100" top="0" width="40" height="6" align="right" format="#,##0.00">[dsDetail."iMoney"]</text>
      </band>
      <band type="Footer" height="6">
        <text left="0" top="0" width="100" height="6">合计</text>
        <text left="100" top="0" width="40" height="6" align="right" format="#,##0.00">[SUM(&lt;dsDetail."iMoney"&gt;)]</text>
      </band>
    </data>
  </data>
  <band type="PageFooter" height="6">
    <text left="150" top="0" width="40" height="6" align="right">[Page]/[TotalPages]</text>
  </band>
</report>
)";

class ReportPdfTest : public ::testing::Test {
protected:
    // The loaded template must be in place before any binding, so a load failure stops the test
    // and shows the engine's error text. PrintTitle fills the [PrintTitle] prefix, so the expected
    // title is the variable followed by the fixed title text.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(engine.loadXml(BillTemplate, QStringLiteral("bill"))) << engine.errorText().toStdString();
        engine.setVariable(QStringLiteral("PrintTitle"), QStringLiteral("宏达汽修"));
        engine.bindDataSource(
            QStringLiteral("dbMasterData"),
            std::make_shared<TableDataSource>(QVector<QVariantMap>{
                {{"BillID", 7}, {"BillNumber", "JS-20240301-0001"}, {"VehicleNumber", "粤B12345"}}}));
    }

    // Adds count rows for bill 7, each with an amount of 1234.5, so the footer sum is count ×
    // 1234.5. For example, 3 lines give 3703.5, which prints as 3,703.50.
    void bindLines(int count) {
        QVector<QVariantMap> rows;
        for (int i = 1; i <= count; ++i)
            rows.append(
                {{"BillID", 7}, {"ServiceName", QStringLiteral("项目%1").arg(i)}, {"iMoney", 1234.5}});
        // This row belongs to bill 8, so the BillID master/detail link must keep it off the bill 7
        // page.
        rows.append({{"BillID", 8}, {"ServiceName", QStringLiteral("别的单据")}, {"iMoney", 99}});
        engine.bindDataSource(QStringLiteral("dsDetail"), std::make_shared<TableDataSource>(rows));
    }

    QString pdf() const { return dir.filePath(QStringLiteral("out.pdf")); }

    QTemporaryDir dir;
    ReportEngine engine;
};

// With three lines the bill fits on one page, so [Page]/[TotalPages] must print as 1/1 and the
// footer as 3,703.50.
TEST_F(ReportPdfTest, PrintsFieldsChineseTextSumsAndPageNumbers) {
    bindLines(3);
    ASSERT_TRUE(engine.exportPdf(pdf())) << engine.errorText().toStdString();
    const QStringList pages = pdfPages(pdf());
    ASSERT_EQ(pages.size(), 1) << pdfText(pdf()).toStdString();
    const QString text = pages.first();
    for (const char* expected : {"宏达汽修消费结算单", "单号：JS-20240301-0001", "车牌：粤B12345", "项目1",
                                 "项目3", "1,234.50", "合计", "3,703.50", "1/1"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    // The detail rows are those of the master row only.
    EXPECT_FALSE(text.contains(QStringLiteral("别的单据")));
    // Beyond the visible output, the run is expected to record no warnings at all.
    EXPECT_TRUE(engine.warnings().isEmpty()) << engine.warnings().join('\n').toStdString();
}

// A hundred lines must spill over at least two pages. The page header repeats on each page, the
// title prints only on the first, and every footer shows its own page number over the real total.
TEST_F(ReportPdfTest, ManyRowsBreakPagesAndRepeatThePageHeader) {
    bindLines(100);
    ASSERT_TRUE(engine.exportPdf(pdf()));
    const QStringList pages = pdfPages(pdf());
    ASSERT_GE(pages.size(), 2);
    const int total = int(pages.size());
    int rowsSeen = 0;
    for (int p = 0; p < total; ++p) {
        const QString& text = pages.at(p);
        EXPECT_TRUE(text.contains(QStringLiteral("项目名称"))) << "page " << p + 1;
        EXPECT_TRUE(text.contains(QStringLiteral("%1/%2").arg(p + 1).arg(total))) << text.toStdString();
        EXPECT_EQ(text.contains(QStringLiteral("消费结算单")), p == 0) << "the title prints once";
        // Each detail row prints 1,234.50 once, so the per-page counts must add up to exactly 100.
        // The footer's 123,450.00 does not contain that string.
        rowsSeen += int(text.count(QStringLiteral("1,234.50")));
    }
    EXPECT_EQ(rowsSeen, 100);
    EXPECT_TRUE(pages.last().contains(QStringLiteral("123,450.00")));
    // No row is lost or doubled across a page break.
    for (int i : {1, 40, 41, 42, 43, 44, 45, 46, 47, 99, 100}) {
        // The trailing whitespace keeps 项目1 from also matching inside 项目10 or 项目100.
        const QRegularExpression row(QStringLiteral("项目%1\\s").arg(i));
        int hits = 0;
        for (const QString& page : pages)
            hits += int(page.count(row));
        EXPECT_EQ(hits, 1) << "row " << i;
    }
}

// Sixty lines give two pages, and the printer is limited to the second one. The one page that
// comes out must still show the full total (2/2) and must not show the title, which prints only on
// page 1.
TEST_F(ReportPdfTest, PrintsThroughAPrinter) {
    bindLines(60);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf());
    printer.setPrintRange(QPrinter::PageRange);
    printer.setFromTo(2, 2);
    ASSERT_TRUE(engine.print(&printer));
    const QStringList pages = pdfPages(pdf());
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages.first().contains(QStringLiteral("2/2"))) << pages.first().toStdString();
    EXPECT_FALSE(pages.first().contains(QStringLiteral("消费结算单")));
}

// Writing into a folder that does not exist must make exportPdf return false and leave the failure
// reason in errorText.
TEST_F(ReportPdfTest, UnwritablePathFailsWithTheReason) {
    bindLines(1);
    EXPECT_FALSE(engine.exportPdf(dir.filePath(QStringLiteral("no/such/folder/out.pdf"))));
    EXPECT_TRUE(engine.errorText().contains(QStringLiteral("无法写入文件")))
        << engine.errorText().toStdString();
}

} // namespace
} // namespace report
