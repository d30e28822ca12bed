/*
 * Tests for ReportEngine's loading, object, picture and variable behaviour. Each test works on its
 * own engine, loaded from the report folder, a temporary file or an inline XML string. The test
 * then changes objects or variables and reads engine.pages() again, which shows the prepared pages
 * reflect changes made after loading. The cases cover error texts for missing or damaged
 * templates, template names that would reach outside the report folder, case-insensitive object
 * and variable names, picture scaling modes and picture paths.
 */
#include "ReportEngine.h"

#include "GridReport.h"
#include "QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace report {
namespace {

// ASSERT_TRUE inside a void helper returns from the helper only. The calling test then goes on and
// fails later, when the file it needs is missing.
void writeFile(const QString& path, const QByteArray& data) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

TEST(ReportEngineLoad, MissingTemplateGivesTheInformationText) {
    ReportEngine engine;
    // A missing template must leave the engine unloaded. Preparing and exporting then fail instead
    // of printing an empty report.
    EXPECT_FALSE(engine.loadTemplate(QStringLiteral("消费结算-A4三分页不存在")));
    EXPECT_EQ(engine.errorText(),
              QStringLiteral("【消费结算-A4三分页不存在】打印格式不存在，请联系管理员增加此打印格式！"));
    EXPECT_FALSE(engine.isLoaded());
    EXPECT_FALSE(engine.prepare());
    EXPECT_FALSE(engine.exportPdf(QDir::temp().filePath(QStringLiteral("never.pdf"))));
}

// Every name below must be refused with the plain missing-template text, including a file that
// really exists outside the folder, so a name can never pick up a template elsewhere. The names
// are a relative path to an existing file outside the folder, parent references with either slash,
// and an empty name.
TEST(ReportEngineLoad, TemplateNamesNeverLeaveTheReportFolder) {
    QTemporaryDir dir;
    writeFile(dir.filePath(QStringLiteral("x.fr3")), "<report name=\"x\"/>");
    const QString outside =
        QDir(ReportEngine::reportFolder()).relativeFilePath(dir.filePath(QStringLiteral("x")));
    ReportEngine engine;
    for (const QString& name : {outside, QStringLiteral("../x"), QStringLiteral("..\\x"), QString()}) {
        EXPECT_FALSE(engine.loadTemplate(name)) << name.toStdString();
        EXPECT_EQ(engine.errorText(), ReportEngine::missingTemplateText(name));
    }
}

// The template's title comes from its name, and the file lies under the report folder.
TEST(ReportEngineLoad, ShippedGridTemplateIsBesideTheProgram) {
    ReportEngine engine;
    ASSERT_TRUE(engine.loadTemplate(GridReport::templateName())) << engine.errorText().toStdString();
    EXPECT_EQ(engine.title(), GridReport::templateName());
    EXPECT_TRUE(QFileInfo::exists(ReportEngine::templatePath(GridReport::templateName())));
}

TEST(ReportEngineLoad, DamagedTemplateNamesItselfAndTheLine) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("坏模板.fr3"));
    writeFile(path, "<report>\n<band type=\"Summary\" height=\"5\">\n<text left=\"oops\"/></band></report>");
    ReportEngine engine;
    EXPECT_FALSE(engine.loadFile(path));
    EXPECT_TRUE(engine.errorText().startsWith(QStringLiteral("【坏模板】打印格式有误：line 3")))
        << engine.errorText().toStdString();
}

