#include "StatementCache.h"

#include "Connection.h"
#include "DbError.h"
#include "LoggedMessages.h"
#include "Query.h"
#include "TestDatabase.h"
#include "Transaction.h"

#include <QStringList>

using db::Engine;
using db::Query;

namespace {

class StatementCacheTest : public testing::TestWithParam<Engine> {
protected:
    void SetUp() override {
        tdb = std::make_unique<testsupport::TestDatabase>(GetParam());
        Query(conn(), "CREATE TABLE Item (ID bigint NOT NULL PRIMARY KEY, Name varchar(20))").exec();
        for (int id = 1; id <= 3; ++id)
            Query(conn(), "INSERT INTO Item (ID, Name) VALUES (:ID, :Name)")
                .bind("ID", id)
                .bind("Name", QStringLiteral("n%1").arg(id))
                .exec();
    }
    db::Connection& conn() { return tdb->conn(); }
    bool postgres() const { return GetParam() == Engine::PostgreSQL; }
    // The statements the server holds prepared for this session (PostgreSQL only).
    int serverStatements() {
        return Query(conn(), "SELECT COUNT(*) FROM pg_prepared_statements").scalar().toInt();
    }
    QString name(int id) {
        return Query(conn(), "SELECT Name FROM Item WHERE ID = :ID").bind("ID", id).scalar().toString();
    }
    std::unique_ptr<testsupport::TestDatabase> tdb;
};

TEST_P(StatementCacheTest, AStatementRunAgainByANewQueryIsNotPreparedAgain) {
    EXPECT_EQ(name(1), "n1");
    const int idle = conn().statements()->idle();
    const int onServer = postgres() ? serverStatements() : 0;
    for (int id : {2, 3, 1, 2})
        EXPECT_EQ(name(id), QStringLiteral("n%1").arg(id));
    EXPECT_EQ(conn().statements()->idle(), idle);
    if (postgres()) {
        EXPECT_EQ(serverStatements(), onServer);
    }
}

TEST_P(StatementCacheTest, TwoQueriesOfOneTextOpenAtOnceKeepTheirOwnValuesAndRows) {
    Query a(conn(), "SELECT Name FROM Item WHERE ID = :ID");
    Query b(conn(), "SELECT Name FROM Item WHERE ID = :ID");
    EXPECT_EQ(a.bind("ID", 1).scalar().toString(), "n1");
    EXPECT_EQ(b.bind("ID", 2).scalar().toString(), "n2");
    EXPECT_EQ(a.scalar().toString(), "n1");
    EXPECT_EQ(b.scalar().toString(), "n2");
}

TEST_P(StatementCacheTest, TheCacheStaysWithinItsBound) {
    for (int i = 0; i < db::StatementCache::kCapacity + 40; ++i)
        EXPECT_EQ(Query(conn(), QStringLiteral("SELECT COUNT(*) + %1 FROM Item WHERE ID > :ID").arg(i))
                      .bind("ID", 0)
                      .scalar()
                      .toInt(),
                  3 + i);
    EXPECT_EQ(conn().statements()->idle(), db::StatementCache::kCapacity);
    if (postgres()) {
        EXPECT_LE(serverStatements(), db::StatementCache::kCapacity + 1);
    }
}

// A failed statement aborts a PostgreSQL transaction, and the server then refuses to free
// statements: the queries given up while it unwinds keep theirs, and what has to be freed waits
// for the rollback. Nothing warns, no statement is lost on the server, and the statements run
// again afterwards.
TEST_P(StatementCacheTest, StatementsGivenUpInAFailedTransactionAreKeptOrFreedAfterTheRollback) {
    // Fill the cache, so that any statement given back in the transaction pushes one out.
    for (int i = 0; i < db::StatementCache::kCapacity; ++i)
        Query(conn(), QStringLiteral("SELECT %1 + :A").arg(i)).bind("A", 1).exec();
    const LoggedMessages warnings;
    try {
        db::Transaction tx(conn());
        Query update(conn(), "UPDATE Item SET Name = :Name WHERE ID = :ID");
        update.bind("Name", "changed").bind("ID", 1).exec();
        Query fresh(conn(), "SELECT Name FROM Item WHERE ID > :ID ORDER BY ID");
        fresh.bind("ID", 1).exec();
        Query(conn(), "INSERT INTO Item (ID, Name) VALUES (:ID, 'dup')").bind("ID", 2).exec();
        FAIL() << "duplicate key accepted";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.kind(), db::ErrorKind::DuplicateKey);
    }
    EXPECT_EQ(conn().statements()->waiting(), 0);
    EXPECT_TRUE(warnings.seen().isEmpty()) << warnings.seen().join('\n').toStdString();
    EXPECT_EQ(name(1), "n1");
    Query update(conn(), "UPDATE Item SET Name = :Name WHERE ID = :ID");
    update.bind("Name", "again").bind("ID", 1).exec();
    EXPECT_EQ(update.numRowsAffected(), 1);
    if (postgres()) {
        EXPECT_LE(serverStatements(), db::StatementCache::kCapacity + 1);
    }
}

TEST_P(StatementCacheTest, AStatementThatFailedIsPreparedAgainNotReused) {
    Query insert(conn(), "INSERT INTO Item (ID, Name) VALUES (:ID, :Name)");
    EXPECT_THROW(insert.bind("ID", 1).bind("Name", "dup").exec(), db::Error);
    insert.bind("ID", 4).bind("Name", "n4").exec();
    EXPECT_EQ(insert.numRowsAffected(), 1);
    EXPECT_EQ(name(4), "n4");
}

// A kept statement whose result columns a schema change altered: PostgreSQL refuses to run it and
// SQLite would hold the table, so the connection forgets its statements with the schema.
TEST_P(StatementCacheTest, AfterASchemaChangeKeptStatementsSeeTheNewColumns) {
    const QString sql = QStringLiteral("SELECT * FROM Item WHERE ID = :ID");
    {
        Query q(conn(), sql);
        q.bind("ID", 1).exec();
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.record().count(), 2);
    }
    Query(conn(), "ALTER TABLE Item ADD COLUMN Memo varchar(20)").exec();
    conn().clearMetadataCache();
    Query q(conn(), sql);
    q.bind("ID", 1).exec();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.record().count(), 3);
}

TEST_P(StatementCacheTest, AQueryLeftHalfReadHoldsNoTableOnceItIsGone) {
    Query(conn(), "INSERT INTO Item (ID, Name) VALUES (:ID, 'n')").bind("ID", 9).exec();
    {
        Query q(conn(), "SELECT ID FROM Item WHERE ID > :ID ORDER BY ID");
        q.bind("ID", 0).exec();
        ASSERT_TRUE(q.next());
    }
    EXPECT_NO_THROW(Query(conn(), "DROP TABLE Item").exec());
}

INSTANTIATE_TEST_SUITE_P(Engines, StatementCacheTest, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);

} // namespace
