/*
 * Tests the shared utilities against a real database on each engine. These cover NextID's counters
 * per company and name, inside transactions, across savepoints and from several connections at
 * once, as well as NewBillNumber's daily serials, ClearTempRows, bound key lookups, and the text
 * that dates and choice lists read as. A second group needs no database and checks how SameCents,
 * RoundCents, MoneyText and NumberText compare, round and print amounts.
 */
#include "PublicUtils.h"

#include "Connection.h"
#include "DbError.h"
#include "PublicUtilsFixture.h"
#include "Query.h"
#include "TestDatabase.h"
#include "VoucherUtils.h"

#include <atomic>
#include <cmath>
#include <iomanip>
#include <limits>
#include <set>
#include <thread>

using db::Engine;
using db::Query;

namespace {

class PublicUtilsTest : public PublicUtilsFixture {
protected:
    // Four desktops draw rounds of perRound numbers from one counter at once; with batched, every
    // other desktop draws each round inside one transaction. Every number is drawn once, none skipped.
    void drawFromDesktops(int rounds, int perRound, bool batched) {
        constexpr int kThreads = 4;
        std::vector<std::vector<qint64>> drawn(kThreads);
        std::vector<std::thread> threads;
        const db::ConnectionParams params = tdb->params();
        std::atomic<int> failures{0};
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&, t] {
                // Each thread opens its own connection from the same parameters, so draws really
                // run side by side on separate sessions.
                db::Connection c;
                c.open(params);
                const bool inTransaction = batched && t % 2 == 0;
                for (int r = 0; r < rounds; ++r) {
                    try {
                        std::vector<qint64> round;
                        if (inTransaction)
                            c.beginTransaction();
                        for (int i = 0; i < perRound; ++i)
                            round.push_back(NextID(c, 1, "Shared"));
                        if (inTransaction)
                            c.commit();
                        // A round's numbers are kept only after its commit, so a round that fails
                        // adds nothing and counts as a failure.
                        drawn[t].insert(drawn[t].end(), round.begin(), round.end());
                    } catch (const db::Error&) {
                        c.rollback();
                        ++failures;
                    }
                }
            });
        for (auto& th : threads)
            th.join();
        EXPECT_EQ(failures.load(), 0);
        std::set<qint64> all;
        for (const auto& v : drawn)
            all.insert(v.begin(), v.end());
        // The set drops duplicates, so a size equal to the total proves no number came twice. With
        // the counter starting at 1, a largest number equal to the total proves none was skipped:
        // 4 threads × 50 rounds × 1 gives 1 through 200.
        EXPECT_EQ(all.size(), size_t(kThreads * rounds * perRound));
        EXPECT_EQ(*all.rbegin(), kThreads * rounds * perRound);
    }
};

TEST_P(PublicUtilsTest, NextIdReservesConsecutiveNumbersPerCompanyAndName) {
    // A count of 3 reserves 1 to 3 and returns the first, so the next draw returns 4, and the
    // stored value is the last number handed out.
    EXPECT_EQ(NextID(conn(), 1, "VipCard", 3), 1);
    EXPECT_EQ(NextID(conn(), 1, "VipCard", 1), 4);
    EXPECT_EQ(NextID(admin(), 2, "VipCard", 1), 1) << "each company counts on its own";
    EXPECT_EQ(NextID(conn(), 1, "SettleBill", 1), 1);
    EXPECT_EQ(
        Query(conn(), "SELECT IDValue FROM NewID WHERE CompID = 1 AND IDName = 'VipCard'").scalar().toInt(),
        4);
}

TEST_P(PublicUtilsTest, NextIdRollsBackWithTheTransactionItRanIn) {
    conn().beginTransaction();
    EXPECT_EQ(NextID(conn(), 1, "X"), 1);
    conn().rollback();
    EXPECT_EQ(NextID(conn(), 1, "X"), 1);
}

