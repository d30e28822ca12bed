/*
 * Runs a LoginClient against a LoginPeer whose replies come from peerConfig, keyed by company
 * number. The parameterised cases then check three things: the outcome's kind, field and text; the
 * parameter string on success; and which lines reached the peer. Numbers the client rejects must
 * send nothing. Version tests compare version strings directly, then read the installed version
 * from a Config.ini in a fresh temporary folder and ask the peer for the server's version.
 */
#include "ConfigIni.h"
#include "LoginClient.h"
#include "LoginParameters.h"
#include "LoginPeer.h"
#include "QtPrinters.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Expected text of every malformed or truncated reply.
const QString kServerError = QStringLiteral("与服务器连接出错，请稍后再试！");
// Expected text of the numbers the client refuses before connecting; those cases also expect no
// request at the peer.
const QString kBadCompany = QStringLiteral("企业号不合法，请检查后重新输入！");

// The peer's entries for companies built by company(). A successful login must yield exactly
// LoginParameters::Join of this list, so changing it changes every Ok expectation.
const QList<QPair<QString, QString>> kEntries{{"DRIVER", "QSQLITE"}, {"DATABASENAME", "/srv/vt/1000.db"}};

// A company whose reply the peer builds from code, msg and kEntries. The numeric flag sets
// numericCode, which only companies 1002 and 1003 use.
LoginServerConfig::Company company(const QString& code, const QString& msg, bool numeric = false) {
    LoginServerConfig::Company c;
    c.code = code;
    c.msg = msg;
    c.numericCode = numeric;
    c.entries = kEntries;
    return c;
}

// A company whose reply is given as raw text, with lines split by \r\n as in company 1008, instead
// of being built from fields.
LoginServerConfig::Company rawReply(const QString& lines) {
    LoginServerConfig::Company c;
    c.reply = lines;
    return c;
}

// Company 4321 has no entry here, and the UnknownCompany case expects its own message for that
// number.
LoginServerConfig peerConfig() {
    LoginServerConfig config;
    config.companies.insert("1000", company("0", ""));
    config.companies.insert("1001", company("1", "该企业已停止服务，请与客服人员联系！"));
    config.companies.insert("1002", company("1", "该企业已停止服务", true));
    config.companies.insert("1003", company("0", "", true));
    config.companies.insert("1004", rawReply("<html>502 Bad Gateway</html>"));
    config.companies.insert("1005", rawReply("{\"msg\":\"没有 code\"}"));
    config.companies.insert("1006", rawReply("[0]"));
    config.companies.insert("1007", rawReply("{\"code\":2}"));
    // A valid code-0 line followed by a parameters line that is not hexadecimal; its case leaves
    // text null, so only the kind and field are checked.
    config.companies.insert("1008", rawReply("{\"code\":\"0\",\"msg\":\"\"}\r\nZZ00"));
    // Code 0 but no parameters line follows, so the exchange ends early.
    config.companies.insert("1009", rawReply("{\"code\":\"0\",\"msg\":\"\"}"));
    // Both numbers lie beyond a signed 64-bit integer; the case expects msg shown as "-9.3e+18".
    config.companies.insert("1010", rawReply("{\"code\":1e19,\"msg\":-9.3e18}"));
    // msg is exactly the lowest signed 64-bit value and must come back digit for digit.
    config.companies.insert("1011", rawReply("{\"code\":1,\"msg\":-9223372036854775808}"));
    return config;
}

// A null text means the outcome's text is not compared. A literal "" is empty but not null, so
// case 1007 does check for empty text.
struct CompanyCase {
    const char* name;
    QString compId;
    LoginOutcome::Kind kind;
    QString field;
    QString text;
    bool sent; // whether the company number reached the server
};

// One peer serves every case of the suite, so requests accumulate across cases and each test
// compares only the lines that arrived after its own start.
class CompanyLogin : public testing::TestWithParam<CompanyCase> {
protected:
    static void SetUpTestSuite() { peer = new LoginPeer(peerConfig()); }
    static void TearDownTestSuite() {
        delete peer;
        peer = nullptr;
    }
    static LoginPeer* peer;
};

