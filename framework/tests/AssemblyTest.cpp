/*
 * Tests the per-library descriptor that GetAssembly returns and the free functions around it.
 * These cover registering functions, clearing a function's open window, reading login values and
 * server time from the shell window, opening a function only with the right, and loading skin
 * images. ShellFixture installs a FakeClientShell: tests fill its values and moduleRights maps and
 * read what it opened, while MessageRecorder captures each message box. The last test loads a
 * separate module library. It shows that the library's descriptor is its own, while the session
 * its windows read is the program's.
 */
#include "AssemblyUtils.h"
#include "FakeClientShell.h"
#include "IModuleForm.h"
#include "MessageBoxes.h"
#include "MessageRecorder.h"
#include "ModuleUtils.h"
#include "TAssembly.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLibrary>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// This is the exact text of the box shown when a function is refused. The right cases compare it
// word for word.
const QString kNoRight = QStringLiteral("您没有运行该功能的权限！如果需要，请与管理联系开通该功能权限！");

// Installs a fake shell and records every message box.
class ShellFixture : public ::testing::Test {
protected:
    // The shell window is process-wide state, so TearDown sets it back to null before the fake
    // shell member is destroyed.
    void SetUp() override { SetShellWindow(&shell); }
    void TearDown() override { SetShellWindow(nullptr); }

    FakeClientShell shell;
    MessageRecorder boxes;
};

TEST(TAssemblyTest, RegistersFunctionsInOrderWithUpperCaseID) {
    TAssembly a;
    EXPECT_TRUE(a.Modules.empty());
    EXPECT_TRUE(a.ID.isEmpty());
    // SetID stores the ID upper-cased, so "patron" becomes "PATRON".
    a.SetID(QStringLiteral("patron"));
    EXPECT_EQ(a.ID, QStringLiteral("PATRON"));
    a.AddModule(20000, 0, QStringLiteral("客户关怀"), QLatin1Char('C'));
    a.AddModule(20001, 20000, QStringLiteral("客户"), QLatin1Char('F'), &CreateForm<QLabel>);
    ASSERT_EQ(a.Modules.size(), 2u);
    EXPECT_EQ(a.Modules[1]->ID, 20001);
    EXPECT_EQ(a.Modules[1]->ParentID, 20000);
    EXPECT_EQ(a.Modules[1]->Kind, QLatin1Char('F'));
    // A function registered without a form factory keeps a null FormClass. No entry has an open
    // Form yet.
    EXPECT_EQ(a.Modules[0]->FormClass, nullptr);
    EXPECT_TRUE(a.Modules[1]->Form.isNull());

    QWidget owner;
    // CreateForm<QLabel> builds the widget with the given owner as its parent, so owner deletes it
    // at scope end.
    QWidget* form = a.Modules[1]->FormClass(&owner);
    EXPECT_EQ(form->parentWidget(), &owner);
    EXPECT_TRUE(qobject_cast<QLabel*>(form));
}

TEST(TAssemblyTest, ClearFormInstanceClearsOnlyTheFirstEntryOfAnID) {
    TAssembly a;
    a.AddModule(30001, 30000, QStringLiteral("甲"), QLatin1Char('F'));
    a.AddModule(30001, 30000, QStringLiteral("乙"), QLatin1Char('F'));
    QWidget first, second;
    a.Modules[0]->Form = &first;
    a.Modules[1]->Form = &second;

    // When two entries share 30001, only the first one loses its Form. The second keeps &second.
    a.ClearFormInstance(30001);
    EXPECT_TRUE(a.Modules[0]->Form.isNull());
    EXPECT_EQ(a.Modules[1]->Form, &second);

    a.ClearFormInstance(39999); // not registered: nothing happens
    EXPECT_EQ(a.Modules[1]->Form, &second);
}

TEST(TAssemblyTest, GetAssemblyReturnsOneDescriptor) {
    TAssembly* a = GetAssembly();
    ASSERT_NE(a, nullptr);
    // Every call returns the same descriptor, and FindAssembly finds that same one.
    EXPECT_EQ(GetAssembly(), a);
    EXPECT_EQ(FindAssembly(), a);
}

