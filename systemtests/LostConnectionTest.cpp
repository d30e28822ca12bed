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
        // A test that stopped between EndSession and its own clearing leaves the embedded file's hook
        // behind; a set-up that skipped made no database at all.
        if (database)
            conn().setStatementHook({});
        DemoShopTest::TearDown();
    }

    // What the whole database holds, read as its owner (on SQLite through the desktop itself, so
    // only after the desktop's reconnection has been counted).
    testsupport::DatabaseSnapshot Snapshot() { return testsupport::DatabaseSnapshot(database->admin()); }

    static void ExpectWords(const QString& text) {
        for (const char* raw : kDriverWords)
            EXPECT_FALSE(text.contains(QLatin1String(raw), Qt::CaseInsensitive)) << text.toStdString();
    }
};

// An editor with a document typed and not yet saved: its header data set, and where the save wrote.
struct TypedEditor {
    std::shared_ptr<QObject> holder;
    db::ClientDataSet* head;
    QString typedField; // a field the clerk typed, kept for the next try
    QString typed;
    std::function<QString()> written; // what the database holds of it after the save
};

TEST_P(LostConnectionTest, AnEditorsSaveThatMeetsALostConnectionKeepsWhatWasTypedAndGoesThroughNext) {
    const struct {
        const char* name;
        std::function<TypedEditor()> type;
        const char* written; // what the database holds once the next 保存 went through
    } editors[] = {
        {"a walk-in settle bill with a service line",
         [&] {
             auto dm = std::make_shared<TdmlSettleBill_D>();
             dm->SetConnection(&conn());
             dm->OpenNone();
             dm->NewVehicleNumber = QStringLiteral("苏A12345"); // the demonstration's regular client
             dm->qryClientData->append();
             dm->qryClientData->setValue("Memo", QStringLiteral("客户要求洗车"));
             dm->qryClientDetail->append();
             dm->qryClientDetail->setValue("ServiceID", QStringLiteral("S003"));
             dm->qryClientDetail->post();
             return TypedEditor{
                 dm, dm->qryClientData, "Memo", QStringLiteral("客户要求洗车"), [this, dm] {
                     const qint64 bill = dm->qryClientData->value("BillID").toLongLong();
                     return value("SELECT Memo FROM SettleBill WHERE CompID = :C AND BillID = :B",
                                  {{"B", bill}})
                                .toString() +
                            value("SELECT COUNT(*) FROM SettleService WHERE CompID = :C AND "
                                  "BillID = :B",
                                  {{"B", bill}})
                                .toString();
                 }};
         },
         "客户要求洗车1"},
        {"a client's card",
         [&] {
             auto dm = std::make_shared<TdmlClient_D>();
             dm->SetConnection(&conn());
             dm->OpenEmpty();
             dm->qryClientData->append();
             dm->qryClientData->setValue("ClientName", QStringLiteral("孙先生"));
             dm->qryClientData->setValue("MobilePhone", QStringLiteral("13900139001"));
             dm->AssignClientNumber();
             return TypedEditor{dm, dm->qryClientData, "ClientName", QStringLiteral("孙先生"), [this] {
                                    return value("SELECT ClientName FROM Client WHERE CompID = :C AND "
                                                 "MobilePhone = '13900139001'")
                                        .toString();
                                }};
         },
         "孙先生"},
    };
    for (const auto& e : editors) {
        SCOPED_TRACE(e.name);
        const TypedEditor editor = e.type();
        const auto before = Snapshot();
        const quint64 reconnects = conn().reconnects();

        ASSERT_NO_FATAL_FAILURE(testsupport::EndSession(conn()));
        QString shown;
        try {
            editor.head->post();
            ADD_FAILURE() << "saved on a lost connection";
        } catch (const db::Error& error) {
            EXPECT_EQ(error.kind(), db::ErrorKind::LostConnection);
            // What the editor's 保存 shows: the program's rule, which opens the connection again.
            shown = DatabaseErrorText(error, &conn());
        } catch (const db::Abort&) {
            ADD_FAILURE() << "refused silently: " << lastBox();
        }
        EXPECT_EQ(shown, QString::fromUtf8(kActionNotDoneText));
        ExpectWords(shown);
        EXPECT_EQ(conn().reconnects(), reconnects + 1);
        EXPECT_TRUE(boxes.empty()) << lastBox();
        const QStringList changed = Snapshot().differences(before);
        EXPECT_TRUE(changed.isEmpty()) << changed.join('\n').toStdString();
        // The editor still holds what was typed, in edit, for another 保存.
        ASSERT_TRUE(editor.head->isEditing());
        EXPECT_EQ(editor.head->value(editor.typedField).toString(), editor.typed);

        EXPECT_TRUE(Save(*editor.head)) << lastBox();
        EXPECT_EQ(editor.written(), QString::fromUtf8(e.written));
        EXPECT_EQ(conn().reconnects(), reconnects + 1) << "one reconnection";
        conn().setStatementHook({});
    }
}

TEST_P(LostConnectionTest, APaymentThatMeetsALostConnectionWritesNothingAndSaysSoInWords) {
    const qint64 bill =
        WalkInBill(QStringLiteral("苏A12345"), {QStringLiteral("S003")}, {{QStringLiteral("G001"), 1}});
    const double total =
        number("SELECT TotalMoney FROM SettleBill WHERE CompID = :C AND BillID = :B", {{"B", bill}});
    const auto state = [&] {
        return value("SELECT BillState FROM SettleBill WHERE CompID = :C AND BillID = :B", {{"B", bill}})
            .toString();
    };
    const QString unpaid = state();
    const auto before = Snapshot();
    const quint64 reconnects = conn().reconnects();

    ASSERT_NO_FATAL_FAILURE(testsupport::EndSession(conn()));
    const TPostingOutcome failed = PaySettleBill(conn(), settleUser, bill, Cash(total), false, now);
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

    const TPostingOutcome paid = PaySettleBill(conn(), settleUser, bill, Cash(total), false, now);
    EXPECT_TRUE(paid.Done) << paid.Message.toStdString();
    EXPECT_EQ(conn().reconnects(), reconnects + 1) << "one reconnection";
}

INSTANTIATE_TEST_SUITE_P(Engines, LostConnectionTest, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);

} // namespace
