// The card operations as postings: opening, stop and resume, erasing, transfer, points adjustment,
// sharing and limiting shops, each one transaction guarded by the state it found.
#include "CustCareFixture.h"
#include "CustCareValues.h"
#include "DbError.h"
#include "StatementFault.h"
#include "VipCardOperations.h"

#include <atomic>
#include <thread>

namespace {

// Carries no members of its own, so each test relies only on CustCareFixture's helpers and runs
// once per engine listed by the instantiation below the tests.
class CardOperationTest : public CustCareFixture {};

TEST_P(CardOperationTest, OpeningLaterMovesTheItemsAndTheCardsEnd) {
    const QDate d(2024, 3, 1);
    insertCard(1, "C1", {{"State", "收讫"}});
    // Items 11, 12 and 13 are loaded in that order, as items[0] to items[2] and stored[0] to
    // stored[2], which is how the expectations below index them.
    insertCardItem(11, 1, "S2", "时间", 0, d, d.addDays(365));
    insertCardItem(12, 1, "S1", "次数", 5, d, {});
    insertCardItem(13, 1, "S1", "时间次数", 3, d, d.addDays(400), "Y"); // erased: keeps its dates
    QVector<TVipCardItem> items = LoadVipCardItems(conn(), kComp, 1);
    // The dated item keeps its 365-day length: begin d becomes d+9 and end d+365 becomes d+374.
    // The counted item has no end and still has none after the shift.
    ShiftItemsToDate(items, d.addDays(9));
    EXPECT_EQ(items[0].BeginDate, d.addDays(9));
    EXPECT_EQ(items[0].EndDate, d.addDays(374));
    EXPECT_FALSE(items[1].EndDate.isValid());

    // The shifted vector is passed in, and the stored rows read back at 34 must match it.
    // Streaming Message makes a refusal show its own text when the assertion fails.
    const TPostingOutcome out = ActivateCard(conn(), user(), 1, d.addDays(9), items);
    ASSERT_TRUE(out.Done) << out.Message.toStdString();
    EXPECT_EQ(out.Message, "会员卡【C1-王五】已开卡!");
    EXPECT_EQ(cardValue(1, "Activation").toString(), "Y");
    EXPECT_EQ(DateOf(cardValue(1, "ActivationDate")), d.addDays(9));
    const QVector<TVipCardItem> stored = LoadVipCardItems(conn(), kComp, 1);
    EXPECT_EQ(stored[0].BeginDate, d.addDays(9));
    EXPECT_EQ(stored[0].EndDate, d.addDays(374));
    EXPECT_FALSE(stored[1].EndDate.isValid());
    EXPECT_EQ(stored[2].BeginDate, d) << "an erased item keeps its dates";
    // The card's end is d+400, later than the shifted d+374, so only the erased item's unshifted
    // end can have set it.
    EXPECT_EQ(DateOf(cardValue(1, "EndDate")), d.addDays(400)) << "the erased item's end still counts";

    // A stored-value card keeps the length of its validity from the opening; without an end, none.
    insertCard(2, "C2", {{"State", "入帐"}, {"Type", "金额卡"}, {"EndDate", d.addDays(365)}});
    // Card 2 is in state 入帐 and is still opened, so that state is enough for ActivateCard. Its end
    // of d+365 moves to d+369, four days later, matching the opening at d+4.
    ASSERT_TRUE(ActivateCard(conn(), user(), 2, d.addDays(4), {}).Done);
    EXPECT_EQ(DateOf(cardValue(2, "EndDate")), d.addDays(369));
    insertCard(3, "C3", {{"State", "收讫"}, {"Type", "金额卡"}});
    ASSERT_TRUE(ActivateCard(conn(), user(), 3, d.addDays(4), {}).Done);
    // A card stored without an EndDate stays null after opening and gets no end computed for it.
    EXPECT_TRUE(cardValue(3, "EndDate").isNull());

    // Opened already, or not paid: refused, nothing written.
    const TPostingOutcome again = ActivateCard(conn(), user(), 1, d.addDays(20), {});
    // Refused is a separate flag from Done, so a refusal can be told apart from a failed posting.
    EXPECT_TRUE(again.Refused);
    EXPECT_EQ(again.Message, "该卡已经是开卡状态，不需要重复开卡！");
    // Inserted with no State override, so ActivateCard refuses it as unpaid. The check at 55
    // confirms that the refusal wrote no Activation.
    insertCard(4, "C4");
    EXPECT_EQ(ActivateCard(conn(), user(), 4, d, {}).Message, "该卡还未收款，不允许开卡使用！");
    EXPECT_EQ(cardValue(4, "Activation").toString(), "N");
}

// The order matters: StopOrResumeCard toggles, so the card is resumed before the erase, and every
// later call sees an erased card.
TEST_P(CardOperationTest, StopResumeAndErase) {
    insertCard(1, "C1", {{"State", "收讫"}});
    // user(false) is refused on rights before the card's state is looked at.
    EXPECT_EQ(StopOrResumeCard(conn(), user(false), 1).Message, "没有挂失停用会员卡权限！");
    EXPECT_EQ(StopOrResumeCard(conn(), user(), 1).Message, "该卡挂失停用成功！");
    EXPECT_EQ(cardValue(1, "IsStop").toString(), "Y");
    // The stop records the acting user's name in Updater.
    EXPECT_EQ(cardValue(1, "Updater").toString(), "张三");
    EXPECT_EQ(StopOrResumeCard(conn(), user(), 1).Message, "该卡取消挂失成功！");
    EXPECT_EQ(cardValue(1, "IsStop").toString(), "N");
    EXPECT_EQ(EraseCard(conn(), user(false), 1).Message, "没有作废会员卡权限！");
    EXPECT_EQ(EraseCard(conn(), user(), 1).Message, "该卡作废成功！");
    EXPECT_EQ(EraseCard(conn(), user(), 1).Message, "该卡已经挂失停用，不需要重复作废！");
    EXPECT_EQ(StopOrResumeCard(conn(), user(), 1).Message, "该卡已经作废，不需要挂失停用！");
    // The refused stop on the erased card leaves IsStop as the resume at 64 set it.
    EXPECT_EQ(cardValue(1, "IsStop").toString(), "N");
    EXPECT_EQ(SetCardLimitDept(conn(), user(), 1, "01,02").Message, "该卡已经作废，无法限定门店！");
}

TEST_P(CardOperationTest, TransferMovesTheCardToTheVehicleAndItsClient) {
    insertCard(1, "C1", {{"State", "收讫"}});
    run("UPDATE VipCard SET Memo = '老卡', TotalIntegral = 10, RemainIntegral = 10 WHERE CardID = 1");
    EXPECT_EQ(TransferRefusal(" ", "王五", 100, 10, 101, 11), "车牌号不允许为空！");
    EXPECT_EQ(TransferRefusal("粤B67890", " ", 100, 10, 101, 11), "客户名称不允许为空！");
    EXPECT_EQ(TransferRefusal("粤A12345", "王五", 100, 10, 100, 10), "车牌号、客户信息不允许与转让前一致！");
    EXPECT_EQ(TransferRefusal("粤A12345", "赵六", 100, 10, 100, 11), "") << "same vehicle, another client";

    // Vehicle 100 is the card's current vehicle, so this is refused by the same-as-before rule
    // before anything is written.
    EXPECT_EQ(TransferCard(conn(), user(), 1, 100, "x").Message, "车牌号、客户信息不允许与转让前一致！");
    // The note's plate carries spaces. Memo at 89 shows it trimmed and appended after the existing
    // 老卡.
    const QString note = TransferNote(" 粤B67890 ", "赵六");
    const TPostingOutcome out = TransferCard(conn(), user(), 1, 101, note);
    ASSERT_TRUE(out.Done) << out.Message.toStdString();
    EXPECT_EQ(cardValue(1, "VehicleID").toLongLong(), 101);
    // The new ClientID, 11, is not passed in; it comes from vehicle 101.
    EXPECT_EQ(cardValue(1, "ClientID").toLongLong(), 11);
    EXPECT_EQ(cardValue(1, "VehicleNumber").toString(), "粤B67890");
    EXPECT_EQ(cardValue(1, "Memo").toString(), "老卡会员卡转让给【粤B67890-赵六】！");
    EXPECT_EQ(cardValue(1, "RemainIntegral").toDouble(), 10);
    // The receiving client is marked as a member as part of the transfer.
    EXPECT_EQ(scalar("SELECT MemberSign FROM Client WHERE CompID = 1 AND ClientID = 11").toString(), "Y");

    insertCard(2, "C2", {{"State", "入帐"}});
    EXPECT_EQ(TransferCard(conn(), user(), 2, 101, note).Message, "该卡还未收款，不允许转让！");
}

TEST_P(CardOperationTest, PointsAdjustmentWritesTheMovementAndTheTotalsTogether) {
    insertCard(1, "C1", {{"State", "收讫"}});
    run("UPDATE VipCard SET TotalIntegral = 100, RemainIntegral = 60 WHERE CardID = 1");
    EXPECT_EQ(PointsAdjustmentRefusal(0, "x"), "调整积分不允许为零！");
    EXPECT_EQ(PointsAdjustmentRefusal(5, " "), "调整原因不允许为空！");

    const QDateTime now(QDate(2024, 3, 5), QTime(8, 0));
    // -50 comes off both totals: TotalIntegral 100→50 and RemainIntegral 60→10. One IntegralOrder
    // row records it with the user's PersonID and DeptID.
    ASSERT_TRUE(AdjustCardPoints(conn(), user(), 1, -50, "补录", now).Done);
    EXPECT_EQ(cardValue(1, "TotalIntegral").toDouble(), 50);
    EXPECT_EQ(cardValue(1, "RemainIntegral").toDouble(), 10);
    EXPECT_EQ(count("IntegralOrder",
                    "CompID = 1 AND CardID = 1 AND IntegralSum = -50 AND OrderType = '调整积分'"
                    " AND CodeID = 1 AND Memo = '补录' AND PersonID = 'U1' AND DeptID = '01'"),
              1);

    // Below zero: refused, and the movement is not left behind.
    const TPostingOutcome out = AdjustCardPoints(conn(), user(), 1, -11, "多扣", now);
    // With 10 remaining, -11 would leave -1, so it is refused. The count staying at 1 shows that
    // the movement row and the totals stand or fall together.
    EXPECT_TRUE(out.Refused);
    EXPECT_EQ(out.Message, "会员卡剩余积分不足，不允许扣减！");
    EXPECT_EQ(count("IntegralOrder"), 1);
    EXPECT_EQ(cardValue(1, "RemainIntegral").toDouble(), 10);

    insertCard(2, "C2", {{"State", "入帐"}});
    EXPECT_EQ(AdjustCardPoints(conn(), user(), 2, 5, "x", now).Message,
              "当前会员卡没有收讫，不允许调整积分！");
}

TEST_P(CardOperationTest, SharingAndShops) {
    // Each plate is trimmed and the results joined with commas. A blank base adds no leading
    // comma, while a non-blank base is trimmed and kept in front.
    EXPECT_EQ(AppendPlates(" ", {" 粤B1 ", "粤B2"}), "粤B1,粤B2");
    EXPECT_EQ(AppendPlates("粤A1 ", {"粤B1", "粤B2"}), "粤A1,粤B1,粤B2");
    insertCard(1, "C1", {{"State", "收讫"}});
    EXPECT_EQ(SetCardSharing(conn(), user(false), 1, true, "粤B1").Message, "没有设置会员卡共享车辆的权限！");
    ASSERT_TRUE(SetCardSharing(conn(), user(), 1, true, " 粤B1,粤B2 ").Done);
    EXPECT_EQ(cardValue(1, "IsMulti").toString(), "Y");
    EXPECT_EQ(cardValue(1, "VehicleList").toString(), "粤B1,粤B2");
    // Limiting shops succeeds with user(false), so unlike sharing it needs no right.
    ASSERT_TRUE(SetCardLimitDept(conn(), user(false), 1, "01,03").Done);
    EXPECT_EQ(cardValue(1, "LimitDept").toString(), "01,03");
    EXPECT_EQ(SetCardLimitDept(conn(), user(), 99, "01").Message, "会员卡不存在！");
}

// The four operations run in sequence on one card. Stop comes last because a stopped card refuses
// transfer and points adjustment.
TEST_P(CardOperationTest, AFaultAtAnyStatementLeavesTheCardAndItsMovementsAsTheyWere) {
    const QDate d(2024, 3, 1);
    insertCard(1, "C1", {{"State", "收讫"}});
    insertCardItem(11, 1, "S2", "时间", 0, d, d.addDays(30));
    insertCardItem(12, 1, "S1", "次数", 3, d, {});
    run("UPDATE VipCard SET TotalIntegral = 100, RemainIntegral = 100 WHERE CardID = 1");
    struct Op {
        const char* what;
        std::function<TPostingOutcome()> run;
    } ops[] = {
        {"open", [&] { return ActivateCard(conn(), user(), 1, d.addDays(3), {}); }},
        {"points", [&] { return AdjustCardPoints(conn(), user(), 1, -40, "扣减"); }},
        {"transfer", [&] { return TransferCard(conn(), user(), 1, 101, "转让"); }},
        {"stop", [&] { return StopOrResumeCard(conn(), user(), 1); }},
    };
    for (const Op& op : ops) {
        // The snapshot is taken per operation through admin(), so each baseline already includes
        // the effects of the operations before it.
        const testsupport::DatabaseSnapshot before(admin());
        bool done = false;
        // For each injected fault the callback compares the whole database with the baseline and
        // prints any differing rows. done keeps the outcome of the latest run, which must succeed.
        testsupport::ForEachStatementFault(
            conn(), [&] { done = op.run().Done; },
            [&](int at) {
                const QStringList diff = testsupport::DatabaseSnapshot(admin()).differences(before);
                EXPECT_TRUE(diff.isEmpty())
                    << op.what << " statement " << at << ": " << diff.join("; ").toStdString();
            });
        EXPECT_TRUE(done) << op.what;
    }
    EXPECT_EQ(cardValue(1, "Activation").toString(), "Y");
    // 100 - 40 = 60: the points adjustment took effect exactly once despite the repeated runs.
    EXPECT_EQ(cardValue(1, "RemainIntegral").toDouble(), 60);
    EXPECT_EQ(cardValue(1, "VehicleID").toLongLong(), 101);
    EXPECT_EQ(cardValue(1, "IsStop").toString(), "Y");
}

TEST_P(CardOperationTest, AnotherCompanysCardIsNotFound) {
    insertCard(5, "C5", {{"State", "收讫"}}, kOther);
    EXPECT_EQ(EraseCard(conn(), user(), 5).Message, "会员卡不存在！");
    // The card belongs to company 2. The kComp user's erase reports it as missing and leaves its
    // IsErase at N.
    EXPECT_EQ(scalar("SELECT IsErase FROM VipCard WHERE CompID = 2 AND CardID = 5").toString(), "N");
}

INSTANTIATE_TEST_SUITE_P(Engines, CardOperationTest, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);

// Two desktops taking points off the same card at once: only one can succeed.
class CardOperationRaceTest : public CustCareFixture {};

TEST_P(CardOperationRaceTest, TwoDesktopsCannotBothTakeTheLastPoints) {
    insertCard(1, "C1", {{"State", "收讫"}});
    run("UPDATE VipCard SET TotalIntegral = 60, RemainIntegral = 60 WHERE CardID = 1");
    std::atomic<int> done{0};
    std::atomic<int> refused{0};
    // Each thread opens its own db::Connection rather than sharing the fixture's. Both try to take
    // 50 from 60, and only one can, leaving 10 and a single IntegralOrder row.
    auto desk = [&] {
        db::Connection c;
        c.open(database->params());
        const TPostingOutcome out = AdjustCardPoints(c, user(), 1, -50, "扣减");
        (out.Done ? done : refused)++;
    };
    std::thread a(desk), b(desk);
    a.join();
    b.join();
    EXPECT_EQ(done.load(), 1);
    EXPECT_EQ(refused.load(), 1);
    EXPECT_EQ(cardValue(1, "RemainIntegral").toDouble(), 10);
    EXPECT_EQ(count("IntegralOrder"), 1);
}

// The race runs only on PostgreSQL, unlike the suites above, which cover every engine.
INSTANTIATE_TEST_SUITE_P(PostgreSQL, CardOperationRaceTest,
                         testing::ValuesIn(testsupport::enginesOnly(db::Engine::PostgreSQL)),
                         testsupport::engineName);

} // namespace