// Inside a transaction draws come from blocks reserved ahead; the numbers must be exactly those that
// one statement per draw would give, and the counter must end at the last number handed out.
TEST_P(PublicUtilsTest, NextIdInsideATransactionHandsOutConsecutiveNumbersAndGivesBackTheRest) {
    auto counter = [&](const char* name) {
        return Query(conn(), "SELECT IDValue FROM NewID WHERE CompID = 1 AND IDName = :N")
            .bind("N", name)
            .scalar()
            .toLongLong();
    };
    EXPECT_EQ(NextID(conn(), 1, "A"), 1);
    conn().beginTransaction();
    qint64 expectA = 2, expectB = 1;
    for (int i = 0; i < 3000; ++i) {
        // Every seventh draw takes a block of 5. At i = 0 it returns 2, and the next expected
        // number becomes 7.
        const int n = i % 7 == 0 ? 5 : 1; // block draws between single ones
        ASSERT_EQ(NextID(conn(), 1, "A", n), expectA) << i;
        expectA += n;
        if (i % 3 == 0) {
            ASSERT_EQ(NextID(conn(), 1, "B"), expectB++) << i;
        }
    }
    EXPECT_EQ(NextID(admin(), 2, "A"), 1) << "another company's counter is its own";
    conn().commit();
    // The committed counter equals the last number handed out, so numbers reserved ahead but not
    // used were returned at commit.
    EXPECT_EQ(counter("A"), expectA - 1);
    EXPECT_EQ(counter("B"), expectB - 1);
    EXPECT_EQ(NextID(conn(), 1, "A"), expectA);

    conn().beginTransaction();
    for (int i = 0; i < 100; ++i)
        NextID(conn(), 1, "A");
    conn().rollback();
    // The single draw just before this transaction set the counter to expectA. The 100 rolled-back
    // draws leave it there, so the next draw is expectA + 1.
    EXPECT_EQ(counter("A"), expectA) << "a rolled-back transaction draws nothing";
    EXPECT_EQ(NextID(conn(), 1, "A"), expectA + 1);
}

TEST_P(PublicUtilsTest, NextIdAfterASavepointRollsBackHandsItsNumbersOutAgain) {
    conn().beginTransaction();
    EXPECT_EQ(NextID(conn(), 1, "S"), 1);
    EXPECT_EQ(NextID(conn(), 1, "S"), 2);
    // A nested begin opens an inner level. Its rollback undoes only the draws 3 to 40 and the
    // first draw of Inner.
    conn().beginTransaction();
    for (int i = 3; i <= 40; ++i)
        ASSERT_EQ(NextID(conn(), 1, "S"), i);
    EXPECT_EQ(NextID(conn(), 1, "Inner"), 1);
    conn().rollback();
    EXPECT_EQ(NextID(conn(), 1, "S"), 3);
    conn().beginTransaction();
    // A block of 10 starting at 4 takes 4 to 13. After both commits the stored value is 13 and the
    // next draw is 14.
    EXPECT_EQ(NextID(conn(), 1, "S", 10), 4);
    conn().commit();
    EXPECT_EQ(NextID(conn(), 1, "Inner"), 1) << "the rolled-back savepoint's counter was never drawn";
    conn().commit();
    EXPECT_EQ(
        Query(conn(), "SELECT IDValue FROM NewID WHERE CompID = 1 AND IDName = 'S'").scalar().toLongLong(),
        13);
    EXPECT_EQ(NextID(conn(), 1, "S"), 14);
}

TEST_P(PublicUtilsTest, BillNumbersShareOneDailyCounterPerPrefixAndKeepEveryDigit) {
    const QDate day(2026, 12, 14);
    // The number is the prefix, a dash, the day as yyyyMMdd, a dash and a four-digit serial. A
    // prefix with or without its trailing dash maps to the same counter, and each day has its own.
    EXPECT_EQ(NewBillNumber(conn(), 1, "DH-", day), "DH-20261214-0001");
    EXPECT_EQ(NewBillNumber(conn(), 1, "DH", day), "DH-20261214-0002") << "both spellings share one counter";
    EXPECT_EQ(NewBillNumber(conn(), 1, "DH", day.addDays(1)), "DH-20261215-0001");
    Query(conn(), "UPDATE NewID SET IDValue = 9999 WHERE CompID = 1 AND IDName = :N")
        .bind("N", DailyCounterName("DH", day))
        .exec();
    EXPECT_EQ(NewBillNumber(conn(), 1, "DH", day), "DH-20261214-10000") << "a serial is never cut";
}

