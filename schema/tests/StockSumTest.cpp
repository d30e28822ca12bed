// StockSum is kept by triggers on StockOrder and StockOrderItem. These tests pin the rules on
// hand-computed cases, check on random document histories that the stored rows always equal a
// recomputation from scratch, and, on PostgreSQL, that concurrent postings of one goods item lose
// nothing.

#include "Connection.h"
#include "DbError.h"
#include "Query.h"
#include "ReferredRows.h"
#include "StockSumCheck.h"
#include "TestDatabase.h"

#include <QDateTime>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <latch>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <thread>
#include <tuple>
#include <vector>

using db::Engine;
using db::Query;

namespace {

using Key = testsupport::StockKey;
using OnHand = testsupport::StockOnHand;
using testsupport::RecomputeStockSum;
using testsupport::SameLastDocuments;
using testsupport::SameStock;
using testsupport::StoredLastDocuments;
using testsupport::StoredStockSum;

// Dates are offsets in whole days from one fixed midnight; negative offsets, as in day(-30), come
// before it.
QDateTime day(int d) {
    return QDateTime(QDate(2024, 5, 1).addDays(d), QTime(0, 0));
}

// An empty optional binds as SQL NULL, not 0, so tests can write columns that are missing rather
// than zero.
QVariant orNull(const std::optional<double>& v) {
    return v ? QVariant(*v) : QVariant();
}

// An invalid, default-constructed QDateTime binds as NULL; Figures leaves stockInDate invalid
// unless a case sets it.
QVariant orNull(const QDateTime& v) {
    return v.isValid() ? QVariant(v) : QVariant();
}

// Statements a test writes stock documents with.
struct Writer {
    // The connection decides whose session writes: tests pass the company connection or
    // tdb->admin().
    db::Connection& c;

    // Date, depot and state are QVariants so a null QVariant stores NULL, which the random
    // histories use for missing values.
    void header(qint64 comp, qint64 id, const QVariant& date, const QVariant& depot, const QString& type,
                const QVariant& state) {
        Query(c, QStringLiteral("INSERT INTO StockOrder (CompID, StockOrderID, StockOrderDate, DepotID, "
                                "StockOrderType, State) VALUES (:CompID, :ID, :Date, :Depot, :Type, :State)"))
            .bind("CompID", comp)
            .bind("ID", id)
            .bind("Date", date)
            .bind("Depot", depot)
            .bind("Type", type)
            .bind("State", state)
            .exec();
    }

    // Brace lists fill fields in declaration order: rk, rkValue, ck, amount, value, stockInDate,
    // ckValue. So {10, 50} receives 10 worth 50, {0, 0, 3} issues 3, and {{}, {}, {}, 4, 24} gives
    // only Amount and NoTaxTotalSum, as counts and price adjustments use.
    struct Figures {
        std::optional<double> rk{}, rkValue{}, ck{}, amount{}, value{};
        QDateTime stockInDate{};
        // Last in the order so most brace lists can leave it out; {{}, {}, 4, {}, {}, {}, 99}
        // reaches it to give an issue a price of its own.
        std::optional<double> ckValue{};
    };

