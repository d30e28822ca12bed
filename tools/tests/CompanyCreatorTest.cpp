#include "CompanyCreator.h"

#include "Connection.h"
#include "DbError.h"
#include "PasswordHash.h"
#include "Query.h"
#include "TestDatabase.h"

#include <QProcess>
#include <QSet>
#include <QTemporaryDir>

using db::Engine;
using db::Query;

namespace {

class CompanyCreatorTest : public testing::TestWithParam<Engine> {
protected:
    void SetUp() override { tdb = std::make_unique<testsupport::TestDatabase>(GetParam()); }
    // Companies are created by the administration role.
    db::Connection& conn() { return tdb->admin(); }
    QVariant value(const QString& sql, qint64 compId) {
        return Query(conn(), sql).bind("C", compId).scalar();
    }
    int count(const QString& table, qint64 compId) {
        return value(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE CompID = :C").arg(table), compId).toInt();
    }
    CompanyCreator::Options options(const QString& password = QStringLiteral("s3cret")) {
        CompanyCreator::Options o;
        o.compId = 7;
        o.companyName = QStringLiteral("榕岚汽车服务");
        o.password = password;
        o.rolePassword = QStringLiteral("Role'pass-123"); // a quote is no part of any statement
        return o;
    }
    std::unique_ptr<testsupport::TestDatabase> tdb;
};

// The first postings of a new company are planned with statistics that know its rows.
// Planner statistics are PostgreSQL's.
class CompanyCreatorStatistics : public CompanyCreatorTest {};

TEST_P(CompanyCreatorStatistics, LeavesFreshPlannerStatisticsOnPostgreSql) {
    ASSERT_EQ(CompanyCreator(conn()).create(options()), 7);
    for (const char* table : {"company", "dept", "userright", "newid"})
        EXPECT_GE(Query(conn(), "SELECT c.reltuples FROM pg_class c JOIN pg_namespace n ON n.oid = "
                                "c.relnamespace WHERE n.nspname = current_schema() AND c.relname = :T")
                      .bind("T", table)
                      .scalar()
                      .toDouble(),
                  1)
            << table;
    EXPECT_EQ(Query(conn(), "SELECT COUNT(*) FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                            "WHERE n.nspname = current_schema() AND c.relkind = 'r' AND c.reltuples < 0")
                  .scalar()
                  .toInt(),
              0)
        << "the schema apply leaves no table without statistics";
}

TEST_P(CompanyCreatorTest, WritesTheCompanyItsShopDepotSettingsAndAManagerWhoCanLogIn) {
    auto o = options();
    o.userId = QStringLiteral("boss");
    ASSERT_EQ(CompanyCreator(conn()).create(o), 7);

    EXPECT_EQ(value("SELECT CompName FROM Company WHERE CompID = :C", 7).toString(),
              QStringLiteral("榕岚汽车服务"));
    const qint64 depot =
        value("SELECT DepotID FROM Dept WHERE CompID = :C AND DeptID = '0001'", 7).toLongLong();
    EXPECT_EQ(value("SELECT DeptName FROM Dept WHERE CompID = :C", 7).toString(), QStringLiteral("总店"));
    EXPECT_EQ(value("SELECT IsShop FROM Dept WHERE CompID = :C", 7).toString(), QStringLiteral("Y"));
    EXPECT_EQ(value("SELECT DepotName FROM Depot WHERE CompID = :C", 7).toString(), QStringLiteral("总店"));
    EXPECT_EQ(value("SELECT DepotID FROM Depot WHERE CompID = :C", 7).toLongLong(), depot);
    EXPECT_EQ(value("SELECT IDValue FROM NewID WHERE CompID = :C AND IDName = 'Depot'", 7).toLongLong(),
              depot)
        << "the next shop's depot gets the following number";

    EXPECT_EQ(value("SELECT BusinessType FROM SystemParam WHERE CompID = :C", 7).toString(),
              QStringLiteral("项目为主"));
    EXPECT_EQ(value("SELECT ConIntegral FROM SystemParam WHERE CompID = :C", 7).toDouble(), 10);
    EXPECT_EQ(value("SELECT VNPrefix FROM SystemParam WHERE CompID = :C", 7).toString(),
              QStringLiteral("苏A"));

    // The login looks the typed ID up in upper case; only the salted form of the password is stored.
    Query user(conn(),
               "SELECT PERSON_ID, PERSON_SYSUSER, PERSON_TY, PERSON_ISMANAGER, PERSON_RZBM, PERSON_PASSWORD "
               "FROM PERSON WHERE CompID = :C");
    user.bind("C", 7).exec();
    ASSERT_TRUE(user.next());
    EXPECT_EQ(user.value(0).toString(), QStringLiteral("BOSS"));
    EXPECT_EQ(user.value(1).toString(), QStringLiteral("Y"));
    EXPECT_EQ(user.value(2).toString(), QStringLiteral("N"));
    EXPECT_EQ(user.value(3).toString(), QStringLiteral("Y"));
    EXPECT_EQ(user.value(4).toString(), QStringLiteral("0001"));
    EXPECT_TRUE(PasswordHash::IsCurrentForm(user.value(5).toString()));
    EXPECT_TRUE(
        PasswordHash::Verify(user.value(5).toString(), QStringLiteral("BOSS"), QStringLiteral("s3cret")));
    EXPECT_NE(user.value(5).toString(), QStringLiteral("s3cret"));

    EXPECT_EQ(count("UserRight", 7), count("UserRight", 0)) << "every function of the template";
    EXPECT_GT(count("UserRight", 7), 0);
    // The first manager holds every right of every function, so that he can add employees and
    // grant rights to others; the template says "N" for some.
    EXPECT_EQ(value("SELECT COUNT(*) FROM UserRight WHERE CompID = :C AND NOT (CanUse = 'Y' AND "
                    "CanInsert = 'Y' AND CanEdit = 'Y' AND CanDelete = 'Y' AND CanExport = 'Y' AND "
                    "CanPrint = 'Y')",
                    7)
                  .toInt(),
              0);
    EXPECT_EQ(value("SELECT CanInsert FROM UserRight WHERE CompID = :C AND MDID = 30011", 7).toString(), "Y");
    EXPECT_EQ(value("SELECT CanUse FROM UserRight WHERE CompID = :C AND MDID = 30014", 7).toString(), "Y");
    EXPECT_EQ(value("SELECT CanWXBind FROM UserParam WHERE CompID = :C", 7).toString(), QStringLiteral("Y"));
    EXPECT_EQ(value("SELECT CanCheckOut FROM UserParam WHERE CompID = :C", 7).toString(),
              QStringLiteral("N"));
}

// A demonstration company has what a shop's first bill needs; a company for real use has none of it.
TEST_P(CompanyCreatorTest, OnlyADemonstrationCompanyGetsBaseDataAndItsStockIsOnHand) {
    auto demo = options();
    demo.demoData = true;
    ASSERT_EQ(CompanyCreator(conn()).create(demo), 7);
    auto real = options();
    real.compId = 8;
    real.rolePassword = QStringLiteral("Other-pass-456");
    ASSERT_EQ(CompanyCreator(conn()).create(real), 8);

    const struct {
        const char* table;
        int demo;
    } tables[] = {{"Service", 3}, {"WorkService", 2}, {"Inventory", 3}, {"Client", 2},
                  {"Vehicle", 1}, {"Card", 1},        {"StockSum", 3}};
    for (const auto& t : tables) {
        EXPECT_EQ(count(QString::fromUtf8(t.table), 7), t.demo) << t.table;
        EXPECT_EQ(count(QString::fromUtf8(t.table), 8), 0) << t.table;
    }
    EXPECT_EQ(count("Dict", 8), 0);
    EXPECT_GE(value("SELECT COUNT(*) FROM Dict WHERE CompID = :C AND SortName = '客户付款方式' AND "
                    "DictContent = '现金'",
                    7)
                  .toInt(),
              1);
    EXPECT_EQ(value("SELECT COUNT(*) FROM PERSON WHERE CompID = :C", 7).toInt(), 2)
        << "manager and technician";
    EXPECT_EQ(value("SELECT Amount FROM StockSum WHERE CompID = :C AND InvCode = 'G001'", 7).toDouble(), 20);
    // A supplier among the clients, a branch with a depot of its own, and what receipts print.
    EXPECT_EQ(count("Dept", 7), 2);
    EXPECT_EQ(count("Dept", 8), 1);
    EXPECT_EQ(value("SELECT COUNT(*) FROM Client WHERE CompID = :C AND ClientType = 'S'", 7).toInt(), 1);
    EXPECT_EQ(value("SELECT COUNT(DISTINCT DepotID) FROM Dept WHERE CompID = :C", 7).toInt(), 2);
    EXPECT_EQ(value("SELECT COUNT(*) FROM Depot WHERE CompID = :C", 7).toInt(), 2);
    EXPECT_FALSE(value("SELECT PrintTitle FROM SystemParam WHERE CompID = :C", 7).toString().isEmpty());
    EXPECT_FALSE(value("SELECT Tel FROM Company WHERE CompID = :C", 7).toString().isEmpty());
    EXPECT_TRUE(value("SELECT PrintTitle FROM SystemParam WHERE CompID = :C", 8).toString().isEmpty());
    // The drawn IDs stay ahead of what the demonstration wrote.
    EXPECT_GE(value("SELECT IDValue FROM NewID WHERE CompID = :C AND IDName = 'Client'", 7).toLongLong(),
              value("SELECT MAX(ClientID) FROM Client WHERE CompID = :C", 7).toLongLong());
}

TEST_P(CompanyCreatorTest, AnExistingCompanyIsRefusedAndLeftAlone) {
    CompanyCreator(conn()).create(options());
    auto second = options(QStringLiteral("other"));
    second.shopName = QStringLiteral("分店");
    EXPECT_THROW(CompanyCreator(conn()).create(second), db::Error);
    EXPECT_EQ(count("Dept", 7), 1);
    EXPECT_EQ(count("PERSON", 7), 1);
    EXPECT_TRUE(
        PasswordHash::Verify(value("SELECT PERSON_PASSWORD FROM PERSON WHERE CompID = :C", 7).toString(),
                             QStringLiteral("ADMIN"), QStringLiteral("s3cret")));
    EXPECT_FALSE(conn().inTransaction());
}

TEST_P(CompanyCreatorTest, WithoutANumberTheNextFreeOneIsTaken) {
    auto o = options();
    o.compId = 0;
    EXPECT_EQ(CompanyCreator(conn()).create(o), 1);
    EXPECT_EQ(CompanyCreator(conn()).create(o), 2);
    EXPECT_EQ(count("PERSON", 2), 1);
}

TEST_P(CompanyCreatorTest, InvalidOptionsWriteNothing) {
    struct Case {
        const char* name;
        void (*change)(CompanyCreator::Options&);
    };
    const Case cases[] = {
        {"no password", [](CompanyCreator::Options& o) { o.password.clear(); }},
        {"empty user ID", [](CompanyCreator::Options& o) { o.userId = QStringLiteral("  "); }},
        {"user ID too long", [](CompanyCreator::Options& o) { o.userId = QStringLiteral("ABCDEFGHIJK"); }},
        {"shop ID too long", [](CompanyCreator::Options& o) { o.shopId = QStringLiteral("01234567890"); }},
        {"empty shop name", [](CompanyCreator::Options& o) { o.shopName.clear(); }},
        {"negative number", [](CompanyCreator::Options& o) { o.compId = -3; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto o = options();
        c.change(o);
        EXPECT_THROW(CompanyCreator(conn()).create(o), db::Error);
    }
    tdb->applySchema();
    EXPECT_EQ(Query(conn(), "SELECT COUNT(*) FROM Company").scalar().toInt(), 0);
}

// Company roles are PostgreSQL's: SQLite holds one company per file.
class CompanyRoleTest : public CompanyCreatorTest {};

TEST_P(CompanyRoleTest, TheCompanyGetsItsOwnRoleThatSeesOnlyItsRows) {
    CompanyCreator(conn()).create(options());
    auto other = options();
    other.compId = 8;
    other.roleName = tdb->companyRole() + QStringLiteral("_eight");
    CompanyCreator(conn()).create(other);

    const QString role = CompanyCreator::defaultRoleName(conn().params().database, conn().params().schema, 7);
    ASSERT_FALSE(role.isEmpty());
    EXPECT_EQ(value("SELECT RoleName FROM CompanyRole WHERE CompID = :C", 7).toString(), role);
    EXPECT_EQ(value("SELECT RoleName FROM CompanyRole WHERE CompID = :C", 8).toString(), other.roleName);
    EXPECT_FALSE(value("SELECT rolsuper OR rolcreaterole OR rolbypassrls FROM pg_roles WHERE rolname = "
                       "(SELECT RoleName FROM CompanyRole WHERE CompID = :C)",
                       7)
                     .toBool());

    // The role logs in with the password given and sees its own company and the shared rows only.
    db::ConnectionParams p = conn().params();
    p.user = role;
    p.password = QStringLiteral("Role'pass-123");
    db::Connection company;
    ASSERT_NO_THROW(company.open(p));
    EXPECT_EQ(Query(company, "SELECT string_agg(DISTINCT CompID::text, ',') FROM PERSON").scalar().toString(),
              "7");
    EXPECT_EQ(Query(company, "SELECT COUNT(*) FROM UserRight WHERE CompID = 7").scalar().toInt(),
              count("UserRight", 0));
    EXPECT_GT(Query(company, "SELECT COUNT(*) FROM UserRight WHERE CompID = 0").scalar().toInt(), 0);
    EXPECT_EQ(Query(company, "SELECT COUNT(*) FROM Dept WHERE CompID = 8").scalar().toInt(), 0);
}

// No company takes every connection of the server or makes the others wait without end: its role
// has a connection limit, and each of its sessions a lock timeout and a statement timeout, by default
// or as given.
TEST_P(CompanyRoleTest, TheRoleHasAConnectionLimitAndTimeouts) {
    CompanyCreator(conn()).create(options());
    auto given = options();
    given.compId = 8;
    given.roleName = tdb->companyRole() + QStringLiteral("_eight");
    given.connectionLimit = 2;
    given.lockTimeoutSeconds = 3;
    given.statementTimeoutSeconds = 40;
    CompanyCreator(conn()).create(given);

    struct Case {
        qint64 compId;
        int connections;
        const char* lockTimeout;
        const char* statementTimeout;
    };
    const Case cases[] = {{7, CompanyCreator::kDefaultConnectionLimit, "15s", "5min"}, {8, 2, "3s", "40s"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.compId);
        EXPECT_EQ(value("SELECT rolconnlimit FROM pg_roles WHERE rolname = (SELECT RoleName FROM CompanyRole "
                        "WHERE CompID = :C)",
                        c.compId)
                      .toInt(),
                  c.connections);
        db::ConnectionParams p = conn().params();
        p.user = value("SELECT RoleName FROM CompanyRole WHERE CompID = :C", c.compId).toString();
        p.password = QStringLiteral("Role'pass-123");
        db::Connection company;
        ASSERT_NO_THROW(company.open(p));
        EXPECT_EQ(Query(company, "SHOW lock_timeout").scalar().toString(), c.lockTimeout);
        EXPECT_EQ(Query(company, "SHOW statement_timeout").scalar().toString(), c.statementTimeout);
    }
    // The limit holds: the third session of company 8 is refused while two are open.
    db::ConnectionParams p = conn().params();
    p.user = given.roleName;
    p.password = given.rolePassword;
    db::Connection first, second, third;
    ASSERT_NO_THROW(first.open(p));
    ASSERT_NO_THROW(second.open(p));
    EXPECT_THROW(third.open(p), db::Error);
}

TEST_P(CompanyRoleTest, AnExistingRoleOrABadRolePasswordWritesNothing) {
    struct Case {
        const char* name;
        void (*change)(CompanyCreator::Options&, const QString& existing);
    };
    const Case cases[] = {
        {"an existing role",
         [](CompanyCreator::Options& o, const QString& existing) { o.roleName = existing; }},
        {"a role name to quote", [](CompanyCreator::Options& o, const QString&) { o.roleName = "Bad Name"; }},
        {"no role password", [](CompanyCreator::Options& o, const QString&) { o.rolePassword.clear(); }},
        {"a short role password",
         [](CompanyCreator::Options& o, const QString&) { o.rolePassword = "short"; }},
        {"no connection", [](CompanyCreator::Options& o, const QString&) { o.connectionLimit = 0; }},
        {"no lock timeout", [](CompanyCreator::Options& o, const QString&) { o.lockTimeoutSeconds = 0; }},
        {"no statement timeout",
         [](CompanyCreator::Options& o, const QString&) { o.statementTimeoutSeconds = -1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto o = options();
        c.change(o, tdb->companyRole());
        EXPECT_THROW(CompanyCreator(conn()).create(o), db::Error);
        EXPECT_EQ(count("Company", 7), 0);
        EXPECT_EQ(Query(conn(), "SELECT COUNT(*) FROM CompanyRole WHERE CompID = 7").scalar().toInt(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, CompanyCreatorTest, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);
INSTANTIATE_TEST_SUITE_P(PostgreSQL, CompanyCreatorStatistics,
                         testing::ValuesIn(testsupport::enginesOnly(db::Engine::PostgreSQL)),
                         testsupport::engineName);

TEST(CompanyCreatorPassword, GeneratedPasswordsAreLongRandomAndUnambiguous) {
    QSet<QString> seen;
    for (int i = 0; i < 50; ++i) {
        const QString p = CompanyCreator::generatePassword();
        EXPECT_EQ(p.size(), 12);
        for (const QChar c : p) {
            EXPECT_TRUE(c.isLetterOrNumber() && c.unicode() < 128) << p.toStdString();
            EXPECT_FALSE(QStringLiteral("0O1lI").contains(c)) << p.toStdString();
        }
        seen.insert(p);
    }
    EXPECT_EQ(seen.size(), 50);
}

// The password given on standard input stays out of the process list; the command stores it as
// --password does and prints no generated one.
TEST(CreateCompanyCommand, TakesThePasswordFromStandardInput) {
    QTemporaryDir dir;
    const QString file = dir.filePath("vt.db");
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("VT_SETTINGS", dir.filePath("none.ini")); // the built-in digest constants
    process.setProcessEnvironment(environment);
    process.start(VT_CREATE_COMPANY,
                  {"--db", "DRIVER=QSQLITE;DataBase=" + file, "--comp-id", "7", "--password-stdin"});
    ASSERT_TRUE(process.waitForStarted());
    process.write("pä ss\r\n");
    process.closeWriteChannel();
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    EXPECT_FALSE(out.contains(QStringLiteral("密码"))) << out.toStdString();

    db::ConnectionParams p;
    p.database = file;
    db::Connection conn;
    conn.open(p);
    EXPECT_TRUE(PasswordHash::Verify(
        Query(conn, "SELECT PERSON_PASSWORD FROM PERSON WHERE CompID = 7").scalar().toString(),
        QStringLiteral("ADMIN"), QStringLiteral("pä ss")));
    EXPECT_EQ(Query(conn, "SELECT DeptID FROM Dept WHERE CompID = 7").scalar().toString(), "0001");

    QProcess both;
    both.start(VT_CREATE_COMPANY, {"--db", "DRIVER=QSQLITE;DataBase=" + file, "--comp-id", "8", "--password",
                                   "x", "--password-stdin"});
    ASSERT_TRUE(both.waitForFinished(60000));
    EXPECT_EQ(both.exitCode(), 2);
}

INSTANTIATE_TEST_SUITE_P(PostgreSQL, CompanyRoleTest,
                         testing::ValuesIn(testsupport::enginesOnly(Engine::PostgreSQL)),
                         testsupport::engineName);

} // namespace
