/*
 * Tests TdmlBaseBDODataModule's master-detail handling of a bill against each configured database
 * engine. The bill is a header dataset with the built-in line detail, plus a fee detail registered
 * on top, both linked by BillNo. SetUp creates and seeds three tables and builds a plain
 * BillModule owned by a FakeModuleForm. Each test drives the header, lines and fees, then checks
 * database rows, dataset states and the messages the form collected. TotalsModule and
 * GuardedBillModule change the module's behaviour for the totals and document-guard tests.
 */
#include "Connection.h"
#include "DocumentGuard.h"
#include "FakeModuleForm.h"
#include "MessageBoxes.h"
#include "MessageRecorder.h"
#include "Query.h"
#include "StatementFault.h"
#include "TAssembly.h"
#include "TdmlBaseBDODataModule.h"
#include "TestDatabase.h"

#include <functional>
#include <memory>

using db::ClientDataSet;
using db::DataSetState;
using db::Engine;
using db::Query;

namespace {

// Bound to every :T in the seed rows, so B1's BillDate is this value; the link-parameter test
// expects a new header to keep it as the date parameter.
const QDateTime kOldStamp(QDate(2020, 1, 1), QTime(8, 0));

// A bill with lines (the ready-made first detail) and fees (a second detail), linked by BillNo.
class BillModule : public TdmlBaseBDODataModule {
public:
    // Members are initialised in declaration order, so prvFee and qryClientFee exist before dsFee
    // wraps qryClientFee. The header and both details filter on GetCompID(), and SetUp sets the
    // assembly's CompID to 7 before it builds the module.
    explicit BillModule(QObject* owner)
        : TdmlBaseBDODataModule(owner), prvFee(&connTool, "prvFee"), qryClientFee(new ClientDataSet(this)),
          dsFee(new db::DataSource(this, qryClientFee)) {
        qryData().setSql("SELECT * FROM Bill WHERE CompID = :CompID ORDER BY BillNo");
        qryData().bind("CompID", GetCompID());
        qryDetail().setSql(
            "SELECT * FROM BillLine WHERE CompID = :CompID AND BillNo = :BillNo ORDER BY LineID");
        qryDetail().bind("CompID", GetCompID());
        qryClientFee->setObjectName("qryClientFee");
        // The fee dataset reads through its own provider rather than the base class's detail
        // query, so its SQL and CompID binding go on prvFee.query().
        qryClientFee->setProvider(&prvFee);
        prvFee.query().setSql(
            "SELECT * FROM BillFee WHERE CompID = :CompID AND BillNo = :BillNo ORDER BY FeeID");
        prvFee.query().bind("CompID", GetCompID());
        // A new line or fee takes the header's current BillNo at once. The header save still
        // rewrites it, as HeaderPostSavesHeaderAndLinesInOneGo shows when B9 becomes B10.
        for (ClientDataSet* ds : {qryClientDetail, qryClientFee})
            ds->onNewRecord = [this](ClientDataSet& d) {
                d.setValue("BillNo", qryClientData->value("BillNo"));
            };
        // Registering makes the fees reload with the header and be saved and deleted with it, as
        // DetailsFollowTheHeader and the delete tests check.
        RegisterDetail(dsFee);
        // BillNo becomes the first entry of LinkFields: the value bound as :BillNo in the detail
        // queries and written into detail rows on save.
        AddLinkField("BillNo");
    }

