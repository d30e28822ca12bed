// Work that runs by itself (the reminders' timer, the phone box's call window, the loading panel's
// fall-back, a notice after a posting) while a job holds the program's connection in a transaction:
// it runs no statement and shows no box, and runs at its next turn once the transaction has ended.
// Its own failure goes to the log, never to a box.
#include "BackgroundJob.h"
#include "LoggedMessages.h"
#include "Query.h"
#include "ShellFixture.h"
#include "SimulatedPhoneBox.h"
#include "StatementFault.h"
#include "TdlgCustomerCall.h"
#include "TdmlBaseDBExp.h"
#include "TfrmBaseForm.h"
#include "Transaction.h"
#include "WeChatNotices.h"
#include "WeChatUtils.h"

#include <QApplication>
#include <QLabel>
#include <QTableWidget>
#include <QTest>
#include <functional>
#include <optional>

namespace {

constexpr char kCaller[] = "13800138000";

class BackgroundJobsTest : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        // An unread reminder, and a caller with one paid bill.
        for (const char* sql :
             {"INSERT INTO Msg (CompID, MsgType, MDID, Readed) VALUES (1000, '预约提醒', 92001, 'N')",
              "INSERT INTO Client (CompID, ClientID, ClientName, MobilePhone) VALUES (1000, 1, '李四', "
              "'13800138000')",
              "INSERT INTO Vehicle (CompID, VehicleID, VehicleNumber, ClientID) VALUES (1000, 10, "
              "'苏A12345', 1)",
              "INSERT INTO SettleBill (CompID, BillID, BillNumber, BillDate, VehicleID, TotalMoney, "
              "BillState) "
              "VALUES (1000, 100, 'JS-20240101-0001', '2024-01-01 10:00:00', 10, 80, '收讫')"})
            Run(QString::fromUtf8(sql));
        Login();
        window->SetPhoneBox(&box);
        window->show();
        boxes.clear();
    }
    void TearDown() override {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<TdlgCustomerCall*>(w))
                delete w;
        ShellFixture::TearDown();
    }
    db::Connection& conn() { return window->SysConnection(); }
    QLabel* Badge() { return window->findChild<QLabel*>(QStringLiteral("lblMsgCount")); }
    TdlgCustomerCall* Ring() {
        EXPECT_TRUE(box.Ring(QString::fromLatin1(kCaller)));
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* call = qobject_cast<TdlgCustomerCall*>(w); call && call->isVisible())
                return call;
        return nullptr;
    }
    // Lets the event loop turn long enough for a waiting job to look at the connection again.
    static void LetTurnsPass() { QTest::qWait(2 * BackgroundJob::kRecheckMs); }

    phonebox::SimulatedPhoneBox box;
};

// How the job that holds the connection ends its transaction.
enum class End { Commit, Rollback };