// The prepared text drops the trailing space of " 消费结算单 " but keeps the leading one. Object names
// are matched case-insensitively. Text set through setObjectText prints literally, so "[x]" is not
// evaluated, and an unknown name returns false.
TEST(ReportEngineObjects, NamedMemosAreFilledBeforePrinting) {
    ReportEngine engine;
    ASSERT_TRUE(engine.loadXml(R"(<report><band type="ReportTitle" height="10">
        <text name="memTitle" left="0" top="0" width="100" height="5"> 消费结算单 </text>
        <text name="memPrintFoot" left="0" top="5" width="100" height="5"/></band></report>)",
                               QStringLiteral("t")));
    // The page text is read again after each change, which shows pages() reflects edits made to
    // objects after loading.
    EXPECT_EQ(engine.pages().first().text(), QStringLiteral(" 消费结算单"));
    ReportObject* title = engine.findObject(QStringLiteral("MEMTITLE"));
    ASSERT_TRUE(title);
    if (title->text.trimmed() == QStringLiteral("消费结算单"))
        title->text = QStringLiteral("宏达汽修") + title->text.trimmed();
    EXPECT_TRUE(engine.setObjectText(QStringLiteral("MEMPRINTFOOT"), QStringLiteral("谢谢惠顾[x]")));
    EXPECT_FALSE(engine.setObjectText(QStringLiteral("memNone"), QStringLiteral("x")));
    EXPECT_EQ(engine.pages().first().text(), QStringLiteral("宏达汽修消费结算单\n谢谢惠顾[x]"));
}

// Pictures: 96 pixels print as 25.4 mm.
struct PictureCase {
    const char* label;
    const char* scale;
    QSize pixels;
    QSizeF box;   // mm
    QSizeF shown; // mm
};

class ReportEnginePicture : public ::testing::TestWithParam<PictureCase> {};

TEST_P(ReportEnginePicture, ScalesAsTheModeSays) {
    const PictureCase& c = GetParam();
    QTemporaryDir dir;
    const QString logo = dir.filePath(QStringLiteral("logo.png"));
    QImage img(c.pixels, QImage::Format_RGB32);
    img.fill(Qt::red);
    ASSERT_TRUE(img.save(logo));
    ReportEngine engine;
    ASSERT_TRUE(engine.loadXml(QStringLiteral(R"(<report><band type="ReportTitle" height="100">
        <picture name="pictLogo" left="10" top="5" width="%1" height="%2" file="[LogoPath]" scale="%3"/></band></report>)")
                                   .arg(c.box.width())
                                   .arg(c.box.height())
                                   .arg(QLatin1String(c.scale))
                                   .toUtf8(),
                               QStringLiteral("t")));
    // The picture's file is the bracketed variable, so the image loads only once the variable is
    // set.
    engine.setVariable(QStringLiteral("LogoPath"), logo);
    const PreparedItem& item = engine.pages().first().items.first();
    ASSERT_FALSE(item.image.isNull()) << c.label;
    EXPECT_NEAR(item.imageRect.width(), c.shown.width(), 0.01) << c.label;
    EXPECT_NEAR(item.imageRect.height(), c.shown.height(), 0.01) << c.label;
    // The expected left edge is the report's 10 mm page margin plus the object's own 10 mm left.
    EXPECT_NEAR(item.imageRect.left(), 10 + 10, 0.01) << "left margin + object's left";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReportEnginePicture,
    ::testing::Values(PictureCase{"fits: own size", "shrink", {96, 96}, {50, 50}, {25.4, 25.4}},
                      PictureCase{"tall and too high: box height", "shrink", {96, 192}, {40, 20}, {10, 20}},
                      PictureCase{"same shape, too big: the box", "shrink", {192, 192}, {20, 20}, {20, 20}},
                      PictureCase{"wide and too wide: box width", "shrink", {384, 96}, {50, 40}, {50, 12.5}},
                      PictureCase{"wide but only too high: box height", "shrink", {96, 48}, {30, 5}, {10, 5}},
                      PictureCase{"fit scales up", "fit", {96, 48}, {100, 100}, {100, 50}},
                      PictureCase{"fill takes the box", "fill", {96, 48}, {30, 30}, {30, 30}},
                      PictureCase{"none keeps its size", "none", {192, 96}, {10, 10}, {50.8, 25.4}}));