TEST(TAssemblyTest, AccessorsReadThisLibrarysDescriptor) {
    TAssembly* a = GetAssembly();
    a->CompID = 12;
    a->UserID = QStringLiteral("u1");
    a->UserName = QStringLiteral("张三");
    a->ResourceInstance = QStringLiteral("/nowhere/skin");
    EXPECT_EQ(GetCompID(), 12);
    EXPECT_EQ(GetUserID(), QStringLiteral("u1"));
    EXPECT_EQ(GetUserName(), QStringLiteral("张三"));
    // No connection was set on the descriptor, so GetConnection reports null.
    EXPECT_EQ(GetConnection(), nullptr);
    EXPECT_EQ(GetResourceInstance(), QStringLiteral("/nowhere/skin"));
    // The skin folder the shell sets goes ahead of the descriptor's.
    SetResourceInstance(QStringLiteral("/shell/skin"));
    EXPECT_EQ(GetResourceInstance(), QStringLiteral("/shell/skin"));
    // Clearing the shell's folder lets the descriptor's own folder answer again in later tests.
    SetResourceInstance(QString());

    a->AddModule(10001, 10000, QStringLiteral("用户"), QLatin1Char('F'));
    QWidget form;
    a->Modules.back()->Form = &form;
    // The free ClearFormInstance reaches the entry registered on this library's descriptor.
    ClearFormInstance(10001);
    EXPECT_TRUE(a->Modules.back()->Form.isNull());
}

TEST(TAssemblyTest, MissingSkinImageGivesANullPixmap) {
    SetResourceInstance(QDir::tempPath() + QStringLiteral("/vt-no-skin-here"));
    EXPECT_TRUE(LoadSkinPixmap(QStringLiteral("dialog_close_edit")).isNull());
    QLabel label(QStringLiteral("kept"));
    // A missing image makes LoadSkinImage return false and leaves the label's text untouched.
    EXPECT_FALSE(LoadSkinImage(&label, QStringLiteral("info")));
    EXPECT_EQ(label.text(), QStringLiteral("kept"));
    SetResourceInstance(QString());
}

TEST(TAssemblyTest, SkinImageLoadsFromTheSkinFolder) {
    const QString folder = QDir::tempPath() + QStringLiteral("/vt-skin-test");
    QDir().mkpath(folder);
    QPixmap red(28, 20);
    red.fill(Qt::red);
    // The file is saved as its name plus ".png", while LoadSkinPixmap is given only the bare name.
    ASSERT_TRUE(red.save(folder + QStringLiteral("/dialog_close_edit.png"), "PNG"));
    SetResourceInstance(folder);
    const QPixmap loaded = LoadSkinPixmap(QStringLiteral("dialog_close_edit"));
    // The folder is reset and removed before the asserts run. A failed assert therefore still
    // leaves no skin folder set and no files behind.
    SetResourceInstance(QString());
    QDir(folder).removeRecursively();
    ASSERT_FALSE(loaded.isNull());
    EXPECT_EQ(loaded.size(), QSize(28, 20));
}

// Without a shell window: nothing opens, login values are empty, time is the local clock.
TEST(TAssemblyTest, WithoutAShellNothingOpensAndValuesAreEmpty) {
    SetShellWindow(nullptr);
    QWidget plain; // a main window without the shell's interface
    // A plain QWidget lacks the shell's interface, so GetClientShell answers null even though a
    // shell window is set.
    SetShellWindow(&plain);
    EXPECT_EQ(GetClientShell(), nullptr);
    EXPECT_TRUE(GetShellValue(QStringLiteral("DEPTID")).isEmpty());
    EXPECT_FALSE(IsUserManager());
    const QDateTime before = QDateTime::currentDateTime();
    // Without a shell the server time is the local clock, so it must fall between the two readings
    // taken around the call.
    const QDateTime now = GetServerNow();
    EXPECT_GE(now, before);
    EXPECT_LE(now, QDateTime::currentDateTime());
    bool asked = false;
    // The answerer flags any box that would be shown. It is restored before the check, so later
    // tests get the previous answerer.
    const MessageAnswerer previous = SetMessageAnswerer([&](const MessageRequest&) { return asked = true; });
    OpenFunctionWithRight(20001, QString());
    SetMessageAnswerer(previous);
    EXPECT_FALSE(asked);
    SetShellWindow(nullptr);
}

TEST(TAssemblyTest, ShellWindowIsForgottenWhenDestroyed) {
    {
        FakeClientShell shell;
        SetShellWindow(&shell);
        EXPECT_NE(GetClientShell(), nullptr);
    }
    // The stored shell window clears itself when that window is destroyed, so neither getter
    // returns a dangling pointer.
    EXPECT_EQ(GetShellWindow(), nullptr);
    EXPECT_EQ(GetClientShell(), nullptr);
}