    db::Provider prvFee;
    // Created with the module as parent; dsFee is the source that RegisterDetail receives.
    ClientDataSet* qryClientFee;
    db::DataSource* dsFee;
};

// The same bill keeping its Amount as the sum of the lines' quantities and the fees. A handler the
// fees had before keeps running.
class TotalsModule : public BillModule {
public:
    // The afterPost counter is set before KeepTotalsFromLines, so the totals test can check that
    // hooking the details keeps an existing handler.
    explicit TotalsModule(QObject* owner) : BillModule(owner) {
        qryClientFee->afterPost = [this](ClientDataSet&) { ++feePosts; };
        KeepTotalsFromLines();
    }
    void SyncTotals() override {
        if (!qryClientData->isEditing())
            return;
        const auto sum = [](const ClientDataSet& ds, const char* field) {
            return ds.active() ? ds.aggregate(field, db::AggregateKind::Sum).toDouble() : 0.0;
        };
        qryClientData->setValue("Amount", sum(*qryClientDetail, "Qty") + sum(*qryClientFee, "Fee"));
    }
    int feePosts = 0;
};

// The bill as a document: its saves and deletes hold the State the editor holds for its header.
class GuardedBillModule : public BillModule {
public:
    explicit GuardedBillModule(QObject* owner) : BillModule(owner) {
        GuardDocument({"Bill", {"BillNo"}, {{"State"}}});
    }
};

class BillDataModuleTest : public testing::TestWithParam<Engine> {
public:
    void SetUp() override {
        tdb = std::make_unique<testsupport::TestDatabase>(GetParam());
        // State has a column default, so a saved guarded bill has to read it back to know its
        // State.
        Query(conn(),
              "CREATE TABLE Bill (BillNo varchar(20) NOT NULL PRIMARY KEY, CompID integer NOT NULL, "
              "Client varchar(40) NOT NULL, Seq integer, Amount double precision, BillDate timestamp, "
              "Creator varchar(20), CreateTime timestamp, Updater varchar(20), UpdateTime timestamp, "
              "State varchar(10) DEFAULT '在制')")
            .exec();
        // The CHECK on Qty lets the database itself refuse a negative line. The foreign keys
        // require a line's or fee's bill to exist when the line or fee is written.
        Query(conn(), "CREATE TABLE BillLine (LineID integer NOT NULL PRIMARY KEY, "
                      "BillNo varchar(20) NOT NULL REFERENCES Bill (BillNo), CompID integer NOT NULL, "
                      "Goods varchar(40) NOT NULL, Qty double precision NOT NULL CHECK (Qty > 0), "
                      "Updater varchar(20), UpdateTime timestamp)")
            .exec();
        Query(conn(), "CREATE TABLE BillFee (FeeID integer NOT NULL PRIMARY KEY, "
                      "BillNo varchar(20) NOT NULL REFERENCES Bill (BillNo), CompID integer NOT NULL, "
                      "Fee double precision, Updater varchar(20), UpdateTime timestamp)")
            .exec();
        // Every seed row carries the same Updater and kOldStamp, so a row the module rewrites
        // shows up as a changed Updater.
        exec("INSERT INTO Bill (BillNo, CompID, Client, Seq, Amount, BillDate, Updater, UpdateTime) "
             "VALUES ('B1', 7, '甲', 1, 10, :T, '老王', :T)");
        exec("INSERT INTO Bill (BillNo, CompID, Client, Seq, Amount, BillDate, Updater, UpdateTime) "
             "VALUES ('B2', 7, '乙', 2, 20, :T, '老王', :T)");
        exec("INSERT INTO BillLine VALUES (1, 'B1', 7, '机油', 1, '老王', :T)");
        exec("INSERT INTO BillLine VALUES (2, 'B1', 7, '滤芯', 2, '老王', :T)");
        exec("INSERT INTO BillLine VALUES (3, 'B2', 7, '轮胎', 4, '老王', :T)");
        exec("INSERT INTO BillFee VALUES (1, 'B1', 7, 5, '老王', :T)");
        exec("INSERT INTO BillFee VALUES (2, 'B2', 7, 6, '老王', :T)");
        // CompID 7 matches every seeded row. Saved rows take UserName as Updater, which the save
        // and write-back tests look for.
        GetAssembly()->CompID = 7;
        GetAssembly()->UserName = "张三";
        form = std::make_unique<FakeModuleForm>();
        // Created with new because the form is the QObject owner and deletes the module when form
        // is reset; dm must not be used after that.
        dm = new BillModule(form.get());
        dm->SetConnection(&conn());
    }
    void TearDown() override {
        // Destroys the module before the fixture's database goes away.
        form.reset();
        // No database when the engine is not configured and SetUp skipped the test.
        if (tdb && conn().inTransaction())
            conn().rollback();
    }

