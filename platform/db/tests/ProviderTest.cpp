/*
 * Runs one test suite per database engine against Provider and ClientDataSet: opening a query and
 * building fields from it, declared field definitions and SelectList, and writing cached inserts,
 * updates and deletes back with applyUpdates. The fixture creates a Part table with three rows,
 * points a Provider at a parameterized SELECT on it and attaches a ClientDataSet. Most tests edit
 * the data set, apply, and compare the table text from dump with the expected rows. They also
 * cover reconcile and update-error handlers, maxErrors, outer transactions, how rows are located
 * by key, refresh, parameters, and how the update table is found in the SQL.
 */
#include "Provider.h"

#include "ClientDataSet.h"
#include "Connection.h"
#include "FieldBuilders.h"
#include "Query.h"
#include "TestDatabase.h"

#include <QSqlRecord>
#include <gtest/gtest.h>

using db::ClientDataSet;
using db::Engine;
using db::ErrorKind;
using db::FieldType;
using db::Provider;
using db::ReconcileAction;
using db::UpdateKind;
using db::UpdateStatus;

namespace {

// Turns every row of the result into its columns joined by '|', with SQL NULL written as "null",
// so table contents compare as plain string lists; for example, the row with ID 3 reads
// "3|A3|Washer|null" through table().
QStringList dump(db::Connection& c, const QString& sql) {
    db::Query q(c, sql);
    q.exec();
    QStringList out;
    while (q.next()) {
        QStringList cols;
        for (int i = 0; i < q.record().count(); ++i)
            cols << (q.value(i).isNull() ? QStringLiteral("null") : q.value(i).toString());
        out << cols.join(QLatin1Char('|'));
    }
    return out;
}

// Stored in row 1 by fill, so OpenTakesTheShape can check that a timestamp reads back equal to the
// QDateTime that was written.
const QDateTime kMade(QDate(2024, 1, 2), QTime(3, 4, 5));

// Each instance gets its own TestDatabase for the engine from GetParam(), so tests don't see each
// other's rows.
class ProviderTest : public testing::TestWithParam<Engine> {
protected:
    // The table must exist and be filled before the provider's query is set. Binding MinQty to 0
    // lets all three rows through: 5 and 10 pass the comparison, and the null Qty of row 3 passes
    // the IS NULL branch.
    void SetUp() override {
        tdb = std::make_unique<testsupport::TestDatabase>(GetParam());
        // Note has a default and stays out of the provider's SELECT, so
        // ApplyWritesInsertsUpdatesAndDeletes can check that an inserted row gets the database
        // default 'n'.
        exec("CREATE TABLE Part (ID integer NOT NULL PRIMARY KEY, Code varchar(20) NOT NULL, Name "
             "varchar(40), "
             "Qty integer, Price double precision, Made timestamp, Note varchar(40) DEFAULT 'n')");
        fill();
        prv = std::make_unique<Provider>(&conn(), QStringLiteral("prvPart"));
        prv->query().setSql(QStringLiteral("SELECT ID, Code, Name, Qty, Price, Made FROM Part "
                                           "WHERE Qty IS NULL OR Qty >= :MinQty ORDER BY ID"));
        prv->query().bind(QStringLiteral("MinQty"), 0);
        ds = std::make_unique<ClientDataSet>();
        ds->setObjectName(QStringLiteral("cdsPart"));
        ds->setProvider(prv.get());
    }
    // Released in reverse order of creation: the data set holds a raw pointer to the provider, and
    // the provider holds a pointer to the database's connection.
    void TearDown() override {
        ds.reset();
        prv.reset();
        tdb.reset();
    }

    db::Connection& conn() { return tdb->conn(); }
    // For one-off DDL and DML whose result is not read.
    void exec(const char* sql) { db::Query(conn(), QString::fromUtf8(sql)).exec(); }
    // Also called by the tests that loop over cases, so every case starts from the same three
    // rows, even after another connection deleted one.
    void fill() {
        exec("DELETE FROM Part");
        db::Query ins(conn(), QStringLiteral("INSERT INTO Part (ID, Code, Name, Qty, Price, Made) "
                                             "VALUES (:ID, :Code, :Name, :Qty, :Price, :Made)"));
        // Row 3 has a null Qty, and rows 2 and 3 have a null Made; each value lines up with the
        // name of the same index below.
        const QVariantList rows[] = {{1, "A1", "Bolt", 5, 1.5, kMade},
                                     {2, "A2", "Nut", 10, 0.25, QVariant()},
                                     {3, "A3", "Washer", QVariant(), 0.1, QVariant()}};
        for (const QVariantList& r : rows) {
            const char* names[] = {"ID", "Code", "Name", "Qty", "Price", "Made"};
            for (int i = 0; i < 6; ++i)
                ins.bind(QString::fromLatin1(names[i]), r[i]);
            ins.exec();
        }
    }
    // Reads only ID, Code, Name and Qty, the shape of kInitial and every expected list in the
    // tests.
    QStringList table() {
        return dump(conn(), QStringLiteral("SELECT ID, Code, Name, Qty FROM Part ORDER BY ID"));
    }
    // Leaves one posted change pending in the data set's cache; nothing reaches the table until
    // applyUpdates.
    void editName(int id, const char* name) {
        ASSERT_TRUE(ds->locate(QStringLiteral("ID"), id));
        ds->edit();
        ds->setValue(QStringLiteral("Name"), QString::fromUtf8(name));
        ds->post();
    }
    // Sets only ID and the NOT NULL Code, so the other columns are inserted as null. Tests pass an
    // existing ID here to make the insert fail when applied.
    void appendPart(int id, const char* code) {
        ds->append();
        ds->setValue(QStringLiteral("ID"), id);
        ds->setValue(QStringLiteral("Code"), QString::fromUtf8(code));
        ds->post();
    }

