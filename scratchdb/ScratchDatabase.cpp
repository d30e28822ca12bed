#include "ScratchDatabase.h"

#include "Query.h"
#include "Schema.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QtGlobal>

namespace scratchdb {

namespace {

QString randomHex(int digits) {
    QString out;
    while (out.size() < digits)
        out += QString::number(QRandomGenerator::system()->generate(), 16);
    return out.left(digits);
}

} // namespace

QString PostgresParams() {
    return qEnvironmentVariable("VT_TEST_PG");
}

std::vector<db::Engine> configuredEngines() {
    std::vector<db::Engine> out{db::Engine::SQLite};
    if (!PostgresParams().isEmpty())
        out.push_back(db::Engine::PostgreSQL);
    return out;
}

NotConfigured::NotConfigured()
    : std::runtime_error("PostgreSQL is not configured: set VT_TEST_PG to run this case") {}

ScratchDatabase::ScratchDatabase(db::Engine engine, qint64 compId) : m_compId(compId) {
    if (engine == db::Engine::SQLite) {
        m_dir = std::make_unique<QTemporaryDir>();
        m_params.engine = db::Engine::SQLite;
        m_params.database = m_dir->filePath(QStringLiteral("test.db"));
        m_adminParams = m_params;
    } else {
        if (PostgresParams().isEmpty())
            throw NotConfigured();
        m_adminParams = db::ConnectionParams::parse(PostgresParams());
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

ScratchDatabase::~ScratchDatabase() {
    try {
        drop();
    } catch (const std::exception& e) {
        qWarning("dropping the scratch database failed: %s", e.what());
    }
}

void ScratchDatabase::drop() {
    if (m_dropped)
        return;
    m_dropped = true;
    m_conn.reset();
    if (m_params.engine == db::Engine::PostgreSQL) {
        // The roles of companies made in the schema go too; the schema takes their rights with it.
        QStringList roles{m_role};
        m_admin->clearMetadataCache();
        if (!m_admin->tableColumns(QStringLiteral("CompanyRole")).isEmpty()) {
            db::Query q(*m_admin, QStringLiteral("SELECT RoleName FROM CompanyRole WHERE RoleName <> :R"));
            q.bind("R", m_role).exec();
            while (q.next())
                roles << q.value(0).toString();
        }
        db::Query(*m_admin, QStringLiteral("DROP SCHEMA %1 CASCADE").arg(m_adminParams.schema)).exec();
        for (const QString& role : std::as_const(roles))
            db::Query(*m_admin, QStringLiteral("DROP ROLE IF EXISTS ") + role).exec();
    }
}

std::unique_ptr<db::Connection> ScratchDatabase::openAnother() const {
    auto c = std::make_unique<db::Connection>();
    c->open(m_params);
    return c;
}

void ScratchDatabase::applySchema() {
    schema::apply(admin());
    m_schemaApplied = true;
    if (m_admin) {
        db::Query(*m_admin, QStringLiteral(R"(INSERT INTO CompanyRole (RoleName, CompID)
            VALUES (:R, :C)
            ON CONFLICT (RoleName) DO UPDATE SET CompID = EXCLUDED.CompID)"))
            .bind("R", m_role)
            .bind("C", m_compId)
            .exec();
        db::Query(*m_admin, QStringLiteral("SELECT CompanyRole_Grant(:R)")).bind("R", m_role).exec();
    }
    m_conn->clearMetadataCache();
}

void ScratchDatabase::actAs(qint64 compId) {
    m_compId = compId;
    if (m_admin && m_schemaApplied)
        db::Query(*m_admin, QStringLiteral("UPDATE CompanyRole SET CompID = :C WHERE RoleName = :R"))
            .bind("R", m_role)
            .bind("C", m_compId)
            .exec();
}

} // namespace scratchdb