    // The header named by order need not exist yet; PackAmount is always written as 1.
    void line(qint64 comp, qint64 id, qint64 order, const QVariant& inv, const Figures& f) {
        Query(c, QStringLiteral(
                     "INSERT INTO StockOrderItem (CompID, StockOrderItemID, StockOrderID, InvCode, "
                     "RKAmount, RKNoTaxTotalSum, CKAmount, CKNoTaxTotalSum, Amount, NoTaxTotalSum, "
                     "StockInDate, PackAmount) VALUES (:CompID, :ID, :Order, :Inv, :RK, :RKV, :CK, :CKV, "
                     ":Amount, :Value, :InDate, 1)"))
            .bind("CompID", comp)
            .bind("ID", id)
            .bind("Order", order)
            .bind("Inv", inv)
            .bind("RK", orNull(f.rk))
            .bind("RKV", orNull(f.rkValue))
            .bind("CK", orNull(f.ck))
            .bind("CKV", orNull(f.ckValue))
            .bind("Amount", orNull(f.amount))
            .bind("Value", orNull(f.value))
            .bind("InDate", orNull(f.stockInDate))
            .exec();
    }
};

// Lines whose DocDate is not their header's StockOrderDate (or not empty without a header).
int linesOffTheirDocumentsDate(db::Connection& c) {
    // The LEFT JOIN keeps headerless lines. The CASE requires DocDate to be NULL when the header
    // is missing or undated, and otherwise equal to StockOrderDate; 0 means every line agrees.
    return Query(c, QStringLiteral(
                        "SELECT COUNT(*) FROM StockOrderItem L LEFT JOIN StockOrder H ON H.CompID = L.CompID "
                        "AND H.StockOrderID = L.StockOrderID WHERE CASE WHEN H.StockOrderID IS NULL OR "
                        "H.StockOrderDate IS NULL THEN L.DocDate IS NOT NULL ELSE L.DocDate IS NULL OR "
                        "L.DocDate <> H.StockOrderDate END"))
        .scalar()
        .toInt();
}

// Returns an invalid QDateTime when DocDate is NULL, which tests check with isValid().
QDateTime docDate(db::Connection& c, qint64 line) {
    return Query(c, QStringLiteral("SELECT DocDate FROM StockOrderItem WHERE StockOrderItemID = :ID"))
        .bind("ID", line)
        .scalar()
        .toDateTime();
}

// Base fixture of all StockSum suites. Each test gets a fresh database with the schema applied and
// the depots and goods the documents name. conn() is the company connection; cross-company reads
// go through admin().
class StockSumTest : public testing::TestWithParam<Engine> {
protected:
    void SetUp() override {
        tdb = std::make_unique<testsupport::TestDatabase>(GetParam());
        // The StockSum triggers arrive with the schema, so it is applied before any document is
        // written.
        tdb->applySchema();
        // The depots and goods the documents of both companies name.
        for (const qint64 comp : {1, 2}) {
            // Both companies get the same depot numbers and goods codes, so equal keys must be
            // kept apart by CompID alone. Depots 1 and 2 serve the random and mark tests, 5 the
            // rule and race cases, 6 the transfer test and 7 the depot move.
            for (const qint64 depot : {1, 2, 3, 5, 6, 7})
                testsupport::ensureRow(tdb->admin(), "Depot", {"DepotID"},
                                       {{"CompID", comp}, {"DepotID", depot}, {"DepotName", "仓库"}});
            for (const char* goods : {"A", "B", "C"})
                testsupport::ensureRow(tdb->admin(), "Inventory", {"InvCode"},
                                       {{"CompID", comp}, {"InvCode", goods}, {"InvName", goods}});
        }
    }
    db::Connection& conn() { return tdb->conn(); }
    std::unique_ptr<testsupport::TestDatabase> tdb;
};

// ---- The rules, on hand-computed cases -------------------------------------------------------

struct CaseDoc {
    // StockOrderID of the header; the lines' IDs are numbered across the whole case instead.
    qint64 id;
    // Offset for day(): documents are written in vector order but apply in date order.
    int day;
    QString type;
    QString state;
    std::vector<Writer::Figures> lines; // all of goods "A"
    // When set, the lines go in before their header, and the header's arrival must count them.
    bool linesFirst = false;
};

// One scenario for company 1, depot 5, goods A, with the row it must leave.
struct RuleCase {
    const char* name;
    std::vector<CaseDoc> docs;
    // False when no document counts, so no StockSum row may exist for the key.
    bool rowExpected;
    // Expected quantity and unit cost; the expected value is their product.
    double amount, cost;
    // Offsets for day(); they are compared with the row's InDate and OutDate.
    int inDay, outDay; // -1: no date
};

// Worked cases: ReceiptsAverageTheirCost gives 20 at (50 + 70) / 20 = 6. In
// AStockCountReplacesQuantityAndValue, 9 at cost 5 are counted as 4 worth 24 plus 3 worth 32, so 7
// worth 56 at cost 8. In APriceAdjustmentRevaluesPartOfTheStock, 4 of 10 at cost 5 go from 20 to
// 28, so 58 / 10 = 5.8. In DocumentsApplyInDateOrderNotInWritingOrder, the day-1 issue takes stock
// to -10, day 2's receipt brings it to 0, and day 3's 10 worth 70 set cost 7.
const std::vector<RuleCase> kRuleCases = {
    {"ReceiptsAverageTheirCost",
     {{1, 1, "采购入库", "入帐", {{10, 50}}}, {2, 2, "其它入库", "入帐", {{10, 70}}}},
     true,
     20,
     6,
     2,
     -1},
    {"AnIssueKeepsTheCostWhateverItsPrice",
     {{1, 1, "采购入库", "入帐", {{10, 50}}}, {2, 2, "销售出库", "收讫", {{{}, {}, 4, {}, {}, {}, 99}}}},
     true,
     6,
     5,
     1,
     2},
    {"DraftAndAuditedDocumentsDoNotCount",
     {{1, 1, "采购入库", "在制", {{10, 50}}}, {2, 2, "其它入库", "审核", {{10, 50}}}},
     false,
     0,
     0,
     -1,
     -1},
    {"LinesWrittenBeforeTheirHeaderCountOnceItArrives",
     {{1, 1, "其它入库", "入帐", {{4, 20}, {6, 40}}, true}},
     true,
     10,
     6,
     1,
     -1},
    {"AStockCountReplacesQuantityAndValue",
     {{1, 1, "期初库存", "入帐", {{10, 50}}},
      {2, 2, "其它出库", "入帐", {{0, 0, 1}}},
      {3, 3, "库存盘点", "入帐", {{std::nullopt, std::nullopt, std::nullopt, 4, 24}, {{}, {}, {}, 3, 32}}}},
     true,
     7,
     8,
     1,
     2},
    {"AStockCountWithoutValueKeepsTheCost",
     {{1, 1, "期初库存", "入帐", {{10, 50}}}, {2, 3, "库存盘点", "入帐", {{{}, {}, {}, 12, 0}}}},
     true,
     12,
     5,
     1,
     -1},
    {"APriceAdjustmentRevaluesPartOfTheStock",
     {{1, 1, "采购入库", "入帐", {{10, 50}}}, {2, 2, "库存调价", "入帐", {{{}, {}, {}, 4, 28}}}},
     true,
     10,
     5.8,
     1,
     -1},
    {"APriceAdjustmentOfAllTheStockSetsTheCost",
     {{1, 1, "采购入库", "入帐", {{10, 50}}}, {2, 2, "库存调价", "入帐", {{{}, {}, {}, 10, 90}}}},
     true,
     10,
     9,
     1,
     -1},
    {"AReceiptIntoNegativeStockTakesItsOwnPrice",
     {{1, 1, "其它出库", "入帐", {{0, 0, 3}}}, {2, 2, "采购入库", "付讫", {{5, 40}}}},
     true,
     2,
     8,
     2,
     1},
    {"DocumentsApplyInDateOrderNotInWritingOrder",
     {{3, 3, "采购入库", "入帐", {{10, 70}}},
      {1, 2, "采购入库", "入帐", {{10, 50}}},
      {2, 1, "其它出库", "入帐", {{0, 0, 10}}}},
     true,
     10,
     7,
     3,
     1},
    {"AWriteOffCopyCancelsItsReceipt",
     {{1, 1, "采购入库", "入帐", {{10, 50}}}, {2, 2, "采购入库", "入帐", {{-10, -50}}}},
     true,
     0,
     5,
     1,
     2},
    {"AReturnFromACustomerComesBackAtTheCurrentCost",
     {{1, 1, "采购入库", "入帐", {{10, 50}}}, {2, 2, "装饰结算", "入帐", {{0, 0, -2}}}},
     true,
     12,
     5,
     2,
     -1},
};

class StockSumRuleTest : public StockSumTest {};

// Runs every rule case in one test, clearing the documents in between.
TEST_P(StockSumRuleTest, StoredFiguresFollowTheRules) {
    Writer w{conn()};
    for (const RuleCase& rc : kRuleCases) {
        SCOPED_TRACE(rc.name);
        // Deleting the documents lets the triggers take the last case's stock back out, so each
        // case starts with no row for the key.
        Query(conn(), "DELETE FROM StockOrderItem").exec();
        Query(conn(), "DELETE FROM StockOrder").exec();
        // Line IDs run on across the documents of a case, so no two lines share an ID.
        qint64 lineId = 0;
        for (const CaseDoc& d : rc.docs) {
            auto writeLines = [&] {
                for (const auto& f : d.lines)
                    w.line(1, ++lineId, d.id, QStringLiteral("A"), f);
            };
            // Lines-first documents name a header that does not exist yet; the header's insert
            // must then post them.
            if (d.linesFirst)
                writeLines();
            // Every header goes to depot 5 for company 1, the key the case is checked on.
            w.header(1, d.id, day(d.day), 5, d.type, d.state);
            if (!d.linesFirst)
                writeLines();
        }
        // Stored rows for all keys; the checks below pick company 1, depot 5, goods A.
        const auto rows = StoredStockSum(conn());
        const auto it = rows.find(Key{1, 5, QStringLiteral("A")});
        // ASSERT ends the whole test on a mismatch, so it->second below is read only when the row
        // exists.
        ASSERT_EQ(it != rows.end(), rc.rowExpected);
        // All stored rows must match a recomputation from scratch, even in cases where no row is
        // expected.
        EXPECT_TRUE(SameStock(RecomputeStockSum(conn()), rows));
        if (!rc.rowExpected)
            continue;
        EXPECT_NEAR(it->second.amount, rc.amount, 1e-9);
        EXPECT_NEAR(it->second.cost, rc.cost, 1e-9);
        // Value must equal amount × cost, e.g. 7 × 8 = 56 for the stock count case; the tolerance
        // absorbs rounding of costs like 5.8.
        EXPECT_NEAR(it->second.value, rc.amount * rc.cost, 1e-9);
        // -1 selects the default QDateTime, which is how a NULL date comes back.
        EXPECT_EQ(it->second.inDate, rc.inDay < 0 ? QDateTime() : day(rc.inDay));
        EXPECT_EQ(it->second.outDate, rc.outDay < 0 ? QDateTime() : day(rc.outDay));
    }
}

// A transfer-in line carrying a StockInDate sets the row's InDate to that date; a line without one
// takes its header's date.
TEST_P(StockSumRuleTest, ATransferInKeepsTheDateTheGoodsFirstCameIn) {
    Writer w{conn()};
    w.header(1, 1, day(9), 6, QStringLiteral("调拨入库"), QStringLiteral("入帐"));
    // Receives 3 worth 15 carrying a stock-in date thirty days before day 0, well before the
    // header's day 9.
    w.line(1, 1, 1, QStringLiteral("A"), {3, 15, 0, {}, {}, day(-30)});
    w.line(1, 2, 1, QStringLiteral("B"), {3, 15, 0, {}, {}, {}});
    const auto rows = StoredStockSum(conn());
    EXPECT_EQ(rows.at(Key{1, 6, QStringLiteral("A")}).inDate, day(-30));
    EXPECT_EQ(rows.at(Key{1, 6, QStringLiteral("B")}).inDate, day(9)) << "without a carried date, its own";
}

// DocDate must follow the header through insert, date change, line moves, header renumbering and
// header deletion.
TEST_P(StockSumRuleTest, LinesCarryTheDateOfTheirDocument) {
    Writer w{conn()};
    // The line comes first, so DocDate stays NULL until header 1 is written.
    w.line(1, 1, 1, QStringLiteral("A"), {2, 10});
    EXPECT_FALSE(docDate(conn(), 1).isValid()) << "no header yet";
    w.header(1, 1, day(3), 5, QStringLiteral("其它入库"), QStringLiteral("入帐"));
    w.line(1, 2, 1, QStringLiteral("B"), {2, 10});
    EXPECT_EQ(docDate(conn(), 1), day(3)) << "the header arrived";
    EXPECT_EQ(docDate(conn(), 2), day(3)) << "written after its header";
    // Changing the header's date must re-date its existing lines.
    Query(conn(), "UPDATE StockOrder SET StockOrderDate = :D WHERE StockOrderID = 1")
        .bind("D", day(4))
        .exec();
    EXPECT_EQ(docDate(conn(), 1), day(4));
    w.header(1, 2, day(8), 5, QStringLiteral("其它出库"), QStringLiteral("入帐"));
    // Moving a line to another existing header takes that header's date.
    Query(conn(), "UPDATE StockOrderItem SET StockOrderID = 2 WHERE StockOrderItemID = 2").exec();
    EXPECT_EQ(docDate(conn(), 2), day(8)) << "moved to another document";
    // Order 3 has no header at this point, so the line's DocDate goes back to NULL.
    Query(conn(), "UPDATE StockOrderItem SET StockOrderID = 3 WHERE StockOrderItemID = 2").exec();
    EXPECT_FALSE(docDate(conn(), 2).isValid()) << "moved to a number no header has";
    // A header takes another number only while no line names it.
    Query(conn(), "UPDATE StockOrder SET StockOrderID = 3 WHERE StockOrderID = 2").exec();
    EXPECT_EQ(docDate(conn(), 2), day(8)) << "a header took its number";
    // Deleting a header removes its lines too.
    Query(conn(), "DELETE FROM StockOrder WHERE StockOrderID = 1").exec();
    EXPECT_EQ(Query(conn(), "SELECT COUNT(*) FROM StockOrderItem WHERE StockOrderID = 1").scalar().toInt(), 0)
        << "its lines went with it";
    // Whatever happened above, every line's DocDate must agree with its header.
    EXPECT_EQ(linesOffTheirDocumentsDate(conn()), 0);
}

// Posting, unposting, moving depot and deleting must each add or remove the stock of the same
// document.
TEST_P(StockSumRuleTest, StateChangesAndDeletionsTakeStockBackOut) {
    Writer w{conn()};
    const Key a{1, 5, QStringLiteral("A")};
    // "在制" is a state that does not count, per DraftAndAuditedDocumentsDoNotCount.
    w.header(1, 1, day(1), 5, QStringLiteral("其它入库"), QStringLiteral("在制"));
    w.line(1, 1, 1, QStringLiteral("A"), {8, 40});
    EXPECT_FALSE(StoredStockSum(conn()).count(a)) << "a draft counts nowhere";
    // Posting through a state change alone must add the 8 units.
    Query(conn(), "UPDATE StockOrder SET State = '入帐' WHERE StockOrderID = 1").exec();
    EXPECT_DOUBLE_EQ(StoredStockSum(conn()).at(a).amount, 8);
    Query(conn(), "UPDATE StockOrder SET State = '在制' WHERE StockOrderID = 1").exec();
    EXPECT_FALSE(StoredStockSum(conn()).count(a)) << "back to draft (a refunded purchase)";
    // State and depot change in one statement: nothing may remain under depot 5, and the 8 units
    // appear under depot 7.
    Query(conn(), "UPDATE StockOrder SET State = '付讫', DepotID = 7 WHERE StockOrderID = 1").exec();
    EXPECT_FALSE(StoredStockSum(conn()).count(a));
    EXPECT_DOUBLE_EQ(StoredStockSum(conn()).at(Key{1, 7, QStringLiteral("A")}).amount, 8);
    // The row disappears once its only document is gone, rather than staying at zero.
    Query(conn(), "DELETE FROM StockOrder WHERE StockOrderID = 1").exec();
    EXPECT_TRUE(StoredStockSum(conn()).empty()) << "its lines went with it";
}

// Stock kept by triggers must roll back with the transaction that posted it.
TEST_P(StockSumRuleTest, ARolledBackPostingLeavesNothing) {
    Writer w{conn()};
    w.header(1, 1, day(1), 5, QStringLiteral("期初库存"), QStringLiteral("入帐"));
    w.line(1, 1, 1, QStringLiteral("A"), {5, 25});
    // The opening stock of 5 is committed before the transaction, so only the issue rolls back.
    conn().beginTransaction();
    w.header(1, 2, day(2), 5, QStringLiteral("其它出库"), QStringLiteral("入帐"));
    w.line(1, 2, 2, QStringLiteral("A"), {0, 0, 5});
    // Read inside the open transaction: the 5 received are all issued, so the row shows 0.
    EXPECT_DOUBLE_EQ(StoredStockSum(conn()).at(Key{1, 5, QStringLiteral("A")}).amount, 0)
        << "current inside the posting";
    // After rollback the issue is gone and the committed 5 remain.
    conn().rollback();
    EXPECT_DOUBLE_EQ(StoredStockSum(conn()).at(Key{1, 5, QStringLiteral("A")}).amount, 5);
}

// Deleting company 1's documents must leave company 2's stock under the same depot and goods
// codes.
TEST_P(StockSumRuleTest, CompaniesAreKeptApart) {
    Writer w{conn()};
    Writer other{tdb->admin()}; // the other company's rows, written by the owner
    w.header(1, 1, day(1), 5, QStringLiteral("期初库存"), QStringLiteral("入帐"));
    other.header(2, 1, day(1), 5, QStringLiteral("期初库存"), QStringLiteral("入帐"));
    w.line(1, 1, 1, QStringLiteral("A"), {5, 25});
    other.line(2, 1, 1, QStringLiteral("A"), {7, 70});
    // Only CompID = 1 is named; company 2's row is then read through admin.
    Query(conn(), "DELETE FROM StockOrder WHERE CompID = 1").exec();
    const auto rows = StoredStockSum(tdb->admin());
    // Exactly one row remains: company 1's went with its document, and company 2's 7 are
    // untouched.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_DOUBLE_EQ(rows.at(Key{2, 5, QStringLiteral("A")}).amount, 7);
}

INSTANTIATE_TEST_SUITE_P(Engines, StockSumRuleTest, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);

// ---- Random histories ------------------------------------------------------------------------

// Random statements on the stock documents of one company: inserts (lines before or after their
// header), changes of quantities, goods, header, state, depot, date and type, deletions, and
// statements that touch many rows at once.
class RandomStockHistory {
public:
    // The seed makes a history repeatable, and the property test reports it with each failure.
    RandomStockHistory(db::Connection& c, qint64 comp, unsigned seed)
        : m_c(c), m_w{c}, m_comp(comp), m_rng(seed) {}

