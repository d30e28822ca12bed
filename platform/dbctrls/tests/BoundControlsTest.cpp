/*
 * Tests the bound controls against an in-memory data set of two rows. One group checks that each
 * control follows the data set: scrolling, values set by code, cancel, a reordering reload, close,
 * and a data set freed under it. Another checks writes: typing held until a post, refused numbers
 * kept on screen, combo values and values outside the items, check box values, date clearing and
 * read-only states. The last suite crosses every typed box with every way typing ends and counts
 * the field changes each one causes, so a write per keystroke would show up as extra changes.
 */
#include "ClientDataSet.h"
#include "ControlFit.h"
#include "DBCheckBox.h"
#include "DBComboBox.h"
#include "DBDateEdit.h"
#include "DBEdit.h"
#include "DBMemo.h"
#include "DBText.h"
#include "FieldDataLink.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <tuple>
#include <vector>

using db::ClientDataSet;
using db::DataSetState;
using db::FieldType;

namespace {

// Two rows of a small card table, opened in memory.
class BoundControlsTest : public ::testing::Test {
protected:
    // Each test gets a fresh data set of eight fields, one of them read-only, with two rows
    // appended and the cursor on the first.
    void SetUp() override {
        ds.setObjectName(QStringLiteral("cdsCard"));
        ds.setFieldDefs({{.name = "ID", .type = FieldType::Integer, .inKey = true},
                         {.name = "Name", .type = FieldType::String, .size = 10},
                         {.name = "Memo", .type = FieldType::Memo},
                         {.name = "Kind", .type = FieldType::String, .size = 10},
                         {.name = "Active", .type = FieldType::String, .size = 1},
                         {.name = "Born", .type = FieldType::Date},
                         {.name = "Price", .type = FieldType::Currency},
                         {.name = "Locked", .type = FieldType::String, .size = 10, .readOnly = true}});
        ds.createDataSet();
        // The second row leaves its date null, which is why the date edit shows an empty text on
        // that row.
        addRow({1, "Alice", "first", "A", "Y", QDate(2000, 1, 2), 1.5, "L1"});
        addRow({2, "Bob", "second", "B", "N", QVariant(), 2.0, "L2"});
        // Merging the change log makes the two appended rows the data set's starting point, so
        // later edits, cancels and state checks begin from unchanged rows.
        ds.mergeChangeLog();
        ds.first();
    }

    // Index 7 is the read-only field, which is never written here, so the last entry of each row
    // list is left out.
    void addRow(const QVariantList& values) {
        ds.append();
        for (int i = 0; i < values.size(); ++i)
            if (i != 7)
                ds.field(i)->setValue(values[i]);
        ds.post();
    }

    // One key press per character, with key code 0 and the character as its text, sent straight to
    // the widget; no release event and no real focus are needed.
    static void type(QWidget* w, const QString& text) {
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(w, &press);
        }
    }
    // A key press with a key code and no text, for Delete, Down and Return.
    static void key(QWidget* w, int k) {
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
        QApplication::sendEvent(w, &press);
    }

    ClientDataSet ds;
    // A data source without parent over ds; declared after ds, it is destroyed before it.
    db::DataSource src{nullptr, &ds};
};

// What one control shows, read in a uniform way.
struct ControlCase {
    const char* name;
    const char* field;
    // Builds a control, binds it to the field and hands ownership to the caller.
    std::function<QWidget*(db::DataSource*, const QString&)> make;
    // Reads what the control displays as a string, so one comparison serves every kind; a check
    // box reads "1" or "0".
    std::function<QString(QWidget*)> shown;
    QString first;  // shown on row 1
    QString second; // shown on row 2
};

