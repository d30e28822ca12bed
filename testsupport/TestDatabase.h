#pragma once

#include "Connection.h"
#include "Query.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace testsupport {

// Engines the database tests run on: both, always, so that the list of test cases does not depend
// on the environment (CTest discovers it once per build). PostgreSQL cases run when VT_TEST_PG holds
// connection parameters ("DRIVER=QPSQL;HostName=..;Port=..;DataBase=..;User_Name=..;Password=..");
// without them a PostgreSQL TestDatabase skips its test visibly, with the reason.
std::vector<db::Engine> engines();
// The engines that can be reached now (SQLite, and PostgreSQL when configured); for the benchmarks.
std::vector<db::Engine> configuredEngines();
// The engines a test that concerns one engine only runs on: that engine when engines() holds it,
// else none. Such a test is declared for its engine instead of skipping inside its body:
//   INSTANTIATE_TEST_SUITE_P(PostgreSQL, MyServerTest,
//       testing::ValuesIn(testsupport::enginesOnly(db::Engine::PostgreSQL)), testsupport::engineName);
std::vector<db::Engine> enginesOnly(db::Engine engine);
// Names for parameterised suites: INSTANTIATE_TEST_SUITE_P(Engines, MyTest,
//     testing::ValuesIn(testsupport::engines()), testsupport::engineName);
std::string engineName(const testing::TestParamInfo<db::Engine>& info);

// Runs a statement that returns no rows (a test's set-up).
inline void execSql(db::Connection& conn, const QString& sql) {
    db::Query(conn, sql).exec();
}

// The company a test database's connection acts for unless the test names another.
inline constexpr qint64 kTestCompany = 1;

// A fresh, empty database on one engine: a file in a temporary folder for SQLite, a schema of its
// own on PostgreSQL; both go away with the object. Creating one on an unconfigured PostgreSQL
// skips the running test (from a fixture's SetUp or a test body); a TearDown must then cope with
// a fixture whose database was never made.
//
// On PostgreSQL the fixture works as an installation does: the role of VT_TEST_PG owns the schema
// and applies it (admin()), and conn() logs in as a company role of the test's own, which is neither
// superuser nor owner, so row-level security holds for every statement a test runs through conn().
// The role may also create tables of its own in the test schema (the tests of the database layer
// do); a company's role in an installation may not. Rows of other companies, which a test sets up to
// show that they are left alone, are written through admin(). On SQLite both are one connection.
class TestDatabase {
public:
    explicit TestDatabase(db::Engine engine, qint64 compId = kTestCompany);
    ~TestDatabase();

    // The connection of the company compId(): the one code under test gets.
    db::Connection& conn() { return *m_conn; }
    // The schema owner's connection (SQLite: conn()).
    db::Connection& admin() { return m_admin ? *m_admin : *m_conn; }
    // conn() for the test's company, admin() for any other: helpers that write or read rows of a
    // company given to them use it.
    db::Connection& connFor(qint64 compId) { return compId == m_compId ? conn() : admin(); }
    // Parameters that open further connections of the company to the same database.
    const db::ConnectionParams& params() const { return m_params; }
    const db::ConnectionParams& adminParams() const { return m_adminParams; }
    std::unique_ptr<db::Connection> openAnother() const;
    // Applies the whole schema of the system as the owner and lets the company role in.
    void applySchema();
    qint64 compId() const { return m_compId; }
    // From now on the company role acts for compId (tests that play several companies in turn).
    void actAs(qint64 compId);
    // The company role's name on PostgreSQL; empty on SQLite.
    const QString& companyRole() const { return m_role; }

private:
    qint64 m_compId;
    QString m_role;
    bool m_schemaApplied = false;
    db::ConnectionParams m_params;
    db::ConnectionParams m_adminParams;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<db::Connection> m_admin;
    std::unique_ptr<db::Connection> m_conn;
};

} // namespace testsupport
