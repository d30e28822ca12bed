// The main window as the host of the modules: session values, the three refusals, rights, tabs
// and modal dialogs, an open window getting new parameters, and the mend of a lost connection.
#include "AssemblyUtils.h"
#include "DatabaseFailures.h"
#include "ModuleRegistry.h"
#include "Query.h"
#include "ShellFixture.h"
#include "TAssembly.h"
#include "TSysTab.h"

#include <QApplication>
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

namespace {

const QString kAllRights =
    QStringLiteral(R"({"CanEdit":"Y","CanInsert":"Y","CanDelete":"Y","CanPrint":"Y","CanExport":"Y"})");

class ModuleOpeningTest : public ShellFixture {};

struct ValueCase {
    const char* name;
    const char* param;
    const char* expected;
};

TEST_P(ModuleOpeningTest, GetValueAnswersEveryNameOfTheSession) {
    Login();
    const ValueCase cases[] = {
        {"DEPTID", "", "01"},
        {"DeptName", "", "总店"},
        {"DepotID", "", "5"},
        {"depotname", "", "主仓库"},
        {"UserIsManager", "", "N"},
        {"ModuleRight", "92001", "Y"},
        // No row for the function: no use, but every operation right.
        {"moduleright", "20003", "N"},
        {"ModuleOperateRight", "20003",
         R"({"CanEdit":"Y","CanInsert":"Y","CanDelete":"Y","CanPrint":"Y","CanExport":"Y"})"},
        // A null flag reads as 'N'; the key order is fixed.
        {"MODULEOPERATERIGHT", "92001",
         R"({"CanEdit":"N","CanInsert":"Y","CanDelete":"N","CanPrint":"Y","CanExport":"N"})"},
        // Rows of another user or company are not the user's.
        {"ModuleRight", "92002", "N"},
        {"ModuleRight", "92003", "N"},
        // A parameter that is not a number asks for function 0.
        {"ModuleRight", "abc", "Y"},
        {"ModuleOperateRight", "abc",
         R"({"CanEdit":"N","CanInsert":"N","CanDelete":"N","CanPrint":"N","CanExport":"N"})"},
        {"UserID", "", ""},
        {"", "", ""},
    };
    for (const ValueCase& c : cases)
        EXPECT_EQ(window->GetValue(QString::fromUtf8(c.name), QString::fromUtf8(c.param)),
                  QString::fromUtf8(c.expected))
            << c.name << " " << c.param;
}

TEST_P(ModuleOpeningTest, CurDateTimeIsTheServerClockOfTheLogin) {
    Login();
    const QString text = window->GetValue(QStringLiteral("CURDATETIME"), QString());
    const QDateTime server = QDateTime::fromString(text, QLatin1String(kShellDateTimeFormat));
    ASSERT_TRUE(server.isValid()) << text.toStdString();
    // The server is an hour behind the local clock.
    EXPECT_NEAR(server.secsTo(QDateTime::currentDateTime()), 3600, 60);
    // Modules read it through the framework.
    EXPECT_NEAR(GetServerDateTime().secsTo(QDateTime::currentDateTime()), 3600, 60);
}

TEST_P(ModuleOpeningTest, RefusalsNameWhatIsMissing) {
    Login();
    TakeBoxes();
    struct Case {
        int id;
        const char* refusal;
    };
    const Case cases[] = {
        {99999, ModuleRegistry::kNoFunction},    // no module row
        {92099, ModuleRegistry::kNoFunction},    // disabled, though the user may use it
        {92050, ModuleRegistry::kNoAssemblyRow}, // its module has no Assembly row
        {93001, ModuleRegistry::kNotLoaded},     // the library has no GetAssembly
        {94001, ModuleRegistry::kNotLoaded},     // no library file
    };
    for (const Case& c : cases) {
        window->OpenModule(c.id, QString());
        const std::vector<QString> shown = TakeBoxes();
        ASSERT_EQ(shown.size(), 1u) << c.id;
        EXPECT_EQ(shown[0], QString::fromUtf8(c.refusal)) << c.id;
        EXPECT_EQ(boxes.size(), 0u);
    }
    // A manager is refused a disabled function too.
    window.reset();
    Login(Session(QStringLiteral("Y")));
    TakeBoxes();
    OpenFunctionWithRight(92099, QString());
    EXPECT_EQ(TakeBoxes(), std::vector<QString>{QString::fromUtf8(ModuleRegistry::kNoFunction)});
}

TEST_P(ModuleOpeningTest, ModulesLoadByCaseInsensitiveFileNameAndGetTheSession) {
    Login();
    const ModuleRegistry::AssemblyEntry* test = window->Registry().FindAssembly(QStringLiteral("shelltest"));
    ASSERT_NE(test, nullptr);
    ASSERT_NE(test->Descriptor, nullptr);
    EXPECT_EQ(test->Descriptor->ID, QStringLiteral("SHELLTEST"));
    EXPECT_EQ(test->Descriptor->CompID, kCompID);
    EXPECT_EQ(test->Descriptor->UserID, QStringLiteral("CLERK"));
    EXPECT_EQ(test->Descriptor->UserName, QStringLiteral("职员"));
    EXPECT_EQ(test->Descriptor->Connection, &window->SysConnection());
    EXPECT_FALSE(test->Descriptor->ResourceInstance.isEmpty());
    EXPECT_EQ(window->Registry().FindAssembly(QStringLiteral("NOEXPORT"))->Descriptor, nullptr);
    EXPECT_EQ(window->Registry().FindAssembly(QStringLiteral("MISSING"))->Descriptor, nullptr);
}

TEST_P(ModuleOpeningTest, HomeConsoleOpensAfterLoginAndTheReminderTimerRuns) {
    Login();
    EXPECT_TRUE(TakeBoxes().empty());
    QWidget* home = OpenForm(10007);
    ASSERT_NE(home, nullptr);
    ASSERT_EQ(window->Tabs()->Tabs().size(), 1u);
    EXPECT_EQ(window->Tabs()->Tabs()[0].ID, 10007);
    EXPECT_EQ(window->Tabs()->Tabs()[0].Caption, QStringLiteral("主控台"));
    EXPECT_TRUE(window->ReminderTimer()->isActive());
    EXPECT_EQ(window->ReminderTimer()->interval(), 60000);
    EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("pnlCurUser"))->text(),
              QStringLiteral(" 当前用户:职员"));
    EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("pnlVersion"))->text(), QStringLiteral("版本：6.10"));
}

