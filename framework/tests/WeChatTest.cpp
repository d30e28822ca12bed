#include "AppSettings.h"
#include "Connection.h"
#include "LoopbackHttpServer.h"
#include "Query.h"
#include "TWeChatError.h"
#include "TestDatabase.h"
#include "WeChatSettingsScope.h"
#include "WeChatUtils.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <QTemporaryDir>
#include <functional>

using db::Engine;
using db::Query;

namespace {

const QString kSecret = QString::fromLatin1(WeChatSettingsScope::kSecret);
const QByteArray kTokenPath = "/cgi-bin/token?grant_type=client_credential&appid=wx0123456789abcdef"
                              "&secret=0123456789abcdef0123456789abcdef";
const QByteArray kSendPath = "/cgi-bin/message/template/send?access_token=";

using SendFn = bool (*)(db::Connection&, const TTemplateMessageData&);

class WeChatTest : public testing::TestWithParam<Engine> {
protected:
    void SetUp() override {
        tdb = std::make_unique<testsupport::TestDatabase>(GetParam());
        tdb->applySchema();
        server = std::make_unique<LoopbackHttpServer>();
        server->setReply("/cgi-bin/token", {200, R"({"access_token":"TOKEN-1","expires_in":7200})"});
        server->setReply(kSendPath, {200, R"({"errcode":0,"errmsg":"ok","msgid":1})"});
        settings = std::make_unique<WeChatSettingsScope>(server->address());
    }
    db::Connection& conn() { return tdb->conn(); }
    // The owner: rows of other companies, set up or checked.
    db::Connection& admin() { return tdb->admin(); }

    void addTemplate(const QString& id, const QString& type, const QVariant& enabled,
                     const QString& title = QStringLiteral("标题"),
                     const QString& footer = QStringLiteral("结尾")) {
        Query(conn(),
              "INSERT INTO WXMsgSet (ID, Type, MsgTitle, MsgFooter, Enabled) VALUES (:I, :T, :H, :F, :E)")
            .bind("I", id)
            .bind("T", type)
            .bind("H", title)
            .bind("F", footer)
            .bind("E", enabled)
            .exec();
    }
    int tokenRows() { return Query(conn(), "SELECT COUNT(*) FROM WeChatToken").scalar().toInt(); }
    QString cachedToken() {
        return Query(conn(), "SELECT access_token FROM WeChatToken").scalar().toString();
    }
    void cacheToken(const QString& token, int secondsFromNow) {
        Query(conn(), "DELETE FROM WeChatToken").exec();
        Query(conn(), "INSERT INTO WeChatToken (access_token, expires_in) VALUES (:T, :E)")
            .bind("T", token)
            .bind("E", conn().serverNow().addSecs(secondsFromNow))
            .exec();
    }
    static TTemplateMessageData message(const QString& type) {
        TTemplateMessageData m;
        m.ToUser = QStringLiteral("oUser01");
        m.MsgType = type;
        m.Keyword1 = QStringLiteral("粤B12345");
        m.Keyword2 = QStringLiteral("VIP0001");
        m.Url = GetCardPageUrl(m.ToUser);
        return m;
    }