    std::unique_ptr<testsupport::TestDatabase> tdb;
    std::unique_ptr<Provider> prv;
    std::unique_ptr<ClientDataSet> ds;
};

// What table() gives when nothing has been written, so a test can check that a failed apply or a
// rollback left the table untouched.
const QStringList kInitial{"1|A1|Bolt|5", "2|A2|Nut|10", "3|A3|Washer|null"};

// Without declared field definitions, each field's type, key flag, required flag and size come
// from the table: ID from the primary key, Code from NOT NULL varchar(20), Made from timestamp.
TEST_P(ProviderTest, OpenTakesTheShapeOfUndeclaredColumnsFromTheUpdateTable) {
    ds->open();
    ASSERT_EQ(ds->fieldCount(), 6);
    EXPECT_EQ(ds->recordCount(), 3);
    const db::Field& id = ds->fieldByName("ID");
    EXPECT_EQ(id.dataType(), FieldType::Integer);
    EXPECT_TRUE(id.inKey());
    EXPECT_FALSE(ds->fieldByName("Name").inKey());
    EXPECT_TRUE(ds->fieldByName("Code").required());
    EXPECT_EQ(ds->fieldByName("Code").size(), 20);
    EXPECT_FALSE(ds->fieldByName("Name").required());
    EXPECT_EQ(ds->fieldByName("Price").dataType(), FieldType::Float);
    EXPECT_EQ(ds->fieldByName("Made").dataType(), FieldType::DateTime);

    // The value types follow the field types, so the integer column reads as Int and not as a
    // wider integer.
    EXPECT_EQ(ds->value("ID").typeId(), QMetaType::Int);
    EXPECT_EQ(ds->value("Made"), QVariant(kMade));
    EXPECT_DOUBLE_EQ(ds->value("Price").toDouble(), 1.5);
    // Because of ORDER BY ID, the last record is Washer, whose null Qty reads as an invalid
    // QVariant.
    ds->last();
    EXPECT_FALSE(ds->value("Qty").isValid());
}

// A declared definition overrides the column's settings and keeps its own name spelling. A
// declared field that the query doesn't return is still added to the data set.
TEST_P(ProviderTest, DeclaredDefinitionsStandAndKeepTheirSpelling) {
    db::FieldDef name{.name = "Name",
                      .type = FieldType::String,
                      .size = 40,
                      .required = true,
                      .displayLabel = QStringLiteral("名称")};
    db::FieldDef extra{.name = "Extra", .type = FieldType::Integer};
    ds->setFieldDefs({name, extra});
    ds->open();
    // The six query columns plus Extra, which comes after them.
    ASSERT_EQ(ds->fieldCount(), 7);
    EXPECT_EQ(ds->field(2)->fieldName(), "Name"); // PostgreSQL returns "name"
    EXPECT_TRUE(ds->field(2)->required());
    EXPECT_EQ(ds->field(2)->displayLabel(), QStringLiteral("名称"));
    EXPECT_EQ(ds->field(6)->fieldName(), "Extra");
    // fieldByName matches "NAME" to the field spelled "Name", so lookups ignore case.
    EXPECT_EQ(ds->fieldByName("NAME").value().toString(), "Bolt");

    // A field of the data set alone is never written; a declared name finds its column.
    ds->edit();
    ds->setValue("Extra", 5);
    ds->setValue("Name", "Bolt 2");
    ds->post();
    // applyUpdates returns the number of rows that failed, so 0 means that every change was
    // written.
    EXPECT_EQ(ds->applyUpdates(0), 0);
    EXPECT_EQ(table().first(), "1|A1|Bolt 2|5");
}

// SelectList builds the column list from the definitions: plain columns get the alias prefix, and
// joined fields use their expression.
TEST_P(ProviderTest, TheSelectListIsWrittenFromTheDeclarations) {
    using namespace fielddefs;
    exec("CREATE TABLE Shelf (PartID integer, Place varchar(10))");
    exec("INSERT INTO Shelf (PartID, Place) VALUES (1, 'B-3')");
    const QVector<db::FieldDef> defs{id("ID", "编号", true),
                                     text("Code", 20, "编码"),
                                     joined(text("Place", 10, "货位"), "s.Place"),
                                     joined(money("Worth", "金额"), "p.Qty * p.Price"),
                                     local(text("Remark", 20, "说明")),
                                     hidden(number("Price"))};
    // Traced: ID and Code take the prefix; Place is written as s.Place with no alias because the
    // expression already ends in that name; Worth needs "AS Worth"; the local Remark is left out;
    // the hidden Price is still selected.
    EXPECT_EQ(SelectList(defs, "p"), "p.ID, p.Code, s.Place, p.Qty * p.Price AS Worth, p.Price");
    // Without a prefix the names stand bare, and a read-only field is still selected.
    EXPECT_EQ(SelectList({text("Code", 20), readOnly(text("Name", 40))}), "Code, Name");
    // A column of the updated table read through an expression is still written back.
    const db::FieldDef coded = readAs(text("Code", 20), "COALESCE(p.Code, '')");
    EXPECT_EQ(SelectList({coded}, "p"), "COALESCE(p.Code, '') AS Code");
    EXPECT_TRUE(coded.inUpdate);

    prv->query().setSql("SELECT " + SelectList(defs, "p") +
                        " FROM Part p LEFT JOIN Shelf s ON s.PartID = p.ID ORDER BY p.ID");
    ds->setFieldDefs(defs);
    ds->open();
    // The fields in the declared order, each with its declaration; the one kept locally last.
    QStringList names;
    for (int i = 0; i < ds->fieldCount(); ++i)
        names << ds->field(i)->fieldName();
    // The fields follow the declaration order except the local Remark, which comes after all
    // selected columns.
    EXPECT_EQ(names, QStringList({"ID", "Code", "Place", "Worth", "Price", "Remark"}));
    EXPECT_EQ(ds->fieldByName("Place").displayLabel(), QStringLiteral("货位"));
    EXPECT_EQ(ds->value("Place").toString(), "B-3");
    // Row 1 has Qty 5 and Price 1.5, so Worth = 5 × 1.5 = 7.5.
    EXPECT_DOUBLE_EQ(ds->value("Worth").toDouble(), 7.5);
    EXPECT_FALSE(ds->fieldByName("Price").visible());

    // Joined and local fields are shown, never written back.
    ds->edit();
    ds->setValue("Place", "C-1");
    ds->setValue("Remark", "x");
    ds->setValue("Code", "A9");
    ds->post();
    EXPECT_EQ(ds->applyUpdates(0), 0);
    // Of the three values set, only Code reached Part; Place in Shelf is checked just below.
    EXPECT_EQ(table().first(), "1|A9|Bolt|5");
    EXPECT_EQ(dump(conn(), "SELECT Place FROM Shelf"), QStringList{"B-3"});
}

// The second ID, from Batch, gets the field name ID_1. Its case depends on the engine, so it is
// compared in lower case. It is not part of the key, although Part.ID is. Editing Name still
// writes to Part, the first table after FROM.
TEST_P(ProviderTest, JoinedColumnsTakeTheirDeclaredTypeAndRepeatedNamesARenamedField) {
    exec("CREATE TABLE Batch (PartID integer, ID integer, Received timestamp)");
    const QDateTime received(QDate(2024, 2, 3), QTime(4, 5, 6));
    db::Query(conn(), "INSERT INTO Batch (PartID, ID, Received) VALUES (1, 77, :R)")
        .bind("R", received)
        .exec();
    prv->query().setSql(QStringLiteral("SELECT p.ID, p.Name, b.ID, b.Received FROM Part p "
                                       "JOIN Batch b ON b.PartID = p.ID"));
    ds->open();
    ASSERT_EQ(ds->fieldCount(), 4);
    EXPECT_EQ(ds->field(2)->fieldName().toLower(), "id_1");
    EXPECT_FALSE(ds->field(2)->inKey());
    EXPECT_EQ(ds->value("ID_1"), QVariant(77));
    EXPECT_EQ(ds->fieldByName("Received").dataType(), FieldType::DateTime);
    EXPECT_EQ(ds->value("Received"), QVariant(received));

    ds->edit();
    ds->setValue("Name", "joined");
    ds->post();
    EXPECT_EQ(ds->applyUpdates(0), 0);
    EXPECT_EQ(table().first(), "1|A1|joined|5");
}

// Both parts of the union are read from the derived table R, and the fields still get a float and
// an integer type.
TEST_P(ProviderTest, RenamedColumnsOfAUnionKeepTheirNumbers) {
    exec("CREATE TABLE Refill (PartID integer, Amount double precision, Units bigint)");
    exec("INSERT INTO Refill (PartID, Amount, Units) VALUES (1, 12.5, 3)");
    // The last part of the union names Refill's columns under other names.
    prv->query().setSql(
        QStringLiteral("SELECT R.Total, R.Count FROM (SELECT 2.25 AS Total, 1 AS Count FROM Part UNION ALL "
                       "SELECT f.Amount AS Total, f.Units AS Count FROM Refill f) R ORDER BY R.Total"));
    ds->open();
    EXPECT_EQ(ds->fieldByName("Total").dataType(), FieldType::Float);
    EXPECT_TRUE(ds->fieldByName("Count").isInteger());
    // ORDER BY R.Total puts the three 2.25 rows from Part first, so the last record is Refill's
    // row: 12.5 and 3.
    ds->last();
    EXPECT_EQ(ds->value("Total"), QVariant(12.5));
    EXPECT_EQ(ds->value("Count").toLongLong(), 3);
}

// The new definitions replace the old ones as a whole: required is not carried over from the first
// set, while the new label takes effect.
TEST_P(ProviderTest, NewDefinitionsReplaceTheFieldsSettings) {
    ds->setFieldDefs({{.name = "Name", .type = FieldType::String, .size = 40, .required = true}});
    ds->open();
    EXPECT_TRUE(ds->fieldByName("Name").required());
    ds->close();
    ds->setFieldDefs(
        {{.name = "Name", .type = FieldType::String, .size = 40, .displayLabel = QStringLiteral("名称")}});
    ds->open();
    EXPECT_FALSE(ds->fieldByName("Name").required());
    EXPECT_EQ(ds->fieldByName("Name").displayLabel(), QStringLiteral("名称"));
}

// Closing and opening again keeps the same Field object, with the label and read-only flag that
// were set on it.
TEST_P(ProviderTest, FieldsSurviveAReopen) {
    ds->open();
    db::Field* f = ds->findField("Name");
    f->setDisplayLabel(QStringLiteral("名称"));
    f->setReadOnly(true);
    ds->close();
    ds->open();
    EXPECT_EQ(ds->findField("Name"), f);
    EXPECT_EQ(f->displayLabel(), QStringLiteral("名称"));
    EXPECT_TRUE(f->readOnly());
}

// One update, one delete and one insert are pending together before a single apply.
TEST_P(ProviderTest, ApplyWritesInsertsUpdatesAndDeletes) {
    ds->open();
    editName(1, "Bolt M8");
    ASSERT_TRUE(ds->locate("ID", 2));
    ds->remove();
    ds->append();
    ds->setValue("ID", 4);
    ds->setValue("Code", "A4");
    ds->setValue("Name", "Spring");
    ds->setValue("Made", QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)));
    ds->post();
    ASSERT_EQ(ds->changeCount(), 3);

    EXPECT_EQ(ds->applyUpdates(0), 0);
    EXPECT_EQ(ds->changeCount(), 0);
    for (int r = 0; r < ds->recordCount(); ++r)
        EXPECT_EQ(ds->statusAt(r), UpdateStatus::Unmodified);
    // The current record is still the appended row, whose old value now equals what was written.
    EXPECT_EQ(ds->fieldByName("Name").oldValue(), QVariant("Spring"));

    auto other = tdb->openAnother();
    // Read through a second connection, so the check sees committed data. The inserted row 4 has
    // the default 'n' for Note.
    EXPECT_EQ(dump(*other, "SELECT ID, Code, Name, Qty, Note FROM Part ORDER BY ID"),
              (QStringList{"1|A1|Bolt M8|5|n", "3|A3|Washer|null|n", "4|A4|Spring|null|n"}));
    ds->close();
    ds->open();
    ds->last();
    EXPECT_EQ(ds->value("Made"), QVariant(QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9))));
    // After a reopen there is no cached change left to undo.
    EXPECT_FALSE(ds->undoLastChange(true));
}

