/*
 * Tests grid::DataSetModel and grid::DBGridDelegate over the order data set from OrdersData.h.
 * ModelTest binds the data set, a DataSource, the designed DBGridColumns and the model, in that
 * order. The model reads each cell straight from the data set and shows it in its column's format,
 * check state and alignment. Writing a cell puts the data set in Edit on that cell's row, and
 * failures are reported through errorRaised. DelegateTest drives the editors as a view does:
 * createEditor, then setEditorData, then setModelData on commit.
 */
#include "DataSetModel.h"

#include "DBGridColumns.h"
#include "DBGridDelegate.h"
#include "DateBox.h"
#include "OrdersData.h"

#include <QComboBox>
#include <QLineEdit>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

using grid::DataSetModel;
using grid::DBGridColumns;

namespace {

// A model over the orders with designed columns: every field but Note, Paid and Done as check
// boxes, Kind as a key list.
class ModelTest : public testing::Test {
protected:
    // ReadOnlyCellsRefuseWrites calls SetUp again between its cases, so it first clears the
    // columns and the grid's read-only flag, then builds a fresh data set in place of the old one.
    void SetUp() override {
        columns.clear();
        model.setReadOnly(false);
        ds = makeOrders(threeOrders());
        source.setDataSet(ds.get());
        columns.setDataSource(&source);
        // Note is left out, so these eight fields are the columns in this order: ID is column 0
        // and Done is column 7.
        for (const char* f : {"ID", "Name", "Qty", "Price", "Paid", "Kind", "Day", "Done"})
            columns.add(QString::fromLatin1(f));
        columns.find("Paid")->setCheckBoxes(true);
        // Done is compared with booleans: CheckBoxesWriteTheirValues expects Checked to write
        // true, and row 1's false shows Unchecked.
        columns.find("Done")->setCheckBoxes(true, true, false);
        // The first list is shown and the second is stored. Key "A" shows the first item, "B" the
        // second, and row 2's "C", not in the list, shows as itself.
        columns.find("Kind")->setPickList({"甲", "乙"}, {"A", "B"});
        model.setDataSource(&source);
    }
    // Looking up by field name keeps the helpers right after columns are moved or removed.
    int col(const char* field) const { return columns.indexOf(QString::fromLatin1(field)); }
    QModelIndex at(int row, const char* field) const { return model.index(row, col(field)); }
    QString text(int row, const char* field) const { return at(row, field).data().toString(); }

    std::unique_ptr<db::ClientDataSet> ds;
    db::DataSource source;
    DBGridColumns columns;
    // Members are destroyed in reverse order: model, columns, source, then the data set. So the
    // data set outlives everything that reads it.
    DataSetModel model{&columns};
};

TEST_F(ModelTest, ShapeFollowsRowsAndColumns) {
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.columnCount(), 8);
    EXPECT_EQ(model.headerData(col("Name"), Qt::Horizontal).toString(), "名称");
    // Closing the data set leaves the eight columns but gives zero rows.
    ds->close();
    EXPECT_EQ(model.rowCount(), 0);
}

TEST_F(ModelTest, CellsShowValuesInTheirFormats) {
    struct Case {
        int row;
        const char* field;
        QString text;
    };
    // Each case is traced through the formats. Price 1234.5 with the field's "#,##0.00" gives
    // "1,234.50". The null Qty and Day of row 2 give empty text. A check-box cell gives no text
    // even where the field holds "Y".
    const std::vector<Case> cases = {
        {0, "ID", "1"},           {0, "Name", "Bolt"},  {0, "Qty", "5"},
        {0, "Price", "1,234.50"}, {1, "Price", "0.25"}, {2, "Qty", ""},
        {0, "Kind", "甲"},        {1, "Kind", "乙"},    {2, "Kind", "C"}, // a key the list lacks shows itself
        {0, "Day", "2024-02-29"}, {2, "Day", ""},       {0, "Paid", ""},  // check boxes show no text
    };
    for (const Case& c : cases)
        EXPECT_EQ(text(c.row, c.field), c.text) << c.row << " " << c.field;

    // A column's own display format takes the place of the field's: 1234.5 with "0.0" gives
    // "1234.5".
    columns.find("Price")->setDisplayFormat("0.0");
    EXPECT_EQ(text(0, "Price"), "1234.5");
}