    std::unique_ptr<testsupport::TestDatabase> tdb;
    std::unique_ptr<LoopbackHttpServer> server;
    std::unique_ptr<WeChatSettingsScope> settings;
};

struct NoticeCase {
    const char* name;
    SendFn send;
    QString type;
    std::function<void(TTemplateMessageData&)> fill;
    QByteArray body;
};

TEST_P(WeChatTest, EachNoticePostsItsExactBody) {
    const std::vector<NoticeCase> cases = {
        {"issued", &SendCardIssuedMessage, "办卡提醒", [](TTemplateMessageData&) {},
         R"({"touser":"oUser01","template_id":"T-办卡提醒","url":"https://cards.example/web/mycard.html?openid=oUser01",)"
         R"("topcolor":"#FF0000","data":{"first":{"value":"标题","color":"#173177"},)"
         R"("keyword1": {"value":"粤B12345","color":"#173177"},"keyword2": {"value":"VIP0001","color":"#173177"},)"
         R"("remark": {"value":"结尾","color":"#173177"}}})"},
        {"opened", &SendCardOpenedMessage, "开卡提醒",
         [](TTemplateMessageData& m) {
             m.Keyword1 = "VIP0001";
             m.Keyword2 = "金额卡";
             m.Keyword3 = "已开卡";
             m.Keyword4 = "2024-02-29 10:11:12";
         },
         R"({"touser":"oUser01","template_id":"T-开卡提醒","url":"https://cards.example/web/mycard.html?openid=oUser01",)"
         R"("topcolor":"#FF0000","data":{"first":{"value":"标题","color":"#173177"},)"
         R"("keyword1": {"value":"VIP0001","color":"#173177"},"keyword2": {"value":"金额卡","color":"#173177"},)"
         R"("keyword3": {"value":"已开卡","color":"#173177"},"keyword4": {"value":"2024-02-29 10:11:12","color":"#173177"},)"
         R"("remark": {"value":"结尾","color":"#173177"}}})"},
        {"topup", &SendTopUpMessage, "充值提醒",
         [](TTemplateMessageData& m) {
             m.Keyword1 = "2024-02-29 10:11:12";
             m.Keyword2 = "500元";
             m.Keyword3 = "不发送";
         },
         R"({"touser":"oUser01","template_id":"T-充值提醒","url":"https://cards.example/web/mycard.html?openid=oUser01",)"
         R"("topcolor":"#FF0000","data":{"first":{"value":"标题","color":"#173177"},)"
         R"("keynote1": {"value":"2024-02-29 10:11:12","color":"#173177"},"keynote2": {"value":"500元","color":"#173177"},)"
         R"("remark": {"value":"结尾","color":"#173177"}}})"},
        {"consumption", &SendConsumptionMessage, "消费提醒",
         [](TTemplateMessageData& m) {
             m.Keyword1 = "120.5元";
             m.Keyword2 = "120.5";
             m.Keyword3 = "现款结算";
             m.Keyword4 = "2024-02-29";
             m.Keyword5 = "一号店";
             m.Keyword6 = "不发送";
             m.Keyword10 = "不发送";
         },
         R"({"touser":"oUser01","template_id":"T-消费提醒","url":"https://cards.example/web/mycard.html?openid=oUser01",)"
         R"("topcolor":"#173177","data":{"first":{"value":"标题","color":"#173177"},)"
         R"("keyword1": {"value":"120.5元","color":"#173177"},"keyword2": {"value":"120.5","color":"#173177"},)"
         R"("keyword3": {"value":"现款结算","color":"#173177"},"keyword4": {"value":"2024-02-29","color":"#173177"},)"
         R"("keyword5": {"value":"一号店","color":"#173177"},"remark": {"value":"结尾","color":"#173177"}}})"},
    };
    for (const NoticeCase& c : cases)
        addTemplate("T-" + c.type, c.type, "Y");
    // The token is asked for once, with the account of the settings, and serves every notice.
    ASSERT_EQ(GetWeChatAccessToken(conn()), "TOKEN-1");
    ASSERT_EQ(server->requests().size(), 1u);
    EXPECT_EQ(server->requests().front().method, "GET");
    EXPECT_EQ(server->requests().front().target, kTokenPath);
    for (const NoticeCase& c : cases) {
        SCOPED_TRACE(c.name);
        TTemplateMessageData m = message(c.type);
        c.fill(m);
        const size_t before = server->requests().size();
        ASSERT_TRUE(c.send(conn(), m));
        ASSERT_EQ(server->requests().size(), before + 1);
        const LoopbackHttpServer::Request& r = server->requests().back();
        EXPECT_EQ(r.method, "POST");
        EXPECT_EQ(r.target, kSendPath + "TOKEN-1");
        EXPECT_EQ(r.headers.value("content-type"), "application/x-www-form-urlencoded");
        EXPECT_EQ(r.body, c.body) << r.body.toStdString();
    }
    EXPECT_EQ(server->count("/cgi-bin/token"), 1);
}

TEST_P(WeChatTest, TextsThatNeedEscapingStayValidJson) {
    addTemplate("T1", "办卡提醒", "Y", "他说\"你好\"", "a\\b\n\tc\x01");
    TTemplateMessageData m = message("办卡提醒");
    m.Keyword1 = "引号\"和/斜线";
    m.Keyword2 = "}, \"keyword9\": {";
    ASSERT_TRUE(SendCardIssuedMessage(conn(), m));
    const QByteArray body = server->requests().back().body;
    EXPECT_TRUE(body.contains(R"("first":{"value":"他说\"你好\"","color")"));
    EXPECT_TRUE(body.contains(R"("remark": {"value":"a\\b\n\tc\u0001","color")"));
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(body, &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << body.toStdString();
    const QJsonObject data = doc.object().value("data").toObject();
    EXPECT_EQ(data.keys(), (QStringList{"first", "keyword1", "keyword2", "remark"}));
    EXPECT_EQ(data.value("keyword1").toObject().value("value").toString(), m.Keyword1);
    EXPECT_EQ(data.value("keyword2").toObject().value("value").toString(), m.Keyword2);
    EXPECT_EQ(data.value("remark").toObject().value("value").toString(), QString("a\\b\n\tc\x01"));
}

TEST_P(WeChatTest, TheTokenIsFetchedOnceAndReusedUntilItExpires) {
    addTemplate("T1", "充值提醒", "Y");
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(SendTopUpMessage(conn(), message("充值提醒")));
    EXPECT_EQ(server->count("/cgi-bin/token"), 1);
    EXPECT_EQ(server->count(kSendPath + "TOKEN-1"), 3);
    ASSERT_EQ(tokenRows(), 1);
    EXPECT_EQ(cachedToken(), "TOKEN-1");
    // Cached for 3600 seconds of database time, whatever the service said.
    const QDateTime now = conn().serverNow();
    EXPECT_EQ(Query(conn(), "SELECT COUNT(*) FROM WeChatToken WHERE expires_in >= :Lo AND expires_in <= :Hi")
                  .bind("Lo", now.addSecs(3500))
                  .bind("Hi", now.addSecs(3600))
                  .scalar()
                  .toInt(),
              1);

    // Expired: a new token replaces the row.
    server->setReply("/cgi-bin/token", {200, R"({"access_token":"TOKEN-2","expires_in":7200})"});
    cacheToken("TOKEN-1", -1);
    ASSERT_TRUE(SendTopUpMessage(conn(), message("充值提醒")));
    EXPECT_EQ(server->count("/cgi-bin/token"), 2);
    EXPECT_EQ(server->requests().back().target, kSendPath + "TOKEN-2");
    EXPECT_EQ(tokenRows(), 1);
    EXPECT_EQ(cachedToken(), "TOKEN-2");

    // A valid row written by another desktop is used as it is.
    cacheToken("OTHER+DESK/TOKEN", 600);
    ASSERT_TRUE(SendTopUpMessage(conn(), message("充值提醒")));
    EXPECT_EQ(server->count("/cgi-bin/token"), 2);
    EXPECT_EQ(server->requests().back().target, kSendPath + "OTHER%2BDESK%2FTOKEN");
}

TEST_P(WeChatTest, ARefusedTokenSendsNothingAndCachesNothing) {
    addTemplate("T1", "消费提醒", "Y");
    const std::vector<QByteArray> refusals = {
        R"({"errcode":40013,"errmsg":"invalid appid"})",
        "not json",
        "[\"TOKEN\"]",
        R"({"access_token":""})",
        R"({"access_token":5})",
        "",
    };
    for (const QByteArray& refusal : refusals) {
        SCOPED_TRACE(refusal.toStdString());
        server->setReply("/cgi-bin/token", {200, refusal});
        const int asked = server->count("/cgi-bin/token");
        EXPECT_EQ(GetWeChatAccessToken(conn()), QString());
        EXPECT_FALSE(SendConsumptionMessage(conn(), message("消费提醒")));
        EXPECT_EQ(server->count("/cgi-bin/token"), asked + 2);
        EXPECT_EQ(server->count(kSendPath), 0);
        EXPECT_EQ(tokenRows(), 0);
    }
}

TEST_P(WeChatTest, NoEnabledTemplateSendsNothingAndAsksForNoToken) {
    addTemplate("T-N", "办卡提醒", "N");
    addTemplate("T-empty", "办卡提醒", "");
    addTemplate("T-blank", "办卡提醒", " ");
    addTemplate("T-null", "办卡提醒", QVariant());
    addTemplate("T-other", "开卡提醒", "Y");
    EXPECT_FALSE(SendCardIssuedMessage(conn(), message("办卡提醒")));
    EXPECT_FALSE(SendTopUpMessage(conn(), message("充值提醒")));
    // Without a module connection nothing happens at all.
    addTemplate("T-Y", "办卡提醒", "Y");
    EXPECT_FALSE(SendCardIssuedMessage(message("办卡提醒")));
    EXPECT_TRUE(server->requests().empty());
    EXPECT_EQ(tokenRows(), 0);
}

TEST_P(WeChatTest, WithoutAnAccountNoTokenIsRequested) {
    settings.reset();
    settings = std::make_unique<WeChatSettingsScope>(server->address(), false);
    addTemplate("T1", "办卡提醒", "Y");
    EXPECT_FALSE(SendCardIssuedMessage(conn(), message("办卡提醒")));
    EXPECT_TRUE(server->requests().empty());
}

TEST_P(WeChatTest, FailuresReachTheCallerWithoutSecrets) {
    addTemplate("T1", "办卡提醒", "Y");
    struct Case {
        const char* name;
        std::function<void()> arrange;
        bool tokenCached;
    };
    quint16 closedPort = 0;
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost);
        closedPort = probe.serverPort();
    }
    const std::vector<Case> cases = {
        {"token service silent",
         [&] {
             server->setReply("/cgi-bin/token", {200, {}, true});
         },
         false},
        {"token service error status",
         [&] {
             server->setReply("/cgi-bin/token", {500, "{}"});
         },
         false},
        {"token service unreachable",
         [&] {
             settings.reset();
             settings =
                 std::make_unique<WeChatSettingsScope>(QStringLiteral("http://127.0.0.1:%1").arg(closedPort));
         },
         false},
        {"send silent",
         [&] {
             server->setReply(kSendPath, {200, {}, true});
         },
         true},
        {"send error status",
         [&] {
             server->setReply(kSendPath, {404, "{}"});
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server = std::make_unique<LoopbackHttpServer>();
        server->setReply("/cgi-bin/token", {200, R"({"access_token":"TOKEN-1"})"});
        server->setReply(kSendPath, {200, "{}"});
        settings.reset();
        settings = std::make_unique<WeChatSettingsScope>(server->address());
        Query(conn(), "DELETE FROM WeChatToken").exec();
        c.arrange();
        try {
            SendCardIssuedMessage(conn(), message("办卡提醒"));
            ADD_FAILURE() << "no error";
        } catch (const TWeChatError& e) {
            EXPECT_FALSE(e.text().isEmpty());
            EXPECT_FALSE(e.text().contains(kSecret)) << e.what();
            EXPECT_FALSE(e.text().contains("TOKEN-1")) << e.what();
        }
        EXPECT_EQ(tokenRows(), c.tokenCached ? 1 : 0);
    }
}

TEST_P(WeChatTest, TheFollowerIsLookedUpInTheCurrentCompanyOnly) {
    const auto vehicle = [&](int comp, qint64 id, const QString& plate, const QVariant& openId) {
        Query(tdb->connFor(comp),
              "INSERT INTO Vehicle (CompID, VehicleID, VehicleNumber, OpenID) VALUES (:C, :V, :N, :O)")
            .bind("C", comp)
            .bind("V", id)
            .bind("N", plate)
            .bind("O", openId)
            .exec();
    };
    vehicle(1, 10, "粤A00001", "oFollower");
    vehicle(1, 11, "粤A00002", QVariant());
    vehicle(2, 12, "粤A00003", "oElsewhere");
    EXPECT_EQ(GetVehicleOpenID(conn(), 1, 10), "oFollower");
    EXPECT_EQ(GetVehicleOpenID(conn(), 1, 11), QString());
    EXPECT_EQ(GetVehicleOpenID(conn(), 1, 12), QString());
    EXPECT_EQ(GetVehicleOpenID(admin(), 2, 12), "oElsewhere");
    EXPECT_EQ(GetVehicleOpenID(conn(), 1, 99), QString());
    EXPECT_EQ(GetVehicleOpenID(10), QString()); // no module connection
}

INSTANTIATE_TEST_SUITE_P(Engines, WeChatTest, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);

TEST(WeChatSettingsTest, HostsAndAccountAreCheckedAndTheSecretIsNeverEchoed) {
    QTemporaryDir dir;
    int files = 0;
    const auto load = [&](const QByteArray& text) {
        // A new file each time: QSettings keeps a parsed file while its size and time look unchanged.
        QFile f(dir.filePath(QStringLiteral("settings%1.ini").arg(++files)));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("[WeChat]\n" + text);
        f.close();
        return LoadAppSettings(f.fileName());
    };
    EXPECT_TRUE(load("").isEmpty());
    EXPECT_EQ(WeChatApiHost(), "https://api.weixin.qq.com");
    EXPECT_EQ(WeChatAppID(), QString());
    EXPECT_EQ(WeChatAppSecret(), QString());

    struct Case {
        QByteArray line;
        bool accepted;
        std::function<QString()> read;
        QString value;
    };
    const std::vector<Case> cases = {
        {"ApiHost=https://api.example.com:8443/", true, WeChatApiHost, "https://api.example.com:8443"},
        {"ApiHost=http://127.0.0.1:8080", true, WeChatApiHost, "http://127.0.0.1:8080"},
        {"ApiHost=http://localhost", true, WeChatApiHost, "http://localhost"},
        {"ApiHost=http://api.weixin.qq.com", false, WeChatApiHost, "https://api.weixin.qq.com"},
        {"ApiHost=https://api.example.com/cgi-bin", false, WeChatApiHost, "https://api.weixin.qq.com"},
        {"ApiHost=ftp://127.0.0.1", false, WeChatApiHost, "https://api.weixin.qq.com"},
        {"CardPageHost=https://cards.example:81", true, WeChatCardPageHost, "https://cards.example:81"},
        {"CardPageHost=http://cards.example:81", false, WeChatCardPageHost, ""}, // the OpenID in clear
        {"CardPageHost=http://127.0.0.1:81", true, WeChatCardPageHost, "http://127.0.0.1:81"},
        {"CardPageHost=cards.example", false, WeChatCardPageHost, ""},
        {"AppID=wx0123456789abcdef", true, WeChatAppID, "wx0123456789abcdef"},
        {"AppID=wx0123", false, WeChatAppID, ""},
        {"AppSecret=0123456789ABCDEF0123456789abcdef", true, WeChatAppSecret,
         "0123456789ABCDEF0123456789abcdef"},
        {"AppSecret=0123456789abcdef0123456789abcdeZ", false, WeChatAppSecret, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        const QStringList problems = load(c.line + "\n");
        EXPECT_EQ(problems.isEmpty(), c.accepted) << problems.join('\n').toStdString();
        EXPECT_FALSE(problems.join('\n').contains("0123456789abcde"));
        EXPECT_EQ(c.read(), c.value);
    }
    load("CardPageHost=https://cards.example/\n");
    EXPECT_EQ(GetCardPageUrl("oUser_01-x"), "https://cards.example/web/mycard.html?openid=oUser_01-x");
    LoadAppSettings(dir.filePath("none.ini"));
}

// Certificates for 127.0.0.1 and for another host name, valid 2000-2999, each its own issuer.
const char kCertForLoopback[] = R"(-----BEGIN CERTIFICATE-----
MIIBSzCB8qADAgECAhRxnj9voOgVzjXz8Nw2lAeiAd+9BzAKBggqhkjOPQQDAjAS
MRAwDgYDVQQDDAd2dC10ZXN0MCAXDTAwMDEwMTAwMDAwMFoYDzI5OTkxMjMxMDAw
MDAwWjASMRAwDgYDVQQDDAd2dC10ZXN0MFkwEwYHKoZIzj0CAQYIKoZIzj0DAQcD
QgAEi1CpdQfUYrLSXg2Ozijm9AAaxx/ZyOrofJRHidPgiy3yz0u/dEnvvh3IVzN7
vNDUi4IjE5NLDW5nDewmtIULrqMkMCIwDwYDVR0RBAgwBocEfwAAATAPBgNVHRMB
Af8EBTADAQH/MAoGCCqGSM49BAMCA0gAMEUCIQDybXWts0S8ibhYC7Y/WQf89J6A
u1sawxWN7/lP86zbwgIgVTD4YvV23QeIa+WDna+qx5OLbCAga+pvFiVIvWxhcm8=
-----END CERTIFICATE-----
)";
const char kKeyForLoopback[] = R"(-----BEGIN PRIVATE KEY-----
MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQgix8Ufvm8HYB3uHHI
X8VVxrGej6pA7d3egnJBxibBaIyhRANCAASLUKl1B9RistJeDY7OKOb0ABrHH9nI
6uh8lEeJ0+CLLfLPS790Se++HchXM3u80NSLgiMTk0sNbmcN7Ca0hQuu
-----END PRIVATE KEY-----
)";
const char kCertForOtherHost[] = R"(-----BEGIN CERTIFICATE-----
MIIBUzCB+6ADAgECAhQdcLwbBruj8PMBepNuYVWd8TH7NTAKBggqhkjOPQQDAjAS
MRAwDgYDVQQDDAd2dC10ZXN0MCAXDTAwMDEwMTAwMDAwMFoYDzI5OTkxMjMxMDAw
MDAwWjASMRAwDgYDVQQDDAd2dC10ZXN0MFkwEwYHKoZIzj0CAQYIKoZIzj0DAQcD
QgAEIkUWFWMStW9JiSBWvkmf8Vyn+tBKQzMHFhyWlnx4Psh2aYGlZAxyn8a2LCro
oTMJfd1Ck2ksJmWkjldoVLBCpqMtMCswGAYDVR0RBBEwD4INd3JvbmcuZXhhbXBs
ZTAPBgNVHRMBAf8EBTADAQH/MAoGCCqGSM49BAMCA0cAMEQCIFENrrVxtAJJ9Fwr
CCKvqqo6DNOeJnInoZirwL6mPBjbAiBpRULqcX2Z4KmixN0iBi4UrvZFhZJYrl+9
80uLZ364dA==
-----END CERTIFICATE-----
)";
const char kKeyForOtherHost[] = R"(-----BEGIN PRIVATE KEY-----
MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQgrTeKDM2ttdwWQSpi
LogL5bLxjdFl4Xma128fezfvV3ihRANCAAQiRRYVYxK1b0mJIFa+SZ/xXKf60EpD
MwcWHJaWfHg+yHZpgaVkDHKfxrYsKuihMwl93UKTaSwmZaSOV2hUsEKm
-----END PRIVATE KEY-----
)";

TEST(WeChatTlsTest, ThePeerCertificateAndHostNameAreVerified) {
    if (!QSslSocket::supportsSsl())
        GTEST_SKIP() << "no TLS backend";
    struct Case {
        const char* name;
        const char* cert;
        const char* key;
        bool trusted;
        bool accepted;
    };
    const std::vector<Case> cases = {
        {"trusted issuer, matching host", kCertForLoopback, kKeyForLoopback, true, true},
        {"unknown issuer", kCertForLoopback, kKeyForLoopback, false, false},
        {"trusted issuer, other host name", kCertForOtherHost, kKeyForOtherHost, true, false},
    };
    const QSslConfiguration original = QSslConfiguration::defaultConfiguration();
    testsupport::TestDatabase tdb(Engine::SQLite);
    tdb.applySchema();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QSslCertificate cert(QByteArray(c.cert), QSsl::Pem);
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setLocalCertificate(cert);
        tls.setPrivateKey(QSslKey(QByteArray(c.key), QSsl::Ec, QSsl::Pem));
        tls.setPeerVerifyMode(QSslSocket::VerifyNone);
        LoopbackHttpServer server(&tls);
        server.setReply("/cgi-bin/token", {200, R"({"access_token":"TLS-TOKEN"})"});
        QSslConfiguration client = original;
        if (c.trusted)
            client.setCaCertificates(QList<QSslCertificate>{cert});
        QSslConfiguration::setDefaultConfiguration(client);
        WeChatSettingsScope settings(server.address("https"));
        Query(tdb.conn(), "DELETE FROM WeChatToken").exec();
        if (c.accepted) {
            EXPECT_EQ(GetWeChatAccessToken(tdb.conn()), "TLS-TOKEN");
            EXPECT_EQ(server.count("/cgi-bin/token"), 1);
        } else {
            EXPECT_THROW(GetWeChatAccessToken(tdb.conn()), TWeChatError);
            EXPECT_TRUE(server.requests().empty());
        }
        QSslConfiguration::setDefaultConfiguration(original);
    }
}

} // namespace
