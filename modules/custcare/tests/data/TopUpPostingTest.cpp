// Top-ups: preparing one from the card, the rules of its lines, and what a line does to the card's
// item of the same sales item.
#include "CashPayment.h"
#include "CustCareFixture.h"
#include "CustCareValues.h"
#include "PickedServices.h"
#include "PublicUtils.h"
#include "ReceiptPostings.h"
#include "ReferredRows.h"
#include "StatementFault.h"
#include "TopUpPostings.h"
#include "Transaction.h"

namespace {

// Fixture for the preparation, line rules and item arithmetic of top-ups, run once per database
// engine through the instantiation at the end of the file.
class TopUpTest : public CustCareFixture {};

TEST_P(TopUpTest, PrepareTakesOneLinePerItemOfTheCard) {
    // d is the start date of every item; the top-up is prepared five days later, so FillDate
    // differs from the item dates and each line's BeginDate is shown to come from its item, not
    // from the top-up.
    const QDate d(2024, 3, 1);
    insertCard(1, "C1", {{"State", "收讫"}, {"Activation", "Y"}});
    insertCardItem(11, 1, "S1", "次数", 5, d, {});
    insertCardItem(12, 1, "S2", "时间", 0, d, d.addDays(30));
    insertCardItem(13, 1, "S1", "时间次数", 3, d, d.addDays(365));
    // The person's PERSON_RZBM value is what PrepareTopUp is expected to copy into the top-up's
    // DeptID.
    run("UPDATE PERSON SET PERSON_RZBM = '01' WHERE PERSON_ID = 'P1'");
    TCardUser u = user();
    u.UserID = "P1";
    u.UserName = "李四";
    // The top-up takes a fresh FillCardID, the card's number and client, the given date and the
    // user as salesperson; each line starts with a zero FillCount whatever its item holds.
    const TTopUp t = PrepareTopUp(conn(), u, 1, d.addDays(5));
    EXPECT_GT(t.FillCardID, 0);
    EXPECT_EQ(t.CardID, 1);
    EXPECT_EQ(t.CardNumber, "C1");
    EXPECT_EQ(t.ClientName, "王五");
    EXPECT_EQ(t.FillDate, d.addDays(5));
    EXPECT_EQ(t.DeptID, "01");
    EXPECT_EQ(t.DeptName, "总店");
    EXPECT_EQ(t.PersonID, "P1");
    ASSERT_EQ(t.Lines.size(), 3);
    for (int i = 0; i < 3; ++i) {
        // Lines get consecutive FillItemIDs in the order of the card's items: first, first+1,
        // first+2.
        EXPECT_EQ(t.Lines[i].FillItemID, t.Lines[0].FillItemID + i);
        EXPECT_EQ(t.Lines[i].FillCount, 0);
        EXPECT_EQ(t.Lines[i].BeginDate, d);
    }
    EXPECT_EQ(t.Lines[1].ConsumeType, "时间");
    EXPECT_EQ(t.Lines[1].EndDate, d.addDays(30));
    // The 次数 item was inserted without an end date, so its line carries an invalid EndDate.
    EXPECT_FALSE(t.Lines[0].EndDate.isValid());

    // An unknown card (99) yields an empty top-up with FillCardID 0 and no lines, but the user's
    // name is still filled in as salesperson.
    const TTopUp none = PrepareTopUp(conn(), u, 99, d);
    EXPECT_EQ(none.FillCardID, 0);
    EXPECT_TRUE(none.Lines.isEmpty());
    EXPECT_EQ(none.PersonName, "李四");

    // A line added by hand takes the FillItemID after the last prepared one and defaults to 时间次数
    // with one use, starting on the given date and ending 365 days later.
    const TTopUpLine added = NewTopUpLine(conn(), kComp, d);
    EXPECT_EQ(added.FillItemID, t.Lines[2].FillItemID + 1);
    EXPECT_EQ(added.ConsumeType, "时间次数");
    EXPECT_EQ(added.FillCount, 1);
    EXPECT_EQ(added.EndDate, d.addDays(365));
}

// The items a picker chose become the lines of a top-up (or of a card): into the line whose code was
// double-clicked first, the rest into new lines; nothing chosen, no line.
struct PickedServicesCase {
    const char* name;
    int row;            // the line written first; -1: new lines only (新增项目)
    QStringList chosen; // the items' codes
    QStringList codes;  // the lines' codes afterwards
    int last;           // the row answered
};

TEST(PickedServices, ChosenItemsFillTheLinesAndNothingChosenAddsNone) {
    // A row past the end (5 with only 2 lines) is handled like -1: nothing is overwritten and S7
    // is appended at index 2; a cancelled pick returns -1 and leaves both lines as they were.
    const PickedServicesCase cases[] = {
        {"NewRowCancelled", -1, {}, {"S1", "S2"}, -1},
        {"NewRowOneItem", -1, {"S7"}, {"S1", "S2", "S7"}, 2},
        {"NewRowTwoItems", -1, {"S7", "S8"}, {"S1", "S2", "S7", "S8"}, 3},
        {"CodeCellCancelled", 0, {}, {"S1", "S2"}, -1},
        {"CodeCellTwoItems", 0, {"S7", "S8"}, {"S7", "S2", "S8"}, 2},
        {"CodeCellOfNoLine", 5, {"S7"}, {"S1", "S2", "S7"}, 2},
    };
    for (const PickedServicesCase& c : cases) {
        SCOPED_TRACE(c.name);
        QList<TTopUpLine> lines(2);
        lines[0].ServiceID = "S1";
        lines[1].ServiceID = "S2";
        QJsonArray records;
        for (const QString& code : c.chosen)
            records.append(QJsonObject{{"ServiceID", code}, {"ServiceName", code + "名"}});
        int made = 0;
        // The factory numbers each new line with ++made, so made counts how many times a line had
        // to be appended.
        const int last = PutPickedServices(lines, c.row, records, [&] {
            TTopUpLine line;
            line.FillItemID = ++made;
            return line;
        });
        EXPECT_EQ(last, c.last);
        QStringList codes;
        for (const TTopUpLine& l : lines) {
            codes << l.ServiceID;
            // A line written from a record takes its ServiceName (code + 名); S1 and S2, when left
            // untouched, keep their empty name.
            EXPECT_EQ(l.ServiceName, c.chosen.contains(l.ServiceID) ? l.ServiceID + "名" : QString());
        }
        EXPECT_EQ(codes, c.codes);
        EXPECT_EQ(made, lines.size() - 2) << "a new line is made only for an item";
    }
}

// Header checks first, then whether a line may be added, then each line's own rules.
TEST_P(TopUpTest, Validation) {
    TTopUp t;
    // An empty top-up is refused first for its date; once dated, a PersonID alone is still refused
    // when the second argument is true, so PersonName is the field checked.
    EXPECT_EQ(TopUpRefusal(t, false), "充值日期不允许为空！");
    t.FillDate = QDate(2024, 3, 1);
    t.PersonID = "P1";
    EXPECT_EQ(TopUpRefusal(t, true), "导购员不允许为空！");
    t.PersonName = "李四";
    EXPECT_EQ(TopUpRefusal(t, true), "");
    // Adding a line depends only on the flag passed: "N" refuses, "Y" allows.
    EXPECT_EQ(TopUpAddLineRefusal("N"), "该类型的卡不允许编辑，无法增加新的明细项目！");
    EXPECT_EQ(TopUpAddLineRefusal("Y"), "");

    const QDate d1(2024, 1, 1), d2(2024, 2, 1);
    auto line = [](const QString& id, const QString& name, const QString& type, double n, QDate b, QDate e) {
        TTopUpLine l;
        l.ServiceID = id;
        l.ServiceName = name;
        l.ConsumeType = type;
        l.FillCount = n;
        l.BeginDate = b;
        l.EndDate = e;
        return l;
    };
    // Each case breaks one rule and expects that rule's message; an empty message means accepted.
    // A 次数 line may carry zero uses while a 时间 line must carry exactly zero, and an empty name for
    // S9 is reported as an item that does not exist.
    struct Case {
        TTopUpLine line;
        QString message;
    } cases[] = {
        {line("", "洗车", "次数", 1, d1, {}), "【项目明细】中【项目编码】不可以为空，请选择项目！"},
        {line("S9", "", "次数", 1, d1, {}), "【项目明细】中项目【S9】不存在，请重新选择！"},
        {line("S1", "洗车", "次数", 1, d1, d2), "类型是次数，失效日期必须为空！"},
        {line("S1", "洗车", "时间次数", 1, {}, d2), "类型是时间次数, 开始时间不允许为空！"},
        {line("S1", "洗车", "时间", 0, d1, {}), "类型是时间, 失效日期不允许为空！"},
        {line("S1", "洗车", "时间", 2, d1, d2), "类型是时间，充值次数必须为零！"},
        {line("S1", "洗车", "时间次数", 2, d2, d1), "失效日期不允许小于开始日期！"},
        {line("S1", "洗车", "次数", -3, d1, {}), "数量不允许小于零！"},
        {line("S1", "洗车", "时间次数", -1, d1, d2), "数量不允许小于零！"},
        {line("S1", "洗车", "次数", 0, d1, {}), ""},
        {line("S1", "洗车", "时间次数", 2, d1, d2), ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TopUpLineRefusal(c.line), c.message) << c.message.toStdString();
}

// Each case applies one line to an item that already has counts, an end date in 2020 and some old
// kind, then checks the counts, dates and kind left on the item.
TEST_P(TopUpTest, ALineChangesTheItemByOldAndNewKind) {
    const QDate b(2024, 5, 1), e(2024, 9, 1);
    // Worked cases: 次数 to 次数 adds n to both counts (5+5=10, 3+5=8); 时间 to 次数 restarts at used plus
    // n (4+5=9) with n (5) left; any change to 时间 zeroes both; with no kind stored (stored false)
    // both counts end at 0.
    struct Case {
        QString oldType;
        bool stored;
        QString newType;
        double count, have, remain, n;
        double expectCount, expectRemain;
        bool expectEnd;
    } cases[] = {
        {"次数", true, "次数", 5, 2, 3, 5, 10, 8, false},
        {"时间次数", true, "时间次数", 5, 2, 3, 5, 10, 8, true},
        {"次数", true, "时间", 5, 2, 3, 0, 0, 0, true},
        {"时间", true, "时间", 0, 4, 0, 0, 0, 0, true},
        {"时间", true, "次数", 0, 4, 0, 5, 9, 5, false},
        {"", true, "次数", 2, 0, 2, 3, 5, 5, false},  // an empty kind counts as not "时间"
        {"", false, "次数", 2, 0, 2, 3, 0, 0, false}, // no kind stored at all
    };
    for (const Case& c : cases) {
        TVipCardItem item;
        item.ConsumeType = c.oldType;
        item.ConsumeCount = c.count;
        item.HaveConsumeCount = c.have;
        item.RemainConsumeCount = c.remain;
        // The old end date shows whether the line's end replaces it or clears it: it ends valid
        // after every new kind except 次数.
        item.EndDate = QDate(2020, 1, 1);
        TTopUpLine line;
        line.ConsumeType = c.newType;
        line.FillCount = c.n;
        line.BeginDate = b;
        line.EndDate = e;
        ApplyTopUpLine(item, c.stored, line);
        const std::string what = (c.oldType + "→" + c.newType).toStdString();
        EXPECT_EQ(item.ConsumeCount, c.expectCount) << what;
        EXPECT_EQ(item.RemainConsumeCount, c.expectRemain) << what;
        // Whatever the kinds, the item takes the line's BeginDate and its new kind.
        EXPECT_EQ(item.BeginDate, b) << what;
        EXPECT_EQ(item.EndDate.isValid(), c.expectEnd) << what;
        EXPECT_EQ(item.ConsumeType, c.newType) << what;
    }

    // The date the erase flag is judged against; an end date equal to today still counts as
    // current.
    const QDate today(2024, 6, 1);
    // A 次数 item is erased only when no uses remain, a 时间 item only once its end is before today,
    // and a 时间次数 item when either holds.
    struct Erase {
        QString type;
        double remain;
        QDate end;
        QString flag;
    } erase[] = {
        {"次数", 1, {}, "N"},
        {"次数", 0, {}, "Y"},
        {"时间", 0, today, "N"},
        {"时间", 0, today.addDays(-1), "Y"},
        {"时间次数", 1, today, "N"},
        {"时间次数", 0, today, "Y"},
        {"时间次数", 1, today.addDays(-1), "Y"},
    };
    for (const Erase& c : erase) {
        TVipCardItem item;
        item.ConsumeType = c.type;
        item.RemainConsumeCount = c.remain;
        item.EndDate = c.end;
        EXPECT_EQ(ItemEraseFlag(item, today), c.flag) << c.type.toStdString() << c.remain;
    }
}

// Posting fixture: adds the sales items S4, S5, S6 and S9 so the cards and lines below can name
// them, and offers helpers to open card 1 and prepare a top-up of it.
class TopUpPostingTest : public CustCareFixture {
protected:
    void SetUp() override {
        CustCareFixture::SetUp();
        // The sales items the cards and top-ups below hold beside S1 to S3.
        for (const char* id : {"S4", "S5", "S6", "S9"})
            testsupport::ensureRow(admin(), QStringLiteral("Service"), {QStringLiteral("ServiceID")},
                                   {{QStringLiteral("CompID"), kComp},
                                    {QStringLiteral("ServiceID"), QString::fromLatin1(id)},
                                    {QStringLiteral("ServiceName"), QString::fromLatin1(id)},
                                    {QStringLiteral("Disabled"), QStringLiteral("N")}});
    }
    // The start date of the card's items.
    const QDate d{2024, 3, 1};
    // The time of every posting; its date is the top-up date and appears as 20240310 in the order
    // number checked below.
    const QDateTime now{QDate(2024, 3, 10), QTime(9, 0)};
    // An opened service card: 1000 credited, 300 left, 900 received; three items.
    void openCard() {
        insertCard(1, "C1",
                   {{"State", "收讫"}, {"Activation", "Y"}, {"TotalSum", 1000.0}, {"CardSum", 900.0}});
        run("UPDATE VipCard SET RemainTotalSum = 300, BalanceSum = 900, RemainBlanceSum = 0"
            " WHERE CompID = 1 AND CardID = 1");
        run("UPDATE Card SET SCIntegral = 'Y' WHERE CompID = 1 AND CardID = 'T1'");
        insertCardItem(11, 1, "S1", "次数", 5, d, {});
        insertCardItem(12, 1, "S2", "时间", 0, d, d.addDays(30));
        insertCardItem(13, 1, "S9", "时间次数", 3, d, d.addDays(365));
        // Item 11 has used 2 of its 5, so a 次数 top-up of 5 leaves it at 10 with 8 remaining.
        run("UPDATE VipCardItem SET HaveConsumeCount = 2, RemainConsumeCount = 3 WHERE CardItemID = 11");
    }
    // Prepares a top-up of card 1 dated now, with FillSum the credit added and PaySum the money
    // taken; its lines still have zero counts.
    TTopUp prepared(double fill, double paid) {
        TTopUp t = PrepareTopUp(conn(), user(), 1, now.date());
        t.FillSum = fill;
        t.PaySum = paid;
        return t;
    }
    static TPaymentInfo cash(double amount) { return CashPayment(amount); }
    // Settings that grant points on payment at the given rate; at 1.5 a payment of 450 earns 675.
    TCardPaymentSettings points(double rate) const {
        TCardPaymentSettings s;
        s.GrantPointsOnPayment = true;
        s.GrantPointsRate = rate;
        return s;
    }
};

// One posting changes the card's sums, each existing item by its old and new kind, adds items for
// sales items the card lacks, and grants points, all checked together.
TEST_P(TopUpPostingTest, ATopUpRaisesTheCardItsItemsAndPointsTogether) {
    openCard();
    TTopUp t = prepared(500, 450);
    ASSERT_EQ(t.Lines.size(), 3);
    t.Lines[0].FillCount = 5;        // 次数 + 5
    t.Lines[1].ConsumeType = "次数"; // 时间 → 次数: used + n, n, no end
    t.Lines[1].FillCount = 4;
    t.Lines[1].EndDate = QDate();
    t.Lines[2].ConsumeType = "时间"; // 时间次数 → 时间: both counts 0
    t.Lines[2].FillCount = 0;
    TTopUpLine extra = NewTopUpLine(conn(), kComp, now.date()); // a sales item the card lacks
    extra.ServiceID = "S3";
    extra.ServiceName = "抛光";
    extra.FillCount = 2;
    t.Lines.append(extra);
    // New items start valid whatever their count or period.
    const struct {
        const char* service;
        const char* type;
        double count;
        QDate end;
    } fresh[] = {
        {"S4", "次数", 0, {}}, {"S5", "时间", 0, d.addDays(-1)}, {"S6", "时间次数", 0, d.addDays(30)}};
    for (const auto& f : fresh) {
        TTopUpLine line = NewTopUpLine(conn(), kComp, now.date());
        line.ServiceID = QString::fromUtf8(f.service);
        line.ServiceName = QString::fromUtf8(f.service);
        line.ConsumeType = QString::fromUtf8(f.type);
        line.FillCount = f.count;
        line.BeginDate = d.addDays(-30);
        line.EndDate = f.end;
        t.Lines.append(line);
    }

    // Card sums after 500 credited for 450 paid: TotalSum 1000+500, RemainTotalSum 300+500,
    // CardSum and BalanceSum 900+450, and nothing owed.
    const TPostingOutcome out = PostTopUp(conn(), user(), points(1.5), t, cash(450), now);
    ASSERT_TRUE(out.Done) << out.Message.toStdString();
    EXPECT_EQ(out.Message, "会员卡【C1-王五】充值成功!");
    EXPECT_EQ(cardValue(1, "TotalSum").toDouble(), 1500);
    EXPECT_EQ(cardValue(1, "RemainTotalSum").toDouble(), 800);
    EXPECT_EQ(cardValue(1, "CardSum").toDouble(), 1350);
    EXPECT_EQ(cardValue(1, "BalanceSum").toDouble(), 1350);
    EXPECT_EQ(cardValue(1, "RemainBlanceSum").toDouble(), 0);
    EXPECT_EQ(count("FillCard", "FillCardID = :F AND CardID = 1 AND FillSum = 500 AND PaySum = 450",
                    {{"F", t.FillCardID}}),
              1);
    // Seven stored lines: the three prepared, S3 and the three fresh ones.
    EXPECT_EQ(count("FillCardItem", "FillID = :F", {{"F", t.FillCardID}}), 7);
    // The settlement order is numbered from the posting date, and its item is tied to the top-up
    // by BillID and already completed.
    EXPECT_EQ(
        count("AccountOrder", "OrderNumber = 'FK-20240310-0001' AND VipCardID = 1 AND PayNumberSum = 450"),
        1);
    EXPECT_EQ(count("AccountOrderItem",
                    "BillID = :F AND BillType = '充值结算' AND SettleSum = 450 AND IsCompleted = 'Y'",
                    {{"F", t.FillCardID}}),
              1);
    auto item = [&](qint64 id, const char* column) {
        return scalar(QStringLiteral("SELECT %1 FROM VipCardItem WHERE CompID = 1 AND CardItemID = :ID")
                          .arg(QLatin1String(column)),
                      {{"ID", id}});
    };
    EXPECT_EQ(item(11, "ConsumeCount").toDouble(), 10);
    EXPECT_EQ(item(11, "RemainConsumeCount").toDouble(), 8);
    EXPECT_EQ(item(12, "ConsumeType").toString(), "次数");
    EXPECT_EQ(item(12, "ConsumeCount").toDouble(), 4);
    EXPECT_EQ(item(12, "RemainConsumeCount").toDouble(), 4);
    EXPECT_TRUE(item(12, "EndDate").isNull());
    EXPECT_EQ(item(12, "IsErase").toString(), "N");
    // Item 13 became 时间 with both counts zero; its end a year on keeps it unerased.
    EXPECT_EQ(item(13, "ConsumeCount").toDouble(), 0);
    EXPECT_EQ(item(13, "IsErase").toString(), "N") << "a 时间 item within its period";
    // S3 becomes a new card item with InitCount 0, the filled count as both its uses and what
    // remains, and IsComplete set.
    EXPECT_EQ(count("VipCardItem",
                    "CardID = 1 AND ServiceID = 'S3' AND InitCount = 0 AND ConsumeCount = 2 AND"
                    " RemainConsumeCount = 2 AND IsComplete = 'Y'"),
              1);
    // Even S4 with no uses and S5 already past its end stay unerased, states in which an existing
    // item would be flagged for erasing.
    for (const auto& f : fresh)
        EXPECT_EQ(count("VipCardItem",
                        "CardID = 1 AND ServiceID = :S AND IsErase = 'N' AND RemainConsumeCount = 0",
                        {{"S", QString::fromUtf8(f.service)}}),
                  1)
            << f.service;
    // 450 paid at rate 1.5 gives 675 points, written to the card and to one points order whose
    // CodeID is the top-up.
    EXPECT_EQ(cardValue(1, "TotalIntegral").toDouble(), 675);
    EXPECT_EQ(count("IntegralOrder",
                    "IntegralSum = 675 AND CodeID = :F AND Memo = '充值450.00元送675.00积分'",
                    {{"F", t.FillCardID}}),
              1);
}

// What a top-up takes at the counter is collected: 入帐金额 rises by it and what the card still owes
// (未入帐金额) stays, so the two still add up to 实收金额. A card sold on account is then collected for
// exactly what it owed before the top-up, not again for the money the top-up took.
TEST_P(TopUpPostingTest, WhatATopUpTakesIsCollectedAndWhatTheCardOwesStays) {
    // All cases credit 500 to a card of 300: cash 450 makes BalanceSum 300+450=750 with nothing
    // owed; on account keeps 300 owed and adds 450; part collected goes 100+450=550 with 200 still
    // owed; given free adds nothing.
    const struct {
        const char* name;
        const char* style;
        const char* state;
        double balance, remain, paid;
        double expectBalance, expectRemain;
    } cases[] = {
        {"paid in cash", "现款结算", "收讫", 300, 0, 450, 750, 0},
        {"sold on account", "挂帐结算", "入帐", 0, 300, 450, 450, 300},
        {"on account, part collected", "挂帐结算", "入帐", 100, 200, 450, 550, 200},
        {"given free", "现款结算", "收讫", 300, 0, 0, 300, 0},
    };
    // Card ids start at 11 and rise per case, so each case has its own card apart from card 1.
    qint64 id = 10;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ++id;
        insertCard(id, QStringLiteral("K%1").arg(id),
                   {{"Style", QString::fromUtf8(c.style)},
                    {"State", QString::fromUtf8(c.state)},
                    {"Activation", "Y"},
                    {"TotalSum", 300.0},
                    {"CardSum", 300.0}});
        run("UPDATE VipCard SET BalanceSum = :B, RemainBlanceSum = :R WHERE CompID = 1 AND CardID = :ID",
            {{"B", c.balance}, {"R", c.remain}, {"ID", id}});
        TTopUp t = PrepareTopUp(conn(), user(), id, now.date());
        t.FillSum = 500;
        t.PaySum = c.paid;
        const TPostingOutcome out = PostTopUp(conn(), user(), TCardPaymentSettings(), t, cash(c.paid), now);
        ASSERT_TRUE(out.Done) << out.Message.toStdString();
        // CardSum rises only by what was paid while TotalSum rises by the full 500 credited, and
        // the card's state is left as it was.
        EXPECT_EQ(cardValue(id, "CardSum").toDouble(), 300 + c.paid);
        EXPECT_EQ(cardValue(id, "TotalSum").toDouble(), 800);
        EXPECT_EQ(cardValue(id, "BalanceSum").toDouble(), c.expectBalance);
        EXPECT_EQ(cardValue(id, "RemainBlanceSum").toDouble(), c.expectRemain);
        EXPECT_EQ(cardValue(id, "CardState").toString(), QString::fromUtf8(c.state));
        if (QString::fromUtf8(c.state) != QStringLiteral("入帐"))
            continue;
        // The receipts refuse a cent more than was owed, and take what was owed in full.
        TSettleBillUser clerk;
        clerk.CompID = kComp;
        clerk.UserName = QStringLiteral("张三");
        const auto collect = [&](double amount) {
            return PostCollection(conn(), clerk, {{id, kCardSaleStyle, amount}}, cash(amount), now);
        };
        // Collecting a cent over what is owed is refused; the exact amount closes the card to 收讫
        // with BalanceSum 300+paid (e.g. 450+300=750) and nothing owed.
        EXPECT_FALSE(collect(c.expectRemain + 0.01).Done);
        const TPostingOutcome collected = collect(c.expectRemain);
        ASSERT_TRUE(collected.Done) << collected.Message.toStdString();
        EXPECT_EQ(cardValue(id, "CardState").toString(), QStringLiteral("收讫"));
        EXPECT_EQ(cardValue(id, "BalanceSum").toDouble(), 300 + c.paid);
        EXPECT_EQ(cardValue(id, "RemainBlanceSum").toDouble(), 0);
    }
}

// Refusals come before any write: a card never activated, and a payment that differs from the
// declared PaySum.
TEST_P(TopUpPostingTest, RefusalsAndAFaultAtAnyStatementLeaveNoTopUp) {
    // Card 2 is inserted without Activation "Y", so it is refused as not yet opened.
    insertCard(2, "C2", {{"State", "收讫"}});
    TTopUp closed = PrepareTopUp(conn(), user(), 2, now.date());
    closed.PaySum = 10;
    EXPECT_EQ(PostTopUp(conn(), user(), points(1), closed, cash(10), now).Message,
              "该卡还未开卡，无法充值！");

    openCard();
    TTopUp t = prepared(200, 200);
    t.Lines[0].FillCount = 1;
    // PaySum 200 against 150 in cash is refused and no FillCard is written.
    EXPECT_EQ(PostTopUp(conn(), user(), points(1), t, cash(150), now).Message,
              "【付款合计】必须与【实收合计】相等！");
    EXPECT_EQ(count("FillCard"), 0);

    const testsupport::DatabaseSnapshot before(admin());
    // The post is run with a fault at each statement in turn and the database must equal the
    // snapshot after each; the checks after show one top-up written in the end, TotalSum 1000+200
    // and 200 points at rate 1.
    testsupport::ForEachStatementFault(
        conn(), [&] { PostTopUp(conn(), user(), points(1), t, cash(200), now); },
        [&](int at) {
            const QStringList diff = testsupport::DatabaseSnapshot(admin()).differences(before);
            EXPECT_TRUE(diff.isEmpty()) << "statement " << at << ": " << diff.join("; ").toStdString();
        });
    EXPECT_EQ(count("FillCard"), 1);
    EXPECT_EQ(cardValue(1, "TotalSum").toDouble(), 1200);
    EXPECT_EQ(cardValue(1, "RemainIntegral").toDouble(), 200);
}

// A top-up the server aborts for a deadlock runs again from the start and is written once; one that
// loses every try fails in words and writes nothing.
TEST_P(TopUpPostingTest, ATopUpAbortedForADeadlockRunsAgain) {
    openCard();
    TTopUp t = prepared(200, 200);
    struct Case {
        const char* name;
        int deadlocks;
        bool done;
    };
    // The hook throws a deadlock at the card's TotalSum update the first c.deadlocks times: once
    // means the second try passes, so seen is 2; 99 outlasts every allowed try, so seen equals
    // kConflictTries.
    for (const Case& c : {Case{"once", 1, true}, Case{"every time", 99, false}}) {
        SCOPED_TRACE(c.name);
        const testsupport::DatabaseSnapshot before(admin());
        int seen = 0;
        conn().setStatementHook([&](const QString& sql) {
            if (sql.startsWith(QLatin1String("UPDATE VipCard SET TotalSum")) && ++seen <= c.deadlocks)
                throw db::Error(QString::fromUtf8(db::kDeadlockText), db::ErrorKind::Deadlock);
        });
        const TPostingOutcome out = PostTopUp(conn(), user(), points(1), t, cash(200), now);
        // Cleared before the checks, which run their own statements on the same connection.
        conn().setStatementHook({});
        EXPECT_EQ(out.Done, c.done) << out.Message.toStdString();
        if (c.done) {
            EXPECT_EQ(seen, 2);
            EXPECT_EQ(count("FillCard", "FillCardID = :F", {{"F", t.FillCardID}}), 1);
            EXPECT_EQ(count("AccountOrder", "VipCardID = 1"), 1);
            EXPECT_EQ(cardValue(1, "TotalSum").toDouble(), 1200);
            // A fresh top-up for the next case, as this one is now posted.
            t = prepared(200, 200);
        } else {
            EXPECT_EQ(seen, db::kConflictTries);
            EXPECT_TRUE(out.Message.endsWith(QString::fromUtf8(db::kDeadlockText)))
                << out.Message.toStdString();
            // The snapshot is taken per case, so it already includes the first case's top-up.
            const QStringList diff = testsupport::DatabaseSnapshot(admin()).differences(before);
            EXPECT_TRUE(diff.isEmpty()) << diff.join("; ").toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, TopUpPostingTest, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);

// No top-up waits without end: while another desktop holds the card longer than the session's lock
// timeout, the top-up fails in words and writes nothing.
class TopUpWaitTest : public TopUpPostingTest {};

// A second connection updates card 1 in an open transaction and keeps its row lock; the top-up's
// connection may wait at most 300 ms for it.
TEST_P(TopUpWaitTest, ATopUpThatWaitsTooLongForTheCardWritesNothing) {
    openCard();
    const TTopUp t = prepared(200, 200);
    const testsupport::DatabaseSnapshot before(admin());
    const std::unique_ptr<db::Connection> other = database->openAnother();
    db::Transaction holder(*other);
    db::Query(*other, "UPDATE VipCard SET Memo = 'x' WHERE CompID = 1 AND CardID = 1").exec();
    // lock_timeout is PostgreSQL's per-session limit on waiting for a lock; 0 restores waiting
    // without limit.
    db::Query(conn(), "SET lock_timeout = '300ms'").exec();
    const TPostingOutcome out = PostTopUp(conn(), user(), points(1), t, cash(200), now);
    db::Query(conn(), "SET lock_timeout = 0").exec();
    // Rolled back only after the post returns, so the lock is held for the whole wait.
    holder.rollback();
    EXPECT_FALSE(out.Done);
    EXPECT_TRUE(out.Message.endsWith(QString::fromUtf8(db::kLockTimeoutText))) << out.Message.toStdString();
    // The message ends with the lock-timeout text and does not contain the word ERROR.
    EXPECT_FALSE(out.Message.contains(QLatin1String("ERROR")));
    const QStringList diff = testsupport::DatabaseSnapshot(admin()).differences(before);
    EXPECT_TRUE(diff.isEmpty()) << diff.join("; ").toStdString();
}

// PostgreSQL only, as the test relies on its lock_timeout setting.
INSTANTIATE_TEST_SUITE_P(PostgreSQL, TopUpWaitTest,
                         testing::ValuesIn(testsupport::enginesOnly(db::Engine::PostgreSQL)),
                         testsupport::engineName);
INSTANTIATE_TEST_SUITE_P(Engines, TopUpTest, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);

} // namespace