// Name and Price were changed by another connection. The UPDATE sets only Qty and finds the row by
// ID alone, so it neither fails on the changed Name nor overwrites it.
TEST_P(ProviderTest, UpdateSetsOnlyChangedColumnsAndLocatesTheRowByItsKeyAlone) {
    ds->open();
    auto other = tdb->openAnother();
    db::Query(*other, "UPDATE Part SET Name = 'Other', Price = 9 WHERE ID = 1").exec();
    ASSERT_TRUE(ds->locate("ID", 1));
    ds->edit();
    ds->setValue("Qty", 7);
    ds->post();
    EXPECT_EQ(ds->applyUpdates(0), 0);
    EXPECT_EQ(dump(*other, "SELECT Name, Qty, Price FROM Part WHERE ID = 1"), QStringList{"Other|7|9"});
}

// Another connection deletes row 2, so the pending update or delete reaches no row. The apply must
// report RecordChanged, keep the change pending and close the transaction it opened.
TEST_P(ProviderTest, RowGoneInTheDatabaseFailsAsChangedByAnotherUser) {
    const struct {
        const char* what;
        bool remove;
        UpdateStatus pending;
    } cases[] = {{"update", false, UpdateStatus::Modified}, {"delete", true, UpdateStatus::Deleted}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs row 2 back and the data set reloaded, because the previous case deleted
        // it through the other connection.
        fill();
        ds->close();
        ds->open();
        auto other = tdb->openAnother();
        db::Query(*other, "DELETE FROM Part WHERE ID = 2").exec();
        ASSERT_TRUE(ds->locate("ID", 2));
        if (c.remove) {
            ds->remove();
        } else {
            ds->edit();
            ds->setValue("Name", "x");
            ds->post();
        }
        try {
            ds->applyUpdates(0);
            ADD_FAILURE() << "no error";
        } catch (const db::Error& e) {
            EXPECT_EQ(e.kind(), ErrorKind::RecordChanged);
            EXPECT_EQ(e.text(), QString::fromLatin1(db::kRecordChangedText));
        }
        EXPECT_EQ(ds->changeCount(), 1);
        if (!c.remove) {
            EXPECT_EQ(ds->updateStatus(), c.pending);
        }
        EXPECT_FALSE(conn().inTransaction());
    }
}

