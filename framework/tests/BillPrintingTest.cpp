// The heading every bill printout shares: the logo's box from the image's size, the print title in
// front of the title memo, both on a small template read back from its PDF.
#include "BillPrinting.h"

#include "ClientDataSet.h"
#include "DisplayFormat.h"
#include "FieldBuilders.h"
#include "PdfText.h"
#include "ReportEngine.h"
#include "ReportTemplate.h"

#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct LogoCase {
    QSize image, box, expected;
};

TEST(BillPrintingTest, TheLogoBoxFollowsTheImagesSize) {
    const LogoCase cases[] = {
        {{200, 100}, {100, 50}, {100, 50}}, // wider than high: the box's width, proportional height
        {{400, 300}, {100, 50}, {93, 70}},  // that height beyond 70: height 70, proportional width
        {{40, 30}, {100, 50}, {40, 30}},    // lower than the box: its own size
        {{80, 80}, {100, 50}, {70, 70}},    // square and at least as high
        {{60, 120}, {100, 50}, {35, 70}},   // higher than wide
        {{90, 60}, {100, 50}, {100, 50}},   // as high but narrower than the box: as designed
        {{0, 0}, {100, 50}, {100, 50}},     // no image: as designed
    };
    for (const LogoCase& c : cases)
        EXPECT_EQ(FitLogoBox(c.image, c.box), c.expected)
            << c.image.width() << "x" << c.image.height() << " in " << c.box.width() << "x" << c.box.height();
}

// The A4 sheets' rule: each row of its table, image W x H in a box VW x VH.
TEST(BillPrintingTest, TheA4LogoBoxFollowsItsTable) {
    const LogoCase cases[] = {
        {{300, 100}, {200, 150}, {300, 100}}, // VH > H, VW <= W: the image's own size
        {{100, 40}, {200, 150}, {100, 40}},   // VH > H, VW > W: the same
        {{80, 80}, {100, 50}, {70, 70}},      // square, not lower than the box: 70 x 70
        {{80, 80}, {60, 90}, {80, 80}},       // square, the box higher: its own size
        {{300, 100}, {200, 80}, {200, 66}},   // wider, VW <= W: t = 66, the height t
        {{400, 300}, {200, 50}, {93, 70}},    // wider, VW <= W, t = 150 > 70: 70 high
        {{300, 200}, {400, 90}, {105, 70}},   // wider, VW > W, t = 133 > 70: 70 high
        {{160, 100}, {300, 50}, {300, 62}},   // wider, VW > W, t = 62, VH < t: the height t
        {{300, 100}, {400, 80}, {240, 80}},   // wider, VW > W, t = 33, VH >= t: W / H x VH wide
        {{60, 120}, {50, 100}, {35, 70}},     // higher, VW <= W: 70 high
        {{40, 60}, {50, 30}, {46, 70}},       // higher, VW > W, t = 75 > 70: 70 high
        {{40, 50}, {50, 30}, {50, 62}},       // higher, VW > W, t = 62: the height t
        {{0, 0}, {100, 50}, {100, 50}},       // no image: as designed
    };
    for (const LogoCase& c : cases)
        EXPECT_EQ(FitA4LogoBox(c.image, c.box), c.expected)
            << c.image.width() << "x" << c.image.height() << " in " << c.box.width() << "x" << c.box.height();
}

