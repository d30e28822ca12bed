#include "TestDatabase.h"

#include "Query.h"
#include "Schema.h"

#include <QCoreApplication>
#include <QRandomGenerator>

namespace testsupport {

namespace {

QString pgParams() {
    return qEnvironmentVariable("VT_TEST_PG");
}

} // namespace

std::vector<db::Engine> engines() {
    return {db::Engine::SQLite, db::Engine::PostgreSQL};
}

std::vector<db::Engine> configuredEngines() {
    std::vector<db::Engine> out{db::Engine::SQLite};
    if (!pgParams().isEmpty())
        out.push_back(db::Engine::PostgreSQL);
    return out;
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

TestDatabase::TestDatabase(db::Engine engine) {
    if (engine == db::Engine::SQLite) {
        m_dir = std::make_unique<QTemporaryDir>();
        m_params.engine = db::Engine::SQLite;
        m_params.database = m_dir->filePath(QStringLiteral("test.db"));
    } else {
        if (pgParams().isEmpty()) {
            // Records the skip, then leaves the fixture's SetUp or the test body: Google Test takes
            // AssertionException as a result already reported and runs no test body after a skip.
            const char* reason = "PostgreSQL is not configured: set VT_TEST_PG to run this case";
            GTEST_MESSAGE_AT_(__FILE__, __LINE__, reason, testing::TestPartResult::kSkip);
            throw testing::AssertionException(
                testing::TestPartResult(testing::TestPartResult::kSkip, __FILE__, __LINE__, reason));
        }
        m_params = db::ConnectionParams::parse(pgParams());
        m_params.engine = db::Engine::PostgreSQL;
        m_params.schema = QStringLiteral("t_%1_%2")
                              .arg(QCoreApplication::applicationPid())
                              .arg(QRandomGenerator::global()->generate64() & 0xffffffffffULL, 0, 16);
        db::ConnectionParams admin = m_params;
        admin.schema.clear();
        db::Connection c;
        c.open(admin);
        db::Query(c, QStringLiteral("CREATE SCHEMA ") + m_params.schema).exec();
    }
    m_conn = std::make_unique<db::Connection>();
    m_conn->open(m_params);
}

TestDatabase::~TestDatabase() {
    m_conn.reset();
    if (m_params.engine == db::Engine::PostgreSQL) {
        try {
            db::ConnectionParams admin = m_params;
            admin.schema.clear();
            db::Connection c;
            c.open(admin);
            db::Query(c, QStringLiteral("DROP SCHEMA ") + m_params.schema + QStringLiteral(" CASCADE"))
                .exec();
        } catch (const std::exception& e) {
            ADD_FAILURE() << "dropping the test schema failed: " << e.what();
        }
    }
}

std::unique_ptr<db::Connection> TestDatabase::openAnother() const {
    auto c = std::make_unique<db::Connection>();
    c->open(m_params);
    return c;
}

void TestDatabase::applySchema() {
    schema::apply(*m_conn);
}

} // namespace testsupport