// Without a CurVersion in Config.ini (nothing in this system writes one) the status bar shows the
// program's own version, not an empty "版本：".
TEST_P(ModuleOpeningTest, StatusBarShowsTheProgramsVersionWithoutCurVersion) {
    Login();
    QTemporaryDir bare;
    window->SetProgramFolder(bare.path() + QLatin1Char('/'));
    EXPECT_FALSE(TfrmClientMain::ProgramVersion().isEmpty());
    EXPECT_EQ(window->findChild<QLabel*>(QStringLiteral("pnlVersion"))->text(),
              QStringLiteral("版本：") + TfrmClientMain::ProgramVersion());
}

TEST_P(ModuleOpeningTest, FunctionOpensAsTabWithTagCaptionRightsAndParams) {
    Login();
    window->OpenModule(92001, QStringLiteral(R"({"BillNumber":"JS-1"})"));
    QWidget* form = OpenForm(92001);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->property("Tag").toInt(), 92001);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("探针一"));
    EXPECT_EQ(form->parentWidget(), window->ClientPanel());
    EXPECT_FALSE(form->isWindow());
    EXPECT_EQ(
        form->property("vtRights").toString(),
        QStringLiteral(R"({"CanEdit":"N","CanInsert":"Y","CanDelete":"N","CanPrint":"Y","CanExport":"N"})"));
    EXPECT_EQ(form->property("vtParams").toString(), QStringLiteral(R"({"BillNumber":"JS-1"})"));
    EXPECT_EQ(window->Tabs()->CurrentForm(), form);

    // Without a rights row the window gets every right.
    window->OpenModule(92002, QString());
    EXPECT_EQ(OpenForm(92002)->property("vtRights").toString(), kAllRights);
}

TEST_P(ModuleOpeningTest, OpenWindowGetsNewParamsAndItsTabActivated) {
    Login();
    window->OpenModule(92001, QStringLiteral(R"({"A":"1"})"));
    QWidget* first = OpenForm(92001);
    window->OpenModule(92002, QString());
    ASSERT_NE(window->Tabs()->CurrentForm(), first);
    const size_t tabs = window->Tabs()->Tabs().size();

    window->OpenModule(92001, QStringLiteral(R"({"A":"2"})"));
    EXPECT_EQ(OpenForm(92001), first);
    EXPECT_EQ(first->property("vtParams").toString(), QStringLiteral(R"({"A":"2"})"));
    EXPECT_EQ(first->property("vtSetParamsCalls").toInt(), 1);
    EXPECT_EQ(window->Tabs()->Tabs().size(), tabs);
    EXPECT_EQ(window->Tabs()->CurrentForm(), first);
    EXPECT_TRUE(first->isVisible() || !window->isVisible());
}

