/*
 * Exercises TdmlBaseDBExp through a subclass over an Item table on each engine. Opening shows and
 * hides the owner's loading panel, and the veto hooks stop actions with a silent db::Abort.
 * Posting checks required fields and reports the first failure to the form, while new and edited
 * rows are stamped with company, user and times. Copy mode refills a new row from the current one,
 * and duplicate keys, referenced rows and other apply errors come back as refusals or named
 * errors. Each test gets a fresh database with two seed rows, a module owned by a FakeModuleForm
 * and a MessageRecorder for boxes.
 */
#include "Connection.h"
#include "FakeModuleForm.h"
#include "MessageBoxes.h"
#include "MessageRecorder.h"
#include "Query.h"
#include "TAssembly.h"
#include "TdmlBaseDBExp.h"
#include "TestDatabase.h"

#include <QCoreApplication>
#include <functional>
#include <memory>

using db::ClientDataSet;
using db::DataSetState;
using db::Engine;
using db::Query;

namespace {

// Creation and update time of the seed rows; the stamping tests compare against it to see which
// times were renewed.
const QDateTime kOld(QDate(2020, 1, 1), QTime(8, 0));

// Module under test: its query lists the rows of the assembly's company, and the three public
// flags let a test switch each veto hook off.
class ItemModule : public TdmlBaseDBExp {
public:
    explicit ItemModule(QObject* owner) : TdmlBaseDBExp(owner) {
        qryData().setSql("SELECT * FROM Item WHERE CompID = :CompID ORDER BY ItemID");
        // GetCompID() is read here, once, so SetUp must set the assembly's CompID before the
        // module is built.
        qryData().bind("CompID", GetCompID());
    }
    bool allowInsert = true;
    bool allowEdit = true;
    bool allowDelete = true;
    bool CanInsert() override { return allowInsert; }
    bool CanEdit() override { return allowEdit; }
    bool CanDelete() override { return allowDelete; }
    // Runs the base handler first, then fills defaults: ItemID NEW lets the null-Qty case at the
    // end of the validation test append without naming a key, and Memo 默认 is what the copy test
    // expects to survive a null saved value.
    void qryClientDataNewRecord(ClientDataSet& ds) override {
        TdmlBaseDBExp::qryClientDataNewRecord(ds);
        ds.setValue("ItemID", "NEW");
        ds.setValue("Qty", 1);
        ds.setValue("Memo", "默认");
    }
};

class DataModuleTest : public testing::TestWithParam<Engine> {
public:
    void SetUp() override {
        tdb = std::make_unique<testsupport::TestDatabase>(GetParam(), 7);
        // Qty's CHECK constraint lets the apply-error test make the database itself refuse a row.
        Query(conn(), "CREATE TABLE Item (ItemID varchar(20) NOT NULL PRIMARY KEY, CompID integer NOT NULL, "
                      "Name varchar(40) NOT NULL, Price double precision NOT NULL, "
                      "Qty integer NOT NULL CHECK (Qty >= 0), BuyDate timestamp NOT NULL, Memo varchar(40), "
                      "Creator varchar(20), CreateTime timestamp, Updater varchar(20), UpdateTime timestamp)")
            .exec();
        // ItemUse references Item so that deleting a used item fails in the database, which the
        // delete test expects as a refusal.
        Query(conn(), "CREATE TABLE ItemUse (UseID integer NOT NULL PRIMARY KEY, "
                      "ItemID varchar(20) NOT NULL REFERENCES Item (ItemID))")
            .exec();
        // Column names in upper case with one in lower case, for the test that stamps columns
        // whatever their case.
        Query(conn(),
              "CREATE TABLE Plain (PLAINID integer NOT NULL PRIMARY KEY, COMPID integer, NAME varchar(20), "
              "updater varchar(20))")
            .exec();
        // Two seed rows stamped by an older user at kOld, so an edit shows whether
        // Creator/CreateTime stay and Updater/UpdateTime change.
        insertItem("A1", "机油", QVariant());
        insertItem("A2", "滤芯", "旧备注");
        // Set before the module exists, because its constructor binds the company; the user name
        // is what new and edited rows get stamped with.
        GetAssembly()->CompID = 7;
        GetAssembly()->UserName = "张三";
        form = std::make_unique<FakeModuleForm>();
        // Owned by the form through the QObject owner, so the raw pointer is never deleted here;
        // resetting the form destroys it.
        dm = new ItemModule(form.get());
        dm->SetConnection(&conn());
    }
    // Destroying the form takes the module with it while the database is still alive.
    void TearDown() override { form.reset(); }