TEST_F(ModelTest, CheckStatesCompareWithTheCheckedValue) {
    // Paid holds "Y", "N" and null in rows 0 to 2; only "Y" counts as checked, and null is
    // unchecked.
    EXPECT_EQ(at(0, "Paid").data(Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_EQ(at(1, "Paid").data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_EQ(at(2, "Paid").data(Qt::CheckStateRole).toInt(), Qt::Unchecked); // null
    EXPECT_EQ(at(0, "Done").data(Qt::CheckStateRole).toInt(), Qt::Checked);
    EXPECT_EQ(at(1, "Done").data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
    // A column without check boxes gives no check state at all: an invalid QVariant, not
    // Unchecked.
    EXPECT_FALSE(at(0, "Name").data(Qt::CheckStateRole).isValid());
}

TEST_F(ModelTest, AlignmentByTypeUnlessSet) {
    auto align = [&](const char* f) {
        // The vertical bits are masked off, since only the horizontal part is compared.
        // AlignCenter set on Qty thus compares as AlignHCenter.
        return Qt::Alignment(at(0, f).data(Qt::TextAlignmentRole).toInt()) & Qt::AlignHorizontal_Mask;
    };
    EXPECT_EQ(align("Qty"), Qt::AlignRight);
    EXPECT_EQ(align("Price"), Qt::AlignRight);
    EXPECT_EQ(align("Name"), Qt::AlignLeft);
    EXPECT_EQ(align("Paid"), Qt::AlignHCenter);
    columns.find("Qty")->setAlignment(Qt::AlignCenter);
    EXPECT_EQ(align("Qty"), Qt::AlignHCenter);
}

// The model keeps no copy: a cell of the row being edited shows the edit buffer, and after cancel
// it shows the stored value again.
TEST_F(ModelTest, ReadsTheDataSetWithoutCopying) {
    ds->moveTo(1);
    ds->edit();
    ds->setValue("Name", "Nut M8");
    // The editing row shows its edit buffer before it is posted.
    EXPECT_EQ(text(1, "Name"), "Nut M8");
    ds->cancel();
    EXPECT_EQ(text(1, "Name"), "Nut");
}

TEST_F(ModelTest, WritingACellEditsTheDataSet) {
    ASSERT_EQ(ds->row(), 0);
    // The data set was on row 0. setData moves it to the cell's row and leaves it in Edit with the
    // new value unposted.
    EXPECT_TRUE(model.setData(at(1, "Qty"), "12"));
    EXPECT_EQ(ds->row(), 1);
    EXPECT_EQ(ds->state(), db::DataSetState::Edit);
    EXPECT_EQ(ds->value("Qty").toInt(), 12);
    EXPECT_EQ(text(1, "Qty"), "12");
    EXPECT_FALSE(ds->hasChanges()); // not posted yet

    // Writing a cell of another row posts the first.
    EXPECT_TRUE(model.setData(at(2, "Name"), "Washer 10"));
    // Moving to row 2 for the next write posts row 1, giving one change; the final post brings the
    // count to two.
    EXPECT_EQ(ds->row(), 2);
    EXPECT_EQ(ds->changeCount(), 1);
    EXPECT_EQ(ds->valueAt(1, ds->fieldIndex("Qty")).toInt(), 12);
    ds->post();
    EXPECT_EQ(ds->changeCount(), 2);
}

TEST_F(ModelTest, AValueTheFieldCannotTakeIsRefusedWithAMessage) {
    QStringList errors;
    QObject::connect(&model, &DataSetModel::errorRaised, [&](const QString& m) { errors << m; });
    // "twelve" cannot become an Integer: setData returns false, one message names the field, and
    // the stored 5 stays.
    EXPECT_FALSE(model.setData(at(0, "Qty"), "twelve"));
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors[0], QStringLiteral("【Qty】请输入数字"));
    EXPECT_EQ(ds->value("Qty").toInt(), 5);
}

TEST_F(ModelTest, AVetoedEditIsSilent) {
    QStringList errors;
    QObject::connect(&model, &DataSetModel::errorRaised, [&](const QString& m) { errors << m; });
    // A db::Abort thrown from beforeEdit is a veto: setData returns false, the data set stays in
    // Browse, and no message is raised.
    ds->beforeEdit = [](db::ClientDataSet&) { throw db::Abort(); };
    EXPECT_FALSE(model.setData(at(0, "Qty"), 7));
    EXPECT_EQ(ds->state(), db::DataSetState::Browse);
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(ModelTest, CheckBoxesWriteTheirValues) {
    // With CheckStateRole, Paid writes "Y" or "N", Done writes a boolean, and a column without
    // check boxes refuses the write.
    EXPECT_TRUE(model.setData(at(1, "Paid"), Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(ds->value("Paid").toString(), "Y");
    EXPECT_TRUE(model.setData(at(1, "Paid"), Qt::Unchecked, Qt::CheckStateRole));
    EXPECT_EQ(ds->value("Paid").toString(), "N");
    EXPECT_TRUE(model.setData(at(1, "Done"), Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(ds->value("Done"), QVariant(true));
    EXPECT_FALSE(model.setData(at(1, "Name"), Qt::Checked, Qt::CheckStateRole));
}

TEST_F(ModelTest, PickListsStoreTheKey) {
    // The key is written as it is: "A" is stored, the display role shows the list item, and
    // ValueRole gives the stored key.
    EXPECT_TRUE(model.setData(at(1, "Kind"), "A"));
    EXPECT_EQ(ds->value("Kind").toString(), "A");
    EXPECT_EQ(text(1, "Kind"), "甲");
    EXPECT_EQ(at(1, "Kind").data(DataSetModel::ValueRole).toString(), "A");
}

// Every way a cell is kept from editing.
TEST_F(ModelTest, ReadOnlyCellsRefuseWrites) {
    struct Case {
        const char* what;
        std::function<void()> arrange;
        const char* field;
    };
    const std::vector<Case> cases = {
        {"grid", [&] { model.setReadOnly(true); }, "Name"},
        {"column", [&] { columns.find("Name")->setReadOnly(true); }, "Name"},
        {"field", [&] { ds->fieldByName("Name").setReadOnly(true); }, "Name"},
        {"unbound column", [&] { columns.find("Name")->setFieldName("Missing"); }, "Missing"},
        {"closed data set", [&] { ds->close(); }, "Name"},
    };
    for (const Case& c : cases) {
        // SetUp is rerun for each case so that one case's arrangement does not carry into the
        // next. The SetUp after the loop shows that an ordinary cell is editable again.
        SetUp();
        c.arrange();
        // The lookup goes by the column's current field name, so the unbound case finds its column
        // under "Missing".
        const QModelIndex index = model.index(1, columns.indexOf(QString::fromLatin1(c.field)));
        EXPECT_FALSE(model.flags(index) & Qt::ItemIsEditable) << c.what;
        EXPECT_FALSE(model.setData(index, "X")) << c.what;
        // A refused write must not even start an edit, let alone leave a change.
        EXPECT_FALSE(ds->isEditing()) << c.what;
        EXPECT_FALSE(ds->hasChanges()) << c.what;
    }
    SetUp();
    EXPECT_TRUE(model.flags(at(1, "Qty")) & Qt::ItemIsEditable);
}

TEST_F(ModelTest, ColumnOrderAndRemovalReachTheModel) {
    // Moving Name to 0 moves both its header and its cells. Removing column 0 then leaves ID
    // first, showing "1", with seven columns.
    columns.move(col("Name"), 0);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), "名称");
    EXPECT_EQ(model.index(0, 0).data().toString(), "Bolt");
    columns.remove(0);
    EXPECT_EQ(model.columnCount(), 7);
    EXPECT_EQ(model.index(0, 0).data().toString(), "1");
}

TEST(DataSetModel, HundredThousandRowsAreReadInPlace) {
    auto ds = std::make_unique<db::ClientDataSet>();
    // A data set with one Integer field N, holding the values 0 to 99999 in row order.
    ds->setFieldDefs({{.name = "N", .type = db::FieldType::Integer}});
    ds->createDataSet();
    for (int i = 0; i < 100000; ++i) {
        ds->append();
        ds->field(0)->setValue(i);
        ds->post();
    }
    db::DataSource source(nullptr, ds.get());
    DBGridColumns columns;
    columns.setDataSource(&source);
    // Gives the single field its default column, so column 0 shows N.
    columns.updateDefaultColumns();
    DataSetModel model(&columns);
    model.setDataSource(&source);
    ASSERT_EQ(model.rowCount(), 100000);
    EXPECT_EQ(model.index(99999, 0).data().toString(), "99999");
    ds->last();
    ds->edit();
    ds->field(0)->setValue(-1);
    ds->post();
    // Editing the last row is seen at once through the model, with no reload.
    EXPECT_EQ(model.index(99999, 0).data().toString(), "-1");
}

// The cell editors, driven as the view drives them.
class DelegateTest : public ModelTest {
protected:
    // This mirrors the view: check-box columns get no editor, so setEditorData is skipped when
    // createEditor returns null. Resetting editor deletes the previous editor.
    QWidget* open(int row, const char* field) {
        QStyleOptionViewItem option;
        editor.reset(delegate.createEditor(&parent, option, at(row, field)));
        if (editor)
            delegate.setEditorData(editor.get(), at(row, field));
        return editor.get();
    }
    void commit(int row, const char* field) { delegate.setModelData(editor.get(), &model, at(row, field)); }

    QWidget parent;
    grid::DBGridDelegate delegate{&model};
    // Declared after parent, so the editor is destroyed before the widget it was created under.
    std::unique_ptr<QWidget> editor;
};

TEST_F(DelegateTest, EditorsByColumnKind) {
    EXPECT_TRUE(qobject_cast<QLineEdit*>(open(0, "Name")));
    // The line edit's limit of 20 comes from the Name field's size.
    EXPECT_EQ(qobject_cast<QLineEdit*>(editor.get())->maxLength(), 20);
    EXPECT_TRUE(qobject_cast<QComboBox*>(open(0, "Kind")));
    EXPECT_TRUE(qobject_cast<dbctrls::DateBox*>(open(0, "Day")));
    // Check-box cells are edited by their check state, so no editor is made.
    EXPECT_EQ(open(0, "Paid"), nullptr);
}

TEST_F(DelegateTest, UntouchedEditorsWriteNothing) {
    for (const char* f : {"Name", "Qty", "Price", "Kind", "Day"}) {
        // Opening and committing without typing must not start an edit, whether the cell holds a
        // value or a null.
        for (int row : {0, 2}) { // row 2 holds nulls
            open(row, f);
            commit(row, f);
            EXPECT_EQ(ds->state(), db::DataSetState::Browse) << f << " " << row;
        }
    }
}

TEST_F(DelegateTest, EditedValuesReachTheField) {
    auto* line = qobject_cast<QLineEdit*>(open(0, "Price"));
    // The editor holds the raw value 1234.5, not the formatted "1,234.50", so the committed text
    // parses back.
    EXPECT_EQ(line->text(), "1234.5"); // edited without the display format
    line->setText("99.5");
    commit(0, "Price");
    EXPECT_DOUBLE_EQ(ds->value("Price").toDouble(), 99.5);

    auto* combo = qobject_cast<QComboBox*>(open(0, "Kind"));
    // A list with keys is not editable, so only listed items can be chosen; index 1 commits key
    // "B".
    EXPECT_FALSE(combo->isEditable());
    EXPECT_EQ(combo->currentText(), "甲");
    combo->setCurrentIndex(1);
    commit(0, "Kind");
    EXPECT_EQ(ds->value("Kind").toString(), "B");

    auto* date = qobject_cast<dbctrls::DateBox*>(open(2, "Day"));
    date->setDate(QDate(2024, 1, 31));
    commit(2, "Day");
    // The commit moved the data set to the editor's row, 2, before writing.
    EXPECT_EQ(ds->row(), 2);
    EXPECT_EQ(ds->value("Day").toDate(), QDate(2024, 1, 31));
}

// Types a text key by key, as a keyboard or an input method hands it over (also beyond ASCII).
void typeKeys(QWidget* w, const QString& text) {
    // Each QChar goes as one key event with Key_unknown and the character as its text, so
    // characters beyond ASCII arrive the way an input method hands them over.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// A date cell's editor: an empty cell opens empty; a date typed in the shown form or as eight
// digits is written, a cleared box writes null, a text that is no date is refused in words through
// the grid's error report and the field keeps its value.
TEST_F(DelegateTest, TypedDatesInACell) {
    const struct {
        int row; // row 0 holds a date, row 2 none
        const char* typed;
        const char* day; // the field afterwards, "" for null
        bool refused;
    } cases[] = {
        {2, "2026-11-01", "2026-11-01", false},
        {2, "20261101", "2026-11-01", false},
        {0, "20261101", "2026-11-01", false},
        {0, "", "", false},
        {0, "2026-13-01", "", true},
        {2, "明天", "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // All cases share one fixture. Any open edit is cancelled and posted changes are dropped,
        // so every case starts from the rows as makeOrders merged them.
        ds->cancel();
        ds->cancelUpdates(); // each case starts from the rows as loaded
        // Read by row index, without moving the data set, so `before` is the row's stored date.
        const QDate before = ds->valueAt(c.row, ds->fieldByName("Day").index()).toDate();
        QWidget* box = open(c.row, "Day");
        if (c.row == 2)
            EXPECT_EQ(box->property("text").toString(), QString()) << "an empty cell's editor is empty";
        // Ctrl+A selects the shown text so that the keys typed next replace it, and Backspace
        // clears it for the empty case.
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        if (*c.typed)
            typeKeys(box, QString::fromUtf8(c.typed));
        else
            QTest::keyClick(box, Qt::Key_Backspace);
        QStringList errors;
        // Connected only around the commit, so that only the commit's messages are counted.
        const auto connection = QObject::connect(&model, &grid::DataSetModel::errorRaised,
                                                 [&](const QString& e) { errors << e; });
        commit(c.row, "Day");
        QObject::disconnect(connection);
        // The data set's position after a refused commit is not relied on, so the case's row is
        // selected before value() is read.
        ds->moveTo(c.row);
        if (c.refused) {
            ASSERT_EQ(errors.size(), 1);
            EXPECT_TRUE(errors[0].contains(QString::fromUtf8(c.typed)));
            EXPECT_EQ(ds->value("Day").toDate(), before);
            // Tab out of the cell is refused in the same words, the box keeping the text.
            QStringList again;
            // The box is the context object, so this connection is dropped when the box is deleted
            // by the next open.
            QObject::connect(&model, &grid::DataSetModel::errorRaised, box,
                             [&](const QString& e) { again << e; });
            // The delegate is installed as the box's event filter, so the Tab goes through the
            // delegate. It must raise the same message again and keep the typed text.
            box->installEventFilter(&delegate);
            QTest::keyClick(box, Qt::Key_Tab);
            EXPECT_EQ(again, errors);
            EXPECT_EQ(box->property("text").toString(), QString::fromUtf8(c.typed));
        } else {
            EXPECT_TRUE(errors.isEmpty());
            EXPECT_EQ(ds->value("Day").toDate().toString(Qt::ISODate), QString::fromUtf8(c.day));
        }
    }
}

TEST_F(DelegateTest, PickListWithoutKeysTakesTypedText) {
    columns.find("Name")->setPickList({"Bolt", "Nut"});
    auto* combo = qobject_cast<QComboBox*>(open(0, "Name"));
    ASSERT_TRUE(combo);
    // Without keys the combo box is editable, and text outside the list, such as "Rivet", is
    // stored as typed.
    EXPECT_TRUE(combo->isEditable());
    combo->setEditText("Rivet");
    commit(0, "Name");
    EXPECT_EQ(ds->value("Name").toString(), "Rivet");
}

} // namespace
