/*
 * Tests an in-memory client data set through its public calls: the order in which its before/after
 * events fire and the state each operation ends in, and that a db::Abort thrown from a handler
 * leaves no trace. It also covers field and edit rules, a unique key, the change log with undo,
 * revert, cancel and merge, and values the database stored itself. Filters, sort order, locate,
 * aggregates, master/detail linking and frozen bound controls follow. Most tests start from
 * makeParts, whose merged change log makes the seeded rows count as saved data. The helpers column
 * and names read the visible rows, EventTrace records events, and Snapshot captures what an
 * aborted operation must leave unchanged.
 */
#include "ClientDataSet.h"

#include "ControlsFrozen.h"

#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

using db::AggregateKind;
using db::ClientDataSet;
using db::ControlsFrozen;
using db::DataAction;
using db::DataSetState;
using db::FieldType;
using db::UpdateStatus;

namespace {

// An in-memory data set: ID, Name, Qty, Price (currency).
std::unique_ptr<ClientDataSet> makeParts(const std::vector<QVariantList>& rows = {}) {
    auto ds = std::make_unique<ClientDataSet>();
    ds->setObjectName(QStringLiteral("cdsParts"));
    // ID is the key field and Name is limited to 40 characters. Price is a currency field, which
    // the aggregate tests rely on when they expect sums exact to the cent.
    ds->setFieldDefs({{.name = "ID", .type = FieldType::Integer, .inKey = true},
                      {.name = "Name", .type = FieldType::String, .size = 40},
                      {.name = "Qty", .type = FieldType::Integer},
                      {.name = "Price", .type = FieldType::Currency}});
    ds->createDataSet();
    // Each row is appended and posted with its values set by position in definition order, so a
    // shorter list leaves the later fields unset.
    for (const QVariantList& r : rows) {
        ds->append();
        for (int i = 0; i < r.size(); ++i)
            ds->field(i)->setValue(r[i]);
        ds->post();
    }
    // Merging turns the seeded inserts into saved data, so changeCount starts at 0 and each test
    // sees only its own changes. first() brings the cursor back from the last appended row to row
    // 0. An empty data set is returned just as created.
    if (!rows.empty()) {
        ds->mergeChangeLog();
        ds->first();
    }
    return ds;
}

std::vector<QVariantList> threeParts() {
    // Washer's Qty is null, so the aggregates and locate can check how nulls are counted and
    // matched. "nut" is lower case, so a case-sensitive locate differs from a case-insensitive
    // one.
    return {{1, "Bolt", 5, 1.5}, {2, "nut", 10, 0.25}, {3, "Washer", QVariant(), 0.1}};
}

// Values of one field over the visible rows.
QVariantList column(const ClientDataSet& ds, const QString& field) {
    QVariantList out;
    // The index is looked up once. recordCount and valueAt work on visible rows by position, so
    // the result follows the current filter and sort order, one entry per row.
    const int f = ds.fieldIndex(field);
    for (int r = 0; r < ds.recordCount(); ++r)
        out << ds.valueAt(r, f);
    return out;
}

QStringList names(const ClientDataSet& ds) {
    QStringList out;
    for (const QVariant& v : column(ds, QStringLiteral("Name")))
        out << v.toString();
    return out;
}

// Every event of a data set, by name, in the order they fire.
struct EventTrace {
    std::vector<std::string> seen;
    void attach(ClientDataSet& ds) {
        // Pairs each event slot, as a pointer to member, with the name it is printed under, so one
        // loop can hook all seventeen.
        const std::pair<ClientDataSet::Event ClientDataSet::*, const char*> events[] = {
            {&ClientDataSet::beforeOpen, "beforeOpen"},     {&ClientDataSet::afterOpen, "afterOpen"},
            {&ClientDataSet::beforeClose, "beforeClose"},   {&ClientDataSet::afterClose, "afterClose"},
            {&ClientDataSet::beforeInsert, "beforeInsert"}, {&ClientDataSet::afterInsert, "afterInsert"},
            {&ClientDataSet::onNewRecord, "onNewRecord"},   {&ClientDataSet::beforeEdit, "beforeEdit"},
            {&ClientDataSet::afterEdit, "afterEdit"},       {&ClientDataSet::beforePost, "beforePost"},
            {&ClientDataSet::afterPost, "afterPost"},       {&ClientDataSet::beforeCancel, "beforeCancel"},
            {&ClientDataSet::afterCancel, "afterCancel"},   {&ClientDataSet::beforeDelete, "beforeDelete"},
            {&ClientDataSet::afterDelete, "afterDelete"},   {&ClientDataSet::beforeScroll, "beforeScroll"},
            {&ClientDataSet::afterScroll, "afterScroll"},
        };
        for (const auto& [member, name] : events) {
            const std::string n = name;
            // Assigning replaces any handler already in the slot. The lambda holds this and its
            // own copy of the name, so the trace must stay in place while it is attached.
            ds.*member = [this, n](ClientDataSet&) { seen.push_back(n); };
        }
    }
    std::string text() const {
        std::string out;
        for (const auto& s : seen)
            out += (out.empty() ? "" : " ") + s;
        return out;
    }
};

// One row of the event table. setup runs before the trace is attached, so its events are not
// recorded; events is the expected space-separated trace and state is the state the action must
// end in.
struct EventCase {
    const char* name;
    std::function<void(ClientDataSet&)> setup;
    std::function<void(ClientDataSet&)> action;
    const char* events;
    DataSetState state;
};

class DataSetEvents : public testing::TestWithParam<EventCase> {};

TEST_P(DataSetEvents, FireInOrderAndEndInState) {
    const EventCase& c = GetParam();
    // Every case starts on row 0 of the three seeded parts, with nothing pending.
    auto ds = makeParts(threeParts());
    if (c.setup)
        c.setup(*ds);
    EventTrace trace;
    trace.attach(*ds);
    c.action(*ds);
    EXPECT_EQ(trace.text(), c.events);
    EXPECT_EQ(ds->state(), c.state);
}

auto setName(const char* v) {
    // Used as a setup step that puts a real change into the record being edited.
    return [v](ClientDataSet& ds) { ds.setValue("Name", v); };
}

// The insert path fires a scroll pair around onNewRecord as the cursor moves to the new row.
// Cancelling or deleting an unposted insert fires the same cancel-and-scroll trace, because the
// cursor goes back to a saved row. Opening fires afterScroll with no beforeScroll. Each case is
// named by its name field, so the names must be distinct and valid test identifiers.
INSTANTIATE_TEST_SUITE_P(
    Operations, DataSetEvents,
    testing::Values(
        EventCase{"Append", nullptr, [](ClientDataSet& ds) { ds.append(); },
                  "beforeInsert beforeScroll onNewRecord afterInsert afterScroll", DataSetState::Insert},
        EventCase{"Insert", nullptr, [](ClientDataSet& ds) { ds.insert(); },
                  "beforeInsert beforeScroll onNewRecord afterInsert afterScroll", DataSetState::Insert},
        EventCase{"Edit", nullptr, [](ClientDataSet& ds) { ds.edit(); }, "beforeEdit afterEdit",
                  DataSetState::Edit},
        EventCase{"EditWhileEditingDoesNothing", [](ClientDataSet& ds) { ds.edit(); },
                  [](ClientDataSet& ds) { ds.edit(); }, "", DataSetState::Edit},
        EventCase{"PostEdit", [](ClientDataSet& ds) { ds.edit(); },
                  [](ClientDataSet& ds) {
                      // The field write fires none of the traced events, so only the post's pair
                      // is expected.
                      ds.setValue("Name", "x");
                      ds.post();
                  },
                  "beforePost afterPost", DataSetState::Browse},
        EventCase{"PostInsert", [](ClientDataSet& ds) { ds.append(); }, [](ClientDataSet& ds) { ds.post(); },
                  "beforePost afterPost", DataSetState::Browse},
        EventCase{"PostInBrowseDoesNothing", nullptr, [](ClientDataSet& ds) { ds.post(); }, "",
                  DataSetState::Browse},
        EventCase{"CancelEdit", [](ClientDataSet& ds) { ds.edit(); }, [](ClientDataSet& ds) { ds.cancel(); },
                  "beforeCancel afterCancel", DataSetState::Browse},
        EventCase{"CancelInsertLeavesTheNewRow", [](ClientDataSet& ds) { ds.append(); },
                  [](ClientDataSet& ds) { ds.cancel(); }, "beforeCancel beforeScroll afterCancel afterScroll",
                  DataSetState::Browse},
        EventCase{"Delete", nullptr, [](ClientDataSet& ds) { ds.remove(); },
                  "beforeDelete beforeScroll afterDelete afterScroll", DataSetState::Browse},
        EventCase{"DeleteWhileInsertingCancels", [](ClientDataSet& ds) { ds.append(); },
                  [](ClientDataSet& ds) { ds.remove(); }, "beforeCancel beforeScroll afterCancel afterScroll",
                  DataSetState::Browse},
        EventCase{"Next", nullptr, [](ClientDataSet& ds) { ds.next(); }, "beforeScroll afterScroll",
                  DataSetState::Browse},
        EventCase{"NextAtTheEndDoesNotScroll", [](ClientDataSet& ds) { ds.last(); },
                  [](ClientDataSet& ds) { ds.next(); }, "", DataSetState::Browse},
        EventCase{"MovingWhileEditingPostsFirst",
                  [](ClientDataSet& ds) {
                      // The setup makes a change, so next() must post it before it may scroll;
                      // that gives the post pair ahead of the scroll pair.
                      ds.edit();
                      setName("x")(ds);
                  },
                  [](ClientDataSet& ds) { ds.next(); }, "beforePost afterPost beforeScroll afterScroll",
                  DataSetState::Browse},
        EventCase{"AppendWhileEditingPostsFirst", [](ClientDataSet& ds) { ds.edit(); },
                  [](ClientDataSet& ds) { ds.append(); },
                  "beforePost afterPost beforeInsert beforeScroll onNewRecord afterInsert afterScroll",
                  DataSetState::Insert},
        EventCase{"Close", nullptr, [](ClientDataSet& ds) { ds.close(); }, "beforeClose afterClose",
                  DataSetState::Inactive},
        EventCase{"CreateDataSet", [](ClientDataSet& ds) { ds.close(); },
                  [](ClientDataSet& ds) { ds.createDataSet(); }, "beforeOpen afterOpen afterScroll",
                  DataSetState::Browse}),
    [](const testing::TestParamInfo<EventCase>& info) { return std::string(info.param.name); });

// What a test compares to see that an aborted operation left the data set as it was.
struct Snapshot {
    // Fields compared after an abort: row is the cursor, changes the change count, name the
    // current Name, and names the whole visible Name column. The defaulted operator== compares
    // them member by member.
    DataSetState state;
    int count;
    int row;
    int changes;
    QVariant name;
    QVariantList names;
    bool operator==(const Snapshot&) const = default;
};

Snapshot snapshot(const ClientDataSet& ds) {
    // A closed data set contributes empty values for the current name and column, so two snapshots
    // of the same closed set compare equal, as the BeforeOpen case needs.
    return {ds.state(),
            ds.recordCount(),
            ds.row(),
            ds.changeCount(),
            ds.active() ? ds.value("Name") : QVariant(),
            ds.active() ? column(ds, "Name") : QVariantList()};
}

// gtest prints a failing Snapshot with this. The names list is left out of the printed text.
void PrintTo(const Snapshot& s, std::ostream* os) {
    *os << "state " << int(s.state) << " count " << s.count << " row " << s.row << " changes " << s.changes
        << " name " << s.name.toString().toStdString();
}

// handler names the event slot that the test fills with a handler throwing db::Abort.
struct AbortCase {
    const char* name;
    ClientDataSet::Event ClientDataSet::*handler;
    std::function<void(ClientDataSet&)> setup;
    std::function<void(ClientDataSet&)> action;
};

class AbortFromHandler : public testing::TestWithParam<AbortCase> {};

TEST_P(AbortFromHandler, StopsSilentlyAndLeavesTheDataSetAsItWas) {
    const AbortCase& c = GetParam();
    auto ds = makeParts(threeParts());
    // The cursor is moved to row 1, so an operation that returned to the wrong row after its abort
    // shows up in row.
    ds->next();
    if (c.setup)
        c.setup(*ds);
    // The snapshot is taken after setup, so an edit in progress, with its changed Name, is part of
    // what must survive the abort.
    const Snapshot before = snapshot(*ds);
    (*ds).*(c.handler) = [](ClientDataSet&) { throw db::Abort(); };
    EXPECT_THROW(c.action(*ds), db::Abort);
    (*ds).*(c.handler) = nullptr;
    EXPECT_EQ(snapshot(*ds), before);
}

// Each case aborts at a different point of its operation. BeforeScrollOfInsert and OnNewRecord
// stop an insert after beforeInsert has already run, and BeforePostOfInsert must keep the unposted
// row in Insert with its value. BeforeDeleteWhileEditing must keep the pending edit, and
// BeforeOpen closes the set first so that createDataSet has something to open.
INSTANTIATE_TEST_SUITE_P(
    Handlers, AbortFromHandler,
    testing::Values(
        AbortCase{"BeforeInsert", &ClientDataSet::beforeInsert, nullptr,
                  [](ClientDataSet& ds) { ds.append(); }},
        AbortCase{"BeforeScrollOfInsert", &ClientDataSet::beforeScroll, nullptr,
                  [](ClientDataSet& ds) { ds.insert(); }},
        AbortCase{"OnNewRecord", &ClientDataSet::onNewRecord, nullptr,
                  [](ClientDataSet& ds) { ds.insert(); }},
        AbortCase{"BeforeEdit", &ClientDataSet::beforeEdit, nullptr, [](ClientDataSet& ds) { ds.edit(); }},
        AbortCase{"BeforePostOfEdit", &ClientDataSet::beforePost,
                  [](ClientDataSet& ds) {
                      ds.edit();
                      ds.setValue("Name", "changed");
                  },
                  [](ClientDataSet& ds) { ds.post(); }},
        AbortCase{"BeforePostOfInsert", &ClientDataSet::beforePost,
                  [](ClientDataSet& ds) {
                      ds.append();
                      ds.setValue("Name", "new");
                  },
                  [](ClientDataSet& ds) { ds.post(); }},
        AbortCase{"BeforeCancel", &ClientDataSet::beforeCancel,
                  [](ClientDataSet& ds) {
                      ds.edit();
                      ds.setValue("Name", "changed");
                  },
                  [](ClientDataSet& ds) { ds.cancel(); }},
        AbortCase{"BeforeDelete", &ClientDataSet::beforeDelete, nullptr,
                  [](ClientDataSet& ds) { ds.remove(); }},
        AbortCase{"BeforeDeleteWhileEditing", &ClientDataSet::beforeDelete,
                  [](ClientDataSet& ds) {
                      ds.edit();
                      ds.setValue("Name", "changed");
                  },
                  [](ClientDataSet& ds) { ds.remove(); }},
        AbortCase{"BeforeScroll", &ClientDataSet::beforeScroll, nullptr,
                  [](ClientDataSet& ds) { ds.next(); }},
        AbortCase{"BeforeScrollOfLocate", &ClientDataSet::beforeScroll, nullptr,
                  [](ClientDataSet& ds) { ds.locate("ID", 3); }},
        AbortCase{"BeforeClose", &ClientDataSet::beforeClose, nullptr, [](ClientDataSet& ds) { ds.close(); }},
        AbortCase{"BeforeOpen", &ClientDataSet::beforeOpen, [](ClientDataSet& ds) { ds.close(); },
                  [](ClientDataSet& ds) { ds.createDataSet(); }}),
    [](const testing::TestParamInfo<AbortCase>& info) { return std::string(info.param.name); });

TEST(DataSetEditing, OtherErrorsOfHandlersPropagate) {
    // An exception other than db::Abort passes out of post unchanged. The record stays in Edit
    // with its pending value, so the caller can correct it and post again.
    auto ds = makeParts(threeParts());
    ds->beforePost = [](ClientDataSet&) { throw std::runtime_error("veto"); };
    ds->edit();
    ds->setValue("Name", "x");
    EXPECT_THROW(ds->post(), std::runtime_error);
    EXPECT_EQ(ds->state(), DataSetState::Edit);
    EXPECT_EQ(ds->value("Name").toString(), "x");
}

TEST(DataSetEditing, FieldWritesNeedEditStateAndAWritableField) {
    auto ds = makeParts(threeParts());
    // In Browse state any field write is refused. After edit(), a read-only field is still
    // refused, and so is text that cannot convert to the field's number type.
    EXPECT_THROW(ds->setValue("Name", "x"), db::Error);
    ds->fieldByName("Qty").setReadOnly(true);
    ds->edit();
    EXPECT_THROW(ds->setValue("Qty", 1), db::Error);
    EXPECT_THROW(ds->setValue("Price", "not a number"), db::Error);
    ds->setValue("Price", ""); // empty text clears a number
    EXPECT_TRUE(ds->fieldByName("Price").isNull());
    try {
        // An unknown field name raises db::Error with exactly this text, not a null field.
        ds->setValue("Missing", 1);
        FAIL() << "no error";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.text(), "Field 'Missing' not found");
    }
}