// Row 2 fails and row 1 succeeds; the handler is called once, with Raise as the starting action.
// Skip keeps row 1 written and the failed change pending. Cancel also writes row 1, but drops the
// failed change, so Name goes back to "Nut". Abort writes nothing and keeps both changes. Raise
// throws and writes nothing.
TEST_P(ProviderTest, ReconcileAnswerDecidesWhatHappensToTheFailedRowAndTheRest) {
    const struct {
        ReconcileAction answer;
        bool throws;
        int failed;
        QStringList db;
        int pending;
        QString failedRowName;
    } cases[] = {
        {ReconcileAction::Skip, false, 1, {"1|A1|ok|5", "3|A3|Washer|null"}, 1, "x"},
        {ReconcileAction::Cancel, false, 1, {"1|A1|ok|5", "3|A3|Washer|null"}, 0, "Nut"},
        {ReconcileAction::Abort, false, 1, {"1|A1|Bolt|5", "3|A3|Washer|null"}, 2, "x"},
        {ReconcileAction::Raise, true, 1, {"1|A1|Bolt|5", "3|A3|Washer|null"}, 2, "x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.answer));
        fill();
        ds->close();
        ds->open();
        db::Query(*tdb->openAnother(), "DELETE FROM Part WHERE ID = 2").exec();
        editName(2, "x"); // fails, and is applied first
        editName(1, "ok");
        int calls = 0;
        ds->onReconcileError = [&](ClientDataSet&, const db::Error& e, UpdateKind kind,
                                   ReconcileAction& action) {
            ++calls;
            EXPECT_EQ(kind, UpdateKind::Modify);
            EXPECT_EQ(e.kind(), ErrorKind::RecordChanged);
            EXPECT_EQ(action, ReconcileAction::Raise);
            action = c.answer;
        };
        if (c.throws) {
            // With -1 as maxErrors, the error count alone never stops the apply; the answer of the
            // handler decides.
            EXPECT_THROW(ds->applyUpdates(-1), db::Error);
        } else {
            EXPECT_EQ(ds->applyUpdates(-1), c.failed);
        }
        EXPECT_EQ(calls, 1);
        // The delete of row 2 went through another connection, so each case lists only rows 1 and
        // 3.
        EXPECT_EQ(table(), c.db);
        EXPECT_EQ(ds->changeCount(), c.pending);
        ASSERT_TRUE(ds->locate("ID", 2));
        EXPECT_EQ(ds->value("Name").toString(), c.failedRowName);
    }
}

// onUpdateError may throw its own error in place of the original. That replacement is what the
// reconcile handler receives and what applyUpdates throws. Passing e.kind() keeps DuplicateKey.
TEST_P(ProviderTest, UpdateErrorHandlerMayReplaceTheError) {
    ds->open();
    prv->onUpdateError = [](const db::Error& e, ClientDataSet& set, UpdateKind) {
        throw db::Error(e.text() + QStringLiteral("\r\nDataSetName:") + set.name(), e.kind());
    };
    QString reconciled;
    ds->onReconcileError = [&](ClientDataSet&, const db::Error& e, UpdateKind kind, ReconcileAction&) {
        EXPECT_EQ(kind, UpdateKind::Insert);
        reconciled = e.text();
    };
    // ID 1 already exists, so this insert fails when applied.
    appendPart(1, "dup");
    try {
        ds->applyUpdates(0);
        FAIL() << "no error";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.kind(), ErrorKind::DuplicateKey);
        EXPECT_TRUE(e.text().contains("SQL Error Code: 2627")) << e.what();
        EXPECT_TRUE(e.text().endsWith("\r\nDataSetName:cdsPart")) << e.what();
        EXPECT_EQ(reconciled, e.text());
    }
    // The failed insert stays in the cache.
    EXPECT_EQ(ds->changeCount(), 1);
}