struct RightCase {
    const char* name;
    QString manager;
    QString moduleRight;
    bool opens;
};

// Each case sets USERISMANAGER and the right stored under the function's ID as text, then opens
// function 20010.
class OpenFunctionWithRightTest : public ShellFixture, public ::testing::WithParamInterface<RightCase> {};

TEST_P(OpenFunctionWithRightTest, OpensOnlyForManagersOrWithTheRight) {
    const RightCase& c = GetParam();
    shell.values.insert(QStringLiteral("USERISMANAGER"), c.manager);
    shell.moduleRights.insert(QStringLiteral("20010"), c.moduleRight);
    const QString params = QStringLiteral(R"({"BillNumber":"JS-20160115-0001"})");

    OpenFunctionWithRight(20010, params);

    // The function opens when USERISMANAGER is exactly "Y" or the right is exactly "Y", and
    // lower-case "y" counts as neither. The parameters reach the shell unchanged. A refusal opens
    // nothing and shows one information box titled 提示信息 with kNoRight.
    if (c.opens) {
        ASSERT_EQ(shell.opened.size(), 1);
        EXPECT_EQ(shell.opened[0].first, 20010);
        EXPECT_EQ(shell.opened[0].second, params);
        EXPECT_TRUE(boxes.empty());
    } else {
        EXPECT_TRUE(shell.opened.isEmpty());
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].kind, MessageKind::Information);
        EXPECT_EQ(boxes[0].title, QStringLiteral("提示信息"));
        EXPECT_EQ(boxes[0].text, kNoRight);
    }
}

