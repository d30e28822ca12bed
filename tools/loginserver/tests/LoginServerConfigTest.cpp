/*
 * Tests LoginServerConfig: loading an INI file whose [Server] section gives the server's values
 * and whose numbered sections become companies, adding and finding companies from
 * "<number>=<parameters>" entries, and rejecting bad bounds. Seconds and kilobytes in the file
 * become milliseconds and bytes in the config. A bad bound or an unreadable file shows up as
 * exactly one problem.
 */
#include "LoginServerConfig.h"

#include "LoginParameters.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(LoginServerConfig, ReadsServerValuesAndCompanies) {
    QTemporaryDir dir;
    const QString path = dir.filePath("loginserver.ini");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Company 1000 carries connection parameters, with a quoted password so that its ';' and ','
    // survive; company 1001 carries only a code and a message; [Notes] is not a number, so it is
    // no company.
    f.write("[Server]\nListen=127.0.0.1\nPort=12121\nClientVersion=6.10\nUpdaterVersion=1.2\n"
            "UpdaterFile=/srv/Updater.exe\nLineSeconds=5\nMaxUnsentKB=8\nUnsentSeconds=7\n"
            "MaxClientsPerAddress=3\n"
            "[1000]\nDRIVER=QPSQL\nSERVERNAME=db.example\nPORT=5432\nDATABASENAME=vt\nUSERNAME=vt\n"
            "PASSWORD=\"a;b,c\"\n"
            "[1001]\nCode=1\nMsg=该企业已停止服务\nNumericCode=true\n"
            "[Notes]\nText=ignored\n");
    f.close();
    QStringList problems;
    const LoginServerConfig config = LoginServerConfig::Load(path, &problems);
    EXPECT_TRUE(problems.isEmpty());
    EXPECT_EQ(config.port, 12121);
    EXPECT_EQ(config.clientVersion, "6.10");
    EXPECT_EQ(config.updaterVersion, "1.2");
    EXPECT_EQ(config.updaterFile, "/srv/Updater.exe");
    // Unit conversion: LineSeconds=5 gives 5000 ms, MaxUnsentKB=8 gives 8 * 1024 = 8192 bytes,
    // UnsentSeconds=7 gives 7000 ms.
    EXPECT_EQ(config.lineMilliseconds, 5000);
    EXPECT_EQ(config.maxUnsentBytes, 8 * 1024);
    EXPECT_EQ(config.unsentMilliseconds, 7000);
    EXPECT_EQ(config.maxClientsPerAddress, 3);
    // MaxClients is absent from the file, so its default of 100 remains.
    EXPECT_EQ(config.maxClients, 100);
    EXPECT_EQ(config.companies.keys(), (QStringList{"1000", "1001"}));
    // Joining the stored entries and parsing them again checks the parameters as the login will
    // hand them out.
    const db::ConnectionParams p =
        LoginParameters::Parse(LoginParameters::Join(config.companies["1000"].entries));
    EXPECT_EQ(p.engine, db::Engine::PostgreSQL);
    EXPECT_EQ(p.host, "db.example");
    EXPECT_EQ(p.port, 5432);
    EXPECT_EQ(p.password, "a;b,c");
    EXPECT_EQ(config.companies["1001"].code, "1");
    EXPECT_EQ(config.companies["1001"].msg, QStringLiteral("该企业已停止服务"));
    EXPECT_TRUE(config.companies["1001"].numericCode);
}

TEST(LoginServerConfig, CompaniesAreFoundByTheirNumber) {
    LoginServerConfig config;
    EXPECT_TRUE(config.AddCompany("1000=DRIVER=QSQLITE;DATABASENAME=/srv/vt.db"));
    // The key must be a number, and an entry without '=' is refused.
    EXPECT_FALSE(config.AddCompany("abc=DRIVER=QSQLITE"));
    EXPECT_FALSE(config.AddCompany("DRIVER"));
    EXPECT_NE(config.FindCompany("1000"), nullptr);
    // Companies are found by numeric value: "01000" finds 1000, while "10A0" is no number and
    // finds nothing.
    EXPECT_NE(config.FindCompany("01000"), nullptr);
    EXPECT_EQ(config.FindCompany("1001"), nullptr);
    EXPECT_EQ(config.FindCompany("10A0"), nullptr);
    EXPECT_EQ(LoginParameters::Parse(LoginParameters::Join(config.FindCompany("1000")->entries)).database,
              "/srv/vt.db");
}

// A bound that is no positive number, or one whose milliseconds or bytes an int cannot hold, is a
// problem and keeps its default.
TEST(LoginServerConfig, BoundsMustBePositiveNumbersThatFit) {
    const LoginServerConfig defaults;
    const struct {
        const char* key;
        int LoginServerConfig::*value;
        // The smallest value whose converted form overflows int: 2147484 s * 1000 = 2147484000 >
        // 2147483647, while 2147483 would still fit; 2097152 KB * 1024 = 2147483648; the counts
        // are already one past INT_MAX.
        const char* tooLarge;
    } bounds[] = {{"IdleSeconds", &LoginServerConfig::idleMilliseconds, "2147484"},
                  {"MaxClients", &LoginServerConfig::maxClients, "2147483648"},
                  {"MaxClientsPerAddress", &LoginServerConfig::maxClientsPerAddress, "2147483648"},
                  {"LineSeconds", &LoginServerConfig::lineMilliseconds, "2147484"},
                  {"MaxUnsentKB", &LoginServerConfig::maxUnsentBytes, "2097152"},
                  {"UnsentSeconds", &LoginServerConfig::unsentMilliseconds, "2147484"}};
    QTemporaryDir dir;
    const QString path = dir.filePath("bounds.ini");
    for (const auto& bound : bounds) {
        for (const char* text : {"0", "-1", "ten", bound.tooLarge}) {
            SCOPED_TRACE(std::string(bound.key) + "=" + text);
            QFile f(path);
            // Truncate leaves only this case's key in the file.
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(QByteArray("[Server]\n") + bound.key + "=" + text + "\n");
            f.close();
            QStringList problems;
            const LoginServerConfig config = LoginServerConfig::Load(path, &problems);
            // Each case must give exactly one problem, and that problem must name its key.
            ASSERT_EQ(problems.size(), 1);
            EXPECT_TRUE(problems.first().contains(QLatin1String(bound.key)));
            EXPECT_EQ(config.*bound.value, defaults.*bound.value);
        }
    }
}

TEST(LoginServerConfig, UnreadableFileIsAProblem) {
    QStringList problems;
    LoginServerConfig::Load("/nonexistent/loginserver.ini", &problems);
    EXPECT_EQ(problems.size(), 1);
}

} // namespace