    db::Connection& conn() { return tdb->conn(); }
    // Binds kOldStamp only where the SQL names :T, so statements without it run with no
    // parameters.
    void exec(const QString& sql) {
        Query q(conn(), sql);
        if (q.hasParam("T"))
            q.bind("T", kOldStamp);
        q.exec();
    }
    QVariant scalar(const QString& sql) { return Query(conn(), sql).scalar(); }
    ClientDataSet& header() { return *dm->qryClientData; }
    ClientDataSet& lines() { return *dm->qryClientDetail; }
    ClientDataSet& fees() { return *dm->qryClientFee; }
    // The refusals the window was handed, in order; warnings only with warningsOnly.
    QStringList refusals(bool warningsOnly = false) const {
        QStringList out;
        // A message counts when its kind is nkWarning, or nkRefusal unless warningsOnly is set;
        // every other kind is dropped.
        for (const auto& [kind, text] : form->messages)
            if (kind == nkWarning || (kind == nkRefusal && !warningsOnly))
                out << text;
        return out;
    }
    // A new guarded bill B3 with one line, being inserted (not saved yet).
    void newGuardedBill() {
        // The old form goes first and takes the old module with it; dm is reassigned two lines
        // later.
        form.reset();
        form = std::make_unique<FakeModuleForm>();
        dm = new GuardedBillModule(form.get());
        dm->SetConnection(&conn());
        header().open();
        header().append();
        header().setValue("BillNo", "B3");
        header().setValue("Client", "丙");
        // The line is only posted into the detail dataset; it reaches the database when the header
        // posts.
        addLine(31, "机油", 1);
    }
    void addLine(int id, const QString& goods, double qty) {
        lines().append();
        lines().setValue("LineID", id);
        lines().setValue("Goods", goods);
        lines().setValue("Qty", qty);
        // Posting a line keeps it in the client dataset. Nothing is written until the header
        // posts, as HeaderPostSavesHeaderAndLinesInOneGo checks.
        lines().post();
    }

