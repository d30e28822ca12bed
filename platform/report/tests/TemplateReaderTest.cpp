/*
 * Tests TemplateReader in two ways. One test reads a template that uses every element and
 * attribute of the format and checks the parsed tree field by field. A parameterized suite feeds
 * malformed inputs and checks that read returns nothing. It also checks that errorText starts with
 * "line " and contains a fragment naming the problem. read returns a result that tests as true on
 * success and is used through ->, while errorText holds the reason on failure.
 */
#include "TemplateReader.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace report {
namespace {

TEST(TemplateReader, ReadsEveryPartOfTheFormat) {
    const QByteArray xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<report name="样例" font-family="SimSun" font-size="10">
  <page size="A5" orientation="landscape" margin-left="5" margin-top="6" margin-right="7" margin-bottom="8"/>
  <variable name="PrintFoot">谢谢惠顾</variable>
  <band type="ReportTitle" name="Title" height="12">
    <text name="memTitle" left="1" top="2" width="100" height="10" font-size="16" bold="true" italic="true"
          underline="true" color="#FF0000" align="center" valign="top" frame="left,bottom" frame-width="0.5"
          frame-color="blue" fill="#EEEEEE" wrap="false" stretch="band" padding="1" format="0.00">[PrintTitle]结算单</text>
    <picture name="pictLogo" left="150" top="0" width="30" height="12" file="[LogoPath]" scale="fit" center="true"/>
    <line x1="0" y1="11.5" x2="190" y2="11.5" width="0.3" color="gray"/>
  </band>
  <band type="PageHeader" height="6"/>
  <data name="Master" dataset="dbMasterData">
    <band type="Header" height="5" repeat="true"/>
    <group condition="[dbMasterData.&quot;DeptName&quot;]">
      <band type="GroupHeader" height="5"/>
      <band type="GroupFooter" height="5"/>
    </group>
    <band type="MasterData" height="6"/>
    <data name="Lines" dataset="dsDetail" master-fields="BillID" detail-fields="BillID">
      <band type="DetailData" height="5"/>
      <band type="Footer" height="5"/>
    </data>
    <band type="Footer" height="5"/>
  </data>
  <band type="Summary" height="10"/>
  <band type="PageFooter" height="8" visible="false"/>
</report>)";
    TemplateReader reader;
    const auto t = reader.read(xml);
    ASSERT_TRUE(t) << reader.errorText().toStdString();
    EXPECT_EQ(t->name, QStringLiteral("样例"));
    EXPECT_EQ(t->fontFamily, QStringLiteral("SimSun"));
    EXPECT_DOUBLE_EQ(t->fontSize, 10);
    // A5 is 148 by 210 mm, and landscape swaps the sides, so the width becomes 210.
    EXPECT_DOUBLE_EQ(t->page.size.width(), 210); // A5 turned
    EXPECT_DOUBLE_EQ(t->page.size.height(), 148);
    // The four margin attributes map onto QMarginsF in left, top, right, bottom order.
    EXPECT_EQ(t->page.margins, QMarginsF(5, 6, 7, 8));
    EXPECT_EQ(t->variables.value(QStringLiteral("PrintFoot")).toString(), QStringLiteral("谢谢惠顾"));

    ASSERT_TRUE(t->title);
    // Objects keep their document order: the text, then the picture, then the line.
    ASSERT_EQ(t->title->objects.size(), 3);
    const ReportObject& memo = t->title->objects.at(0);
    EXPECT_EQ(memo.kind, ReportObject::Kind::Text);
    EXPECT_EQ(memo.rect, QRectF(1, 2, 100, 10));
    EXPECT_EQ(memo.text, QStringLiteral("[PrintTitle]结算单"));
    EXPECT_TRUE(memo.bold && memo.italic && memo.underline);
    EXPECT_EQ(memo.color, QColor(255, 0, 0));
    // The separate align and valign attributes combine into one set of alignment flags.
    EXPECT_EQ(memo.alignment, Qt::AlignHCenter | Qt::AlignTop);
    // The comma-separated frame list becomes a set of side flags.
    EXPECT_EQ(memo.frameSides, ReportObject::FrameLeft | ReportObject::FrameBottom);
    EXPECT_FALSE(memo.wordWrap);
    EXPECT_EQ(memo.stretch, ReportObject::Stretch::Band);
    EXPECT_EQ(memo.format, QStringLiteral("0.00"));
    const ReportObject& logo = t->title->objects.at(1);
    EXPECT_EQ(logo.kind, ReportObject::Kind::Picture);
    EXPECT_EQ(logo.scale, ReportObject::Scale::Fit);
    EXPECT_TRUE(logo.center);
    // A line object keeps its two end points as given, in millimetres like every other coordinate
    // here.
    EXPECT_EQ(t->title->objects.at(2).line, QLineF(0, 11.5, 190, 11.5));

