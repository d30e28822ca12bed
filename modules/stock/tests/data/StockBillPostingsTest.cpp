// The postings of the stock module's bills on both engines: a round trip through every kind with
// the stock on hand checked against a recomputation after each step, the over-stock checks, the
// transfer posting and the state changes.
#include "StockBillPostings.h"

#include "StatementFault.h"
#include "StockFixture.h"
#include "StockUtils.h"
#include "TStockConfirmPosting.h"

#include <functional>
#include <latch>
#include <thread>

using db::Query;

namespace {

// Fixture for the posting tests, run once per database engine through the instantiation below;
// each test builds its bills with writeBill and reads results through the StockFixture helpers.
class StockBillPostingsTest : public StockFixture {
protected:
    // Posts a bill as the same user at the fixed kNow, so the Accounter check in
    // StateChangesAreGuardedAndSayWhy expects this user.
    TPostingOutcome post(qint64 id) { return PostStockBill(conn(), kComp, id, "管理员", kNow); }
    // Midnight of the given day in February 2024, so the round-trip steps get increasing bill
    // dates one day apart.
    static QDateTime day(int d) { return QDateTime(QDate(2024, 2, d), QTime(0, 0)); }
};

TEST_P(StockBillPostingsTest, ARoundTripKeepsStockOnHandEqualToItsRecomputation) {
    // One step of the round trip: an action, then the depot to read and the quantity and unit cost
    // expected there after the action.
    struct Step {
        const char* name;
        std::function<void()> act;
        qint64 depot;
        double quantity, cost;
    };
    // Posts a bill and requires success, the given message and the posted state; ASSERT_TRUE
    // returns only from this lambda, so a failed posting still lets the loop check stock.
    const auto posted = [this](qint64 id, const char* message) {
        const TPostingOutcome r = post(id);
        ASSERT_TRUE(r.Done) << r.Message.toStdString();
        EXPECT_EQ(r.Message, QString::fromUtf8(message));
        EXPECT_EQ(state(id), "入帐");
    };
    // Worked costs: 10 at 5 plus 10 at 8 gives 20 at (50 + 80) / 20 = 6.5; issuing 4 keeps 16 at
    // 6.5; transferring 6 leaves 10 in depot 11 and puts 6 at 6.5 in depot 12; the count sets 9 at
    // 7, and the adjustment changes only the cost to 8.
    const std::vector<Step> steps = {
        {"opening stock 10 at 5 (13% tax)",
         [&] {
             posted(writeBill("期初库存", "QC-", 11, {{"A", 10, 5, 56.5}}, 0, day(1)), "该单据入帐成功！");
         },
         11, 10, 5},
        {"other stock-in 10 at 8",
         [&] {
             posted(writeBill("其它入库", "OI-", 11, {{"A", 10, 8}}, 0, day(2)), "该入库单入帐成功！");
         },
         11, 20, 6.5},
        {"quick stock-out 4 at the depot's cost",
         [&] {
             // The quick issue does not go through a bill: PriceStockOut fills Price from the
             // depot's current cost, and Post returns an empty text on success.
             TStockConfirmPosting p;
             p.CompID = kComp;
             p.InvCode = "A";
             p.IsStockIn = false;
             p.StockOrderType = "其它出库";
             p.Amount = 4;
             p.StockDate = day(3).date();
             p.DeptID = "01";
             p.DepotID = 11;
             p.Now = kNow;
             p.PriceStockOut(conn());
             EXPECT_DOUBLE_EQ(p.Price, 6.5);
             ASSERT_TRUE(p.Post(conn()).isEmpty());
         },
         11, 16, 6.5},
        {"transfer 6 to the second depot",
         [&] {
             posted(writeBill("调拨出库", "DB-", 11, {{"A", 6, 6.5}}, 12, day(4)), "该调拨单入帐成功！");
         },
         11, 10, 6.5},
        {"the second depot received them", [] {}, 12, 6, 6.5},
        {"count 9 at 7",
         [&] {
             posted(writeBill("库存盘点", "PD-", 11, {{"A", 9, 7}}, 0, day(5)), "该单据入帐成功！");
         },
         11, 9, 7},
        {"price adjustment of 9 to 8",
         [&] {
             posted(writeBill("库存调价", "TJ-", 11, {{"A", 9, 8}}, 0, day(6)), "该单据入帐成功！");
         },
         11, 9, 8},
    };
    // Over-stock is forbidden here, so any step that issued more than was on hand would fail its
    // posting.
    setOverStock("N");
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        s.act();
        // After every step, the stored stock on hand must equal its recomputation from the posted
        // lines, not only the depot being checked.
        EXPECT_TRUE(stockAsRecomputed());
        const auto [q, c] = onHand(s.depot, "A");
        EXPECT_NEAR(q, s.quantity, 1e-9);
        EXPECT_NEAR(c, s.cost, 1e-9);
    }
}

