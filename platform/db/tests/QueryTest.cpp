/*
 * Tests db::Query on each engine. The first test checks the pure Query::toPositional rewrite
 * without a database. The fixture tests each get a fresh TestDatabase with table T from SetUp, so
 * no rows carry between tests. They cover binding, literal contains searches, refusals the engine
 * would mishandle, value round trips, errors while stepping rows and binding from a map. The
 * Dialect helpers build engine-specific SQL fragments that are spliced into statement text, while
 * every value goes through bind. A second anonymous namespace after the instantiation adds one
 * more test to the same fixture.
 */
#include "Query.h"

#include "Connection.h"
#include "DbError.h"
#include "TestDatabase.h"

using db::Engine;
using db::Query;

namespace {

TEST(QueryPlaceholders, NamedParametersBecomePositionalOutsideQuotesAndComments) {
    const struct {
        const char* sql;
        const char* positional;
        QStringList order;
    } cases[] = {
        {"SELECT * FROM T WHERE CompID = :CompID AND A = :a",
         "SELECT * FROM T WHERE CompID = ? AND A = ?",
         {"CompID", "a"}},
        {"SELECT ':Not' , \":NotEither\" FROM T WHERE X = :X",
         "SELECT ':Not' , \":NotEither\" FROM T WHERE X = ?",
         {"X"}},
        {"SELECT 'it''s :no' WHERE a = :A1", "SELECT 'it''s :no' WHERE a = ?", {"A1"}},
        {"SELECT x::text FROM T WHERE y = :Y -- :Comment\n AND z = :Y",
         "SELECT x::text FROM T WHERE y = ? -- :Comment\n AND z = ?",
         {"Y", "Y"}},
        {"SELECT /* :c */ $$ :body $$ , :P", "SELECT /* :c */ $$ :body $$ , ?", {"P"}},
        {"SELECT '10:30' , :T", "SELECT '10:30' , ?", {"T"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        QStringList order;
        // order is declared fresh for each case, so names from an earlier case cannot carry into
        // the comparison below.
        EXPECT_EQ(Query::toPositional(c.sql, &order), c.positional);
        EXPECT_EQ(order, c.order);
    }
}

// Parameterised by Engine; the INSTANTIATE_TEST_SUITE_P below runs every TEST_P once per engine
// from testsupport::engines().
class QueryTest : public testing::TestWithParam<Engine> {
protected:
    void SetUp() override {
        // T has a NOT NULL CompID and one column for each kind of value the tests bind: bounded
        // text, timestamp, double and unbounded text.
        tdb = std::make_unique<testsupport::TestDatabase>(GetParam());
        Query(conn(),
              "CREATE TABLE T (CompID integer NOT NULL, Name varchar(40), Stamp timestamp, Amount double "
              "precision, Memo text)")
            .exec();
    }
    db::Connection& conn() { return tdb->conn(); }
    std::unique_ptr<testsupport::TestDatabase> tdb;
};

TEST_P(QueryTest, HostileValuesAreBoundNeverSpliced) {
    // The values hold a quote, a statement end with a comment, LIKE wildcards, a backslash, a
    // double quote and non-Latin text.
    const QString hostile[] = {"O'Neil", "'; DROP TABLE T; --", "100%", "a_b\\c", "\" OR 1=1 --", "汉字"};
    Query ins(conn(), "INSERT INTO T (CompID, Name) VALUES (:CompID, :Name)");
    for (const QString& v : hostile)
        ins.bind("CompID", 1).bind("name", v).exec();
    for (const QString& v : hostile) {
        SCOPED_TRACE(v.toStdString());
        Query q(conn(), "SELECT COUNT(*) FROM T WHERE CompID = :CompID AND Name = :Name");
        // Exactly one matching row per value shows the text was stored and compared as data,
        // character for character.
        EXPECT_EQ(q.bind("CompID", 1).bind("Name", v).scalar().toInt(), 1);
    }
}

TEST_P(QueryTest, ContainsSearchTakesPercentAndUnderscoreLiterally) {
    const QString names[] = {"100% cotton", "1000 cotton", "a_b", "axb", "Abc"};
    for (const QString& n : names)
        Query(conn(), "INSERT INTO T (CompID, Name) VALUES (1, :N)").bind("N", n).exec();
    const struct {
        QString typed;
        int matches;
    } cases[] = {{"0%", 1}, {"_", 1}, {"ABC", 1}, {"cotton", 2}, {"'", 0}};
    // containsCondition gives the engine's SQL for Name against :S, and containsPattern turns
    // typed text into a pattern that the condition matches literally. Traced: "0%" finds only
    // "100% cotton", not "1000 cotton"; "_" finds only "a_b", not "axb"; "ABC" finds "Abc", so
    // case is ignored; "'" finds nothing.
    const QString sql = "SELECT COUNT(*) FROM T WHERE " + conn().dialect().containsCondition("Name", "S");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        Query q(conn(), sql);
        EXPECT_EQ(q.bind("S", db::Dialect::containsPattern(c.typed)).scalar().toInt(), c.matches);
    }
}

TEST_P(QueryTest, ATextWithANulCharacterIsRefusedAlikeOnBothEngines) {
    for (const QString& n : {QStringLiteral("甲"), QStringLiteral("乙")})
        Query(conn(), "INSERT INTO T (CompID, Name) VALUES (1, :N)").bind("N", n).exec();
    // SQLite would end the pattern at the NUL and match every row; PostgreSQL refuses the byte.
    const QString typed = QStringLiteral("无此") + QChar(0) + QStringLiteral("名");
    const QString sql = "SELECT COUNT(*) FROM T WHERE " + conn().dialect().containsCondition("Name", "S");
    // The NUL is tried through both the contains pattern and a plain equality, so both paths must
    // give the same refusal.
    const std::pair<QString, QString> statements[] = {
        {sql, db::Dialect::containsPattern(typed)},
        {QStringLiteral("SELECT COUNT(*) FROM T WHERE Name = :S"), typed},
    };
    for (const auto& [statement, value] : statements) {
        SCOPED_TRACE(statement.toStdString());
        Query q(conn(), statement);
        try {
            q.bind("S", value);
            const int rows = q.scalar().toInt();
            // Reaching here means the engine ran the statement; on both engines it must be refused
            // instead.
            ADD_FAILURE() << "ran and matched " << rows << " rows";
        } catch (const db::Error& e) {
            EXPECT_EQ(e.text(), QString::fromUtf8(db::kNulCharacterText));
            // The refusal must not be classed as LostConnection; the last query below then shows
            // the connection still answers.
            EXPECT_NE(e.kind(), db::ErrorKind::LostConnection);
        }
    }
    // The connection is still fine, and texts without the NUL are untouched.
    EXPECT_EQ(Query(conn(), sql).bind("S", db::Dialect::containsPattern("甲")).scalar().toInt(), 1);
}

TEST_P(QueryTest, ASearchLongerThanTheEngineTakesGivesAClearMessage) {
    Query(conn(), "INSERT INTO T (CompID, Name) VALUES (1, 'x')").exec();
    const QString sql = "SELECT COUNT(*) FROM T WHERE " + conn().dialect().containsCondition("Name", "S");
    // 60000 bytes is past SQLite's 50000-byte LIKE limit, so only PostgreSQL may run this and
    // match 0 rows.
    const QString typed(60000, QLatin1Char('x'));
    try {
        EXPECT_EQ(Query(conn(), sql).bind("S", db::Dialect::containsPattern(typed)).scalar().toInt(), 0);
        // Only PostgreSQL may get this far without throwing; on SQLite the refusal must arrive as
        // an exception.
        EXPECT_EQ(GetParam(), Engine::PostgreSQL) << "SQLite caps LIKE patterns at 50000 bytes";
    } catch (const db::Error& e) {
        EXPECT_NE(e.kind(), db::ErrorKind::LostConnection) << e.text().toStdString();
        EXPECT_FALSE(e.text().contains("08S01")) << e.text().toStdString();
        // The refusal must start with the program's own text, and must neither be LostConnection
        // nor carry the 08S01 code.
        EXPECT_TRUE(e.text().startsWith(QString::fromUtf8(db::kSearchTooLongText))) << e.text().toStdString();
    }
    // The one row inserted above is still counted, so the refused search left the connection
    // usable.
    EXPECT_EQ(Query(conn(), "SELECT COUNT(*) FROM T").scalar().toInt(), 1);
}

TEST_P(QueryTest, ValuesRoundTripWithTheirMeaning) {
    // A leap day at its last second, so any date slip or loss of seconds would show in the
    // comparisons below.
    const QDateTime when(QDate(2024, 2, 29), QTime(23, 59, 59));
    Query(conn(), "INSERT INTO T (CompID, Name, Stamp, Amount, Memo) VALUES (1, :N, :S, :A, :M)")
        .bind("N", QString(""))
        .bind("S", when)
        .bind("A", 12.34)
        .bind("M", QVariant())
        .exec();
    Query q(conn(), "SELECT Name, Stamp, Amount, Memo FROM T");
    q.exec();
    ASSERT_TRUE(q.next());
    // An empty QString must come back as an empty, non-null text, and the unset QVariant bound to
    // Memo as NULL.
    EXPECT_FALSE(q.value(0).isNull()) << "an empty text is not NULL";
    EXPECT_EQ(q.value(0).toString(), "");
    EXPECT_EQ(q.value(1).toDateTime(), when);
    EXPECT_DOUBLE_EQ(q.value(2).toDouble(), 12.34);
    EXPECT_TRUE(q.value(3).isNull());

    // Dates compare with the stored date-times at midnight on both engines.
    Query cmp(conn(), "SELECT COUNT(*) FROM T WHERE Stamp >= :D1 AND Stamp < :D2");
    // Bound as bare dates, D1 and D2 mean midnight, so 2024-02-29 23:59:59 falls inside [Feb 29
    // 00:00, Mar 1 00:00) and is counted once.
    EXPECT_EQ(cmp.bind("D1", QDate(2024, 2, 29)).bind("D2", QDate(2024, 3, 1)).scalar().toInt(), 1);
    Query plusDay(conn(),
                  "SELECT COUNT(*) FROM T WHERE " + conn().dialect().addDays("Stamp", "1") + " >= :D");
    // addDays gives 2024-03-01 23:59:59, which is at or after Mar 1 midnight, so the row is
    // counted.
    EXPECT_EQ(plusDay.bind("D", QDate(2024, 3, 1)).scalar().toInt(), 1);
    Query text(conn(), "SELECT " + conn().dialect().dateText("Stamp") + ", " +
                           conn().dialect().dateTimeText("Stamp") + " FROM T");
    text.exec();
    ASSERT_TRUE(text.next());
    // dateText gives yyyy-MM-dd and dateTimeText adds the time with seconds, the same on both
    // engines.
    EXPECT_EQ(text.value(0).toString(), "2024-02-29");
    EXPECT_EQ(text.value(1).toString(), "2024-02-29 23:59:59");
}

TEST_P(QueryTest, AnErrorWhileReadingRowsThrowsInsteadOfEndingTheRows) {
    // The third row overflows: SQLite finds it while stepping to that row, PostgreSQL while running
    // the statement. Either way the reader never sees a short result as the whole one.
    Query q(conn(), "SELECT abs(v) FROM (SELECT 1 AS v UNION ALL SELECT 2 UNION ALL "
                    "SELECT -9223372036854775807 - 1) AS t");
    int rows = 0;
    EXPECT_THROW(
        {
            q.exec();
            while (q.next())
                ++rows;
        },
        db::Error);
    // Fewer than three counted rows shows the failing row was never counted, whichever engine
    // stage raised the error.
    EXPECT_LT(rows, 3);
}

TEST_P(QueryTest, UnknownParameterAndBadSqlThrow) {
    Query q(conn(), "SELECT * FROM T WHERE CompID = :CompID");
    // An unknown name fails at bind, before exec; the bad SQL fails when it is run.
    EXPECT_THROW(q.bind("Other", 1), db::Error);
    EXPECT_THROW(Query(conn(), "SELEKT nonsense").exec(), db::Error);
}

// One map feeds statements that name only part of it; a name it does not hold stays unbound.
TEST_P(QueryTest, BindNamedTakesOnlyTheValuesTheStatementNames) {
    // "compid" differs in case from :CompID but still binds. "Other" is named by no statement and,
    // unlike bind, bindNamed does not throw on it.
    const QVariantMap values{{"compid", 1}, {"Name", "甲"}, {"Other", 7}};
    Query(conn(), "INSERT INTO T (CompID, Name) VALUES (:CompID, :Name)").bindNamed(values).exec();
    // Memo IS NULL confirms the insert left the unnamed Memo column unset.
    Query q(conn(), "SELECT COUNT(*) FROM T WHERE CompID = :CompID AND Memo IS NULL AND Name = :Name");
    EXPECT_EQ(q.bindNamed(values).scalar().toInt(), 1);
    Query partial(conn(), "SELECT COUNT(*) FROM T WHERE CompID = :CompID AND Amount = :Amount");
    partial.bindNamed(values);
    EXPECT_EQ(partial.param("CompID").toInt(), 1);
    // Amount is not in the map, so its parameter stays an invalid QVariant rather than a bound
    // NULL.
    EXPECT_FALSE(partial.param("Amount").isValid());
}

// engineName supplies the readable suffix for each engine instance.
INSTANTIATE_TEST_SUITE_P(Engines, QueryTest, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);

} // namespace

namespace {

// What the engines spell differently gives the same texts and numbers on both.
TEST_P(QueryTest, DialectSpellsReportExpressionsAlikeOnBothEngines) {
    const db::Dialect& d = conn().dialect();
    Query ins(conn(), "INSERT INTO T (CompID, Name, Stamp, Amount) VALUES (1, :N, :S, :A)");
    // ins is reused; all three names are rebound before each exec. Row a is 2024-03-05 14:30 with
    // 12.5; row b is 2024-11-30 00:00 with 1234567.0.
    ins.bind("N", "a").bind("S", QDateTime(QDate(2024, 3, 5), QTime(14, 30))).bind("A", 12.5).exec();
    ins.bind("N", "b").bind("S", QDateTime(QDate(2024, 11, 30), QTime(0, 0))).bind("A", 1234567.0).exec();
    // Runs one expression for the single row picked by Name and returns its value.
    const auto text = [&](const QString& expr, const QString& name) {
        return Query(conn(), QStringLiteral("SELECT %1 FROM T WHERE Name = :N").arg(expr))
            .bind("N", name)
            .scalar();
    };
    // With width 2 the month number is padded: March gives "3 " before the suffix, while 11 fills
    // both places. Width 0 adds no padding, as the "3月" case shows.
    EXPECT_EQ(text(d.monthLabel("Stamp", 2, QStringLiteral("月份")), "a").toString(),
              QStringLiteral("3 月份"));
    EXPECT_EQ(text(d.monthLabel("Stamp", 2, QStringLiteral("月份")), "b").toString(),
              QStringLiteral("11月份"));
    EXPECT_EQ(text(d.monthLabel("Stamp", 0, QStringLiteral("月")), "a").toString(), QStringLiteral("3月"));
    // numberText keeps six significant digits: 1234567 becomes 1.23457e+06, 12.5 / 3 = 4.1666…
    // becomes 4.16667, and 50 has no trailing decimals.
    EXPECT_EQ(text(d.numberText("Amount"), "a").toString(), QStringLiteral("12.5"));
    EXPECT_EQ(text(d.numberText("Amount"), "b").toString(), QStringLiteral("1.23457e+06"));
    EXPECT_EQ(text(d.numberText("Amount / 3"), "a").toString(), QStringLiteral("4.16667"));
    EXPECT_EQ(text(d.numberText("Amount * 0 + 50"), "a").toString(), QStringLiteral("50"));
    // 2024-03-05 14:30 to 2024-03-06 00:05 is under ten hours, yet 1 is expected, so dayDiff
    // counts calendar days rather than elapsed 24-hour spans.
    EXPECT_EQ(Query(conn(), QStringLiteral("SELECT %1 FROM T WHERE Name = 'a'")
                                .arg(d.dayDiff("Stamp", d.castDateTime(":To"))))
                  .bind("To", QDateTime(QDate(2024, 3, 6), QTime(0, 5)))
                  .scalar()
                  .toInt(),
              1);
    EXPECT_EQ(text(d.dateText(d.dayOf("Stamp")), "a").toString(), QStringLiteral("2024-03-05"));
    // An empty separator joins the rows' "Name+" texts directly. Row order is not fixed, so either
    // order is accepted.
    const QString joined =
        Query(conn(), QStringLiteral("SELECT %1 FROM T").arg(d.stringAgg("Name || '+'", QString())))
            .scalar()
            .toString();
    EXPECT_TRUE(joined == QStringLiteral("a+b+") || joined == QStringLiteral("b+a+")) << joined.toStdString();
}

} // namespace
