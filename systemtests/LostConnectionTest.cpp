// A desktop whose session the server ended (a restarted server, a dropped network) while the clerk
// worked: the save or payment that met it writes nothing and says so in words, what the clerk typed
// stays for the next try, and the connection is opened again once, after which the same action goes
// through.
#include "DatabaseFailures.h"
#include "DemoShopTest.h"
#include "StatementFault.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

using namespace shopday;

// Words of the driver and the server that must never reach a box.
const char* const kDriverWords[] = {"SQLSTATE",      "08S01",
                                    "FATAL",         "terminating connection",
                                    "server closed", "no connection to the server",
                                    "disk I/O error"};

class LostConnectionTest : public DemoShopTest {
protected:
    void TearDown() override {
        conn().setStatementHook({});
        DemoShopTest::TearDown();
    }

    // Ends the desktop's session as the server would. On PostgreSQL another session of the company's
    // role ends it (pg_terminate_backend); an embedded file cannot be cut off, so there the next
    // statement fails as a lost session does.
    void CutOff() {
        db::Connection& desktop = conn();
        if (GetParam() == db::Engine::PostgreSQL) {
            const qint64 pid = Query(desktop, "SELECT pg_backend_pid()").scalar().toLongLong();
            const std::unique_ptr<db::Connection> other = AnotherDesktop();
            ASSERT_TRUE(Query(*other, "SELECT pg_terminate_backend(:P)").bind("P", pid).scalar().toBool());
            return;
        }
        auto fired = std::make_shared<bool>(false);
        desktop.setStatementHook([fired](const QString&) {
            if (*fired)
                return;
            *fired = true;
            throw db::lostConnectionError(QStringLiteral("disk I/O error"));
        });
    }

    // What the whole database holds, read as its owner (on SQLite through the desktop itself, so
    // only after the desktop's reconnection has been counted).
    testsupport::DatabaseSnapshot Snapshot() { return testsupport::DatabaseSnapshot(database->admin()); }

    static void ExpectWords(const QString& text) {
        for (const char* raw : kDriverWords)
            EXPECT_FALSE(text.contains(QLatin1String(raw), Qt::CaseInsensitive)) << text.toStdString();
    }
};

TEST_P(LostConnectionTest, AnEditorsSaveThatMeetsALostConnectionKeepsWhatWasTypedAndGoesThroughNext) {
    AddClientWithVehicle(QStringLiteral("赵先生"), QStringLiteral("苏E20001"));
    TdmlSettleBill_D dm;
    dm.SetConnection(&conn());
    dm.OpenNone();
    dm.NewVehicleNumber = QStringLiteral("苏E20001");
    dm.qryClientData->append();
    dm.qryClientData->setValue("Memo", QStringLiteral("客户要求洗车"));
    dm.qryClientDetail->append();
    dm.qryClientDetail->setValue("ServiceID", QStringLiteral("S003"));
    dm.qryClientDetail->post();
    const auto before = Snapshot();
    const quint64 reconnects = conn().reconnects();

    CutOff();
    QString shown;
    try {
        dm.qryClientData->post();
        ADD_FAILURE() << "saved on a lost connection";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.kind(), db::ErrorKind::LostConnection);
        // What the editor's 保存 shows: the program's rule, which opens the connection again.
        shown = DatabaseErrorText(e, &conn());
    }
    EXPECT_EQ(shown, QString::fromUtf8(kActionNotDoneText));
    ExpectWords(shown);
    EXPECT_EQ(conn().reconnects(), reconnects + 1);
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(Snapshot().differences(before).isEmpty())
        << Snapshot().differences(before).join('\n').toStdString();
    // The editor still holds the bill as typed, in edit, for another 保存.
    ASSERT_TRUE(dm.qryClientData->isEditing());
    EXPECT_EQ(dm.qryClientData->value("Memo").toString(), QStringLiteral("客户要求洗车"));
    EXPECT_EQ(dm.qryClientDetail->recordCount(), 1);

    EXPECT_TRUE(Save(*dm.qryClientData));
    const qint64 bill = dm.qryClientData->value("BillID").toLongLong();
    EXPECT_EQ(
        value("SELECT Memo FROM SettleBill WHERE CompID = :C AND BillID = :B", {{"B", bill}}).toString(),
        QStringLiteral("客户要求洗车"));
    EXPECT_EQ(
        value("SELECT COUNT(*) FROM SettleService WHERE CompID = :C AND BillID = :B", {{"B", bill}}).toInt(),
        1);
    EXPECT_EQ(conn().reconnects(), reconnects + 1) << "one reconnection";
}

TEST_P(LostConnectionTest, APaymentThatMeetsALostConnectionWritesNothingAndSaysSoInWords) {
    AddClientWithVehicle(QStringLiteral("钱女士"), QStringLiteral("苏E20002"));
    const qint64 bill =
        WalkInBill(QStringLiteral("苏E20002"), {QStringLiteral("S003")}, {{QStringLiteral("G001"), 1}});
    const double total =
        number("SELECT TotalMoney FROM SettleBill WHERE CompID = :C AND BillID = :B", {{"B", bill}});
    const auto state = [&] {
        return value("SELECT BillState FROM SettleBill WHERE CompID = :C AND BillID = :B", {{"B", bill}})
            .toString();
    };
    const QString unpaid = state();
    const auto before = Snapshot();
    const quint64 reconnects = conn().reconnects();

    CutOff();
    const TSettleBillOutcome failed = PaySettleBill(conn(), settleUser, bill, Cash(total), false, now);
    EXPECT_FALSE(failed.Done);
    EXPECT_TRUE(failed.Message.contains(QString::fromUtf8(db::kLostConnectionText)))
        << failed.Message.toStdString();
    ExpectWords(failed.Message);
    EXPECT_TRUE(conn().lost());
    EXPECT_FALSE(conn().inTransaction());
    // The next statement of the desktop opens the connection again first: once.
    EXPECT_TRUE(Snapshot().differences(before).isEmpty())
        << Snapshot().differences(before).join('\n').toStdString();
    EXPECT_EQ(state(), unpaid);
    EXPECT_EQ(conn().reconnects(), reconnects + 1);

    const TSettleBillOutcome paid = PaySettleBill(conn(), settleUser, bill, Cash(total), false, now);
    EXPECT_TRUE(paid.Done) << paid.Message.toStdString();
    EXPECT_EQ(conn().reconnects(), reconnects + 1) << "one reconnection";
}

INSTANTIATE_TEST_SUITE_P(Engines, LostConnectionTest, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);

} // namespace