// Depot 11 holds 10 of A and 3 of B; each case is tried with over-stock forbidden and allowed.
TEST_P(StockBillPostingsTest, OverStockIsSummedForIssuesAndTransfersAndLineByLineForCountsAndAdjustments) {
    // 10 of A and 3 of B on hand in depot 11.
    ASSERT_TRUE(post(writeBill("其它入库", "OI-", 11, {{"A", 10, 5}, {"B", 3, 2}})).Done);
    struct Case {
        const char* name;
        const char* type;
        const char* prefix;
        std::vector<Line> lines;
        // Each expected shortage gives the goods, the demand and the quantity on hand; the
        // shortage amount checked below is demand minus on hand.
        std::vector<std::tuple<QString, double, double>> shortages; // goods, demand, on hand
    };
    // Issues and transfers sum their lines per goods (A: 6 + 5 = 11 > 10, 8 + 5 = 13 > 10) while
    // counts and adjustments test each line alone (two lines of 6 each fit in 10); shortages come
    // in line order, so B precedes A in the last case.
    const std::vector<Case> cases = {
        {"issue summed", "其它出库", "OU-", {{"A", 6, 1}, {"A", 5, 1}, {"B", 3, 1}}, {{"A", 11, 10}}},
        {"issue within stock", "其它出库", "OU-", {{"A", 4, 1}, {"B", 3, 1}}, {}},
        {"transfer summed", "调拨出库", "DB-", {{"A", 8, 1}, {"A", 5, 1}}, {{"A", 13, 10}}},
        {"count line by line", "库存盘点", "PD-", {{"A", 6, 1}, {"A", 6, 1}}, {}},
        {"count above stock", "库存盘点", "PD-", {{"A", 12, 1}, {"B", 2, 1}}, {{"A", 12, 10}}},
        {"adjustment line by line", "库存调价", "TJ-", {{"A", 6, 1}, {"A", 7, 1}}, {}},
        {"adjustment above stock",
         "库存调价",
         "TJ-",
         {{"B", 5, 1}, {"A", 11, 1}},
         {{"B", 5, 3}, {"A", 11, 10}}},
    };
    for (const Case& c : cases) {
        // CollectShortages reports the same shortages whatever the setting; only the posting's
        // outcome depends on it.
        for (const QString setting : {"N", "Y"}) {
            SCOPED_TRACE(std::string(c.name) + ", 20002 " + setting.toStdString());
            setOverStock(setting);
            // The bill is written outside the transaction below, so it stays in the database after
            // the rollback.
            const qint64 id = writeBill(c.type, c.prefix, 11, c.lines, 12);
            const QVector<TStockShortage> found = CollectShortages(conn(), kComp, id);
            ASSERT_EQ(size_t(found.size()), c.shortages.size());
            for (size_t i = 0; i < c.shortages.size(); ++i) {
                const auto& [inv, demand, have] = c.shortages[i];
                EXPECT_EQ(found[int(i)].InvCode, inv);
                EXPECT_EQ(found[int(i)].DepotName, "总店仓库");
                EXPECT_DOUBLE_EQ(found[int(i)].DemandAmount, demand);
                EXPECT_DOUBLE_EQ(found[int(i)].Amount, have);
                EXPECT_DOUBLE_EQ(found[int(i)].SuperAmount, demand - have);
            }
            // Stored stock is read through the admin connection before posting, so a refused
            // posting can be shown to have changed nothing.
            const auto before = testsupport::StoredStockSum(tdb->admin());
            // Posting checks again inside its transaction: refused only when short and forbidden.
            const bool refused = !c.shortages.empty() && setting == "N";
            // Rolling back after each case restores the 10 of A and 3 of B, so every case starts
            // from the same stock.
            conn().beginTransaction(); // taken back after the case
            const TPostingOutcome r = post(id);
            EXPECT_EQ(r.Done, !refused) << r.Message.toStdString();
            if (refused) {
                EXPECT_EQ(r.Message, "不允许超库存出库！");
                EXPECT_EQ(size_t(r.Shortages.size()), c.shortages.size());
                EXPECT_EQ(state(id), "在制");
                EXPECT_TRUE(testsupport::SameStock(before, testsupport::StoredStockSum(tdb->admin())));
            }
            conn().rollback();
        }
    }
}

