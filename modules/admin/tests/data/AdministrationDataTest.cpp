// Module installation, bulletins and the company's settings, without a display.
#include "AdminDataFixture.h"
#include "DbError.h"
#include "TdmlAssemblyManager_D.h"
#include "TdmlBULLETIN_D.h"
#include "TdmlSystemSet_D.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

using InstallTest = AdminDataFixture;

// The Assembly folder of a program folder of the test's own, which holds the project's libraries as
// the shipped program does (a module finds them beside the program); empty when it cannot be made.
QString AssemblyFolder(const QTemporaryDir& program) {
    // bin starts as the folder of the built module named by VT_BASIS_MODULE, and cdUp moves it to
    // the parent folder, whose lib*.so files are linked into the program folder one level above
    // Assembly; failing to climb, to make the folder or to link any library returns an empty
    // string, which the callers' ASSERT turns into a stopped test.
    QDir bin = QFileInfo(QStringLiteral(VT_BASIS_MODULE)).dir();
    const QString folder = program.filePath(QStringLiteral("Assembly"));
    if (!bin.cdUp() || !QDir().mkpath(folder))
        return {};
    // QFile::link makes a symbolic link rather than a copy, and it fails when the name already
    // exists, so a second library of the same file name would also empty the result.
    for (const QFileInfo& library : bin.entryInfoList({QStringLiteral("lib*.so")}, QDir::Files))
        if (!QFile::link(library.absoluteFilePath(), program.filePath(library.fileName())))
            return {};
    return folder;
}

TEST_P(InstallTest, AModuleFileIsInstalledOnceWithAllItsFunctions) {
    // A program folder of its own holding the base-data module; its seed rows go first.
    QTemporaryDir program;
    const QString folder = AssemblyFolder(program);
    ASSERT_FALSE(folder.isEmpty());
    ASSERT_TRUE(QFile::copy(QStringLiteral(VT_BASIS_MODULE), folder + QStringLiteral("/Basis.ass")));
    // The schema's seed rows for BASIS are removed, functions first and the Assembly row last, so
    // that every BASIS row counted below is one the install itself wrote.
    for (const char* sql : {"DELETE FROM CMODULE WHERE CMODULE_ASSEMBLYID = 'BASIS'",
                            "DELETE FROM module WHERE MODULE_ASSEMBLYID = 'BASIS'",
                            "DELETE FROM Assembly WHERE Assembly_Id = 'BASIS'"})
        run(QString::fromLatin1(sql));
    TdmlAssemblyManager_D dml;
    dml.SetConnection(&database->conn());

    // InstallFile reports success and every refusal as its returned text, so each case compares
    // the message rather than catching an exception.
    EXPECT_EQ(dml.InstallFile(folder + QStringLiteral("/Basis.ass"), folder),
              QStringLiteral("部件:BASIS安装完成！"));
    EXPECT_EQ(count(QStringLiteral("Assembly"), QStringLiteral("Assembly_Id = 'BASIS'")), 1);
    // The base-data module brings 15 function rows, written to both module and CMODULE.
    EXPECT_EQ(count(QStringLiteral("module"), QStringLiteral("MODULE_ASSEMBLYID = 'BASIS'")), 15);
    EXPECT_EQ(count(QStringLiteral("CMODULE"), QStringLiteral("CMODULE_ASSEMBLYID = 'BASIS'")), 15);
    // Its root function 30000 is the one row with parent 0 and type 'C'.
    EXPECT_EQ(count(QStringLiteral("module"), QStringLiteral("MODULE_ID = 30000 AND MODULE_PID = 0 AND "
                                                             "MODULE_TYPE = 'C'")),
              1);
    // The shell's loader reads the same rows by its own names.
    EXPECT_EQ(
        value(QStringLiteral("SELECT AssemblyName FROM Assembly WHERE AssemblyID = 'BASIS'")).toString(),
        QStringLiteral("基础资料"));

    // Installing the same file again is refused and leaves the count at 15.
    EXPECT_EQ(dml.InstallFile(folder + QStringLiteral("/Basis.ass"), folder),
              QStringLiteral("部件BASIS不可以重新安装！如需升级，请先选中部件再进行升级操作！"));
    EXPECT_EQ(count(QStringLiteral("module"), QStringLiteral("MODULE_ASSEMBLYID = 'BASIS'")), 15);

    // Without arguments Query lists the installed modules; at least two are expected.
    dml.Query();
    EXPECT_GE(dml.qryClientData->recordCount(), 2);
}

