// The appointment's states: which action each state allows, what each state change writes, and
// that a state change another desktop got to first is refused.
#include "BespeakPostings.h"
#include "CustCareFixture.h"
#include "ReferredRows.h"

#include <atomic>
#include <thread>

namespace {

// The same data fixture; SetUp adds person U9 in kComp, who is the earlier closer on seeded
// no-show rows.
class BespeakPostingTest : public CustCareFixture {
protected:
    void SetUp() override {
        CustCareFixture::SetUp();
        testsupport::ensurePerson(admin(), kComp, QStringLiteral("U9"), QStringLiteral("王九")); // a closer
    }
    // Inserts one appointment straight into the table. Defaults are booked at 2024-03-01 09:00,
    // planned for 03-02 10:00, with work and close columns null; id 7 gives number
    // KHYY-20240301-0007.
    void insertBespeak(qint64 id, const QString& state, const QVariantMap& values = {}, int comp = kComp) {
        QVariantMap v{{"C", comp},
                      {"ID", id},
                      {"Number", QStringLiteral("KHYY-20240301-%1").arg(id, 4, 10, QLatin1Char('0'))},
                      {"State", state},
                      {"Booked", QDateTime(QDate(2024, 3, 1), QTime(9, 0))},
                      {"Work", QDateTime(QDate(2024, 3, 2), QTime(10, 0))},
                      {"WorkDone", QVariant()},
                      {"Cause", QVariant()},
                      {"Closed", QVariant()},
                      {"Closer", QVariant()}};
        // A caller's value replaces the default of the same key, so each case sets only the
        // columns its state needs.
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            v[it.key()] = it.value();
        run(QStringLiteral(
                "INSERT INTO Bespeaks (CompID, BespeaksID, BespeaksOrderID, DeptID, VehicleNumber,"
                " BespeakSource, OrderState, BespeakDatetime, BeWorkDatetime, WorkDatetime, CloseCause,"
                " CloseDatetime, ClosePersonID) VALUES (:C, :ID, :Number, '01', '粤A12345', '电话',"
                " :State, :Booked, :Work, :WorkDone, :Cause, :Closed, :Closer)"),
            v);
    }
    // Reads one column of one row by company and ID; the column name is formatted into the
    // statement text.
    QVariant column(qint64 id, const QString& name, int comp = kComp) {
        return scalar(
            QStringLiteral("SELECT %1 FROM Bespeaks WHERE CompID = :C AND BespeaksID = :ID").arg(name),
            {{"C", comp}, {"ID", id}});
    }
    // The acting user U1, 张三, in kComp; tests expect these in Updater and ClosePersonID.
    TBespeakUser bespeakUser() const { return {kComp, QStringLiteral("U1"), QStringLiteral("张三")}; }

