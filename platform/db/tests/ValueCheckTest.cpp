/*
 * Tests the checks that refuse out-of-bounds values before a write reaches the engine.
 * WriteTargets::parse is tested alone: from an INSERT or UPDATE it finds the table and maps each
 * lower-cased parameter name to the column its expression writes. The fixture tests run real
 * statements on each engine and expect a refusal naming the field in brackets, an ErrorKind and an
 * unchanged table. EngineRefusalTest covers values PostgreSQL itself refuses; the engine's own
 * text must reach the log and not the user.
 */
#include "ValueCheck.h"

#include "Connection.h"
#include "DbError.h"
#include "LoggedMessages.h"
#include "Query.h"
#include "TestDatabase.h"

#include <algorithm>
#include <limits>

using db::Engine;
using db::Query;

namespace {

TEST(WriteTargets, ParametersBelongToTheColumnsTheirExpressionsWrite) {
    const struct {
        const char* sql;
        bool write;
        const char* table;
        // Keys are parameter names in lower case. A parameter found only in a WHERE, a subquery or
        // a CASE condition has no entry.
        QHash<QString, QString> columnOf;
    } cases[] = {
        {"INSERT INTO T (A, B, C) VALUES (:a, -:B, COALESCE(:c, 0))",
         true,
         "T",
         {{"a", "A"}, {"b", "B"}, {"c", "C"}}},
        {"INSERT INTO T (A, B) VALUES (round(:X, 2), 'x,y'), (:Y, :Z)",
         true,
         "T",
         {{"x", "A"}, {"y", "A"}, {"z", "B"}}},
        {"INSERT INTO T (A, B) SELECT :X, f(:Y, 1) FROM S WHERE S.K = :K",
         true,
         "T",
         {{"x", "A"}, {"y", "B"}}},
        {"UPDATE VipCard SET CardSum = :CardSum, RemainTotalSum = COALESCE(RemainTotalSum, 0) + :Fill, "
         "Memo = :M WHERE CompID = :CompID AND CardSum = :Old",
         true,
         "VipCard",
         {{"cardsum", "CardSum"}, {"fill", "RemainTotalSum"}, {"m", "Memo"}}},
        {"update t x set x.A = (SELECT MAX(B) FROM U WHERE U.C = :C), B = :B where x.K = :K",
         true,
         "t",
         {{"b", "B"}}},
        {"  -- a note\n UPDATE T SET A = :A /* , B = :NotB */", true, "T", {{"a", "A"}}},
        // Compared with, not written: a choice or a condition keeps its parameters to itself.
        {"UPDATE T SET A = CASE WHEN B IN (:X, :Y) AND C < :Z THEN 'Y' ELSE :W END, D = COALESCE(D, 0) - "
         ":Step",
         true,
         "T",
         {{"step", "D"}}},
        {"SELECT * FROM T WHERE A = :A", false, "", {}},
        {"DELETE FROM T WHERE A = :A", false, "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        // Traced: -:B still maps to B, and COALESCE(:c, 0) to C. The comma inside 'x,y' does not
        // split a value. In a multi-row VALUES, :Y and :Z map by position to A and B. SELECT and
        // DELETE give write false and an empty table.
        const db::WriteTargets w = db::WriteTargets::parse(QString::fromUtf8(c.sql));
        EXPECT_EQ(w.write, c.write);
        EXPECT_EQ(w.table, QString::fromUtf8(c.table));
        EXPECT_EQ(w.columnOf, c.columnOf);
    }
}

class ValueCheckTest : public testing::TestWithParam<Engine> {
protected:
    void SetUp() override {
        tdb = std::make_unique<testsupport::TestDatabase>(GetParam());
        Query(conn(),
              "CREATE TABLE W (ID integer NOT NULL, Price double precision, RKAmount double precision, "
              "Day timestamp, Memo varchar(10), Note text)")
            .exec();
        // Row ID 0 is the one every UPDATE form targets.
        Query(conn(), "INSERT INTO W (ID, Price, RKAmount, Day, Memo) VALUES (0, 1, 1, NULL, 'x')").exec();
    }
    db::Connection& conn() { return tdb->conn(); }
    // Joins all rows in ID order into one text, so any change made by a refused write would show
    // in the comparison.
    QString contents() {
        Query q(conn(), "SELECT ID, Price, RKAmount, Day, Memo FROM W ORDER BY ID");
        q.exec();
        QStringList rows;
        while (q.next())
            rows << QStringLiteral("%1|%2|%3|%4|%5")
                        .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                             q.value(3).toString(), q.value(4).toString());
        return rows.join(QLatin1Char(';'));
    }
    std::unique_ptr<testsupport::TestDatabase> tdb;
};

// Whatever writes a value, a posting's INSERT or UPDATE or a data set's save, the value keeps the
// bounds of its column on both engines, and a refused value leaves the table as it was.
TEST_P(ValueCheckTest, ValuesBeyondTheirColumnsBoundsAreRefusedBeforeTheyAreWritten) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const QString outOfRange = QString::fromUtf8(db::kValueOutOfRangeText);
    const QString dateOut = QString::fromUtf8(db::kDateOutOfRangeText);
    const struct {
        const char* column;
        QVariant value;
        // Traced from the cases: Price accepts 1e12 but refuses -1.0000001e12 and the integer
        // 2000000000000, and RKAmount accepts -1e9 but refuses 1e9 + 1. Day accepts 1900-01-01
        // through 2099-12-31 23:59:59. Memo takes ten Han characters or ten emoji (twenty UTF-16
        // units), so its length counts characters, and refuses eleven.
        QString refusal; // empty: written
    } cases[] = {
        {"Price", nan, "【单价】" + outOfRange},
        {"Price", inf, "【单价】" + outOfRange},
        {"Price", -inf, "【单价】" + outOfRange},
        {"Price", 1e20, "【单价】" + outOfRange},
        {"Price", -1.0000001e12, "【单价】" + outOfRange},
        {"Price", 1e12, {}},
        {"Price", qint64(2000000000000), "【单价】" + outOfRange},
        {"RKAmount", 1e9 + 1, "【RKAmount】" + outOfRange},
        {"RKAmount", -1e9, {}},
        {"Day", QDate(9999, 12, 31), "【Day】" + dateOut},
        {"Day", QDateTime(QDate(1899, 12, 31), QTime(23, 0)), "【Day】" + dateOut},
        {"Day", QDate(1900, 1, 1), {}},
        {"Day", QDateTime(QDate(2099, 12, 31), QTime(23, 59, 59)), {}},
        {"Memo", QString(11, QLatin1Char('x')), "【备注】内容太长"},
        {"Memo", QString(1 << 20, QLatin1Char('x')), "【备注】内容太长"},
        {"Memo", QStringLiteral("一二三四五六七八九十"), {}},
        {"Memo", QString::fromUcs4(std::u32string(10, U'😀').c_str()), {}},
        {"Note", QString(1 << 16, QLatin1Char('x')), {}},
    };
    // Each case runs once as an INSERT and once as an UPDATE of row 0.
    const char* const forms[] = {"INSERT INTO W (ID, %1) VALUES (:ID, :V)",
                                 "UPDATE W SET %1 = :V WHERE ID = :ID"};
    int id = 0;
    for (const auto& c : cases) {
        for (const char* form : forms) {
            SCOPED_TRACE(QStringLiteral("%1 = %2 by %3")
                             .arg(c.column, c.value.toString().left(30), form)
                             .toStdString());
            const QString before = contents();
            Query q(conn(), QString::fromUtf8(form).arg(QLatin1String(c.column)));
            // INSERT IDs count up from 1, so they never collide with row 0 or with each other.
            q.bind("ID", QString::fromUtf8(form).startsWith("INSERT") ? ++id : 0).bind("V", c.value);
            try {
                q.exec();
                EXPECT_TRUE(c.refusal.isEmpty()) << "written";
            } catch (const db::Error& e) {
                EXPECT_EQ(e.text(), c.refusal);
                // The kind is derived from the text: the too-long message means ValueTooLong, any
                // other refusal ValueOutOfRange.
                EXPECT_EQ(e.kind(), c.refusal.contains(QStringLiteral("太长"))
                                        ? db::ErrorKind::ValueTooLong
                                        : db::ErrorKind::ValueOutOfRange);
                EXPECT_EQ(contents(), before);
            }
        }
    }
    // A number that is no number is refused wherever a write statement takes it, its conditions too.
    Query cond(conn(), "UPDATE W SET Memo = 'y' WHERE Price = :P");
    // NaN is refused even in a condition, where no column is written.
    EXPECT_THROW(cond.bind("P", nan).exec(), db::Error);
    // Inside a transaction the refusal is the statement's: the transaction rolls back as for any.
    EXPECT_EQ(Query(conn(), "SELECT COUNT(*) FROM W WHERE Memo = 'y'").scalar().toInt(), 0);
}

