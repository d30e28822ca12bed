#include "LoginServer.h"

#include "Gbk.h"
#include "LoginParameters.h"
#include "LoginServerThread.h"
#include "TextUtils.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// The server on its thread, and sockets of the test's thread connected to it.
class ServerThread : public LoginServerThread {
public:
    using LoginServerThread::LoginServerThread;

    // from: the local address to connect from (any of 127.0.0.0/8 is this machine's).
    std::unique_ptr<QTcpSocket> connect(const char* from = "127.0.0.1") const {
        auto socket = std::make_unique<QTcpSocket>();
        EXPECT_TRUE(socket->bind(QHostAddress(QString::fromLatin1(from))));
        socket->connectToHost(QStringLiteral("127.0.0.1"), Port());
        EXPECT_TRUE(socket->waitForConnected(3000));
        return socket;
    }
    // Waits, at most a few seconds, until the server holds this many connections.
    bool clientsReach(int n) {
        QElapsedTimer clock;
        clock.start();
        while (Server().Clients() != n && clock.elapsed() < 3000)
            QThread::msleep(5);
        return Server().Clients() == n;
    }
};

// The next line the server sent; empty when it sent none within a few seconds or hung up first.
QByteArray readLine(QTcpSocket& s) {
    QElapsedTimer clock;
    clock.start();
    while (!s.canReadLine() && clock.elapsed() < 3000 && s.state() == QAbstractSocket::ConnectedState)
        s.waitForReadyRead(100);
    return s.canReadLine() ? s.readLine() : QByteArray();
}

// The next n bytes the server sent; fewer when it sent no more within a few seconds.
QByteArray readBytes(QTcpSocket& s, qint64 n) {
    QElapsedTimer clock;
    clock.start();
    while (s.bytesAvailable() < n && clock.elapsed() < 5000 && s.state() == QAbstractSocket::ConnectedState)
        s.waitForReadyRead(100);
    return s.read(n);
}

// True when the server hung up within a few seconds.
bool closedByServer(QTcpSocket& s) {
    return s.state() == QAbstractSocket::UnconnectedState || s.waitForDisconnected(3000);
}

LoginServerConfig config() {
    LoginServerConfig c;
    c.clientVersion = QStringLiteral("6.10");
    c.AddCompany(
        QStringLiteral("1000=DRIVER=QPSQL;SERVERNAME=db;DATABASENAME=vt;USERNAME=c1000;PASSWORD=pw"));
    return c;
}

