/*
 * Tests the login parameter text. A table of parse cases covers each engine rule, blanks, quoting,
 * name case and the TLS mode. Two round trips then check that Join quotes what Split keeps whole,
 * and that the entries of connection parameters parse back to the same parameters.
 */
#include "LoginParameters.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace {

struct ParseCase {
    const char* name;
    QString text;
    db::Engine engine;
    QString host;
    int port;
    QString database;
    QString user;
    QString password;
    // Defaults to empty so cases without a mode expect none.
    QString sslMode = {};
};

class LoginParametersParse : public testing::TestWithParam<ParseCase> {};

TEST_P(LoginParametersParse, NamesTheEngineAndTheFourValues) {
    const ParseCase& c = GetParam();
    const db::ConnectionParams p = LoginParameters::Parse(c.text);
    EXPECT_EQ(p.engine, c.engine);
    EXPECT_EQ(p.host, c.host);
    EXPECT_EQ(p.port, c.port);
    EXPECT_EQ(p.database, c.database);
    EXPECT_EQ(p.user, c.user);
    EXPECT_EQ(p.password, c.password);
    EXPECT_EQ(p.sslMode, c.sslMode);
}

// Cases are named by their name field. A missing PORT gives 0, and a server written as host,port
// is split into both. A value keeps its blanks, as " p " does, while blanks before an entry are
// dropped. The SslMode value loses its leading blank, " verify-full" becoming "verify-full".
INSTANTIATE_TEST_SUITE_P(
    Texts, LoginParametersParse,
    testing::Values(
        ParseCase{"SqlServerNames", "SERVERNAME=db.example;DATABASENAME=vt;USERNAME=sa;PASSWORD=pw",
                  db::Engine::PostgreSQL, "db.example", 0, "vt", "sa", "pw"},
        ParseCase{"EmbeddedFile", "DRIVER=QSQLITE;DATABASENAME=/data/vt.db", db::Engine::SQLite, "", 0,
                  "/data/vt.db", "", ""},
        ParseCase{"NoServerMeansEmbedded", "DATABASENAME=/data/vt.db", db::Engine::SQLite, "", 0,
                  "/data/vt.db", "", ""},
        ParseCase{"SqlServerDriverMeansTheSharedServer",
                  "DRIVER=MSSQL;SERVERNAME=10.0.0.2,1433;DATABASENAME=vt;USERNAME=u;PASSWORD=p",
                  db::Engine::PostgreSQL, "10.0.0.2", 1433, "vt", "u", "p"},
        ParseCase{"PostgreSqlWithPort", "DRIVER=QPSQL;SERVERNAME=pg;PORT=5433;DATABASENAME=vt;USERNAME=u",
                  db::Engine::PostgreSQL, "pg", 5433, "vt", "u", ""},
        ParseCase{"LeadingBlanksDropped", "  SERVERNAME=pg;  DATABASENAME=vt", db::Engine::PostgreSQL, "pg",
                  0, "vt", "", ""},
        ParseCase{"QuotedEntryKeptWhole", "SERVERNAME=pg;\"PASSWORD=a;b\"\"c\";DATABASENAME=vt",
                  db::Engine::PostgreSQL, "pg", 0, "vt", "", "a;b\"c"},
        ParseCase{"NamesIgnoreCase", "servername=pg;DataBaseName=vt;UserName=u;password= p ",
                  db::Engine::PostgreSQL, "pg", 0, "vt", "u", " p "},
        // The company's entry asks for TLS; the mode reaches the driver as it stands.
        ParseCase{"SslModeHandedOn", "SERVERNAME=pg;DATABASENAME=vt;USERNAME=c7;SslMode= verify-full",
                  db::Engine::PostgreSQL, "pg", 0, "vt", "c7", "", "verify-full"}),
    [](const testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.name); });

TEST(LoginParameters, JoinQuotesWhatSplitKeepsWhole) {
    const QList<QPair<QString, QString>> entries{
        {"DRIVER", "QPSQL"}, {"SERVERNAME", "pg"}, {"PASSWORD", "a;b\"c"}, {"USERNAME", " lead"}};
    // The password holds ';' and '"', and the user name starts with a blank. Each must come back
    // unchanged after Join and Split.
    EXPECT_EQ(LoginParameters::Split(LoginParameters::Join(entries)), entries);
}

TEST(LoginParameters, EntriesOfConnectionParametersParseBack) {
    db::ConnectionParams p;
    p.engine = db::Engine::PostgreSQL;
    p.host = "127.0.0.1";
    p.port = 5433;
    p.database = "vt";
    p.user = "vt";
    // The ';' forces Join to quote this entry.
    p.password = "x;y";
    p.schema = "t_1";
    p.sslMode = "require";
    const db::ConnectionParams back =
        LoginParameters::Parse(LoginParameters::Join(LoginParameters::Entries(p)));
    EXPECT_EQ(back.toString(), p.toString());
    EXPECT_EQ(back.sslMode, p.sslMode);
}

} // namespace
