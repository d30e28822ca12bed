/*
 * Checks db::splitSqlScript, which cuts a script into statements without their ending semicolons.
 * The cases show that a semicolon splits only outside quoted text, $$ bodies, comments and a
 * trigger's BEGIN … END block. A leading comment stays with the statement after it, and a trailing
 * piece holding only a comment is dropped. A last statement without a semicolon is still kept.
 */
#include "SqlScript.h"

#include <gtest/gtest.h>

namespace {

TEST(SqlScript, SplitsAtSemicolonsOutsideQuotesBodiesAndComments) {
    const struct {
        const char* script;
        QStringList statements;
    } cases[] = {
        {"CREATE TABLE A (x int);\nCREATE TABLE B (y int);",
         {"CREATE TABLE A (x int)", "CREATE TABLE B (y int)"}},
        {"INSERT INTO A VALUES ('a;b');", {"INSERT INTO A VALUES ('a;b')"}},
        {"-- a comment; with a semicolon\nSELECT 1;\n-- only a comment\n",
         {"-- a comment; with a semicolon\nSELECT 1"}},
        {"CREATE FUNCTION f() RETURNS trigger AS $$ BEGIN x := 1; RETURN NEW; END; $$ LANGUAGE "
         "plpgsql;\nSELECT 2;",
         {"CREATE FUNCTION f() RETURNS trigger AS $$ BEGIN x := 1; RETURN NEW; END; $$ LANGUAGE plpgsql",
          "SELECT 2"}},
        {"CREATE TRIGGER IF NOT EXISTS t AFTER INSERT ON A BEGIN\n UPDATE B SET y = CASE WHEN 1 THEN 2 "
         "END;\n "
         "DELETE FROM B;\nEND;\nSELECT 3;",
         {"CREATE TRIGGER IF NOT EXISTS t AFTER INSERT ON A BEGIN\n UPDATE B SET y = CASE WHEN 1 THEN 2 "
          "END;\n "
          "DELETE FROM B;\nEND",
          "SELECT 3"}},
        {"-- keeps stock current\nCREATE TRIGGER t AFTER DELETE ON A BEGIN DELETE FROM B; END;",
         {"-- keeps stock current\nCREATE TRIGGER t AFTER DELETE ON A BEGIN DELETE FROM B; END"}},
        {"SELECT 4", {"SELECT 4"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        EXPECT_EQ(db::splitSqlScript(c.script), c.statements);
    }
}

} // namespace