// The insert in the middle fails. With maxErrors 0 the whole apply is rolled back, including the
// update of row 1 that ran before it, and all three changes stay pending.
TEST_P(ProviderTest, FailureInTheMiddleLeavesTheDatabaseAsItWas) {
    ds->open();
    editName(1, "changed");
    appendPart(2, "duplicate key");
    editName(3, "changed too");
    EXPECT_THROW(ds->applyUpdates(0), db::Error);
    EXPECT_EQ(table(), kInitial);
    EXPECT_EQ(ds->changeCount(), 3);
    EXPECT_FALSE(conn().inTransaction());

    // Once the bad row is mended the same changes go through.
    ds->last();
    ds->edit();
    ds->setValue("ID", 5);
    ds->post();
    EXPECT_EQ(ds->applyUpdates(0), 0);
    EXPECT_EQ(table(), (QStringList{"1|A1|changed|5", "2|A2|Nut|10", "3|A3|changed too|null",
                                    "5|duplicate key|null|null"}));
}

// afterPost applies at once. If that fails with the error code it matches, it puts the row back
// into Edit and throws db::Abort out of post. The row keeps the Inserted status, so a second post
// after the fix applies it.
TEST_P(ProviderTest, AfterPostApplyThatFailsCanPutTheRowBackIntoEdit) {
    ds->open();
    ds->afterPost = [](ClientDataSet& set) {
        try {
            set.applyUpdates(0);
        } catch (const db::Error& e) {
            if (!e.text().contains("SQL Error Code: 2627"))
                throw;
            if (!set.isEditing())
                set.edit();
            throw db::Abort();
        }
    };
    ds->append();
    ds->setValue("ID", 2);
    ds->setValue("Code", "dup");
    EXPECT_THROW(ds->post(), db::Abort);
    EXPECT_EQ(ds->state(), db::DataSetState::Edit);
    EXPECT_EQ(ds->updateStatus(), UpdateStatus::Inserted);
    EXPECT_EQ(table(), kInitial);

    ds->setValue("ID", 4);
    EXPECT_NO_THROW(ds->post());
    EXPECT_EQ(ds->changeCount(), 0);
    EXPECT_EQ(table().last(), "4|dup|null|null");
}