    db::Connection& conn() { return tdb->conn(); }
    ClientDataSet& data() { return *dm->qryClientData; }
    void insertItem(const QString& id, const QString& name, const QVariant& memo) {
        Query(conn(),
              "INSERT INTO Item (ItemID, CompID, Name, Price, Qty, BuyDate, Memo, Creator, CreateTime, "
              "Updater, UpdateTime) VALUES (:ID, 7, :Name, 12.5, 3, :T, :Memo, '老王', :T, '老王', :T)")
            .bind("ID", id)
            .bind("Name", name)
            .bind("Memo", memo)
            .bind("T", kOld)
            .exec();
    }
    // Opens the data set and gives three fields display labels; the validation messages quote
    // them, e.g. 字段【名称】不可以为空 for an empty Name.
    void open() {
        data().open();
        data().fieldByName("Name").setDisplayLabel("名称");
        data().fieldByName("Price").setDisplayLabel("单价");
        data().fieldByName("BuyDate").setDisplayLabel("购买日期");
    }
    // Reads one column of one row straight from the database, bypassing the data set, to check
    // what was really applied.
    QVariant dbValue(const QString& column, const QString& id) {
        return Query(conn(), QString("SELECT %1 FROM Item WHERE ItemID = :ID").arg(column))
            .bind("ID", id)
            .scalar();
    }
    int dbCount() { return Query(conn(), "SELECT COUNT(*) FROM Item").scalar().toInt(); }
    // Fills the required fields of the current row.
    void fill() {
        data().setValue("Name", "轮胎");
        data().setValue("Price", 300.0);
        data().setValue("BuyDate", QDateTime(QDate(2024, 5, 6), QTime(10, 0)));
    }
    // Keeps only messages of kind 3, the kind that carries the JSON field error in the validation
    // test.
    QStringList fieldErrors(const FakeModuleForm& f) const {
        QStringList out;
        for (const auto& m : f.messages)
            if (m.first == 3)
                out << m.second;
        return out;
    }