// The currency field reads "1.50" and "2.00" with two decimals in both the edit and the label; the
// combo shows the item text for the stored value; the null date on row 2 reads as an empty ISO
// string.
std::vector<ControlCase> controlCases() {
    return {
        {"DBEdit", "Name",
         [](db::DataSource* s, const QString& f) {
             auto* w = new dbctrls::DBEdit;
             w->bind(s, f);
             return w;
         },
         [](QWidget* w) { return static_cast<QLineEdit*>(w)->text(); }, "Alice", "Bob"},
        {"DBEditCurrency", "Price",
         [](db::DataSource* s, const QString& f) {
             auto* w = new dbctrls::DBEdit;
             w->bind(s, f);
             return w;
         },
         [](QWidget* w) { return static_cast<QLineEdit*>(w)->text(); }, "1.50", "2.00"},
        {"DBMemo", "Memo",
         [](db::DataSource* s, const QString& f) {
             auto* w = new dbctrls::DBMemo;
             w->bind(s, f);
             return w;
         },
         [](QWidget* w) { return static_cast<QPlainTextEdit*>(w)->toPlainText(); }, "first", "second"},
        {"DBComboBox", "Kind",
         [](db::DataSource* s, const QString& f) {
             auto* w = new dbctrls::DBComboBox;
             w->addValueItem(QStringLiteral("甲类"), QStringLiteral("A"));
             w->addValueItem(QStringLiteral("乙类"), QStringLiteral("B"));
             w->bind(s, f);
             return w;
         },
         [](QWidget* w) { return static_cast<QComboBox*>(w)->currentText(); }, "甲类", "乙类"},
        {"DBCheckBox", "Active",
         [](db::DataSource* s, const QString& f) {
             auto* w = new dbctrls::DBCheckBox;
             w->bind(s, f);
             return w;
         },
         [](QWidget* w) { return QString::number(static_cast<QCheckBox*>(w)->isChecked()); }, "1", "0"},
        {"DBDateEdit", "Born",
         [](db::DataSource* s, const QString& f) {
             auto* w = new dbctrls::DBDateEdit;
             w->bind(s, f);
             return w;
         },
         [](QWidget* w) { return static_cast<dbctrls::DBDateEdit*>(w)->shownDate().toString(Qt::ISODate); },
         "2000-01-02", ""},
        {"DBText", "Price",
         [](db::DataSource* s, const QString& f) {
             auto* w = new dbctrls::DBText;
             w->bind(s, f);
             return w;
         },
         [](QWidget* w) { return static_cast<QLabel*>(w)->text(); }, "1.50", "2.00"},
    };
}

class ControlReadTest : public BoundControlsTest, public ::testing::WithParamInterface<ControlCase> {};

TEST_P(ControlReadTest, FollowsScrollFieldChangesReloadAndClose) {
    const ControlCase& c = GetParam();
    // The control has no parent, so the unique_ptr deletes it at the end of the test.
    std::unique_ptr<QWidget> w(c.make(&src, QString::fromLatin1(c.field)));
    EXPECT_EQ(c.shown(w.get()), c.first);

    ds.next();
    EXPECT_EQ(c.shown(w.get()), c.second);

    // A value set by code while editing shows at once; cancel brings the old value back.
    ds.first();
    ds.edit();
    // Copies the value row 2 holds into row 1's edit buffer, so the control must show the second
    // row's text while row 1 is current.
    ds.fieldByName(QString::fromLatin1(c.field))
        .setValue(ds.valueAt(1, ds.fieldIndex(QString::fromLatin1(c.field))));
    EXPECT_EQ(c.shown(w.get()), c.second);
    ds.cancel();
    EXPECT_EQ(c.shown(w.get()), c.first);

    // A reordering reload moves row 2 to the top.
    ds.setIndexFieldNames(QStringLiteral("ID DESC"));
    ds.first();
    EXPECT_EQ(c.shown(w.get()), c.second);

    ds.close();
    // Once the data set is closed every control shows nothing, except the check box, which reads
    // unchecked.
    EXPECT_EQ(c.shown(w.get()), c.name == std::string("DBCheckBox") ? "0" : "");
}

INSTANTIATE_TEST_SUITE_P(Controls, ControlReadTest, ::testing::ValuesIn(controlCases()),
                         [](const testing::TestParamInfo<ControlCase>& info) {
                             // Each instance is named after its control kind.
                             return std::string(info.param.name);
                         });

TEST_F(BoundControlsTest, TypingIntoAnEditEntersEditStateAndIsWrittenAtThePost) {
    dbctrls::DBEdit edit;
    edit.bind(&src, QStringLiteral("Name"));
    edit.setFocus();
    // Moves the cursor to the end without selecting, so typing appends to the existing name.
    edit.end(false);
    type(&edit, QStringLiteral("xy"));
    EXPECT_EQ(ds.state(), DataSetState::Edit);
    // The keystrokes only put the data set into edit state; the field still holds the old name
    // until the post makes the edit write the held text.
    EXPECT_EQ(ds.value(QStringLiteral("Name")).toString(), QStringLiteral("Alice"));
    EXPECT_EQ(edit.text(), QStringLiteral("Alicexy"));
    ds.post();
    // Column 1 of row 0 is the name field, read from the posted data.
    EXPECT_EQ(ds.valueAt(0, 1).toString(), QStringLiteral("Alicexy"));
}

TEST_F(BoundControlsTest, ClearingAnEditWritesNullAndTheFieldSizeLimitsTyping) {
    dbctrls::DBEdit edit;
    edit.bind(&src, QStringLiteral("Name"));
    // The field's size of 10 becomes the edit's maximum length.
    EXPECT_EQ(edit.maxLength(), 10);
    edit.selectAll();
    key(&edit, Qt::Key_Delete);
    // Deleting the selected text leaves the edit empty, and writing that empty text stores null
    // rather than an empty string.
    edit.writeTyping();
    EXPECT_TRUE(ds.fieldByName(QStringLiteral("Name")).isNull());
}

