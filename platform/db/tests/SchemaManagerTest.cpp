#include "SchemaManager.h"

#include "Connection.h"
#include "DbError.h"
#include "Query.h"
#include "TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <atomic>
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
    void write(const QString& rel, const QString& text) {
        const QString path = root.filePath(rel);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text.toUtf8());
    }
    db::Connection& conn() { return tdb->conn(); }
    int rows(const QString& table) { return Query(conn(), "SELECT COUNT(*) FROM " + table).scalar().toInt(); }

    QTemporaryDir root;
    QString engineDir;
    std::unique_ptr<testsupport::TestDatabase> tdb;
};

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
    write("tables/01_a.sql", "SELECT 1;\n");
    EXPECT_THROW(SchemaManager(conn(), root.path(), 1).apply(), db::Error);
}

TEST_P(SchemaManagerTest, ADatabaseNewerThanTheProgramIsRefused) {
    SchemaManager(conn(), root.path(), 3).apply();
    SchemaManager older(conn(), root.path(), 2);
    try {
        older.ensure();
        FAIL() << "a newer database was accepted";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.kind(), db::ErrorKind::SchemaTooNew);
        EXPECT_TRUE(e.text().contains("3")) << e.text().toStdString();
    }
    EXPECT_EQ(older.databaseVersion(), 3);
}

TEST_P(SchemaManagerTest, AFailingScriptLeavesTheDatabaseAsItWas) {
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
    write(engineDir + "/01_a.sql",
          "CREATE TABLE IF NOT EXISTS A (ID integer PRIMARY KEY, Name varchar(10), Extra varchar(5));\n");
    SchemaManager m(conn(), root.path(), 2);
    m.ensure();
    EXPECT_EQ(m.databaseVersion(), 2);
    conn().clearMetadataCache();
    EXPECT_EQ(conn().tableColumns("A").size(), 3);
}

TEST_P(SchemaManagerTest, DesktopsUpgradingAtOnceRunEachUpgradeOnce) {
    SchemaManager(conn(), root.path(), 1).apply();
    // Run twice, this upgrade would fail: the column would already exist.
    write(engineDir + "/upgrade/2.sql", "ALTER TABLE A ADD COLUMN Extra varchar(5);\n");
    write(engineDir + "/01_a.sql",
          "CREATE TABLE IF NOT EXISTS A (ID integer PRIMARY KEY, Name varchar(10), Extra varchar(5));\n");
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
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(SchemaManager(conn(), root.path(), 2).databaseVersion(), 2);
}

INSTANTIATE_TEST_SUITE_P(Engines, SchemaManagerTest, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);

} // namespace
