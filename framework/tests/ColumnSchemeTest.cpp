/*
 * Checks how a grid's column layout is stored and applied: each column becomes a scrambled record
 * under a "window.grid" section of a per-function ini file, the chooser dialog edits and saves
 * those records, and ApplyColumnScheme reads a section back onto a grid's columns and returns how
 * many entries it applied. ListWindow builds the designed four-column grid that a list starts
 * from. The fixture deletes the scheme file before and after each test, so no saved layout
 * reorders the designed columns. Damaged records, sections or files are skipped rather than
 * applied.
 */
#include "AppSettings.h"
#include "ClientDataSet.h"
#include "ColumnSchemeFile.h"
#include "DBGrid.h"
#include "DBGridColumns.h"
#include "GridColumnScheme.h"
#include "MessageBoxes.h"
#include "MessageRecorder.h"
#include "PublicUtils.h"
#include "TdlgGridColumnSet.h"
#include "TextUtils.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

using db::FieldType;

namespace {

// The scheme file lives beside the program; each test process takes its own function ID so that
// tests running in parallel never share the file.
int functionId() {
    // The id is computed once per process and falls in 900000..989999; for example, pid 123456
    // gives 123456 % 90000 = 33456, so the id is 933456.
    static const int id = 900000 + int(QCoreApplication::applicationPid() % 90000);
    return id;
}

// A list window with a designed grid of four columns, as a list opens it before any scheme.
struct ListWindow {
    ListWindow() {
        window.setObjectName("frmSample");
        window.setWindowTitle("样例列表");
        // The chooser's scheme file follows this id; the save test checks its path as the
        // application folder's layout/<id>.ini.
        window.setProperty("Tag", functionId());
        // The display labels become the columns' designed titles, which the tests expect back, for
        // example "名称" for Name after a scheme leaves it untitled.
        data.setFieldDefs({{.name = "Code", .type = FieldType::String, .size = 10, .displayLabel = "编号"},
                           {.name = "Name", .type = FieldType::String, .size = 40, .displayLabel = "名称"},
                           {.name = "Amount", .type = FieldType::Float, .displayLabel = "金额"},
                           {.name = "Memo", .type = FieldType::String, .size = 60, .displayLabel = "备注"}});
        data.createDataSet();
        source.setDataSet(&data);
        grid = new grid::DBGrid(&window);
        grid->setObjectName("grdEdit");
        grid->setDataSource(&source);
        grid::DBGridColumns* columns = grid->columns();
        // The grid's own columns are cleared first, so every test starts from Code, Name, Amount,
        // Memo, each 80 wide.
        columns->clear();
        for (const char* name : {"Code", "Name", "Amount", "Memo"})
            columns->add(QString::fromLatin1(name), {}, 80);
        // With tag -1, the chooser still lists Code but ignores double-clicks on its marks, as the
        // OK test shows.
        columns->find("Code")->setTag(-1);
        // One frozen column is why the chooser opens with the freeze mark on its first row.
        grid->setFrozenColumnCount(1);
    }
    // Field names in the grid's current display order, which is what applying a scheme or moving
    // rows in the chooser changes.
    QStringList order() const {
        QStringList out;
        for (int i = 0; i < grid->columns()->count(); ++i)
            out << grid->columns()->at(i)->fieldName();
        return out;
    }
    grid::DBGridColumn* column(const char* name) const {
        return grid->columns()->find(QString::fromLatin1(name));
    }