TEST_F(BoundControlsTest, AnInvalidNumberStaysOnScreenAndLeavesTheFieldAlone) {
    dbctrls::DBEdit edit;
    edit.bind(&src, QStringLiteral("Price"));
    edit.selectAll();
    // "x" replaces the whole selected price, giving a text that is no number.
    type(&edit, QStringLiteral("x"));
    EXPECT_EQ(edit.text(), QStringLiteral("x"));
    edit.writeTyping();
    EXPECT_EQ(edit.refusal(), QStringLiteral("【Price】请输入数字"));
    // The refused text is still held, so the field keeps 1.5 and the post fails with db::Error
    // while the refused text is held.
    EXPECT_TRUE(edit.holdsTyping()) << "kept to be mended";
    EXPECT_DOUBLE_EQ(ds.fieldByName(QStringLiteral("Price")).asFloat(), 1.5);
    EXPECT_THROW(ds.post(), db::Error);
    edit.selectAll();
    // Replacing the text with a readable number lets the same writeTyping call store it.
    type(&edit, QStringLiteral("3.25"));
    edit.writeTyping();
    EXPECT_DOUBLE_EQ(ds.fieldByName(QStringLiteral("Price")).asFloat(), 3.25);
}

// The focused edit of a saved card shows the display text as its neighbours do ("15.00", not
// "15"); its editing text comes back when it can be edited again.
TEST_F(BoundControlsTest, AFocusedEditShowsTheDisplayTextOnceItIsLocked) {
    QWidget window;
    auto* price = new dbctrls::DBEdit(&window);
    auto* name = new dbctrls::DBEdit(&window);
    price->bind(&src, QStringLiteral("Price"));
    name->bind(&src, QStringLiteral("Name"));
    window.show();
    // The window is shown and activated so the focus can really land on the price edit once
    // pending events run.
    window.activateWindow();
    price->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(price->hasFocus());
    // While the edit has the focus and may be edited it shows the editing text, "1.5", not the
    // display text.
    EXPECT_EQ(price->text(), QStringLiteral("1.5")) << "the editing text while it has the focus";
    price->selectAll();
    type(price, QStringLiteral("15"));
    // The post writes the held "15"; the focused, editable edit keeps showing it as typed.
    ds.post();
    EXPECT_EQ(price->text(), QStringLiteral("15")) << "still editable";
    // Making the edit read-only switches it to the display text; making it editable again brings
    // the editing text back.
    price->setReadOnly(true);
    EXPECT_EQ(price->text(), QStringLiteral("15.00"));
    price->setReadOnly(false);
    EXPECT_EQ(price->text(), QStringLiteral("15"));
    // Once the focus moves to the other edit, the price edit shows the display text as its
    // neighbours do.
    name->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(price->text(), QStringLiteral("15.00"));
}

TEST_F(BoundControlsTest, AVetoedEditShowsTheFieldAgain) {
    // Every attempt to enter edit state is vetoed with a silent abort.
    ds.beforeEdit = [](ClientDataSet&) { throw db::Abort(); };
    dbctrls::DBEdit edit;
    edit.bind(&src, QStringLiteral("Name"));
    edit.end(false);
    // The vetoed keystroke leaves the data set browsing and the edit showing the field's stored
    // value again, not the typed character.
    type(&edit, QStringLiteral("z"));
    EXPECT_EQ(ds.state(), DataSetState::Browse);
    EXPECT_EQ(edit.text(), QStringLiteral("Alice"));
}

TEST_F(BoundControlsTest, MemoWritesWhatIsTyped) {
    dbctrls::DBMemo memo;
    memo.bind(&src, QStringLiteral("Memo"));
    // The typed character is appended after the memo's existing text.
    memo.moveCursor(QTextCursor::End);
    type(&memo, QStringLiteral("!"));
    EXPECT_EQ(ds.state(), DataSetState::Edit);
    ds.post();
    EXPECT_EQ(ds.value(QStringLiteral("Memo")).toString(), QStringLiteral("first!"));
}

TEST_F(BoundControlsTest, ComboBoxWritesTheChosenItemsValueNotItsText) {
    dbctrls::DBComboBox combo;
    combo.addValueItem(QStringLiteral("甲类"), QStringLiteral("A"));
    combo.addValueItem(QStringLiteral("乙类"), QStringLiteral("B"));
    // This third item carries no data, so its text is the value written.
    combo.addItem(QStringLiteral("C")); // an item without data stands for its text
    combo.bind(&src, QStringLiteral("Kind"));
    // Down moves from the first item to the second and writes its value "B", not its text.
    key(&combo, Qt::Key_Down);
    EXPECT_EQ(ds.value(QStringLiteral("Kind")).toString(), QStringLiteral("B"));
    key(&combo, Qt::Key_Down);
    EXPECT_EQ(ds.value(QStringLiteral("Kind")).toString(), QStringLiteral("C"));

    // A value no item holds selects nothing.
    ds.fieldByName(QStringLiteral("Kind")).setValue(QStringLiteral("Z"));
    EXPECT_EQ(combo.currentIndex(), -1);
}