    // Maps an action to its posting call. SettleBill and Commission share MarkBespeakWorked with
    // the action passed on; NoShow uses a fixed cause and AdjustTime a fixed 2024-03-05 14:30. Any
    // other action returns a default outcome.
    TPostingOutcome act(TBespeakAction action, qint64 id) {
        switch (action) {
        case TBespeakAction::SettleBill:
        case TBespeakAction::Commission:
            return MarkBespeakWorked(conn(), bespeakUser(), id, action);
        case TBespeakAction::NoShow:
            return CloseBespeak(conn(), bespeakUser(), id, QStringLiteral("客户未到"));
        case TBespeakAction::Restore:
            return RestoreBespeak(conn(), bespeakUser(), id);
        case TBespeakAction::AdjustTime:
            return AdjustBespeakTime(conn(), bespeakUser(), id, QDateTime(QDate(2024, 3, 5), QTime(14, 30)));
        default:
            return {};
        }
    }
};

const QString kBooked = QStringLiteral("预约");
const QString kWorked = QStringLiteral("已施工");
const QString kNoShow = QStringLiteral("爽约");

// BespeakActionRefusal returns an empty string in the one state that allows the action, and the
// action's own text in every other state. Six actions need 预约; Restore alone needs 爽约.
TEST(BespeakRulesTest, EachActionIsAllowedOnlyFromItsState) {
    using A = TBespeakAction;
    struct Case {
        A action;
        const char* refusal; // on a state that does not allow it
        const char* allowedIn;
    } const cases[] = {
        {A::Edit, "不是预约状态，不允许编辑！", "预约"},
        {A::Delete, "不是预约状态，不允许删除！", "预约"},
        {A::SettleBill, "不是预约状态，不允许开结算单！", "预约"},
        {A::Commission, "不是预约状态，不允许开维修保养委托书！", "预约"},
        {A::AdjustTime, "不是预约状态，不允许调整时间！", "预约"},
        {A::NoShow, "不是预约状态，不允许爽约！", "预约"},
        {A::Restore, "不是爽约状态，不允许恢复！", "爽约"},
    };
    for (const Case& c : cases)
        for (const QString& state : {kBooked, kWorked, kNoShow}) {
            // Each action is checked against all three states: empty in its allowed state, its
            // refusal text otherwise.
            const QString expected =
                state == QString::fromUtf8(c.allowedIn) ? QString() : QString::fromUtf8(c.refusal);
            EXPECT_EQ(BespeakActionRefusal(c.action, state), expected)
                << int(c.action) << " " << state.toStdString();
        }
    // The no-show button reads 恢复 only on a no-show row and 爽约 on any other state.
    EXPECT_EQ(BespeakNoShowCaption(kNoShow), "恢复");
    EXPECT_EQ(BespeakNoShowCaption(kBooked), "爽约");
    EXPECT_EQ(BespeakNoShowCaption(kWorked), "爽约");
}

// Five actions times three states make 15 cases, each on a fresh ID. The seeded columns match the
// state: a worked row has a work time, and a no-show row has an old cause, a close time and closer
// U9.
TEST_P(BespeakPostingTest, EachStateChangeFromEachState) {
    using A = TBespeakAction;
    struct Case {
        A action;
        QString from;
        QString to; // the state after; equal to from when refused
    } const cases[] = {
        {A::SettleBill, kBooked, kWorked}, {A::SettleBill, kWorked, kWorked},
        {A::SettleBill, kNoShow, kNoShow}, {A::Commission, kBooked, kWorked},
        {A::Commission, kWorked, kWorked}, {A::Commission, kNoShow, kNoShow},
        {A::NoShow, kBooked, kNoShow},     {A::NoShow, kWorked, kWorked},
        {A::NoShow, kNoShow, kNoShow},     {A::Restore, kBooked, kBooked},
        {A::Restore, kWorked, kWorked},    {A::Restore, kNoShow, kBooked},
        {A::AdjustTime, kBooked, kBooked}, {A::AdjustTime, kWorked, kWorked},
        {A::AdjustTime, kNoShow, kNoShow},
    };
    qint64 id = 0;
    for (const Case& c : cases) {
        ++id;
        const bool closed = c.from == kNoShow;
        const QVariant workedAt =
            c.from == kWorked ? QVariant(QDateTime(QDate(2024, 3, 2), QTime(10, 5))) : QVariant();
        insertBespeak(id, c.from,
                      {{"WorkDone", workedAt},
                       {"Cause", closed ? QVariant(QStringLiteral("旧原因")) : QVariant()},
                       {"Closed", closed ? QVariant(QDateTime(QDate(2024, 3, 2), QTime(18, 0))) : QVariant()},
                       {"Closer", closed ? QVariant(QStringLiteral("U9")) : QVariant()}});
        // The outcome must agree with BespeakActionRefusal: Done when it returns empty, otherwise
        // that same text as Message.
        const TPostingOutcome out = act(c.action, id);
        const std::string what = std::to_string(int(c.action)) + " from " + c.from.toStdString();
        const bool allowed = BespeakActionRefusal(c.action, c.from).isEmpty();
        EXPECT_EQ(out.Done, allowed) << what;
        EXPECT_EQ(out.Message, BespeakActionRefusal(c.action, c.from)) << what;
        EXPECT_EQ(column(id, "OrderState").toString(), c.to) << what;
        // A refused action leaves Updater null and the work time as seeded, so nothing is written.
        if (!allowed) {
            EXPECT_TRUE(column(id, "Updater").isNull()) << what << ": a refusal writes nothing";
            EXPECT_EQ(column(id, "WorkDatetime").toDateTime(), workedAt.toDateTime()) << what;
            continue;
        }
        // Every accepted action records the acting user as Updater, and then writes the columns of
        // its own kind.
        EXPECT_EQ(column(id, "Updater").toString(), "张三") << what;
        switch (c.action) {
        case A::SettleBill:
        case A::Commission:
            EXPECT_TRUE(column(id, "WorkDatetime").toDateTime().isValid()) << what;
            break;
        case A::NoShow:
            EXPECT_EQ(column(id, "CloseCause").toString(), "客户未到");
            EXPECT_EQ(column(id, "ClosePersonID").toString(), "U1");
            EXPECT_TRUE(column(id, "CloseDatetime").toDateTime().isValid());
            break;
        // Restore clears who closed the row and when, but keeps the earlier cause.
        case A::Restore:
            EXPECT_TRUE(column(id, "CloseDatetime").isNull());
            EXPECT_TRUE(column(id, "ClosePersonID").isNull());
            EXPECT_EQ(column(id, "CloseCause").toString(), "旧原因") << "the reason is kept";
            break;
        case A::AdjustTime:
            EXPECT_EQ(column(id, "BeWorkDatetime").toDateTime(), QDateTime(QDate(2024, 3, 5), QTime(14, 30)));
            break;
        default:
            break;
        }
    }
}

// Once marked worked, both close and restore are refused. The work time stays, and no cause is
// written.
TEST_P(BespeakPostingTest, AWorkedAppointmentCannotBeClosedAndSoNeverRestoredToBooked) {
    insertBespeak(1, kBooked);
    ASSERT_TRUE(MarkBespeakWorked(conn(), bespeakUser(), 1, TBespeakAction::SettleBill).Done);
    const QDateTime worked = column(1, "WorkDatetime").toDateTime();
    EXPECT_FALSE(CloseBespeak(conn(), bespeakUser(), 1, QStringLiteral("误点")).Done);
    EXPECT_FALSE(RestoreBespeak(conn(), bespeakUser(), 1).Done);
    EXPECT_EQ(column(1, "OrderState").toString(), kWorked);
    EXPECT_EQ(column(1, "WorkDatetime").toDateTime(), worked);
    EXPECT_TRUE(column(1, "CloseCause").isNull());
}

// Row 1 is company 1's; row 2 has the same ID in company 2.
TEST_P(BespeakPostingTest, RefusalsOfTimeMissingRowsAndOtherCompanies) {
    insertBespeak(1, kBooked);
    insertBespeak(2, kBooked, {}, kOther);
    // The planned time may equal the booking time, not lie before it.
    EXPECT_TRUE(AdjustBespeakTime(conn(), bespeakUser(), 1, QDateTime(QDate(2024, 3, 1), QTime(9, 0))).Done);
    const TPostingOutcome early =
        AdjustBespeakTime(conn(), bespeakUser(), 1, QDateTime(QDate(2024, 3, 1), QTime(8, 59)));
    EXPECT_FALSE(early.Done);
    EXPECT_EQ(early.Message, "预约时间不允许大于预约施工时间！");
    // The refused 08:59 leaves the 09:00 written by the accepted call, not the seeded 03-02 10:00.
    EXPECT_EQ(column(1, "BeWorkDatetime").toDateTime(), QDateTime(QDate(2024, 3, 1), QTime(9, 0)));
    EXPECT_EQ(AdjustBespeakTime(conn(), bespeakUser(), 1, QDateTime()).Message, "预约施工时间不允许为空！");
    // Another company's appointment of the same ID is out of reach.
    const TPostingOutcome other = CloseBespeak(conn(), bespeakUser(), 2, QStringLiteral("x"));
    EXPECT_FALSE(other.Done);
    EXPECT_EQ(other.Message, BespeakMissingText());
    EXPECT_EQ(column(2, "OrderState", kOther).toString(), kBooked);
    EXPECT_EQ(MarkBespeakWorked(conn(), bespeakUser(), 99, TBespeakAction::SettleBill).Message,
              BespeakMissingText());
}

INSTANTIATE_TEST_SUITE_P(Engines, BespeakPostingTest, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);

// Two desktops acting on one appointment at once: one closes it as a no-show, the other marks it
// worked. Only one of them can succeed, and the appointment shows that one.
class BespeakRaceTest : public BespeakPostingTest {};

// Five rounds, each on a fresh booked row. Each thread opens its own connection from the database
// parameters, so the two postings run in separate sessions.
TEST_P(BespeakRaceTest, ANoShowAndAWorkedMarkCannotBothSucceed) {
    for (int round = 0; round < 5; ++round) {
        const qint64 id = round + 1;
        insertBespeak(id, kBooked);
        std::atomic<int> done{0};
        // Records whether the close succeeded, so the expected final state can follow whichever
        // thread won.
        std::atomic<bool> closedWon{false};
        auto close = [&] {
            db::Connection c;
            c.open(database->params());
            if (CloseBespeak(c, bespeakUser(), id, QStringLiteral("未到")).Done) {
                ++done;
                closedWon = true;
            }
        };
        auto work = [&] {
            db::Connection c;
            c.open(database->params());
            if (MarkBespeakWorked(c, bespeakUser(), id, TBespeakAction::SettleBill).Done)
                ++done;
        };
        std::thread a(close), b(work);
        a.join();
        b.join();
        // Exactly one posting may succeed, and the stored state must be that winner's.
        EXPECT_EQ(done.load(), 1);
        EXPECT_EQ(column(id, "OrderState").toString(), closedWon ? kNoShow : kWorked);
    }
}

// This race suite runs on PostgreSQL only.
INSTANTIATE_TEST_SUITE_P(PostgreSQL, BespeakRaceTest,
                         testing::ValuesIn(testsupport::enginesOnly(db::Engine::PostgreSQL)),
                         testsupport::engineName);

} // namespace
