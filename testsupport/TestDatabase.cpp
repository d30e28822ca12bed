#include "TestDatabase.h"

namespace testsupport {

namespace {

// The engine, unless it is PostgreSQL without VT_TEST_PG: then records the skip and leaves the
// fixture's SetUp or the test body. Google Test takes AssertionException as a result already reported
// and runs no test body after a skip.
db::Engine skipUnlessConfigured(db::Engine engine) {
    if (engine == db::Engine::PostgreSQL && scratchdb::PostgresParams().isEmpty()) {
        const char* reason = "PostgreSQL is not configured: set VT_TEST_PG to run this case";
        GTEST_MESSAGE_AT_(__FILE__, __LINE__, reason, testing::TestPartResult::kSkip);
        throw testing::AssertionException(
            testing::TestPartResult(testing::TestPartResult::kSkip, __FILE__, __LINE__, reason));
    }
    return engine;
}

} // namespace

std::vector<db::Engine> engines() {
    return {db::Engine::SQLite, db::Engine::PostgreSQL};
}

std::vector<db::Engine> enginesOnly(db::Engine engine) {
    std::vector<db::Engine> out;
    for (db::Engine e : engines())
        if (e == engine)
            out.push_back(e);
    return out;
}

std::string engineName(const testing::TestParamInfo<db::Engine>& info) {
    return info.param == db::Engine::SQLite ? "SQLite" : "PostgreSQL";
}

TestDatabase::TestDatabase(db::Engine engine, qint64 compId)
    : ScratchDatabase(skipUnlessConfigured(engine), compId) {}

TestDatabase::~TestDatabase() {
    try {
        drop();
    } catch (const std::exception& e) {
        ADD_FAILURE() << "dropping the test schema failed: " << e.what();
    }
}

} // namespace testsupport