// The reconcile handler asks to abort, puts the current row back into Edit and throws db::Abort.
// applyUpdates lets that out, after rolling back the update of row 1 as well.
TEST_P(ProviderTest, ReconcileHandlerMayEditAndAbort) {
    ds->open();
    ds->onReconcileError = [](ClientDataSet& set, const db::Error& e, UpdateKind, ReconcileAction& action) {
        ASSERT_TRUE(e.text().contains("SQL Error Code: 2627"));
        action = ReconcileAction::Abort;
        if (!set.isEditing())
            set.edit();
        throw db::Abort();
    };
    editName(1, "changed");
    appendPart(3, "dup");
    EXPECT_THROW(ds->applyUpdates(0), db::Abort);
    EXPECT_EQ(ds->state(), db::DataSetState::Edit);
    EXPECT_FALSE(conn().inTransaction());
    EXPECT_EQ(table(), kInitial);
    // The current record is the appended row, so this changes its clashing ID 3 to 4.
    ds->setValue("ID", 4);
    ds->onReconcileError = nullptr;
    EXPECT_EQ(ds->applyUpdates(0), 0); // posts the edit first
    EXPECT_EQ(table(), (QStringList{"1|A1|changed|5", "2|A2|Nut|10", "3|A3|Washer|null", "4|dup|null|null"}));
}

// One outer transaction wraps the apply of the header data set and of the detail data set. When
// the detail insert fails, the rollback also undoes the header change, which stays Modified and
// pending for the next save.
TEST_P(ProviderTest, HeaderAndLinesSavedInOneTransactionStayPendingWhenTheLinesFail) {
    exec("CREATE TABLE PartLine (PartID integer NOT NULL, Line integer NOT NULL, Qty integer, "
         "PRIMARY KEY (PartID, Line))");
    exec("INSERT INTO PartLine (PartID, Line, Qty) VALUES (1, 1, 1)");
    // A second provider on the same connection, so both applies share the outer transaction.
    Provider lines(&conn());
    lines.query().setSql(QStringLiteral("SELECT PartID, Line, Qty FROM PartLine WHERE PartID = :ID"));
    lines.query().bind("ID", 1);
    ClientDataSet detail;
    detail.setProvider(&lines);
    detail.open();
    ds->open();

    editName(1, "header change");
    detail.append();
    detail.setValue("PartID", 1);
    detail.setValue("Line", 1); // duplicate key in the database
    detail.setValue("Qty", 5);
    detail.post();

    auto save = [&] {
        conn().beginTransaction();
        try {
            ds->applyUpdates(0);
            detail.applyUpdates(0);
            conn().commit();
            return true;
        } catch (const db::Error&) {
            conn().rollback();
            return false;
        }
    };
    // The detail line (1, 1) already exists in PartLine.
    EXPECT_FALSE(save());
    EXPECT_EQ(table(), kInitial);
    ASSERT_TRUE(ds->locate("ID", 1));
    EXPECT_EQ(ds->updateStatus(), UpdateStatus::Modified);
    EXPECT_EQ(detail.changeCount(), 1);

    detail.last();
    detail.edit();
    detail.setValue("Line", 2);
    detail.post();
    EXPECT_TRUE(save());
    EXPECT_EQ(ds->changeCount(), 0);
    EXPECT_EQ(detail.changeCount(), 0);
    EXPECT_EQ(table().first(), "1|A1|header change|5");
    EXPECT_EQ(dump(conn(), "SELECT PartID, Line, Qty FROM PartLine ORDER BY Line"),
              (QStringList{"1|1|1", "1|2|5"}));
}

// Each failure is skipped by the handler. Traced cases: with maxErrors 1 and one failure, the good
// change is written and one stays pending. With maxErrors 1 and two failures, the count goes past
// the limit and everything is rolled back with all three pending. With -1 there is no limit. The
// return value is the number of failed rows in each case.
TEST_P(ProviderTest, ErrorsBeyondMaxErrorsRollEverythingBack) {
    const struct {
        int maxErrors;
        int failing; // rows that fail, besides one good change
        QStringList db;
        int pending;
    } cases[] = {
        {1, 1, {"1|A1|good|5", "2|A2|Nut|10", "3|A3|Washer|null"}, 1},
        {1, 2, kInitial, 3},
        {-1, 2, {"1|A1|good|5", "2|A2|Nut|10", "3|A3|Washer|null"}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.maxErrors << "/" << c.failing);
        fill();
        ds->close();
        ds->open();
        ds->onReconcileError = [](ClientDataSet&, const db::Error&, UpdateKind, ReconcileAction& a) {
            a = ReconcileAction::Skip;
        };
        editName(1, "good");
        for (int i = 0; i < c.failing; ++i)
            appendPart(2, "dup");
        EXPECT_EQ(ds->applyUpdates(c.maxErrors), c.failing);
        EXPECT_EQ(table(), c.db);
        EXPECT_EQ(ds->changeCount(), c.pending);
        // Drops what is still pending, so the next case starts from a clean cache.
        ds->cancelUpdates();
    }
}