LoginPeer* CompanyLogin::peer = nullptr;

TEST_P(CompanyLogin, ReplyBecomesParametersOrTheRightMessage) {
    const CompanyCase& c = GetParam();
    // Requests() waits until the peer stops receiving, so this baseline excludes earlier cases'
    // late lines.
    const qsizetype before = peer->Requests().size();
    QString parameters;
    const LoginOutcome outcome = peer->Client().RequestConnection(c.compId, &parameters);
    EXPECT_EQ(outcome.kind, c.kind);
    EXPECT_EQ(outcome.field, c.field);
    if (c.kind == LoginOutcome::Kind::Ok) {
        EXPECT_EQ(parameters, LoginParameters::Join(kEntries));
    } else if (!c.text.isNull()) {
        EXPECT_EQ(outcome.text, c.text);
    }
    const QStringList requests = peer->Requests().mid(before);
    if (c.sent) {
        // A sent number arrives as two lines: the command "10001", then the company number.
        EXPECT_EQ(requests, (QStringList{"10001", c.compId}));
    } else {
        EXPECT_TRUE(requests.isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Replies, CompanyLogin,
    testing::Values(
        CompanyCase{"LettersInTheNumber", "10A0", LoginOutcome::Kind::Balloon, "edtCompID", kBadCompany,
                    false},
        CompanyCase{"EmptyNumber", "", LoginOutcome::Kind::Balloon, "edtCompID", kBadCompany, false},
        CompanyCase{"BlankAfterTheNumber", "1000 ", LoginOutcome::Kind::Balloon, "edtCompID", kBadCompany,
                    false},
        CompanyCase{"TooLargeForAnInteger", "99999999999", LoginOutcome::Kind::Balloon, "edtCompID",
                    kBadCompany, false},
        CompanyCase{"CodeZeroGivesParameters", "1000", LoginOutcome::Kind::Ok, "", "", true},
        CompanyCase{"NumericZeroGivesParameters", "1003", LoginOutcome::Kind::Ok, "", "", true},
        CompanyCase{"CodeOneShowsItsMessage", "1001", LoginOutcome::Kind::Balloon, "edtCompID",
                    QStringLiteral("该企业已停止服务，请与客服人员联系！"), true},
        CompanyCase{"NumericCodeOneShowsItsMessage", "1002", LoginOutcome::Kind::Balloon, "edtCompID",
                    QStringLiteral("该企业已停止服务"), true},
        CompanyCase{"UnknownCompany", "4321", LoginOutcome::Kind::Balloon, "edtCompID",
                    QStringLiteral("企业号不存在，请检查后重新输入！"), true},
        CompanyCase{"CodeWithoutMessageShowsEmptyText", "1007", LoginOutcome::Kind::Balloon, "edtCompID", "",
                    true},
        CompanyCase{"NumbersBeyondSixtyFourBits", "1010", LoginOutcome::Kind::Balloon, "edtCompID",
                    "-9.3e+18", true},
        CompanyCase{"NumberAtTheEdgeOfSixtyFourBits", "1011", LoginOutcome::Kind::Balloon, "edtCompID",
                    "-9223372036854775808", true},
        CompanyCase{"ReplyThatIsNotJson", "1004", LoginOutcome::Kind::Warning, "", kServerError, true},
        CompanyCase{"JsonWithoutCode", "1005", LoginOutcome::Kind::Warning, "", kServerError, true},
        CompanyCase{"JsonThatIsNoObject", "1006", LoginOutcome::Kind::Warning, "", kServerError, true},
        CompanyCase{"ParametersNotHexadecimal", "1008", LoginOutcome::Kind::Warning, "", QString(), true},
        CompanyCase{"ServerHangsUpBeforeTheParameters", "1009", LoginOutcome::Kind::Warning, "", kServerError,
                    true}),
    [](const testing::TestParamInfo<CompanyCase>& info) { return std::string(info.param.name); });

// ClosedPort yields a loopback port with no listener. The refused connection must give its own
// warning and leave parameters empty.
TEST(CompanyLoginServer, UnreachableServerIsAWarning) {
    const LoginClient client(QStringLiteral("127.0.0.1"), LoginPeer::ClosedPort());
    QString parameters;
    const LoginOutcome outcome = client.RequestConnection("1000", &parameters);
    EXPECT_EQ(outcome.kind, LoginOutcome::Kind::Warning);
    EXPECT_EQ(outcome.text, QStringLiteral("服务器无法连接，请及时与客服人员联系！"));
    EXPECT_TRUE(parameters.isEmpty());
}

struct VersionCase {
    QString server;
    QString installed;
    bool newer;
};

class VersionComparison : public testing::TestWithParam<VersionCase> {};

// Comparison is by character, not by number: "6.10" is not newer than "6.9" because '1' sorts
// before '9', and "V2" is not newer than "v1" because 'V' sorts before 'v'. A non-empty server
// version beats an empty installed one.
TEST_P(VersionComparison, IsByteWise) {
    const VersionCase& c = GetParam();
    EXPECT_EQ(LoginClient::IsNewerVersion(c.server, c.installed), c.newer)
        << c.server.toStdString() << " vs " << c.installed.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Versions, VersionComparison,
                         testing::Values(VersionCase{"6.10", "6.9", false}, VersionCase{"6.9", "6.10", true},
                                         VersionCase{"6.9", "6.9", false}, VersionCase{"6.9.1", "6.9", true},
                                         VersionCase{"1.0", "", true}, VersionCase{"", "", false},
                                         VersionCase{"", "1.0", false}, VersionCase{"V2", "v1", false},
                                         VersionCase{"10.0", "9.0", false}));

// Each test gets an empty temporary folder; config() points at a Config.ini there that exists only
// if the test writes it.
class ClientVersion : public testing::Test {
protected:
    ConfigIni config() { return ConfigIni(dir.filePath("Config.ini")); }
    QTemporaryDir dir;
};

TEST_F(ClientVersion, ServerSixTenIsNotNewerThanSixNine) {
    LoginServerConfig server;
    server.clientVersion = "6.10";
    LoginPeer peer(server);
    ConfigIni ini = config();
    ini.Write("System", "CurVersion", "6.9");
    const LoginClient::VersionCheck check = peer.Client().CheckClientVersion(ini);
    EXPECT_TRUE(check.reached);
    EXPECT_FALSE(check.newer);
    EXPECT_EQ(check.serverVersion, "6.10");
    // The version check sends the single command "10004" and nothing else.
    EXPECT_EQ(peer.Requests(), QStringList{"10004"});
}

// No Config.ini is written, so the installed version is empty, and "0.1" counts as newer, as "1.0"
// against "" does above.
TEST_F(ClientVersion, WithoutConfigIniAnyServerVersionIsNewer) {
    LoginServerConfig server;
    server.clientVersion = "0.1";
    LoginPeer peer(server);
    const LoginClient::VersionCheck check = peer.Client().CheckClientVersion(config());
    EXPECT_TRUE(check.reached);
    EXPECT_TRUE(check.newer);
}

TEST_F(ClientVersion, KeysOfConfigIniMatchWhateverTheirCase) {
    LoginServerConfig server;
    server.clientVersion = "6.9";
    LoginPeer peer(server);
    QFile f(dir.filePath("Config.ini"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Section and key differ in case from the "System"/"CurVersion" that ClientVersion's other
    // tests write. Equal versions must read as not newer.
    f.write("[SYSTEM]\ncurversion=6.9\n");
    f.close();
    EXPECT_FALSE(peer.Client().CheckClientVersion(config()).newer);
}

// A refused connection reports reached as false and must not claim an update.
TEST_F(ClientVersion, UnreachableServerIsReportedAndNotOutdated) {
    const LoginClient client(QStringLiteral("127.0.0.1"), LoginPeer::ClosedPort());
    const LoginClient::VersionCheck check = client.CheckClientVersion(config());
    EXPECT_FALSE(check.reached);
    EXPECT_FALSE(check.newer);
}

} // namespace