    // The grid is created with the window as its parent, which is why it is kept only as a raw
    // pointer.
    QWidget window;
    db::ClientDataSet data;
    db::DataSource source;
    grid::DBGrid* grid = nullptr;
};

class ColumnSchemeTest : public testing::Test {
protected:
    // A scheme left by an earlier run under the same id would otherwise be applied to the designed
    // grid.
    void SetUp() override { QFile::remove(ColumnSchemeFile::PathFor(functionId())); }
    void TearDown() override {
        // Settings are reloaded from a path the temporary directory never holds; the scrambling
        // test changes the key through the settings, and this runs before the next test.
        LoadAppSettings(dir.filePath("none.ini"));
        QFile::remove(ColumnSchemeFile::PathFor(functionId()));
    }
    static QString section() { return QStringLiteral("frmSample.grdEdit"); }
    QString path(const char* name = "scheme.ini") const { return dir.filePath(QString::fromLatin1(name)); }
    // Truncate replaces any earlier content. A failed ASSERT here returns only from this helper,
    // not from the test.
    void writeFile(const QString& file, const QByteArray& bytes) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    // Gives a value as the file stores it: the items scrambled with the current key, as Latin-1
    // bytes.
    static QByteArray record(const QString& items) { return ScrambleText(items).toLatin1(); }
    // Opens the chooser on the window's grid, as the list's column button does.
    std::unique_ptr<TdlgGridColumnSet> chooser(ListWindow& list) {
        auto dlg = std::make_unique<TdlgGridColumnSet>(&list.window);
        dlg->LoadColumns(list.grid);
        dlg->show();
        QApplication::processEvents();
        return dlg;
    }
    // Rows are counted from 1, as the tests' comments name them, and turned to 0-based here; the
    // column is 0-based. The cell's editor must be an index widget that is a QLineEdit.
    static void type(TdlgGridColumnSet& dlg, int row, int column, const QString& text) {
        dlg.grdColumns->setCurrentCell(row - 1, column);
        auto* editor = qobject_cast<QLineEdit*>(
            dlg.grdColumns->indexWidget(dlg.grdColumns->model()->index(row - 1, column)));
        ASSERT_NE(editor, nullptr);
        editor->setText(text);
    }
    // Same numbering as type(): 1-based row, 0-based column.
    static QString cell(TdlgGridColumnSet& dlg, int row, int column) {
        return dlg.grdColumns->item(row - 1, column)->text();
    }