// A value the record holds that no item has: row 1 holds it, row 2 holds the first item's value.
struct OutsideValueCase {
    const char* name;
    // An empty value means the item is added without data and its text stands for the value.
    std::vector<std::pair<QString, QString>> items; // text, value (no value: the text stands for it)
    bool editable;
    QVariant value;
    QString shown; // what the box shows on row 1
};

class ComboValueOutsideItemsTest : public BoundControlsTest,
                                   public ::testing::WithParamInterface<OutsideValueCase> {
protected:
    // Adds each item with or without data as the case lists it.
    static void fill(QComboBox& combo, const OutsideValueCase& c) {
        for (const auto& [text, value] : c.items) {
            if (value.isEmpty())
                combo.addItem(text);
            else
                combo.addItem(text, value);
        }
    }
    // The box drawn as the clerk sees it.
    static QImage picture(QComboBox& combo) {
        // A fixed size makes the two grabbed images comparable pixel by pixel.
        combo.setFixedSize(160, 24);
        return combo.grab().toImage();
    }
};

TEST_P(ComboValueOutsideItemsTest, IsShownWithoutAnItemOfItsOwnAndWithoutAWrite) {
    const OutsideValueCase& c = GetParam();
    // Row 1 gets the case's value and row 2 the first item's value, or its text when it has none;
    // both are posted and merged before the cursor returns to row 1.
    ds.edit();
    ds.fieldByName(QStringLiteral("Kind")).setValue(c.value);
    ds.post();
    ds.mergeChangeLog();
    ds.next();
    ds.edit();
    ds.fieldByName(QStringLiteral("Kind"))
        .setValue(c.items.front().second.isEmpty() ? c.items.front().first : c.items.front().second);
    ds.post();
    ds.mergeChangeLog();
    ds.first();

    dbctrls::DBComboBox combo;
    combo.setEditable(c.editable);
    fill(combo, c);
    combo.bind(&src, QStringLiteral("Kind"));
    // The value is shown while the item count stays the same and the data set stays browsing, so
    // displaying it wrote nothing.
    EXPECT_EQ(combo.shownText(), c.shown);
    EXPECT_EQ(combo.count(), int(c.items.size())) << "no item is added for the value";
    EXPECT_EQ(ds.state(), DataSetState::Browse) << "showing writes nothing";
    EXPECT_EQ(ds.value(QStringLiteral("Kind")).toString(), c.value.toString());

    // Drawn as a box of the same kind whose chosen item reads the same text.
    QComboBox same;
    // The reference box shows no item when nothing should be shown, else holds a single item with
    // the expected text.
    same.setEditable(c.editable);
    if (c.shown.isEmpty())
        same.setCurrentIndex(-1);
    else
        same.addItem(c.shown);
    // Pictures are compared only for boxes that are not editable.
    if (!c.editable)
        EXPECT_EQ(picture(combo), picture(same));

    // The next record shows its item; coming back shows the value again.
    ds.next();
    // Row 2 holds the first item's value, so the first item is current; back on row 1 no item is
    // current and the outside value is shown again.
    EXPECT_EQ(combo.currentIndex(), 0);
    EXPECT_EQ(combo.shownText(), c.items.front().first);
    ds.first();
    EXPECT_EQ(combo.currentIndex(), -1);
    EXPECT_EQ(combo.shownText(), c.shown);
    if (!c.editable)
        EXPECT_EQ(picture(combo), picture(same));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ComboValueOutsideItemsTest,
    ::testing::Values(
        OutsideValueCase{
            "TextsShowTheValue", {{"路过", ""}, {"朋友介绍", "朋友介绍"}}, false, "老客户", "老客户"},
        OutsideValueCase{"EditableShowsItAsItsText", {{"路过", ""}, {"朋友介绍", ""}}, true, "会员", "会员"},
        OutsideValueCase{"KeysCannotNameIt", {{"甲类", "A"}, {"乙类", "B"}}, false, "Z", ""},
        OutsideValueCase{"NullShowsNothing", {{"路过", ""}, {"朋友介绍", ""}}, false, QVariant(), ""}),
    [](const testing::TestParamInfo<OutsideValueCase>& info) { return std::string(info.param.name); });

TEST_F(BoundControlsTest, ChoosingAnItemReplacesAValueOutsideTheItems) {
    ds.edit();
    ds.fieldByName(QStringLiteral("Kind")).setValue(QStringLiteral("老客户"));
    ds.post();
    dbctrls::DBComboBox combo;
    combo.addItems({QStringLiteral("路过"), QStringLiteral("朋友介绍")});
    combo.bind(&src, QStringLiteral("Kind"));
    // The value outside the items is shown before any choice is made.
    ASSERT_EQ(combo.shownText(), QStringLiteral("老客户"));
    // Opening the list and leaving it changes nothing.
    combo.showPopup();
    combo.hidePopup();
    EXPECT_EQ(ds.value(QStringLiteral("Kind")).toString(), QStringLiteral("老客户"));
    // From no current item, Down selects the first item and writes its text, which replaces the
    // outside value without adding an item.
    key(&combo, Qt::Key_Down);
    EXPECT_EQ(ds.value(QStringLiteral("Kind")).toString(), QStringLiteral("路过"));
    EXPECT_EQ(combo.shownText(), QStringLiteral("路过"));
    EXPECT_EQ(combo.count(), 2);
}

