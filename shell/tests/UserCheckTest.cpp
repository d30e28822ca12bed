/*
 * Tests the user check behind the login and the login controller around it, on every engine
 * testsupport::engines() yields. seed fills depots, departments and a range of people; each test
 * builds its own TestDatabase for company 1000 and applies the schema before seeding. The tests
 * cover which company, user and password combinations pass and which message refuses the rest, how
 * an older password digest is replaced at login, and which session fields a successful check
 * fills. They also run the controller flow through a login peer, including refusals for another
 * schema version and for files that are not this system's database.
 */
#include "UserCheck.h"

#include "ConfigIni.h"
#include "Connection.h"
#include "DbError.h"
#include "DigestPassword.h"
#include "ForeignFiles.h"
#include "LoginController.h"
#include "LoginParameters.h"
#include "LoginPeer.h"
#include "PasswordHash.h"
#include "PreviousSchema.h"
#include "QtPrinters.h"
#include "Query.h"
#include "Schema.h"
#include "StatementFault.h"
#include "TestDatabase.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Disabled, non-system, unknown, other-company and non-numeric-company logins all get the same
// text.
const QString kNoUser = QStringLiteral("该用户不存在或已经被停用！");
const QString kWrongPassword = QStringLiteral("用户名或密码错误,请核实！");

// A company 1000 with its shop 01 and depot 5, a department 99 without a depot, and users of every
// kind; company 2000 has an ADMIN of its own with another password.
void seed(db::Connection& conn) {
    // Department 99 has a NULL depot, which leaves depotId empty after its user logs in.
    db::Query(
        conn,
        "INSERT INTO Depot (CompID, DepotID, DepotName) VALUES (1000, 5, '主仓库'), (2000, 7, '别家仓库')")
        .exec();
    db::Query(conn, "INSERT INTO Dept (CompID, DeptID, DeptName, DepotID) VALUES (1000, '01', '总店', 5), "
                    "(1000, '99', '后勤部', NULL), (2000, '01', '别家', 7)")
        .exec();
    struct Person {
        qint64 comp;
        QString id;
        QString name;
        QVariant sysUser;
        QString password;
        QVariant disabled;
        QVariant manager;
        QString dept;
    };
    // Each row tests one rule: STOP is disabled, CLERK is not a system user, NULLS has null flags,
    // 张三 has a non-ASCII ID and password, company 2000 has its own ADMIN with another password,
    // NEWFORM stores the current form, and NOPW has an empty password.
    const Person people[] = {
        {1000, "ADMIN", "管理员", "Y", "secret", "N", "Y", "01"},
        {1000, "STOP", "停用者", "Y", "secret", "Y", "N", "01"},
        {1000, "CLERK", "职员", "N", "secret", "N", "N", "01"},
        {1000, "NULLS", "无标志", "Y", "pw", QVariant(), QVariant(), "99"},
        {1000, "张三", "张三", "Y", "密码", "N", "N", "01"},
        {2000, "ADMIN", "别家管理员", "Y", "other", "N", "Y", "01"},
        {1000, "NEWFORM", "新式", "Y", "pbkdf2", "N", "N", "01"},
        {1000, "NOPW", "无密码", "Y", "", "N", "N", "01"},
    };
    for (const Person& p : people) {
        db::Query q(conn,
                    "INSERT INTO PERSON (CompID, PERSON_ID, PERSON_NAME, PERSON_SYSUSER, PERSON_PASSWORD, "
                    "PERSON_TY, PERSON_ISMANAGER, PERSON_RZBM) "
                    "VALUES (:C, :I, :N, :S, :P, :T, :M, :D)");
        q.bind("C", p.comp).bind("I", p.id).bind("N", p.name).bind("S", p.sysUser);
        // NEWFORM keeps the current salted form, everyone else the older digest.
        q.bind("P", p.id == QLatin1String("NEWFORM") ? PasswordHash::Make(p.password)
                                                     : DigestPassword(p.id + p.password))
            .bind("T", p.disabled)
            .bind("M", p.manager)
            .bind("D", p.dept);
        q.exec();
    }
}

struct CheckCase {
    const char* name;
    QString compId;
    QString userId;
    QString password;
    QString message; // empty: the login succeeds
};

class UserCheckTest : public testing::TestWithParam<std::tuple<db::Engine, CheckCase>> {
protected:
    void SetUp() override {
        // Seeding goes through admin(), and the checks run through conn().
        database = std::make_unique<testsupport::TestDatabase>(std::get<0>(GetParam()), 1000);
        database->applySchema();
        seed(database->admin());
    }
    std::unique_ptr<testsupport::TestDatabase> database;
};