    std::unique_ptr<testsupport::TestDatabase> tdb;
    std::unique_ptr<FakeModuleForm> form;
    BillModule* dm = nullptr; // owned by form
    // Collects message boxes; a clean save is expected to leave it empty, and the failed-save
    // cases clear it per case.
    MessageRecorder boxes;
};

TEST_P(BillDataModuleTest, HeaderTotalsFollowEveryChangeOfALineBeforeItIsPosted) {
    form.reset(); // a bill that keeps its totals instead
    form = std::make_unique<FakeModuleForm>();
    auto* totals = new TotalsModule(form.get());
    dm = totals;
    dm->SetConnection(&conn());
    header().open();
    // SyncTotals writes only in edit state, so the header is put in edit before any detail
    // changes.
    header().edit();
    const auto amount = [this] { return header().value("Amount").toDouble(); };
    // B1: lines 1 and 2, fee 5.
    lines().append();
    lines().setValue("LineID", 9);
    lines().setValue("Goods", "雨刮");
    lines().setValue("Qty", 3.0);
    EXPECT_EQ(amount(), 11.0) << "a new line counts while it is typed";
    lines().setValue("Qty", 4.0);
    EXPECT_EQ(amount(), 12.0);
    lines().cancel();
    EXPECT_EQ(amount(), 8.0) << "a cancelled line leaves nothing";

    fees().edit();
    fees().setValue("Fee", 7.0);
    EXPECT_EQ(amount(), 10.0) << "every registered detail counts";
    fees().post();
    EXPECT_EQ(totals->feePosts, 1) << "the fees' own handler still runs";

    lines().first();
    // Removing a line is also followed by the total.
    lines().remove();
    EXPECT_EQ(amount(), 9.0);
    header().post();
    EXPECT_EQ(scalar("SELECT Amount FROM Bill WHERE BillNo = 'B1'").toDouble(), 9.0);
}

// B1 has two lines and one fee; moving to B2 reloads both details with B2's single line and fee 6.
TEST_P(BillDataModuleTest, DetailsFollowTheHeader) {
    header().open();
    EXPECT_EQ(header().value("BillNo").toString(), "B1");
    EXPECT_EQ(lines().recordCount(), 2);
    EXPECT_EQ(fees().recordCount(), 1);
    header().next();
    EXPECT_EQ(lines().recordCount(), 1);
    EXPECT_EQ(lines().value("Goods").toString(), "轮胎");
    EXPECT_EQ(fees().value("Fee").toDouble(), 6.0);
}

// Each link field must be a bound parameter of the detail query. The OR 1 = 1 leaves only the
// BillNo filter deciding the rows, so the extra parameters just have to be bound.
TEST_P(BillDataModuleTest, LinkParametersFollowTheHeader) {
    dm->AddLinkField("Seq");
    dm->AddLinkField("Amount");
    dm->AddLinkField("BillDate");
    // Ignored as a duplicate of Seq, since names are compared without regard to case.
    dm->AddLinkField("seq"); // at most once, whatever the case
    EXPECT_EQ(dm->LinkFields, (QStringList{"BillNo", "Seq", "Amount", "BillDate"}));
    dm->qryDetail().setSql("SELECT * FROM BillLine WHERE BillNo = :BillNo AND (CAST(:Seq AS integer) = 0 "
                           "OR CAST(:Amount AS double precision) = 0 OR CAST(:BillDate AS timestamp) IS NULL "
                           "OR 1 = 1)");
    // Captured once and read again after each case's step, since each step rebinds the same query.
    db::Query& query = *dm->GetDetailQuery(lines());
    ASSERT_EQ(&query, &dm->qryDetail());
    struct Case {
        const char* name;
        std::function<void(BillDataModuleTest*)> step;
        QVariantList expected; // BillNo, Seq, Amount, BillDate; invalid: cleared
        int lines;
    };
    // Opening binds B1's values and loads its two lines. Appending binds typed empty values (an
    // empty BillNo, 0 for the numbers) while the date keeps B1's stamp, and loads no lines.
    // Appending with Copying set clears all four.
    const std::vector<Case> cases = {
        {"the current header's values",
         [](BillDataModuleTest* t) { t->header().open(); },
         {"B1", 1, 10.0, kOldStamp},
         2},
        {"a new header: null by type, a date keeps the previous value",
         [](BillDataModuleTest* t) { t->header().append(); },
         {"", 0, 0.0, kOldStamp},
         0},
        {"copying clears them",
         [](BillDataModuleTest* t) {
             t->header().cancel();
             t->dm->Copying = true;
             t->header().append();
         },
         {QVariant(), QVariant(), QVariant(), QVariant()},
         0},
    };
    const QStringList names = {"BillNo", "Seq", "Amount", "BillDate"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.step(this);
        for (int i = 0; i < names.size(); ++i) {
            SCOPED_TRACE(names[i].toStdString());
            const QVariant v = query.param(names[i]);
            const QVariant& want = c.expected[i];
            // A parameter counts as bound when it is valid and non-null; an invalid expected value
            // means it must be cleared.
            ASSERT_EQ(v.isValid() && !v.isNull(), want.isValid());
            // Engines can return the date in another type, so the value goes through
            // Field::convert before it is compared.
            if (want.typeId() == QMetaType::QDateTime) {
                EXPECT_EQ(db::Field::convert(db::FieldType::DateTime, v).toDateTime(), want.toDateTime());
            } else if (want.isValid()) {
                EXPECT_EQ(v.toString(), want.toString());
            }
        }
        EXPECT_TRUE(lines().active());
        EXPECT_EQ(lines().recordCount(), c.lines);
    }
    // With Copying, the appended header carries B1's values even though the link parameters were
    // cleared.
    EXPECT_EQ(header().value("BillNo").toString(), "B1") << "the copy took the header's values";
}

// The header is renamed from B9 to B10 after its lines were posted under B9. The save writes B10
// into both lines and into the fee still being inserted, and writes no B9 row.
TEST_P(BillDataModuleTest, HeaderPostSavesHeaderAndLinesInOneGo) {
    header().open();
    header().append();
    header().setValue("BillNo", "B9");
    header().setValue("Client", "丙");
    addLine(10, "螺丝", 2);
    addLine(11, "垫片", 3);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM BillLine WHERE LineID >= 10").toInt(), 0)
        << "lines wait for the header";
    fees().append();
    fees().setValue("FeeID", 10);
    fees().setValue("Fee", 5.0); // left in insert state: the header posts it
    header().setValue("BillNo", "B10");
    header().post();

    EXPECT_EQ(scalar("SELECT Client FROM Bill WHERE BillNo = 'B10'").toString(), "丙");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM BillLine WHERE BillNo = 'B10' AND CompID = 7 AND Updater = '张三'")
                  .toInt(),
              2)
        << "every line carries the header's link value";
    EXPECT_EQ(scalar("SELECT BillNo FROM BillFee WHERE FeeID = 10").toString(), "B10");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM Bill WHERE BillNo = 'B9'").toInt(), 0);
    EXPECT_FALSE(header().hasChanges() || lines().hasChanges() || fees().hasChanges());
    EXPECT_EQ(header().state(), DataSetState::Browse);
    // After a successful save the form is told GridReadOnly.
    EXPECT_TRUE(form->messages.contains(qMakePair(2, QString("GridReadOnly"))));
    EXPECT_TRUE(boxes.empty());
}

