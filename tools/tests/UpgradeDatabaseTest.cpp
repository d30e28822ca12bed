#include "CompanyCreator.h"
#include "Connection.h"
#include "DbError.h"
#include "ForeignFiles.h"
#include "PreviousSchema.h"
#include "QtPrinters.h"
#include "Query.h"
#include "Schema.h"
#include "StatementFault.h"
#include "TestDatabase.h"
#include "Transaction.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <functional>
#include <optional>

using db::Engine;
using db::Query;

namespace {

const char kRolePassword[] = "Role-pass-123";

// What one run of upgrade_database said.
struct CommandRun {
    int exitCode = -1;
    QString out;
    QString err;
};

CommandRun runUpgradeCommand(const QStringList& arguments) {
    QProcess process;
    process.start(VT_UPGRADE_DATABASE, arguments);
    CommandRun run;
    if (!process.waitForFinished(300000))
        return run;
    run.exitCode = process.exitCode();
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// Two demonstration companies made as create_company makes them, on a database the test then turns
// into one of the schema's previous version.
class UpgradeDatabaseTest : public testing::TestWithParam<Engine> {
protected:
    void SetUp() override { tdb = std::make_unique<testsupport::TestDatabase>(GetParam()); }
    // The administration role (on SQLite the one connection).
    db::Connection& owner() { return tdb->admin(); }
    void makeCompanies() {
        for (const qint64 compId : {1000, 2000}) {
            CompanyCreator::Options o;
            o.compId = compId;
            o.password = QStringLiteral("s3cret");
            o.rolePassword = QString::fromLatin1(kRolePassword);
            o.demoData = true;
            CompanyCreator(owner()).create(o);
        }
    }
    // What the command is given to reach the database as the administration role.
    QStringList ownerArguments() { return {"--db", tdb->adminParams().toString()}; }
    QString roleOf(qint64 compId) {
        return Query(owner(), "SELECT RoleName FROM CompanyRole WHERE CompID = :C")
            .bind("C", compId)
            .scalar()
            .toString();
    }
    std::unique_ptr<db::Connection> logIn(qint64 compId) {
        db::ConnectionParams p = tdb->adminParams();
        p.user = roleOf(compId);
        p.password = QString::fromLatin1(kRolePassword);
        auto company = std::make_unique<db::Connection>();
        company->open(p);
        return company;
    }
    // A company role's connection limit and the settings its sessions start with.
    QString roleLimits(const QString& role) {
        return Query(owner(),
                     R"(SELECT r.rolconnlimit || ' ' || coalesce(array_to_string(s.setconfig, ','), '')
                FROM pg_roles r
                LEFT JOIN pg_db_role_setting s ON s.setrole = r.oid AND s.setdatabase = 0
                WHERE r.rolname = :R)")
            .bind("R", role)
            .scalar()
            .toString();
    }
    // What the schema's definitions are now: SQLite counts every change of them; on PostgreSQL
    // every object made again gets another number, and the company roles' limits are the server's.
    QString definitions() {
        if (owner().engine() == Engine::SQLite)
            return Query(owner(), "PRAGMA schema_version").scalar().toString();
        QString text = Query(owner(), R"(SELECT string_agg(d, E'\n' ORDER BY d) FROM (
                SELECT 'class ' || c.relname || ' ' || c.oid || ' ' || coalesce(c.relacl::text, '') AS d
                FROM pg_class c WHERE c.relnamespace = current_schema()::regnamespace
                UNION ALL SELECT 'function ' || p.proname || ' ' || p.oid
                FROM pg_proc p WHERE p.pronamespace = current_schema()::regnamespace
                UNION ALL SELECT 'trigger ' || t.tgname || ' ' || t.oid
                FROM pg_trigger t JOIN pg_class c ON c.oid = t.tgrelid
                WHERE c.relnamespace = current_schema()::regnamespace
                UNION ALL SELECT 'policy ' || p.polname || ' ' || p.oid
                FROM pg_policy p JOIN pg_class c ON c.oid = p.polrelid
                WHERE c.relnamespace = current_schema()::regnamespace) x)")
                           .scalar()
                           .toString();
        if (!owner().tableColumns(QStringLiteral("CompanyRole")).isEmpty())
            for (const qint64 compId : {1000, 2000})
                text += QStringLiteral("\nrole %1 %2").arg(compId).arg(roleLimits(roleOf(compId)));
        return text;
    }
    // Whether the database refuses a statement (which is rolled back either way).
    bool refused(const char* statement) {
        db::Transaction probe(owner());
        try {
            Query(owner(), QString::fromUtf8(statement)).exec();
            return false;
        } catch (const db::Error&) {
            return true;
        }
    }
    // What the latest version brought: a written row refers to a row that is there, a company keeps
    // its last manager. Neither holds on the version before.
    QList<bool> newRulesHold() {
        return {refused("INSERT INTO SettleBill (CompID, BillID, PersonID) VALUES (1000, 902, 'GONE')"),
                refused("UPDATE PERSON SET PERSON_ISMANAGER = 'N' WHERE CompID = 1000")};
    }

    std::unique_ptr<testsupport::TestDatabase> tdb;
};

// After the program is updated, the command brings the database of the version before up to date:
// every row of every company as it was, the schema the program's own; run again, it changes nothing.
// Rows the version before let refer to rows that are gone (a bill of a person deleted meanwhile, a
// work order of a vehicle deleted) are kept as they are, and the command says how many per table.
TEST_P(UpgradeDatabaseTest, BringsThePreviousVersionUpToDateKeepingEveryRowAndThenChangesNothing) {
    makeCompanies();
    testsupport::revertToPreviousSchema(owner());
    ASSERT_NE(testsupport::missingFromLatestSchema(owner()), QStringList());
    ASSERT_EQ(newRulesHold(), QList<bool>({false, false}));
    Query(owner(), "INSERT INTO SettleBill (CompID, BillID, PersonID, VehicleID) VALUES "
                   "(1000, 900, 'GONE', NULL), (1000, 901, 'GONE', 999), (2000, 900, NULL, 999)")
        .exec();
    Query(owner(), "INSERT INTO WorkOrder (CompID, OrderID, VehicleID) VALUES (2000, 900, 999)").exec();
    const testsupport::DatabaseSnapshot previous(owner());

    const CommandRun first = runUpgradeCommand(ownerArguments());
    ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();
    EXPECT_EQ(first.out.trimmed().split(u'\n'),
              QStringList({QStringLiteral("数据库已从结构版本 %1 升级到 %2。")
                               .arg(schema::programVersion() - 1)
                               .arg(schema::programVersion()),
                           QStringLiteral("表 SettleBill：3 行所引用的记录已不存在，已原样保留。"),
                           QStringLiteral("表 WorkOrder：1 行所引用的记录已不存在，已原样保留。")}))
        << first.out.toStdString();
    owner().clearMetadataCache();
    EXPECT_EQ(testsupport::missingFromLatestSchema(owner()), QStringList());
    const testsupport::DatabaseSnapshot upgraded(owner());
    EXPECT_EQ(upgraded.changedTables(previous), QStringList{"schemaversion"})
        << upgraded.differences(previous).join(u'\n').toStdString();

    EXPECT_EQ(newRulesHold(), QList<bool>({true, true}));
    // A company's own role logs in on the program's schema, whose references hold for its rows too.
    if (GetParam() == Engine::PostgreSQL) {
        auto company = logIn(1000);
        EXPECT_NO_THROW(schema::requireCurrent(*company));
        try {
            Query(*company, "INSERT INTO SettleBill (CompID, BillID, PersonID) VALUES (1000, 902, 'GONE')")
                .exec();
            ADD_FAILURE() << "a bill of a person that is not there was written";
        } catch (const db::Error& e) {
            EXPECT_EQ(e.kind(), db::ErrorKind::ReferenceMissing) << e.text().toStdString();
        }
    }

    const QString before = definitions();
    const CommandRun second = runUpgradeCommand(ownerArguments());
    ASSERT_EQ(second.exitCode, 0) << second.err.toStdString();
    EXPECT_EQ(second.out.trimmed(),
              QStringLiteral("数据库已是本程序的结构版本（%1），无需升级。").arg(schema::programVersion()));
    EXPECT_EQ(testsupport::DatabaseSnapshot(owner()).differences(upgraded), QStringList());
    EXPECT_EQ(definitions(), before);
}

// What the command cannot bring up to date it refuses in words, and leaves as it was.
TEST_P(UpgradeDatabaseTest, RefusesWhatItCannotUpgradeInWordsChangingNothing) {
    struct Case {
        const char* name;
        std::optional<Engine> only;
        // Prepares the database; answers the arguments the command gets.
        std::function<QStringList()> prepare;
        const char* words;
    };
    const Case cases[] = {
        {"a database newer than the program", std::nullopt,
         [this] {
             makeCompanies();
             Query(owner(), "UPDATE SchemaVersion SET Version = Version + 1").exec();
             return ownerArguments();
         },
         "比本程序"},
        {"a database without the system's tables", std::nullopt, [this] { return ownerArguments(); },
         "没有本系统的数据表"},
        {"a file that is not there", Engine::SQLite,
         [this] {
             return QStringList{"--db", "DRIVER=QSQLITE;DataBase=" + tdb->adminParams().database + ".none"};
         },
         "数据库文件不存在"},
        {"a database that does not exist", Engine::PostgreSQL,
         [this] {
             db::ConnectionParams p = tdb->adminParams();
             p.database += "_none";
             return QStringList{"--db", p.toString()};
         },
         "数据库服务器上没有连接参数所指的数据库"},
        {"a company's role", Engine::PostgreSQL,
         [this] {
             makeCompanies();
             testsupport::revertToPreviousSchema(owner());
             db::ConnectionParams p = tdb->adminParams();
             p.user = roleOf(1000);
             p.password = QString::fromLatin1(kRolePassword);
             return QStringList{"--db", p.toString()};
         },
         "须以管理角色"},
    };
    for (const Case& c : cases) {
        if (c.only && *c.only != GetParam())
            continue;
        SCOPED_TRACE(c.name);
        SetUp();
        const QStringList arguments = c.prepare();
        const int version = schema::databaseVersion(owner());
        const testsupport::DatabaseSnapshot before(owner());
        const QString definitionsBefore = definitions();
        const CommandRun run = runUpgradeCommand(arguments);
        EXPECT_EQ(run.exitCode, 1) << run.out.toStdString();
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.words))) << run.err.toStdString();
        EXPECT_EQ(schema::databaseVersion(owner()), version);
        EXPECT_EQ(testsupport::DatabaseSnapshot(owner()).differences(before), QStringList());
        EXPECT_EQ(definitions(), definitionsBefore);
        if (GetParam() == Engine::SQLite)
            EXPECT_FALSE(QFileInfo::exists(tdb->adminParams().database + ".none"));
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, UpgradeDatabaseTest, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);

