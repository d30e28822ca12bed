/*
 * Tests SimulatedPhoneBox in-process and over its local socket: direct Ring calls, the recorded
 * driver calls, the ringphone program against a listening box, each kind of request line with its
 * exact reply, and the factory's simulated branch. Each socket test listens on a fresh UUID-based
 * name so parallel runs and leftover sockets do not collide. Waits use QSignalSpy, whose wait runs
 * the event loop the in-process box needs to accept and answer connections.
 */
#include "SimulatedPhoneBox.h"

#include "PhoneBoxFactory.h"

#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QUuid>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

using phonebox::SimulatedPhoneBox;

namespace {

QString uniqueSocketName() {
    return QStringLiteral("vt-phonebox-test-") + QUuid::createUuid().toString(QUuid::Id128);
}

// Sends one request line to the box's socket and returns its reply, serving the box meanwhile.
QByteArray request(const QString& socketName, const QByteArray& line) {
    QLocalSocket socket;
    QByteArray reply;
    // Replies are collected as they arrive, because the box disconnects right after writing; the
    // final readAll gets whatever remains.
    QObject::connect(&socket, &QLocalSocket::readyRead, [&] { reply += socket.readAll(); });
    QSignalSpy closed(&socket, &QLocalSocket::disconnected);
    socket.connectToServer(socketName);
    socket.write(line);
    socket.flush();
    // The box answers only while this event loop runs, so waiting for the disconnect lets it
    // accept, read and reply; skipped when the disconnect was already seen.
    if (closed.isEmpty())
        closed.wait(5000);
    reply += socket.readAll();
    return reply;
}

} // namespace

TEST(SimulatedPhoneBoxTest, RingsOnlyWhileBoundToAWindow) {
    SimulatedPhoneBox box;
    QSignalSpy calls(&box, &SimulatedPhoneBox::IncomingCall);
    // Not yet bound, so no call.
    EXPECT_FALSE(box.Ring(QStringLiteral("13800138000")));

    auto window = std::make_unique<QWidget>();
    box.BindWindow(window.get());
    EXPECT_TRUE(box.Ring(QStringLiteral("13800138000")));
    EXPECT_TRUE(box.Ring(QStringLiteral("13900139000"))); // each call reported on its own
    ASSERT_EQ(calls.count(), 2);
    EXPECT_EQ(calls.at(0).at(0).toString(), QStringLiteral("13800138000"));
    EXPECT_EQ(calls.at(1).at(0).toString(), QStringLiteral("13900139000"));

    // An empty number and one of 65 characters are refused even while bound.
    EXPECT_FALSE(box.Ring(QString()));
    EXPECT_FALSE(box.Ring(QString(SimulatedPhoneBox::kMaxNumberLength + 1, QLatin1Char('1'))));

    box.UnBindWindow();
    EXPECT_FALSE(box.Ring(QStringLiteral("13800138000")));
    box.BindWindow(window.get());
    window.reset(); // a window that is gone is no longer bound
    EXPECT_FALSE(box.Ring(QStringLiteral("13800138000")));
    // Only the two accepted rings were reported.
    EXPECT_EQ(calls.count(), 2);
}

TEST(SimulatedPhoneBoxTest, RecordsTheDriverCalls) {
    SimulatedPhoneBox box;
    QWidget window;
    // UnBindWindow before any bind is still recorded; the log keeps every call in order.
    box.UnBindWindow();
    box.InitDll();
    box.BindWindow(&window);
    box.OffHookCtrl(0);
    EXPECT_TRUE(box.IsOffHook());
    box.HangUpCtrl(0);
    EXPECT_FALSE(box.IsOffHook());
    EXPECT_EQ(box.Calls(),
              (QStringList{"UnBindWindow", "InitDll", "BindWindow", "OffHookCtrl(0)", "HangUpCtrl(0)"}));
    EXPECT_TRUE(box.DetectPhoneBox());
}

class SimulatedBoxSocketTest : public ::testing::Test {
protected:
    void SetUp() override {
        name_ = uniqueSocketName();
        QString error;
        ASSERT_TRUE(box_.Listen(name_, &error)) << error.toStdString();
        // SocketName must report back the name the server listens on.
        EXPECT_EQ(box_.SocketName(), name_);
    }

    QString name_;
    SimulatedPhoneBox box_;
    QWidget window_;
};

TEST_F(SimulatedBoxSocketTest, RingphoneRingsTheBoxWithANumber) {
    box_.BindWindow(&window_);
    QSignalSpy calls(&box_, &SimulatedPhoneBox::IncomingCall);
    QProcess tool;
    QSignalSpy finished(&tool, &QProcess::finished);
    // ringphone runs as its own process, and its exit code 0 and printed "OK" come from the box's
    // reply.
    tool.start(QStringLiteral(VT_RINGPHONE),
               {QStringLiteral("--socket"), name_, QStringLiteral("13800138000")});
    ASSERT_TRUE(finished.wait(10000)) << "ringphone did not end";
    EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    EXPECT_EQ(tool.readAllStandardOutput().trimmed(), QByteArray("OK"));
    // The box emits IncomingCall only after writing its reply, so the signal can come after the
    // tool has ended.
    if (calls.isEmpty())
        calls.wait(5000);
    ASSERT_EQ(calls.count(), 1);
    EXPECT_EQ(calls.at(0).at(0).toString(), QStringLiteral("13800138000"));
}

