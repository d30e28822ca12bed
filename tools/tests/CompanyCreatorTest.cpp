/*
 * Tests CompanyCreator and the create-company command against fresh test databases.
 * CompanyCreatorTest runs on every engine from testsupport::engines(). CompanyCreatorStatistics
 * and CompanyRoleTest run only on PostgreSQL, because roles, limits and planner statistics exist
 * only there. Each test gets a new TestDatabase in SetUp, creates companies through the admin
 * connection, and checks the rows through the value and count helpers; the role tests also log in
 * as a company's role, whose name logIn reads from CompanyRole. The command tests run the
 * VT_CREATE_COMPANY program on SQLite files and check its exit codes: 0 for success, 1 for a
 * refused file, 2 for bad options.
 */
#include "CompanyCreator.h"

#include "Connection.h"
#include "DbError.h"
#include "ForeignFiles.h"
#include "PasswordHash.h"
#include "Query.h"
#include "TestDatabase.h"
#include "Transaction.h"

#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QSet>
#include <QTemporaryDir>
#include <optional>

using db::Engine;
using db::Query;

namespace {

class CompanyCreatorTest : public testing::TestWithParam<Engine> {
protected:
    // A new TestDatabase per test, so companies 7 and 8 are free in every test.
    void SetUp() override { tdb = std::make_unique<testsupport::TestDatabase>(GetParam()); }
    // Companies are created by the administration role.
    db::Connection& conn() { return tdb->admin(); }
    // Runs sql with :C bound to compId and returns the query's scalar result.
    QVariant value(const QString& sql, qint64 compId) {
        return Query(conn(), sql).bind("C", compId).scalar();
    }
    // The table name goes in by text substitution because a placeholder cannot stand for a table;
    // only pass fixed names.
    int count(const QString& table, qint64 compId) {
        return value(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE CompID = :C").arg(table), compId).toInt();
    }
    // A company role's settings as the server's catalogue holds them, e.g. "lock_timeout=15s".
    QStringList roleSettings(const QString& role) {
        // setdatabase = 0 selects the settings a role has in every database (ALTER ROLE ... SET
        // without IN DATABASE); SkipEmptyParts turns a role without settings into an empty list.
        return Query(conn(),
                     "SELECT array_to_string(s.setconfig, ',') FROM pg_db_role_setting s "
                     "JOIN pg_roles r ON r.oid = s.setrole WHERE r.rolname = :R AND s.setdatabase = 0")
            .bind("R", role)
            .scalar()
            .toString()
            .split(',', Qt::SkipEmptyParts);
    }
    // A session of a company's role.
    std::unique_ptr<db::Connection> logIn(qint64 compId,
                                          const QString& password = QStringLiteral("Role'pass-123")) {
        // Keeps the admin connection's server, database and schema; only the user and password
        // change.
        db::ConnectionParams p = conn().params();
        p.user = value("SELECT RoleName FROM CompanyRole WHERE CompID = :C", compId).toString();
        p.password = password;
        auto company = std::make_unique<db::Connection>();
        company->open(p);
        return company;
    }
    // Company 7 with a name and both passwords; every other option keeps its default.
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
    // create returns the number of the company it made.
    ASSERT_EQ(CompanyCreator(conn()).create(options()), 7);
    // reltuples of at least 1 shows that statistics were gathered after the rows were written. The
    // names are lower case because PostgreSQL stores unquoted names that way.
    for (const char* table : {"company", "dept", "userright", "newid"})
        EXPECT_GE(Query(conn(), "SELECT c.reltuples FROM pg_class c JOIN pg_namespace n ON n.oid = "
                                "c.relnamespace WHERE n.nspname = current_schema() AND c.relname = :T")
                      .bind("T", table)
                      .scalar()
                      .toDouble(),
                  1)
            << table;
    // A reltuples below 0 marks a table that was never analyzed.
    EXPECT_EQ(Query(conn(), "SELECT COUNT(*) FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                            "WHERE n.nspname = current_schema() AND c.relkind = 'r' AND c.reltuples < 0")
                  .scalar()
                  .toInt(),
              0)
        << "the schema apply leaves no table without statistics";
}

TEST_P(CompanyCreatorTest, WritesTheCompanyItsShopDepotSettingsAndAManagerWhoCanLogIn) {
    auto o = options();
    // Given in lower case; the stored ID is checked below as "BOSS".
    o.userId = QStringLiteral("boss");
    ASSERT_EQ(CompanyCreator(conn()).create(o), 7);

    EXPECT_EQ(value("SELECT CompName FROM Company WHERE CompID = :C", 7).toString(),
              QStringLiteral("榕岚汽车服务"));
    // The head shop is DeptID '0001'; its depot number is checked against Depot and the NewID
    // counter.
    const qint64 depot =
        value("SELECT DepotID FROM Dept WHERE CompID = :C AND DeptID = '0001'", 7).toLongLong();
    EXPECT_EQ(value("SELECT DeptName FROM Dept WHERE CompID = :C", 7).toString(), QStringLiteral("总店"));
    EXPECT_EQ(value("SELECT IsShop FROM Dept WHERE CompID = :C", 7).toString(), QStringLiteral("Y"));
    EXPECT_EQ(value("SELECT DepotName FROM Depot WHERE CompID = :C", 7).toString(), QStringLiteral("总店"));
    EXPECT_EQ(value("SELECT DepotID FROM Depot WHERE CompID = :C", 7).toLongLong(), depot);
    // The counter holds the last number used, so the next draw gives depot + 1.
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
    // Verify takes the stored form together with the upper-cased user ID and the typed password.
    EXPECT_TRUE(PasswordHash::IsCurrentForm(user.value(5).toString()));
    EXPECT_TRUE(
        PasswordHash::Verify(user.value(5).toString(), QStringLiteral("BOSS"), QStringLiteral("s3cret")));
    EXPECT_NE(user.value(5).toString(), QStringLiteral("s3cret"));

    // The rows of CompID 0 are the template, and the new company gets one UserRight row for each
    // of them.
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
    // Company 7 gets demonstration data and company 8 does not, so one test compares both.
    auto demo = options();
    demo.demoData = true;
    ASSERT_EQ(CompanyCreator(conn()).create(demo), 7);
    auto real = options();
    real.compId = 8;
    // Company 8 gets a role password of its own.
    real.rolePassword = QStringLiteral("Other-pass-456");
    ASSERT_EQ(CompanyCreator(conn()).create(real), 8);

    const struct {
        const char* table;
        int demo;
    } tables[] = {{"Service", 3}, {"WorkService", 2}, {"Inventory", 3}, {"Client", 2},
                  {"Vehicle", 1}, {"Card", 1},        {"StockSum", 3}};
    // Every table holds exactly its demonstration count for 7 and nothing for 8.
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
    // The demonstration adds a technician next to the manager.
    EXPECT_EQ(value("SELECT COUNT(*) FROM PERSON WHERE CompID = :C", 7).toInt(), 2)
        << "manager and technician";
    EXPECT_EQ(value("SELECT Amount FROM StockSum WHERE CompID = :C AND InvCode = 'G001'", 7).toDouble(), 20);
    // A supplier among the clients, a branch with a depot of its own, and what receipts print.
    EXPECT_EQ(count("Dept", 7), 2);
    EXPECT_EQ(count("Dept", 8), 1);
    EXPECT_EQ(value("SELECT COUNT(*) FROM Client WHERE CompID = :C AND ClientType = 'S'", 7).toInt(), 1);
    // Two departments with two different depots: the branch has its own.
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
    // The second call reuses number 7 with another password and shop name; it must throw and
    // change nothing.
    CompanyCreator(conn()).create(options());
    auto second = options(QStringLiteral("other"));
    second.shopName = QStringLiteral("分店");
    EXPECT_THROW(CompanyCreator(conn()).create(second), db::Error);
    EXPECT_EQ(count("Dept", 7), 1);
    EXPECT_EQ(count("PERSON", 7), 1);
    // The password is still the first call's "s3cret", verified for the default user ID ADMIN.
    EXPECT_TRUE(
        PasswordHash::Verify(value("SELECT PERSON_PASSWORD FROM PERSON WHERE CompID = :C", 7).toString(),
                             QStringLiteral("ADMIN"), QStringLiteral("s3cret")));
    // The failed create leaves no transaction open on the connection.
    EXPECT_FALSE(conn().inTransaction());
}

TEST_P(CompanyCreatorTest, WithoutANumberTheNextFreeOneIsTaken) {
    auto o = options();
    // With number 0 the first free number is taken: 1 on an empty database, then 2.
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
    // Each case spoils one option: a missing password, an ID of spaces, an 11-character user or
    // shop ID, an empty shop name, or a negative number.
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
    // Applies the schema so that the Company count can run; 0 rows shows that no case wrote a
    // company.
    tdb->applySchema();
    EXPECT_EQ(Query(conn(), "SELECT COUNT(*) FROM Company").scalar().toInt(), 0);
}

// Company roles are PostgreSQL's: SQLite holds one company per file.
class CompanyRoleTest : public CompanyCreatorTest {};

TEST_P(CompanyRoleTest, TheCompanyGetsItsOwnRoleThatSeesOnlyItsRows) {
    CompanyCreator(conn()).create(options());
    auto other = options();
    other.compId = 8;
    // Company 8 gets an explicit role name, built from the test's role so that it differs from
    // company 7's default.
    other.roleName = tdb->companyRole() + QStringLiteral("_eight");
    CompanyCreator(conn()).create(other);

    // Company 7 was given no role name, so its role must be the default built from the database,
    // the schema and the number.
    const QString role = CompanyCreator::defaultRoleName(conn().params().database, conn().params().schema, 7);
    ASSERT_FALSE(role.isEmpty());
    EXPECT_EQ(value("SELECT RoleName FROM CompanyRole WHERE CompID = :C", 7).toString(), role);
    EXPECT_EQ(value("SELECT RoleName FROM CompanyRole WHERE CompID = :C", 8).toString(), other.roleName);
    // No superuser, role-creating or row-security-bypassing rights: bypassing row security would
    // show other companies' rows.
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
    // DISTINCT over all PERSON rows gives only "7": company 8's people are hidden from this role.
    EXPECT_EQ(Query(company, "SELECT string_agg(DISTINCT CompID::text, ',') FROM PERSON").scalar().toString(),
              "7");
    // Its own rights rows and the shared template rows under CompID 0 are both visible; company
    // 8's departments are not.
    EXPECT_EQ(Query(company, "SELECT COUNT(*) FROM UserRight WHERE CompID = 7").scalar().toInt(),
              count("UserRight", 0));
    EXPECT_GT(Query(company, "SELECT COUNT(*) FROM UserRight WHERE CompID = 0").scalar().toInt(), 0);
    EXPECT_EQ(Query(company, "SELECT COUNT(*) FROM Dept WHERE CompID = 8").scalar().toInt(), 0);
}

// No company takes every connection of the server or makes the others wait without end: its role
// has a connection limit, and each of its sessions a lock timeout, a statement timeout and an
// idle-in-transaction timeout, by default or as given, as the catalogue holds them.
TEST_P(CompanyRoleTest, TheRoleHasAConnectionLimitAndTimeouts) {
    CompanyCreator(conn()).create(options());
    auto given = options();
    given.compId = 8;
    given.roleName = tdb->companyRole() + QStringLiteral("_eight");
    // Company 8 sets every limit; company 7 keeps the defaults.
    given.connectionLimit = 2;
    given.lockTimeoutSeconds = 3;
    given.statementTimeoutSeconds = 40;
    given.idleInTransactionSeconds = 7;
    CompanyCreator(conn()).create(given);

    struct Case {
        qint64 compId;
        int connections;
        const char* lockTimeout;
        const char* statementTimeout;
        const char* idleTimeout;
        QStringList catalogue;
    };
    // The catalogue keeps the seconds as they were written, while SHOW prints the largest whole
    // unit: 300s is shown as "5min" and 60s as "1min".
    const Case cases[] = {
        {7,
         CompanyCreator::kDefaultConnectionLimit,
         "15s",
         "5min",
         "1min",
         {"lock_timeout=15s", "statement_timeout=300s", "idle_in_transaction_session_timeout=60s"}},
        {8,
         2,
         "3s",
         "40s",
         "7s",
         {"lock_timeout=3s", "statement_timeout=40s", "idle_in_transaction_session_timeout=7s"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.compId);
        const QString role = value("SELECT RoleName FROM CompanyRole WHERE CompID = :C", c.compId).toString();
        EXPECT_EQ(value("SELECT rolconnlimit FROM pg_roles WHERE rolname = (SELECT RoleName FROM CompanyRole "
                        "WHERE CompID = :C)",
                        c.compId)
                      .toInt(),
                  c.connections);
        QStringList settings = roleSettings(role);
        // Both lists are sorted so that the comparison does not depend on the order the settings
        // were stored in.
        settings.sort();
        QStringList expected = c.catalogue;
        expected.sort();
        EXPECT_EQ(settings, expected);
        std::unique_ptr<db::Connection> company;
        ASSERT_NO_THROW(company = logIn(c.compId));
        EXPECT_EQ(Query(*company, "SHOW lock_timeout").scalar().toString(), c.lockTimeout);
        EXPECT_EQ(Query(*company, "SHOW statement_timeout").scalar().toString(), c.statementTimeout);
        EXPECT_EQ(Query(*company, "SHOW idle_in_transaction_session_timeout").scalar().toString(),
                  c.idleTimeout);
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

// A company that locks a table every company writes and leaves its transaction idle loses the
// session, and the lock with it, after its idle time: the others' postings wait no longer.
TEST_P(CompanyRoleTest, AnIdleTransactionEndsWithItsSessionAndItsLocks) {
    auto o = options();
    // An idle-in-transaction timeout of one second for company 7's sessions.
    o.idleInTransactionSeconds = 1;
    CompanyCreator(conn()).create(o);
    auto company = logIn(7);
    // The transaction stays open after the LOCK, and the session then sits idle inside it.
    db::Transaction held(*company);
    Query(*company, "LOCK TABLE StockOrderItem IN ACCESS EXCLUSIVE MODE").exec();

    // Far longer than the idle time: waiting it out is no race.
    db::Transaction other(conn());
    // SET LOCAL holds only within this transaction; 60 s of waiting leaves ample room for the
    // one-second idle timeout to end the other session and free the lock.
    Query(conn(), "SET LOCAL lock_timeout = '60s'").exec();
    EXPECT_NO_THROW(Query(conn(), "LOCK TABLE StockOrderItem IN ACCESS EXCLUSIVE MODE").exec());
    other.rollback();
    // The server has ended the company's session, so any further query on it throws.
    EXPECT_THROW(Query(*company, "SELECT 1").exec(), db::Error) << "the idle session is ended";
}

// Any role can take the schema's version lock, and a company role can lock the tables it writes: the
// creator waits for such a lock only as long as it is told, then stops in words, having written
// nothing and left its connection's own lock timeout as it was; once the lock is free it succeeds.
TEST_P(CompanyRoleTest, LocksOtherSessionsHoldStopTheCreatorInWordsAfterItsWait) {
    CompanyCreator(conn()).create(options());
    // The admin connection's lock_timeout, to check that the creator puts it back after each
    // failure.
    const QString before = Query(conn(), "SHOW lock_timeout").scalar().toString();
    struct Case {
        const char* name;
        bool inTransaction;
        const char* lock;
    };
    const Case cases[] = {
        {"the schema's version lock", false,
         "SELECT pg_advisory_lock(hashtext(current_schema() || '.SchemaVersion'))"},
        {"a table the schema's apply changes", true, "LOCK TABLE StockOrderItem IN ACCESS EXCLUSIVE MODE"},
    };
    auto eight = options();
    eight.compId = 8;
    eight.roleName = tdb->companyRole() + QStringLiteral("_eight");
    // A one-second wait, so each case fails quickly and the message names 1 second.
    eight.lockWaitSeconds = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new company session per case; it is destroyed at the end of the iteration, which frees
        // its lock.
        auto company = logIn(7);
        // LOCK TABLE works only inside a transaction block, so only that case opens one. Declared
        // after the connection, the transaction is destroyed before it.
        std::optional<db::Transaction> held;
        if (c.inTransaction)
            held.emplace(*company);
        Query(*company, c.lock).exec();
        try {
            CompanyCreator(conn()).create(eight);
            ADD_FAILURE() << "created while the lock was held";
        } catch (const db::Error& e) {
            // The error has the LockTimeout kind, and its text reports the one-second wait and
            // that no company was created.
            EXPECT_EQ(e.kind(), db::ErrorKind::LockTimeout);
            EXPECT_TRUE(e.text().contains(QStringLiteral("等待 1 秒后仍未释放，企业未创建"))) << e.what();
        }
        // Nothing is written: no Company row, no role, the connection's lock timeout as it was,
        // and no transaction left open.
        EXPECT_EQ(count("Company", 8), 0);
        EXPECT_FALSE(Query(conn(), "SELECT 1 FROM pg_roles WHERE rolname = :R")
                         .bind("R", eight.roleName)
                         .scalar()
                         .isValid());
        EXPECT_EQ(Query(conn(), "SHOW lock_timeout").scalar().toString(), before);
        EXPECT_FALSE(conn().inTransaction());
    }
    // With both locks released, the same options now succeed.
    EXPECT_EQ(CompanyCreator(conn()).create(eight), 8);
}

// The schema's apply grants every company role again; the roles of companies made before a limit
// existed get its default there, and a limit a role has keeps its value.
TEST_P(CompanyRoleTest, RolesOfEarlierCompaniesGetTheLimitsTheyLackAndKeepTheirOwn) {
    CompanyCreator(conn()).create(options());
    const QString seven = value("SELECT RoleName FROM CompanyRole WHERE CompID = :C", 7).toString();
    // Makes company 7's role look like one from before the limits: no settings, unlimited
    // connections, and a statement timeout of its own of 90 s.
    Query(conn(), QStringLiteral("ALTER ROLE %1 RESET ALL").arg(seven)).exec();
    Query(conn(), QStringLiteral("ALTER ROLE %1 CONNECTION LIMIT -1").arg(seven)).exec();
    Query(conn(), QStringLiteral("ALTER ROLE %1 SET statement_timeout = '90s'").arg(seven)).exec();

    auto eight = options();
    eight.compId = 8;
    eight.roleName = tdb->companyRole() + QStringLiteral("_eight");
    eight.idleInTransactionSeconds = 9; // the new company's own choice, not the earlier one's
    CompanyCreator creator(conn());
    creator.create(eight);
    // completedRoles names the roles whose missing limits this create filled in: only company 7's.
    EXPECT_EQ(creator.completedRoles(), QStringList{seven});

    QStringList settings = roleSettings(seven);
    settings.sort();
    // Company 7 gets the default idle and lock timeouts, not company 8's 9 s, and keeps its own 90
    // s.
    EXPECT_EQ(settings, (QStringList{"idle_in_transaction_session_timeout=60s", "lock_timeout=15s",
                                     "statement_timeout=90s"}));
    EXPECT_EQ(value("SELECT rolconnlimit FROM pg_roles WHERE rolname = (SELECT RoleName FROM CompanyRole "
                    "WHERE CompID = :C)",
                    7)
                  .toInt(),
              CompanyCreator::kDefaultConnectionLimit);

    // A later creator finds every role complete, so its list is empty.
    CompanyCreator again(conn());
    auto nine = eight;
    nine.compId = 9;
    nine.roleName = tdb->companyRole() + QStringLiteral("_nine");
    again.create(nine);
    EXPECT_TRUE(again.completedRoles().isEmpty()) << "nothing left to complete";
}

// A company that trusts no other gets a database of its own: made with its schema where they do not
// exist, used as it stands where they do, and the company made in it as anywhere else.
TEST_P(CompanyRoleTest, ACompanyThatSharesWithNoOtherGetsADatabaseOfItsOwn) {
    // A database of its own, named after the test's role, with a schema other than the shared one.
    db::ConnectionParams p = conn().params();
    p.database = tdb->companyRole() + QStringLiteral("_own");
    p.schema = QStringLiteral("shop");
    auto o = options();
    o.roleName = tdb->companyRole() + QStringLiteral("_own7");
    // Runs at scope exit, after the inner block has closed its connection to the database, since
    // PostgreSQL will not drop a database that has sessions.
    const auto dropDatabase = qScopeGuard([&] {
        db::Connection server;
        server.open(conn().params());
        Query(server, QStringLiteral("DROP DATABASE IF EXISTS %1").arg(p.database)).exec();
        Query(server, QStringLiteral("DROP ROLE IF EXISTS %1").arg(o.roleName)).exec();
    });
    // createDatabase returns true when it made the database and false when the database already
    // existed.
    EXPECT_TRUE(CompanyCreator::createDatabase(p));
    EXPECT_FALSE(CompanyCreator::createDatabase(p)) << "an existing database is used as it stands";
    {
        db::Connection own;
        own.open(p);
        EXPECT_EQ(CompanyCreator(own).create(o), 7);
        EXPECT_EQ(Query(own, "SELECT current_database() || '.' || current_schema()").scalar().toString(),
                  p.database + ".shop");
        EXPECT_EQ(Query(own, "SELECT RoleName FROM CompanyRole").scalar().toString(), o.roleName);
    }
    // The shared schema got no tables: everything went into the company's own database.
    EXPECT_EQ(
        Query(conn(), "SELECT COUNT(*) FROM pg_tables WHERE schemaname = current_schema()").scalar().toInt(),
        0)
        << "the shared database is left alone";

    // Names with a space or a semicolon are refused, and no database of that name exists
    // afterwards.
    for (const char* name : {"Shop A", "shop;drop"}) {
        SCOPED_TRACE(name);
        db::ConnectionParams bad = p;
        bad.database = QString::fromUtf8(name);
        EXPECT_THROW(CompanyCreator::createDatabase(bad), db::Error);
        EXPECT_FALSE(Query(conn(), "SELECT 1 FROM pg_database WHERE datname = :N")
                         .bind("N", bad.database)
                         .scalar()
                         .isValid());
    }
}

TEST_P(CompanyRoleTest, AnExistingRoleOrABadRolePasswordWritesNothing) {
    struct Case {
        const char* name;
        void (*change)(CompanyCreator::Options&, const QString& existing);
    };
    // Each case breaks one role option: a name taken or needing quotes, a missing or short
    // password, or a limit, timeout or wait of 0, below 0 or above a day (86401 s).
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
        {"no idle timeout",
         [](CompanyCreator::Options& o, const QString&) { o.idleInTransactionSeconds = 0; }},
        {"an idle timeout beyond a day",
         [](CompanyCreator::Options& o, const QString&) { o.idleInTransactionSeconds = 86401; }},
        {"no wait for locks", [](CompanyCreator::Options& o, const QString&) { o.lockWaitSeconds = 0; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto o = options();
        c.change(o, tdb->companyRole());
        // Every case must throw before anything is written: no Company row and no CompanyRole row
        // for 7.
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

// Fifty passwords of 12 ASCII letters and digits without 0, O, 1, l and I; all fifty must differ.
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
    // With --password-stdin the command reads the password from standard input instead of the
    // argument list.
    process.start(VT_CREATE_COMPANY,
                  {"--db", "DRIVER=QSQLITE;DataBase=" + file, "--comp-id", "7", "--password-stdin"});
    ASSERT_TRUE(process.waitForStarted());
    // The line end is dropped while the inner space and the non-ASCII letter stay part of the
    // password, as the check below shows.
    process.write("pä ss\r\n");
    // Closing the write channel gives the program end-of-file after the one line.
    process.closeWriteChannel();
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    // The output holds no password line, since none was generated.
    EXPECT_FALSE(out.contains(QStringLiteral("密码"))) << out.toStdString();

    db::ConnectionParams p;
    p.database = file;
    db::Connection conn;
    conn.open(p);
    EXPECT_TRUE(PasswordHash::Verify(
        Query(conn, "SELECT PERSON_PASSWORD FROM PERSON WHERE CompID = 7").scalar().toString(),
        QStringLiteral("ADMIN"), QStringLiteral("pä ss")));
    // Without a shop ID the head shop is "0001".
    EXPECT_EQ(Query(conn, "SELECT DeptID FROM Dept WHERE CompID = 7").scalar().toString(), "0001");

    QProcess both;
    // Giving both --password and --password-stdin is a usage error and exits with 2.
    both.start(VT_CREATE_COMPANY, {"--db", "DRIVER=QSQLITE;DataBase=" + file, "--comp-id", "8", "--password",
                                   "x", "--password-stdin"});
    ASSERT_TRUE(both.waitForFinished(60000));
    EXPECT_EQ(both.exitCode(), 2);
}

// The role's limits, the wait for locks and a database of its own are PostgreSQL's: on SQLite the
// command refuses them before it touches the file.
TEST(CreateCompanyCommand, RefusesPostgreSqlOptionsOnSqlite) {
    QTemporaryDir dir;
    const QString file = dir.filePath("vt.db");
    // Each PostgreSQL-only option on its own, added to an otherwise valid SQLite command.
    const QStringList options[] = {{"--connection-limit", "5"},  {"--lock-timeout", "5"},
                                   {"--statement-timeout", "5"}, {"--idle-in-transaction-timeout", "5"},
                                   {"--lock-wait", "5"},         {"--create-database"},
                                   {"--role", "shop_role"}};
    for (const QStringList& option : options) {
        SCOPED_TRACE(option.first().toStdString());
        QProcess process;
        process.start(VT_CREATE_COMPANY,
                      QStringList{"--db", "DRIVER=QSQLITE;DataBase=" + file, "--password", "x"} + option);
        ASSERT_TRUE(process.waitForFinished(60000));
        EXPECT_EQ(process.exitCode(), 2);
        EXPECT_TRUE(QString::fromUtf8(process.readAllStandardError()).contains("只用于 PostgreSQL"));
        // The refusal comes before the file is opened, so the file is never created.
        EXPECT_FALSE(QFileInfo::exists(file));
    }
}

// A file that holds another program's data is refused in words and left as it was; an empty file is
// a new database.
TEST(CreateCompanyCommand, WritesOnlyANewFileOrThisSystemsDatabase) {
    QTemporaryDir dir;
    for (const testsupport::ForeignFile& file : testsupport::makeForeignFiles(dir.path())) {
        SCOPED_TRACE(file.name.toStdString());
        QProcess process;
        process.start(VT_CREATE_COMPANY, {"--db", "DRIVER=QSQLITE;DataBase=" + file.path, "--password", "x"});
        ASSERT_TRUE(process.waitForFinished(60000));
        const QString err = QString::fromUtf8(process.readAllStandardError());
        // An empty file is accepted as a new database; every other foreign file exits with 1, its
        // path appears in the message, and the file keeps its bytes.
        if (file.bytes.isEmpty()) {
            EXPECT_EQ(process.exitCode(), 0) << err.toStdString();
            continue;
        }
        EXPECT_EQ(process.exitCode(), 1);
        EXPECT_TRUE(err.contains(file.path) && err.contains(QStringLiteral("不是本系统")))
            << err.toStdString();
        EXPECT_TRUE(file.unchanged());
    }
}

INSTANTIATE_TEST_SUITE_P(PostgreSQL, CompanyRoleTest,
                         testing::ValuesIn(testsupport::enginesOnly(Engine::PostgreSQL)),
                         testsupport::engineName);

} // namespace
