#include "ScratchDatabase.h"

#include "Query.h"
#include "Schema.h"
#include "Transaction.h"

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

namespace {

// A schema applied by a finished test, with its company role, waiting for the next test of the process.
struct KeptSchema {
    QString schema;
    QString role;
    QString password;
    QString builtFingerprint;
};

std::vector<KeptSchema>& keptSchemas() {
    static std::vector<KeptSchema> kept;
    return kept;
}

void dropKeptSchemas() {
    std::vector<KeptSchema> kept;
    kept.swap(keptSchemas());
    if (kept.empty())
        return;
    try {
        db::ConnectionParams params = db::ConnectionParams::parse(PostgresParams());
        params.engine = db::Engine::PostgreSQL;
        db::Connection admin;
        admin.open(params);
        for (const KeptSchema& k : kept) {
            db::Query(admin, QStringLiteral("DROP SCHEMA %1 CASCADE").arg(k.schema)).exec();
            db::Query(admin, QStringLiteral("DROP ROLE IF EXISTS ") + k.role).exec();
        }
    } catch (const std::exception& e) {
        qWarning("dropping the kept test schemas failed: %s", e.what());
    }
}

// What a test could change in its schema beside rows: relations and their columns, grants, row
// security, functions, triggers, policies, constraints, indexes, types, and the company role's own
// settings. Equal texts: the schema is still as applySchema() built it.
QString schemaFingerprint(db::Connection& admin, const QString& role) {
    db::Query q(admin, QStringLiteral(R"(
        WITH s AS (SELECT current_schema()::regnamespace AS oid)
        SELECT md5(string_agg(d, E'\n' ORDER BY d)) FROM (
            SELECT 'r ' || c.relname || ' ' || c.relkind || ' ' || COALESCE(c.relacl::text, '') || ' '
                   || c.relrowsecurity || c.relforcerowsecurity AS d
              FROM pg_class c, s WHERE c.relnamespace = s.oid
            UNION ALL
            SELECT 'a ' || c.relname || '.' || a.attname || ' ' || format_type(a.atttypid, a.atttypmod)
                   || ' ' || a.attnotnull || a.attidentity || a.attgenerated || ' '
                   || COALESCE(pg_get_expr(ad.adbin, ad.adrelid), '') || COALESCE(a.attacl::text, '')
              FROM pg_attribute a JOIN pg_class c ON c.oid = a.attrelid
              LEFT JOIN pg_attrdef ad ON ad.adrelid = a.attrelid AND ad.adnum = a.attnum, s
             WHERE c.relnamespace = s.oid AND a.attnum > 0 AND NOT a.attisdropped
            UNION ALL
            SELECT 'f ' || md5(pg_get_functiondef(p.oid)) || ' ' || COALESCE(p.proacl::text, '')
              FROM pg_proc p, s WHERE p.pronamespace = s.oid AND p.prokind IN ('f', 'p')
            UNION ALL
            SELECT 'g ' || p.proname || ' ' || p.prokind FROM pg_proc p, s
             WHERE p.pronamespace = s.oid AND p.prokind NOT IN ('f', 'p')
            UNION ALL
            SELECT 't ' || pg_get_triggerdef(t.oid) || ' ' || t.tgenabled
              FROM pg_trigger t JOIN pg_class c ON c.oid = t.tgrelid, s
             WHERE c.relnamespace = s.oid AND NOT t.tgisinternal
            UNION ALL
            SELECT 'p ' || c.relname || ' ' || pol.polname || ' ' || pol.polcmd || pol.polpermissive || ' '
                   || pol.polroles::text || ' ' || COALESCE(pg_get_expr(pol.polqual, pol.polrelid), '')
                   || ' ' || COALESCE(pg_get_expr(pol.polwithcheck, pol.polrelid), '')
              FROM pg_policy pol JOIN pg_class c ON c.oid = pol.polrelid, s WHERE c.relnamespace = s.oid
            UNION ALL
            SELECT 'c ' || con.conname || ' ' || pg_get_constraintdef(con.oid)
              FROM pg_constraint con, s WHERE con.connamespace = s.oid
            UNION ALL
            SELECT 'i ' || pg_get_indexdef(i.indexrelid)
              FROM pg_index i JOIN pg_class c ON c.oid = i.indrelid, s WHERE c.relnamespace = s.oid
            UNION ALL
            SELECT 'y ' || t.typname || ' ' || t.typtype FROM pg_type t, s
             WHERE t.typnamespace = s.oid AND t.typrelid = 0 AND t.typelem = 0
            UNION ALL
            SELECT 'n ' || COALESCE(n.nspacl::text, '') FROM pg_namespace n, s WHERE n.oid = s.oid
            UNION ALL
            SELECT 'o ' || r.rolconnlimit || ' ' || COALESCE(r.rolconfig::text, '') || ' '
                   || r.rolsuper || r.rolinherit || r.rolcreaterole || r.rolcreatedb || r.rolbypassrls
              FROM pg_roles r WHERE r.rolname = :Role
            UNION ALL
            SELECT 'm ' || m.roleid::regrole::text FROM pg_auth_members m JOIN pg_roles r ON r.oid = m.member
             WHERE r.rolname = :Role
            UNION ALL
            SELECT 'd ' || COALESCE(ds.setconfig::text, '') FROM pg_db_role_setting ds
              JOIN pg_roles r ON r.oid = ds.setrole WHERE r.rolname = :Role
        ) x)"));
    return q.bind(QStringLiteral("Role"), role.toLower()).scalar().toString();
}

} // namespace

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
        m_password = randomHex(24);
        const QString& password = m_password;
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
        if (keepSchema())
            return;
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

bool ScratchDatabase::keepSchema() {
    if (m_builtFingerprint.isEmpty() || keptSchemas().size() >= 2)
        return false;
    try {
        // Another company role made by the test, or a schema changed beyond its rows: dropped.
        if (db::Query(*m_admin, QStringLiteral("SELECT COUNT(*) FROM CompanyRole WHERE RoleName <> :R"))
                .bind("R", m_role)
                .scalar()
                .toInt() != 0)
            return false;
        if (schemaFingerprint(*m_admin, m_role) != m_builtFingerprint)
            return false;
    } catch (const std::exception&) {
        return false;
    }
    static const bool dropAtEnd = (qAddPostRoutine(dropKeptSchemas), true);
    Q_UNUSED(dropAtEnd);
    keptSchemas().push_back({m_adminParams.schema, m_role, m_password, m_builtFingerprint});
    return true;
}

bool ScratchDatabase::takeKeptSchema() {
    if (keptSchemas().empty() || m_paramsHandedOut)
        return false;
    // Only a database the test has not used yet is exchanged.
    const int objects =
        db::Query(*m_admin, QStringLiteral("SELECT (SELECT COUNT(*) FROM pg_class WHERE relnamespace = "
                                           "current_schema()::regnamespace) + (SELECT COUNT(*) FROM pg_proc "
                                           "WHERE pronamespace = current_schema()::regnamespace)"))
            .scalar()
            .toInt();
    if (objects != 0)
        return false;
    const KeptSchema kept = keptSchemas().back();
    keptSchemas().pop_back();
    const QString fresh = m_adminParams.schema;
    db::ConnectionParams adminParams = m_adminParams;
    adminParams.schema = kept.schema;
    try {
        m_admin->open(adminParams);
        db::Query(*m_admin, QStringLiteral("SET lock_timeout = '10s'")).exec();
        db::Transaction transaction(*m_admin);
        const QString tables =
            db::Query(*m_admin, QStringLiteral("SELECT string_agg(quote_ident(relname), ', ') FROM pg_class "
                                               "WHERE relnamespace = current_schema()::regnamespace AND "
                                               "relkind IN ('r', 'p')"))
                .scalar()
                .toString();
        db::Query(*m_admin, QStringLiteral("TRUNCATE %1 RESTART IDENTITY CASCADE").arg(tables)).exec();
        schema::seed(*m_admin);
        transaction.commit();
        db::Query(*m_admin, QStringLiteral("RESET lock_timeout")).exec();
    } catch (const std::exception& e) {
        // Left to the database's end; this test builds its own.
        m_admin->open(m_adminParams);
        qWarning("a kept test schema could not be emptied: %s", e.what());
        return false;
    }
    db::Query(*m_admin, QStringLiteral("DROP SCHEMA %1 CASCADE").arg(fresh)).exec();
    db::Query(*m_admin, QStringLiteral("DROP ROLE IF EXISTS ") + m_role).exec();
    m_adminParams = adminParams;
    m_role = kept.role;
    m_password = kept.password;
    m_builtFingerprint = kept.builtFingerprint;
    m_params = m_adminParams;
    m_params.user = m_role;
    m_params.password = m_password;
    m_conn->open(m_params);
    return true;
}

std::unique_ptr<db::Connection> ScratchDatabase::openAnother() const {
    m_paramsHandedOut = true;
    auto c = std::make_unique<db::Connection>();
    c->open(m_params);
    return c;
}

void ScratchDatabase::applySchema() {
    const bool firstApply = !m_schemaApplied;
    const bool built = !(m_admin && firstApply && takeKeptSchema());
    if (built)
        schema::apply(admin());
    m_schemaApplied = true;
    if (m_admin) {
        db::Query(*m_admin, QStringLiteral("INSERT INTO CompanyRole (RoleName, CompID) VALUES (:R, :C) "
                                           "ON CONFLICT (RoleName) DO UPDATE SET CompID = EXCLUDED.CompID"))
            .bind("R", m_role)
            .bind("C", m_compId)
            .exec();
        db::Query(*m_admin, QStringLiteral("SELECT CompanyRole_Grant(:R)")).bind("R", m_role).exec();
        if (built && firstApply)
            m_builtFingerprint = schemaFingerprint(*m_admin, m_role);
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
