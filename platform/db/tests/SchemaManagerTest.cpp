/*
 * Tests SchemaManager on each engine against a temporary folder of SQL scripts. SetUp writes an
 * engine folder (sqlite or pg), a shared tables folder and a seed folder. Each test builds a
 * manager from the connection, that folder and a program version. apply creates, seeds and records
 * the version; ensure runs upgrade/N.sql scripts from the database's version up and refuses a
 * newer database; requireCurrent only checks. A failure must leave the database at its earlier
 * version and outside any transaction.
 */
#include "SchemaManager.h"

#include "Connection.h"
#include "DbError.h"
#include "Query.h"
#include "TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <optional>
#include <thread>

using db::Engine;
using db::Query;
using db::SchemaManager;

namespace {

class SchemaManagerTest : public testing::TestWithParam<Engine> {
protected:
    void SetUp() override {
        tdb = std::make_unique<testsupport::TestDatabase>(GetParam());
        engineDir = GetParam() == Engine::SQLite ? "sqlite" : "pg";
        write(engineDir + "/01_a.sql",
              "CREATE TABLE IF NOT EXISTS A (ID integer PRIMARY KEY, Name varchar(10));\n");
        write("tables/02_b.sql", "CREATE TABLE IF NOT EXISTS B (ID integer PRIMARY KEY);\n");
        // An engine file that needs the shared table before it runs after it by name.
        write(engineDir + "/02_b_more.sql", "INSERT INTO B (ID) VALUES (7) ON CONFLICT DO NOTHING;\n");
        write("seed/01_a.sql", "INSERT INTO A (ID, Name) VALUES (1, 'one') ON CONFLICT DO NOTHING;\n");
    }
    // mkpath is called first because QFile does not create missing folders. The ASSERT_TRUE
    // returns only from this helper, not from the test.
    void write(const QString& rel, const QString& text) {
        const QString path = root.filePath(rel);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text.toUtf8());
    }
    db::Connection& conn() { return tdb->conn(); }
    int rows(const QString& table) { return Query(conn(), "SELECT COUNT(*) FROM " + table).scalar().toInt(); }

    // The folder and everything written into it are removed when the fixture is destroyed.
    QTemporaryDir root;
    QString engineDir;
    std::unique_ptr<testsupport::TestDatabase> tdb;
};

// The scripts use IF NOT EXISTS and ON CONFLICT DO NOTHING. The one row each in A and B, and
// version 1, show that the second apply added nothing.
TEST_P(SchemaManagerTest, AppliesTablesThenSeedsAndIsHarmlessTwice) {
    SchemaManager m(conn(), root.path(), 1);
    EXPECT_EQ(m.databaseVersion(), 0);
    m.apply();
    m.apply();
    EXPECT_EQ(m.databaseVersion(), 1);
    EXPECT_EQ(rows("A"), 1);
    EXPECT_EQ(rows("B"), 1);
}

TEST_P(SchemaManagerTest, AFileNameInBothFoldersIsRefused) {
    // This clashes by name with the engine folder's 01_a.sql written in SetUp.
    write("tables/01_a.sql", "SELECT 1;\n");
    EXPECT_THROW(SchemaManager(conn(), root.path(), 1).apply(), db::Error);
}

TEST_P(SchemaManagerTest, ADatabaseNewerThanTheProgramIsRefused) {
    // The database is first brought to version 3; a manager built for version 2 then meets it.
    SchemaManager(conn(), root.path(), 3).apply();
    SchemaManager older(conn(), root.path(), 2);
    try {
        older.ensure();
        FAIL() << "a newer database was accepted";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.kind(), db::ErrorKind::SchemaTooNew);
        EXPECT_TRUE(e.text().contains("3")) << e.text().toStdString();
    }
    // The refused check left the recorded version at 3.
    EXPECT_EQ(older.databaseVersion(), 3);
}

