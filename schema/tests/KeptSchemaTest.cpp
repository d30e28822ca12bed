#include "Query.h"
#include "TestDatabase.h"

using testsupport::TestDatabase;

namespace {

// Everything a test could read of its schema's state: the rows of every table and where every
// sequence stands.
QString schemaState(db::Connection& admin) {
    return db::Query(admin, QStringLiteral(R"(
        SELECT COALESCE((SELECT string_agg(c.relname || '=' ||
                   (xpath('/row/n/text()', query_to_xml(format('SELECT md5(COALESCE(string_agg(t::text, ''|''
                        ORDER BY t::text), '''')) AS n FROM %I t', c.relname), false, true, '')))[1]::text,
                   ',' ORDER BY c.relname)
                  FROM pg_class c WHERE c.relnamespace = current_schema()::regnamespace AND c.relkind = 'r'), '')
            || ';' || COALESCE((SELECT string_agg(sequencename || '=' || COALESCE(last_value::text, '-'), ','
                   ORDER BY sequencename) FROM pg_sequences WHERE schemaname = current_schema()), ''))"))
        .scalar()
        .toString();
}

class KeptSchemaTest : public testing::TestWithParam<db::Engine> {};

TEST_P(KeptSchemaTest, ATestGetsWhatANewSchemaHoldsAndASchemaChangedBeyondItsRowsIsNotPassedOn) {
    // A new schema as the first test of a process would get it.
    QString built;
    {
        TestDatabase fresh(GetParam());
        (void)fresh.params(); // built anew, never taken over from an earlier test
        fresh.applySchema();
        built = schemaState(fresh.admin());
    }
    // Rows written, counters drawn: the next test gets the schema back as it was built.
    QString kept;
    {
        TestDatabase first(GetParam());
        first.applySchema();
        kept = first.adminParams().schema;
        testsupport::execSql(first.admin(),
                             "INSERT INTO NewID (CompID, IDName, IDValue) VALUES (1, 'Probe', 41)");
        testsupport::execSql(first.admin(), "DELETE FROM SchemaVersion");
        ASSERT_NE(schemaState(first.admin()), built);
    }
    {
        TestDatabase next(GetParam());
        next.applySchema();
        EXPECT_EQ(next.adminParams().schema, kept);
        EXPECT_EQ(schemaState(next.admin()), built);
        // The company role is the next test's own and still under row-level security.
        testsupport::execSql(next.admin(),
                             "INSERT INTO NewID (CompID, IDName, IDValue) VALUES (2, 'Other', 7)");
        EXPECT_EQ(
            db::Query(next.conn(), "SELECT COUNT(*) FROM NewID WHERE IDName = 'Other'").scalar().toInt(), 0);
    }

    // A change beyond the rows stays with the test that made it.
    const struct {
        const char* what;
        const char* sql;
    } changes[] = {
        {"a function", "CREATE FUNCTION ProbeFunction() RETURNS integer LANGUAGE sql AS 'SELECT 1'"},
        {"a column", "ALTER TABLE NewID ADD COLUMN Probe integer"},
        {"a table", "CREATE TABLE ProbeTable (A integer)"},
        {"a trigger disabled", "ALTER TABLE Msg DISABLE TRIGGER Msg_RefuseGivenID"},
        {"row security off", "ALTER TABLE NewID DISABLE ROW LEVEL SECURITY"},
        {"a policy", "CREATE POLICY probe ON NewID USING (true)"},
        {"a grant", "GRANT TRUNCATE ON NewID TO PUBLIC"},
        {"an index", "CREATE INDEX ProbeIndex ON NewID (IDValue)"},
        {"a role setting", "ALTER ROLE %1 SET lock_timeout = '1s'"},
    };
    for (const auto& change : changes) {
        SCOPED_TRACE(change.what);
        QString changed;
        {
            TestDatabase first(GetParam());
            first.applySchema();
            changed = first.adminParams().schema;
            QString sql = QString::fromUtf8(change.sql);
            testsupport::execSql(first.admin(), sql.replace(QStringLiteral("%1"), first.companyRole()));
        }
        TestDatabase next(GetParam());
        next.applySchema();
        EXPECT_NE(next.adminParams().schema, changed);
        EXPECT_EQ(schemaState(next.admin()), built);
    }
}

TEST_P(KeptSchemaTest, ADatabaseATestHasAlreadyUsedIsNotExchanged) {
    QString kept;
    {
        TestDatabase first(GetParam());
        first.applySchema();
        kept = first.adminParams().schema;
    }
    {
        // Parameters handed out before the schema: connections opened with them must stay right.
        TestDatabase next(GetParam());
        const QString schema = next.params().schema;
        next.applySchema();
        EXPECT_EQ(next.adminParams().schema, schema);
    }
    {
        // A table of the test's own made before the schema.
        TestDatabase next(GetParam());
        testsupport::execSql(next.conn(), "CREATE TABLE Own (A integer)");
        next.applySchema();
        EXPECT_EQ(db::Query(next.conn(), "SELECT COUNT(*) FROM Own").scalar().toInt(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(PostgreSQL, KeptSchemaTest,
                         testing::ValuesIn(testsupport::enginesOnly(db::Engine::PostgreSQL)),
                         testsupport::engineName);

} // namespace