// Over-stock is allowed because B leaves a depot that never had it; A was received on January 5,
// the transfer is dated February 20.
TEST_P(StockBillPostingsTest, ATransferPostsItsTransferInBillOnceAndCarriesTheReceiptDate) {
    setOverStock("Y"); // B leaves a depot that never had it
    const QDateTime received(QDate(2024, 1, 5), QTime(0, 0));
    ASSERT_TRUE(post(writeBill("其它入库", "OI-", 11, {{"A", 10, 5}}, 0, received)).Done);
    const QDateTime billDate(QDate(2024, 2, 20), QTime(0, 0));
    const qint64 out =
        writeBill("调拨出库", "DB-", 11, {{"A", 2, 5}, {"B", 1, 2}, {"A", 3, 5}}, 12, billDate);

    // Called before the first posting so it is in force while the transfer-in lines are written.
    refuseLinesBeforeTheirBill();
    const TPostingOutcome first = post(out);
    ASSERT_TRUE(first.Done) << first.Message.toStdString();
    // A second posting of the same transfer must be refused with the already-posted message, not
    // write a second transfer-in bill.
    const TPostingOutcome second = post(out);
    EXPECT_FALSE(second.Done);
    EXPECT_EQ(second.Message, "该调拨单已入帐，不允许入帐！");

    // Reads every transfer-in bill of the company; exactly one row must come back.
    Query in(conn(), "SELECT StockOrderID, StockOrderNumber, StockOrderDate, DepotID, State, TotalSum, "
                     "DBCStockOrderID, BusinessMan, OrderSource FROM StockOrder WHERE CompID = 1 AND "
                     "StockOrderType = '调拨入库'");
    in.exec();
    ASSERT_TRUE(in.next());
    const qint64 inId = in.value(0).toLongLong();
    // The number carries the posting day of kNow, not the bill's February 20 date.
    EXPECT_EQ(in.value(1).toString(), "DR-20240229-0001") << "numbered by the posting day";
    EXPECT_EQ(in.value(3).toLongLong(), 12);
    EXPECT_EQ(in.value(4).toString(), "入帐");
    // 2 × 5 + 1 × 2 + 3 × 5 = 27, the sum of the source lines' values.
    EXPECT_DOUBLE_EQ(in.value(5).toDouble(), 27);
    // The transfer-in bill points back at the transfer it came from.
    EXPECT_EQ(in.value(6).toLongLong(), out);
    EXPECT_EQ(in.value(7).toString(), "张三");
    EXPECT_EQ(in.value(8).toString(), "调拨入库");
    EXPECT_FALSE(in.next()) << "one transfer-in bill only";

    // Lines are read in id order, which must also be the order of the source lines they point to.
    Query lines(conn(),
                "SELECT i.StockOrderItemID, i.InvCode, i.RKAmount, i.RKNoTaxTotalSum, i.CKAmount, "
                "i.DBCStockOrderItemID, i.StockInDate, i.Memo FROM StockOrderItem i WHERE i.CompID = 1 AND "
                "i.StockOrderID = :ID ORDER BY i.StockOrderItemID");
    lines.bind("ID", inId).exec();
    std::vector<std::tuple<QString, double, double>> got;
    qint64 lastId = 0, lastSource = 0;
    while (lines.next()) {
        EXPECT_GT(lines.value(0).toLongLong(), lastId);
        EXPECT_GT(lines.value(5).toLongLong(), lastSource) << "in the order of the source lines";
        lastId = lines.value(0).toLongLong();
        lastSource = lines.value(5).toLongLong();
        // Transfer-in lines carry only the received side; their issued quantity is zero.
        EXPECT_DOUBLE_EQ(lines.value(4).toDouble(), 0);
        const QVariant d = lines.value(6);
        // Some engines return the stored date as text in this format, others as a date-time, so
        // both are parsed.
        const QDateTime inDate = d.typeId() == QMetaType::QString
                                     ? QDateTime::fromString(d.toString(), "yyyy-MM-dd HH:mm:ss")
                                     : d.toDateTime();
        EXPECT_EQ(inDate, lines.value(1).toString() == "A" ? received : billDate)
            << "the out depot's receipt date, or the bill's date for goods it never received";
        got.emplace_back(lines.value(1).toString(), lines.value(2).toDouble(), lines.value(3).toDouble());
    }
    // One transfer-in line per source line, in source order, each valued at quantity times price:
    // 2 × 5, 1 × 2, 3 × 5; the two A lines are not merged.
    const std::vector<std::tuple<QString, double, double>> expected = {
        {"A", 2, 10}, {"B", 1, 2}, {"A", 3, 15}};
    EXPECT_EQ(got, expected);
    EXPECT_TRUE(stockAsRecomputed());
    // Depot 12 receives 2 + 3 = 5 of A.
    EXPECT_DOUBLE_EQ(onHand(12, "A").first, 5);
}

