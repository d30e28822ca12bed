#pragma once

#include "Connection.h"
#include "Query.h"
#include "ScratchDatabase.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace testsupport {

// Engines the database tests run on: both, always, so that the list of test cases does not depend
// on the environment (CTest discovers it once per build). PostgreSQL cases run when VT_TEST_PG holds
// connection parameters ("DRIVER=QPSQL;HostName=..;Port=..;DataBase=..;User_Name=..;Password=..");
// without them a PostgreSQL TestDatabase skips its test visibly, with the reason.
std::vector<db::Engine> engines();
using scratchdb::configuredEngines;
// The engines a test that concerns one engine only runs on: that engine when engines() holds it,
// else none. Such a test is declared for its engine instead of skipping inside its body:
//   INSTANTIATE_TEST_SUITE_P(PostgreSQL, MyServerTest,
//       testing::ValuesIn(testsupport::enginesOnly(db::Engine::PostgreSQL)), testsupport::engineName);
std::vector<db::Engine> enginesOnly(db::Engine engine);
// Names for parameterised suites: INSTANTIATE_TEST_SUITE_P(Engines, MyTest,
//     testing::ValuesIn(testsupport::engines()), testsupport::engineName);
std::string engineName(const testing::TestParamInfo<db::Engine>& info);

// Runs a statement that returns no rows (a test's set-up).
inline void execSql(db::Connection& conn, const QString& sql, const QVariantMap& params = {}) {
    db::Query q(conn, sql);
    q.bindAll(params).exec();
}

// The first column of a statement's first row (a test's check).
inline QVariant scalarSql(db::Connection& conn, const QString& sql, const QVariantMap& params = {}) {
    db::Query q(conn, sql);
    return q.bindAll(params).scalar();
}

// The company a test database's connection acts for unless the test names another.
inline constexpr qint64 kTestCompany = scratchdb::kScratchCompany;

// A fresh, empty database on one engine for a test (scratchdb::ScratchDatabase): on PostgreSQL
// without VT_TEST_PG, creating one skips the running test (from a fixture's SetUp or a test body); a
// TearDown must then cope with a fixture whose database was never made. A schema that cannot be
// dropped fails the test.
class TestDatabase : public scratchdb::ScratchDatabase {
public:
    explicit TestDatabase(db::Engine engine, qint64 compId = kTestCompany);
    ~TestDatabase() override;
};

} // namespace testsupport