INSTANTIATE_TEST_SUITE_P(Rights, OpenFunctionWithRightTest,
                         ::testing::Values(RightCase{"ManagerWithoutRight", "Y", "N", true},
                                           RightCase{"ManagerNoRow", "Y", "", true},
                                           RightCase{"UserWithRight", "N", "Y", true},
                                           RightCase{"UserWithoutRight", "N", "N", false},
                                           RightCase{"UserLowerCaseRight", "", "y", false},
                                           RightCase{"ManagerLowerCase", "y", "N", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShellFixture, LoginValuesComeFromTheShell) {
    shell.values = {{QStringLiteral("DEPTID"), QStringLiteral("D01")},
                    {QStringLiteral("DEPTNAME"), QStringLiteral("总店")},
                    {QStringLiteral("DEPOTID"), QStringLiteral("K01")},
                    {QStringLiteral("DEPOTNAME"), QStringLiteral("总仓")},
                    {QStringLiteral("USERISMANAGER"), QStringLiteral("Y")}};
    EXPECT_EQ(GetLoginDeptID(), QStringLiteral("D01"));
    EXPECT_EQ(GetLoginDeptName(), QStringLiteral("总店"));
    EXPECT_EQ(GetLoginDepotID(), QStringLiteral("K01"));
    EXPECT_EQ(GetLoginDepotName(), QStringLiteral("总仓"));
    EXPECT_TRUE(IsUserManager());
    // A key the shell doesn't hold reads as empty.
    EXPECT_TRUE(GetShellValue(QStringLiteral("Unknown")).isEmpty());
}

struct ServerTimeCase {
    const char* name;
    QString shellText;
    QDateTime now;
    QDate today;
};

class ServerTimeTest : public ShellFixture, public ::testing::WithParamInterface<ServerTimeCase> {};

// The date-time comes from the shell's CURDATETIME text, and a one-digit hour such as 9:05:03 is
// accepted. The day functions drop the time, so even the last second of a day still gives that
// same day.
TEST_P(ServerTimeTest, ParsesTheShellsTextAndTruncatesToTheDay) {
    const ServerTimeCase& c = GetParam();
    shell.values.insert(QStringLiteral("CURDATETIME"), c.shellText);
    EXPECT_EQ(GetServerDateTime(), c.now);
    EXPECT_EQ(GetServerNow(), c.now);
    EXPECT_EQ(GetServerToday(), c.today);
    EXPECT_EQ(GetServerDate(), c.today);
}

INSTANTIATE_TEST_SUITE_P(
    Times, ServerTimeTest,
    ::testing::Values(
        ServerTimeCase{"LastSecondOfTheDay",
                       "2016-01-15 23:59:59",
                       QDateTime({2016, 1, 15}, {23, 59, 59}),
                       {2016, 1, 15}},
        ServerTimeCase{
            "SingleDigitHour", "2016-01-15 9:05:03", QDateTime({2016, 1, 15}, {9, 5, 3}), {2016, 1, 15}},
        ServerTimeCase{"Midnight", "2016-02-29 0:00:00", QDateTime({2016, 2, 29}, {0, 0, 0}), {2016, 2, 29}}),
    [](const auto& info) { return std::string(info.param.name); });

// The module library holds its own descriptor of what it registers; the framework it links is the
// program's, so its windows read the program's session and find the program's shell window and folder.
TEST_F(ShellFixture, ModuleLibraryHasItsOwnDescriptorAndReadsTheProgramsSession) {
    // VT_CONTRACT_TEST_MODULE names the module library loaded here. If loading fails, the test
    // fails with Qt's error text.
    QLibrary library(QStringLiteral(VT_CONTRACT_TEST_MODULE));
    ASSERT_TRUE(library.load()) << library.errorString().toStdString();
    using GetAssemblyFunction = TAssembly* (*)();
    auto getAssembly = reinterpret_cast<GetAssemblyFunction>(library.resolve("GetAssembly"));
    ASSERT_NE(getAssembly, nullptr);

    TAssembly* module = getAssembly();
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(getAssembly(), module);
    // The library's GetAssembly returns its own descriptor: the same one on every call and
    // distinct from the program's.
    EXPECT_NE(module, GetAssembly());
    EXPECT_EQ(module->ID, QStringLiteral("CONTRACTTEST"));
    ASSERT_EQ(module->Modules.size(), 2u);
    EXPECT_EQ(module->Modules[0]->Kind, QLatin1Char('C'));
    TAssemblyModule* probe = module->FindModule(90001);
    ASSERT_NE(probe, nullptr);
    ASSERT_NE(probe->FormClass, nullptr);
    // Function 90001 is found only in the module's descriptor. ModuleAssemblies lists that
    // descriptor among the loaded ones.
    EXPECT_EQ(GetAssembly()->FindModule(90001), nullptr) << "the program's descriptor registers nothing";
    const std::vector<TAssembly*> loaded = ModuleAssemblies();
    EXPECT_NE(std::find(loaded.begin(), loaded.end(), module), loaded.end());

    // The two descriptors get different company and user values, so the label can show which one
    // the form reads.
    GetAssembly()->CompID = 5;
    GetAssembly()->UserName = QStringLiteral("李四");
    module->CompID = 77;
    module->UserName = QStringLiteral("张三");
    shell.values.insert(QStringLiteral("DEPTID"), QStringLiteral("D07"));

    // The label joins company ID, user name, department ID and app path with '|'. The expected 5,
    // 李四 and D07 show the form reads the program's descriptor and shell, not the module's 77 and
    // 张三. The unique_ptr deletes the form before the fixture's shell goes away.
    std::unique_ptr<QWidget> form(probe->FormClass(&shell));
    auto* label = qobject_cast<QLabel*>(form.get());
    ASSERT_NE(label, nullptr);
    const QStringList seen = label->text().split(QLatin1Char('|'));
    ASSERT_EQ(seen.size(), 4);
    EXPECT_EQ(seen[0], QStringLiteral("5"));
    EXPECT_EQ(seen[1], QStringLiteral("李四"));
    EXPECT_EQ(seen[2], QStringLiteral("D07"));
    EXPECT_EQ(QFileInfo(seen[3]).canonicalFilePath(),
              QFileInfo(QStringLiteral(VT_TEST_BIN_DIR)).canonicalFilePath());
    EXPECT_TRUE(seen[3].endsWith(QLatin1Char('/')));
    EXPECT_FALSE(seen[3].contains(QStringLiteral("Assembly")));
    EXPECT_EQ(GetCompID(), 5);

    // A window's end clears its function's open instance in the module's descriptor.
    probe->Form = form.get();
    // The program-side ClearFormInstance also clears the entry in the module library's descriptor.
    ClearFormInstance(90001);
    EXPECT_TRUE(probe->Form.isNull());
    // The library stays loaded until the program ends, as the shell keeps it.
}

TEST(TAssemblyTest, AppPathIsTheProgramsFolder) {
    // The path ends with '/' and resolves to the folder named by VT_TEST_BIN_DIR.
    const QString path = GetAppPath();
    EXPECT_TRUE(path.endsWith(QLatin1Char('/')));
    EXPECT_EQ(QFileInfo(path).canonicalFilePath(),
              QFileInfo(QStringLiteral(VT_TEST_BIN_DIR)).canonicalFilePath());
}

} // namespace