    std::unique_ptr<testsupport::TestDatabase> tdb;
    std::unique_ptr<FakeModuleForm> form;
    ItemModule* dm = nullptr; // owned by form
    // Records any message box shown during a test; the tests expect it empty, since refusals and
    // errors reach the form or come as exceptions.
    MessageRecorder boxes;
};

// Expects a show then a hide sent to the owner around a successful open, with the fall-back timer
// left running at 8000 ms; firing it by hand sends one more hide and stops it.
TEST_P(DataModuleTest, OpenShowsAndHidesTheLoadingPanel) {
    EXPECT_EQ(dm->LoadingInterval, 8000);
    open();
    EXPECT_EQ(form->loading, (QList<int>{WM_LOADING_SHOW, WM_LOADING_HIDE}));
    EXPECT_FALSE(form->panelShown);
    EXPECT_TRUE(dm->LoadingTimer->isActive());
    EXPECT_EQ(dm->LoadingTimer->interval(), 8000);
    EXPECT_EQ(data().recordCount(), 2);

    dm->LoadingTimerTimer();
    EXPECT_EQ(form->loading.last(), WM_LOADING_HIDE);
    EXPECT_FALSE(dm->LoadingTimer->isActive());

    // A module without an owner window opens without sending anything.
    ItemModule orphan(nullptr);
    orphan.SetConnection(&conn());
    orphan.qryClientData->open();
    EXPECT_EQ(orphan.qryClientData->recordCount(), 2);
}

// When the open throws, only the show is sent and the panel stays up until the fall-back timer
// fires and hides it.
TEST_P(DataModuleTest, LoadingPanelGoesAwayWhenTheOpenFails) {
    dm->qryData().setSql("SELECT * FROM NoSuchTable");
    dm->LoadingInterval = 0; // the fall-back timer fires on the next pass of the event loop
    EXPECT_THROW(data().open(), db::Error);
    EXPECT_EQ(form->loading, QList<int>{WM_LOADING_SHOW});
    EXPECT_TRUE(form->panelShown);
    // Pumps the event loop at most ten times, stopping as soon as the zero-interval timer has
    // fired.
    for (int i = 0; i < 10 && dm->LoadingTimer->isActive(); ++i)
        QCoreApplication::processEvents();
    EXPECT_FALSE(form->panelShown);
    EXPECT_EQ(form->loading, (QList<int>{WM_LOADING_SHOW, WM_LOADING_HIDE}));
    EXPECT_FALSE(dm->LoadingTimer->isActive());
}

// Turning a hook off must make append, edit or remove throw db::Abort with no message, no pending
// change and the data set back in Browse.
TEST_P(DataModuleTest, VetoesAbortSilently) {
    struct Case {
        const char* name;
        // Pointer to member, so one loop can switch off each of the three flags in turn.
        bool ItemModule::*flag;
        std::function<void(ClientDataSet&)> action;
    };
    const std::vector<Case> cases = {
        {"insert", &ItemModule::allowInsert, [](ClientDataSet& ds) { ds.append(); }},
        {"edit", &ItemModule::allowEdit, [](ClientDataSet& ds) { ds.edit(); }},
        {"delete", &ItemModule::allowDelete, [](ClientDataSet& ds) { ds.remove(); }},
    };
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dm->*c.flag = false;
        EXPECT_THROW(c.action(data()), db::Abort);
        // Turned back on before the checks so the next case starts with every hook allowing.
        dm->*c.flag = true;
        EXPECT_EQ(data().state(), DataSetState::Browse);
        EXPECT_EQ(data().recordCount(), 2);
        EXPECT_FALSE(data().hasChanges());
    }
    EXPECT_EQ(dbCount(), 2);
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(form->messages.isEmpty());
}

// Posting checks required fields in order and stops at the first failure, sending one field error
// to the form and leaving the row in Insert; an integer zero is not checked.
TEST_P(DataModuleTest, ValidationReportsOnlyTheFirstFailingField) {
    struct Case {
        const char* name;
        std::function<void(ClientDataSet&)> set;
        QString field; // the failing field; empty: none
        QString message;
        bool posts;
    };
    const std::vector<Case> cases = {
        {"two fields empty: only the first",
         [](ClientDataSet& ds) {
             ds.setValue("Name", "");
             ds.setValue("Price", 0.0);
         },
         "Name", "记录无法保存，字段【名称】不可以为空！", false},
        {"floating-point zero",
         [](ClientDataSet& ds) {
             ds.setValue("Name", "轮胎");
             ds.setValue("Price", 0.0);
             ds.setValue("BuyDate", QDateTime::currentDateTime());
         },
         "Price", "记录无法保存，字段【单价】不可以为0！", false},
        {"date-time not set",
         [](ClientDataSet& ds) {
             ds.setValue("Name", "轮胎");
             ds.setValue("Price", 1.0);
         },
         "BuyDate", "购买日期不允许为空！", false},
        {"required integer zero is not tested",
         [this](ClientDataSet& ds) {
             fill();
             ds.setValue("Qty", 0);
         },
         {},
         {},
         true},
    };
    open();
    int rows = dbCount();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        form->messages.clear();
        data().append();
        // A key not yet used: rows is 2 for the three refused cases, each cancelled, and the
        // posting case then takes V2 and raises rows to 3.
        data().setValue("ItemID", QString("V%1").arg(rows));
        c.set(data());
        if (c.posts) {
            data().post();
            EXPECT_EQ(dbCount(), ++rows);
            EXPECT_TRUE(fieldErrors(*form).isEmpty());
        } else {
            EXPECT_THROW(data().post(), db::Abort);
            EXPECT_EQ(data().state(), DataSetState::Insert);
            // "f" names the field as the data set spells it (PostgreSQL folds names to lower case).
            const QString f = "qryClientData." + data().fieldByName(c.field).fieldName();
            // The expected message is JSON naming data set and field, e.g.
            // {"f":"qryClientData.Name", "m":"记录无法保存，字段【名称】不可以为空！"} where names keep their case;
            // the streamed text shows what actually arrived.
            EXPECT_EQ(fieldErrors(*form), QStringList{QString(R"({"f":"%1", "m":"%2"})").arg(f, c.message)})
                << fieldErrors(*form).join(' ').toStdString();
            // Cancelled so the next case can append afresh; nothing may have reached the database.
            data().cancel();
            EXPECT_EQ(dbCount(), rows);
        }
    }
    // A required integer left null is not checked here either; the data set's own check refuses it.
    form->messages.clear();
    // No ItemID is set, so the row keeps the NEW default from qryClientDataNewRecord.
    data().append();
    fill();
    data().setValue("Qty", QVariant());
    // db::Error rather than db::Abort: the data set refuses the null, not the module's checks, so
    // no field error is sent.
    EXPECT_THROW(data().post(), db::Error);
    EXPECT_TRUE(fieldErrors(*form).isEmpty());
    EXPECT_TRUE(boxes.empty());
}

