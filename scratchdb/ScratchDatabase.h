#pragma once

#include "Connection.h"

#include <QTemporaryDir>
#include <memory>
#include <stdexcept>
#include <vector>

namespace scratchdb {

// The PostgreSQL connection parameters of the scratch databases, from VT_TEST_PG
// ("DRIVER=QPSQL;HostName=..;Port=..;DataBase=..;User_Name=..;Password=.."); empty when not set.
QString PostgresParams();
// The engines that can be reached now: SQLite, and PostgreSQL when VT_TEST_PG is set.
std::vector<db::Engine> configuredEngines();

// What a scratch database on PostgreSQL throws when VT_TEST_PG is not set.
struct NotConfigured : std::runtime_error {
    NotConfigured();
};

// The company a scratch database's connection acts for unless its maker names another.
inline constexpr qint64 kScratchCompany = 1;

// A fresh, empty database on one engine, for a test or a benchmark: a file in a temporary folder for
// SQLite, a schema of its own on PostgreSQL; both go away with the object. On PostgreSQL the role of
// VT_TEST_PG owns the schema and applies it (admin()), and conn() logs in as a company role of its
// own, which is neither superuser nor owner, so row-level security holds for every statement run
// through conn(), as in an installation. The role may also create tables of its own in the schema;
// a company's role in an installation may not. Rows of other companies are written through admin().
// On SQLite both are one connection.
//
// On PostgreSQL the first applySchema() moves the test to a database of its own, copied from a
// template database that holds the applied schema (built once per schema digest, by whichever test
// needs it first, and kept on the server), so each test pays for a copy instead of the schema's
// statements; what the test made before in its empty schema is left behind. VT_TEST_PG's role needs
// CREATEDB for that.
class ScratchDatabase {
public:
    // Throws NotConfigured for PostgreSQL without VT_TEST_PG.
    explicit ScratchDatabase(db::Engine engine, qint64 compId = kScratchCompany);
    // Drops what drop() did not, quietly.
    virtual ~ScratchDatabase();

    // The connection of the company compId(): the one code under test gets.
    db::Connection& conn() { return *m_conn; }
    // The schema owner's connection (SQLite: conn()).
    db::Connection& admin() { return m_admin ? *m_admin : *m_conn; }
    // conn() for the database's company, admin() for any other: helpers that write or read rows of a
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

protected:
    // Closes the company's connection and, on PostgreSQL, drops the schema with the roles of the
    // companies made in it; throws what the server refused. Once only.
    void drop();

private:
    // The first applySchema() on PostgreSQL: the test's own copy of the template database.
    void moveToCopyOfTemplate();

    qint64 m_compId;
    QString m_role;
    // PostgreSQL: the test's empty schema in VT_TEST_PG's database and, once the schema is applied,
    // the test's own database.
    QString m_schema;
    QString m_database;
    bool m_schemaApplied = false;
    bool m_dropped = false;
    db::ConnectionParams m_params;
    db::ConnectionParams m_adminParams;
    std::unique_ptr<QTemporaryDir> m_dir;
    // PostgreSQL: the administration role on VT_TEST_PG's own database, which creates and drops.
    std::unique_ptr<db::Connection> m_maint;
    std::unique_ptr<db::Connection> m_admin;
    std::unique_ptr<db::Connection> m_conn;
};

} // namespace scratchdb