// Inside an outer transaction the apply writes the rows, but the data set keeps them as changes.
// After a rollback the row is still Modified with its old value, so a second apply writes it
// again.
TEST_P(ProviderTest, RollbackOfAnOuterTransactionKeepsChangesPendingForASecondApply) {
    ds->open();
    editName(1, "renamed");
    appendPart(4, "A4");
    ASSERT_TRUE(ds->locate("ID", 3));
    ds->remove();

    conn().beginTransaction();
    EXPECT_EQ(ds->applyUpdates(0), 0);
    EXPECT_EQ(table(), (QStringList{"1|A1|renamed|5", "2|A2|Nut|10", "4|A4|null|null"}));
    EXPECT_EQ(ds->changeCount(), 3); // merged only when the outer transaction commits
    conn().rollback();
    EXPECT_EQ(table(), kInitial);
    EXPECT_EQ(ds->changeCount(), 3);
    ASSERT_TRUE(ds->locate("ID", 1));
    EXPECT_EQ(ds->updateStatus(), UpdateStatus::Modified);
    EXPECT_EQ(ds->fieldByName("Name").oldValue(), QVariant("Bolt"));

    EXPECT_EQ(ds->applyUpdates(0), 0);
    EXPECT_EQ(ds->changeCount(), 0);
    EXPECT_EQ(table(), (QStringList{"1|A1|renamed|5", "2|A2|Nut|10", "4|A4|null|null"}));
}

// The commit of the outer transaction is what clears the cache and turns the new value into the
// old value.
TEST_P(ProviderTest, CommitOfTheOuterTransactionMergesTheAppliedRows) {
    ds->open();
    editName(1, "renamed");
    conn().beginTransaction();
    ds->applyUpdates(0);
    EXPECT_EQ(ds->changeCount(), 1);
    conn().commit();
    EXPECT_EQ(ds->changeCount(), 0);
    EXPECT_EQ(ds->fieldByName("Name").oldValue(), QVariant("renamed"));
}

// A row inserted by an earlier apply in the same transaction is written as an update later. After
// a rollback, the three pending rows (4, 5 and the deleted 1) apply again to the same end state.
TEST_P(ProviderTest, ApplyingTwiceInOneTransactionWritesEachChangeOnce) {
    for (const bool commit : {true, false}) {
        SCOPED_TRACE(commit ? "commit" : "rollback, then apply again");
        fill();
        ds->close();
        ds->open();
        conn().beginTransaction();
        appendPart(4, "A4");
        EXPECT_EQ(ds->applyUpdates(0), 0);
        editName(4, "four"); // written already: now an update
        appendPart(5, "A5");
        ASSERT_TRUE(ds->locate("ID", 1));
        ds->remove();
        EXPECT_EQ(ds->applyUpdates(0), 0);
        EXPECT_EQ(ds->applyUpdates(0), 0); // nothing new
        if (commit) {
            conn().commit();
        } else {
            conn().rollback();
            EXPECT_EQ(table(), kInitial);
            EXPECT_EQ(ds->changeCount(), 3);
            EXPECT_EQ(ds->applyUpdates(0), 0);
        }
        EXPECT_EQ(ds->changeCount(), 0);
        EXPECT_EQ(table(),
                  (QStringList{"2|A2|Nut|10", "3|A3|Washer|null", "4|A4|four|null", "5|A5|null|null"}));
    }
}

// The row was removed from the data set only after the insert ran inside the transaction, so the
// second apply must delete it from the database too; the commit then leaves kInitial.
TEST_P(ProviderTest, RowAppliedInAnOpenTransactionAndThenDeletedIsDeletedToo) {
    ds->open();
    conn().beginTransaction();
    appendPart(4, "A4");
    ds->applyUpdates(0);
    ds->remove(); // an inserted row: gone from the data set, but the transaction holds it
    ds->applyUpdates(0);
    conn().commit();
    EXPECT_EQ(table(), kInitial);
}

// Twice is computed in the SELECT and is not a column of Part, and Name is taken out of the
// update. So neither is written by the update of row 1 or the insert of row 4, which keeps a null
// Name.
TEST_P(ProviderTest, ColumnsOutsideTheTableOrTheUpdateAreNotWritten) {
    prv->query().setSql(QStringLiteral("SELECT ID, Code, Name, Qty * 2 AS Twice FROM Part ORDER BY ID"));
    ds->open();
    ds->fieldByName("Name").setInUpdate(false);
    ds->edit();
    ds->setValue("Name", "not written");
    ds->setValue("Twice", 100);
    ds->post();
    appendPart(4, "A4");
    ds->edit();
    ds->setValue("Twice", 8);
    ds->setValue("Name", "nor this");
    ds->post();
    EXPECT_EQ(ds->applyUpdates(0), 0);
    EXPECT_EQ(ds->changeCount(), 0);
    EXPECT_EQ(table(), (QStringList{"1|A1|Bolt|5", "2|A2|Nut|10", "3|A3|Washer|null", "4|A4|null|null"}));
}