    // Runs one random statement and returns what it did.
    std::string step() {
        // IDs are reread before every step, because rollbacks and cascading header deletes change
        // which rows exist.
        loadIds();
        // Of 12 outcomes: 2 insert a header, 3 insert a line, one each goes to the six change and
        // delete kinds, and one touches columns outside the stock figures.
        switch (pick(12)) {
        case 0:
        case 1:
            return insertHeader();
        case 2:
        case 3:
        case 4:
            return insertLine();
        case 5:
            return changeLineFigures();
        case 6:
            return moveLine();
        case 7:
            return changeHeader();
        case 8:
            return changeState();
        case 9:
            return deleteOne();
        case 10:
            return changeMany();
        default:
            return touchIrrelevant();
        }
    }

private:
    // n must be at least 1; callers check for empty lists before any() draws from them.
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_rng); }
    bool chance(int percent) { return pick(100) < percent; }
    // pick(2 * max + 1) / 2 gives 0, 0.5, … up to max, so halves(12) ranges over 0 to 12 in
    // halves.
    double halves(int max) { return pick(2 * max + 1) / 2.0; }
    // Prices 0.00 to 19.99 in whole cents.
    double price() { return pick(2000) / 100.0; }
    // Only 24 order numbers, so new lines, moves and renumbers often land on existing headers.
    qint64 orderId() { return 1 + pick(24); }

    // Uniform choice; the vector must not be empty.
    template <class T> const T& any(const std::vector<T>& v) {
        return v[static_cast<size_t>(pick(int(v.size())))];
    }

    // NULL 5% of the time, otherwise one of the five states, counting and not counting alike.
    QVariant state() {
        static const std::vector<QString> states{"在制", "审核", "入帐", "付讫", "收讫"};
        return chance(5) ? QVariant() : QVariant(any(states));
    }
    QVariant type() {
        static const std::vector<QString> types{"采购入库", "其它入库", "其它出库", "销售出库", "调拨入库",
                                                "调拨出库", "库存盘点", "库存调价", "采购退货", "消费结算"};
        return any(types);
    }
    // Days 0 to 11, or NULL 5% of the time, which tests ordering with undated documents.
    QVariant date() { return chance(5) ? QVariant() : QVariant(day(pick(12))); }
    // Depot 1 or 2, or NULL 3% of the time.
    QVariant depot() { return chance(3) ? QVariant() : QVariant(qint64(1 + pick(2))); }
    // Goods A, B or C, or NULL 2% of the time.
    QVariant inv() {
        static const std::vector<QString> goods{"A", "B", "C"};
        return chance(2) ? QVariant() : QVariant(any(goods));
    }
    // Drops a figure 8% of the time so NULL columns occur in every position.
    std::optional<double> maybe(double v) { return chance(8) ? std::nullopt : std::optional<double>(v); }

    Writer::Figures figures() {
        Writer::Figures f;
        // Receipts are nonzero 70% of the time (0 to 12), issues 50% (0 to 10), both in halves.
        const double rk = chance(70) ? halves(12) : 0, ck = chance(50) ? halves(10) : 0;
        // A negative sign makes quantity and value negative together, as a write-off copy does.
        const double sign = chance(15) ? -1 : 1;
        f.rk = maybe(sign * rk);
        f.rkValue = maybe(sign * rk * price());
        // A negative issue comes back into stock, as a customer return does.
        f.ck = maybe(chance(10) ? -ck : ck);
        f.ckValue = maybe(ck * price());
        // Amount and value feed the stock counts and price adjustments when the type is one of
        // those.
        const double amount = halves(12);
        f.amount = maybe(amount);
        f.value = maybe(chance(20) ? 0 : amount * price()); // counts and adjustments carry no negative value
        if (chance(50))
            f.stockInDate = day(pick(12) - 20);
        return f;
    }

    // Reloads only this company's header and line IDs.
    void loadIds() {
        m_headers.clear();
        m_lines.clear();
        Query h(m_c, QStringLiteral("SELECT StockOrderID FROM StockOrder WHERE CompID = :C"));
        h.bind("C", m_comp).exec();
        while (h.next())
            m_headers.push_back(h.value(0).toLongLong());
        Query l(m_c, QStringLiteral("SELECT StockOrderItemID FROM StockOrderItem WHERE CompID = :C"));
        l.bind("C", m_comp).exec();
        while (l.next())
            m_lines.push_back(l.value(0).toLongLong());
        // One past the highest existing line ID, or 1 when the company has none.
        m_nextLine = m_lines.empty() ? 1 : *std::max_element(m_lines.begin(), m_lines.end()) + 1;
    }

    // The new number is random; a number already used turns the step into a line insert, so no
    // second header gets that number.
    std::string insertHeader() {
        const qint64 id = orderId();
        if (std::find(m_headers.begin(), m_headers.end(), id) != m_headers.end())
            return insertLine();
        m_w.header(m_comp, id, date(), depot(), type().toString(), state());
        return "insert header " + std::to_string(id);
    }

    // Lines always get a fresh ID.
    std::string insertLine() {
        const qint64 id = m_nextLine;
        // Lines may name a header that does not exist yet.
        const qint64 order = !m_headers.empty() && chance(70) ? any(m_headers) : orderId();
        // Goods may be NULL, and figures may be negative or missing.
        m_w.line(m_comp, id, order, inv(), figures());
        return "insert line " + std::to_string(id) + " of " + std::to_string(order);
    }

    // Rewrites one line's figures; with no lines it inserts one instead.
    std::string changeLineFigures() {
        if (m_lines.empty())
            return insertLine();
        const qint64 id = any(m_lines);
        const auto f = figures();
        // CKNoTaxTotalSum is left out here; touchIrrelevant writes it as a column that must not
        // move stock.
        Query(m_c, QStringLiteral(
                       "UPDATE StockOrderItem SET RKAmount = :RK, RKNoTaxTotalSum = :RKV, CKAmount = :CK, "
                       "Amount = :Amount, NoTaxTotalSum = :Value, StockInDate = :InDate "
                       "WHERE CompID = :C AND StockOrderItemID = :ID"))
            .bind("RK", orNull(f.rk))
            .bind("RKV", orNull(f.rkValue))
            .bind("CK", orNull(f.ck))
            .bind("Amount", orNull(f.amount))
            .bind("Value", orNull(f.value))
            .bind("InDate", orNull(f.stockInDate))
            .bind("C", m_comp)
            .bind("ID", id)
            .exec();
        return "change figures of line " + std::to_string(id);
    }

    // Half the time the line's goods change (possibly to NULL); otherwise it moves to an order
    // number that may have no header.
    std::string moveLine() {
        if (m_lines.empty())
            return insertLine();
        const qint64 id = any(m_lines);
        if (chance(50)) {
            Query(m_c, QStringLiteral("UPDATE StockOrderItem SET InvCode = :Inv WHERE CompID = :C AND "
                                      "StockOrderItemID = :ID"))
                .bind("Inv", inv())
                .bind("C", m_comp)
                .bind("ID", id)
                .exec();
            return "change goods of line " + std::to_string(id);
        }
        // The target comes from orderId(), not m_headers, so headerless numbers are reached on
        // purpose.
        Query(m_c, QStringLiteral("UPDATE StockOrderItem SET StockOrderID = :O WHERE CompID = :C AND "
                                  "StockOrderItemID = :ID"))
            .bind("O", orderId())
            .bind("C", m_comp)
            .bind("ID", id)
            .exec();
        return "move line " + std::to_string(id);
    }

    // Changes one header's depot, date, type or number; depot and date may become NULL.
    std::string changeHeader() {
        if (m_headers.empty())
            return insertHeader();
        const qint64 id = any(m_headers);
        // Four kinds with equal chance; the last is renumbering.
        switch (pick(4)) {
        case 0:
            Query(m_c, QStringLiteral(
                           "UPDATE StockOrder SET DepotID = :V WHERE CompID = :C AND StockOrderID = :ID"))
                .bind("V", depot())
                .bind("C", m_comp)
                .bind("ID", id)
                .exec();
            return "change depot of " + std::to_string(id);
        case 1:
            Query(m_c,
                  QStringLiteral(
                      "UPDATE StockOrder SET StockOrderDate = :V WHERE CompID = :C AND StockOrderID = :ID"))
                .bind("V", date())
                .bind("C", m_comp)
                .bind("ID", id)
                .exec();
            return "change date of " + std::to_string(id);
        case 2:
            Query(m_c,
                  QStringLiteral(
                      "UPDATE StockOrder SET StockOrderType = :V WHERE CompID = :C AND StockOrderID = :ID"))
                .bind("V", type())
                .bind("C", m_comp)
                .bind("ID", id)
                .exec();
            return "change type of " + std::to_string(id);
        default: {
            // A header takes another number only while no line names it.
            const qint64 to = orderId();
            // A taken number or a header that still has lines turns the step into a state change,
            // keeping the renumbering rule above.
            if (std::find(m_headers.begin(), m_headers.end(), to) != m_headers.end() || hasLines(id))
                return changeState();
            Query(m_c,
                  QStringLiteral(
                      "UPDATE StockOrder SET StockOrderID = :V WHERE CompID = :C AND StockOrderID = :ID"))
                .bind("V", to)
                .bind("C", m_comp)
                .bind("ID", id)
                .exec();
            return "renumber header " + std::to_string(id) + " to " + std::to_string(to);
        }
        }
    }

    // Counts the lines of this company naming the order, whether or not they are in m_lines.
    bool hasLines(qint64 order) {
        return Query(m_c, QStringLiteral(
                              "SELECT COUNT(*) FROM StockOrderItem WHERE CompID = :C AND StockOrderID = :O"))
                   .bind("C", m_comp)
                   .bind("O", order)
                   .scalar()
                   .toInt() > 0;
    }

    // The new state may be NULL or one that does not count.
    std::string changeState() {
        if (m_headers.empty())
            return insertHeader();
        const qint64 id = any(m_headers);
        Query(m_c,
              QStringLiteral("UPDATE StockOrder SET State = :S WHERE CompID = :C AND StockOrderID = :ID"))
            .bind("S", state())
            .bind("C", m_comp)
            .bind("ID", id)
            .exec();
        return "change state of " + std::to_string(id);
    }

    // Deletes a header (with its lines) or a single line.
    std::string deleteOne() {
        // Header deletion is tried half the time when headers exist; otherwise a line goes, or a
        // line is inserted when there are none.
        if (chance(50) && !m_headers.empty()) {
            const qint64 id = any(m_headers);
            Query(m_c, QStringLiteral("DELETE FROM StockOrder WHERE CompID = :C AND StockOrderID = :ID"))
                .bind("C", m_comp)
                .bind("ID", id)
                .exec();
            return "delete header " + std::to_string(id);
        }
        if (m_lines.empty())
            return insertLine();
        const qint64 id = any(m_lines);
        Query(m_c, QStringLiteral("DELETE FROM StockOrderItem WHERE CompID = :C AND StockOrderItemID = :ID"))
            .bind("C", m_comp)
            .bind("ID", id)
            .exec();
        return "delete line " + std::to_string(id);
    }

    // Statements touching many rows at once, so the triggers must handle multi-row changes.
    std::string changeMany() {
        switch (pick(3)) {
        case 0:
            // coalesce turns a NULL issue into 0.5. When inv() is NULL, InvCode = NULL matches no
            // row, so the statement changes nothing.
            Query(m_c, QStringLiteral("UPDATE StockOrderItem SET CKAmount = coalesce(CKAmount, 0) + 0.5 "
                                      "WHERE CompID = :C AND InvCode = :Inv"))
                .bind("C", m_comp)
                .bind("Inv", inv())
                .exec();
            return "issue more on every line of a goods";
        case 1:
            // A NULL depot matches no header, so that draw changes nothing.
            Query(m_c, QStringLiteral("UPDATE StockOrder SET State = :S WHERE CompID = :C AND DepotID = :D"))
                .bind("S", state())
                .bind("C", m_comp)
                .bind("D", depot())
                .exec();
            return "change the state of every document of a depot";
        default:
            // The order number may have no lines or no header; either way nothing fails.
            Query(m_c, QStringLiteral("DELETE FROM StockOrderItem WHERE CompID = :C AND StockOrderID = :O"))
                .bind("C", m_comp)
                .bind("O", orderId())
                .exec();
            return "delete the lines of a document";
        }
    }

    // Changes only columns outside the stock figures; StockSum must stay as it was.
    std::string touchIrrelevant() {
        Query(m_c, QStringLiteral("UPDATE StockOrder SET Memo = :M, SettleSum = 1 WHERE CompID = :C"))
            .bind("M", QString::number(pick(1000)))
            .bind("C", m_comp)
            .exec();
        Query(m_c,
              QStringLiteral("UPDATE StockOrderItem SET Memo = :M, CKNoTaxTotalSum = 3 WHERE CompID = :C"))
            .bind("M", QString::number(pick(1000)))
            .bind("C", m_comp)
            .exec();
        return "change columns that do not count";
    }

    db::Connection& m_c;
    // Writes through the same connection as m_c.
    Writer m_w;
    qint64 m_comp;
    std::mt19937 m_rng;
    // Header IDs as of the last loadIds(); only valid within one step.
    std::vector<qint64> m_headers;
    std::vector<qint64> m_lines;
    // Next free line ID, set by loadIds().
    qint64 m_nextLine = 1;
};