    QTemporaryDir dir;
    // Records message boxes instead of showing them; its answers list supplies replies to
    // confirmations.
    MessageRecorder shown;
};

// Titles with commas, quotes and outer blanks must survive encoding unchanged, and so must the
// flags, the width and the position.
TEST_F(ColumnSchemeTest, RecordsRoundTripWithCommasQuotesAndBlanksInTitles) {
    const struct {
        const char* design;
        const char* custom;
    } cases[] = {
        {"名称", ""}, {"金额", "实收, 金额"}, {"a\"b", " padded "}, {"", "\"quoted\",x"}, {"x,y", "简单"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.custom);
        TColumnNode node;
        node.FieldName = "F";
        node.DesignTitle = QString::fromUtf8(c.design);
        node.CustomTitle = QString::fromUtf8(c.custom);
        node.Visible = false;
        node.Fixed = true;
        node.Sort = true;
        node.Width = 123;
        const std::optional<ColumnSchemeFile::Entry> e =
            ColumnSchemeFile::DecodeRecord("F", ColumnSchemeFile::EncodeRecord(node, 7));
        ASSERT_TRUE(e);
        EXPECT_EQ(e->Node.DesignTitle, node.DesignTitle);
        EXPECT_EQ(e->Node.CustomTitle, node.CustomTitle);
        EXPECT_FALSE(e->Node.Visible);
        EXPECT_TRUE(e->Node.Fixed);
        EXPECT_TRUE(e->Node.Sort);
        EXPECT_EQ(e->Node.Width, 123);
        EXPECT_EQ(e->Position, 7);
    }
    // A plain record is the seven items as the old files hold them.
    TColumnNode plain;
    plain.DesignTitle = "名称";
    plain.Width = 80;
    // The seven items are design title, custom title, visible, fixed, sort, width and position, so
    // this record is "名称", an empty custom title, 1, 0, 0, 80 and 2.
    EXPECT_EQ(UnscrambleText(ColumnSchemeFile::EncodeRecord(plain, 2)), QStringLiteral("名称,,1,0,0,80,2"));
}

TEST_F(ColumnSchemeTest, SavedChooserSchemeComesBackWhenTheListOpensAgain) {
    {
        ListWindow list;
        auto dlg = chooser(list);
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("表格栏目设置"));
        EXPECT_EQ(dlg->SchemeFile().Path(),
                  GetAppFolder() + QStringLiteral("layout/%1.ini").arg(functionId()));
        EXPECT_EQ(dlg->SchemeSection(), section());
        EXPECT_EQ(cell(*dlg, 1, 1), QStringLiteral("√")); // the grid freezes one column
        // Double-clicks take 0-based rows; column 0 is the visible mark, 1 the freeze mark and 2
        // the sort mark.
        dlg->grdColumnsDblClick(1, 0);                    // Name hidden
        dlg->grdColumnsDblClick(2, 2);                    // Amount marked for sorting
        // Only one row carries the freeze mark, so marking Amount moves it away from Code.
        dlg->grdColumnsDblClick(2, 1);                    // Amount frozen instead of Code
        // Column 4 holds the width and column 5 the custom title; the design title sits in column
        // 3.
        type(*dlg, 3, 4, "120");                          // Amount 120 wide
        type(*dlg, 4, 5, "说明, 备注");                   // Memo retitled
        // 0-based row 3 is Memo. Two moves up take it from the fourth row to the second.
        dlg->grdColumns->setCurrentCell(3, 3);
        dlg->btnMoveUpClick(); // Memo above Amount
        dlg->btnMoveUpClick(); // and above Name
        EXPECT_EQ(cell(*dlg, 2, 3), QStringLiteral("备注"));
        EXPECT_EQ(cell(*dlg, 2, 5), QStringLiteral("说明, 备注"));
        EXPECT_EQ(cell(*dlg, 4, 4), QStringLiteral("120"));
        // Saving writes only the file; the grid is left untouched until a scheme is applied.
        dlg->btnSaveSchemeClick();
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown.back().text, QStringLiteral("表格栏目方案已保存！"));
        // Saving leaves the grid as it is.
        EXPECT_EQ(list.order(), QStringList({"Code", "Name", "Amount", "Memo"}));
        EXPECT_TRUE(list.column("Name")->isVisible());
    }
    ListWindow reopened;
    const ColumnSchemeFile file(ColumnSchemeFile::PathFor(functionId()));
    // All four entries apply, and their positions reorder the grid to Code, Memo, Name, Amount.
    EXPECT_EQ(ApplyColumnScheme(file, *reopened.grid->columns(), section()), 4);
    EXPECT_EQ(reopened.order(), QStringList({"Code", "Memo", "Name", "Amount"}));
    EXPECT_FALSE(reopened.column("Name")->isVisible());
    EXPECT_TRUE(reopened.column("Memo")->isVisible());
    EXPECT_EQ(reopened.column("Amount")->width(), 120);
    EXPECT_EQ(reopened.column("Memo")->title(), QStringLiteral("说明, 备注"));
    EXPECT_EQ(reopened.column("Name")->title(), QStringLiteral("名称"));
    // Frozen columns and sort marks are stored, not applied.
    EXPECT_EQ(reopened.grid->frozenColumnCount(), 1);
    const QVector<ColumnSchemeFile::Entry> entries = file.Load(section());
    ASSERT_EQ(entries.size(), 4);
    EXPECT_EQ(entries[3].Node.FieldName, QStringLiteral("Amount"));
    EXPECT_TRUE(entries[3].Node.Fixed);
    EXPECT_TRUE(entries[3].Node.Sort);
    EXPECT_EQ(entries[3].Position, 3);

    // "恢复默认" removes the file: the next opening keeps the designed columns.
    auto dlg = chooser(reopened);
    // The first reset is declined, so the file stays. The second call has no recorded answer left
    // and removes it.
    shown.answers = {false};
    dlg->btnSetDefaultClick();
    EXPECT_TRUE(file.Exists());
    dlg->btnSetDefaultClick();
    EXPECT_FALSE(file.Exists());
    EXPECT_EQ(shown.back().text,
              QStringLiteral("表格栏目已恢复成默认设置，请关闭【样例列表】功能，重新打开后生效。"));
    ListWindow fresh;
    EXPECT_EQ(ApplyColumnScheme(file, *fresh.grid->columns(), section()), 0);
    EXPECT_EQ(fresh.order(), QStringList({"Code", "Name", "Amount", "Memo"}));
}

