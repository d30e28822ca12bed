// Reminders: the unread rows of the logged-in company counted on the badge, listed by kind, opened
// and marked read; another company's rows are never seen or touched.
#include "Query.h"
#include "ReminderStore.h"
#include "ShellFixture.h"
#include "TfrmWarning.h"

#include <QApplication>
#include <QLabel>

namespace {

// Fills the Msg table per company before or after login, then checks the badge, the warning window
// and the per-company unread counts.
class ReminderTest : public ShellFixture {
protected:
    // Inserts count identical rows. Kind and read flag are QVariants, so a default QVariant
    // inserts null.
    void Add(qint64 comp, const QVariant& type, int mdid, const QVariant& readed, int count = 1) {
        for (int i = 0; i < count; ++i) {
            db::Query q(
                database->connFor(comp),
                QStringLiteral("INSERT INTO Msg (CompID, MsgType, MDID, Readed) VALUES (:C, :T, :M, :R)"));
            q.bind(QStringLiteral("C"), comp).bind(QStringLiteral("T"), type).bind(QStringLiteral("M"), mdid);
            q.bind(QStringLiteral("R"), readed);
            q.exec();
        }
    }
    // Counts through a fresh ReminderStore for the given company, independent of what the window
    // shows.
    int Unread(qint64 comp) { return ReminderStore(database->connFor(comp), comp).CountUnread(); }
    QLabel* Badge() { return window->findChild<QLabel*>(QStringLiteral("lblMsgCount")); }
};

TEST_P(ReminderTest, BadgeCountsTheCompanysUnreadRowsOnly) {
    Add(kCompID, QStringLiteral("预约提醒"), 92001, QStringLiteral("N"), 2);
    Add(kCompID, QStringLiteral("预约提醒"), 92001,
        QVariant()); // null counts as unread
    Add(kCompID, QStringLiteral("回访提醒"), 92002, QStringLiteral("Y"));
    Add(kOtherCompID, QStringLiteral("预约提醒"), 92001, QStringLiteral("N"), 5);
    Login();
    window->RefreshMessageCount();
    EXPECT_FALSE(Badge()->isHidden());
    // 3 is the two 'N' rows plus the null one; the 'Y' row and the other company's five rows are
    // excluded.
    EXPECT_EQ(Badge()->text(), QStringLiteral("3"));

    Run(QStringLiteral("UPDATE Msg SET Readed = 'Y' WHERE CompID = 1000"));
    window->RefreshMessageCount();
    EXPECT_TRUE(Badge()->isHidden());
    EXPECT_TRUE(Badge()->text().isEmpty());
    EXPECT_EQ(Unread(kOtherCompID), 5);
}

TEST_P(ReminderTest, WindowListsKindsOpensThemAndMarksOnlyTheCompanysRows) {
    Add(kCompID, QStringLiteral("预约提醒"), 92001, QStringLiteral("N"), 2);
    Add(kCompID, QStringLiteral("回访提醒"), 92002, QStringLiteral("N"));
    // Two groups of one kind with different functions.
    Add(kCompID, QStringLiteral("回访提醒"), 92003, QStringLiteral("N"));
    Add(kCompID, QStringLiteral("它's \"引号\""), 92003, QStringLiteral("N"));
    Add(kOtherCompID, QStringLiteral("回访提醒"), 92002, QStringLiteral("N"), 4);
    Login(Session(QStringLiteral("Y")));
    window->RefreshMessageCount();
    window->ShowWarningWindow();
    TfrmWarning* w = window->WarningWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(Badge()->isHidden());
    // Four groups: the first kind under 92001, the second kind under 92002 and 92003, and the
    // quoted kind under 92003.
    ASSERT_EQ(w->RowCount(), 4);
    EXPECT_FALSE(w->EmptyTextShown());
    auto text = [&](int row, const char* label) {
        return w->Row(row)->findChild<QLabel*>(QLatin1String(label))->text();
    };
    // The row of a kind and function; the order of kinds is the database's.
    auto row = [&](const QString& kind, int mdid) {
        for (int i = 0; i < w->RowCount(); ++i)
            if (text(i, "lblKind") == kind &&
                w->Row(i)->findChild<QLabel*>(QStringLiteral("lblCount"))->property("MDID").toInt() == mdid)
                return i;
        return -1;
    };
    ASSERT_GE(row(QStringLiteral("预约提醒"), 92001), 0);
    EXPECT_EQ(text(row(QStringLiteral("预约提醒"), 92001), "lblCount"), QStringLiteral("2条"));
    EXPECT_EQ(text(row(QStringLiteral("回访提醒"), 92002), "lblCount"), QStringLiteral("1条"));

    // 忽略 on one 回访提醒 row marks both of its groups read; the other row stays listed.
    w->ClickIgnore(row(QStringLiteral("回访提醒"), 92002));
    EXPECT_EQ(w->RowCount(), 3);
    EXPECT_GE(row(QStringLiteral("回访提醒"), 92003), 0);
    // Five unread rows before; ignoring the second kind marks its 92002 and 92003 rows, 5 − 2 = 3.
    EXPECT_EQ(Unread(kCompID), 3);
    EXPECT_EQ(Unread(kOtherCompID), 4);

    // The count opens the kind's function and marks it read.
    w->ClickCount(row(QStringLiteral("预约提醒"), 92001));
    EXPECT_NE(OpenForm(92001), nullptr);
    // The two rows of the first kind are marked, leaving only the quoted kind's row.
    EXPECT_EQ(Unread(kCompID), 1);
    // A kind with quotes is marked like any other.
    w->ClickIgnore(row(QStringLiteral("它's \"引号\""), 92003));
    EXPECT_EQ(Unread(kCompID), 0);
    Flush();

    Add(kCompID, QStringLiteral("预约提醒"), 92001, QStringLiteral("N"));
    window->ShowWarningWindow();
    ASSERT_EQ(w->RowCount(), 1);
    // Closes the window as well as marking the company's rows; the other company's four rows stay
    // unread.
    w->IgnoreAll();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(Unread(kCompID), 0);
    EXPECT_EQ(Unread(kOtherCompID), 4);
}

TEST_P(ReminderTest, EmptyWindowKeepsItsHeightAndSevenKindsGrowIt) {
    Login();
    window->ShowWarningWindow();
    TfrmWarning* w = window->WarningWindow();
    EXPECT_EQ(w->RowCount(), 0);
    EXPECT_TRUE(w->EmptyTextShown());
    // With no rows the window keeps its fixed height instead of shrinking to title and footer.
    EXPECT_EQ(w->height(), TfrmWarning::kHeight);
    w->RemindLater();
    EXPECT_FALSE(w->isVisible());

    for (int i = 0; i < 7; ++i)
        Add(kCompID, QStringLiteral("提醒%1").arg(i), 92001, QStringLiteral("N"));
    window->ShowWarningWindow();
    EXPECT_EQ(w, window->WarningWindow()); // one window per process
    EXPECT_EQ(w->RowCount(), 7);
    EXPECT_FALSE(w->EmptyTextShown());
    // Seven rows give title plus footer plus seven row heights.
    EXPECT_EQ(w->height(),
              TfrmWarning::kTitleHeight + TfrmWarning::kFooterHeight + 7 * TfrmWarning::kRowHeight);
}

TEST_P(ReminderTest, RowsWithoutKindAreOneKindNotAll) {
    Add(kCompID, QVariant(), 92001, QStringLiteral("N"));
    Add(kCompID, QStringLiteral(""), 92001, QStringLiteral("N"));
    Add(kCompID, QStringLiteral("预约提醒"), 92001, QStringLiteral("N"));
    Login();
    window->ShowWarningWindow();
    TfrmWarning* w = window->WarningWindow();
    ASSERT_GE(w->RowCount(), 2);
    w->ClickIgnore(0);
    // Of three unread rows one remains, so row 0 must hold both the null-kind and the empty-kind
    // row (3 − 2 = 1) without marking the third row.
    EXPECT_EQ(Unread(kCompID), 1);
}

INSTANTIATE_TEST_SUITE_P(Engines, ReminderTest, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);

} // namespace