TEST_P(PublicUtilsTest, TwoDesktopsDrawingAtOnceNeverGetTheSameNumber) {
    drawFromDesktops(50, 1, false);
}

// Desktops drawing in transactions of many draws beside others drawing one at a time: every number
// once, none lost (what a transaction reserved ahead is given back).
TEST_P(PublicUtilsTest, DesktopsDrawingInTransactionsNeverShareANumberAndLeaveNoGap) {
    drawFromDesktops(10, 37, true);
}

TEST_P(PublicUtilsTest, ClearTempRowsRemovesTheRunAndOldRowsOfTheCompanyOnly) {
    // The database's clock sets today, so rows dated three days before it count as old whatever
    // the client's clock says.
    const QDateTime now = conn().serverNow();
    const QDateTime old = now.addDays(-3);
    scratch(1, 7, now);
    scratch(1, 8, now);
    scratch(1, 9, old);
    scratch(2, 9, old);
    // Run 7 and company 1's old run 9 go, run 8 written today stays, and company 2's old row is
    // untouched.
    ClearTempRows(conn(), 1, "Scratch", 7);
    EXPECT_EQ(scratchRows(1), 1) << "the run and the old row go; today's other run stays";
    EXPECT_EQ(scratchRows(2), 1) << "another company's old rows stay";
    EXPECT_THROW(ClearTempRows(conn(), 1, "Scratch; DROP TABLE NewID", 1), db::Error);
}

TEST_P(PublicUtilsTest, LookupsBindKeysAndStayInTheCompany) {
    const QDateTime now = conn().serverNow();
    scratch(1, 1, now, "A1", "One");
    scratch(1, 2, now, "O'Neil", "Quote");
    scratch(2, 1, now, "A1", "Other company");
    EXPECT_EQ(LookupFieldValue(conn(), 1, "Scratch", "Name", "Code", "A1"), "One");
    // Key fields are separated by semicolons and their values by commas. Here Code A1 with TempID
    // 1 matches only the first row.
    EXPECT_EQ(LookupFieldValue(conn(), 1, "Scratch", "Name", "Code; TempID", "A1, 1"), "One");
    // A value with a quote matches as written, because keys are bound rather than written into the
    // statement.
    EXPECT_EQ(LookupFieldValue(conn(), 1, "Scratch", "Name", "Code", "O'Neil"), "Quote");
    EXPECT_EQ(LookupFieldValue(conn(), 1, "Scratch", "Name", "Code", "nobody"), "");
    EXPECT_TRUE(RecordExistsByKeys(conn(), 2, "Scratch", "Code", "A1"));
    EXPECT_FALSE(RecordExistsByKeys(conn(), 3, "Scratch", "", ""));
    try {
        LookupFieldValue(conn(), 1, "Scratch", "Name", "Code,TempID", "A1");
        FAIL();
    } catch (const db::Error& e) {
        EXPECT_EQ(e.text(), "过滤条件字段与字段值数目不同！");
    }
    EXPECT_EQ(GetSQLValue(conn(), "SELECT Name FROM Scratch WHERE CompID = :C AND Code = :K",
                          {{"C", 1}, {"K", "A1"}}),
              "One");
    EXPECT_FALSE(RecordExists(conn(), "SELECT 1 FROM Scratch WHERE CompID = 9"));
}

TEST_P(PublicUtilsTest, DateTimesReadAsTheSameTextOnEveryEngine) {
    const QDateTime when(QDate(2026, 3, 4), QTime(5, 6, 7));
    scratch(1, 1, when, "T1", "Timed");
    const QString expected = "2026-03-04 05:06:07";
    EXPECT_EQ(GetSQLValue(conn(), "SELECT TimeStamp FROM Scratch WHERE CompID = 1"), expected);
    EXPECT_EQ(LookupFieldValue(conn(), 1, "Scratch", "TimeStamp", "Code", "T1"), expected);
    QStringList values, items;
    // With two columns, the first fills values and the second fills items. The date column must
    // read as the same text here too.
    FillStringLists(conn(), "SELECT TimeStamp, Code FROM Scratch WHERE CompID = 1", &values, &items);
    EXPECT_EQ(values, QStringList{expected});
}