TEST_P(InstallTest, FilesThatAreNoModuleOrLieElsewhereWriteNothing) {
    QTemporaryDir program;
    const QString folder = AssemblyFolder(program);
    ASSERT_FALSE(folder.isEmpty());
    auto write = [](const QString& path) {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a library");
    };
    // Two plain text files: one inside the Assembly folder, one in the program folder outside it.
    write(folder + QStringLiteral("/Bogus.ass"));
    write(program.filePath(QStringLiteral("Outside.ass")));
    // Two real modules under wrong names: Other.ass names another module than its descriptor, and
    // Bad-Name.ass has a name that is refused before it is loaded.
    ASSERT_TRUE(QFile::copy(QStringLiteral(VT_BASIS_MODULE), folder + QStringLiteral("/Other.ass")));
    ASSERT_TRUE(QFile::copy(QStringLiteral(VT_BASIS_MODULE), folder + QStringLiteral("/Bad-Name.ass")));
    // Taken before any attempt, so the check at the end covers all five refusals together.
    const int before = count(QStringLiteral("module"));
    TdmlAssemblyManager_D dml;
    dml.SetConnection(&database->conn());
    EXPECT_EQ(dml.InstallFile(folder + QStringLiteral("/Missing.ass"), folder),
              QStringLiteral("待安装的部件文件不存在，请重新选择部件文件！"));
    EXPECT_EQ(dml.InstallFile(folder + QStringLiteral("/Bogus.ass"), folder),
              QStringLiteral("无法加载部件文件：Bogus.ass"));
    // Only the start of the text is fixed, because the rest of this message is not compared here.
    EXPECT_TRUE(dml.InstallFile(program.filePath(QStringLiteral("Outside.ass")), folder)
                    .startsWith(QStringLiteral("只能安装")));
    EXPECT_TRUE(dml.InstallFile(folder + QStringLiteral("/Bad-Name.ass"), folder)
                    .startsWith(QStringLiteral("只能安装")));
    // A module whose descriptor names another module than its file.
    EXPECT_EQ(dml.InstallFile(folder + QStringLiteral("/Other.ass"), folder),
              QStringLiteral("部件文件Other.ass不是有效的部件，无法安装！"));
    // No refusal wrote a single function row.
    EXPECT_EQ(count(QStringLiteral("module")), before);
}

TEST_P(InstallTest, AFailureHalfWayLeavesNothingBehind) {
    QTemporaryDir program;
    const QString folder = AssemblyFolder(program);
    ASSERT_FALSE(folder.isEmpty());
    ASSERT_TRUE(QFile::copy(QStringLiteral(VT_BASIS_MODULE), folder + QStringLiteral("/Basis.ass")));
    run("DELETE FROM CMODULE WHERE CMODULE_ASSEMBLYID = 'BASIS'");
    run("DELETE FROM Assembly WHERE Assembly_Id = 'BASIS'");
    // 30001 stays registered by the old rows: the function insert collides.
    run("DELETE FROM module WHERE MODULE_ASSEMBLYID = 'BASIS' AND MODULE_ID <> 30001");
    TdmlAssemblyManager_D dml;
    dml.SetConnection(&database->conn());
    // The installer turns the database error into text with this prefix instead of throwing it.
    EXPECT_TRUE(dml.InstallFile(folder + QStringLiteral("/Basis.ass"), folder)
                    .startsWith(QStringLiteral("部件安装过程中出现错误，错误原因：")));
    // The Assembly and CMODULE writes were undone along with the failed insert, and only the kept
    // row 30001 is left in module.
    EXPECT_EQ(count(QStringLiteral("Assembly"), QStringLiteral("Assembly_Id = 'BASIS'")), 0);
    EXPECT_EQ(count(QStringLiteral("module"), QStringLiteral("MODULE_ASSEMBLYID = 'BASIS'")), 1);
    EXPECT_EQ(count(QStringLiteral("CMODULE"), QStringLiteral("CMODULE_ASSEMBLYID = 'BASIS'")), 0);
    // The connection is no longer in a transaction after the failure.
    EXPECT_FALSE(database->conn().inTransaction());
}

