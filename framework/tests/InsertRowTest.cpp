/*
 * Tests InsertRow in two ways: the statement text it builds, and, on each database engine of the
 * fixture, that values reach their columns, that a repeated statement shape binds its own values,
 * and that a failing insert throws db::Error and leaves no row.
 */
#include "InsertRow.h"

#include "DbError.h"
#include "PublicUtilsFixture.h"
#include "Query.h"
#include "TestDatabase.h"

namespace {

using InsertRowTest = PublicUtilsFixture;

TEST(InsertRowText, NamesEachColumnOnceAsColumnAndPlaceholder) {
    InsertRow row("Scratch", {{"CompID", 1}, {"TempID", 2}});
    // The column skipped by addIf(false) is added later by add, so it appears once, in the order
    // of addition, after Name.
    row.addIf(false, "Code", QStringLiteral("left out"))
        .addIf(true, "Name", QStringLiteral("n"))
        .add("Code", 3);
    EXPECT_EQ(
        row.sql(),
        QStringLiteral(
            "INSERT INTO Scratch (CompID, TempID, Name, Code) VALUES (:CompID, :TempID, :Name, :Code)"));
}

TEST_P(InsertRowTest, WritesEveryValueToItsColumnAndLeavesOutTheColumnsNotAdded) {
    const QDateTime when(QDate(2024, 5, 6), QTime(7, 8, 9));
    // The same shape twice: the second row runs the cached statement with its own values.
    for (int i = 1; i <= 2; ++i)
        InsertRow("Scratch", {{"CompID", 1}, {"TempID", i}, {"TimeStamp", when.addDays(i)}})
            .addIf(i == 1, "Code", QStringLiteral("C1"))
            .add("Name", QStringLiteral("N%1").arg(i))
            .exec(conn());
    db::Query q(conn(), "SELECT TempID, TimeStamp, Code, Name FROM Scratch ORDER BY TempID");
    q.exec();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toLongLong(), 1);
    EXPECT_EQ(q.value(1).toString().left(10), QStringLiteral("2024-05-07"));
    EXPECT_EQ(q.value(2).toString(), QStringLiteral("C1"));
    EXPECT_EQ(q.value(3).toString(), QStringLiteral("N1"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toLongLong(), 2);
    // Code was only added for the first row, so the second row leaves it NULL.
    EXPECT_TRUE(q.value(2).isNull());
    EXPECT_EQ(q.value(3).toString(), QStringLiteral("N2"));
    EXPECT_FALSE(q.next());
}

TEST_P(InsertRowTest, AFailedRowReachesTheCallerAsADatabaseError) {
    EXPECT_THROW(InsertRow("Scratch", {{"CompID", 1}}).exec(conn()), db::Error); // TempID is NOT NULL
    // The failed insert left no row for company 1.
    EXPECT_EQ(scratchRows(1), 0);
}

INSTANTIATE_TEST_SUITE_P(Engines, InsertRowTest, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);

} // namespace