TEST_P(PublicUtilsTest, ChoiceListsTakeValueAndTextColumns) {
    const QDateTime now = conn().serverNow();
    scratch(1, 1, now, "K1", "First");
    scratch(1, 2, now, "K2", "Second");
    QStringList values, items;
    FillStringLists(conn(), "SELECT Name FROM Scratch WHERE CompID = 1 ORDER BY Code", &values, &items);
    EXPECT_TRUE(values.isEmpty());
    EXPECT_EQ(items, QStringList({"First", "Second"}));
}

INSTANTIATE_TEST_SUITE_P(Engines, PublicUtilsTest, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);

} // namespace

namespace {

// Amounts agree to the cent whatever their size; a value that is no number agrees with nothing.
TEST(VoucherAmounts, SameCentsHoldsForEveryMagnitude) {
    // At 10.0, a difference of 0.004 agrees and 0.005 does not. Infinity is treated like a value
    // that is no number, so it never agrees, not even with itself.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double a;
        double b;
        bool same;
    } cases[] = {
        {0.1 + 0.2, 0.3, true},     {10.004, 10.0, true}, {10.005, 10.0, false}, {-0.004, 0.0, true},
        {1e12, 1e12 + 0.001, true}, {1e20, 3e20, false},  {1e20, 1e20, true},    {-1e20, 1e20, false},
        {nan, nan, false},          {nan, 0, false},      {inf, inf, false},     {inf, 1e300, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SameCents(c.a, c.b), c.same) << c.a << " " << c.b;
    // MoneyText prints every whole digit with two decimals, and a tiny negative prints as 0.00
    // with no sign.
    EXPECT_EQ(MoneyText(1e20), QStringLiteral("100000000000000000000.00"));
    EXPECT_EQ(MoneyText(-0.001), QStringLiteral("0.00"));
}

// Money computed from other figures is held to the cent as the decimal the clerk typed rounds, so
// no binary rest of a sum reaches the database or a printout.
TEST(VoucherAmounts, RoundCentsRoundsTheTypedDecimal) {
    // Ties round away from zero on the typed decimal: 1.005 gives 1.01 and -1.005 gives -1.01,
    // although the stored double lies just below the tie. Values too large for whole cents, like
    // 1e20, come back unchanged.
    const struct {
        double amount;
        double cents;
    } cases[] = {
        {105.6 + 30 + 2 * 258.35, 652.3}, // 652.3000000000001 before
        {120 * 0.88, 105.6},
        {105.59999999999999, 105.6},
        {1.005, 1.01}, // held as 1.00499999999999989...
        {-1.005, -1.01},
        {2.675, 2.68},
        {0.125, 0.13},
        {10.004, 10.0},
        {49.9666666666667, 49.97},
        {1e12 + 0.004, 1e12},
        {1e20, 1e20}, // beyond whole cents: as it is
    };
    for (const auto& c : cases)
        EXPECT_EQ(RoundCents(c.amount), c.cents) << std::setprecision(17) << c.amount;
    EXPECT_FALSE(std::signbit(RoundCents(-0.004))) << "no -0 to print as -0.00";
}

// A number written as text shows at most 15 significant digits, as the fields show it.
TEST(VoucherAmounts, NumberTextShowsNoBinaryRest) {
    // Up to 15 significant digits are shown with trailing zeros dropped, so 652.3000000000001
    // reads 652.3. Whole values show no decimal point, as 120 and -40 do.
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {105.6 + 30 + 2 * 258.35, "652.3"},
        {105.59999999999999, "105.6"},
        {120, "120"},
        {0.88, "0.88"},
        {99.5, "99.5"},
        {1000000, "1000000"},
        {1234567.891, "1234567.891"},
        {-40, "-40"},
        {0, "0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NumberText(c.value), QString::fromLatin1(c.text)) << std::setprecision(17) << c.value;
}

} // namespace