TEST(ReportEnginePictureFiles, MissingOrEmptyLogoLeavesTheBoxEmpty) {
    ReportEngine engine;
    ASSERT_TRUE(engine.loadXml(R"(<report><band type="ReportTitle" height="20">
        <picture name="pictLogo" left="0" top="0" width="30" height="15" file="[LogoPath]" frame="all"/></band></report>)",
                               QStringLiteral("t")));
    // An empty path, a missing file and a parent-relative path all leave the image null. The
    // framed box keeps its 30×15 mm size at the 10 mm margins.
    for (const QString& path :
         {QString(), QStringLiteral("/no/such/logo.png"), QStringLiteral("../../etc/passwd")}) {
        engine.setVariable(QStringLiteral("LogoPath"), path);
        const PreparedItem& item = engine.pages().first().items.first();
        EXPECT_TRUE(item.image.isNull()) << path.toStdString();
        EXPECT_EQ(item.rect, QRectF(10, 10, 30, 15)) << "the box keeps its layout size";
    }
}

TEST(ReportEnginePictureFiles, NamedPictureTakesAFileLiterally) {
    QTemporaryDir dir;
    const QString logo = dir.filePath(QStringLiteral("[logo].png"));
    QImage img(QSize(10, 10), QImage::Format_RGB32);
    img.fill(Qt::green);
    ASSERT_TRUE(img.save(logo, "PNG"));
    ReportEngine engine;
    ASSERT_TRUE(engine.loadXml(R"(<report><band type="ReportTitle" height="20">
        <picture name="pictLogo" left="0" top="0" width="30" height="15"/>
        <text name="memTitle" left="0" top="0" width="30" height="15"/></band></report>)",
                               QStringLiteral("t")));
    // setPictureFile accepts picture objects only and finds them by name regardless of case. The
    // brackets in the file name are taken literally, not read as a variable.
    EXPECT_FALSE(engine.setPictureFile(QStringLiteral("memTitle"), logo));
    ASSERT_TRUE(engine.setPictureFile(QStringLiteral("PICTLOGO"), logo));
    EXPECT_FALSE(engine.pages().first().items.first().image.isNull());
}

// The relative file name in the template resolves against the template's own folder, not the
// working directory.
TEST(ReportEnginePictureFiles, RelativePathsResolveBesideTheTemplate) {
    QTemporaryDir dir;
    QImage img(QSize(10, 10), QImage::Format_RGB32);
    img.fill(Qt::blue);
    ASSERT_TRUE(img.save(dir.filePath(QStringLiteral("stamp.png"))));
    const QString path = dir.filePath(QStringLiteral("t.fr3"));
    writeFile(path, R"(<report><band type="ReportTitle" height="20">
        <picture left="0" top="0" width="30" height="15" file="stamp.png"/></band></report>)");
    ReportEngine engine;
    ASSERT_TRUE(engine.loadFile(path));
    EXPECT_FALSE(engine.pages().first().items.first().image.isNull());
}

TEST(ReportEngineVariables, TemplateDefaultsGiveWayToTheCallersValues) {
    ReportEngine engine;
    ASSERT_TRUE(engine.loadXml(R"(<report><variable name="PrintFoot">默认</variable></report>)",
                               QStringLiteral("t")));
    // Variable names ignore case. A value set by the caller replaces the template's default.
    EXPECT_EQ(engine.variable(QStringLiteral("printfoot")).toString(), QStringLiteral("默认"));
    engine.setVariable(QStringLiteral("PRINTFOOT"), QStringLiteral("新"));
    EXPECT_EQ(engine.variable(QStringLiteral("PrintFoot")).toString(), QStringLiteral("新"));
    EXPECT_EQ(engine.pageCount(), 1) << "an empty report is one empty page";
    // Printing to a null printer fails.
    EXPECT_FALSE(engine.print(nullptr));
}

} // namespace
} // namespace report