TEST(DataSetEditing, FieldNamesAreFoundCaseInsensitively) {
    auto ds = makeParts(threeParts());
    // Lookup ignores case, but fieldName gives back the name as declared. fieldIndex counts in
    // definition order, where Qty is third, so 2. An unknown name gives nullptr rather than an
    // error.
    ASSERT_NE(ds->findField("name"), nullptr);
    EXPECT_EQ(ds->findField("NAME")->fieldName(), "Name");
    EXPECT_EQ(ds->fieldIndex("qTy"), 2);
    EXPECT_EQ(ds->findField("Nope"), nullptr);
}

TEST(DataSetEditing, NewRowIsPlacedWhereInsertOrAppendPutsIt) {
    auto ds = makeParts(threeParts());
    ds->next(); // on "nut"
    // insert places the new row at the cursor, row 1, and pushes "nut" down. recordCount already
    // includes the unposted row, so it is 4.
    ds->insert();
    ds->setValue("Name", "inserted");
    EXPECT_EQ(ds->row(), 1);
    EXPECT_EQ(ds->recordCount(), 4);
    ds->post();
    // append always adds at the end, whatever the cursor row, so the appended row is row 4 of the
    // five.
    ds->append();
    ds->setValue("Name", "appended");
    ds->post();
    EXPECT_EQ(names(*ds), (QStringList{"Bolt", "inserted", "nut", "Washer", "appended"}));
    EXPECT_EQ(ds->row(), 4);
}