// With MessageForm set, both the field error of a bare append and the cancel notice go to that
// window instead of the owner.
TEST_P(DataModuleTest, NotificationsForTheMessageFormGoThere) {
    FakeModuleForm editor;
    dm->MessageForm = &editor;
    open();
    data().append();
    EXPECT_THROW(data().post(), db::Abort);
    data().cancel();
    ASSERT_EQ(editor.messages.size(), 2);
    EXPECT_EQ(editor.messages[0].first, 3);
    EXPECT_EQ(editor.messages[1], qMakePair(2, QString("GridReadOnlyAfterCancel")));
    EXPECT_TRUE(form->messages.isEmpty());

    dm->MessageForm = nullptr; // a window that is gone receives nothing
    data().edit();
    data().cancel();
    EXPECT_EQ(editor.messages.size(), 2);
}

// A new row gets company, Creator, Updater and both times; an edit by another user keeps the
// creation stamp and renews only Updater and UpdateTime.
TEST_P(DataModuleTest, StampsNewAndEditedRows) {
    open();
    data().append();
    EXPECT_EQ(data().value("Creator").toString(), "张三") << "stamped when the row is inserted";
    data().setValue("ItemID", "N1");
    fill();
    data().post();
    EXPECT_EQ(dbValue("CompID", "N1").toInt(), 7);
    EXPECT_EQ(dbValue("Creator", "N1").toString(), "张三");
    EXPECT_EQ(dbValue("Updater", "N1").toString(), "张三");
    EXPECT_FALSE(dbValue("CreateTime", "N1").isNull());
    EXPECT_FALSE(dbValue("UpdateTime", "N1").isNull());

    // A different user for the edit, so the Updater change is visible.
    GetAssembly()->UserName = "李四";
    ASSERT_TRUE(data().locate("ItemID", "A1"));
    data().edit();
    data().setValue("Memo", "改");
    data().post();
    EXPECT_EQ(dbValue("Creator", "A1").toString(), "老王");
    // The raw query value is converted to a DateTime field value first so it compares with kOld
    // whatever type the driver returns.
    EXPECT_EQ(db::Field::convert(db::FieldType::DateTime, dbValue("CreateTime", "A1")).toDateTime(), kOld);
    EXPECT_EQ(dbValue("Updater", "A1").toString(), "李四");
    EXPECT_GT(db::Field::convert(db::FieldType::DateTime, dbValue("UpdateTime", "A1")).toDateTime(), kOld);
    EXPECT_FALSE(data().hasChanges()) << "applied at once";
}