// A statement outside any data set, a posting's, names a refused value's field by the caption its
// window shows for that table's column, by the caption the column has everywhere when the table has
// none of its own, and by the column itself when no caption is known.
TEST_P(ValueCheckTest, ARefusedValueNamesItsFieldByTheCaptionOfItsTablesColumn) {
    // Four tables with the same columns, so only the table decides which caption a refusal uses.
    for (const char* table : {"FillCard", "AccountOrder", "StockOrderItem", "Other"})
        Query(conn(),
              QStringLiteral("CREATE TABLE %1 (ID integer, FillSum double precision, PayNumber1 double "
                             "precision, RKAmount double precision, Amount double precision, "
                             "Memo varchar(5), Odd double precision)")
                  .arg(QLatin1String(table)))
            .exec();
    const QString outOfRange = QString::fromUtf8(db::kValueOutOfRangeText);
    const struct {
        const char* table;
        const char* column;
        QVariant value;
        QString refusal;
    } cases[] = {
        {"FillCard", "FillSum", 1e20, "【充值金额】" + outOfRange},
        {"AccountOrder", "PayNumber1", -1.5e12, "【付款金额】" + outOfRange},
        {"StockOrderItem", "RKAmount", 2e9, "【入库数量】" + outOfRange},
        {"Other", "RKAmount", 2e9, "【RKAmount】" + outOfRange},
        {"Other", "Amount", 2e9, "【数量】" + outOfRange},
        {"FillCard", "Memo", QStringLiteral("备注太长了啊"), "【备注】内容太长"},
        {"AccountOrder", "Odd", 1e20, "【Odd】" + outOfRange},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1.%2").arg(c.table, c.column).toStdString());
        Query q(conn(), QStringLiteral("INSERT INTO %1 (ID, %2) VALUES (1, :V)")
                            .arg(QLatin1String(c.table), QLatin1String(c.column)));
        q.bind("V", c.value);
        try {
            q.exec();
            ADD_FAILURE() << "written";
        } catch (const db::Error& e) {
            EXPECT_EQ(e.text(), c.refusal);
            // field() stays the column name whatever caption the text shows.
            EXPECT_EQ(e.field(), QLatin1String(c.column));
        }
    }
}