TEST_F(ColumnSchemeTest, OkAppliesTheChooserToTheGrid) {
    ListWindow list;
    auto dlg = chooser(list);
    // Code has tag -1: listed, but its marks cannot be toggled.
    dlg->grdColumnsDblClick(0, 0);
    EXPECT_EQ(cell(*dlg, 1, 0), QStringLiteral("√"));
    // The freeze mark sets a frozen count, not a per-row flag: marking the third row freezes three
    // columns and clears the first row's mark.
    dlg->grdColumnsDblClick(2, 1); // row 3 frozen: the mark of row 1 goes
    EXPECT_EQ(cell(*dlg, 1, 1), QString());
    EXPECT_EQ(cell(*dlg, 3, 1), QStringLiteral("√"));
    type(*dlg, 2, 5, "客户名称");
    // The refusal is the one message box counted below, and Memo keeps its width of 80.
    type(*dlg, 4, 4, "wide"); // not a number: refused when the cell is left
    dlg->btnOK->click();
    EXPECT_EQ(dlg->result(), QDialog::Accepted);
    EXPECT_EQ(shown.size(), 1u);
    EXPECT_EQ(list.grid->frozenColumnCount(), 3);
    EXPECT_EQ(list.column("Name")->title(), QStringLiteral("客户名称"));
    EXPECT_EQ(list.column("Memo")->width(), 80);

    auto again = chooser(list);
    EXPECT_EQ(cell(*again, 3, 1), QStringLiteral("√")); // the mark follows the frozen columns
    // Hide all also hides Code, even though its tag blocks double-click toggling.
    again->btnHideAllClick();
    // The current row is still the first one, Code, so moving down puts it below Name.
    again->btnMoveDownClick(); // Code below Name
    again->btnOKClick();
    EXPECT_EQ(list.order(), QStringList({"Name", "Code", "Amount", "Memo"}));
    for (const char* name : {"Code", "Name", "Amount", "Memo"})
        EXPECT_FALSE(list.column(name)->isVisible()) << name;

    auto third = chooser(list);
    third->btnShowAllClick();
    third->grdColumnsDblClick(2, 1); // unmark: nothing stays frozen
    // Cancel discards the chooser's changes, so the columns hidden by the previous OK stay hidden.
    third->btnCancelClick();
    EXPECT_EQ(third->result(), QDialog::Rejected);
    EXPECT_FALSE(list.column("Name")->isVisible());
    auto fourth = chooser(list);
    // With three columns frozen, the mark sits on 0-based row 2; toggling it off leaves none
    // frozen.
    fourth->grdColumnsDblClick(2, 1);
    fourth->btnOKClick();
    EXPECT_EQ(list.grid->frozenColumnCount(), 0);
}

TEST_F(ColumnSchemeTest, DamagedEntriesAreSkippedAndTheRestApplies) {
    // Position 3 sends Name to the end, giving the order checked below.
    const QByteArray good = record("名称,客户,1,0,0,150,3");
    // Only the good Name record applies; the other section, the line without "=", the non-hex
    // value, the six-item record, the non-numeric position, the unknown column and the empty key
    // are all skipped.
    const QByteArray body = "[Other.grdEdit]\r\nName=" + record("x,y,0,0,0,1,0") +
                            "\r\n"
                            "garbage line without equals\r\n"
                            "[frmSample.grdEdit]\r\n"
                            "Code=ZZ-not-hex\r\n" // not hexadecimal
                            "Amount=" +
                            record("金额,,0,0,0,90") +
                            "\r\n" // six items
                            "Memo=" +
                            record("备注,,0,0,0,70,first") +
                            "\r\n" // position not a number
                            "Name=" +
                            good +
                            "\r\n"
                            "Missing=" +
                            record("无,,0,0,0,10,0") +
                            "\r\n" // no such column
                            "=" +
                            good + "\r\n";
    writeFile(path(), body);
    ListWindow list;
    const ColumnSchemeFile file(path());
    EXPECT_EQ(ApplyColumnScheme(file, *list.grid->columns(), section()), 1);
    EXPECT_EQ(list.order(), QStringList({"Code", "Amount", "Memo", "Name"}));
    EXPECT_EQ(list.column("Name")->title(), QStringLiteral("客户"));
    EXPECT_EQ(list.column("Name")->width(), 150);
    for (const char* name : {"Code", "Amount", "Memo"}) {
        EXPECT_TRUE(list.column(name)->isVisible()) << name;
        EXPECT_EQ(list.column(name)->width(), 80) << name;
    }
    // A width that is not a number becomes 64; the entry still applies.
    writeFile(path(), "[frmSample.grdEdit]\nMemo=" + record("备注,,0,0,0,wide,0") + "\n");
    EXPECT_EQ(ApplyColumnScheme(file, *list.grid->columns(), section()), 1);
    EXPECT_EQ(list.column("Memo")->width(), 64);
    EXPECT_FALSE(list.column("Memo")->isVisible());
    EXPECT_EQ(list.order().first(), QStringLiteral("Memo"));
}