// A plain ClientDataSet on its own Provider, wired to a bare TdmlBaseDBExp: posting fills COMPID
// and updater although their case differs from Item's columns, and Plain's missing stamp columns
// cause no error.
TEST_P(DataModuleTest, StampsOnlyTheColumnsADataSetHasWhateverTheirCase) {
    db::Provider provider(&conn(), "prvPlain");
    provider.query().setSql("SELECT * FROM Plain");
    ClientDataSet plain;
    plain.setObjectName("qryPlain");
    plain.setProvider(&provider);
    TdmlBaseDBExp module(form.get());
    module.SetConnection(&conn());
    // Hooks the module's handlers onto this data set; without it the post would not be stamped.
    module.WireEvents(plain);
    plain.open();
    plain.append();
    plain.setValue("PLAINID", 1);
    plain.setValue("NAME", "x");
    plain.post();
    const auto row = [&](const char* column) {
        return Query(conn(), QString("SELECT %1 FROM Plain WHERE PLAINID = 1").arg(column)).scalar();
    };
    EXPECT_EQ(row("COMPID").toInt(), 7);
    EXPECT_EQ(row("updater").toString(), "张三");
    EXPECT_FALSE(plain.hasChanges());
}

// With Copying set, append fills the new row from the current one (A1) via CopyBuffer, one entry
// per field, then restamps creator and time for the current user; A1's null Memo leaves the 默认
// default. Posting clears Copying.
TEST_P(DataModuleTest, CopyRestoresTheCurrentValuesThenStampsAfresh) {
    GetAssembly()->UserName = "李四";
    open();
    ASSERT_TRUE(data().locate("ItemID", "A1"));
    dm->Copying = true;
    data().append();
    ASSERT_TRUE(dm->CopyBuffer);
    EXPECT_EQ(dm->CopyBuffer->size(), data().fieldCount());
    EXPECT_EQ(data().value("ItemID").toString(), "A1") << "key columns are copied too";
    EXPECT_EQ(data().value("Name").toString(), "机油");
    EXPECT_EQ(data().value("Qty").toInt(), 3) << "overwrites the new-record default";
    EXPECT_EQ(data().value("Memo").toString(), "默认") << "an empty saved value keeps the default";
    EXPECT_EQ(data().value("Creator").toString(), "李四");
    EXPECT_GT(data().fieldByName("CreateTime").asDateTime(), kOld);

    // The key was copied too, so it must change before posting or the insert would clash with A1's
    // primary key.
    data().setValue("ItemID", "C1");
    data().post();
    EXPECT_FALSE(dm->Copying);
    EXPECT_EQ(dbValue("Name", "C1").toString(), "机油");
    EXPECT_EQ(dbValue("Creator", "C1").toString(), "李四");
}

// Cancel from an unchanged edit, a changed edit and a copy insert must each send exactly one
// GridReadOnlyAfterCancel notice, clear Copying and leave A1 current with its stored name.
TEST_P(DataModuleTest, CancelDiscardsAndNotifiesEvenWithNothingPending) {
    struct Case {
        const char* name;
        std::function<void(DataModuleTest*)> start;
    };
    const std::vector<Case> cases = {
        {"edit without change", [](DataModuleTest* t) { t->data().edit(); }},
        {"edit with a change",
         [](DataModuleTest* t) {
             t->data().edit();
             t->data().setValue("Name", "变了");
         }},
        {"copy insert",
         [](DataModuleTest* t) {
             t->dm->Copying = true;
             t->data().append();
         }},
    };
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        form->messages.clear();
        // Back on A1 each round, since the checks read the current row's Name.
        data().first();
        c.start(this);
        data().cancel();
        EXPECT_EQ(form->messages, (QList<QPair<int, QString>>{{2, "GridReadOnlyAfterCancel"}}));
        EXPECT_FALSE(dm->Copying);
        EXPECT_EQ(data().recordCount(), 2);
        EXPECT_EQ(data().value("Name").toString(), "机油");
    }
}