TEST_P(BackgroundJobsTest, ATimerTickInsideAnOpenTransactionRunsNoStatement) {
    // A data module of a list, its loading panel shown by an open that failed.
    TfrmBaseForm list;
    auto* module = new TdmlBaseDBExp(&list);
    module->SetConnection(&conn());
    QPointer<TdlgCustomerCall> call;
    const auto ring = [&] {
        delete call.data();
        call = Ring();
        ASSERT_NE(call, nullptr);
    };
    // The statements of the connection: those run inside the transaction, then those after it.
    std::optional<testsupport::StatementFault> statements;
    const auto ran = [&](const char* text) {
        return statements && statements->statements().filter(QLatin1String(text)).size() == 1;
    };
    const auto notify = [] {
        NotifyVehicleFollower(10, &SendCardIssuedMessage, [](const QString& openId) {
            return CardIssuedNotice(openId, QStringLiteral("苏A12345"), QStringLiteral("K1"));
        });
    };

    const struct {
        const char* name;
        std::function<void()> prepare;
        std::function<void()> fire;     // inside the transaction
        std::function<bool()> done;     // whether the work has run
        End end;                        // how the transaction ends
        std::function<void()> nextTurn; // the owner's next turn; none: the job's own wait
        bool runsAfter = true;
    } cases[] = {
        {"the reminders' count", [] {}, [&] { window->RefreshInBackground(); },
         [&] { return !Badge()->isHidden() && Badge()->text() == QStringLiteral("1"); }, End::Rollback,
         [&] { window->RefreshInBackground(); }},
        {"the caller's paid bills",
         ring,
         [&] {
             call->ShowHistory();
             EXPECT_EQ(call->Phone(), QString::fromLatin1(kCaller)); // the caller is shown at once
         },
         [&] { return call && call->HistoryGrid()->rowCount() == 1; },
         End::Rollback,
         {}},
        {"answering the call",
         ring,
         [&] { call->Answer(); },
         [&] { return OpenForm(TdlgCustomerCall::kAnswerFunction) != nullptr; },
         End::Rollback,
         {}},
        {"the loading panel's fall-back",
         [&] {
             module->qryClientDataBeforeOpen(*module->qryClientData);
             ASSERT_FALSE(list.LoadingPanel()->isHidden());
         },
         [&] { module->LoadingTimerTimer(); },
         [&] { return list.LoadingPanel()->isHidden() && !module->LoadingTimer->isActive(); }, End::Rollback,
         [&] {
             ASSERT_TRUE(module->LoadingTimer->isActive()); // the tick that brings the next turn
             module->LoadingTimerTimer();
         }},
        {"a card's notice after its posting", [] {}, notify, [&] { return ran("OpenID"); }, End::Commit, {}},
        {"a card's notice after a posting rolled back",
         [] {},
         notify,
         [&] { return ran("OpenID"); },
         End::Rollback,
         {},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(c.prepare());
        boxes.clear();
        std::optional<db::Transaction> job(std::in_place, conn());
        // As a refused delete leaves it: on PostgreSQL the transaction is aborted.
        if (c.end == End::Rollback)
            EXPECT_THROW(db::Query(conn(), QStringLiteral("DELETE FROM NoSuchTable")).exec(), db::Error);
        statements.emplace(conn(), 0);
        c.fire();
        LetTurnsPass();
        EXPECT_EQ(statements->statements(), QStringList());
        EXPECT_FALSE(c.done());
        EXPECT_EQ(TakeBoxes(), std::vector<QString>());

        statements.reset();
        statements.emplace(conn(), 0);
        if (c.end == End::Commit)
            EXPECT_NO_THROW(job->commit());
        job.reset();
        ASSERT_FALSE(conn().inTransaction());
        if (c.nextTurn)
            ASSERT_NO_FATAL_FAILURE(c.nextTurn());
        if (c.runsAfter)
            EXPECT_TRUE(QTest::qWaitFor(c.done));
        else
            LetTurnsPass();
        EXPECT_EQ(c.done(), c.runsAfter);
        EXPECT_EQ(TakeBoxes(), std::vector<QString>());
        statements.reset();
    }
}

TEST_P(BackgroundJobsTest, AFailedReminderCountIsLoggedNotShownAndTheNextTickCounts) {
    {
        const LoggedMessages log;
        testsupport::StatementFault fault(conn(), 1);
        window->RefreshInBackground();
        ASSERT_TRUE(fault.fired());
        EXPECT_EQ(TakeBoxes(), std::vector<QString>());
        // The engine's text is kept to the log.
        EXPECT_EQ(log.seen()
                      .filter(QStringLiteral("The reminders' count failed"))
                      .filter(QString::fromLatin1(testsupport::StatementFault::kText))
                      .size(),
                  1)
            << log.seen().join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(Badge()->isHidden());
    }
    window->RefreshInBackground();
    EXPECT_EQ(Badge()->text(), QStringLiteral("1"));
    EXPECT_EQ(TakeBoxes(), std::vector<QString>());
}

INSTANTIATE_TEST_SUITE_P(Engines, BackgroundJobsTest, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);

} // namespace