TEST_P(StockBillPostingsTest, AFaultAtAnyStatementOfATransferPostingLeavesEveryTableAsItWas) {
    // 10 of A and 4 of B on hand, so the transfer below fits the stock and only an injected fault
    // can stop it.
    ASSERT_TRUE(post(writeBill("其它入库", "OI-", 11, {{"A", 10, 5}, {"B", 4, 2}})).Done);
    const qint64 out = writeBill("调拨出库", "DB-", 11, {{"A", 3, 5}, {"B", 1, 2}, {"A", 2, 5}}, 12);
    // The snapshot of every table is taken before the faulted runs, and each faulted run must
    // match it exactly.
    const testsupport::DatabaseSnapshot before(tdb->admin());
    TPostingOutcome r;
    // The first callback posts the transfer and the second checks each faulted run by its
    // statement index; the test then expects r to hold a successful outcome and the count of
    // statements to be above 5.
    const int statements = testsupport::ForEachStatementFault(
        conn(), [&] { r = post(out); },
        [&](int index) {
            SCOPED_TRACE(index);
            EXPECT_FALSE(r.Done);
            EXPECT_TRUE(r.Message.startsWith("入帐失败,原因：")) << r.Message.toStdString();
            const QStringList diff = testsupport::DatabaseSnapshot(tdb->admin()).differences(before);
            EXPECT_TRUE(diff.isEmpty()) << diff.join(QLatin1Char('\n')).toStdString();
        });
    EXPECT_TRUE(r.Done) << r.Message.toStdString();
    EXPECT_GT(statements, 5);
    // After the unfaulted posting the transfer is posted and depot 12 holds 3 + 2 = 5 of A.
    EXPECT_EQ(state(out), "入帐");
    EXPECT_DOUBLE_EQ(onHand(12, "A").first, 5);
    EXPECT_TRUE(stockAsRecomputed());
}

