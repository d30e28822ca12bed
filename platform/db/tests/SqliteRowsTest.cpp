#include "SqliteRows.h"

#include "ClientDataSet.h"
#include "Connection.h"
#include "Provider.h"
#include "Query.h"
#include "TestDatabase.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

namespace {

class SqliteRowsTest : public testing::TestWithParam<db::Engine> {
protected:
    void SetUp() override {
        tdb = std::make_unique<testsupport::TestDatabase>(GetParam());
        db::Query(conn(), "CREATE TABLE Mixed (ID integer PRIMARY KEY, Big bigint, Amount double precision, "
                          "Name varchar(40), Stamp timestamp, Data blob)")
            .exec();
        db::Query ins(conn(), "INSERT INTO Mixed (ID, Big, Amount, Name, Stamp, Data) "
                              "VALUES (:ID, :Big, :Amount, :Name, :Stamp, :Data)");
        const QVariantList rows[] = {
            {1, qint64(1) << 40, 1.25, QStringLiteral("螺栓 A"), QDateTime(QDate(2026, 3, 1), QTime(8, 0)),
             QByteArray("\x01\x00\x02", 3)},
            {2, QVariant(), -0.1, QString(), QVariant(), QVariant()},
            {3, -7, 1.0, QStringLiteral("emoji 🚗 and ñ"), QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59)),
             QByteArray()},
            {4, 0, QVariant(), QStringLiteral(""), QVariant(), QByteArray("x")},
        };
        for (const QVariantList& r : rows)
            ins.bind("ID", r[0])
                .bind("Big", r[1])
                .bind("Amount", r[2])
                .bind("Name", r[3])
                .bind("Stamp", r[4])
                .bind("Data", r[5])
                .exec();
        // A value no posting may write, but a file may hold: written as a literal, past the bounds the
        // program's statements keep to.
        db::Query(conn(), "UPDATE Mixed SET Amount = 1e300 WHERE ID = 3").exec();
    }
    db::Connection& conn() { return tdb->conn(); }
    std::unique_ptr<testsupport::TestDatabase> tdb;
};

const char* const kSelect =
    "SELECT ID, Big, Amount, Name, Stamp, Data, Amount * 2, NULL FROM Mixed ORDER BY ID";

// Every row after the first read in place gives the values the driver gives, type for type.
TEST_P(SqliteRowsTest, RowsReadInPlaceAreTheDriversValues) {
    QList<QVariantList> driver;
    {
        db::Query q(conn(), kSelect);
        q.exec();
        while (q.next()) {
            QVariantList row;
            for (int i = 0; i < 8; ++i)
                row << q.value(i);
            driver << row;
        }
    }
    ASSERT_EQ(driver.size(), 4);

    db::Query q(conn(), kSelect);
    q.exec();
    ASSERT_TRUE(q.next());
    const std::unique_ptr<db::SqliteRows> rows = db::SqliteRows::attach(q.raw());
    ASSERT_EQ(rows != nullptr, db::SqliteRows::available());
    if (!rows)
        return;
    for (int r = 1; r < driver.size(); ++r) {
        ASSERT_TRUE(rows->next());
        for (int i = 0; i < 8; ++i) {
            const QVariant v = rows->value(i);
            EXPECT_EQ(v.metaType(), driver[r][i].metaType()) << r << ":" << i;
            EXPECT_EQ(v.isNull(), driver[r][i].isNull()) << r << ":" << i;
            EXPECT_EQ(v, driver[r][i]) << r << ":" << i;
        }
    }
    EXPECT_FALSE(rows->next());
    q.raw().finish();

    // The statement runs again as usual afterwards.
    q.exec();
    int n = 0;
    while (q.next())
        ++n;
    EXPECT_EQ(n, 4);
}

// A data set gives the same rows whichever way they are read.
TEST_P(SqliteRowsTest, ADataSetLoadsEveryRowWithItsTypes) {
    db::Provider provider(&conn());
    provider.query().setSql(kSelect);
    db::ClientDataSet ds;
    ds.setProvider(&provider);
    ds.open();
    ASSERT_EQ(ds.recordCount(), 4);
    ds.last();
    EXPECT_EQ(ds.value("ID"), QVariant(4));
    EXPECT_EQ(ds.value("Big"), QVariant(qint64(0)));
    EXPECT_FALSE(ds.value("Amount").isValid());
    EXPECT_EQ(ds.value("Data"), QVariant(QByteArray("x")));
    ds.prior();
    EXPECT_EQ(ds.value("Name"), QVariant(QStringLiteral("emoji 🚗 and ñ")));
    EXPECT_EQ(ds.value("Stamp"), QVariant(QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59))));
    EXPECT_EQ(ds.value("Big"), QVariant(qint64(-7)));
    ds.prior();
    EXPECT_FALSE(ds.value("Big").isValid());
    EXPECT_FALSE(ds.value("Stamp").isValid());
    EXPECT_DOUBLE_EQ(ds.value("Amount").toDouble(), -0.1);
}

// A statement that fails half-way through its rows fails the load instead of giving the rows so far.
TEST_P(SqliteRowsTest, AnEngineFailureInTheRowsFailsTheLoad) {
    db::Provider provider(&conn());
    // abs() of the smallest integer overflows in the engine, on the third row.
    db::Query(conn(), "UPDATE Mixed SET Big = -9223372036854775807 - 1 WHERE ID = 3").exec();
    provider.query().setSql("SELECT ID, abs(Big) FROM Mixed ORDER BY ID");
    db::ClientDataSet ds;
    ds.setProvider(&provider);
    EXPECT_THROW(ds.open(), db::Error);
}

INSTANTIATE_TEST_SUITE_P(SQLite, SqliteRowsTest,
                         testing::ValuesIn(testsupport::enginesOnly(db::Engine::SQLite)),
                         testsupport::engineName);

} // namespace