TEST_P(UserCheckTest, ChecksExistenceStateAndDigest) {
    const CheckCase& c = std::get<1>(GetParam());
    LoginSession session;
    const LoginOutcome outcome =
        UserCheck::CheckUser(database->conn(), c.compId, c.userId, c.password, &session);
    // On success the session carries company 1000 and the ASCII-upper-cased ID. A refusal is
    // always a balloon at edtUserID and leaves the session's userId empty.
    if (c.message.isEmpty()) {
        EXPECT_TRUE(outcome.ok()) << outcome.text.toStdString();
        EXPECT_EQ(session.compId, 1000);
        // UpperAscii turns "admin" into "ADMIN" and leaves "张三" as it is.
        EXPECT_EQ(session.userId, UserCheck::UpperAscii(c.userId));
        EXPECT_TRUE(session.serverTime.isValid());
    } else {
        EXPECT_EQ(outcome.kind, LoginOutcome::Kind::Balloon);
        EXPECT_EQ(outcome.field, "edtUserID");
        EXPECT_EQ(outcome.text, c.message);
        EXPECT_EQ(session.userId, "");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Users, UserCheckTest,
    testing::Combine(
        testing::ValuesIn(testsupport::engines()),
        testing::Values(CheckCase{"Manager", "1000", "ADMIN", "secret", ""},
                        CheckCase{"LowerCaseUserId", "1000", "admin", "secret", ""},
                        CheckCase{"MissingFlagsCountAsNo", "1000", "nulls", "pw", ""},
                        CheckCase{"OnlyAsciiLettersAreUpperCased", "1000", "张三", "密码", ""},
                        CheckCase{"DisabledUser", "1000", "stop", "secret", kNoUser},
                        CheckCase{"NotASystemUser", "1000", "clerk", "secret", kNoUser},
                        CheckCase{"UnknownUser", "1000", "nobody", "secret", kNoUser},
                        CheckCase{"OtherCompanysUser", "3000", "admin", "secret", kNoUser},
                        CheckCase{"CompanyNotANumber", "x", "admin", "secret", kNoUser},
                        CheckCase{"WrongPassword", "1000", "admin", "wrong", kWrongPassword},
                        CheckCase{"PasswordIsCaseSensitive", "1000", "admin", "SECRET", kWrongPassword},
                        CheckCase{"PasswordOfTheOtherCompany", "1000", "admin", "other", kWrongPassword},
                        CheckCase{"CurrentForm", "1000", "newform", "pbkdf2", ""},
                        CheckCase{"CurrentFormWrongPassword", "1000", "newform", "pbkdf3", kWrongPassword},
                        // The older digest of the ID alone: a user who never had a password.
                        CheckCase{"EmptyPasswordNeverLogsIn", "1000", "nopw", "", kWrongPassword})),
    [](const testing::TestParamInfo<std::tuple<db::Engine, CheckCase>>& info) {
        // Test names join the engine and the case, for example SQLite_Manager.
        return (std::get<0>(info.param) == db::Engine::SQLite ? std::string("SQLite_")
                                                              : std::string("PostgreSQL_")) +
               std::get<1>(info.param).name;
    });

class PasswordUpgrade : public testing::TestWithParam<db::Engine> {};

TEST_P(PasswordUpgrade, AnOlderDigestIsReplacedAtLoginAndKeepsWorking) {
    testsupport::TestDatabase database(GetParam(), 1000);
    database.applySchema();
    seed(database.admin());
    // Re-reads the stored value on each call, so it reflects what the last login wrote.
    auto stored = [&] {
        return db::Query(database.conn(),
                         "SELECT PERSON_PASSWORD FROM PERSON WHERE CompID = 1000 AND PERSON_ID = 'ADMIN'")
            .scalar()
            .toString();
    };
    // Precondition: the seeded value is still the older digest.
    ASSERT_FALSE(PasswordHash::IsCurrentForm(stored()));
    LoginSession session;
    ASSERT_TRUE(UserCheck::CheckUser(database.conn(), "1000", "admin", "secret", &session).ok());
    const QString upgraded = stored();
    EXPECT_TRUE(PasswordHash::IsCurrentForm(upgraded)) << upgraded.toStdString();
    // The other company's ADMIN keeps its own value.
    EXPECT_EQ(db::Query(database.admin(),
                        "SELECT PERSON_PASSWORD FROM PERSON WHERE CompID = 2000 AND PERSON_ID = 'ADMIN'")
                  .scalar()
                  .toString(),
              DigestPassword("ADMINother"));
    // The new value logs in, the next login leaves it as it is, a wrong password stays refused.
    EXPECT_TRUE(UserCheck::CheckUser(database.conn(), "1000", "ADMIN", "secret", &session).ok());
    // A login with the current form does not rewrite it, so the salted value stays the same.
    EXPECT_EQ(stored(), upgraded);
    EXPECT_FALSE(UserCheck::CheckUser(database.conn(), "1000", "ADMIN", "secreT", &session).ok());
}

TEST_P(PasswordUpgrade, AValueChangedMeanwhileIsNotOverwritten) {
    testsupport::TestDatabase database(GetParam(), 1000);
    database.applySchema();
    seed(database.admin());
    const QString old = DigestPassword("ADMINsecret");
    db::Query(database.conn(), "UPDATE PERSON SET PERSON_PASSWORD = 'changed' WHERE PERSON_ID = 'ADMIN' "
                               "AND CompID = 1000")
        .exec();
    // The row was changed after the old digest was read. Because the upgrade is given the old
    // value, it leaves the changed row alone.
    UserCheck::UpgradePassword(database.conn(), 1000, "ADMIN", old, "secret");
    EXPECT_EQ(db::Query(database.conn(),
                        "SELECT PERSON_PASSWORD FROM PERSON WHERE CompID = 1000 AND PERSON_ID = 'ADMIN'")
                  .scalar()
                  .toString(),
              "changed");
}

INSTANTIATE_TEST_SUITE_P(Engines, PasswordUpgrade, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);

class LoginSessionValues : public testing::TestWithParam<db::Engine> {};

TEST_P(LoginSessionValues, CarryShopDepotAndManagerFlag) {
    testsupport::TestDatabase database(GetParam(), 1000);
    database.applySchema();
    seed(database.admin());
    LoginSession s;
    ASSERT_TRUE(UserCheck::CheckUser(database.conn(), "1000", "admin", "secret", &s).ok());
    EXPECT_EQ(s.userName, "管理员");
    // Flags are text: the manager flag is "Y" or "N", and the depot ID 5 arrives as "5".
    EXPECT_EQ(s.isManager, "Y");
    EXPECT_EQ(s.deptId, "01");
    EXPECT_EQ(s.deptName, "总店");
    EXPECT_EQ(s.depotId, "5");
    EXPECT_EQ(s.depotName, "主仓库");
    // The same session is reused. The second login overwrites every field checked below, including
    // the depot ID, which it clears.
    ASSERT_TRUE(UserCheck::CheckUser(database.conn(), "1000", "nulls", "pw", &s).ok());
    EXPECT_EQ(s.isManager, "N");
    EXPECT_EQ(s.deptId, "99");
    EXPECT_EQ(s.deptName, "后勤部");
    EXPECT_EQ(s.depotId, "");
}

INSTANTIATE_TEST_SUITE_P(Engines, LoginSessionValues, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);

// The whole login: company number at the peer, the connection it hands out, the user check and
// the remembered login.
class LoginFlow : public testing::TestWithParam<db::Engine> {
protected:
    // Company 1000 gets the test database's parameters. Company 1001 points the SQLite driver at a
    // file in a folder that does not exist. The ini starts with "555"/"OLD" so tests can see
    // whether a login overwrote it.
    void SetUp() override {
        database = std::make_unique<testsupport::TestDatabase>(GetParam(), 1000);
        database->applySchema();
        seed(database->admin());
        LoginServerConfig server;
        LoginServerConfig::Company company;
        company.entries = LoginParameters::Entries(database->params());
        server.companies.insert("1000", company);
        LoginServerConfig::Company broken;
        broken.entries = {{"DRIVER", "QSQLITE"}, {"DATABASENAME", dir.filePath("absent/folder/vt.db")}};
        server.companies.insert("1001", broken);
        peer = std::make_unique<LoginPeer>(server);
        client = std::make_unique<LoginClient>(peer->Client());
        config.SetLogin("555", "OLD");
    }

    QTemporaryDir dir;
    std::unique_ptr<testsupport::TestDatabase> database;
    std::unique_ptr<LoginPeer> peer;
    std::unique_ptr<LoginClient> client;
    ConfigIni config{dir.filePath("Config.ini")};
    db::Connection connection;
};

TEST_P(LoginFlow, LowerCaseUserLogsInAndIsRememberedAsTyped) {
    LoginController controller(*client, connection, config);
    // The login is remembered as typed ("admin"), while the session holds the upper-cased "ADMIN".
    const LoginOutcome outcome = controller.Login("1000", "admin", "secret", true);
    ASSERT_TRUE(outcome.ok()) << outcome.text.toStdString();
    EXPECT_TRUE(connection.isOpen());
    EXPECT_EQ(connection.engine(), GetParam());
    EXPECT_EQ(controller.Session().userId, "ADMIN");
    EXPECT_EQ(config.LoginCompID(), "1000");
    EXPECT_EQ(config.LoginUserID(), "admin");
}

TEST_P(LoginFlow, UntickedRememberKeepsThePreviousLogin) {
    LoginController controller(*client, connection, config);
    ASSERT_TRUE(controller.Login("1000", "admin", "secret", false).ok());
    EXPECT_EQ(config.LoginCompID(), "555");
    EXPECT_EQ(config.LoginUserID(), "OLD");
}

TEST_P(LoginFlow, FailedAttemptsKeepThePreviousLoginAndMayBeRepeated) {
    LoginController controller(*client, connection, config);
    EXPECT_EQ(controller.Login("1000", "stop", "secret", true).text, kNoUser);
    EXPECT_EQ(controller.Login("1000", "admin", "wrong", true).text, kWrongPassword);
    EXPECT_EQ(config.LoginUserID(), "OLD");
    EXPECT_TRUE(controller.Login("1000", "admin", "secret", true).ok());
}

TEST_P(LoginFlow, DatabaseThatCannotBeOpenedIsABalloonAtTheLoginButton) {
    LoginController controller(*client, connection, config);
    // The database of company 1001 cannot be opened, so the balloon points at btnOK with two
    // lines: its words and the missing-folder reason.
    const LoginOutcome outcome = controller.Login("1001", "admin", "secret", true);
    EXPECT_EQ(outcome.kind, LoginOutcome::Kind::Balloon);
    EXPECT_EQ(outcome.field, "btnOK");
    // The balloon's own words, then why in words (here: the file's folder is missing).
    const QStringList lines = outcome.text.split(u'\n');
    ASSERT_EQ(lines.size(), 2) << outcome.text.toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("数据库无法连接，请与管理员联系!"));
    EXPECT_TRUE(lines[1].contains(QStringLiteral("文件夹不存在"))) << lines[1].toStdString();
    EXPECT_FALSE(connection.isOpen());
}