TEST(BillPrintingTest, TheHeadingGetsThePrintTitleAndTheLogo) {
    QTemporaryDir dir;
    const QString logo = dir.filePath(QStringLiteral("logo.png"));
    QImage image(400, 300, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(logo));
    const QByteArray xml = R"(<report name="t" version="1" font-family="WenQuanYi Micro Hei" font-size="9">
  <page size="A4" orientation="portrait"/>
  <band type="ReportTitle" name="ReportTitle" height="30">
    <picture name="pictLogo" left="0" top="0" width="26.4583" height="13.2292"/>
    <text name="memTitle" left="40" top="0" width="150" height="10">其它出库单</text>
  </band>
</report>)";
    const struct {
        const char* printName;
        QString logoPath;
        const char* title;
        QSizeF box; // mm
    } cases[] = {
        {"其它出库单", logo, "星光汽车其它出库单", {93 * 25.4 / 96, 70 * 25.4 / 96}},
        {"其它入库单", logo, "其它出库单", {93 * 25.4 / 96, 70 * 25.4 / 96}}, // another bill's title stays
        {"其它出库单", dir.filePath(QStringLiteral("gone.png")), "星光汽车其它出库单", {26.4583, 13.2292}},
    };
    for (const auto& c : cases) {
        report::ReportEngine engine;
        ASSERT_TRUE(engine.loadXml(xml, QStringLiteral("t"))) << engine.errorText().toStdString();
        FillBillHeading(engine, QString::fromUtf8(c.printName), QStringLiteral(" 星光汽车 "), c.logoPath);
        const report::ReportObject* picture = engine.findObject(QStringLiteral("PICTLOGO"));
        ASSERT_NE(picture, nullptr);
        EXPECT_NEAR(picture->rect.width(), c.box.width(), 0.01) << c.printName;
        EXPECT_NEAR(picture->rect.height(), c.box.height(), 0.01) << c.printName;
        EXPECT_EQ(picture->file.isEmpty(), !QFile::exists(c.logoPath));
        EXPECT_TRUE(testsupport::printedText(engine).contains(QString::fromUtf8(c.title)))
            << testsupport::printedText(engine).toStdString();
    }
}

// An editor's header data set holds every bill of its list; the printout is the bill on screen, its
// current row, in the template's header fields and in the variables alike.
TEST(BillPrintingTest, TheHeaderIsTheDocumentOnScreenNotTheListsFirst) {
    db::ClientDataSet bills;
    bills.setFieldDefs({fielddefs::text("BillNumber", 20), fielddefs::text("ClientName", 40),
                        fielddefs::money("TotalMoney")});
    bills.createDataSet();
    const std::tuple<const char*, const char*, double> rows[] = {{"JS-20260105-0001", "张先生", 652.3},
                                                                 {"JS-20260105-0003", "王女士", 170},
                                                                 {"JS-20260105-0004", "李四", 88}};
    for (const auto& [number, client, total] : rows) {
        bills.append();
        bills.setValue(QStringLiteral("BillNumber"), QString::fromUtf8(number));
        bills.setValue(QStringLiteral("ClientName"), QString::fromUtf8(client));
        bills.setValue(QStringLiteral("TotalMoney"), total);
        bills.post();
    }
    const QByteArray xml = R"(<report name="t" version="1" font-family="WenQuanYi Micro Hei" font-size="9">
  <band type="ReportTitle" height="12">
    <text left="0" top="0" width="150" height="6">单号：[dbMasterData."BillNumber"] 客户：[dbMasterData."ClientName"]</text>
    <text left="0" top="6" width="150" height="6">应收：[TotalMoney]</text>
  </band>
  <data dataset="dbMasterData">
    <band type="MasterData" height="6"><text left="0" top="0" width="150" height="6">行：[BillNumber]</text></band>
  </data>
</report>)";
    for (int current : {1, 0, 2}) {
        bills.moveTo(current);
        report::ReportEngine engine;
        ASSERT_TRUE(engine.loadXml(xml, QStringLiteral("t"))) << engine.errorText().toStdString();
        BindBillHeader(engine, QStringLiteral("dbMasterData"), bills);
        const QString text = testsupport::printedText(engine);
        for (int row = 0; row < 3; ++row) {
            const QString number = QString::fromUtf8(std::get<0>(rows[row]));
            const QString client = QString::fromUtf8(std::get<1>(rows[row]));
            EXPECT_EQ(text.contains(number), row == current) << number.toStdString() << "\n"
                                                             << text.toStdString();
            EXPECT_EQ(text.contains(client), row == current) << client.toStdString();
        }
        EXPECT_EQ(text.count(QStringLiteral("行：")), 1) << "one document, one row";
        EXPECT_TRUE(text.contains(QStringLiteral("应收：") +
                                  db::DisplayFormat::plainNumber(std::get<2>(rows[current]))))
            << text.toStdString();
        EXPECT_TRUE(engine.warnings().isEmpty()) << engine.warnings().join('\n').toStdString();
    }
}

} // namespace