// A connection that may not change the schema runs on the program's version only, and is told in
// words, naming both versions, why not; the check itself writes nothing.
TEST_P(SchemaManagerTest, RequireCurrentRefusesEveryOtherVersionInWordsAndWritesNothing) {
    struct Case {
        const char* name;
        // With 0, no apply runs, so the database has no SchemaVersion table at all.
        int database; // 0: no schema at all
        int program;
        std::optional<db::ErrorKind> refusal;
        const char* text;
    };
    const Case cases[] = {
        {"the same version", 2, 2, std::nullopt, ""},
        {"a newer database", 3, 2, db::ErrorKind::SchemaTooNew,
         "数据库的结构版本（3）比本程序（2）新，请先升级程序再连接此数据库。"},
        {"an older database", 1, 2, db::ErrorKind::SchemaTooOld,
         "数据库的结构版本（1）比本程序（2）旧，请管理员先升级数据库。"},
        {"no schema", 0, 2, db::ErrorKind::SchemaTooOld,
         "数据库的结构版本（0）比本程序（2）旧，请管理员先升级数据库。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh database per case, so one case's schema cannot carry into the next.
        testsupport::TestDatabase database(GetParam());
        if (c.database > 0)
            SchemaManager(database.conn(), root.path(), c.database).apply();
        SchemaManager program(database.conn(), root.path(), c.program);
        try {
            program.requireCurrent();
            EXPECT_FALSE(c.refusal) << "accepted";
        } catch (const db::Error& e) {
            ASSERT_TRUE(c.refusal) << e.what();
            EXPECT_EQ(e.kind(), *c.refusal);
            EXPECT_EQ(e.text(), QString::fromUtf8(c.text));
        }
        EXPECT_EQ(program.databaseVersion(), c.database);
        // SchemaVersion exists only where apply ran, which shows requireCurrent created nothing
        // even when it refused.
        EXPECT_EQ(database.conn().tableColumns("SchemaVersion").isEmpty(), c.database == 0);
    }
}

// An older database that the upgrade fails on stays at its version, and the words say which
// versions the upgrade was between before the script's own error.
TEST_P(SchemaManagerTest, AFailedUpgradeNamesBothVersionsAndLeavesTheOlderDatabase) {
    SchemaManager(conn(), root.path(), 1).apply();
    // The upgrade fails because the table it alters does not exist.
    write(engineDir + "/upgrade/2.sql", "ALTER TABLE NoSuchTable ADD COLUMN Extra varchar(5);\n");
    SchemaManager m(conn(), root.path(), 2);
    try {
        m.ensure();
        FAIL() << "the failed upgrade was taken for done";
    } catch (const db::Error& e) {
        EXPECT_TRUE(
            e.text().startsWith(QStringLiteral("数据库的结构版本（1）比本程序（2）旧，升级未成功：2.sql: ")))
            << e.what();
    }
    EXPECT_FALSE(conn().inTransaction());
    EXPECT_EQ(m.databaseVersion(), 1);
}

TEST_P(SchemaManagerTest, AFailingScriptLeavesTheDatabaseAsItWas) {
    // The first statement is valid and the second is not. A and C both staying absent shows the
    // whole apply is undone, including the earlier 01_a.sql.
    write(engineDir + "/03_bad.sql", "CREATE TABLE IF NOT EXISTS C (ID integer);\nTHIS IS NOT SQL;\n");
    SchemaManager m(conn(), root.path(), 1);
    EXPECT_THROW(m.apply(), db::Error);
    EXPECT_FALSE(conn().inTransaction());
    EXPECT_EQ(m.databaseVersion(), 0);
    EXPECT_TRUE(conn().tableColumns("A").isEmpty());
    EXPECT_TRUE(conn().tableColumns("C").isEmpty());
}

TEST_P(SchemaManagerTest, UpgradesRunFromTheDatabaseVersionOn) {
    SchemaManager(conn(), root.path(), 1).apply();
    write(engineDir + "/upgrade/2.sql", "ALTER TABLE A ADD COLUMN Extra varchar(5);\n");
    // 01_a.sql is rewritten to match, so a new database gets the Extra column directly.
    write(engineDir + "/01_a.sql",
          "CREATE TABLE IF NOT EXISTS A (ID integer PRIMARY KEY, Name varchar(10), Extra varchar(5));\n");
    SchemaManager m(conn(), root.path(), 2);
    m.ensure();
    EXPECT_EQ(m.databaseVersion(), 2);
    // The cache is cleared because the cached column list of A would still show two columns.
    conn().clearMetadataCache();
    EXPECT_EQ(conn().tableColumns("A").size(), 3);
}

TEST_P(SchemaManagerTest, DesktopsUpgradingAtOnceRunEachUpgradeOnce) {
    SchemaManager(conn(), root.path(), 1).apply();
    // Run twice, this upgrade would fail: the column would already exist.
    write(engineDir + "/upgrade/2.sql", "ALTER TABLE A ADD COLUMN Extra varchar(5);\n");
    write(engineDir + "/01_a.sql",
          "CREATE TABLE IF NOT EXISTS A (ID integer PRIMARY KEY, Name varchar(10), Extra varchar(5));\n");
    // Each thread opens its own connection through openAnother and runs ensure to version 2 at the
    // same time as the others.
    constexpr int kDesktops = 6;
    std::vector<std::thread> desktops;
    std::atomic<int> failures{0};
    for (int i = 0; i < kDesktops; ++i)
        desktops.emplace_back([&] {
            try {
                auto c = tdb->openAnother();
                SchemaManager(*c, root.path(), 2).ensure();
            } catch (const db::Error&) {
                ++failures;
            }
        });
    for (auto& d : desktops)
        d.join();
    // No failures means the ALTER ran only once across all six connections.
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(SchemaManager(conn(), root.path(), 2).databaseVersion(), 2);
}

INSTANTIATE_TEST_SUITE_P(Engines, SchemaManagerTest, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);

} // namespace
