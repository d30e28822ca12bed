#include "ScratchDatabase.h"

#include "DbError.h"
#include "Query.h"
#include "Schema.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QtGlobal>

namespace scratchdb {

namespace {

QString randomHex(int digits) {
    QString out;
    while (out.size() < digits)
        out += QString::number(QRandomGenerator::system()->generate(), 16);
    return out.left(digits);
}

// The schema the template database holds the system in, and so every copy of it.
const QString kTemplateSchema = QStringLiteral("vt_system");

bool databaseExists(db::Connection& maint, const QString& name) {
    return !db::Query(maint, QStringLiteral("SELECT 1 FROM pg_database WHERE datname = :N"))
                .bind("N", name)
                .scalar()
                .isNull();
}

// The template database of this program's schema: built under a lock when no test has built it yet,
// under another name first, so that a half-built template (a test killed meanwhile) is never copied.
// Nobody may connect to a template while it is copied: it is closed to connections once built. Each
// administration role has its own (only its owner may copy a database), so roles of one server that
// test the same schema do not refuse each other's copies.
QString templateDatabase(db::Connection& maint, const db::ConnectionParams& adminParams) {
    const QByteArray role =
        db::Query(maint, QStringLiteral("SELECT current_user")).scalar().toString().toUtf8();
    const QString name =
        QStringLiteral("vt_tpl_") + schema::digest().left(20) + QLatin1Char('_') +
        QString::fromLatin1(QCryptographicHash::hash(role, QCryptographicHash::Md5).toHex().left(8));
    if (databaseExists(maint, name))
        return name;
    db::Query(maint, QStringLiteral("SELECT pg_advisory_lock(hashtext('vt scratch template'))")).exec();
    const auto unlock = qScopeGuard([&maint] {
        try {
            db::Query(maint, QStringLiteral("SELECT pg_advisory_unlock(hashtext('vt scratch template'))"))
                .exec();
        } catch (const db::Error&) {
            // The lock ends with the session anyway.
        }
    });
    if (databaseExists(maint, name))
        return name;
    const QString building = name + QStringLiteral("_new");
    db::Query(maint, QStringLiteral("DROP DATABASE IF EXISTS ") + building).exec();
    db::Query(maint, QStringLiteral("CREATE DATABASE %1 TEMPLATE template0").arg(building)).exec();
    {
        db::ConnectionParams p = adminParams;
        p.database = building;
        p.schema.clear();
        db::Connection c;
        c.open(p);
        db::Query(c, QStringLiteral("CREATE SCHEMA ") + kTemplateSchema).exec();
        p.schema = kTemplateSchema;
        c.open(p);
        schema::apply(c);
    }
    db::Query(maint, QStringLiteral("ALTER DATABASE %1 ALLOW_CONNECTIONS false").arg(building)).exec();
    db::Query(maint, QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(building, name)).exec();
    return name;
}

// The company role may use the schema and create tables of its own in it.
void letRoleIn(db::Connection& owner, const QString& schema, const QString& role) {
    db::Query(owner, QStringLiteral("GRANT USAGE, CREATE ON SCHEMA %1 TO %2").arg(schema, role)).exec();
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
        m_schema = QStringLiteral("t_%1_%2").arg(QCoreApplication::applicationPid()).arg(randomHex(10));
        // Roles belong to the whole cluster: the schema's name, unique to this test, names its role.
        m_role = m_schema + QStringLiteral("_co");
        const QString password = randomHex(24);
        m_maint = std::make_unique<db::Connection>();
        m_maint->open(m_adminParams);
        db::Query(*m_maint, QStringLiteral("CREATE SCHEMA ") + m_schema).exec();
        db::Query(*m_maint, QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2'").arg(m_role, password))
            .exec();
        letRoleIn(*m_maint, m_schema, m_role);
        m_adminParams.schema = m_schema;
        m_admin = std::make_unique<db::Connection>();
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
        m_admin.reset();
        if (!m_database.isEmpty())
            db::Query(*m_maint, QStringLiteral("DROP DATABASE ") + m_database).exec();
        db::Query(*m_maint, QStringLiteral("DROP SCHEMA %1 CASCADE").arg(m_schema)).exec();
        for (const QString& role : std::as_const(roles))
            db::Query(*m_maint, QStringLiteral("DROP ROLE IF EXISTS ") + role).exec();
    }
}

std::unique_ptr<db::Connection> ScratchDatabase::openAnother() const {
    auto c = std::make_unique<db::Connection>();
    c->open(m_params);
    return c;
}

void ScratchDatabase::applySchema() {
    if (m_maint && !m_schemaApplied)
        moveToCopyOfTemplate();
    else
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

void ScratchDatabase::moveToCopyOfTemplate() {
    const QString source = templateDatabase(*m_maint, m_adminParams);
    // The test's schema name is unique on the server, so it names the test's database too. A copy
    // by files costs the server a fraction of what writing the copy to the log does.
    db::Query(*m_maint,
              QStringLiteral("CREATE DATABASE %1 TEMPLATE %2 STRATEGY FILE_COPY").arg(m_schema, source))
        .exec();
    m_database = m_schema;
    for (db::ConnectionParams* p : {&m_adminParams, &m_params}) {
        p->database = m_database;
        p->schema = kTemplateSchema;
    }
    m_admin->open(m_adminParams);
    letRoleIn(*m_admin, kTemplateSchema, m_role);
    m_conn->open(m_params);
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