TEST_P(ModuleOpeningTest, FunctionWithoutWindowDoesNothing) {
    Login();
    TakeBoxes();
    const size_t tabs = window->Tabs()->Tabs().size();
    window->OpenModule(92010, QString());
    EXPECT_TRUE(TakeBoxes().empty());
    EXPECT_EQ(window->Tabs()->Tabs().size(), tabs);
}

TEST_P(ModuleOpeningTest, ModalFunctionIsShownAndFreedEachTime) {
    Login();
    for (int i = 0; i < 2; ++i) {
        window->OpenModule(92004, QString());
        EXPECT_EQ(OpenForm(92004), nullptr);
    }
    EXPECT_TRUE(TakeBoxes().empty());
    Flush();
    EXPECT_TRUE(window->findChildren<QDialog*>().isEmpty());
}

// A function window that is no dialog class, opened as a dialog: the window manager keeps it above
// the window it was opened from, as every dialog.
TEST_P(ModuleOpeningTest, AFunctionWindowOpenedAsADialogStaysAboveItsOpener) {
    Login();
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    window->OpenModule(92005, QString());
    QWidget* form = OpenForm(92005);
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->windowType(), Qt::Dialog);
    EXPECT_EQ(form->windowModality(), Qt::ApplicationModal);
    ASSERT_NE(form->windowHandle(), nullptr);
    EXPECT_EQ(form->windowHandle()->transientParent(), window->windowHandle());
    form->close();
}

TEST_P(ModuleOpeningTest, WindowFailingToInitialiseCanBeOpenedAgain) {
    Login();
    TakeBoxes();
    for (int id : {92004, 92003}) {
        window->OpenModule(id, QStringLiteral(R"({"Fail":"Y"})"));
        EXPECT_EQ(OpenForm(id), nullptr) << id;
        const std::vector<QString> shown = TakeBoxes();
        ASSERT_EQ(shown.size(), 1u) << id;
        EXPECT_TRUE(shown[0].contains(QStringLiteral("初始化失败"))) << id;
    }
    const size_t tabs = window->Tabs()->Tabs().size();
    window->OpenModule(92003, QString());
    EXPECT_NE(OpenForm(92003), nullptr);
    EXPECT_EQ(window->Tabs()->Tabs().size(), tabs + 1);
    window->OpenModule(92004, QString());
    EXPECT_TRUE(TakeBoxes().empty());
}

TEST_P(ModuleOpeningTest, TabsCloseInOrderAndTheHomeConsoleStays) {
    Login();
    for (int id : {92001, 92002, 92003})
        window->OpenModule(id, QString());
    TSysTab* tabs = window->Tabs();
    ASSERT_EQ(tabs->Tabs().size(), 4u);
    // Left to right in order of opening, after the fixed controls of the title bar.
    int left = TSysTab::kFirstTabLeft;
    for (const TSysTab::Entry& e : tabs->Tabs()) {
        EXPECT_EQ(e.Panel->x(), left);
        left += e.Panel->width();
    }
    // Closing the middle one activates its right neighbour; later tabs move left.
    tabs->Activate(2);
    const int leftOfMiddle = tabs->Tabs()[2].Panel->x();
    EXPECT_TRUE(tabs->CloseTab(2));
    Flush();
    EXPECT_EQ(OpenForm(92002), nullptr);
    ASSERT_EQ(tabs->Tabs().size(), 3u);
    EXPECT_EQ(tabs->Tabs()[2].ID, 92003);
    EXPECT_EQ(tabs->Tabs()[2].Panel->x(), leftOfMiddle);
    EXPECT_EQ(tabs->CurrentIndex(), 2);
    // Closing the right-most activates its left neighbour.
    EXPECT_TRUE(tabs->CloseTab(2));
    EXPECT_EQ(tabs->CurrentIndex(), 1);
    EXPECT_EQ(tabs->Tabs()[1].ID, 92001);
    // The home console keeps its tab.
    EXPECT_FALSE(tabs->CloseTab(0));
    EXPECT_EQ(tabs->Tabs().size(), 2u);
    Flush();
    EXPECT_EQ(OpenForm(92003), nullptr);
    EXPECT_NE(OpenForm(10007), nullptr);
}