// A server that refuses the company's login: the balloon says so in words, the driver's text on a
// details line below.
TEST_P(LoginFlow, ServerThatRefusesTheLoginSaysSoInTheBalloon) {
    // A SQLite file has no server login to refuse, so only PostgreSQL runs this test.
    if (GetParam() != db::Engine::PostgreSQL)
        GTEST_SKIP() << "an embedded file has no login to refuse";
    LoginServerConfig server;
    db::ConnectionParams refused = database->params();
    // Appending to the real password makes the server refuse the company's login.
    refused.password += QStringLiteral("-wrong");
    LoginServerConfig::Company company;
    company.entries = LoginParameters::Entries(refused);
    server.companies.insert("1000", company);
    LoginPeer refusing(server);
    const LoginClient refusingClient = refusing.Client();
    LoginController controller(refusingClient, connection, config);
    const LoginOutcome outcome = controller.Login("1000", "admin", "secret", true);
    EXPECT_EQ(outcome.kind, LoginOutcome::Kind::Balloon);
    const QStringList lines = outcome.text.split(u'\n');
    // The three lines are the balloon's words, the reason ending in the refused-login text, and a
    // details line with the driver's message.
    ASSERT_EQ(lines.size(), 3) << outcome.text.toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("数据库无法连接，请与管理员联系!"));
    EXPECT_TRUE(lines[1].endsWith(QString::fromUtf8(db::kLoginRefusedText))) << lines[1].toStdString();
    EXPECT_TRUE(lines[2].startsWith(QString::fromUtf8(db::kDetailLabel)));
    EXPECT_TRUE(lines[2].contains(QStringLiteral("password authentication failed")))
        << lines[2].toStdString();
    EXPECT_FALSE(connection.isOpen());
}