TEST_F(ColumnSchemeTest, ADamagedOrMissingFileLeavesTheDesignedColumns) {
    QByteArray binary;
    // 131 is odd, so i * 131 + 7 runs through all 256 byte values in every 256 steps, and the
    // buffer holds every byte sixteen times.
    for (int i = 0; i < 4096; ++i)
        binary.append(char((i * 131 + 7) % 256));
    // The cases are raw binary, an unclosed section header, values too short or empty, a
    // byte-order mark followed by invalid UTF-8, and an empty file.
    const QByteArray cases[] = {binary, "[frmSample.grdEdit", "[frmSample.grdEdit]\nName=0\nAmount=\n",
                                QByteArray("\xEF\xBB\xBF[frmSample.grdEdit]\nName=\xFF\xFE\n"), ""};
    for (const QByteArray& bytes : cases) {
        SCOPED_TRACE(bytes.left(24).toHex().toStdString());
        writeFile(path(), bytes);
        ListWindow list;
        EXPECT_EQ(ApplyColumnScheme(ColumnSchemeFile(path()), *list.grid->columns(), section()), 0);
        EXPECT_EQ(list.order(), QStringList({"Code", "Name", "Amount", "Memo"}));
        EXPECT_EQ(list.column("Name")->title(), QStringLiteral("名称"));
    }
    ListWindow list;
    EXPECT_EQ(ApplyColumnScheme(ColumnSchemeFile(path("absent.ini")), *list.grid->columns(), section()), 0);
    // Saving over a damaged file keeps what it can and writes a readable section.
    writeFile(path(), binary);
    TColumnNode node;
    node.FieldName = "Name";
    node.Visible = false;
    // Saving over unreadable content still succeeds and leaves a section that Load reads back.
    ASSERT_TRUE(ColumnSchemeFile(path()).Save(section(), {node}));
    EXPECT_EQ(ColumnSchemeFile(path()).Load(section()).size(), 1);
}

TEST_F(ColumnSchemeTest, ValuesAreScrambledWithTheKeyFromTheSettings) {
    // The key comes from the program's settings file.
    const QString settings = path("settings.ini");
    writeFile(settings, "[Layout]\nScrambleKey=0102030405060708\n");
    // LoadAppSettings returns its problems as a list, so an empty list means the key was accepted.
    ASSERT_TRUE(LoadAppSettings(settings).isEmpty());
    const QByteArray key = QByteArray::fromHex("0102030405060708");
    ASSERT_EQ(ScrambleKey(), key);
    TColumnNode node;
    node.FieldName = "Name";
    node.DesignTitle = "名称";
    node.Width = 99;
    const ColumnSchemeFile file(path());
    ASSERT_TRUE(file.Save(section(), {node}));
    QFile f(path());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    const QString expected = ScrambleText("名称,,1,0,0,99,0", key);
    EXPECT_TRUE(text.contains("[frmSample.grdEdit]"));
    EXPECT_TRUE(text.contains("Name=" + expected)) << text.toStdString();
    // The file must not hold the same record scrambled with the default key, which shows the
    // settings' key was used.
    EXPECT_FALSE(text.contains(ScrambleText("名称,,1,0,0,99,0", DefaultScrambleKey())));
    ASSERT_EQ(file.Load(section()).size(), 1);
    EXPECT_EQ(file.Load(section()).first().Node.Width, 99);

    // Under another key the same file reads as damaged and is skipped.
    SetScrambleKey(DefaultScrambleKey());
    ListWindow list;
    ApplyColumnScheme(file, *list.grid->columns(), section());
    EXPECT_EQ(list.column("Name")->width(), 80);

    // Saving again keeps the other sections and replaces the key of the same field.
    SetScrambleKey(key);
    ASSERT_TRUE(file.Save("frmOther.grdDetail", {node}));
    node.Width = 100;
    // Saving the same section again replaces the Name key rather than adding a second one, and the
    // other section stays.
    ASSERT_TRUE(file.Save(section(), {node}));
    EXPECT_EQ(file.Load("frmOther.grdDetail").size(), 1);
    ASSERT_EQ(file.Load(section()).size(), 1);
    EXPECT_EQ(file.Load(section()).first().Node.Width, 100);
}

} // namespace