// SQLite keeps what it is given in these columns; PostgreSQL refuses it.
class EngineRefusalTest : public ValueCheckTest {};

// What the engine itself refuses reaches the user in words; the engine's text goes to the log.
TEST_P(EngineRefusalTest, TheEnginesOwnRefusalsOfAValueAreTextsInWords) {
    // The second and third statements pass the value through a subquery, so no parameter is
    // written straight to a column and the refusal comes from the engine.
    const struct {
        const char* sql;
        QVariant value;
        const char* text;
        db::ErrorKind kind;
        const char* engineText; // a part of the engine's own message
    } cases[] = {
        {"INSERT INTO W (ID) VALUES (:V)", 1e20, db::kValueOutOfRangeText, db::ErrorKind::ValueOutOfRange,
         "out of range"},
        {"INSERT INTO W (ID, Memo) SELECT 7, x FROM (SELECT CAST(:V AS varchar) AS x) s",
         QString(300, QLatin1Char('x')), db::kValueTooLongText, db::ErrorKind::ValueTooLong, "too long"},
        {"INSERT INTO W (ID, Price) SELECT 8, x * 1e300 FROM (SELECT CAST(:V AS double precision) AS x) s",
         1e300, db::kValueOutOfRangeText, db::ErrorKind::ValueOutOfRange, "out of range"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        // Made inside the loop, so each case checks its own log lines.
        const LoggedMessages log;
        const auto logged = [&] {
            return std::any_of(log.seen().cbegin(), log.seen().cend(), [&](const QString& line) {
                return line.contains(QLatin1String(c.engineText));
            });
        };
        try {
            Query(conn(), c.sql).bind("V", c.value).exec();
            ADD_FAILURE() << "written";
        } catch (const db::Error& e) {
            EXPECT_EQ(e.text(), QString::fromUtf8(c.text));
            EXPECT_EQ(e.kind(), c.kind);
            // The user's text must not carry the engine's wording.
            EXPECT_FALSE(e.text().contains(QLatin1String(c.engineText)));
        }
        EXPECT_TRUE(logged()) << log.seen().join('\n').toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, ValueCheckTest, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);
// enginesOnly restricts this suite to PostgreSQL.
INSTANTIATE_TEST_SUITE_P(PostgreSQL, EngineRefusalTest,
                         testing::ValuesIn(testsupport::enginesOnly(Engine::PostgreSQL)),
                         testsupport::engineName);

} // namespace