// The company roles and the server's locks are PostgreSQL's.
class UpgradeDatabaseServerTest : public UpgradeDatabaseTest {};

// The roles of companies made before a limit existed get its default, as create_company gives it, and
// the command names them; a limit a role has keeps its value.
TEST_P(UpgradeDatabaseServerTest, CompanyRolesGetTheLimitsTheyLack) {
    makeCompanies();
    const QString first = roleOf(1000);
    Query(owner(), QStringLiteral("ALTER ROLE %1 RESET ALL").arg(first)).exec();
    Query(owner(), QStringLiteral("ALTER ROLE %1 SET statement_timeout = '90s'").arg(first)).exec();
    const QString second = roleLimits(roleOf(2000));

    const CommandRun run = runUpgradeCommand(ownerArguments());
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains(CompanyCreator::completedRoleText(first))) << run.out.toStdString();
    EXPECT_FALSE(run.out.contains(roleOf(2000))) << run.out.toStdString();
    auto company = logIn(1000);
    EXPECT_EQ(Query(*company, "SHOW lock_timeout").scalar().toString(), "15s");
    EXPECT_EQ(Query(*company, "SHOW statement_timeout").scalar().toString(), "90s");
    EXPECT_EQ(Query(*company, "SHOW idle_in_transaction_session_timeout").scalar().toString(), "1min");
    EXPECT_EQ(roleLimits(roleOf(2000)), second);
}