// The audit and its withdrawal run like every posting: a fault at any statement ends them with their
// failure text and the bill as it was.
TEST_P(StockBillPostingsTest, AFaultAtAnyStatementOfAnAuditChangeLeavesTheBillAsItWas) {
    const qint64 id = writeBill("其它入库", "OI-", 11, {{"A", 1, 5}});
    struct Case {
        const char* name;
        std::function<TPostingOutcome()> act;
        const char* failure;
        const char* stateAfter;
    };
    // The cases run in order, so the withdrawal starts from the bill the audit left audited, and
    // each must end with its own state.
    const std::vector<Case> cases = {
        {"audit", [&] { return AuditStockBill(conn(), kComp, id, "李四", kNow); }, "审核失败,原因：", "审核"},
        {"withdraw", [&] { return WithdrawStockBillAudit(conn(), kComp, id, "李四", kNow); },
         "反审失败,原因：", "在制"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both the failure text prefix and the final outcome are checked by FailEachStatement; the
        // returned outcome is the one expected to succeed.
        const TPostingOutcome r = FailEachStatement(c.act, c.failure);
        EXPECT_TRUE(r.Done) << r.Message.toStdString();
        EXPECT_EQ(state(id), QString::fromUtf8(c.stateAfter));
    }
}

TEST_P(StockBillPostingsTest, StateChangesAreGuardedAndSayWhy) {
    const qint64 id = writeBill("其它入库", "OI-", 11, {{"A", 1, 5}});
    const auto audit = [&] { return AuditStockBill(conn(), kComp, id, "李四", kNow); };
    const auto withdraw = [&] { return WithdrawStockBillAudit(conn(), kComp, id, "李四", kNow); };
    struct Case {
        const char* name;
        std::function<TPostingOutcome()> act;
        bool done;
        const char* message;
        const char* state;
    };
    // The cases run in order on one bill: a withdraw of a draft and a second audit are refused
    // without a state change, an audited bill can be posted, and a posted bill can be neither
    // posted again nor withdrawn.
    const std::vector<Case> cases = {
        {"withdraw a draft", withdraw, false, "该入库单不是\"审核\"状态,不允许反审操作！", "在制"},
        {"audit", audit, true, "该入库单审核成功！", "审核"},
        {"audit twice", audit, false, "该入库单不是\"在制\"状态，不允许审核操作！", "审核"},
        {"withdraw", withdraw, true, "该入库单反审成功！", "在制"},
        {"audit again", audit, true, "该入库单审核成功！", "审核"},
        {"post an audited bill", [&] { return post(id); }, true, "该入库单入帐成功！", "入帐"},
        {"post twice", [&] { return post(id); }, false, "该入库单已入帐，不允许入帐！", "入帐"},
        {"withdraw a posted bill", withdraw, false, "该入库单不是\"审核\"状态,不允许反审操作！", "入帐"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TPostingOutcome r = c.act();
        EXPECT_EQ(r.Done, c.done);
        EXPECT_EQ(r.Message, QString::fromUtf8(c.message));
        EXPECT_EQ(state(id), QString::fromUtf8(c.state));
    }
    // The auditor is stored as the user passed to the audit and withdraw calls, the accounter as
    // the user the post helper passes.
    EXPECT_EQ(Query(conn(), "SELECT Censor FROM StockOrder WHERE StockOrderID = :ID").bind("ID", id).scalar(),
              "李四");
    EXPECT_EQ(
        Query(conn(), "SELECT Accounter FROM StockOrder WHERE StockOrderID = :ID").bind("ID", id).scalar(),
        "管理员");
}

TEST_P(StockBillPostingsTest, BillsWithoutLinesDepotsOrDateAreRefusedAndWriteNothing) {
    struct Case {
        const char* name;
        qint64 id;
        const char* message;
    };
    // A bill whose date was emptied after it was written.
    const auto undated = [this](qint64 id) {
        Query(conn(), "UPDATE StockOrder SET StockOrderDate = NULL WHERE StockOrderID = :ID")
            .bind("ID", id)
            .exec();
        return id;
    };
    // Each guard has its own message: a missing date names the kind of bill, and a transfer also
    // needs an in depot that differs from its out depot.
    const std::vector<Case> cases = {
        {"stock-in without date", undated(writeBill("其它入库", "OI-", 11, {{"A", 1, 1}})),
         "入库日期不允许为空！"},
        {"stock-out without date", undated(writeBill("其它出库", "OU-", 11, {{"A", 1, 1}})),
         "出库日期不允许为空！"},
        {"transfer without date", undated(writeBill("调拨出库", "DB-", 11, {{"A", 1, 1}}, 12)),
         "调拨日期不允许为空！"},
        {"stock-in without lines", writeBill("其它入库", "OI-", 11, {}), "不能执行空单操作！"},
        {"transfer without lines", writeBill("调拨出库", "DB-", 11, {}, 12), "不能执行空单操作！"},
        {"stock-in without depot", writeBill("其它入库", "OI-", 0, {{"A", 1, 1}}), "仓库不允许为空！"},
        {"transfer without in depot", writeBill("调拨出库", "DB-", 11, {{"A", 1, 1}}, 0),
         "调入仓库不允许为空！"},
        {"transfer into its own depot", writeBill("调拨出库", "DB-", 11, {{"A", 1, 1}}, 11),
         "调出仓库与调入仓库不允许相同！"},
    };
    // Over-stock is allowed because nothing is on hand; otherwise a shortage refusal could come
    // before the guards under test.
    setOverStock("Y");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TPostingOutcome r = post(c.id);
        EXPECT_FALSE(r.Done);
        EXPECT_EQ(r.Message, QString::fromUtf8(c.message));
        EXPECT_EQ(state(c.id), "在制");
    }
    // No refused transfer may leave a transfer-in bill behind, and no refused bill may create any
    // stock on hand.
    EXPECT_EQ(
        Query(conn(), "SELECT COUNT(*) FROM StockOrder WHERE StockOrderType = '调拨入库'").scalar().toInt(),
        0);
    EXPECT_EQ(Query(conn(), "SELECT COUNT(*) FROM StockSum").scalar().toInt(), 0);
}

// A posting's totals over the stored lines are held to the cent as the lines are: lines of 0.10 and
// 0.20 total exactly 0.30, without the binary rest their sum carries.
TEST_P(StockBillPostingsTest, PostedTotalsAreTheCentsOfTheStoredLines) {
    // 1 × 0.1 plus 1 × 0.2 added as doubles gives 0.30000000000000004; the exact comparison below
    // needs the totals held to the cent.
    const qint64 in = writeBill("其它入库", "OI-", 11, {{"A", 1, 0.1}, {"B", 1, 0.2}});
    ASSERT_TRUE(post(in).Done);
    for (const char* total : {"NoTaxTotalSum", "TaxTotalSum", "TotalSum"})
        EXPECT_EQ(Query(conn(), QStringLiteral("SELECT %1 FROM StockOrder WHERE StockOrderID = :ID")
                                    .arg(QLatin1String(total)))
                      .bind("ID", in)
                      .scalar()
                      .toDouble(),
                  0.3)
            << total;
}

TEST_P(StockBillPostingsTest, HeaderTotalsFollowTheStoredLines) {
    // Bill totals start from the written lines: the stock-in holds A 2 × 5 and B 3 × 2; the
    // opening stock carries a tax-included value per line.
    const qint64 in = writeBill("其它入库", "OI-", 11, {{"A", 2, 5}, {"B", 3, 2}});
    const qint64 opening = writeBill("期初库存", "QC-", 11, {{"A", 10, 5, 56.5}, {"B", 1, 2, 2.26}});
    // Deleting B's line behind the bill's back leaves its header totals stale until
    // SyncStockBillTotals recomputes them.
    Query(conn(), "DELETE FROM StockOrderItem WHERE StockOrderID = :ID AND InvCode = 'B'")
        .bind("ID", in)
        .exec();
    SyncStockBillTotals(conn(), kComp, in);
    SyncStockBillTotals(conn(), kComp, opening);
    const auto totals = [this](qint64 id) {
        Query q(conn(),
                "SELECT NoTaxTotalSum, TaxTotalSum, TotalSum FROM StockOrder WHERE StockOrderID = :ID");
        q.bind("ID", id).exec();
        q.next();
        return std::tuple{q.value(0).toDouble(), q.value(1).toDouble(), q.value(2).toDouble()};
    };
    // Only A's line remains: 2 × 5 = 10, with no tax on this kind of bill.
    EXPECT_EQ(totals(in), std::tuple(10.0, 10.0, 10.0));
    const auto [noTax, withTax, total] = totals(opening);
    // Untaxed 10 × 5 + 1 × 2 = 52; with tax 56.5 + 2.26 = 58.76, which is also the total.
    EXPECT_DOUBLE_EQ(noTax, 52);
    EXPECT_DOUBLE_EQ(withTax, 58.76);
    EXPECT_DOUBLE_EQ(total, 58.76);
}

// Every test above runs once for each engine that testsupport::engines lists, named by engineName.
INSTANTIATE_TEST_SUITE_P(Engines, StockBillPostingsTest, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);

// Two desktops posting issues of the last units at once, with over-stock forbidden: one succeeds.
class StockBillRaceTest : public StockBillPostingsTest {
protected:
    // Posts the two bills from two more connections of the company at the same moment.
    std::pair<TPostingOutcome, TPostingOutcome> postAtOnce(qint64 first, qint64 second) {
        // Each thread gets a connection of its own, as two desktops would.
        auto a = tdb->openAnother();
        auto b = tdb->openAnother();
        // Both threads wait at the latch until the other arrives, so the two postings start
        // together.
        std::latch start(2);
        TPostingOutcome ra, rb;
        std::thread ta([&] {
            start.arrive_and_wait();
            // Each result is written by its thread only and read after the joins.
            ra = PostStockBill(*a, kComp, first, "甲", kNow);
        });
        std::thread tb([&] {
            start.arrive_and_wait();
            rb = PostStockBill(*b, kComp, second, "乙", kNow);
        });
        ta.join();
        tb.join();
        return {ra, rb};
    }
};

TEST_P(StockBillRaceTest, TwoDesktopsIssuingTheLastUnitsCannotBothSucceed) {
    // 5 of A on hand; the issue of 5 and the transfer of 4 need 9 together, so with over-stock
    // forbidden only one can post.
    ASSERT_TRUE(post(writeBill("其它入库", "OI-", 11, {{"A", 5, 5}})).Done);
    const qint64 first = writeBill("其它出库", "OU-", 11, {{"A", 5, 5}});
    const qint64 second = writeBill("调拨出库", "DB-", 11, {{"A", 4, 5}}, 12);
    const auto [ra, rb] = postAtOnce(first, second);
    EXPECT_NE(ra.Done, rb.Done) << ra.Message.toStdString() << " / " << rb.Message.toStdString();
    EXPECT_EQ((ra.Done ? rb : ra).Message, "不允许超库存出库！");
    // Whichever posting wins, stock on hand may not go below zero and must match its
    // recomputation.
    EXPECT_GE(onHand(11, "A").first, 0);
    EXPECT_TRUE(stockAsRecomputed());
}

TEST_P(StockBillRaceTest, TwoDesktopsPostingOneTransferWriteOneTransferInBill) {
    // Over-stock is allowed so that the only contest between the two postings of the same transfer
    // is the posted state.
    setOverStock("Y");
    const qint64 out = writeBill("调拨出库", "DB-", 11, {{"A", 2, 5}, {"B", 1, 2}}, 12);
    const auto [ra, rb] = postAtOnce(out, out);
    EXPECT_NE(ra.Done, rb.Done) << ra.Message.toStdString() << " / " << rb.Message.toStdString();
    EXPECT_EQ((ra.Done ? rb : ra).Message, "该调拨单已入帐，不允许入帐！");
    EXPECT_EQ(
        Query(conn(), "SELECT COUNT(*) FROM StockOrder WHERE StockOrderType = '调拨入库'").scalar().toInt(),
        1);
    // Only the single transfer-in bill's two lines have a received quantity; nothing else in this
    // test is received.
    EXPECT_EQ(Query(conn(), "SELECT COUNT(*) FROM StockOrderItem WHERE RKAmount > 0").scalar().toInt(), 2);
    // The winning posting moved 2 of A into depot 12; the loser added nothing.
    EXPECT_DOUBLE_EQ(onHand(12, "A").first, 2);
    EXPECT_TRUE(stockAsRecomputed());
}

// The race tests run only on PostgreSQL.
INSTANTIATE_TEST_SUITE_P(PostgreSQL, StockBillRaceTest,
                         testing::ValuesIn(testsupport::enginesOnly(db::Engine::PostgreSQL)),
                         testsupport::engineName);
// Keeps the suite from failing when the engine list holds no PostgreSQL engine and nothing is
// instantiated.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(StockBillRaceTest);

} // namespace