    // Only top-level data elements are listed here. The nested Lines data is stored in the
    // master's details.
    ASSERT_EQ(t->data.size(), 1u);
    const DataBand& master = t->data.front();
    EXPECT_EQ(master.dataSet, QStringLiteral("dbMasterData"));
    ASSERT_TRUE(master.header);
    EXPECT_TRUE(master.header->repeat);
    ASSERT_EQ(master.groups.size(), 1u);
    // The condition is stored as raw text, with &quot; already turned back into quote marks, and
    // is not evaluated while reading.
    EXPECT_EQ(master.groups.front().condition, QStringLiteral("[dbMasterData.\"DeptName\"]"));
    EXPECT_TRUE(master.groups.front().header && master.groups.front().footer);
    EXPECT_EQ(master.rows.type, ReportBand::Type::MasterData);
    ASSERT_EQ(master.details.size(), 1u);
    EXPECT_EQ(master.details.front().rows.type, ReportBand::Type::DetailData);
    EXPECT_EQ(master.details.front().masterFields, QStringList{QStringLiteral("BillID")});
    // The Footer after the nested data belongs to the master. The Footer inside the nested data
    // belongs to the detail.
    EXPECT_TRUE(master.footer);
    EXPECT_TRUE(t->summary);
    ASSERT_TRUE(t->pageFooter);
    EXPECT_FALSE(t->pageFooter->visible);
}

// One malformed template, with a label that names the case in failure output.
struct BadCase {
    const char* label;
    const char* xml;
    const char* error; // part of the error text
};

class TemplateReaderErrors : public ::testing::TestWithParam<BadCase> {};

// Every rejection must return nothing, begin with "line " and mention the expected fragment, so a
// user can find the fault in the file.
TEST_P(TemplateReaderErrors, RejectsWithALineNumberedReason) {
    const BadCase& c = GetParam();
    TemplateReader reader;
    EXPECT_FALSE(reader.read(QByteArray(c.xml))) << c.label;
    EXPECT_TRUE(reader.errorText().startsWith(QStringLiteral("line "))) << reader.errorText().toStdString();
    EXPECT_TRUE(reader.errorText().contains(QString::fromUtf8(c.error)))
        << c.label << ": " << reader.errorText().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TemplateReaderErrors,
    ::testing::Values(
        BadCase{"empty", "", "line 1"}, BadCase{"only a comment", "<!-- nothing -->", "line 1"},
        BadCase{"not XML", "<report><band", "line"}, BadCase{"wrong root", "<html/>", "<report>"},
        BadCase{"unknown element", "<report><table/></report>", "unknown element <table>"},
        BadCase{"misspelt attribute", "<report><band type=\"Summary\" heigth=\"5\"/></report>",
                "unknown attribute"},
        BadCase{"unknown band type", "<report><band type=\"Middle\" height=\"5\"/></report>",
                "unknown band type"},
        BadCase{"band without height", "<report><band type=\"Summary\"/></report>", "height"},
        BadCase{"negative height", "<report><band type=\"Summary\" height=\"-1\"/></report>", "height"},
        BadCase{"two page headers",
                "<report><band type=\"PageHeader\" height=\"5\"/><band type=\"PageHeader\" "
                "height=\"5\"/></report>",
                "one band of each kind"},
        BadCase{"data band outside data", "<report><band type=\"MasterData\" height=\"5\"/></report>",
                "<data>"},
        BadCase{"data without rows", "<report><data dataset=\"a\"/></report>", "MasterData or DetailData"},
        BadCase{"footer before rows",
                "<report><data dataset=\"a\"><band type=\"Footer\" height=\"5\"/></data></report>", "Footer"},
        BadCase{"unequal link fields",
                "<report><data dataset=\"a\"><band type=\"MasterData\" height=\"5\"/>"
                "<data dataset=\"b\" master-fields=\"x,y\" detail-fields=\"x\"><band type=\"DetailData\" "
                "height=\"5\"/></data></data></report>",
                "as many fields"},
        BadCase{"unknown page size", "<report><page size=\"A99\"/></report>", "page size"},
        BadCase{"margins eat the page",
                "<report><page width=\"50\" margin-left=\"30\" margin-right=\"30\"/></report>", "margins"},
        BadCase{"not a number",
                "<report><band type=\"Summary\" height=\"5\"><text left=\"x\"/></band></report>", "left"},
        BadCase{"infinite number",
                "<report><band type=\"Summary\" height=\"5\"><text width=\"inf\"/></band></report>", "width"},
        BadCase{"bad colour",
                "<report><band type=\"Summary\" height=\"5\"><text color=\"no-such\"/></band></report>",
                "colour"},
        BadCase{"bad boolean",
                "<report><band type=\"Summary\" height=\"5\"><text bold=\"maybe\"/></band></report>", "bold"},
        BadCase{"markup inside text",
                "<report><band type=\"Summary\" height=\"5\"><text><b>x</b></text></band></report>", "line"},
        BadCase{"data nested too deep",
                "<report><data><band type=\"MasterData\" height=\"1\"/><data><band type=\"DetailData\" "
                "height=\"1\"/>"
                "<data><band type=\"DetailData\" height=\"1\"/><data><band type=\"DetailData\" height=\"1\"/>"
                "<data><band type=\"DetailData\" height=\"1\"/><data><band type=\"DetailData\" height=\"1\"/>"
                "<data><band type=\"DetailData\" height=\"1\"/><data><band type=\"DetailData\" height=\"1\"/>"
                "<data><band type=\"DetailData\" "
                "height=\"1\"/></data></data></data></data></data></data></data></data>"
                "</data></report>",
                "nested more than 8"},
        BadCase{"unknown object", "<report><band type=\"Summary\" height=\"5\"><shape/></band></report>",
                "unknown object"}));

} // namespace
} // namespace report