// A lock another session holds on what the upgrade changes stops it after its wait, in words, with
// the database still at its version; once the lock is gone the upgrade goes through.
TEST_P(UpgradeDatabaseServerTest, ALockHeldElsewhereStopsItAfterItsWaitChangingNothing) {
    makeCompanies();
    testsupport::revertToPreviousSchema(owner());
    const int previous = schema::programVersion() - 1;
    {
        auto company = logIn(1000);
        db::Transaction held(*company);
        Query(*company, "LOCK TABLE StockOrderItem IN ACCESS SHARE MODE").exec();
        const CommandRun run = runUpgradeCommand(ownerArguments() + QStringList{"--lock-wait", "1"});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.err.contains(QStringLiteral("等待 1 秒后仍未释放，数据库未升级")))
            << run.err.toStdString();
        EXPECT_EQ(schema::databaseVersion(owner()), previous);
    }
    const CommandRun run = runUpgradeCommand(ownerArguments() + QStringList{"--lock-wait", "1"});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(testsupport::missingFromLatestSchema(owner()), QStringList());
}

INSTANTIATE_TEST_SUITE_P(PostgreSQL, UpgradeDatabaseServerTest,
                         testing::ValuesIn(testsupport::enginesOnly(Engine::PostgreSQL)),
                         testsupport::engineName);

// What is PostgreSQL's the command refuses on a file before it opens it.
TEST(UpgradeDatabaseCommand, RefusesTheLockWaitOnSqliteWithoutOpeningTheFile) {
    QTemporaryDir dir;
    const QString file = dir.filePath("vt.db");
    const CommandRun run = runUpgradeCommand({"--db", "DRIVER=QSQLITE;DataBase=" + file, "--lock-wait", "5"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.err.contains(QStringLiteral("只用于 PostgreSQL"))) << run.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(file));
}

// A file that is not this system's database is refused in words before anything is written to it:
// its bytes stay as they were, and no journal or log is made beside it.
TEST(UpgradeDatabaseCommand, RefusesAFileThatIsNotThisSystemsDatabaseWritingNothing) {
    QTemporaryDir dir;
    for (const testsupport::ForeignFile& file : testsupport::makeForeignFiles(dir.path())) {
        SCOPED_TRACE(file.name.toStdString());
        const CommandRun run = runUpgradeCommand({"--db", "DRIVER=QSQLITE;DataBase=" + file.path});
        EXPECT_EQ(run.exitCode, 1) << run.out.toStdString();
        EXPECT_TRUE(run.err.contains(file.path)) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QStringLiteral("不是本系统"))) << run.err.toStdString();
        EXPECT_TRUE(file.unchanged());
    }
}

} // namespace
