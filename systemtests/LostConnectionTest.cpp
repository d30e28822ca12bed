// A desktop whose session the server ended (a restarted server, a dropped network) while the clerk
// worked: the save or payment that met it writes nothing and says so in words, what the clerk typed
// stays for the next try, and the connection is opened again once, after which the same action goes
// through. A save that waited too long behind another desktop's write fares alike.
#include "DatabaseFailures.h"
#include "DemoShopTest.h"
#include "StatementFault.h"
#include "Transaction.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

using namespace shopday;

// Words of the driver and the server that must never reach a box.
const char* const kDriverWords[] = {"SQLSTATE",      "08S01",
                                    "FATAL",         "terminating connection",
                                    "server closed", "no connection to the server",
                                    "disk I/O error"};

// An editor with a document typed and not yet saved: its header data set, and where the save wrote.
struct TypedEditor {
    std::shared_ptr<QObject> holder;
    db::ClientDataSet* head;
    QString typedField; // a field the clerk typed, kept for the next try
    QString typed;
    std::function<QString()> written; // what the database holds of it after the save
};

// The editors the saves are tried in: how one is typed, and what the database holds once its next
// 保存 went through.
struct EditorCase {
    const char* name;
    std::function<TypedEditor()> type;
    const char* written;
    const char* table; // the table its save writes the header to
};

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

    std::vector<EditorCase> Editors();

    // The editor's 保存 that fails with kind: what the window shows by the program's rule (which
    // opens a lost connection again).
    QString FailedSave(const TypedEditor& editor, db::ErrorKind kind) {
        try {
            editor.head->post();
            ADD_FAILURE() << "saved";
        } catch (const db::Error& error) {
            EXPECT_EQ(error.kind(), kind) << error.what();
            return DatabaseErrorText(error, &conn());
        } catch (const db::Abort&) {
            ADD_FAILURE() << "refused silently: " << lastBox();
        }
        return QString();
    }

    // After the failed save: nothing written, no box, the editor still holding what was typed, in
    // edit, and its next 保存 going through.
    void ExpectKeptForTheNextSave(const EditorCase& e, const TypedEditor& editor,
                                  const testsupport::DatabaseSnapshot& before) {
        EXPECT_TRUE(boxes.empty()) << lastBox();
        const QStringList changed = Snapshot().differences(before);
        EXPECT_TRUE(changed.isEmpty()) << changed.join('\n').toStdString();
        ASSERT_TRUE(editor.head->isEditing());
        EXPECT_EQ(editor.head->value(editor.typedField).toString(), editor.typed);

        EXPECT_TRUE(Save(*editor.head)) << lastBox();
        EXPECT_EQ(editor.written(), QString::fromUtf8(e.written));
    }
};

std::vector<EditorCase> LostConnectionTest::Editors() {
    return {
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
         "客户要求洗车1", "SettleBill"},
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
         "孙先生", "Client"},
    };
}

TEST_P(LostConnectionTest, AnEditorsSaveThatMeetsALostConnectionKeepsWhatWasTypedAndGoesThroughNext) {
    for (const EditorCase& e : Editors()) {
        SCOPED_TRACE(e.name);
        const TypedEditor editor = e.type();
        const auto before = Snapshot();
        const quint64 reconnects = conn().reconnects();

        ASSERT_NO_FATAL_FAILURE(testsupport::EndSession(conn()));
        const QString shown = FailedSave(editor, db::ErrorKind::LostConnection);
        EXPECT_EQ(shown, QString::fromUtf8(kActionNotDoneText));
        ExpectWords(shown);
        EXPECT_EQ(conn().reconnects(), reconnects + 1);
        ExpectKeptForTheNextSave(e, editor, before);
        EXPECT_EQ(conn().reconnects(), reconnects + 1) << "one reconnection";
        conn().setStatementHook({});
    }
}

// Another desktop writes for longer than the save may wait (the embedded file's busy timeout, the
// server's lock timeout, both 10 s in the program; shortened here): the save writes nothing and
// says so in the words of a wait, what was typed stays, and the next 保存 goes through.
TEST_P(LostConnectionTest, AnEditorsSaveThatWaitsTooLongBehindAnotherDesktopKeepsWhatWasTyped) {
    const bool file = GetParam() == db::Engine::SQLite;
    for (const EditorCase& e : Editors()) {
        SCOPED_TRACE(e.name);
        const TypedEditor editor = e.type();
        const auto before = Snapshot();
        {
            // The other desktop's write: on the file its write lock, on the server the header's table
            // (locked by its owner).
            const std::unique_ptr<db::Connection> desktop = file ? database->openAnother() : nullptr;
            db::Connection& other = file ? *desktop : database->admin();
            db::Transaction holder(other);
            if (!file)
                Query(other, QStringLiteral("LOCK TABLE %1 IN EXCLUSIVE MODE").arg(e.table)).exec();
            Query(conn(), file ? "PRAGMA busy_timeout = 300" : "SET lock_timeout = '300ms'").exec();
            const QString shown = FailedSave(editor, db::ErrorKind::LockTimeout);
            Query(conn(), file ? "PRAGMA busy_timeout = 10000" : "SET lock_timeout = 0").exec();
            // (A failed row's save adds its data set's name on a line of its own.)
            EXPECT_TRUE(shown.startsWith(QString::fromUtf8(db::kLockTimeoutText))) << shown.toStdString();
            ExpectWords(shown);
            EXPECT_FALSE(shown.contains(QLatin1String("locked"))) << shown.toStdString();
            EXPECT_FALSE(conn().inTransaction());
            holder.rollback();
        }
        ExpectKeptForTheNextSave(e, editor, before);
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

    // The session ends as the payment begins to write (a read before it would run again).
    ASSERT_NO_FATAL_FAILURE(testsupport::EndSession(conn(), testsupport::SessionEnd::InsideTransaction));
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
