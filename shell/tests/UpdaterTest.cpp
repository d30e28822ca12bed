/*
 * Checks the updater refresh that a login client runs against an in-process login peer, and the
 * launcher that starts the downloaded updater. The UpdaterRefresh fixture puts a file and a
 * version on the peer and may first install an old updater and record its version in the ini. It
 * then runs RefreshUpdater and keeps the requests the peer saw, so each test can compare status,
 * installed bytes, stored version, request sequence and leftover files. Outside Windows, a shell
 * script written as the updater records the arguments and working directory it receives.
 */
#include "ConfigIni.h"
#include "LoginClient.h"
#include "LoginPeer.h"
#include "QtPrinters.h"
#include "UpdaterLauncher.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

namespace {

using Status = LoginClient::UpdaterRefresh::Status;

// Each byte is drawn uniformly from 0 to 255, so the content matches no fixed pattern.
QByteArray randomBytes(qsizetype size) {
    QByteArray bytes(size, '\0');
    for (char& b : bytes)
        b = static_cast<char>(QRandomGenerator::global()->bounded(256));
    return bytes;
}

QByteArray sha256(const QByteArray& bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

class UpdaterRefresh : public testing::Test {
protected:
    void SetUp() override {
        server.updaterVersion = "2.0";
        server.updaterFile = serverDir.filePath("Updater.exe");
    }
    // The QFile closes when offer returns, so the whole file is on disk before refresh reads it.
    void offer(const QByteArray& bytes) {
        QFile f(server.updaterFile);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QString updater() const { return UpdaterLauncher::FilePath(dir.path()); }
    // Returns an empty array when no updater is installed.
    QByteArray installed() const {
        QFile f(updater());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void install(const QByteArray& bytes, const QString& version) {
        QFile f(updater());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        ini.SetUpdaterVersion(version);
    }
    // Hidden files are listed too, so any temporary download left behind would show up. Names are
    // sorted, which keeps the comparisons stable.
    QStringList files() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }
    // A new peer is built from the current server settings on every call, so changes made to
    // server after SetUp take effect. The requests are copied before the peer is destroyed.
    LoginClient::UpdaterRefresh refresh(const QByteArray& sha = QByteArray()) {
        LoginPeer peer(server);
        LoginClient::UpdaterRefresh result = peer.Client().RefreshUpdater(ini, updater(), sha);
        requests = peer.Requests();
        return result;
    }

    QTemporaryDir dir;
    QTemporaryDir serverDir;
    LoginServerConfig server;
    ConfigIni ini{dir.filePath("Config.ini")};
    QStringList requests;
};

struct ChunkCase {
    qsizetype size;
    QList<qint64> chunks;
};

class UpdaterChunks : public UpdaterRefresh, public testing::WithParamInterface<ChunkCase> {};

TEST_P(UpdaterChunks, DownloadArrivesInChunksOfTenThousand) {
    const QByteArray bytes = randomBytes(GetParam().size);
    offer(bytes);
    const LoginClient::UpdaterRefresh result = refresh();
    EXPECT_EQ(result.status, Status::Downloaded);
    EXPECT_EQ(result.chunks, GetParam().chunks);
    EXPECT_EQ(installed(), bytes);
    EXPECT_TRUE(QFileInfo(updater()).isExecutable());
    EXPECT_EQ(ini.UpdaterVersion(), "2.0");
    // The expected exchange: the version request, the download request, the file name, and the
    // closing acknowledgement.
    EXPECT_EQ(requests, (QStringList{"10005", "10002", "vtapp\\Updater.exe", "DOWNLOAD_OK!"}));
    EXPECT_EQ(files(), (QStringList{"Config.ini", UpdaterLauncher::FileName()}));
}

// 20000 bytes come as two full chunks of 10000; 20001 bytes add a final chunk of 1; a single byte
// comes in one chunk.
INSTANTIATE_TEST_SUITE_P(Sizes, UpdaterChunks,
                         testing::Values(ChunkCase{20000, {10000, 10000}},
                                         ChunkCase{20001, {10000, 10000, 1}}, ChunkCase{1, {1}}));

TEST_F(UpdaterRefresh, NotNewerAsksForNothingMore) {
    offer(randomBytes(100));
    // An installed version equal to the offered one stops the exchange after the first request,
    // and the old file stays.
    install("old", "2.0");
    EXPECT_EQ(refresh().status, Status::UpToDate);
    EXPECT_EQ(requests, QStringList{"10005"});
    EXPECT_EQ(installed(), "old");
}

TEST_F(UpdaterRefresh, VersionsCompareByteWise) {
    offer(randomBytes(100));
    // The versions are compared as bytes. "10.0" starts with '1', which sorts below the '9' of
    // "9.0", so the server's version does not count as newer.
    server.updaterVersion = "10.0";
    install("old", "9.0");
    EXPECT_EQ(refresh().status, Status::UpToDate);
    EXPECT_EQ(installed(), "old");
}

TEST_F(UpdaterRefresh, BrokenOffDownloadKeepsTheOldUpdaterAndVersion) {
    offer(randomBytes(20000));
    // The peer announces one byte more than it sends, so the download ends short.
    server.announcedUpdaterSize = 20001;
    install("old", "1.0");
    const LoginClient::UpdaterRefresh result = refresh();
    EXPECT_EQ(result.status, Status::Failed);
    EXPECT_EQ(installed(), "old");
    EXPECT_EQ(ini.UpdaterVersion(), "1.0");
    EXPECT_FALSE(requests.contains("DOWNLOAD_OK!"));
    // Only the ini and the old updater remain; no partial download is left behind.
    EXPECT_EQ(files(), (QStringList{"Config.ini", UpdaterLauncher::FileName()}));
}

// A server that offers no updater (size 0) is reached all the same: nothing is downloaded, the
// installed updater stays, and the exchange ends as the protocol has it.
TEST_F(UpdaterRefresh, ZeroSizeIsNoUpdaterButNoFailure) {
    offer(QByteArray());
    install("old", "1.0");
    // An empty offered file gives size zero. The version is still recorded and DOWNLOAD_OK! still
    // closes the exchange, but the old file is kept.
    EXPECT_EQ(refresh().status, Status::Skipped);
    EXPECT_EQ(installed(), "old");
    EXPECT_EQ(ini.UpdaterVersion(), "2.0");
    EXPECT_EQ(requests, (QStringList{"10005", "10002", "vtapp\\Updater.exe", "DOWNLOAD_OK!"}));
    EXPECT_EQ(files(), (QStringList{"Config.ini", UpdaterLauncher::FileName()}));
}

TEST_F(UpdaterRefresh, ShaSettingRejectsAnotherFile) {
    const QByteArray bytes = randomBytes(5000);
    offer(bytes);
    install("old", "1.0");
    // A SHA-256 setting that differs from the served file's hash fails the refresh and keeps the
    // old file and version. The hash of the real bytes then lets the same offer download.
    EXPECT_EQ(refresh(sha256("something else")).status, Status::Failed);
    EXPECT_EQ(installed(), "old");
    EXPECT_EQ(ini.UpdaterVersion(), "1.0");
    EXPECT_EQ(files(), (QStringList{"Config.ini", UpdaterLauncher::FileName()}));

    EXPECT_EQ(refresh(sha256(bytes)).status, Status::Downloaded);
    EXPECT_EQ(installed(), bytes);
    EXPECT_EQ(ini.UpdaterVersion(), "2.0");
}

TEST_F(UpdaterRefresh, OtherAnswerSkipsTheDownloadButRecordsTheVersion) {
    offer(randomBytes(100));
    // Any answer other than the expected prompt ends the exchange after 10002, yet the offered
    // version is still stored.
    server.downloadPrompt = "Busy";
    install("old", "1.0");
    EXPECT_EQ(refresh().status, Status::Skipped);
    EXPECT_EQ(installed(), "old");
    EXPECT_EQ(ini.UpdaterVersion(), "2.0");
    EXPECT_EQ(requests, (QStringList{"10005", "10002"}));
}

TEST_F(UpdaterRefresh, UnreachableServerChangesNothing) {
    install("old", "1.0");
    // The closed port makes the very first request fail, so neither the file nor the ini changes.
    const LoginClient client(QStringLiteral("127.0.0.1"), LoginPeer::ClosedPort());
    EXPECT_EQ(client.RefreshUpdater(ini, updater()).status, Status::Failed);
    EXPECT_EQ(installed(), "old");
    EXPECT_EQ(ini.UpdaterVersion(), "1.0");
}

#ifndef Q_OS_WIN

// Waits for the detached updater to leave its file; no timing is asserted.
QByteArray waitForFile(const QString& path) {
    // Polls every 20 ms for up to 20 s and returns the contents once they end with "END\n".
    // Returns empty on timeout. The script writes args.tmp and only then renames it, so the file
    // never holds a partial list.
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 20000) {
        QFile f(path);
        if (f.open(QIODevice::ReadOnly)) {
            const QByteArray bytes = f.readAll();
            if (bytes.endsWith("END\n"))
                return bytes;
        }
        QThread::msleep(20);
    }
    return {};
}

class UpdaterHandOver : public testing::Test {
protected:
    void SetUp() override {
        // The script prints each argument in brackets on its own line, then its working directory,
        // then END.
        script = "#!/bin/sh\n"
                 "for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > args.tmp\n"
                 "pwd >> args.tmp\n"
                 "echo END >> args.tmp\n"
                 "mv args.tmp args.txt\n";
        QFile f(UpdaterLauncher::FilePath(dir.path()));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(script);
        f.close();
        // The owner-execute bit is added so the launcher can run the file.
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    }
    QTemporaryDir dir;
    QByteArray script;
};

TEST_F(UpdaterHandOver, StartsWithAnArgumentListNotAShell) {
    // The server string carries shell metacharacters. It must arrive as one literal argument, and
    // neither touch command may run.
    const QString server = QStringLiteral("10.0.0.1; touch pwned $(touch pwned2)");
    EXPECT_EQ(UpdaterLauncher::Start(dir.path(), server, "6.10 beta"), UpdaterLauncher::Result::Started);
    const QByteArray args = waitForFile(dir.filePath("args.txt"));
    // The working directory is compared in its canonical form, as pwd reports it.
    EXPECT_EQ(args, "[" + server.toUtf8() + "]\n[6.10 beta]\n" + QDir(dir.path()).canonicalPath().toUtf8() +
                        "\nEND\n");
    EXPECT_FALSE(QFile::exists(dir.filePath("pwned")));
    EXPECT_FALSE(QFile::exists(dir.filePath("pwned2")));
}

TEST_F(UpdaterHandOver, ShaSettingMustMatchBeforeItRuns) {
    // A hash that does not match the updater gives Rejected. The script's own hash gives Started,
    // and the script then writes its file.
    EXPECT_EQ(UpdaterLauncher::Start(dir.path(), "10.0.0.1", "7.0", sha256("other")),
              UpdaterLauncher::Result::Rejected);
    EXPECT_EQ(UpdaterLauncher::Start(dir.path(), "10.0.0.1", "7.0", sha256(script)),
              UpdaterLauncher::Result::Started);
    EXPECT_FALSE(waitForFile(dir.filePath("args.txt")).isEmpty());
}

#endif

TEST(UpdaterLauncher, MissingUpdaterIsNotStarted) {
    QTemporaryDir dir;
    // An empty directory has no updater, so Start reports NotPresent.
    EXPECT_EQ(UpdaterLauncher::Start(dir.path(), "10.0.0.1", "7.0"), UpdaterLauncher::Result::NotPresent);
}

} // namespace
