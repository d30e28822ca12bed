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

QString randomHex(int digits) {
    QString out;
    while (out.size() < digits)
        out += QString::number(QRandomGenerator::system()->generate(), 16);
    return out.left(digits);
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

TestDatabase::TestDatabase(db::Engine engine, qint64 compId) : m_compId(compId) {
    if (engine == db::Engine::SQLite) {
        m_dir = std::make_unique<QTemporaryDir>();
        m_params.engine = db::Engine::SQLite;
        m_params.database = m_dir->filePath(QStringLiteral("test.db"));
        m_adminParams = m_params;
    } else {
        if (pgParams().isEmpty()) {
            // Records the skip, then leaves the fixture's SetUp or the test body: Google Test takes
            // AssertionException as a result already reported and runs no test body after a skip.
            const char* reason = "PostgreSQL is not configured: set VT_TEST_PG to run this case";
            GTEST_MESSAGE_AT_(__FILE__, __LINE__, reason, testing::TestPartResult::kSkip);
            throw testing::AssertionException(
                testing::TestPartResult(testing::TestPartResult::kSkip, __FILE__, __LINE__, reason));
        }
        m_adminParams = db::ConnectionParams::parse(pgParams());
        m_adminParams.engine = db::Engine::PostgreSQL;
        const QString schema =
            QStringLiteral("t_%1_%2").arg(QCoreApplication::applicationPid()).arg(randomHex(10));
        // Roles belong to the whole cluster: the schema's name, unique to this test, names its role.
        m_role = schema + QStringLiteral("_co");
        const QString password = randomHex(24);
        m_admin = std::make_unique<db::Connection>();
        m_admin->open(m_adminParams);
        db::Query(*m_admin, QStringLiteral("CREATE SCHEMA ") + schema).exec();
        db::Query(*m_admin, QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2'").arg(m_role, password))
            .exec();
        db::Query(*m_admin, QStringLiteral("GRANT USAGE, CREATE ON SCHEMA %1 TO %2").arg(schema, m_role))
            .exec();
        m_adminParams.schema = schema;
        m_admin->open(m_adminParams);
        m_params = m_adminParams;
        m_params.user = m_role;
        m_params.password = password;
    }
    m_conn = std::make_unique<db::Connection>();
    m_conn->open(m_params);
}

TestDatabase::~TestDatabase() {
    m_conn.reset();
    if (m_params.engine == db::Engine::PostgreSQL) {
        try {
            // The roles of companies the test created go too; the schema takes their rights with it.
            QStringList roles{m_role};
            m_admin->clearMetadataCache();
            if (!m_admin->tableColumns(QStringLiteral("CompanyRole")).isEmpty()) {
                db::Query q(*m_admin,
                            QStringLiteral("SELECT RoleName FROM CompanyRole WHERE RoleName <> :R"));
                q.bind("R", m_role).exec();
                while (q.next())
                    roles << q.value(0).toString();
            }
            db::Query(*m_admin, QStringLiteral("DROP SCHEMA %1 CASCADE").arg(m_adminParams.schema)).exec();
            for (const QString& role : std::as_const(roles))
                db::Query(*m_admin, QStringLiteral("DROP ROLE IF EXISTS ") + role).exec();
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
    schema::apply(admin());
    m_schemaApplied = true;
    if (m_admin) {
        db::Query(*m_admin, QStringLiteral("INSERT INTO CompanyRole (RoleName, CompID) VALUES (:R, :C) "
                                           "ON CONFLICT (RoleName) DO UPDATE SET CompID = EXCLUDED.CompID"))
            .bind("R", m_role)
            .bind("C", m_compId)
            .exec();
        db::Query(*m_admin, QStringLiteral("SELECT CompanyRole_Grant(:R)")).bind("R", m_role).exec();
    }
    m_conn->clearMetadataCache();
}

void TestDatabase::actAs(qint64 compId) {
    m_compId = compId;
    if (m_admin && m_schemaApplied)
        db::Query(*m_admin, QStringLiteral("UPDATE CompanyRole SET CompID = :C WHERE RoleName = :R"))
            .bind("R", m_role)
            .bind("C", m_compId)
            .exec();
}

} // namespace testsupport