TEST_P(ModuleOpeningTest, WindowThatRefusesToCloseKeepsItsTab) {
    Login();
    window->OpenModule(92001, QStringLiteral(R"({"Refuse":"Y"})"));
    TSysTab* tabs = window->Tabs();
    const int index = tabs->IndexOfForm(OpenForm(92001));
    ASSERT_GE(index, 0);
    EXPECT_FALSE(tabs->CloseTab(index));
    Flush();
    EXPECT_EQ(tabs->IndexOfForm(OpenForm(92001)), index);
    // A window that goes away by itself takes its tab with it.
    const size_t count = tabs->Tabs().size();
    delete OpenForm(92001);
    EXPECT_EQ(tabs->Tabs().size(), count - 1);
    EXPECT_EQ(tabs->CurrentForm(), OpenForm(10007));
}

TEST_P(ModuleOpeningTest, ActiveTabShowsCloseImageOnlyWhileActive) {
    Login();
    window->OpenModule(92001, QString());
    TSysTab* tabs = window->Tabs();
    auto closeImage = [&](int i) {
        return tabs->Tabs()[size_t(i)].Panel->findChild<QWidget*>(QStringLiteral("imgClose"));
    };
    EXPECT_TRUE(closeImage(0)->isHidden());
    EXPECT_FALSE(closeImage(1)->isHidden());
    tabs->Activate(0);
    // The home console shows its close image when active, and clicking it does nothing.
    EXPECT_FALSE(closeImage(0)->isHidden());
    EXPECT_TRUE(closeImage(1)->isHidden());
    EXPECT_TRUE(OpenForm(92001)->isHidden());
}

TEST_P(ModuleOpeningTest, UnhandledErrorIsShownAndLostConnectionReopened) {
    Login();
    TakeBoxes();
    window->HandleException(QStringLiteral("别的错误"));
    EXPECT_EQ(TakeBoxes(), std::vector<QString>{QStringLiteral("别的错误")});

    window->HandleException(QStringLiteral("SQLSTATE 08S01: server closed the connection"));
    EXPECT_EQ(TakeBoxes(), std::vector<QString>{QString::fromUtf8(kActionNotDoneText)});
    EXPECT_TRUE(window->SysConnection().isOpen());
    EXPECT_EQ(db::Query(window->SysConnection(),
                        QStringLiteral("SELECT COUNT(*) FROM module WHERE ModuleID = 92001"))
                  .scalar()
                  .toInt(),
              1);
}

INSTANTIATE_TEST_SUITE_P(Engines, ModuleOpeningTest, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);

// Only a server can end a connection.
class ModuleOpeningServerTest : public ModuleOpeningTest {};

TEST_P(ModuleOpeningServerTest, ConnectionKilledByTheServerIsReopened) {
    Login();
    TakeBoxes();
    const qint64 pid =
        db::Query(window->SysConnection(), QStringLiteral("SELECT pg_backend_pid()")).scalar().toLongLong();
    db::Query kill(database->conn(), QStringLiteral("SELECT pg_terminate_backend(:Pid)"));
    kill.bind(QStringLiteral("Pid"), pid);
    ASSERT_TRUE(kill.scalar().toBool());

    // The next read meets the ended session: the connection is reopened and the read runs again,
    // with nothing to tell.
    const quint64 reconnects = window->SysConnection().reconnects();
    window->Guarded([this] { window->RefreshMessageCount(); });
    EXPECT_TRUE(TakeBoxes().empty());
    EXPECT_EQ(window->SysConnection().reconnects(), reconnects + 1);
    // Modules share the reopened connection.
    EXPECT_EQ(window->Registry().FindAssembly(QStringLiteral("SHELLTEST"))->Descriptor->Connection,
              &window->SysConnection());
}

INSTANTIATE_TEST_SUITE_P(PostgreSQL, ModuleOpeningServerTest,
                         testing::ValuesIn(testsupport::enginesOnly(db::Engine::PostgreSQL)),
                         testsupport::engineName);
// Without a PostgreSQL server the suite has no engine to run on.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(ModuleOpeningServerTest);

} // namespace