// Editing only the header still writes back both of B1's lines and its fee under the current user.
// B2's line keeps its seeded Updater.
TEST_P(BillDataModuleTest, UnchangedLinesAreWrittenBackWithTheHeader) {
    GetAssembly()->UserName = "李四";
    header().open();
    header().edit();
    header().setValue("Client", "甲二");
    header().post();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM BillLine WHERE BillNo = 'B1' AND Updater = '李四'").toInt(), 2);
    EXPECT_EQ(scalar("SELECT Updater FROM BillFee WHERE FeeID = 1").toString(), "李四");
    EXPECT_EQ(scalar("SELECT Updater FROM BillLine WHERE LineID = 3").toString(), "老王");
}

// Two failures inside the header save. A LineID that B2 already uses gives a duplicate-key warning
// and db::Abort. A Qty of -1 breaks the CHECK and reaches the caller as db::Error naming the
// detail dataset. Either way no transaction is left open, the database is unchanged and every edit
// stays pending, so the case's fix and a second post succeed.
TEST_P(BillDataModuleTest, FailedLineSaveRollsBackAndKeepsEverythingPending) {
    struct Case {
        const char* name;
        int lineId;
        double qty;
        QStringList boxes; // warnings the window is handed on the failed save
        bool raises;       // the failure reaches the caller as an error
        std::function<void(BillDataModuleTest*)> fix;
    };
    const std::vector<Case> cases = {
        {"line key already in the database",
         3,
         1,
         {"系统中已存在相同关键字的记录，记录无法保存！"},
         false,
         [](BillDataModuleTest* t) {
             ASSERT_TRUE(t->lines().locate("LineID", 3));
             t->lines().edit();
             t->lines().setValue("LineID", 12);
             t->lines().post();
         }},
        {"line refused by the database",
         12,
         -1,
         {},
         true,
         [](BillDataModuleTest* t) {
             ASSERT_TRUE(t->lines().locate("LineID", 12));
             t->lines().edit();
             t->lines().setValue("Qty", 1.0);
             t->lines().post();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh module and undoes the rows that the previous case's
        // successful save wrote.
        form.reset();
        form = std::make_unique<FakeModuleForm>();
        dm = new BillModule(form.get());
        dm->SetConnection(&conn());
        exec("DELETE FROM BillLine WHERE LineID = 12");
        exec("UPDATE Bill SET Client = '甲' WHERE BillNo = 'B1'");
        boxes.clear();

        header().open();
        header().edit();
        header().setValue("Client", "新客户");
        addLine(c.lineId, "新件", c.qty);
        if (c.raises) {
            try {
                header().post();
                ADD_FAILURE() << "the save must fail";
            } catch (const db::Error& e) {
                EXPECT_TRUE(e.text().contains("DataSetName:qryClientDetail")) << e.text().toStdString();
            }
        } else {
            EXPECT_THROW(header().post(), db::Abort);
        }
        EXPECT_EQ(refusals(true), c.boxes);
        EXPECT_FALSE(conn().inTransaction());
        // Nothing reached the database ...
        EXPECT_EQ(scalar("SELECT Client FROM Bill WHERE BillNo = 'B1'").toString(), "甲");
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM BillLine WHERE BillNo = 'B1'").toInt(), 2);
        // ... and every change is still there for another try.
        EXPECT_EQ(header().state(), DataSetState::Edit);
        EXPECT_EQ(header().value("Client").toString(), "新客户");
        EXPECT_EQ(header().updateStatus(), db::UpdateStatus::Modified);
        EXPECT_EQ(lines().recordCount(), 3);
        EXPECT_TRUE(lines().hasChanges());

        c.fix(this);
        header().post();
        EXPECT_EQ(scalar("SELECT Client FROM Bill WHERE BillNo = 'B1'").toString(), "新客户");
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM BillLine WHERE BillNo = 'B1'").toInt(), 3);
        EXPECT_EQ(scalar("SELECT Qty FROM BillLine WHERE LineID = 12").toDouble(), 1.0);
        EXPECT_FALSE(header().hasChanges() || lines().hasChanges());
    }
}

TEST_P(BillDataModuleTest, AFailedSaveIsReportedEvenWhenTheHeaderMayNotBeEditedAgain) {
    // A module that vetoes edits once the bill reached a state of its own (here: any edit after
    // the first) must still tell the user that the save failed.
    struct LockingBill : BillModule {
        using BillModule::BillModule;
        bool CanEdit() override { return editable; }
        // Cleared only after the edits are made, so the save runs while CanEdit reports false.
        bool editable = true;
    };
    form.reset();
    form = std::make_unique<FakeModuleForm>();
    auto* locking = new LockingBill(form.get());
    dm = locking;
    dm->SetConnection(&conn());
    header().open();
    header().edit();
    header().setValue("Client", "结算");
    addLine(3, "重复", 1); // the key of another bill's line
    locking->editable = false;
    EXPECT_THROW(header().post(), db::Abort);
    EXPECT_EQ(refusals(), QStringList{"系统中已存在相同关键字的记录，记录无法保存！"});
    EXPECT_FALSE(conn().inTransaction());
    EXPECT_EQ(scalar("SELECT Client FROM Bill WHERE BillNo = 'B1'").toString(), "甲");
    EXPECT_EQ(header().value("Client").toString(), "结算") << "the change stays pending";
    EXPECT_EQ(header().updateStatus(), db::UpdateStatus::Modified);
    EXPECT_TRUE(lines().hasChanges());
}

// An open transaction on the module's connection makes the save abort with a busy warning. The
// header returns to Browse but keeps its change as Modified, so a later edit and post with no new
// value saves it.
TEST_P(BillDataModuleTest, SaveIsRefusedWhileTheConnectionIsBusy) {
    header().open();
    conn().beginTransaction();
    header().edit();
    header().setValue("Client", "忙时");
    EXPECT_THROW(header().post(), db::Abort);
    conn().rollback();
    EXPECT_EQ(refusals(true), QStringList{"系统现在正忙，请稍后再重新提交保存..."});
    EXPECT_EQ(header().state(), DataSetState::Browse);
    EXPECT_EQ(header().updateStatus(), db::UpdateStatus::Modified);
    EXPECT_EQ(scalar("SELECT Client FROM Bill WHERE BillNo = 'B1'").toString(), "甲");

    header().edit();
    header().post();
    EXPECT_EQ(scalar("SELECT Client FROM Bill WHERE BillNo = 'B1'").toString(), "忙时");
    EXPECT_FALSE(header().hasChanges());
}

// Deleting B1 removes its two lines and its fee together. One line and one fee remain for B2,
// which becomes the current bill.
TEST_P(BillDataModuleTest, DeleteRemovesHeaderAndTheLinesOfBothDetailsTogether) {
    header().open();
    header().remove();
    EXPECT_TRUE(refusals().isEmpty());
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM Bill WHERE BillNo = 'B1'").toInt(), 0);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM BillLine WHERE BillNo = 'B1'").toInt(), 0);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM BillFee WHERE BillNo = 'B1'").toInt(), 0);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM BillLine").toInt(), 1);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM BillFee").toInt(), 1);
    EXPECT_EQ(header().value("BillNo").toString(), "B2");
    EXPECT_EQ(lines().recordCount(), 1) << "the next bill's lines";
    EXPECT_FALSE(header().hasChanges() || lines().hasChanges() || fees().hasChanges());
}