class StockSumPropertyTest : public StockSumTest {};

// Checks after every batch that the stored stock, the last documents and the line dates match a
// recomputation, across committed and rolled-back batches.
TEST_P(StockSumPropertyTest, RandomHistoriesLeaveStockSumEqualToARecomputation) {
    // Two companies share the tables: each history must leave the other's figures alone. The
    // connection acts for the company of each history in turn; the owner checks both.
    for (unsigned seed : {11u, 12u, 13u, 14u, 15u, 16u}) {
        // Odd seeds act for company 2 and even seeds for company 1; earlier histories remain in
        // the tables, so each one runs beside the other company's rows.
        tdb->actAs(seed % 2 + 1);
        RandomStockHistory history(conn(), seed % 2 + 1, seed);
        // A separate generator sets batch size and rollback, so those draws do not shift the
        // history's random sequence.
        std::mt19937 batches(seed * 7919u);
        for (int batch = 0; batch < 60; ++batch) {
            std::vector<std::string> done;
            // About one batch in six is rolled back instead of committed.
            const bool rollBack = batches() % 6 == 0;
            conn().beginTransaction();
            try {
                // Each batch runs 1 to 5 steps inside one transaction.
                for (unsigned n = 1 + batches() % 5; n > 0; --n)
                    done.push_back(history.step());
            } catch (const db::Error& e) {
                // The transaction is rolled back before FAIL, which returns from the test.
                conn().rollback();
                FAIL() << "seed " << seed << ", batch " << batch << ": " << e.text().toStdString();
            }
            // Stock must be right both after a rollback and after a commit.
            if (rollBack)
                conn().rollback();
            else
                conn().commit();
            // The step descriptions are attached to each failure so the batch can be read back.
            std::ostringstream trail;
            for (const auto& d : done)
                trail << "\n  " << d;
            // Recomputed through admin so both companies' rows are checked together.
            const auto expected = RecomputeStockSum(tdb->admin());
            ASSERT_TRUE(SameStock(expected, StoredStockSum(tdb->admin())))
                << "seed " << seed << ", batch " << batch << (rollBack ? " (rolled back)" : "")
                << trail.str();
            // The recomputation also yields each key's last documents, which must match the stored
            // ones.
            ASSERT_TRUE(SameLastDocuments(expected, StoredLastDocuments(tdb->admin())))
                << "seed " << seed << ", batch " << batch << trail.str();
            // Line dates must still agree with their headers after every batch.
            ASSERT_EQ(linesOffTheirDocumentsDate(tdb->admin()), 0)
                << "seed " << seed << ", batch " << batch << trail.str();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, StockSumPropertyTest, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);

// ---- Long histories: recomputations that start at a mark -------------------------------------

// A goods item with 140 documents in one depot (receipts, issues and price adjustments, one a day), written
// in date order, then one dated before them all: its recomputation leaves marks along the history. Each
// change below then touches the history at or around the last mark, in turn, and the stored figures must
// equal a recomputation after each.
class StockSumMarkTest : public StockSumTest {
protected:
    // 140 documents, one a day from day 11 to day 150.
    static constexpr int kDocuments = 140;

    // No stock counts: a count sets the figures anew, so it would hide a wrong start before it.
    static Writer::Figures figuresOf(int i) {
        // Order of checks matters: i = 21 divides by both 7 and 3 and is an adjustment. Examples:
        // i = 7 revalues 3 to 3 × (12 + 3) = 45, i = 3 issues 2, and i = 1 receives 5 worth 5 × 11
        // = 55.
        if (i % 7 == 0)
            return {{}, {}, {}, 3, 3.0 * (12 + i % 4)}; // part of the stock revalued
        if (i % 3 == 0)
            return {{}, {}, 2};         // issued
        return {5, 5.0 * (10 + i % 7)}; // received
    }
    static QString typeOf(int i) {
        return i % 7 == 0   ? QStringLiteral("库存调价")
               : i % 3 == 0 ? QStringLiteral("销售出库")
                            : QStringLiteral("采购入库");
    }

    // One header and one line in depot 1; the line's ID is id × 10, so IDs from different
    // documents never meet.
    void document(qint64 id, const QVariant& date, const QString& type, const Writer::Figures& f) {
        Writer w{conn()};
        w.header(1, id, date, qint64(1), type, QStringLiteral("入帐"));
        w.line(1, id * 10, id, QStringLiteral("A"), f);
    }

    // All 140 documents in one transaction, in date order.
    void writeHistory() {
        conn().beginTransaction();
        for (int i = 1; i <= kDocuments; ++i)
            document(i, day(10 + i), typeOf(i), figuresOf(i));
        conn().commit();
    }

    // The document of the key's last mark (the latest place), or 0 without marks.
    qint64 lastMark() {
        // Latest mark first; scalar() reads that first row, and a NULL result gives 0.
        return Query(conn(),
                     QStringLiteral("SELECT MarkOrderID FROM StockSumMark WHERE CompID = 1 AND DepotID = 1 "
                                    "AND InvCode = 'A' ORDER BY MarkDate DESC, MarkOrderID DESC"))
            .scalar()
            .toLongLong();
    }
    // The date of a document.
    QDateTime dateOf(qint64 id) {
        // A NULL result gives an invalid QDateTime.
        return Query(conn(), QStringLiteral("SELECT StockOrderDate FROM StockOrder WHERE CompID = 1 AND "
                                            "StockOrderID = :ID"))
            .bind("ID", id)
            .scalar()
            .toDateTime();
    }
    // Binds by name from the map; an empty map suits statements without parameters.
    void exec(const QString& sql, const QVariantMap& params) { Query(conn(), sql).bindNamed(params).exec(); }
};

// Each change starts where the previous one left the history and must leave stored figures equal
// to a recomputation.
TEST_P(StockSumMarkTest, ChangesAtAnyPlaceOfALongHistoryLeaveStockSumEqualToARecomputation) {
    writeHistory();
    // Dated day 0, before the whole history, so the full 140 documents are recomputed and leave
    // marks.
    document(1000, day(0), QStringLiteral("采购入库"), {8, 80});
    ASSERT_NE(lastMark(), 0) << "a recomputation of a long history leaves marks";

    struct Change {
        const char* name;
        std::function<void()> run;
    };
    // Changes run in this order; several read lastMark() when they run, so each hits the mark left
    // by the change before it.
    const std::vector<Change> changes = {
        {"a receipt dated between two marks",
         [&] {
             // Day 110 plus an hour falls between documents 100 and 101.
             document(2001, day(10 + 100).addSecs(3600), QStringLiteral("采购入库"), {6, 90});
         }},
        {"the figures of the last mark's document changed",
         [&] {
             exec(
                 QStringLiteral("UPDATE StockOrderItem SET RKAmount = 7, RKNoTaxTotalSum = 77, CKAmount = 1, "
                                "Amount = 30, NoTaxTotalSum = 300 WHERE CompID = 1 AND StockOrderID = :ID"),
                 {{"ID", lastMark()}});
         }},
        {"a stock count dated shortly after the last mark",
         [&] {
             // A count one minute after the mark's document sets quantity and value anew from
             // there.
             document(2002, dateOf(lastMark()).addSecs(60), QStringLiteral("库存盘点"),
                      {{}, {}, {}, 25, 250});
         }},
        {"the last mark's document moved later",
         [&] {
             exec(QStringLiteral(
                      "UPDATE StockOrder SET StockOrderDate = :D WHERE CompID = 1 AND StockOrderID = :ID"),
                  {{"D", dateOf(lastMark()).addDays(20)}, {"ID", lastMark()}});
         }},
        {"the last mark's document moved before the history",
         [&] {
             // Day 1 lies before the history's first day, 11, but after document 1000 on day 0.
             exec(QStringLiteral(
                      "UPDATE StockOrder SET StockOrderDate = :D WHERE CompID = 1 AND StockOrderID = :ID"),
                  {{"D", day(1)}, {"ID", lastMark()}});
         }},
        {"the last mark's document no longer counts",
         [&] {
             // The mark's document stops counting; the next change makes it count again.
             exec(QStringLiteral(
                      "UPDATE StockOrder SET State = '在制' WHERE CompID = 1 AND StockOrderID = :ID"),
                  {{"ID", lastMark()}});
         }},
        {"a document before the last mark counts again",
         [&] {
             // Puts every uncounted document back, which now lies before the current last mark.
             exec(QStringLiteral("UPDATE StockOrder SET State = '入帐' WHERE CompID = 1 AND State = '在制'"),
                  {});
         }},
        {"the line of the last document moved to a document just before the last mark",
         [&] {
             const qint64 mark = lastMark();
             // The highest document under 1000 dated before the mark, i.e. one of the history's
             // own documents.
             const qint64 before =
                 Query(conn(), QStringLiteral("SELECT MAX(StockOrderID) FROM StockOrder WHERE CompID = 1 AND "
                                              "StockOrderDate < :D AND StockOrderID < 1000"))
                     .bind("D", dateOf(mark))
                     .scalar()
                     .toLongLong();
             // Moves document 140's line onto that earlier document, changing both places at once.
             exec(QStringLiteral("UPDATE StockOrderItem SET StockOrderID = :To WHERE CompID = 1 AND "
                                 "StockOrderID = :From"),
                  {{"To", before}, {"From", kDocuments}});
         }},
        {"the last mark's document moved to another depot",
         [&] {
             exec(QStringLiteral("UPDATE StockOrder SET DepotID = 2 WHERE CompID = 1 AND StockOrderID = :ID"),
                  {{"ID", lastMark()}});
         }},
        {"the document after the last mark deleted",
         [&] {
             // The subquery picks the lowest document number in depot 1 dated after the mark;
             // deleting its header removes its line too.
             exec(
                 QStringLiteral(
                     "DELETE FROM StockOrder WHERE CompID = 1 AND StockOrderID = (SELECT MIN(h.StockOrderID) "
                     "FROM StockOrder h WHERE h.CompID = 1 AND h.DepotID = 1 AND h.StockOrderDate > :D)"),
                 {{"D", dateOf(lastMark())}});
         }},
        {"a document without a date, which comes first",
         [&] {
             // A NULL date orders before all dated documents.
             document(2003, QVariant(), QStringLiteral("采购入库"), {4, 44});
         }},
        {"the lines of the last mark's document deleted",
         [&] {
             exec(QStringLiteral("DELETE FROM StockOrderItem WHERE CompID = 1 AND StockOrderID = :ID"),
                  {{"ID", lastMark()}});
         }},
        {"every line of the goods changed at once",
         [&] {
             exec(QStringLiteral(
                      "UPDATE StockOrderItem SET CKAmount = coalesce(CKAmount, 0) + 0.5 WHERE CompID = 1 "
                      "AND InvCode = 'A'"),
                  {});
         }},
    };
    // Each change runs in its own committed transaction before the comparison.
    for (const Change& change : changes) {
        // Each change needs a mark to aim at, so the loop stops if a change left none.
        ASSERT_NE(lastMark(), 0) << "before " << change.name;
        conn().beginTransaction();
        change.run();
        conn().commit();
        // Recomputed through admin and compared with both the stock and the last documents.
        const auto expected = RecomputeStockSum(tdb->admin());
        ASSERT_TRUE(SameStock(expected, StoredStockSum(tdb->admin()))) << change.name;
        ASSERT_TRUE(SameLastDocuments(expected, StoredLastDocuments(tdb->admin()))) << change.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, StockSumMarkTest, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);

// ---- Concurrent postings (PostgreSQL) --------------------------------------------------------

class StockSumConcurrencyTest : public StockSumTest {};

// Eight connections post 25 documents each to the same key; no posting may be lost or counted
// twice.
TEST_P(StockSumConcurrencyTest, ConcurrentPostingsOfOneGoodsItemLoseNothing) {
    constexpr int kThreads = 8;
    constexpr int kPostings = 25;
    // Every thread opens its connection before any posts, so the postings overlap.
    std::latch start(kThreads);
    std::atomic<int> failures{0};
    std::vector<std::string> errors(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // t is captured by value; everything else is shared.
        threads.emplace_back([&, t] {
            try {
                // Each thread needs its own connection, since one connection cannot serve two
                // threads at once.
                auto c = tdb->openAnother();
                Writer w{*c};
                start.arrive_and_wait();
                for (int k = 0; k < kPostings; ++k) {
                    // IDs 1 + t × 1000 + k are unique because k stays below 1000.
                    const qint64 id = 1 + t * 1000 + k;
                    // A receipt unless (t + k) is divisible by 3.
                    const bool receipt = (t + k) % 3 != 0;
                    // Receipts bring 2 worth 2 × (5 + t); issues take 1.
                    const Writer::Figures f{receipt ? 2.0 : 0.0, receipt ? 2.0 * (5 + t) : 0.0,
                                            receipt ? 0.0 : 1.0};
                    c->beginTransaction();
                    // k % 3 picks the writing order: header first, lines first, or a draft posted
                    // by a later state change.
                    switch (k % 3) {
                    case 0: // the header first, posted at once
                        w.header(1, id, day(k % 5), 5, QStringLiteral("其它入库"), QStringLiteral("入帐"));
                        w.line(1, id, id, QStringLiteral("A"), f);
                        break;
                    case 1: // lines first, as transfers and write-offs write them
                        w.line(1, id, id, QStringLiteral("A"), f);
                        w.header(1, id, day(k % 5), 5, QStringLiteral("采购入库"), QStringLiteral("入帐"));
                        break;
                    default: // a draft that is posted by its state change
                        w.header(1, id, day(k % 5), 5, QStringLiteral("其它出库"), QStringLiteral("在制"));
                        w.line(1, id, id, QStringLiteral("A"), f);
                        Query(*c, QStringLiteral("UPDATE StockOrder SET State = '入帐' WHERE CompID = 1 AND "
                                                 "StockOrderID = :ID"))
                            .bind("ID", id)
                            .exec();
                        break;
                    }
                    // One transaction per posting, so commits interleave across threads.
                    c->commit();
                }
            } catch (const std::exception& e) {
                // Each thread writes only its own slot; the shared count is atomic.
                errors[static_cast<size_t>(t)] = e.what();
                ++failures;
            }
        });
    }
    for (auto& th : threads)
        th.join();
    for (const auto& e : errors)
        EXPECT_TRUE(e.empty()) << e;
    ASSERT_EQ(failures.load(), 0);

    // Per thread, 8 or 9 of the 25 postings are issues, 67 across all threads; 133 receipts give
    // 266 - 67 = 199.
    double expected = 0;
    for (int t = 0; t < kThreads; ++t)
        for (int k = 0; k < kPostings; ++k)
            expected += (t + k) % 3 != 0 ? 2 : -1;
    // All postings share one key, so exactly one row must exist.
    const auto rows = StoredStockSum(conn());
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_DOUBLE_EQ(rows.begin()->second.amount, expected);
    EXPECT_TRUE(SameStock(RecomputeStockSum(conn()), rows));
}

// A connection changes a document's lines while another one, still uncommitted, posts the document
// or writes its header. Whichever commits last must count the line.
struct Race {
    // Shown in the trace for the failing race.
    const char* name;
    // Runs in a transaction that stays open until the editor waits or finishes.
    void (*poster)(db::Connection&);
    // Runs and commits on its own connection in a separate thread.
    void (*editor)(db::Connection&);
    // Expected quantity after both commit. The start is 10 received plus a draft issue of 1; the
    // first race counts that line as 4, giving 6, and the second posts a new issue of 3 while the
    // draft stays out, giving 7.
    double expected;
};

const Race kRaces[] = {
    {"a draft line changed while the document is posted",
     [](db::Connection& c) {
         Query(c, "UPDATE StockOrder SET State = '入帐' WHERE CompID = 1 AND StockOrderID = 2").exec();
     },
     [](db::Connection& c) {
         Query(c, "UPDATE StockOrderItem SET CKAmount = 4 WHERE CompID = 1 AND StockOrderItemID = 2").exec();
     },
     6},
    {"a line written while another connection writes its header",
     [](db::Connection& c) {
         Writer{c}.header(1, 3, day(3), 5, QStringLiteral("其它出库"), QStringLiteral("入帐"));
     },
     [](db::Connection& c) {
         Writer{c}.line(1, 3, 3, QStringLiteral("A"), {0, 0, 3});
     },
     7},
};

// Whichever order the commits land in, the changed line must end up counted.
TEST_P(StockSumConcurrencyTest, ALineChangedWhileAnotherConnectionPostsItsDocumentIsCounted) {
    for (const Race& race : kRaces) {
        SCOPED_TRACE(race.name);
        // Both race cases share this test, so the documents are reset each time.
        Query(conn(), "DELETE FROM StockOrderItem").exec();
        Query(conn(), "DELETE FROM StockOrder").exec();
        Writer w{conn()};
        w.header(1, 1, day(1), 5, QStringLiteral("采购入库"), QStringLiteral("入帐"));
        w.line(1, 1, 1, QStringLiteral("A"), {10, 50});
        w.header(1, 2, day(2), 5, QStringLiteral("其它出库"), QStringLiteral("在制"));
        w.line(1, 2, 2, QStringLiteral("A"), {0, 0, 1});

        // The poster holds its uncommitted change while the editor starts.
        auto poster = tdb->openAnother();
        poster->beginTransaction();
        race.poster(*poster);

        // Written by the editor thread, read by the polling loop.
        std::atomic<qint64> editorPid{0};
        std::atomic<bool> done{false};
        std::string error;
        std::thread editor([&] {
            try {
                auto c = tdb->openAnother();
                // The server process id is read before the transaction so its waiting locks can be
                // looked up in pg_locks.
                editorPid = Query(*c, "SELECT pg_backend_pid()").scalar().toLongLong();
                c->beginTransaction();
                race.editor(*c);
                c->commit();
            } catch (const std::exception& e) {
                error = e.what();
            }
            done = true;
        });
        // Commit the posting once the editor waits for it (or has finished without waiting).
        bool waiting = false;
        // Polls up to 5000 × 2 ms, stopping once the editor waits on an ungranted lock or has
        // finished.
        for (int i = 0; i < 5000 && !done && !waiting; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            // Until the pid is set, pg_locks cannot be asked for it.
            if (editorPid != 0)
                waiting = Query(conn(), "SELECT COUNT(*) FROM pg_locks WHERE pid = :P AND NOT granted")
                              .bind("P", editorPid.load())
                              .scalar()
                              .toInt() > 0;
        }
        // Commits even when the editor was never seen waiting, so the test cannot hang.
        poster->commit();
        editor.join();
        ASSERT_TRUE(error.empty()) << error;
        const auto rows = StoredStockSum(conn());
        ASSERT_EQ(rows.size(), 1u);
        // The expected quantity only holds if the editor's line change was counted after the
        // posting.
        EXPECT_DOUBLE_EQ(rows.begin()->second.amount, race.expected);
        EXPECT_TRUE(SameStock(RecomputeStockSum(conn()), rows));
    }
}

// The upkeep's locks are rows of the company: the sessions of another company can neither see nor
// take nor hold them, whatever they run, so they never make this company's postings wait.
TEST_P(StockSumConcurrencyTest, AnotherCompanyCannotMakeAPostingWait) {
    // Company 1 posts goods A before the other company's session starts.
    Writer w{conn()};
    w.header(1, 1, day(1), 5, QStringLiteral("采购入库"), QStringLiteral("入帐"));
    w.line(1, 1, 1, QStringLiteral("A"), {10, 50});

    // A login role for company 2, derived from the company role's name.
    const QString role = tdb->companyRole() + QStringLiteral("_two");
    const QString password = QStringLiteral("Two-pass-7421");
    Query(tdb->admin(), QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2'").arg(role, password)).exec();
    // The role is tied to company 2 and granted through CompanyRole_Grant.
    Query(tdb->admin(), "INSERT INTO CompanyRole (RoleName, CompID) VALUES (:R, 2)").bind("R", role).exec();
    Query(tdb->admin(), "SELECT CompanyRole_Grant(:R)").bind("R", role).exec();
    // Same server and database, another user.
    db::ConnectionParams p = tdb->params();
    p.user = role;
    p.password = password;
    db::Connection other;
    other.open(p);
    // Writing company 1's lock rows must fail for company 2's session.
    for (const char* sql : {"INSERT INTO StockSumKeyLock (CompID, DepotID, InvCode) VALUES (1, 5, 'B')",
                            "INSERT INTO StockSumDocumentLock (CompID, StockOrderID) VALUES (1, 2)"})
        EXPECT_THROW(Query(other, sql).exec(), db::Error) << sql;
    // Inside a transaction, so the row locks and advisory locks below are held until the commit.
    other.beginTransaction();
    // FOR UPDATE finds no rows to lock: company 1's lock rows are invisible to this session.
    EXPECT_EQ(
        Query(other, "SELECT COUNT(*) FROM (SELECT 1 FROM StockSumKeyLock FOR UPDATE) k").scalar().toInt(),
        0);
    EXPECT_EQ(Query(other, "SELECT COUNT(*) FROM (SELECT 1 FROM StockSumDocumentLock FOR UPDATE) d")
                  .scalar()
                  .toInt(),
              0);
    // Advisory locks of any key a session might guess.
    Query(other, "SELECT pg_advisory_xact_lock(hashtext(current_schema() || '.StockSum'), hashtext('1/5/A'))")
        .exec();
    // Transaction-scoped advisory locks stay held until other.commit().
    Query(other, "SELECT pg_advisory_xact_lock(1, hashtext(current_schema() || '.StockSum/5/A'))").exec();
    // Its own goods of the same codes in a depot of the same number.
    Writer{other}.header(2, 1, day(1), 5, QStringLiteral("采购入库"), QStringLiteral("入帐"));
    // Company 2 posts the same depot number and goods code, which must not block company 1.
    Writer{other}.line(2, 1, 1, QStringLiteral("A"), {3, 15});

    // A posting that had to wait would fail after one second, so ASSERT_NO_THROW shows it did not
    // wait.
    Query(conn(), "SET lock_timeout = '1s'").exec();
    // Covers both goods: A, which company 2 also posted, and B, whose lock row it tried to insert.
    ASSERT_NO_THROW({
        w.header(1, 2, day(2), 5, QStringLiteral("其它入库"), QStringLiteral("入帐"));
        w.line(1, 2, 2, QStringLiteral("A"), {5, 25});
        w.line(1, 3, 2, QStringLiteral("B"), {1, 5});
    });
    // Company 2's transaction, with its locks and posting, is committed only after company 1
    // finished.
    other.commit();
    // 0 turns the lock timeout off again for the rest of the session.
    Query(conn(), "SET lock_timeout = 0").exec();
    // 10 received earlier plus 5 now gives 15.
    EXPECT_DOUBLE_EQ(
        Query(conn(), "SELECT Amount FROM StockSum WHERE CompID = 1 AND DepotID = 5 AND InvCode = 'A'")
            .scalar()
            .toDouble(),
        15);
    // Company 2's 3 units are kept apart under the same depot and goods code.
    EXPECT_DOUBLE_EQ(
        Query(tdb->admin(), "SELECT Amount FROM StockSum WHERE CompID = 2 AND DepotID = 5 AND InvCode = 'A'")
            .scalar()
            .toDouble(),
        3);
}

// SQLite has one writer at a time: the races concern the server only.
INSTANTIATE_TEST_SUITE_P(PostgreSQL, StockSumConcurrencyTest,
                         testing::ValuesIn(testsupport::enginesOnly(Engine::PostgreSQL)),
                         testsupport::engineName);
// Without a PostgreSQL server the suite has no engine to run on.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(StockSumConcurrencyTest);

} // namespace