// The program runs on its own schema version only, read before the user is looked up. A newer
// database is refused in words naming both versions; so is an older one on a server, whose company
// role may not change the schema, untouched; the embedded file, which the program opens as its
// owner, is brought up to date at the login with every row kept.
TEST_P(LoginFlow, ADatabaseOfAnotherSchemaVersionIsRefusedUnlessItIsAnOlderEmbeddedFile) {
    const int program = schema::programVersion();
    // Whether the database is an embedded file decides if the older-version case is upgraded or
    // refused.
    const bool embedded = GetParam() == db::Engine::SQLite;
    struct Case {
        const char* name;
        std::function<void(db::Connection&)> make;
        int version;
        QString refusal; // empty: the login succeeds
    };
    const Case cases[] = {
        {"newer",
         [](db::Connection& owner) {
             // Raises the stored version one past the program's version.
             db::Query(owner, "UPDATE SchemaVersion SET Version = Version + 1").exec();
         },
         program + 1,
         QStringLiteral("数据库的结构版本（%1）比本程序（%2）新，请先升级程序再连接此数据库。")
             .arg(program + 1)
             .arg(program)},
        {"older", testsupport::revertToPreviousSchema, program - 1,
         embedded ? QString()
                  : QStringLiteral("数据库的结构版本（%1）比本程序（%2）旧，请管理员先升级数据库。")
                        .arg(program - 1)
                        .arg(program)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first case uses the database SetUp made. Later cases close the connection and rerun
        // SetUp, which builds a fresh database, peer, client and remembered login.
        if (&c != cases) { // a database of its own for each case
            connection.close();
            SetUp();
        }
        db::Connection& owner = database->admin();
        c.make(owner);
        // The snapshot is taken before the login, so afterwards it shows what the login changed.
        const testsupport::DatabaseSnapshot before(owner);
        LoginController controller(*client, connection, config);
        const LoginOutcome outcome = controller.Login("1000", "admin", "secret", true);
        if (c.refusal.isEmpty()) {
            EXPECT_TRUE(outcome.ok()) << outcome.text.toStdString();
            EXPECT_EQ(testsupport::missingFromLatestSchema(owner), QStringList());
            // The rows the file held, but for the version and the password the login moved to its
            // current form.
            EXPECT_EQ(testsupport::DatabaseSnapshot(owner).changedTables(before),
                      (QStringList{"person", "schemaversion"}));
            continue;
        }
        EXPECT_EQ(outcome.kind, LoginOutcome::Kind::Warning);
        EXPECT_EQ(outcome.text, c.refusal);
        EXPECT_EQ(schema::databaseVersion(owner), c.version);
        // A refusal leaves the version, every row and the remembered login ("OLD") unchanged.
        EXPECT_EQ(testsupport::DatabaseSnapshot(owner).differences(before), QStringList());
        EXPECT_EQ(config.LoginUserID(), "OLD");
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, LoginFlow, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);

// The login server may name a file that is not there or is not this system's database: the login
// is refused in words naming the file, and nothing is made or written there.
TEST(LoginFlowEmbedded, AFileThatIsNotThisSystemsDatabaseIsRefusedAndLeftAsItWas) {
    QTemporaryDir dir;
    struct Case {
        QString name;
        QString path;
        std::function<bool()> leftAsItWas;
        const char* words;
    };
    std::vector<Case> cases;
    const QString missing = dir.filePath("new.db");
    // The check that the missing file still does not exist shows the login did not create it.
    cases.push_back({"a file that is not there", missing, [missing] { return !QFileInfo::exists(missing); },
                     "数据库文件不存在"});
    const std::vector<testsupport::ForeignFile> foreign = testsupport::makeForeignFiles(dir.path());
    for (const testsupport::ForeignFile& file : foreign)
        cases.push_back({file.name, file.path, [&file] { return file.unchanged(); }, "不是本系统"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        LoginServerConfig server;
        LoginServerConfig::Company company;
        company.entries = {{"DRIVER", "QSQLITE"}, {"DATABASENAME", c.path}};
        server.companies.insert("1000", company);
        LoginPeer peer(server);
        const LoginClient client = peer.Client();
        ConfigIni config(dir.filePath("Config.ini"));
        db::Connection connection;
        LoginController controller(client, connection, config);
        const LoginOutcome outcome = controller.Login("1000", "admin", "secret", true);
        EXPECT_EQ(outcome.kind, LoginOutcome::Kind::Balloon);
        // The refusal names the file's path and the words for its case.
        EXPECT_TRUE(outcome.text.contains(c.path)) << outcome.text.toStdString();
        EXPECT_TRUE(outcome.text.contains(QString::fromUtf8(c.words))) << outcome.text.toStdString();
        EXPECT_FALSE(connection.isOpen());
        EXPECT_TRUE(c.leftAsItWas());
    }
}

} // namespace