TEST_F(SimulatedBoxSocketTest, RingphoneFailsWhenTheBoxIsNotBound) {
    QProcess tool;
    QSignalSpy finished(&tool, &QProcess::finished);
    tool.start(QStringLiteral(VT_RINGPHONE),
               {QStringLiteral("--socket"), name_, QStringLiteral("13800138000")});
    ASSERT_TRUE(finished.wait(10000));
    // Without BindWindow the box replies with an error, which ringphone prints and turns into exit
    // code 1.
    EXPECT_EQ(tool.exitCode(), 1);
    EXPECT_TRUE(tool.readAllStandardOutput().startsWith("ERROR"));
}

struct RequestCase {
    const char* name;
    QByteArray line;
    bool bound;
    QByteArray reply;
    const char* rung; // the number reported, or none
};

class SimulatedBoxRequestTest : public SimulatedBoxSocketTest,
                                public ::testing::WithParamInterface<RequestCase> {};

TEST_P(SimulatedBoxRequestTest, AnswersEachRequest) {
    const RequestCase& c = GetParam();
    // Unbound cases leave the window unbound, so the not-bound error is the reply.
    if (c.bound)
        box_.BindWindow(&window_);
    QSignalSpy calls(&box_, &SimulatedPhoneBox::IncomingCall);
    EXPECT_EQ(request(name_, c.line), c.reply) << c.name;
    if (c.rung) {
        ASSERT_EQ(calls.count(), 1) << c.name;
        EXPECT_EQ(calls.at(0).at(0).toString(), QString::fromUtf8(c.rung)) << c.name;
    } else {
        EXPECT_EQ(calls.count(), 0) << c.name;
    }
}

// The CRLF case rings "0571-88886666" because both the line and the number are trimmed; 65 ones
// exceed kMaxNumberLength of 64; 300 bytes without a newline exceed the 256-byte line limit. The
// control-character literal is split after \x01 because a hex escape would otherwise swallow the
// digits that follow.
INSTANTIATE_TEST_SUITE_P(
    Requests, SimulatedBoxRequestTest,
    ::testing::Values(RequestCase{"number", "RING 13800138000\n", true, "OK\n", "13800138000"},
                      RequestCase{"line ending CRLF and blanks", "RING  0571-88886666 \r\n", true, "OK\n",
                                  "0571-88886666"},
                      RequestCase{"not bound", "RING 13800138000\n", false,
                                  "ERROR the box is not bound to a window\n", nullptr},
                      RequestCase{"no number", "RING\n", true, "ERROR no number\n", nullptr},
                      RequestCase{"unknown request", "HELLO\n", true, "ERROR unknown request\n", nullptr},
                      RequestCase{"number too long", "RING " + QByteArray(65, '1') + "\n", true,
                                  "ERROR number too long\n", nullptr},
                      RequestCase{"control character",
                                  QByteArray("RING 138\x01"
                                             "000\n"),
                                  true, "ERROR number holds control characters\n", nullptr},
                      RequestCase{"line without end", "RING " + QByteArray(300, '1'), true,
                                  "ERROR line too long\n", nullptr}));

TEST(SimulatedPhoneBoxTest, RingphoneWithoutABoxFails) {
    QProcess tool;
    // Nothing listens on a fresh name, so ringphone cannot connect and exits 1.
    tool.start(QStringLiteral(VT_RINGPHONE),
               {QStringLiteral("--socket"), uniqueSocketName(), QStringLiteral("1")});
    ASSERT_TRUE(tool.waitForFinished(10000));
    EXPECT_EQ(tool.exitCode(), 1);
}

TEST(SimulatedPhoneBoxTest, FactoryMakesAListeningSimulatedBox) {
    phonebox::PhoneBoxOptions options;
    options.simulate = true;
    options.socketName = uniqueSocketName();
    QString problem;
    std::unique_ptr<phonebox::PhoneBoxDriver> box = phonebox::PhoneBoxFactory::Create(options, &problem);
    ASSERT_NE(box, nullptr) << problem.toStdString();
    // qobject_cast works because SimulatedPhoneBox declares Q_OBJECT, and succeeds only when the
    // factory returned the simulated box.
    auto* simulated = qobject_cast<SimulatedPhoneBox*>(box.get());
    ASSERT_NE(simulated, nullptr);
    EXPECT_EQ(simulated->SocketName(), options.socketName);
}