TEST_F(BoundControlsTest, CheckBoxWritesItsValuesAndABooleanFieldTakesTrueAndFalse) {
    dbctrls::DBCheckBox box;
    box.bind(&src, QStringLiteral("Active"));
    // The default values make the stored "Y" checked; a click writes the unchecked value and
    // another writes the checked one.
    ASSERT_TRUE(box.isChecked());
    box.click();
    EXPECT_FALSE(box.isChecked());
    EXPECT_EQ(ds.value(QStringLiteral("Active")).toString(), QStringLiteral("N"));
    box.click();
    EXPECT_EQ(ds.value(QStringLiteral("Active")).toString(), QStringLiteral("Y"));

    // After new checked and unchecked values, the stored "Y" matches neither, so the box reads
    // unchecked, and a click writes the new checked value.
    box.setValues(QStringLiteral("是"), QStringLiteral("否"));
    EXPECT_FALSE(box.isChecked()); // "Y" is not the checked value any more
    box.click();
    EXPECT_EQ(ds.value(QStringLiteral("Active")).toString(), QStringLiteral("是"));
}

// A row of edits shares out its width as the edits ask: a date or date-time edit keeps room for its
// whole text, whatever its neighbours get.
TEST(DatedEditWidth, ADateOrDateTimeEditInASqueezedRowShowsItsWholeText) {
    // A data set of its own with one row whose date, date-time and long name all want room.
    ClientDataSet ds;
    ds.setFieldDefs({{.name = "ID", .type = FieldType::Integer, .inKey = true},
                     {.name = "Day", .type = FieldType::Date},
                     {.name = "Stamp", .type = FieldType::DateTime},
                     {.name = "Name", .type = FieldType::String, .size = 30}});
    ds.createDataSet();
    ds.append();
    ds.setValue("ID", 1);
    ds.setValue("Day", QDate(2026, 12, 28));
    ds.setValue("Stamp", QDateTime(QDate(2026, 12, 28), QTime(20, 58, 58)));
    ds.setValue("Name", QStringLiteral("a name that wants room"));
    ds.post();
    db::DataSource src{nullptr, &ds};
    QWidget row;
    auto* layout = new QHBoxLayout(&row);
    std::vector<std::unique_ptr<dbctrls::DBEdit>> edits;
    // Two edits share the name field and two share the date-time field, so the date edits compete
    // with long texts for width.
    for (const char* field : {"Name", "Day", "Stamp", "Name", "Stamp"}) {
        edits.push_back(std::make_unique<dbctrls::DBEdit>());
        edits.back()->bind(&src, QString::fromLatin1(field));
        layout->addWidget(edits.back().get());
    }
    // 200 pixels are too few for five edits, so the layout must squeeze the row.
    row.resize(200, 40);
    row.show();
    for (const auto& edit : edits) {
        const db::Field& f = ds.fieldByName(edit->dataField());
        // Only date and date-time edits are checked for their whole display text.
        if (!f.isDateTime())
            continue;
        SCOPED_TRACE(edit->dataField().toStdString());
        EXPECT_TRUE(testsupport::ShowsWholeText(*edit, f.displayText()))
            << edit->width() << " px for " << f.displayText().toStdString();
    }
    // The edits leave the row before the vector frees them.
    for (auto& edit : edits)
        edit->setParent(nullptr);
}

TEST_F(BoundControlsTest, DateEditWritesTheDateAndClearsToNull) {
    dbctrls::DBDateEdit edit;
    edit.bind(&src, QStringLiteral("Born"));
    // A date set on the edit is written at once, which puts the data set into edit state.
    edit.setDate(QDate(2001, 5, 6));
    EXPECT_EQ(ds.state(), DataSetState::Edit);
    EXPECT_EQ(ds.value(QStringLiteral("Born")).toDate(), QDate(2001, 5, 6));
    // Ctrl+Delete clears both the edit and the field to null.
    QKeyEvent clear(QEvent::KeyPress, Qt::Key_Delete, Qt::ControlModifier);
    QApplication::sendEvent(&edit, &clear);
    EXPECT_TRUE(ds.fieldByName(QStringLiteral("Born")).isNull());
    EXPECT_TRUE(edit.isNull());
}

