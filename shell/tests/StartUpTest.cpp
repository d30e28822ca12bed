/*
 * Runs StartUp::Run against a LoginPeer, which listens on a local port and records each request it
 * receives, using temporary program and working folders. Each test shapes the program folder
 * (system.config, Config.ini CurVersion), the versions the peer advertises and the arguments. It
 * then checks the returned Result, the server address StartUp settled on, the texts passed to its
 * message callback and the order of the requests. SetUp loads settings from a file that is never
 * created, so every test starts from the built-in values.
 */
#include "StartUp.h"

#include "AppSettings.h"
#include "ConfigIni.h"
#include "LoginPeer.h"
#include "QtPrinters.h"
#include "SystemConfig.h"
#include "UpdaterLauncher.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The text compared against the message StartUp reports when an exchange with the server fails.
const QString kNoVersion = QStringLiteral("服务器无法连接，无法获取最新版本！");

class StartUpTest : public testing::Test {
protected:
    void SetUp() override {
        LoadAppSettings(program.filePath("none.ini"));
        // The peer advertises client version 6.9 unless a test changes it; with CurVersion also at
        // 6.9 there is nothing newer.
        server.clientVersion = "6.9";
    }

    // Each call builds a fresh StartUp from the folders, the default server and the port. messages
    // keeps growing across calls until a test clears it, and address receives ServerAddress after
    // Run.
    StartUp::Result run(const QStringList& arguments, quint16 port) {
        StartUp::Options options;
        options.programFolder = program.path();
        options.workingFolder = work.path();
        options.defaultServer = defaultServer;
        options.port = port;
        StartUp startUp(options, [this](const QString& text) { messages << text; });
        const StartUp::Result result = startUp.Run(arguments);
        address = startUp.ServerAddress();
        return result;
    }
    StartUp::Result runWithPeer(const QStringList& arguments) {
        // The peer lives only for this call; its requests are read after Run returns, in the order
        // they arrived.
        LoginPeer peer(server);
        const StartUp::Result result = run(arguments, peer.Port());
        requests = peer.Requests();
        return result;
    }
    void writeSystemConfig(const QByteArray& bytes) {
        QFile f(QDir(program.path()).filePath("system.config"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    void setCurVersion(const QString& version) {
        ConfigIni(QDir(program.path()).filePath("Config.ini")).Write("System", "CurVersion", version);
    }

    QTemporaryDir program;
    QTemporaryDir work;
    QString defaultServer = QStringLiteral("127.0.0.1");
    LoginServerConfig server;
    QStringList messages;
    QStringList requests;
    QString address;
};

struct ArgumentCase {
    const char* name;
    QStringList arguments;
    bool versionChecked;
};

class StartUpArguments : public StartUpTest, public testing::WithParamInterface<ArgumentCase> {};

TEST_P(StartUpArguments, OnlyNoUpdateSkipsTheVersionCheckAndTheUpdaterRefreshAlwaysRuns) {
    setCurVersion("6.9");
    EXPECT_EQ(runWithPeer(GetParam().arguments), StartUp::Result::Continue);
    // Request 10004 must appear exactly when the case expects a version check, and 10005 in every
    // case. Only a lone, exactly spelled NoUpdate suppresses 10004; lower case or a second
    // position does not.
    EXPECT_EQ(requests.contains("10004"), GetParam().versionChecked);
    EXPECT_TRUE(requests.contains("10005"));
    EXPECT_TRUE(messages.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Arguments, StartUpArguments,
                         testing::Values(ArgumentCase{"None", {}, true},
                                         ArgumentCase{"NoUpdate", {"NoUpdate"}, false},
                                         ArgumentCase{"LowerCase", {"noupdate"}, true},
                                         ArgumentCase{"Second", {"x", "NoUpdate"}, true}),
                         [](const testing::TestParamInfo<ArgumentCase>& info) {
                             // The case name becomes the test name suffix.
                             return std::string(info.param.name);
                         });

TEST_F(StartUpTest, SystemConfigNamesTheServer) {
    // Nobody listens at the default address, so a successful exchange shows the address came from
    // system.config.
    defaultServer = QStringLiteral("127.0.0.2"); // nobody listens there
    writeSystemConfig(SystemConfig::Encode({"CompID=1000", "ServerAddress=127.0.0.1"}));
    setCurVersion("6.9");
    runWithPeer({});
    EXPECT_EQ(address, "127.0.0.1");
    EXPECT_TRUE(messages.isEmpty());
    // The order shows that 10005 is sent before 10004.
    EXPECT_EQ(requests, (QStringList{"10005", "10004"}));
}

TEST_F(StartUpTest, WithoutSystemConfigTheDefaultServerIsAsked) {
    runWithPeer({"NoUpdate"});
    EXPECT_EQ(address, "127.0.0.1");
    EXPECT_EQ(requests, QStringList{"10005"});
}

TEST_F(StartUpTest, UnreachableServerShowsOneMessagePerExchangeAndGoesOn) {
    // ClosedPort has no listener. Without NoUpdate two exchanges fail and each adds one message;
    // with NoUpdate only one exchange is tried.
    EXPECT_EQ(run({}, LoginPeer::ClosedPort()), StartUp::Result::Continue);
    EXPECT_EQ(messages, (QStringList{kNoVersion, kNoVersion}));
    messages.clear();
    EXPECT_EQ(run({"NoUpdate"}, LoginPeer::ClosedPort()), StartUp::Result::Continue);
    EXPECT_EQ(messages, QStringList{kNoVersion});
}

TEST_F(StartUpTest, ServerWithoutAnUpdaterIsNoUnreachableServer) {
    server.updaterVersion = "2.0"; // and no updater file: it announces size 0
    setCurVersion("6.9");
    EXPECT_EQ(runWithPeer({}), StartUp::Result::Continue);
    EXPECT_TRUE(requests.contains("10004"));
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}

TEST_F(StartUpTest, UndecryptableSystemConfigLeavesNoServer) {
    // Forty bytes form five whole blocks that decrypt to no ServerAddress. The address is left
    // empty, and both exchanges fail with a message each.
    writeSystemConfig(QByteArray(40, '\x5A'));
    EXPECT_EQ(run({}, LoginPeer::ClosedPort()), StartUp::Result::Continue);
    EXPECT_EQ(address, "");
    EXPECT_EQ(messages.size(), 2);
}

TEST_F(StartUpTest, NewerVersionWithoutUpdaterStartsTheInstalledClient) {
    server.clientVersion = "7.0";
    setCurVersion("6.9");
    EXPECT_EQ(runWithPeer({}), StartUp::Result::Continue);
}

TEST_F(StartUpTest, SixTenIsNotNewerThanSixNine) {
    server.clientVersion = "6.10";
    setCurVersion("6.9");
    // The script would create a file named started if it ran. The expected Continue shows that
    // 6.10 is not taken as newer than 6.9, so no handover happens.
    QFile f(UpdaterLauncher::FilePath(work.path()));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\ntouch started\n");
    f.close();
    // The script needs the owner execute bit before it can be started.
    f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    EXPECT_EQ(runWithPeer({}), StartUp::Result::Continue);
}

#ifndef Q_OS_WIN
// Excluded on Windows because the updater written here is a /bin/sh script.
TEST_F(StartUpTest, NewerVersionHandsOverToThePresentUpdater) {
    server.clientVersion = "7.0";
    setCurVersion("6.9");
    QFile f(UpdaterLauncher::FilePath(work.path()));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\n");
    f.close();
    f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    // A newer server version plus an executable updater in the working folder makes Run return
    // HandedOver.
    EXPECT_EQ(runWithPeer({}), StartUp::Result::HandedOver);
}
#endif

} // namespace