// A duplicate ItemID is refused in three ways, each ending in db::Abort and a refusal both held by
// the module and handed to the form; the data set stays in Edit when the database refused and in
// Insert when the client found it. A new key then posts.
TEST_P(DataModuleTest, DuplicateKeyAfterPostShowsTheMessageAndGoesBackToEditing) {
    struct Case {
        const char* name;
        std::function<void(ClientDataSet&)> setUp;
        QString text;
        DataSetState state;
    };
    const std::vector<Case> cases = {
        {"reported by the database through reconciliation", [](ClientDataSet&) {},
         "该系统中已存在相同关键字的记录，记录无法保存！", DataSetState::Edit},
        {"reported by the database while applying", [](ClientDataSet& ds) { ds.onReconcileError = nullptr; },
         "系统中已存在相同关键字的记录，记录无法保存！", DataSetState::Edit},
        {"found in the client data set", [](ClientDataSet& ds) { ds.setUniqueKey({"ItemID"}); },
         "系统中已存在相同关键字的记录，记录无法保存！", DataSetState::Insert},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new form and module per case, since a case changes the data set's reconcile handler or
        // unique key.
        form.reset();
        form = std::make_unique<FakeModuleForm>();
        dm = new ItemModule(form.get());
        dm->SetConnection(&conn());
        open();
        c.setUp(data());
        data().append();
        data().setValue("ItemID", "A2");
        fill();
        EXPECT_THROW(data().post(), db::Abort);
        // TakeRefusal hands back the refusal the failed post left; only the reconcile path's text
        // starts with 该.
        EXPECT_EQ(dm->TakeRefusal(), TRuleOutcome::Refusal(c.text));
        EXPECT_EQ(form->messages.back(), qMakePair(int(nkRefusal), QString(c.text)))
            << "handed to the window";
        EXPECT_TRUE(boxes.empty());
        EXPECT_EQ(data().state(), c.state);
        EXPECT_EQ(dbValue("Name", "A2").toString(), "滤芯");

        data().setValue("ItemID", "D1");
        data().post();
        EXPECT_EQ(dbValue("Name", "D1").toString(), "轮胎");
        EXPECT_FALSE(data().hasChanges());
        // Removes the row so the next case starts with the two seed rows.
        Query(conn(), "DELETE FROM Item WHERE ItemID = 'D1'").exec();
    }
}

// Any other database refusal, here Qty -1 against the CHECK, comes out as db::Error whose text
// ends with the data set's name, with no box shown and the row kept pending.
TEST_P(DataModuleTest, OtherApplyErrorsCarryTheDataSetName) {
    open();
    data().append();
    data().setValue("ItemID", "E1");
    fill();
    data().setValue("Qty", -1);
    try {
        data().post();
        FAIL() << "the check constraint must refuse the row";
    } catch (const db::Error& e) {
        EXPECT_TRUE(e.text().endsWith("\r\nDataSetName:qryClientData")) << e.text().toStdString();
    }
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(data().hasChanges()) << "the row stays pending";
    EXPECT_EQ(dbCount(), 2);
}

// A row referenced by ItemUse cannot be deleted: remove throws db::Abort with a refusal text and
// the row reappears with nothing pending, while an unreferenced row is deleted in the database at
// once.
TEST_P(DataModuleTest, RowInUseComesBackAfterDelete) {
    // Makes A1 referenced, so the foreign key refuses its delete.
    Query(conn(), "INSERT INTO ItemUse (UseID, ItemID) VALUES (1, 'A1')").exec();
    open();
    ASSERT_TRUE(data().locate("ItemID", "A1"));
    EXPECT_THROW(data().remove(), db::Abort) << "the delete stops there, as a veto does";
    EXPECT_EQ(dm->TakeRefusal(), TRuleOutcome::Refusal("该记录已经在后续业务中使用，不允许删除！"));
    EXPECT_EQ(data().recordCount(), 2);
    EXPECT_TRUE(data().locate("ItemID", "A1"));
    EXPECT_FALSE(data().hasChanges());
    EXPECT_EQ(dbCount(), 2);

    ASSERT_TRUE(data().locate("ItemID", "A2"));
    data().remove();
    EXPECT_EQ(dbCount(), 1) << "a delete is applied at once";
    EXPECT_TRUE(dm->TakeRefusal().isNone());
}

INSTANTIATE_TEST_SUITE_P(Engines, DataModuleTest, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);

} // namespace