// Read-only in effect: own flag, read-only field, closed data set.
struct ReadOnlyCase {
    const char* name;
    const char* field;
    bool ownFlag;
    bool close;
    // Whether the control should act read-only: its own flag, a read-only field or a closed data
    // set each make it so.
    bool expectReadOnly;
};

class ReadOnlyTest : public BoundControlsTest, public ::testing::WithParamInterface<ReadOnlyCase> {};

TEST_P(ReadOnlyTest, ReadOnlyControlsChangeNothing) {
    const ReadOnlyCase& c = GetParam();
    const QString field = QString::fromLatin1(c.field);
    dbctrls::DBEdit edit;
    dbctrls::DBComboBox combo;
    dbctrls::DBCheckBox box;
    edit.bind(&src, field);
    // The combo has items to move to, so a Down key would write if it could.
    combo.addItems({QStringLiteral("Alice"), QStringLiteral("L1"), QStringLiteral("Other")});
    combo.bind(&src, field);
    box.bind(&src, field);
    for (QWidget* w : std::initializer_list<QWidget*>{&edit, &combo, &box})
        w->setProperty("readOnly", c.ownFlag);
    if (c.close)
        ds.close();

    // The edit's read-only state is the effective one, while its readOnly property still reports
    // the flag set on it.
    EXPECT_EQ(static_cast<QLineEdit&>(edit).isReadOnly(), c.expectReadOnly);
    EXPECT_EQ(combo.effectiveReadOnly(), c.expectReadOnly);
    EXPECT_EQ(box.effectiveReadOnly(), c.expectReadOnly);
    EXPECT_EQ(edit.property("readOnly").toBool(), c.ownFlag); // the property is the own flag

    // Typing, a Down key and a click each try to write; read-only controls leave the data set out
    // of edit state and the box unchanged.
    edit.end(false);
    type(&edit, QStringLiteral("q"));
    key(&combo, Qt::Key_Down);
    const bool wasChecked = box.isChecked();
    box.click();
    if (c.expectReadOnly) {
        EXPECT_NE(ds.state(), DataSetState::Edit);
        EXPECT_EQ(box.isChecked(), wasChecked);
    } else {
        EXPECT_EQ(ds.state(), DataSetState::Edit);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ReadOnlyTest,
                         ::testing::Values(ReadOnlyCase{"Writable", "Name", false, false, false},
                                           ReadOnlyCase{"OwnFlag", "Name", true, false, true},
                                           ReadOnlyCase{"ReadOnlyField", "Locked", false, false, true},
                                           ReadOnlyCase{"ClosedDataSet", "Name", false, true, true}),
                         [](const testing::TestParamInfo<ReadOnlyCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(BoundControlsTest, ADataSetFreedUnderTheControlLeavesItEmptyAndReadOnly) {
    // A data set the test owns, so it can be freed while the edit is still bound to it.
    auto other = std::make_unique<ClientDataSet>();
    other->setFieldDefs({{.name = "Name", .type = FieldType::String, .size = 10}});
    other->createDataSet();
    other->append();
    other->setValue(QStringLiteral("Name"), QStringLiteral("kept"));
    other->post();
    db::DataSource source(nullptr, other.get());
    dbctrls::DBEdit edit;
    edit.bind(&source, QStringLiteral("Name"));
    EXPECT_EQ(edit.text(), QStringLiteral("kept"));
    // Freeing the data set clears the link's pointer to it, so the edit empties and turns
    // read-only.
    other.reset();
    EXPECT_EQ(edit.text(), QString());
    EXPECT_TRUE(static_cast<QLineEdit&>(edit).isReadOnly());
}

} // namespace

// Every bound box a clerk types into holds the typing and writes it once the typing is done: at
// Enter, when the focus leaves the box within its window, before a post or a move; never at a
// keystroke, nor when the window only lost its activation (a picker or a message opened over it).
// So the field's change rules (a look-up, a copy into another field, a refusal) see what was typed.
struct TypedBox {
    const char* name;
    const char* field;
    // Typed one character at a time; the number's thousands separator is read, so "1,234.5" is
    // written as 1234.5, and the combo's item text "乙类" writes its value "B".
    QString typed;   // keystroke by keystroke
    QString written; // the value the field takes at the end
    std::function<QWidget*(QWidget& window, db::DataSource& src)> make;
    std::function<QString(QWidget*)> shown;
    // Reads whether the box still holds typing the field has not taken.
    std::function<bool(QWidget*)> holds;
    bool takesEnter; // Enter ends the typing (a memo takes it as a new line)
    // The focus going for a moment (a pop-up, another window) keeps the typing; an editable combo's
    // own completion takes the item its typed text names as the focus goes.
    bool keptWhileAway = true;
};

// Builds a case for one box type: the box is made as a child of the window, set up with items or a
// selection and only then bound, so its items exist when it first shows the field.
template <class Box>
TypedBox boxOf(const char* name, const char* field, const char* typed, const char* written,
               std::function<void(Box&)> setUp, std::function<QString(Box&)> shown, bool takesEnter = true) {
    return {name,
            field,
            QString::fromUtf8(typed),
            QString::fromUtf8(written),
            [field, setUp](QWidget& window, db::DataSource& src) -> QWidget* {
                auto* box = new Box(&window);
                setUp(*box);
                box->bind(&src, QString::fromLatin1(field));
                return box;
            },
            [shown](QWidget* w) { return shown(*static_cast<Box*>(w)); },
            [](QWidget* w) { return static_cast<Box*>(w)->holdsTyping(); },
            takesEnter};
}

// One case per kind of typed box: a text edit, a number edit, a memo and an editable combo box.
std::vector<TypedBox> typedBoxes() {
    using dbctrls::DBComboBox;
    using dbctrls::DBEdit;
    using dbctrls::DBMemo;
    std::vector<TypedBox> boxes{
        boxOf<DBEdit>(
            "Text", "Code", "V001", "V001", [](DBEdit& e) { e.selectAll(); },
            [](DBEdit& e) { return e.text(); }),
        boxOf<DBEdit>(
            "Number", "Price", "1,234.5", "1234.5", [](DBEdit& e) { e.selectAll(); },
            [](DBEdit& e) { return e.text(); }),
        boxOf<DBMemo>(
            "Memo", "Memo", "V001", "V001", [](DBMemo& m) { m.selectAll(); },
            [](DBMemo& m) { return m.toPlainText(); }, false),
        boxOf<DBComboBox>(
            "EditableComboNamingAnItem", "Kind", "乙类", "B",
            [](DBComboBox& c) {
                c.setEditable(true);
                c.addValueItem(QStringLiteral("甲类"), QStringLiteral("A"));
                c.addValueItem(QStringLiteral("乙类"), QStringLiteral("B"));
            },
            [](DBComboBox& c) { return c.currentText(); }),
    };
    // The editable combo's completion writes when the focus goes for a moment, so for it a pop-up
    // or a lost activation writes too.
    boxes.back().keptWhileAway = false;
    return boxes;
}

struct TypingEnd {
    const char* name;
    // Ends the typing in one way; written says whether the typed value reaches the field.
    std::function<void(ClientDataSet& ds, QWidget& box, QWidget& next, const TypedBox& kind)> end;
    bool written;
    bool away = false; // the focus goes for a moment only
};

// Sends the focus-out straight to the box with the given reason, without the focus really moving.
void focusOut(QWidget& box, Qt::FocusReason reason) {
    QFocusEvent out(QEvent::FocusOut, reason);
    QApplication::sendEvent(&box, &out);
}

std::vector<TypingEnd> typingEnds() {
    // Enter, Tab and a click into the next edit end the typing; a post or a move makes the box
    // write first; a lost activation and an opening pop-up keep it; a cancel or a value set from
    // elsewhere replaces it unwritten.
    return {
        {"Enter",
         [](ClientDataSet&, QWidget& box, QWidget&, const TypedBox&) {
             QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
             QApplication::sendEvent(&box, &enter);
         },
         true},
        {"TabToTheNextEdit",
         [](ClientDataSet&, QWidget&, QWidget& next, const TypedBox&) { next.setFocus(Qt::TabFocusReason); },
         true},
        {"ClickIntoTheNextEdit",
         [](ClientDataSet&, QWidget&, QWidget& next, const TypedBox&) {
             next.setFocus(Qt::MouseFocusReason);
         },
         true},
        {"Post", [](ClientDataSet& ds, QWidget&, QWidget&, const TypedBox&) { ds.post(); }, true},
        {"MoveToAnotherRow", [](ClientDataSet& ds, QWidget&, QWidget&, const TypedBox&) { ds.next(); }, true},
        {"WindowLosesItsActivation",
         [](ClientDataSet&, QWidget& box, QWidget&, const TypedBox&) {
             // The window loses its activation and gets it back, as when another window opens over
             // it and closes.
             focusOut(box, Qt::ActiveWindowFocusReason);
             QFocusEvent back(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
             QApplication::sendEvent(&box, &back);
         },
         false, true},
        {"PopupOpens",
         [](ClientDataSet&, QWidget& box, QWidget&, const TypedBox&) { focusOut(box, Qt::PopupFocusReason); },
         false, true},
        {"Cancel", [](ClientDataSet& ds, QWidget&, QWidget&, const TypedBox&) { ds.cancel(); }, false},
        {"ValueSetByAPicker",
         [](ClientDataSet& ds, QWidget&, QWidget&, const TypedBox& kind) {
             const QString field = QString::fromLatin1(kind.field);
             // Copies row 2's value into row 1's field, replacing the held typing with a value the
             // field takes from elsewhere.
             ds.setValue(field, ds.valueAt(1, ds.fieldIndex(field)));
         },
         false},
    };
}

// Every box is crossed with every end, four by nine cases.
class TypingTest : public ::testing::TestWithParam<std::tuple<TypedBox, TypingEnd>> {};

TEST_P(TypingTest, IsWrittenOnceWhenTheTypingIsDone) {
    const auto& [kind, c] = GetParam();
    // For the memo, Enter is a new line, not the end of the typing.
    if (!kind.takesEnter && std::string(c.name) == "Enter")
        GTEST_SKIP() << "Enter is a new line of the memo";
    const QString field = QString::fromLatin1(kind.field);
    ClientDataSet ds;
    // Row 1 holds kind "A" and row 2 holds "X", a value no item of the combo has; prices are 10
    // and 20.
    ds.setFieldDefs({{.name = "ID", .type = FieldType::Integer, .inKey = true},
                     {.name = "Code", .type = FieldType::String, .size = 10},
                     {.name = "Price", .type = FieldType::Currency},
                     {.name = "Memo", .type = FieldType::Memo},
                     {.name = "Kind", .type = FieldType::String, .size = 10},
                     {.name = "Name", .type = FieldType::String, .size = 10}});
    ds.createDataSet();
    for (int id : {1, 2}) {
        ds.append();
        ds.setValue(QStringLiteral("ID"), id);
        ds.setValue(QStringLiteral("Code"), QStringLiteral("OLD%1").arg(id));
        ds.setValue(QStringLiteral("Price"), id * 10);
        ds.setValue(QStringLiteral("Memo"), QStringLiteral("OLD%1").arg(id));
        ds.setValue(QStringLiteral("Kind"), id == 1 ? QStringLiteral("A") : QStringLiteral("X"));
        ds.post();
    }
    ds.mergeChangeLog();
    ds.first();
    const QVariant before = ds.value(field);
    db::DataSource src(nullptr, &ds);
    // Each change of the bound field is recorded, so a keystroke written at once would show up
    // here.
    QStringList heard; // what the field's change rule saw
    QObject::connect(&ds, &ClientDataSet::fieldChanged, [&](db::Field* f) {
        if (f->fieldName() == field)
            heard << f->asString();
    });

    QWidget window;
    QWidget* box = kind.make(window, src);
    // A second edit to take the focus when the typing ends by Tab or a click.
    auto* next = new dbctrls::DBEdit(&window);
    next->bind(&src, QStringLiteral("Name"));
    window.show();
    window.activateWindow();
    box->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(box->hasFocus());
    // Selecting all lets the typing replace the whole text.
    if (auto* edit = qobject_cast<QLineEdit*>(box))
        edit->selectAll();
    else if (auto* memo = qobject_cast<QPlainTextEdit*>(box))
        memo->selectAll();
    else if (auto* combo = qobject_cast<QComboBox*>(box))
        combo->lineEdit()->selectAll();
    for (const QChar ch : kind.typed) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(box, &press);
    }
    // After typing, the box shows the typed text while the field is unchanged, no change was
    // heard, the data set is in edit state and the box holds the typing.
    EXPECT_EQ(kind.shown(box), kind.typed);
    EXPECT_TRUE(heard.isEmpty()) << "no keystroke is written: " << heard.join(u',').toStdString();
    EXPECT_EQ(ds.state(), DataSetState::Edit) << "typing starts the edit as in any edit";
    EXPECT_EQ(ds.value(field), before);
    EXPECT_TRUE(kind.holds(box));

    c.end(ds, *box, *next, kind);
    // A moment away writes only for a box whose typing is not kept meanwhile, the editable combo.
    const bool away = c.away && !kind.keptWhileAway;
    const bool written = c.written || away;
    // A written value is heard exactly once, and nothing else is heard; an unwritten one not at
    // all.
    EXPECT_EQ(heard.count(kind.written), written ? 1 : 0) << heard.join(u',').toStdString();
    if (written)
        EXPECT_EQ(heard.size(), 1) << heard.join(u',').toStdString();
    // The first row holds the typing: posted, or in the edit buffer.
    const int column = ds.fieldIndex(field);
    // After a move the data set is on row 2, so row 1 is read from the data; otherwise its value
    // comes from the edit buffer or the posted data. Typing that was not written is still held
    // only when the box still shows it.
    const QString first = ds.row() == 0 ? ds.value(field).toString() : ds.valueAt(0, column).toString();
    EXPECT_EQ(first == kind.written, written) << first.toStdString();
    // Typing not written stays on screen, to be finished, unless the field's own value replaced it.
    EXPECT_EQ(kind.holds(box), !written && kind.shown(box) == kind.typed);
}

INSTANTIATE_TEST_SUITE_P(Ends, TypingTest,
                         ::testing::Combine(::testing::ValuesIn(typedBoxes()),
                                            ::testing::ValuesIn(typingEnds())),
                         [](const testing::TestParamInfo<std::tuple<TypedBox, TypingEnd>>& info) {
                             // Each instance is named box and end, such as Number_Post.
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::get<1>(info.param).name;
                         });