// A fee removed through another statement, or a busy connection, makes the delete fail. Lines
// already deleted are rolled back, and B1 with its two lines is shown again with no pending
// change.
TEST_P(BillDataModuleTest, FailedDeleteRestoresHeaderAndLines) {
    struct Case {
        const char* name;
        std::function<void(BillDataModuleTest*)> before;
        QStringList boxes;
    };
    const std::vector<Case> cases = {
        {"a fee deleted by another user",
         [](BillDataModuleTest* t) { t->exec("DELETE FROM BillFee WHERE FeeID = 1"); },
         {"该记录可能已经被其他用户删除，请刷新数据后重试！"}},
        {"the connection is busy",
         [](BillDataModuleTest* t) { t->conn().beginTransaction(); },
         {"系统现在正忙，请稍后再重新提交保存..."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        form->messages.clear();
        // Closing and reopening makes B1 current again and reloads its details for each case.
        header().close();
        header().open();
        c.before(this);
        header().remove();
        // Only the busy case leaves the test's own transaction open.
        if (conn().inTransaction())
            conn().rollback();
        EXPECT_EQ(refusals(true), c.boxes);
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM BillLine WHERE BillNo = 'B1'").toInt(), 2)
            << "the lines deleted before the failure were rolled back";
        EXPECT_EQ(header().recordCount(), 2);
        EXPECT_EQ(header().value("BillNo").toString(), "B1");
        EXPECT_EQ(lines().recordCount(), 2);
        EXPECT_FALSE(header().hasChanges() || lines().hasChanges() || fees().hasChanges());
    }
}

// Cancelling the header also drops the posted line change by reloading the lines from the
// database. The form gets exactly one notice.
TEST_P(BillDataModuleTest, CancelOfTheHeaderReloadsTheLines) {
    header().open();
    header().edit();
    header().setValue("Client", "改");
    lines().edit();
    lines().setValue("Qty", 99.0);
    lines().post();
    header().cancel();
    EXPECT_EQ(header().value("Client").toString(), "甲");
    EXPECT_EQ(lines().value("Qty").toDouble(), 1.0);
    EXPECT_FALSE(lines().hasChanges());
    EXPECT_EQ(form->messages, (QList<QPair<int, QString>>{{2, "GridReadOnlyAfterCancel"}}));
}

TEST_P(BillDataModuleTest, LinesAreValidatedOnTheirOwn) {
    header().open();
    lines().append();
    lines().setValue("LineID", 20);
    lines().setValue("Qty", 1.0);
    EXPECT_THROW(lines().post(), db::Abort);
    const db::Field& goods = lines().fieldByName("Goods");
    // The expected message is JSON naming the field as dataset.field, with the field's display
    // label in the text.
    const QString json = QString(R"({"f":"qryClientDetail.%1", "m":"记录无法保存，字段【%2】不可以为空！"})")
                             .arg(goods.fieldName(), goods.displayLabel());
    EXPECT_EQ(form->messages, (QList<QPair<int, QString>>{{3, json}}));
    header().edit();
    // The header post tries the invalid line again, adds a second message, stays in Edit and
    // writes nothing.
    EXPECT_THROW(header().post(), db::Abort) << "the header posts its lines first";
    EXPECT_EQ(header().state(), DataSetState::Edit);
    EXPECT_EQ(form->messages.size(), 2);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM BillLine WHERE LineID = 20").toInt(), 0);
    lines().cancel();
    header().cancel();

    // A line key that the lines hold already.
    lines().setUniqueKey({"LineID"});
    ASSERT_EQ(header().state(), DataSetState::Browse);
    lines().append();
    lines().setValue("LineID", 1);
    lines().setValue("Goods", "重复");
    lines().setValue("Qty", 1.0);
    EXPECT_THROW(lines().post(), db::Abort);
    EXPECT_EQ(dm->TakeRefusal(),
              TRuleOutcome::Refusal("系统中已存在相同关键字的明细记录，该明细记录无法保存！"));
    // Appending a line under a browsed header puts the header into Edit.
    EXPECT_EQ(header().state(), DataSetState::Edit) << "the header goes into edit state";
    EXPECT_EQ(lines().state(), DataSetState::Insert);
}

// BillLine has no Client column, so once Client is a link field the header post throws db::Error,
// stays in Edit and writes nothing.
TEST_P(BillDataModuleTest, LinkColumnMissingFromADetailFailsTheHeaderPost) {
    dm->AddLinkField("Client");
    header().open();
    header().edit();
    header().setValue("Client", "甲二");
    EXPECT_THROW(header().post(), db::Error);
    EXPECT_EQ(header().state(), DataSetState::Edit);
    EXPECT_EQ(scalar("SELECT Client FROM Bill WHERE BillNo = 'B1'").toString(), "甲");
}

// A new bill takes its State from the column's default. The editor that saved it holds that State as
// the database does, so it changes the bill and deletes it at once; another desktop's change is still
// refused.
TEST_P(BillDataModuleTest, TheEditorOfASavedDocumentHoldsWhatTheDatabaseFilledIn) {
    newGuardedBill();
    header().post();
    // The State shown is the value read back from the column default.
    EXPECT_EQ(header().value("State").toString(), "在制");
    EXPECT_FALSE(header().hasChanges() || lines().hasChanges());

    header().edit();
    header().setValue("Client", "丁");
    header().post();
    EXPECT_EQ(scalar("SELECT Client FROM Bill WHERE BillNo = 'B3'").toString(), "丁");
    EXPECT_EQ(refusals(), QStringList());

    // A second connection changes State behind the editor's back, so the next save is refused with
    // kDocumentChangedText and writes nothing.
    const std::unique_ptr<db::Connection> other = tdb->openAnother();
    Query(*other, "UPDATE Bill SET State = '审核' WHERE BillNo = 'B3'").exec();
    header().edit();
    header().setValue("Client", "戊");
    EXPECT_THROW(header().post(), db::Abort);
    EXPECT_EQ(refusals(true), QStringList{kDocumentChangedText});
    EXPECT_EQ(scalar("SELECT Client FROM Bill WHERE BillNo = 'B3'").toString(), "丁");
    header().cancel();

    // With State back to the value the editor holds, the delete goes through and adds no warning
    // to the earlier one.
    Query(*other, "UPDATE Bill SET State = '在制' WHERE BillNo = 'B3'").exec();
    header().remove();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM Bill WHERE BillNo = 'B3'").toInt(), 0);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM BillLine WHERE BillNo = 'B3'").toInt(), 0);
    EXPECT_EQ(refusals(true), QStringList{kDocumentChangedText});
}