using BulletinTest = AdminDataFixture;

TEST_P(BulletinTest, NumbersCountUpAcrossCompaniesWithEightDigits) {
    TdmlBULLETIN_D dml;
    dml.SetConnection(&database->conn());
    dml.Query({});
    auto add = [&](const char* subject, const QDate& date) {
        dml.qryClientData->append();
        dml.qryClientData->setValue(QStringLiteral("BULLETIN_LX"), QStringLiteral("通知"));
        dml.qryClientData->setValue(QStringLiteral("BULLETIN_ZT"), QString::fromUtf8(subject));
        dml.qryClientData->setValue(QStringLiteral("BULLETIN_GGRQ"), date);
        dml.qryClientData->post();
        return dml.qryClientData->value(QStringLiteral("BULLETIN_BH")).toString();
    };
    // Written through the schema owner for another company, with number 9, so the next numbers
    // continue from it.
    run("INSERT INTO BULLETIN (BULLETIN_BH, BULLETIN_LX, BULLETIN_GGR, BULLETIN_GGRQ, BULLETIN_ZT) VALUES "
        "('00000009', '通知', '别家', '2026-01-01 00:00:00', '别家公告')");
    const QDate day(2026, 3, 5);
    // The numbers go on from the highest in the whole table and are padded to eight digits: 9
    // becomes 00000010, then 00000011.
    EXPECT_EQ(add("月度例会安排", day), QStringLiteral("00000010"));
    EXPECT_EQ(add("安排例会", day.addDays(1)), QStringLiteral("00000011"));
    // The saving user comes from the signed-in UserID set by the fixture.
    EXPECT_EQ(value(QStringLiteral("SELECT BULLETIN_WHRID FROM BULLETIN WHERE BULLETIN_BH = '00000011'"))
                  .toString(),
              QStringLiteral("U1"));
    // Subjects that end with the text; a range of one day finds that day.
    TdmlBULLETIN_D::Filter f;
    // "月度例会安排" ends with 安排 while "安排例会" only starts with it, so the subject filter finds one row.
    f.Subject = QStringLiteral("安排");
    dml.Query(f);
    EXPECT_EQ(dml.qryClientData->recordCount(), 1);
    // The filter is reset so the day range is tested alone; From and To both on 5 March find only
    // the first bulletin.
    f = {};
    f.From = day;
    f.To = day;
    dml.Query(f);
    EXPECT_EQ(dml.qryClientData->recordCount(), 1);
    dml.Query({});
    EXPECT_EQ(dml.qryClientData->recordCount(), 3); // every company's bulletins
    // The category list starts with an empty entry, followed by each distinct type.
    EXPECT_EQ(dml.Categories(), (QStringList{QString(), QStringLiteral("通知")}));
}

TEST_P(BulletinTest, TheNumberIsDrawnWhenSavingSoAStaleOneIsReplaced) {
    TdmlBULLETIN_D first;
    first.SetConnection(&database->conn());
    first.Query({});
    first.qryClientData->append();
    // append already shows 00000001, the next number seen at that moment.
    EXPECT_EQ(first.qryClientData->value(QStringLiteral("BULLETIN_BH")).toString(),
              QStringLiteral("00000001"));
    // Another desktop saves number 1 meanwhile.
    run("INSERT INTO BULLETIN (BULLETIN_BH, BULLETIN_LX, BULLETIN_GGR, BULLETIN_GGRQ, BULLETIN_ZT) VALUES "
        "('00000001', '通知', '他人', '2026-01-01 00:00:00', '先到')");
    first.qryClientData->setValue(QStringLiteral("BULLETIN_LX"), QStringLiteral("通知"));
    first.qryClientData->setValue(QStringLiteral("BULLETIN_ZT"), QStringLiteral("后到"));
    // post draws the number again when saving, so after the other desktop's 00000001 the row is
    // stored as 00000002.
    first.qryClientData->post();
    EXPECT_EQ(value(QStringLiteral("SELECT BULLETIN_BH FROM BULLETIN WHERE BULLETIN_ZT = '后到'")).toString(),
              QStringLiteral("00000002"));
    // No transaction is left open after the save.
    EXPECT_FALSE(database->conn().inTransaction());
}

