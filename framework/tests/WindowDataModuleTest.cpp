// A window and its data module of the framework: the loading panel
// around opens and the notifications a data module sends its window.
#include "Connection.h"
#include "MessageBoxes.h"
#include "MessageRecorder.h"
#include "Query.h"
#include "TAssembly.h"
#include "TdmlSampleItem.h"
#include "TestDatabase.h"
#include "TfrmBaseToolbar.h"

#include <QCoreApplication>
#include <QFrame>
#include <QPushButton>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// Runs one statement of the test's own set-up.
// A toolbar window that records the notifications it receives.
class RecordingWindow : public TfrmBaseToolbar {
public:
    // The window owns its sample data module. The rights string grants insert, edit and delete,
    // which the tests' clicks on the edit, new, cancel and save buttons rely on.
    RecordingWindow() {
        dml = new TdmlSampleItem(this);
        SetDataModule(dml);
        SetRightsAndParams(QStringLiteral(R"({"CanInsert":"Y","CanEdit":"Y","CanDelete":"Y"})"), QString());
    }
    // Records each notification and then passes it to the base window, so its normal handling
    // still runs. Tests read the latest notification from the back of received.
    void ShowMessage(quint8 kind, const QString& text) override {
        received.push_back({kind, text});
        TfrmBaseToolbar::ShowMessage(kind, text);
    }
    // Finds a button by object name. It returns null when no such child exists, and the tests
    // dereference the result without a check.
    QPushButton* button(const char* name) { return findChild<QPushButton*>(QString::fromLatin1(name)); }

    TdmlSampleItem* dml;
    std::vector<std::pair<quint8, QString>> received;
};

// Each test runs once for every engine that testsupport::engines() returns, named by
// testsupport::engineName.
class WindowDataModuleTest : public ::testing::TestWithParam<db::Engine> {
protected:
    // The database is for company 7, and its one row is I001. The assembly is given the same
    // connection and CompID 7, so that a data module's open, filtered by :CompID, finds that row.
    void SetUp() override {
        database = std::make_unique<testsupport::TestDatabase>(GetParam(), 7);
        testsupport::execSql(database->conn(), TdmlSampleItem::CreateTableSql());
        testsupport::execSql(
            database->conn(),
            QStringLiteral("INSERT INTO SampleItem (CompID, ItemID, ItemName) VALUES (7, 'I001', '扳手')"));
        TAssembly* a = GetAssembly();
        a->Connection = &database->conn();
        a->CompID = 7;
        a->UserName = QStringLiteral("张三");
    }
    // Runs before the fixture's database is destroyed. Clearing the global assembly's connection
    // here keeps it from pointing at a freed connection in later tests.
    void TearDown() override {
        GetAssembly()->Connection = nullptr;
        GetAssembly()->CompID = 0;
    }

    std::unique_ptr<testsupport::TestDatabase> database;
    // Captures the message boxes shown during a test, so size() counts them and each entry carries
    // its text.
    MessageRecorder boxes;
};

TEST_P(WindowDataModuleTest, LoadingPanelShowsDuringAnOpenAndGoesAfterIt) {
    RecordingWindow window;
    bool shownDuringFetch = false;
    // This replaces the after-open hook to sample, mid-open, whether the panel is visible and the
    // window disabled. It then calls the data module's own handler so the panel still goes
    // afterwards.
    window.dml->qryClientData->afterOpen = [&](db::ClientDataSet& ds) {
        shownDuringFetch = !window.LoadingPanel()->isHidden() && !window.isEnabled();
        window.dml->qryClientDataAfterOpen(ds);
    };
    window.dml->Open();
    EXPECT_TRUE(shownDuringFetch);
    EXPECT_TRUE(window.LoadingPanel()->isHidden());
    EXPECT_TRUE(window.isEnabled());
}

TEST_P(WindowDataModuleTest, LoadingPanelGoesWhenTheFallBackTimerFiresAfterAFailedOpen) {
    RecordingWindow window;
    window.dml->LoadingInterval = 0; // stands for the 8000 ms; nothing waits for it here
    window.dml->qryData().setSql(QStringLiteral("SELECT * FROM NoSuchTable WHERE CompID = :CompID"));
    // The missing table makes the open throw before after-open runs, leaving only the timer to
    // restore the window.
    EXPECT_THROW(window.dml->Open(), std::exception);
    EXPECT_FALSE(window.LoadingPanel()->isHidden()); // the open never reached its after-open
    EXPECT_FALSE(window.isEnabled());
    ASSERT_TRUE(window.dml->LoadingTimer->isActive());
    // Capped at 100 passes, so a timer that never fires fails the checks below instead of hanging
    // the test.
    for (int i = 0; i < 100 && window.dml->LoadingTimer->isActive(); ++i)
        QCoreApplication::processEvents();
    EXPECT_TRUE(window.LoadingPanel()->isHidden());
    EXPECT_TRUE(window.isEnabled());
}

TEST_P(WindowDataModuleTest, CancelSendsGridReadOnlyAfterCancelToTheWindow) {
    RecordingWindow window;
    window.dml->Open();
    window.button("btnEdit")->click();
    window.dml->qryClientData->setValue(QStringLiteral("ItemName"), QStringLiteral("作废"));
    // Cancelling a typed change asks the recorded question first; the value reverts to 扳手 below.
    window.button("btnCancel")->click();
    ASSERT_FALSE(window.received.empty());
    EXPECT_EQ(window.received.back(), std::make_pair(quint8(2), QStringLiteral("GridReadOnlyAfterCancel")));
    EXPECT_EQ(window.dml->qryClientData->value(QStringLiteral("ItemName")).toString(),
              QStringLiteral("扳手"));
    EXPECT_EQ(window.EditMode, 0);
    ASSERT_EQ(boxes.size(), 1u) << "what was typed is thrown away only when the clerk says so";
    EXPECT_EQ(boxes[0].text, QStringLiteral("数据正在编辑状态，您确定放弃正在编辑的内容吗？"));
}

TEST_P(WindowDataModuleTest, FieldErrorOfAMissingNameReachesTheWindowAsKindThree) {
    RecordingWindow window;
    window.dml->Open();
    // A new record with only ItemID set, so saving fails on the empty ItemName.
    window.button("btnNew")->click();
    window.dml->qryClientData->setValue(QStringLiteral("ItemID"), QStringLiteral("I009"));
    window.button("btnSave")->click();
    ASSERT_FALSE(window.received.empty());
    EXPECT_EQ(window.received.back().first, 3);
    EXPECT_EQ(
        window.received.back().second,
        QStringLiteral(R"({"f":"qryClientData.ItemName", "m":"记录无法保存，字段【名称】不可以为空！"})"));
    ASSERT_EQ(boxes.size(), 1u); // no bound control on this window: the message still shows once
    // The failed save leaves the window in mode 1 rather than returning it to 0.
    EXPECT_EQ(window.EditMode, 1);
}

INSTANTIATE_TEST_SUITE_P(Engines, WindowDataModuleTest, ::testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);

} // namespace