// Whether a record holds input: defaults the new-record handlers fill in are none, a value written
// back unchanged is none, any changed value is.
TEST(DataSetEditing, ARecordIsModifiedOnlyByAValueChangedAfterItsEditOrItsDefaultsBegan) {
    struct Case {
        const char* name;
        bool insert; // a new record, else the first row edited
        std::function<void(ClientDataSet&)> input;
        bool modified;
    };
    // The handlers set Name in onNewRecord and Qty in afterInsert, and neither makes a new record
    // modified. Clearing the Name that the default set does count. Writing "Bolt" back onto row 0
    // is not a change.
    const Case cases[] = {
        {"new, nothing entered", true, [](ClientDataSet&) {}, false},
        {"new, a value entered", true, [](ClientDataSet& ds) { ds.setValue("Qty", 2); }, true},
        {"new, a value cleared that a default set", true,
         [](ClientDataSet& ds) { ds.setValue("Name", QVariant()); }, true},
        {"edited, nothing entered", false, [](ClientDataSet&) {}, false},
        {"edited, a value written back unchanged", false,
         [](ClientDataSet& ds) { ds.setValue("Name", "Bolt"); }, false},
        {"edited, a value changed", false, [](ClientDataSet& ds) { ds.setValue("Price", 2.5); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh data set, so one case's posted row cannot change the next case's
        // start.
        auto ds = makeParts(threeParts());
        ds->onNewRecord = [](ClientDataSet& d) { d.setValue("Name", "default"); };
        ds->afterInsert = [](ClientDataSet& d) { d.setValue("Qty", 1); };
        EXPECT_FALSE(ds->modified()) << "browsing";
        if (c.insert)
            ds->append();
        else
            ds->edit();
        c.input(*ds);
        EXPECT_EQ(ds->modified(), c.modified);
        ds->post();
        EXPECT_FALSE(ds->modified()) << "posted";
        // After a post, a new edit of the same row must start unmodified, even though the row now
        // differs from its saved value.
        ds->edit();
        EXPECT_FALSE(ds->modified()) << "a new edit starts clean";
    }
}

TEST(DataSetEditing, CancelOfAnInsertReturnsToThePreviousRow) {
    auto ds = makeParts(threeParts());
    // The cursor is on row 1 when the append is cancelled. The test expects it back on row 1, with
    // three rows and nothing logged.
    ds->next();
    ds->append();
    ds->cancel();
    EXPECT_EQ(ds->row(), 1);
    EXPECT_EQ(ds->recordCount(), 3);
    EXPECT_EQ(ds->changeCount(), 0);
}

// Values are stored in blocks of 1,024; with three fields a row straddles the end of the first.
TEST(DataSetEditing, RowsAcrossStorageBlocksKeepTheirValuesThroughCancelAndUndo) {
    ClientDataSet ds;
    ds.setFieldDefs(
        {{"ID", FieldType::Integer}, {"Name", FieldType::String, 20}, {"Stamp", FieldType::DateTime}});
    ds.createDataSet();
    const QDateTime base(QDate(2026, 3, 1), QTime(9, 0));
    auto appendRow = [&](int id) {
        ds.append();
        ds.setValue("ID", id);
        ds.setValue("Name", QStringLiteral("n%1").arg(id));
        ds.setValue("Stamp", base.addSecs(id));
    };
    // 341 rows of three values fill 1,023 slots, so row 341 starts in the last slot of the first
    // block of 1,024 and spills two values into the second block.
    for (int id = 0; id < 341; ++id) { // 1,023 values: the next row starts in the first block
        appendRow(id);
        ds.post();
    }
    // Merging makes the 341 rows saved data, so afterwards only the later append and edit are
    // logged.
    ds.mergeChangeLog();
    appendRow(341);
    // The cancelled row straddles the block end. Its values must be discarded without moving any
    // saved row's values, and the next append reuses the same place.
    ds.cancel();
    EXPECT_EQ(ds.recordCount(), 341);
    appendRow(342);
    ds.post();
    ds.first();
    ds.edit();
    ds.setValue("Name", QStringLiteral("changed"));
    ds.post();
    // Undo with false leaves the cursor where it is and restores row 0's Name "n0". The posted
    // insert of 342 remains, which is why changeCount ends at 1.
    ASSERT_TRUE(ds.undoLastChange(false));

    ASSERT_EQ(ds.recordCount(), 342);
    for (int row = 0; row < 342; ++row) {
        // The cancelled id 341 never appears: the last row holds 342.
        const int id = row < 341 ? row : 342;
        EXPECT_EQ(ds.valueAt(row, 0), QVariant(id)) << row;
        EXPECT_EQ(ds.valueAt(row, 1), QVariant(QStringLiteral("n%1").arg(id))) << row;
        EXPECT_EQ(ds.valueAt(row, 2), QVariant(base.addSecs(id))) << row;
    }
    EXPECT_EQ(ds.changeCount(), 1);
}

TEST(DataSetEditing, EditOfAnEmptyDataSetInserts) {
    auto ds = makeParts();
    // With no rows there is nothing to edit, so edit() starts an insert instead.
    ds->edit();
    EXPECT_EQ(ds->state(), DataSetState::Insert);
}

TEST(DataSetEditing, RequiredFieldMustHaveAValue) {
    auto ds = makeParts(threeParts());
    // The error text names the field by its display label, not its field name.
    ds->fieldByName("Name").setRequired(true);
    ds->fieldByName("Name").setDisplayLabel(QStringLiteral("名称"));
    ds->append();
    ds->setValue("ID", 9);
    try {
        ds->post();
        FAIL() << "no error";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.text(), QStringLiteral("Field '名称' must have a value"));
    }
    // The failed post keeps the new record in Insert, so the missing value can still be entered.
    EXPECT_EQ(ds->state(), DataSetState::Insert);
}

TEST(DataSetEditing, BoolEofAndBofFollowTheCursor) {
    auto ds = makeParts(threeParts());
    EXPECT_TRUE(ds->bof());
    EXPECT_FALSE(ds->eof());
    int visited = 0;
    // eof only turns true after next() is called on the last row, and the cursor stays on that row
    // (2) instead of moving past it.
    for (ds->first(); !ds->eof(); ds->next())
        ++visited;
    EXPECT_EQ(visited, 3);
    EXPECT_EQ(ds->row(), 2);
    ds->prior();
    EXPECT_FALSE(ds->eof());
    ds->first();
    // prior() on the first row sets bof without leaving row 0.
    ds->prior();
    EXPECT_TRUE(ds->bof());

    auto empty = makeParts();
    // An empty data set is at both bof and eof with row -1. Its fields read as null, and remove()
    // is refused.
    EXPECT_TRUE(empty->bof());
    EXPECT_TRUE(empty->eof());
    EXPECT_EQ(empty->row(), -1);
    EXPECT_TRUE(empty->fieldByName("Name").value().isNull());
    EXPECT_THROW(empty->remove(), db::Error);
}

// --- unique key

TEST(DataSetUniqueKey, DuplicateKeyFailsWithClientCode9729AndStaysInInsert) {
    auto ds = makeParts(threeParts());
    // The key covers ID alone, so appending another ID 2 collides with "nut".
    ds->setUniqueKey({"ID"});
    ds->append();
    ds->setValue("ID", 2);
    try {
        ds->post();
        FAIL() << "no error";
    } catch (const db::Error& e) {
        // The test title gives kClientKeyViolation as 9729; kind ClientKey tells this client-side
        // refusal apart from database errors.
        EXPECT_EQ(e.code(), db::kClientKeyViolation);
        EXPECT_EQ(e.kind(), db::ErrorKind::ClientKey);
    }
    // The refused post stays in Insert. Changing the key to an unused 4 lets the same record post.
    EXPECT_EQ(ds->state(), DataSetState::Insert);
    ds->setValue("ID", 4);
    EXPECT_NO_THROW(ds->post());
}

TEST(DataSetUniqueKey, PostErrorHandlerSeesTheErrorAndMayAbortSilently) {
    auto ds = makeParts(threeParts());
    ds->setUniqueKey({"ID"});
    int seenCode = 0;
    // onPostError sees the key error. Setting action to Abort turns it into a silent db::Abort out
    // of post.
    ds->onPostError = [&](ClientDataSet&, const db::Error& e, DataAction& action) {
        seenCode = e.code();
        action = DataAction::Abort;
    };
    ds->edit();
    // Changing row 0's ID to 3 collides with Washer's key, so onPostError runs.
    ds->setValue("ID", 3);
    EXPECT_THROW(ds->post(), db::Abort);
    EXPECT_EQ(seenCode, 9729);
    EXPECT_EQ(ds->state(), DataSetState::Edit);
}

TEST(DataSetUniqueKey, OwnRowAndDeletedRowsDoNotCollide) {
    auto ds = makeParts(threeParts());
    // The key spans ID and Name, so a collision needs both values equal.
    ds->setUniqueKey({"ID", "Name"});
    ds->edit();
    // Posting its own row with the key unchanged must not count as a collision with itself.
    ds->setValue("Qty", 99); // key unchanged
    EXPECT_NO_THROW(ds->post());
    ds->locate("ID", 2);
    // The deleted row's key (2, "nut") is free again before the delete is applied. (2, "other
    // name") differs in Name, so it does not collide either.
    ds->remove();
    ds->append();
    ds->setValue("ID", 2);
    ds->setValue("Name", "nut");
    EXPECT_NO_THROW(ds->post());
    ds->append();
    ds->setValue("ID", 2);
    ds->setValue("Name", "other name");
    EXPECT_NO_THROW(ds->post());
}

// --- change log

TEST(DataSetChangeLog, StatusFollowsEachOperation) {
    auto ds = makeParts(threeParts());
    EXPECT_EQ(ds->changeCount(), 0);

    ds->edit();
    ds->setValue("Qty", 6);
    ds->post();
    EXPECT_EQ(ds->updateStatus(), UpdateStatus::Modified);
    // oldValue is the saved value from before the edit: 5.
    EXPECT_EQ(ds->fieldByName("Qty").oldValue(), QVariant(5));

    ds->append();
    EXPECT_EQ(ds->updateStatus(), UpdateStatus::Inserted);
    // append logs nothing until the post, so the count is still the one edit.
    EXPECT_EQ(ds->changeCount(), 1); // not posted yet
    ds->setValue("ID", 4);
    ds->post();
    EXPECT_EQ(ds->statusAt(3), UpdateStatus::Inserted);
    EXPECT_EQ(ds->changeCount(), 2);

    // Editing an inserted row keeps it inserted.
    ds->edit();
    ds->setValue("Name", "four");
    ds->post();
    EXPECT_EQ(ds->updateStatus(), UpdateStatus::Inserted);
    EXPECT_EQ(ds->changeCount(), 2);

    // An inserted row deleted before applying vanishes.
    ds->remove();
    // Removing a row whose insert was never applied drops its log entry instead of logging a
    // delete: 2 becomes 1 and three rows are left.
    EXPECT_EQ(ds->changeCount(), 1);
    EXPECT_EQ(ds->recordCount(), 3);

    ds->locate("ID", 2);
    // Deleting a saved row logs a delete and hides the row: two changes, two visible rows.
    ds->remove();
    EXPECT_EQ(ds->changeCount(), 2);
    EXPECT_EQ(ds->recordCount(), 2);

    // A post that changes nothing logs nothing.
    ds->first();
    ds->locate("ID", 3);
    // An edit posted with no changed value leaves the row Unmodified and logs nothing.
    ds->edit();
    ds->post();
    EXPECT_EQ(ds->updateStatus(), UpdateStatus::Unmodified);
    EXPECT_EQ(ds->changeCount(), 2);
}

// Two edits of row 0 count as one change in changeCount, yet undo steps back through them one at a
// time. Four steps bring the count from 3 to 0.
TEST(DataSetChangeLog, UndoLastChangeStepsBackOneChangeAtATime) {
    auto ds = makeParts(threeParts());
    ds->edit();
    ds->setValue("Name", "first edit");
    ds->post();
    ds->edit();
    ds->setValue("Name", "second edit");
    ds->post();
    ds->locate("ID", 2);
    ds->remove();
    ds->append();
    ds->setValue("ID", 7);
    ds->post();
    ASSERT_EQ(ds->changeCount(), 3);

    // With true, undo moves the cursor to the row it restores. After the delete is undone, the
    // cursor is on "nut".
    EXPECT_TRUE(ds->undoLastChange(true)); // the append
    EXPECT_EQ(names(*ds), (QStringList{"second edit", "Washer"}));
    EXPECT_TRUE(ds->undoLastChange(true)); // the delete
    EXPECT_EQ(names(*ds), (QStringList{"second edit", "nut", "Washer"}));
    EXPECT_EQ(ds->value("Name").toString(), "nut"); // followed the change
    EXPECT_EQ(ds->updateStatus(), UpdateStatus::Unmodified);
    // With false the cursor stays on "nut". Row 0 goes back to "first edit" and is still Modified,
    // because its first edit remains.
    EXPECT_TRUE(ds->undoLastChange(false));         // second edit
    EXPECT_EQ(ds->value("Name").toString(), "nut"); // did not follow
    EXPECT_EQ(ds->valueAt(0, 1).toString(), "first edit");
    EXPECT_EQ(ds->statusAt(0), UpdateStatus::Modified);
    EXPECT_TRUE(ds->undoLastChange(false)); // first edit
    EXPECT_EQ(ds->valueAt(0, 1).toString(), "Bolt");
    EXPECT_EQ(ds->statusAt(0), UpdateStatus::Unmodified);
    EXPECT_EQ(ds->changeCount(), 0);
    // Once nothing is left to undo, undoLastChange returns false.
    EXPECT_FALSE(ds->undoLastChange(true));
}

TEST(DataSetChangeLog, CancelUpdatesDiscardsEverything) {
    auto ds = makeParts(threeParts());
    ds->edit();
    ds->setValue("Qty", 50);
    ds->post();
    ds->next();
    ds->remove();
    ds->append();
    ds->setValue("ID", 9);
    ds->post();
    // Every pending change is dropped at once: Qty 5 is back, "nut" returns, and the appended ID 9
    // disappears. Nothing is left to undo.
    ds->cancelUpdates();
    EXPECT_EQ(ds->changeCount(), 0);
    EXPECT_EQ(names(*ds), (QStringList{"Bolt", "nut", "Washer"}));
    EXPECT_EQ(column(*ds, "Qty"), (QVariantList{5, 10, QVariant()}));
    EXPECT_FALSE(ds->undoLastChange(true));
}

TEST(DataSetChangeLog, RevertRecordDiscardsOnlyTheCurrentRow) {
    auto ds = makeParts(threeParts());
    ds->edit();
    ds->setValue("Qty", 50);
    ds->post();
    ds->next();
    ds->edit();
    ds->setValue("Qty", 60);
    ds->post();
    // Only the current row (1) goes back to its saved Qty 10. Row 0's edit and its log entry stay.
    ds->revertRecord();
    EXPECT_EQ(column(*ds, "Qty"), (QVariantList{50, 10, QVariant()}));
    EXPECT_EQ(ds->changeCount(), 1);
    // Undo no longer reaches the reverted row's change.
    EXPECT_TRUE(ds->undoLastChange(false));
    EXPECT_EQ(column(*ds, "Qty"), (QVariantList{5, 10, QVariant()}));
    EXPECT_FALSE(ds->undoLastChange(false));
}

TEST(DataSetChangeLog, MergeMakesTheChangesTheData) {
    auto ds = makeParts(threeParts());
    ds->edit();
    ds->setValue("Qty", 50);
    ds->post();
    ds->next();
    ds->remove();
    // The delete and the edit become saved data: one fewer row and no log. The new Qty 50 is now
    // also the old value.
    ds->mergeChangeLog();
    EXPECT_EQ(ds->changeCount(), 0);
    EXPECT_EQ(column(*ds, "Qty"), (QVariantList{50, QVariant()}));
    ds->first();
    EXPECT_EQ(ds->fieldByName("Qty").oldValue(), QVariant(50));
    EXPECT_FALSE(ds->undoLastChange(true));
    // cancelUpdates has nothing to restore after a merge, so the deleted row stays gone.
    ds->cancelUpdates();
    EXPECT_EQ(ds->recordCount(), 2);
}

// What the database filled itself into a row it wrote: taken as the row's own values without a change.
TEST(DataSetChangeLog, StoredValuesBecomeTheRowsOwnWithoutAChange) {
    auto ds = makeParts(threeParts());
    ds->next();
    std::vector<int> changedRows;
    // rowChanged reports, by visible row, each row whose shown values the stored values changed.
    QObject::connect(ds.get(), &ClientDataSet::rowChanged, [&](int row) { changedRows.push_back(row); });
    // The row is found by key ID=2. Price arrives as text "0.5" and is converted to currency; the
    // unknown field is ignored without failing the call.
    EXPECT_TRUE(ds->takeStoredValues({"ID"}, {2}, {{"Qty", 12}, {"Price", "0.5"}, {"Unknown", 1}}));
    EXPECT_EQ(ds->changeCount(), 0);
    EXPECT_EQ(ds->updateStatus(), UpdateStatus::Unmodified);
    EXPECT_EQ(ds->value("Qty"), QVariant(12));
    // The stored values become the saved values too, so oldValue equals the new value and the row
    // stays Unmodified.
    EXPECT_EQ(ds->fieldByName("Qty").oldValue(), QVariant(12));
    EXPECT_EQ(ds->value("Price"), QVariant(0.5)) << "converted to the field's type";
    EXPECT_EQ(changedRows, std::vector<int>{1});
    ds->cancelUpdates();
    EXPECT_EQ(column(*ds, "Qty"), (QVariantList{5, 12, QVariant()})) << "nothing to undo";
    changedRows.clear();
    // Storing values the row already holds returns true but emits no rowChanged.
    EXPECT_TRUE(ds->takeStoredValues({"ID"}, {2}, {{"Qty", 12}}));
    EXPECT_TRUE(changedRows.empty()) << "the same values change nothing";
}

TEST(DataSetChangeLog, StoredValuesLeaveAPendingChangeAndItsEditPending) {
    auto ds = makeParts(threeParts());
    ds->edit();
    ds->setValue("Qty", 50);
    ds->post();
    // Row 1 has a pending Qty change. The stored values go under it as the saved values, while
    // Name, which has no pending change, takes the new text at once.
    EXPECT_TRUE(ds->takeStoredValues({"ID"}, {1}, {{"Qty", 6}, {"Name", "Bolt M6"}}));
    EXPECT_EQ(ds->changeCount(), 1);
    EXPECT_EQ(ds->value("Qty"), QVariant(50)) << "the pending change stands";
    EXPECT_EQ(ds->fieldByName("Qty").oldValue(), QVariant(6)) << "against what the database holds";
    EXPECT_EQ(ds->value("Name"), QVariant("Bolt M6"));
    // Cancelling now falls back to the database's Qty 6, not the seeded 5.
    ds->cancelUpdates();
    EXPECT_EQ(ds->value("Qty"), QVariant(6));
    EXPECT_EQ(ds->value("Name"), QVariant("Bolt M6"));

    // A row being edited: the fields the user has not touched follow the database.
    ds->edit();
    ds->setValue("Name", "Bolt M8");
    // During an open edit, the field the user wrote (Name) keeps the input and the untouched Qty
    // follows the database. After the post, the stored Name is what the row is compared against.
    EXPECT_TRUE(ds->takeStoredValues({"ID"}, {1}, {{"Qty", 7}, {"Name", "Bolt M10"}}));
    EXPECT_EQ(ds->value("Qty"), QVariant(7));
    EXPECT_EQ(ds->value("Name"), QVariant("Bolt M8"));
    ds->post();
    EXPECT_EQ(ds->fieldByName("Name").oldValue(), QVariant("Bolt M10"));
}

TEST(DataSetChangeLog, StoredValuesNeedASavedRowOfTheKey) {
    auto ds = makeParts(threeParts());
    ds->append();
    ds->setValue("ID", 4);
    ds->post();
    // A row whose insert or delete is still pending, or a key that no visible row has, returns
    // false and leaves every value as it was.
    EXPECT_FALSE(ds->takeStoredValues({"ID"}, {4}, {{"Qty", 1}})) << "its insert is still pending";
    EXPECT_EQ(ds->value("Qty"), QVariant());
    EXPECT_FALSE(ds->takeStoredValues({"ID"}, {9}, {{"Qty", 1}}));
    ds->first();
    ds->remove();
    EXPECT_FALSE(ds->takeStoredValues({"ID"}, {1}, {{"Qty", 1}})) << "its delete is still pending";
    // ID 1 is hidden by its pending delete. Visible are ID 2 (10), Washer (null) and the new ID 4,
    // whose Qty stays null.
    EXPECT_EQ(column(*ds, "Qty"), (QVariantList{10, QVariant(), QVariant()}));
}

// --- filters, order, locate, aggregates

TEST(DataSetView, FilterShowsMatchingRowsOnlyWhileFiltered) {
    auto ds = makeParts(threeParts());
    // Washer's null Qty reads as 0 through toInt, so only "nut" (10) passes the filter.
    ds->setFilter([](const db::RecordView& r) { return r.value("Qty").toInt() >= 10; });
    EXPECT_EQ(ds->recordCount(), 3); // not filtered yet
    ds->setFiltered(true);
    EXPECT_EQ(names(*ds), (QStringList{"nut"}));
    EXPECT_EQ(ds->row(), 0);

    // A posted row that no longer matches leaves the view; a new one that matches stays.
    ds->edit();
    ds->setValue("Qty", 1);
    ds->post();
    // A posted row that fails the filter leaves the view, here leaving none.
    EXPECT_EQ(ds->recordCount(), 0);
    ds->append();
    ds->setValue("Name", "big");
    ds->setValue("Qty", 100);
    ds->post();
    EXPECT_EQ(names(*ds), (QStringList{"big"}));

    ds->setFiltered(false);
    EXPECT_EQ(names(*ds), (QStringList{"Bolt", "nut", "Washer", "big"}));
    // Turning the filter off shows all four rows again, and the cursor stays on the row it was on,
    // not on row 0.
    EXPECT_EQ(ds->value("Name").toString(), "big"); // stayed on its row
}

TEST(DataSetView, IndexFieldNamesSortStablyWithDescendingParts) {
    auto ds =
        makeParts({{1, "b", 1, 0}, {2, "a", 2, 0}, {3, "B", 3, 0}, {4, "a", 2, 0}, {5, QVariant(), 9, 0}});
    // Nulls sort first, so ID 5 leads. The two "a" rows tie on Name and Qty and keep their order
    // 2, 4, which makes the sort stable. "B" (Qty 3) comes before "b" (Qty 1), which Qty DESC
    // alone already gives.
    ds->setIndexFieldNames("Name;Qty DESC");
    EXPECT_EQ(column(*ds, "ID"), (QVariantList{5, 2, 4, 3, 1}));
    ds->setIndexFieldNames("Qty DESC");
    // Qty DESC gives 9, 3, 2, 2, 1, that is 5, 3, 2, 4, 1, with the tie on 2 kept in ID order.
    EXPECT_EQ(column(*ds, "ID"), (QVariantList{5, 3, 2, 4, 1}));

    // A posted row moves to its place and stays current.
    ds->locate("ID", 1);
    ds->edit();
    ds->setValue("Qty", 5);
    ds->post();
    // ID 1 now has Qty 5 and moves to second place, just behind 9. The cursor moves with it to row
    // 1.
    EXPECT_EQ(column(*ds, "ID"), (QVariantList{5, 1, 3, 2, 4}));
    EXPECT_EQ(ds->value("ID"), QVariant(1));
    EXPECT_EQ(ds->row(), 1);

    ds->append();
    ds->setValue("ID", 6);
    ds->setValue("Qty", 2);
    ds->post();
    // The new Qty 2 ties with IDs 2 and 4 and goes after them.
    EXPECT_EQ(column(*ds, "ID"), (QVariantList{5, 1, 3, 2, 4, 6}));
    EXPECT_EQ(ds->value("ID"), QVariant(6));

    // An unknown field is refused, and the previous order stays in force.
    EXPECT_THROW(ds->setIndexFieldNames("Nope"), db::Error);
    EXPECT_EQ(ds->indexFieldNames(), "Qty DESC");
    ds->setIndexFieldNames("");
    // An empty order falls back to insertion order, 1 to 6.
    EXPECT_EQ(column(*ds, "ID"), (QVariantList{1, 2, 3, 4, 5, 6}));
}

TEST(DataSetView, LocateByOneOrMoreFields) {
    auto ds = makeParts(threeParts());
    const struct {
        QStringList fields;
        QVariantList values;
        db::LocateOptions options;
        bool found;
        int row;
    } cases[] = {
        {{"ID"}, {3}, {}, true, 2},
        {{"ID"}, {"2"}, {}, true, 1},
        {{"Name"}, {"washer"}, {}, false, -1},
        {{"Name"}, {"washer"}, {true, false}, true, 2},
        {{"Name"}, {"Was"}, {false, true}, true, 2},
        {{"Name"}, {"wAS"}, {true, true}, true, 2},
        {{"Name", "Qty"}, {"nut", 10}, {}, true, 1},
        {{"Name", "Qty"}, {"nut", 11}, {}, false, -1},
        {{"Qty"}, {QVariant()}, {}, true, 2},
        {{"ID"}, {"x"}, {}, false, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fields.join(",").toStdString() + "=" + c.values.first().toString().toStdString());
        ds->first();
        EXPECT_EQ(ds->locate(c.fields, c.values, c.options), c.found);
        // A failed locate leaves the cursor where first() put it, on row 0.
        EXPECT_EQ(ds->row(), c.found ? c.row : 0);
    }
}

TEST(DataSetView, AggregatesOverVisibleRowsSkipNulls) {
    auto ds = makeParts(threeParts());
    ds->append();
    ds->setValue("ID", 4);
    ds->setValue("Price", 0.2);
    ds->post();
    // The new row has a null Qty. Sum 5+10=15 comes back as qlonglong, Count counts only the two
    // non-null values, and Avg is 15/2=7.5.
    EXPECT_EQ(ds->aggregate("Qty", AggregateKind::Sum), QVariant(qlonglong(15)));
    EXPECT_EQ(ds->aggregate("Qty", AggregateKind::Count), QVariant(2));
    EXPECT_DOUBLE_EQ(ds->aggregate("Qty", AggregateKind::Avg).toDouble(), 7.5);
    EXPECT_EQ(ds->aggregate("Qty", AggregateKind::Min), QVariant(5));
    EXPECT_EQ(ds->aggregate("Name", AggregateKind::Max), QVariant("Washer"));
    // Currency sums are exact to the cent: 1.5 + 0.25 + 0.1 + 0.2.
    EXPECT_EQ(ds->aggregate("Price", AggregateKind::Sum).toDouble(), 2.05);

    ds->setFilter([](const db::RecordView& r) { return r.value("ID").toInt() > 2; });
    ds->setFiltered(true);
    // With the filter on, only Washer (0.1) and the new row (0.2) are visible, and their sum comes
    // out as exactly 0.3. Both Qty values are null, so Count is 0 and Sum and Max return an
    // invalid QVariant.
    EXPECT_EQ(ds->aggregate("Price", AggregateKind::Sum).toDouble(), 0.3);
    EXPECT_EQ(ds->aggregate("Qty", AggregateKind::Count), QVariant(0));
    EXPECT_FALSE(ds->aggregate("Qty", AggregateKind::Sum).isValid());
    EXPECT_FALSE(ds->aggregate("Qty", AggregateKind::Max).isValid());
    // Summing a string field is refused.
    EXPECT_THROW(ds->aggregate("Name", AggregateKind::Sum), db::Error);
}

TEST(DataSetView, AggregatesCountTheRowBeingEditedWithItsPendingValues) {
    // Footers and totals follow each edit: the row in edit or insert counts with what it holds now,
    // and a cancel gives the posted figures back.
    auto ds = makeParts(threeParts());
    const QVariant before = ds->aggregate("Price", AggregateKind::Sum);
    ds->first();
    ds->edit();
    ds->setValue("Price", 10.0);
    // Row 0's pending Price 10 replaces its 1.5: 10 + 0.25 + 0.1 = 10.35.
    EXPECT_DOUBLE_EQ(ds->aggregate("Price", AggregateKind::Sum).toDouble(), 10.35);
    ds->cancel();
    EXPECT_EQ(ds->aggregate("Price", AggregateKind::Sum), before);

    ds->append();
    ds->setValue("ID", 4);
    ds->setValue("Qty", 7);
    // The unposted row's Qty 7 counts: 15 + 7 = 22. Max stays 10.
    EXPECT_EQ(ds->aggregate("Qty", AggregateKind::Sum), QVariant(qlonglong(22)));
    EXPECT_EQ(ds->aggregate("Qty", AggregateKind::Max), QVariant(10));
    ds->cancel();
    EXPECT_EQ(ds->aggregate("Qty", AggregateKind::Sum), QVariant(qlonglong(15)));
}

// --- master/detail

class MasterDetail : public testing::Test {
protected:
    void SetUp() override {
        master = makeParts(threeParts());
        detail = std::make_unique<ClientDataSet>();
        detail->setFieldDefs(
            {{.name = "PartID", .type = FieldType::LargeInt}, {.name = "Line", .type = FieldType::Integer}});
        detail->createDataSet();
        for (auto [part, line] : {std::pair{1, 1}, {2, 1}, {1, 2}, {3, 1}, {2, 2}, {1, 3}}) {
            detail->append();
            detail->setValue("PartID", part);
            detail->setValue("Line", line);
            detail->post();
        }
        detail->mergeChangeLog();
        // The link is set after the merge, so the detail shows saved rows for the master's current
        // ID 1.
        detail->setMasterSource(master.get(), {"ID"}, {"PartID"});
    }
    std::unique_ptr<ClientDataSet> master;
    std::unique_ptr<ClientDataSet> detail;
};

TEST_F(MasterDetail, DetailShowsTheRowsOfTheMastersCurrentRow) {
    EXPECT_EQ(column(*detail, "Line"), (QVariantList{1, 2, 3}));
    int afterScrolls = 0;
    detail->afterScroll = [&](ClientDataSet&) { ++afterScrolls; };
    master->next();
    EXPECT_EQ(column(*detail, "Line"), (QVariantList{1, 2}));
    EXPECT_EQ(detail->row(), 0);
    // One master move refreshes the detail, puts it on its row 0 and fires afterScroll exactly
    // once.
    EXPECT_EQ(afterScrolls, 1);
    master->last();
    EXPECT_EQ(detail->recordCount(), 1);

    // A new master row has no lines yet; a new line takes the master's key.
    master->append();
    master->setValue("ID", 8);
    // The unposted master row with ID 8 already selects no lines.
    EXPECT_EQ(detail->recordCount(), 0);
    master->post();
    detail->append();
    // A new detail line takes its link field from the master's current key.
    EXPECT_EQ(detail->value("PartID"), QVariant(qlonglong(8)));
    detail->setValue("Line", 1);
    detail->post();
    EXPECT_EQ(detail->recordCount(), 1);
    master->first();
    EXPECT_EQ(detail->recordCount(), 3);
}

TEST_F(MasterDetail, MovingTheMasterPostsTheDetailsEdit) {
    detail->edit();
    detail->setValue("Line", 10);
    // Moving the master posts the detail's pending edit first, so the edit is kept when part 1 is
    // shown again.
    master->next();
    EXPECT_EQ(detail->state(), DataSetState::Browse);
    master->first();
    EXPECT_EQ(column(*detail, "Line"), (QVariantList{10, 2, 3}));
}

TEST_F(MasterDetail, EmptyOrClosedMasterShowsNoDetails) {
    master->close();
    // A closed master, and then a reopened master with no rows, each show no lines.
    EXPECT_EQ(detail->recordCount(), 0);
    master->createDataSet();
    EXPECT_EQ(detail->recordCount(), 0);
    // Unlinking shows all six lines again.
    detail->setMasterSource(nullptr, {}, {});
    EXPECT_EQ(detail->recordCount(), 6);
}

TEST_F(MasterDetail, DestroyingEitherSideUnlinks) {
    master.reset();
    // After the master is destroyed, the detail keeps showing its three rows until something
    // rebuilds its view. With no filter set, setFiltered(true) rebuilds it unlinked, showing all
    // six.
    EXPECT_EQ(detail->recordCount(), 3); // keeps what it showed
    detail->setFiltered(true);           // rebuilds without a master
    EXPECT_EQ(detail->recordCount(), 6);

    auto m = makeParts(threeParts());
    detail->setMasterSource(m.get(), {"ID"}, {"PartID"});
    detail.reset();
    // Moving the master after its detail is gone must not throw.
    EXPECT_NO_THROW(m->next());
}

// --- bound controls

TEST(DataSetControls, ADataSourceNeverHandsOutADataSetThatIsGone) {
    // A data module deletes its data sets before the data sources that its windows hold.
    auto ds = makeParts(threeParts());
    db::DataSource source(nullptr, ds.get());
    EXPECT_EQ(source.dataSet(), ds.get());
    ds.reset();
    // The source gives null once its data set is destroyed, not a dangling pointer.
    EXPECT_EQ(source.dataSet(), nullptr);
}

TEST(DataSetControls, DisabledControlsGetOneLayoutResetOnTheLastEnable) {
    auto ds = makeParts(threeParts());
    int layouts = 0, currents = 0, states = 0, fields = 0;
    QObject::connect(ds.get(), &ClientDataSet::layoutReset, [&] { ++layouts; });
    QObject::connect(ds.get(), &ClientDataSet::currentChanged, [&](int) { ++currents; });
    QObject::connect(ds.get(), &ClientDataSet::stateChanged, [&] { ++states; });
    QObject::connect(ds.get(), &ClientDataSet::fieldChanged, [&](db::Field*) { ++fields; });

    {
        // Nested freezes: the controls stay disabled until the outermost one ends, and no signal
        // goes out while they are disabled.
        ControlsFrozen outer(*ds);
        {
            ControlsFrozen inner(*ds);
            EXPECT_TRUE(ds->controlsDisabled());
            ds->next();
            ds->edit();
            ds->setValue("Qty", 1);
            ds->post();
            ds->append();
            ds->cancel();
        }
        EXPECT_TRUE(ds->controlsDisabled());
        EXPECT_EQ(layouts + currents + states + fields, 0);
    }
    EXPECT_FALSE(ds->controlsDisabled());
    // Ending the last freeze sends one layoutReset and no fieldChanged for the changes made
    // meanwhile.
    EXPECT_EQ(layouts, 1);
    EXPECT_EQ(fields, 0);

    const int statesBefore = states;
    ds->edit();
    // Once enabled again, each state change and field write signals as usual.
    EXPECT_EQ(states, statesBefore + 1);
    ds->setValue("Name", "x");
    EXPECT_EQ(fields, 1);
}

// A rule refusing (throwing) while the controls are off leaves them on again: the next change is
// heard by the field's handlers and shown by the controls.
TEST(DataSetControls, ARuleThrowingWhileTheControlsAreOffSwitchesThemOnAgain) {
    auto ds = makeParts(threeParts());
    int fields = 0;
    QObject::connect(ds.get(), &ClientDataSet::fieldChanged, [&](db::Field*) { ++fields; });
    EXPECT_THROW(
        {
            ControlsFrozen frozen(*ds);
            ds->edit();
            ds->setValue("Qty", 2);
            throw db::Error(QStringLiteral("refused"));
        },
        db::Error);
    EXPECT_FALSE(ds->controlsDisabled());
    ds->setValue("Qty", 3);
    // Only the write made after the freeze is heard, so fields is 1.
    EXPECT_EQ(fields, 1);
}

// A control still holding input (a cell editor left open) writes it when the controls are about
// to be disabled, while the handlers of the field still hear it; once disabled, it is not asked.
TEST(DataSetControls, ControlsWriteWhatTheyHoldBeforeTheyAreDisabled) {
    auto ds = makeParts(threeParts());
    QVariant held = 7; // the value a control holds, written when it is asked for it
    int asked = 0;
    QStringList heard;
    // Stands in for a control with an open cell editor. When asked through updateRecord, it writes
    // its held value once and then holds nothing.
    QObject::connect(ds.get(), &ClientDataSet::updateRecord, [&] {
        ++asked;
        if (!held.isValid())
            return;
        ds->edit();
        ds->setValue("Qty", held);
        held = QVariant();
    });
    QObject::connect(ds.get(), &ClientDataSet::fieldChanged, [&](db::Field* f) { heard << f->fieldName(); });

    {
        // Starting the outer freeze asks the control once, before disabling, so its write is still
        // heard as a Qty change.
        ControlsFrozen outer(*ds);
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(heard, QStringList{QStringLiteral("Qty")}) << "written while its handlers listen";
        EXPECT_EQ(ds->value("Qty").toInt(), 7);
        // The inner freeze and the moves while disabled do not ask again. The moves also post the
        // pending edit.
        ControlsFrozen inner(*ds);
        ds->first();
        ds->next();
        EXPECT_EQ(asked, 1) << "not asked while disabled";
    }

    held = 9;
    // Once enabled, checkBrowseMode asks the controls again and posts what they write. The test
    // only requires at least one more request.
    ds->checkBrowseMode();
    EXPECT_GE(asked, 2) << "asked again once enabled";
    EXPECT_FALSE(ds->isEditing()) << "written, then posted";
    EXPECT_EQ(ds->value("Qty").toInt(), 9);
}

} // namespace