using SystemSetTest = AdminDataFixture;

TEST_P(SystemSetTest, AFirstSaveInsertsTheSettingsAndLaterOnesUpdate) {
    // Test mode sends QStandardPaths to test folders, so the logo below stays out of the real data
    // folder.
    QStandardPaths::setTestModeEnabled(true);
    run("INSERT INTO Company (CompID, CompName) VALUES (7, '七号店'), (8, '八号店')");
    TdmlSystemSet_D dml;
    dml.SetConnection(&database->conn());
    // The company has no SystemParam row yet, so nothing is loaded.
    EXPECT_FALSE(dml.LoadSystemParams().has_value());
    TdmlSystemSet_D::SystemParams p;
    p.BusinessType = QStringLiteral("商品为主");
    p.IntegralType = QStringLiteral("消费");
    p.SupperStockOut = true;
    // The padded title is read back trimmed to 标题.
    p.PrintTitle = QStringLiteral("  标题  ");
    dml.SaveSystemParams(p);
    p.VNPrefix = QStringLiteral("京B");
    // The second save updates the row the first save inserted, so company 7 keeps a single row.
    dml.SaveSystemParams(p);
    EXPECT_EQ(count(QStringLiteral("SystemParam"), QStringLiteral("CompID = 7")), 1);
    const auto loaded = dml.LoadSystemParams();
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(loaded->BusinessType, QStringLiteral("商品为主"));
    EXPECT_EQ(loaded->IntegralType, QStringLiteral("消费"));
    EXPECT_TRUE(loaded->SupperStockOut);
    EXPECT_EQ(loaded->PrintTitle, QStringLiteral("标题"));
    EXPECT_EQ(loaded->VNPrefix, QStringLiteral("京B"));

    TdmlSystemSet_D::CompanyInfo info;
    info.CompName = QStringLiteral("新名");
    info.Tel = QStringLiteral("010-1");
    // Only company 7's row changes, and the fixture's UserName 张三 is written as its Updater.
    dml.SaveCompanyInfo(info);
    EXPECT_EQ(dml.LoadCompanyInfo()->CompName, QStringLiteral("新名"));
    EXPECT_EQ(value(QStringLiteral("SELECT CompName FROM Company WHERE CompID = 8")).toString(),
              QStringLiteral("八号店"));
    EXPECT_EQ(value(QStringLiteral("SELECT Updater FROM Company WHERE CompID = 7")).toString(),
              QStringLiteral("张三"));

    // The logo goes to the writable data folder, and its path into the settings.
    QImage logo(10, 80, QImage::Format_ARGB32);
    logo.fill(Qt::blue);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(logo.save(&buffer, "PNG"));
    const QString path = dml.SaveLogo(png);
    EXPECT_EQ(QImage(path).size(), logo.size());
    // Empty image data is rejected with db::Error.
    EXPECT_THROW(dml.SaveLogo(QByteArray()), db::Error);
    EXPECT_TRUE(path.startsWith(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)));
    EXPECT_TRUE(QFile::exists(path));
    // The stored path may use native separators, so it is normalized before comparing.
    EXPECT_EQ(QDir::fromNativeSeparators(dml.LoadSystemParams()->LogoPath), path);
    // Removed by hand, because the test-mode data folder is not a temporary folder.
    QFile::remove(path);
}

// Each suite runs once for every engine that testsupport::engines lists, and is named by
// engineName.
INSTANTIATE_TEST_SUITE_P(Engines, InstallTest, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);
INSTANTIATE_TEST_SUITE_P(Engines, BulletinTest, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);
INSTANTIATE_TEST_SUITE_P(Engines, SystemSetTest, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);

} // namespace