// Loose has no primary key and no field is marked in the key, so the row can't be located and the
// apply fails with the change kept. Marking A fixes that.
TEST_P(ProviderTest, RowsAreLocatedByInKeyFieldsElseThePrimaryKeyElseNotAtAll) {
    exec("CREATE TABLE Loose (A integer, B varchar(10))");
    exec("INSERT INTO Loose (A, B) VALUES (1, 'one')");
    exec("INSERT INTO Loose (A, B) VALUES (2, 'two')");
    prv->query().setSql(QStringLiteral("SELECT A, B FROM Loose ORDER BY A"));
    ds->open();
    ds->edit();
    ds->setValue("B", "uno");
    ds->post();
    EXPECT_THROW(ds->applyUpdates(0), db::Error);
    EXPECT_EQ(ds->changeCount(), 1);

    ds->fieldByName("A").setInKey(true);
    EXPECT_EQ(ds->applyUpdates(0), 0);
    EXPECT_EQ(dump(conn(), "SELECT A, B FROM Loose ORDER BY A"), (QStringList{"1|uno", "2|two"}));

    // Only the in-key fields locate the row, even where the table has a primary key.
    ds->close();
    prv->query().setSql(QStringLiteral("SELECT ID, Code, Name FROM Part ORDER BY ID"));
    ds->open();
    // With Code as the only key field, the UPDATE finds the row by Code = 'A1', which lets it
    // change ID to 10.
    ds->fieldByName("ID").setInKey(false);
    ds->fieldByName("Code").setInKey(true);
    ds->edit();
    ds->setValue("ID", 10);
    ds->post();
    EXPECT_EQ(ds->applyUpdates(0), 0);
    EXPECT_EQ(dump(conn(), "SELECT ID FROM Part WHERE Code = 'A1'"), QStringList{"10"});
}

// refresh runs the query again and goes back to the record with the same key. The new ID 0 sorts
// first, so ID 3 now sits at the zero-based row 3. afterScroll is not called during the refresh.
TEST_P(ProviderTest, RefreshKeepsThePositionByKey) {
    ds->open();
    ASSERT_TRUE(ds->locate("ID", 3));
    db::Query(*tdb->openAnother(), "INSERT INTO Part (ID, Code, Name) VALUES (0, 'A0', 'First')").exec();
    int scrolls = 0;
    ds->afterScroll = [&](ClientDataSet&) { ++scrolls; };
    ds->refresh();
    EXPECT_EQ(ds->recordCount(), 4);
    EXPECT_EQ(ds->value("ID"), QVariant(3));
    EXPECT_EQ(ds->row(), 3);
    EXPECT_EQ(scrolls, 0);

    editName(2, "pending");
    // refresh refuses while a change is pending and keeps the edited value.
    EXPECT_THROW(ds->refresh(), db::Error);
    EXPECT_EQ(ds->value("Name").toString(), "pending");
}

// With MinQty 6, only Nut (Qty 10) and Washer (null Qty) pass.
TEST_P(ProviderTest, ParametersFilterTheRowsAndSurviveANewConnection) {
    prv->query().bind("MinQty", 6);
    ds->open();
    EXPECT_EQ(ds->recordCount(), 2); // Nut and the null Qty

    auto other = tdb->openAnother();
    // The bound parameter survives the switch to the other connection.
    prv->setConnection(other.get());
    EXPECT_EQ(prv->query().param("MinQty"), QVariant(6));
    EXPECT_EQ(&prv->query().connection(), other.get());
    ds->close();
    ds->open();
    EXPECT_EQ(ds->recordCount(), 2);
    // Put back before `other` goes out of scope, so the provider doesn't keep a pointer to a
    // destroyed connection.
    prv->setConnection(&conn());
}

// The update table is the first table after the outermost FROM. FROM inside a subquery or a string
// literal is skipped, the name's spelling and schema are kept, and a SELECT without FROM gives an
// empty name. setUpdateTable overrides the name taken from the SQL.
TEST_P(ProviderTest, UpdateTableIsTheFirstTableAfterTheOutermostFrom) {
    const struct {
        const char* sql;
        const char* table;
    } cases[] = {
        {"SELECT p.ID FROM Part p WHERE p.ID = :ID", "Part"},
        {"select id from part", "part"},
        {"SELECT (SELECT COUNT(*) FROM Other o) AS n, ID\nFROM\n  Part JOIN Loose ON A = ID", "Part"},
        {"SELECT 'FROM Fake' AS t, ID FROM Part", "Part"},
        {"SELECT x FROM sch.Part", "sch.Part"},
        {"SELECT 1", ""},
    };
    for (const auto& c : cases) {
        prv->query().setSql(QString::fromUtf8(c.sql));
        EXPECT_EQ(prv->updateTable(), c.table) << c.sql;
    }
    prv->setUpdateTable("Loose");
    EXPECT_EQ(prv->updateTable(), "Loose");
}

// One instance of every test per engine from testsupport::engines(), named by engineName.
INSTANTIATE_TEST_SUITE_P(Engines, ProviderTest, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);

} // namespace
