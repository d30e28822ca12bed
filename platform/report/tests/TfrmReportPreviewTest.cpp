/*
 * Tests the preview form against an engine whose 100 mm page with 5 mm margins leaves 90 mm. Each
 * MasterData band is 30 mm high, so three rows fit on a page, and seven rows give pages of 3, 3
 * and 1. Child widgets are found by object name. The askPdfPath, askPrinter and showMessage hooks
 * are replaced with lambdas so that no dialog or message box opens.
 */
#include "TfrmReportPreview.h"

#include "PdfText.h"
#include "QtPrinters.h"
#include "ReportEngine.h"
#include "TableDataSource.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QPrinter>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

namespace report {
namespace {

class TfrmReportPreviewTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(engine.loadXml(R"(<report name="预览">
          <page width="100" height="100" margin-left="5" margin-top="5" margin-right="5" margin-bottom="5"/>
          <data dataset="ds"><band type="MasterData" height="30"><text left="0" top="0" width="80" height="5">[Name]</text></band></data>
        </report>)",
                                   QStringLiteral("预览")));
        QVector<QVariantMap> rows;
        for (int i = 1; i <= 7; ++i)
            rows.append({{"Name", QStringLiteral("行%1").arg(i)}});
        engine.bindDataSource(QStringLiteral("ds"), std::make_shared<TableDataSource>(rows));
        ASSERT_EQ(engine.pageCount(), 3);
    }
    // findChild searches the whole widget tree below the form and returns null when no child has
    // that object name.
    template <typename T> T* child(TfrmReportPreview& form, const char* name) {
        return form.findChild<T*>(QLatin1String(name));
    }

    ReportEngine engine;
};

// currentPage counts from 0 while the label counts from 1. Moving past either end, by a button,
// nextPage or showPage(-5), leaves the page clamped to the valid range 0 to 2.
TEST_F(TfrmReportPreviewTest, NavigatesPagesWithinBounds) {
    TfrmReportPreview form(&engine);
    auto* label = child<QLabel>(form, "lblPageNo");
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), QStringLiteral("1 / 3"));
    EXPECT_FALSE(child<QToolButton>(form, "btnPrior")->isEnabled());
    child<QToolButton>(form, "btnNext")->click();
    EXPECT_EQ(form.currentPage(), 1);
    child<QToolButton>(form, "btnLast")->click();
    EXPECT_EQ(form.currentPage(), 2);
    EXPECT_EQ(label->text(), QStringLiteral("3 / 3"));
    EXPECT_FALSE(child<QToolButton>(form, "btnNext")->isEnabled());
    form.nextPage();
    EXPECT_EQ(form.currentPage(), 2) << "no page after the last";
    child<QToolButton>(form, "btnFirst")->click();
    EXPECT_EQ(form.currentPage(), 0);
    form.showPage(-5);
    EXPECT_EQ(form.currentPage(), 0);
}

// The zoom combo and setZoom stay in step both ways. The 2-pixel tolerance allows for rounding the
// scaled image size.
TEST_F(TfrmReportPreviewTest, ZoomScalesThePageImage) {
    TfrmReportPreview form(&engine);
    const QSize normal = form.pageImageSize();
    ASSERT_GT(normal.width(), 0);
    auto* zoom = child<QComboBox>(form, "cboZoom");
    zoom->setCurrentIndex(zoom->findText(QStringLiteral("200%")));
    EXPECT_DOUBLE_EQ(form.zoom(), 2.0);
    EXPECT_NEAR(form.pageImageSize().width(), normal.width() * 2, 2);
    form.setZoom(0.5);
    EXPECT_EQ(zoom->currentText(), QStringLiteral("50%"));
    EXPECT_NEAR(form.pageImageSize().width(), normal.width() / 2.0, 2);
}

// askPdfPath is offered the report name plus .pdf. Whatever path it returns is used exactly as
// given, with no suffix added. The print hook sends the output to a PDF file, and page 3 holds row
// 7 by the 3, 3, 1 split. A write failure reaches the user only through showMessage, exactly once.
TEST_F(TfrmReportPreviewTest, PdfAndPrintButtonsGoThroughTheirSeams) {
    QTemporaryDir dir;
    TfrmReportPreview form(&engine);
    QStringList messages;
    form.showMessage = [&](const QString& m) { messages.append(m); };
    QString proposed;
    form.askPdfPath = [&](const QString& p) {
        proposed = p;
        return dir.filePath(QStringLiteral("导出"));
    };
    child<QToolButton>(form, "btnExportPdf")->click();
    EXPECT_EQ(proposed, QStringLiteral("预览.pdf"));
    // Written where the save dialog said, which added any suffix itself.
    const QString pdf = dir.filePath(QStringLiteral("导出"));
    ASSERT_TRUE(QFileInfo::exists(pdf));
    EXPECT_FALSE(QFileInfo::exists(pdf + QStringLiteral(".pdf")));
    EXPECT_EQ(testsupport::pdfPages(pdf).size(), 3);

    const QString printed = dir.filePath(QStringLiteral("printed.pdf"));
    form.askPrinter = [&](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printed);
        return true;
    };
    child<QToolButton>(form, "btnPrint")->click();
    const QStringList pages = testsupport::pdfPages(printed);
    ASSERT_EQ(pages.size(), 3);
    EXPECT_TRUE(pages.at(2).contains(QStringLiteral("行7")));

    form.askPdfPath = [&](const QString&) { return dir.filePath(QStringLiteral("missing/folder/x.pdf")); };
    child<QToolButton>(form, "btnExportPdf")->click();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().contains(QStringLiteral("无法写入文件")));
}

} // namespace
} // namespace report