TEST(LoginServerBounds, TheProtocolIsAnsweredAsBeforeAndACompanyLoginEndsItsConnection) {
    ServerThread peer(config());
    ASSERT_TRUE(peer.Listening());

    auto version = peer.connect();
    version->write("10004\r\n");
    EXPECT_EQ(readLine(*version), "6.10\r\n");
    version->write("10004\r\n"); // the connection stays for another request
    EXPECT_EQ(readLine(*version), "6.10\r\n");

    const struct {
        const char* number;
        const char* code;
        bool parameters;
    } cases[] = {{"1000", "0", true}, {"999", "1", false}, {"abc", "1", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        auto login = peer.connect();
        login->write(QByteArray("10001\r\n") + c.number + "\r\n");
        // The line is in the peers' code page.
        const QJsonObject answer =
            QJsonDocument::fromJson(fromGbk(readLine(*login)).trimmed().toUtf8()).object();
        EXPECT_EQ(answer.value("code").toString(), c.code);
        if (c.parameters) {
            const QString line = QString::fromLatin1(readLine(*login).trimmed());
            EXPECT_EQ(LoginParameters::Parse(UnscrambleText(line)).user, "c1000");
        } else {
            EXPECT_EQ(answer.value("msg").toString(), QStringLiteral("企业号不存在，请检查后重新输入！"));
        }
        EXPECT_TRUE(closedByServer(*login));
    }
    EXPECT_TRUE(peer.clientsReach(1)); // the version connection
}

TEST(LoginServerBounds, ALineBeyondTheLimitEndsTheConnectionAndIsNotKept) {
    ServerThread peer(config());
    ASSERT_TRUE(peer.Listening());
    const QByteArray longest(LoginServer::kMaxLine, '1');
    const QByteArray tooLong(LoginServer::kMaxLine + 1, '1');
    const struct {
        const char* name;
        QByteArray bytes;
        bool answered;
    } cases[] = {
        {"the longest line", longest + "\r\n", true},
        {"one byte more", tooLong + "\r\n", false},
        {"a megabyte without a line end", QByteArray(1 << 20, 'x'), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // As the company number of a login: a line within the limit is answered (no such company).
        auto s = peer.connect();
        s->write("10001\r\n" + c.bytes);
        const QByteArray answer = readLine(*s);
        EXPECT_EQ(answer.contains("\"code\":\"1\""), c.answered) << answer.toStdString();
        EXPECT_TRUE(closedByServer(*s));
    }
    for (const QString& line : peer.Server().Requests())
        EXPECT_LE(line.size(), LoginServer::kMaxLine);
}

TEST(LoginServerBounds, OnlyTheLastLinesAreKept) {
    ServerThread peer(config());
    ASSERT_TRUE(peer.Listening());
    auto s = peer.connect();
    const int sent = LoginServer::kKeptRequests + 500;
    QByteArray burst;
    for (int i = 0; i < sent; ++i)
        burst += "10004\r\n";
    s->write(burst);
    for (int i = 0; i < sent; ++i)
        ASSERT_EQ(readLine(*s), "6.10\r\n") << i;
    EXPECT_EQ(peer.Server().Requests().size(), LoginServer::kKeptRequests);
}

TEST(LoginServerBounds, ASilentConnectionIsClosedAfterTheIdleTime) {
    LoginServerConfig c = config();
    c.idleMilliseconds = 200;
    ServerThread peer(c);
    ASSERT_TRUE(peer.Listening());
    auto silent = peer.connect();
    auto talking = peer.connect();
    talking->write("10004\r\n");
    EXPECT_EQ(readLine(*talking), "6.10\r\n");
    EXPECT_TRUE(closedByServer(*silent));
    EXPECT_TRUE(closedByServer(*talking)) << "silent since its answer";
    EXPECT_TRUE(peer.clientsReach(0));
}

TEST(LoginServerBounds, ClientsBeyondTheCapAreClosedAndAPlaceFreedIsTakenAgain) {
    LoginServerConfig c = config();
    c.maxClients = 3;
    ServerThread peer(c);
    ASSERT_TRUE(peer.Listening());
    std::vector<std::unique_ptr<QTcpSocket>> held;
    for (int i = 0; i < c.maxClients; ++i)
        held.push_back(peer.connect());
    ASSERT_TRUE(peer.clientsReach(c.maxClients));
    for (int i = 0; i < 5; ++i) {
        auto extra = peer.connect();
        EXPECT_TRUE(closedByServer(*extra)) << i;
    }
    EXPECT_EQ(peer.Server().Clients(), c.maxClients);
    for (const auto& s : held)
        EXPECT_EQ(s->state(), QAbstractSocket::ConnectedState);

    held.front()->disconnectFromHost();
    held.erase(held.begin());
    ASSERT_TRUE(peer.clientsReach(c.maxClients - 1));
    auto next = peer.connect();
    next->write("10004\r\n");
    EXPECT_EQ(readLine(*next), "6.10\r\n");
}

// One address holds at most its share of the places: a client that takes every place it can, each
// with a byte of a line it never ends, keeps no clerk at another address from logging in. The places
// of an address follow its connections' ends, and all addresses together stay within the cap.
TEST(LoginServerBounds, OneAddressHoldsAtMostItsShareOfThePlaces) {
    LoginServerConfig c = config();
    c.maxClients = 4;
    c.maxClientsPerAddress = 2;
    ServerThread peer(c);
    ASSERT_TRUE(peer.Listening());
    const auto hold = [&](const char* from) {
        auto s = peer.connect(from);
        s->write("1");
        s->waitForBytesWritten(1000);
        return s;
    };
    std::vector<std::unique_ptr<QTcpSocket>> flood;
    for (int i = 0; i < c.maxClients; ++i)
        flood.push_back(hold("127.0.0.2"));
    for (int i = c.maxClientsPerAddress; i < c.maxClients; ++i)
        EXPECT_TRUE(closedByServer(*flood[i])) << i;
    ASSERT_TRUE(peer.clientsReach(c.maxClientsPerAddress));
    EXPECT_EQ(peer.Server().ClientsFrom(QHostAddress(QStringLiteral("127.0.0.2"))), c.maxClientsPerAddress);
    for (int i = 0; i < c.maxClientsPerAddress; ++i)
        EXPECT_EQ(flood[i]->state(), QAbstractSocket::ConnectedState) << i;

    // The clerk's login from another address is answered, byte for byte as ever.
    auto clerk = peer.connect("127.0.0.1");
    clerk->write("10001\r\n1000\r\n");
    EXPECT_EQ(readLine(*clerk), "{\"code\":\"0\",\"msg\":\"\"}\r\n");
    EXPECT_EQ(LoginParameters::Parse(UnscrambleText(QString::fromLatin1(readLine(*clerk).trimmed()))).user,
              "c1000");
    EXPECT_TRUE(closedByServer(*clerk));
    ASSERT_TRUE(peer.clientsReach(c.maxClientsPerAddress));

    // A third address takes its share, up to the cap; beyond the cap a fourth gets no place.
    std::vector<std::unique_ptr<QTcpSocket>> other;
    for (int i = 0; i < c.maxClientsPerAddress; ++i)
        other.push_back(hold("127.0.0.3"));
    ASSERT_TRUE(peer.clientsReach(c.maxClients));
    auto beyond = hold("127.0.0.4");
    EXPECT_TRUE(closedByServer(*beyond));

    // A place the flooding address gives up is its own to take again.
    flood.front()->abort();
    ASSERT_TRUE(peer.clientsReach(c.maxClients - 1));
    auto again = hold("127.0.0.2");
    ASSERT_TRUE(peer.clientsReach(c.maxClients));
    EXPECT_EQ(again->state(), QAbstractSocket::ConnectedState);
    EXPECT_EQ(peer.Server().ClientsFrom(QHostAddress(QStringLiteral("127.0.0.2"))), c.maxClientsPerAddress);
}

// An IPv4 peer is one address whether it came as such or mapped into IPv6.
TEST(LoginServerBounds, AnIPv4AddressCountsAsOneHoweverItCame) {
    EXPECT_EQ(LoginServer::AddressKey(QHostAddress(QStringLiteral("::ffff:10.0.0.7"))), "10.0.0.7");
    EXPECT_EQ(LoginServer::AddressKey(QHostAddress(QStringLiteral("10.0.0.7"))), "10.0.0.7");
    EXPECT_NE(LoginServer::AddressKey(QHostAddress(QStringLiteral("fd00::7"))),
              LoginServer::AddressKey(QHostAddress(QStringLiteral("fd00::8"))));
}

// A server that offers an updater of this many bytes, with the file in its own folder.
struct UpdaterServer {
    explicit UpdaterServer(qsizetype size, LoginServerConfig c = config()) {
        for (qsizetype i = 0; i < size; ++i)
            bytes += char('A' + i % 26);
        QFile file(dir.filePath("Updater.exe"));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        c.updaterFile = file.fileName();
        peer = std::make_unique<ServerThread>(c);
    }
    QTemporaryDir dir;
    QByteArray bytes;
    std::unique_ptr<ServerThread> peer;
};

// What the updater client sends for one download.
const QByteArray kUpdaterCycle = "10002\r\nvtapp\\Updater.exe\r\nDOWNLOAD_OK!\r\n";

// A client that sends requests and takes none of the replies: the server stops reading its requests
// while more than the bound of replies wait for it, and closes it when they wait too long, instead of
// queueing every reply without end: downloads of the whole updater, or many replies of a few bytes
// each (here the prompt of 10002 answered with a file it does not offer).
TEST(LoginServerBounds, AClientThatTakesNoRepliesHasAtMostTheBoundQueuedAndIsClosed) {
    const qsizetype size = 256 * 1024;
    const QByteArray prompt(64 * 1024, 'P');
    const struct {
        const char* name;
        QByteArray cycle;
        int cycles;
        qsizetype largestReply;
    } floods[] = {
        {"downloads", kUpdaterCycle, 200, size + 64},
        {"prompts", "10002\r\nx\r\n", 450, prompt.size() + 2},
    };
    for (const auto& f : floods) {
        SCOPED_TRACE(f.name);
        LoginServerConfig c = config();
        c.maxUnsentBytes = 4096;
        c.unsentMilliseconds = 200;
        c.idleMilliseconds = 600000; // not what closes it
        c.lineMilliseconds = 600000; // nor this
        c.downloadPrompt = QString::fromLatin1(prompt);
        UpdaterServer server(size, c);
        ServerThread& peer = *server.peer;
        ASSERT_TRUE(peer.Listening());
        auto s = peer.connect();
        ASSERT_TRUE(peer.clientsReach(1));
        s->setReadBufferSize(1); // what the system holds for the client fills up and stays full
        for (int i = 0; i < f.cycles; ++i)
            s->write(f.cycle);
        for (int i = 0; i < 100 && s->bytesToWrite() > 0; ++i)
            s->waitForBytesWritten(100);
        EXPECT_TRUE(peer.clientsReach(0)) << "closed while its replies wait";
        // One reply beyond the bound at most.
        EXPECT_LE(peer.Server().MostUnsent(), c.maxUnsentBytes + f.largestReply);
        EXPECT_LT(peer.Server().Requests().size(), f.cycles * f.cycle.count('\n'))
            << "requests read while replies waited";
    }
}

// Holding requests back changes nothing of the protocol for a client that takes its replies: every
// reply comes, byte for byte and in order, however many requests it sends at once, also more than
// the socket holds of them.
TEST(LoginServerBounds, AClientThatSendsAheadAndTakesItsRepliesGetsEveryOneInOrder) {
    LoginServerConfig c = config();
    c.maxUnsentBytes = 16;
    const qsizetype size = 64 * 1024;
    UpdaterServer server(size, c);
    ServerThread& peer = *server.peer;
    ASSERT_TRUE(peer.Listening());
    auto s = peer.connect();
    const int cycles = 60; // some 2.7 KB of requests at once
    QByteArray requests;
    QByteArray expected;
    for (int i = 0; i < cycles; ++i) {
        requests += "10004\r\n" + kUpdaterCycle;
        expected += "6.10\r\nFileName?\r\n" + QByteArray::number(size) + "\r\n" + server.bytes;
    }
    s->write(requests + "10004\r\n");
    expected += "6.10\r\n";
    const QByteArray received = readBytes(*s, expected.size());
    EXPECT_EQ(received.size(), expected.size());
    EXPECT_TRUE(received == expected) << "the replies differ";
    EXPECT_EQ(s->state(), QAbstractSocket::ConnectedState);
    EXPECT_EQ(peer.Server().Requests().size(), 4 * cycles + 1);
}

// A request line must be complete within the line time from its first byte: a client that sends a
// byte now and then, each time before the idle time runs out, does not hold its place without end.
TEST(LoginServerBounds, ALineThatTricklesInPastTheLineTimeEndsItsConnection) {
    LoginServerConfig c = config();
    c.lineMilliseconds = 300;
    c.idleMilliseconds = 600000; // not what closes it
    ServerThread peer(c);
    ASSERT_TRUE(peer.Listening());
    auto s = peer.connect();
    s->write("10004\r\n1"); // a line answered, and the first byte of the next
    EXPECT_EQ(readLine(*s), "6.10\r\n");
    // A few hundred bytes, far below the longest line, one every few milliseconds.
    for (int i = 0; i < 150 && s->state() == QAbstractSocket::ConnectedState; ++i) {
        s->write("0");
        s->waitForBytesWritten(100);
        s->waitForDisconnected(25);
    }
    EXPECT_TRUE(closedByServer(*s));
    EXPECT_TRUE(peer.clientsReach(0));
    EXPECT_EQ(peer.Server().Requests(), QStringList{"10004"});
}

// When accepting fails (no descriptors left) the server stops accepting for a while, longer after
// each failure in a row, instead of trying again at once; then it takes the connection that waited.
TEST(LoginServerBounds, FailuresToAcceptPauseAcceptingLongerEachTime) {
    ServerThread peer(config());
    ASSERT_TRUE(peer.Listening());
    QTcpServer* listener = peer.Server().findChild<QTcpServer*>();
    ASSERT_NE(listener, nullptr);
    // Five failures in a row: the last pause is the first one doubled four times, 800 ms.
    QMetaObject::invokeMethod(
        listener,
        [listener] {
            for (int i = 0; i < 5; ++i)
                emit listener->acceptError(QAbstractSocket::SocketResourceError);
        },
        Qt::BlockingQueuedConnection);
    QElapsedTimer clock;
    clock.start();
    auto waiting = peer.connect();
    QThread::msleep(300);
    EXPECT_EQ(peer.Server().Clients(), 0) << "accepted while paused";
    ASSERT_TRUE(peer.clientsReach(1));
    EXPECT_GE(clock.elapsed(), 700);
    waiting->write("10004\r\n");
    EXPECT_EQ(readLine(*waiting), "6.10\r\n");
}

} // namespace