// The save reads the bill back inside its transaction: a fault at any of its statements, that read
// included, writes nothing and keeps the new bill pending for another try.
TEST_P(BillDataModuleTest, AFaultAtAnyStatementOfAGuardedSaveWritesNothingAndKeepsTheBillPending) {
    newGuardedBill();
    const testsupport::DatabaseSnapshot before(conn());
    const auto save = [this] {
        try {
            header().post();
        } catch (const db::Error&) {
        } catch (const db::Abort&) {
        }
    };
    // Runs save with a failure at each of its statements in turn, then calls the check after each.
    // The snapshot shows nothing was written, and the bill is still being inserted with its line
    // pending.
    const int statements = testsupport::ForEachStatementFault(conn(), save, [&](int at) {
        SCOPED_TRACE(at);
        EXPECT_EQ(testsupport::DatabaseSnapshot(conn()).differences(before), QStringList());
        EXPECT_TRUE(header().isEditing());
        EXPECT_EQ(header().value("Client").toString(), "丙");
        EXPECT_TRUE(lines().hasChanges());
    });
    EXPECT_GE(statements, 3) << "the header, its line and the read back";
    // By now the bill is saved and holds the State the database filled in.
    EXPECT_EQ(header().value("State").toString(), "在制");
    EXPECT_FALSE(header().hasChanges() || lines().hasChanges());
}

// Every test runs once for each engine that testsupport::engines() yields, named by engineName.
INSTANTIATE_TEST_SUITE_P(Engines, BillDataModuleTest, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);

} // namespace
