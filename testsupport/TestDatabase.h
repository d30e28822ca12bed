#pragma once

#include "Connection.h"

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

// A fresh, empty database on one engine: a file in a temporary folder for SQLite, a schema of its
// own on PostgreSQL; both go away with the object. Creating one on an unconfigured PostgreSQL
// skips the running test (from a fixture's SetUp or a test body); a TearDown must then cope with
// a fixture whose database was never made.
class TestDatabase {
public:
    explicit TestDatabase(db::Engine engine);
    ~TestDatabase();

    db::Connection& conn() { return *m_conn; }
    // Parameters that open further connections to the same database.
    const db::ConnectionParams& params() const { return m_params; }
    std::unique_ptr<db::Connection> openAnother() const;
    // Applies the whole schema of the system.
    void applySchema();

private:
    db::ConnectionParams m_params;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<db::Connection> m_conn;
};

} // namespace testsupport
