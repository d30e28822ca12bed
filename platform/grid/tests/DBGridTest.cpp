/*
 * Drives a DBGrid bound through a DataSource to a ClientDataSet and checks, with GoogleTest and
 * QTest, that the grid's Qt model, selection, footers and frozen and scrolling views stay in step
 * with the data set's cursor, state and values. The GridTest fixture builds a shown grid over the
 * three order rows before each case, and its helpers read the current grid row, move the
 * selection, send keys and read footers. OpenEditorTest adds helpers that open a live cell editor,
 * so cases can check what data set operations do with text not yet committed. Other cases build
 * their own data sets for dates, row codes and a large load.
 */
#include "DBGrid.h"

#include "ControlFit.h"
#include "ControlsFrozen.h"
#include "DBGridColumn.h"
#include "DBGridColumns.h"
#include "DataSetModel.h"
#include "DbError.h"
#include "OrdersData.h"
#include "RowCode.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

using grid::DBGrid;
using grid::DBGridFooter;
using grid::FooterKind;

namespace {

// Each case gets a fresh data set, source and grid. Members are destroyed in reverse order of
// declaration, so the grid goes first, then the source, then the data set.
class GridTest : public testing::Test {
protected:
    // The data set is bound to the source before the grid takes the source. processEvents lets the
    // shown grid lay out and sync its current row before a case starts.
    void SetUp() override {
        ds = makeOrders(threeOrders());
        source.setDataSet(ds.get());
        grid.resize(640, 300);
        grid.setDataSource(&source);
        grid.show();
        QApplication::processEvents();
    }
    // The column index is looked up on every call, so it stays right after columns are moved or
    // replaced.
    int col(const char* field) const { return grid.columns()->indexOf(QString::fromLatin1(field)); }
    // The grid's current row, read from the main view's selection model. The cursor-following
    // cases compare it with ds->row().
    int gridRow() const { return grid.view()->selectionModel()->currentIndex().row(); }
    // Sets the current index on the Name column as a user's click would. The grid turns this into
    // a cursor move, and into a post of a pending edit as LeavingAnEditedRowPostsIt shows.
    void clickRow(int row) {
        grid.view()->selectionModel()->setCurrentIndex(grid.model()->index(row, col("Name")),
                                                       QItemSelectionModel::ClearAndSelect);
    }
    // sendEvent delivers the key to the main view synchronously, so its effect can be checked on
    // the next line without running the event loop.
    void key(int k) {
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
        QApplication::sendEvent(grid.view(), &press);
    }
    // Names in model row order, used to see the order a sort produces.
    QStringList names() const {
        QStringList out;
        for (int r = 0; r < grid.model()->rowCount(); ++r)
            out << grid.model()->index(r, col("Name")).data().toString();
        return out;
    }
    // One footer row: a fixed text under Name, a row count under ID, and sums under Qty and Price.
    // Every other column has no footer and shows empty text.
    void useFooters() {
        grid.setFooterRowCount(1);
        auto* columns = grid.columns();
        columns->find("Name")->setFooter({FooterKind::Text, "合计"});
        columns->find("ID")->setFooter({FooterKind::Count});
        columns->find("Qty")->setFooter({FooterKind::Sum});
        columns->find("Price")->setFooter({FooterKind::Sum});
    }
    // Text of footer row 0 in the named column.
    QString footer(const char* field) const { return grid.footerText(0, col(field)); }

    // Held by pointer so a case can replace it, as OpenEditorTest does, or destroy it before the
    // grid, as ADataSetGoneBeforeTheGridLeavesItEmpty does.
    std::unique_ptr<db::ClientDataSet> ds;
    db::DataSource source;
    DBGrid grid;
};

// Until a column is added by hand, the column set mirrors the visible fields and is marked
// default. A manual add turns it into a designed set holding only that column.
TEST_F(GridTest, ColumnsComeFromTheFieldsUntilDesigned) {
    auto* columns = grid.columns();
    ASSERT_EQ(columns->count(), 8); // Note is not a visible field
    EXPECT_TRUE(columns->isDefault());
    // A default column takes its title from the field, here a label that differs from the field
    // name.
    EXPECT_EQ(columns->at(1)->title(), "名称");
    EXPECT_EQ(columns->find("Note"), nullptr);

    // Reopening with the same fields keeps what was set on the columns meanwhile.
    columns->find("Qty")->setWidth(123);
    ds->close();
    ds->createDataSet();
    EXPECT_EQ(columns->find("Qty")->width(), 123);

    // Adding one column replaces the whole default set. The count drops from 8 to 1, and the model
    // follows with one column titled by the add's second argument.
    columns->add("Name", "品名");
    EXPECT_FALSE(columns->isDefault());
    ASSERT_EQ(columns->count(), 1);
    EXPECT_EQ(grid.model()->columnCount(), 1);
    EXPECT_EQ(grid.model()->headerData(0, Qt::Horizontal).toString(), "品名");
}

// The link runs both ways: a data set move sets the grid's current row, and a selection change
// moves the data set.
TEST_F(GridTest, CursorAndSelectionFollowEachOther) {
    EXPECT_EQ(gridRow(), 0);
    ds->moveTo(2);
    EXPECT_EQ(gridRow(), 2);
    clickRow(1);
    EXPECT_EQ(ds->row(), 1);
    EXPECT_EQ(ds->value("Name").toString(), "Nut");
    // An append shows as a fourth model row with the grid on it. Cancel removes that row, and the
    // grid lands back on whatever row the data set is then on.
    ds->append();
    EXPECT_EQ(grid.model()->rowCount(), 4);
    EXPECT_EQ(gridRow(), 3);
    ds->cancel();
    EXPECT_EQ(grid.model()->rowCount(), 3);
    EXPECT_EQ(gridRow(), ds->row());
}

// setData on the model puts the data set into Edit without posting. Leaving the row through the
// selection posts it, so the change log counts exactly one change and the cursor ends on row 2.
TEST_F(GridTest, LeavingAnEditedRowPostsIt) {
    ASSERT_TRUE(grid.model()->setData(grid.model()->index(0, col("Qty")), 8));
    EXPECT_EQ(ds->state(), db::DataSetState::Edit);
    clickRow(2);
    EXPECT_EQ(ds->state(), db::DataSetState::Browse);
    EXPECT_EQ(ds->row(), 2);
    EXPECT_EQ(ds->changeCount(), 1);
    EXPECT_EQ(grid.model()->index(0, col("Qty")).data().toString(), "8");
}

// Name is required, so posting the appended row fails. The grid reports the failure once, through
// both errorOccurred and lastError, and stays on inserted row 3 instead of following the click to
// row 0.
TEST_F(GridTest, ARefusedPostKeepsTheGridOnTheRow) {
    ds->fieldByName("Name").setRequired(true);
    QStringList errors;
    QObject::connect(&grid, &DBGrid::errorOccurred, [&](const QString& m) { errors << m; });
    ds->last();
    key(Qt::Key_Down); // appends
    ASSERT_EQ(ds->state(), db::DataSetState::Insert);
    // Only Qty is given, so Name stays empty and the post on leaving the row must fail.
    ASSERT_TRUE(grid.model()->setData(grid.model()->index(3, col("Qty")), 1));
    clickRow(0);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(grid.lastError(), errors[0]);
    EXPECT_EQ(ds->state(), db::DataSetState::Insert);
    EXPECT_EQ(ds->row(), 3);
    EXPECT_EQ(gridRow(), 3);
}

TEST_F(GridTest, KeysAppendAndCancel) {
    // Down away from the last row is a plain move and leaves the state as Browse.
    key(Qt::Key_Down); // not the last row: only moves
    EXPECT_EQ(ds->row(), 1);
    EXPECT_EQ(ds->state(), db::DataSetState::Browse);

    ds->last();
    key(Qt::Key_Down);
    EXPECT_EQ(ds->state(), db::DataSetState::Insert);
    EXPECT_EQ(ds->recordCount(), 4);
    // Escape in Insert cancels the appended row. The grid returns to row 2, the last stored row.
    key(Qt::Key_Escape);
    EXPECT_EQ(ds->state(), db::DataSetState::Browse);
    EXPECT_EQ(ds->recordCount(), 3);
    EXPECT_EQ(gridRow(), 2);

    // Escape in Edit reverts the pending change, so Name reads its stored value again.
    grid.model()->setData(grid.model()->index(2, col("Name")), "Changed");
    key(Qt::Key_Escape);
    EXPECT_EQ(ds->value("Name").toString(), "Washer");

    // A read-only grid does not append on Down at the last row.
    grid.setReadOnly(true);
    key(Qt::Key_Down);
    EXPECT_EQ(ds->recordCount(), 3);
}

// Footers are recomputed as rows are edited, posted, appended and removed. Qty sums to 15. Setting
// row 1 to 20 gives 25, so row 1 held 10. Appending 5 gives 30, and removing the first row gives
// 25, so that row held 5. Price goes 1,236.75 + 1,000 = 2,236.75, then loses the first row's
// 1,234.50 to give 1,002.25.
TEST_F(GridTest, FootersFollowPostsAppendsAndDeletes) {
    useFooters();
    EXPECT_EQ(footer("Name"), "合计");
    EXPECT_EQ(footer("ID"), "3");
    EXPECT_EQ(footer("Qty"), "15");
    EXPECT_EQ(footer("Price"), "1,236.75"); // the column's display format
    // Paid has no footer set, so its footer text is empty.
    EXPECT_EQ(footer("Paid"), "");

    grid.model()->setData(grid.model()->index(1, col("Qty")), 20);
    EXPECT_EQ(footer("Qty"), "25"); // the row being edited counts with its pending value
    ds->post();
    EXPECT_EQ(footer("Qty"), "25");

    ds->append();
    ds->setValue("Qty", 5);
    ds->setValue("Price", 1000);
    ds->post();
    EXPECT_EQ(footer("ID"), "4");
    EXPECT_EQ(footer("Qty"), "30");
    EXPECT_EQ(footer("Price"), "2,236.75");

    ds->first();
    ds->remove();
    EXPECT_EQ(footer("ID"), "3");
    EXPECT_EQ(footer("Qty"), "25");
    EXPECT_EQ(footer("Price"), "1,002.25");
}

// Two footer rows, each kind taking an optional format as its third member. From the expectations:
// Avg of Qty is 7.5, fifteen over two, so a row with no quantity is left out of the average. Max
// is 10, and Min of Price is 0.25 shown with three decimals.
TEST_F(GridTest, FooterKindsAndFormats) {
    grid.setFooterRowCount(2);
    auto* columns = grid.columns();
    columns->find("Qty")->setFooter({FooterKind::Avg, {}, "0.0"}, 0);
    columns->find("Qty")->setFooter({FooterKind::Max}, 1);
    columns->find("Price")->setFooter({FooterKind::Min, {}, "0.000"}, 1);
    columns->find("Name")->setFooter({FooterKind::Sum}, 0); // not a number: nothing
    EXPECT_EQ(grid.footerText(0, col("Qty")), "7.5");
    EXPECT_EQ(grid.footerText(1, col("Qty")), "10");
    EXPECT_EQ(grid.footerText(1, col("Price")), "0.250");
    EXPECT_EQ(grid.footerText(0, col("Name")), "");

    // With every row removed, a Sum footer still shows 0 rather than empty text.
    columns->find("Qty")->setFooter({FooterKind::Sum}, 0);
    while (!ds->isEmpty())
        ds->remove();
    EXPECT_EQ(grid.footerText(0, col("Qty")), "0");
}

// Each click on the sorted column flips between ascending and descending by setting
// indexFieldNames to "Name", then "Name DESC". A click on another column starts it ascending. The
// cursor stays on the same record across a re-sort, and the grid row follows it.
TEST_F(GridTest, TitleClicksToggleTheSortOrder) {
    ds->moveTo(1); // Nut
    grid.clickTitle(col("Name"));
    EXPECT_EQ(ds->indexFieldNames(), "Name");
    EXPECT_EQ(names(), QStringList({"Bolt", "Nut", "Washer"}));
    EXPECT_EQ(grid.sortColumn(), col("Name"));
    EXPECT_EQ(grid.sortOrder(), Qt::AscendingOrder);

    grid.clickTitle(col("Name"));
    EXPECT_EQ(ds->indexFieldNames(), "Name DESC");
    EXPECT_EQ(names(), QStringList({"Washer", "Nut", "Bolt"}));
    EXPECT_EQ(grid.sortOrder(), Qt::DescendingOrder);
    // The header's sort indicator is kept in step with the data set's index, not only the grid's
    // own sortColumn and sortOrder.
    EXPECT_EQ(grid.view()->horizontalHeader()->sortIndicatorSection(), col("Name"));
    EXPECT_EQ(grid.view()->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
    // The record the cursor was on before the re-sort, Nut, is still the current one.
    EXPECT_EQ(ds->value("Name").toString(), "Nut");
    EXPECT_EQ(gridRow(), ds->row());

    grid.clickTitle(col("Name"));
    EXPECT_EQ(ds->indexFieldNames(), "Name");
    // Price ascending orders the rows Nut, Washer, Bolt.
    grid.clickTitle(col("Price"));
    EXPECT_EQ(ds->indexFieldNames(), "Price");
    EXPECT_EQ(names(), QStringList({"Nut", "Washer", "Bolt"}));

    // With title-click sorting off, clickTitle leaves the index as it was.
    grid.setSortByTitleClick(false);
    grid.clickTitle(col("Name"));
    EXPECT_EQ(ds->indexFieldNames(), "Price");
}

TEST_F(GridTest, VisibilityOrderAndFrozenColumns) {
    auto* columns = grid.columns();
    // Hiding a column maps to isColumnHidden on the main view, and showing it again undoes that.
    columns->find("Qty")->setVisible(false);
    EXPECT_TRUE(grid.view()->isColumnHidden(col("Qty")));
    columns->find("Qty")->setVisible(true);
    EXPECT_FALSE(grid.view()->isColumnHidden(col("Qty")));

    // Moving Price to index 0 reorders the model itself, not just the header. Model column 0 now
    // yields the price text in its display format, and header 1 is ID.
    columns->move(col("Price"), 0);
    EXPECT_EQ(col("Price"), 0);
    EXPECT_EQ(grid.model()->index(0, 0).data().toString(), "1,234.50");
    EXPECT_EQ(grid.model()->headerData(1, Qt::Horizontal).toString(), "ID");

    // The first two columns are shown in a separate frozen view. Each column appears in exactly
    // one of the two views and is hidden in the other, so the loop checks complementary hidden
    // flags.
    grid.setFrozenColumnCount(2);
    QApplication::processEvents();
    EXPECT_TRUE(columns->at(1)->isFrozen());
    EXPECT_FALSE(columns->at(2)->isFrozen());
    EXPECT_TRUE(grid.frozenView()->isVisible());
    EXPECT_EQ(grid.viewForColumn(1), grid.frozenView());
    for (int c = 0; c < columns->count(); ++c) {
        EXPECT_EQ(grid.frozenView()->isColumnHidden(c), c >= 2) << c;
        EXPECT_EQ(grid.view()->isColumnHidden(c), c < 2) << c;
    }
    // Scrolled fully to the right, the frozen columns still lead.
    grid.view()->horizontalScrollBar()->setValue(grid.view()->horizontalScrollBar()->maximum());
    // columnSpan returns the column's rectangle and, through the out parameter, the clip of the
    // part that shows it. The last column must end inside the scrolling part's clip, and that clip
    // must start at or past the frozen columns' right edge.
    QRect frozenClip, scrollingClip;
    const QRect frozen = grid.columnSpan(0, &frozenClip);
    const QRect last = grid.columnSpan(columns->count() - 1, &scrollingClip);
    EXPECT_EQ(frozen.left(), 1); // inside the grid's frame
    EXPECT_GE(scrollingClip.left(), frozen.right());
    EXPECT_LE(last.right(), scrollingClip.right());

    // A user's resize becomes the column's width, in both parts.
    grid.frozenView()->horizontalHeader()->resizeSection(0, 150);
    // A drag in the frozen header writes back to column 0's width. The frozen view is resized to
    // the sum of its columns' widths: 150 plus column 1's width.
    EXPECT_EQ(columns->at(0)->width(), 150);
    EXPECT_EQ(grid.frozenView()->width(), 150 + columns->at(1)->width());

    // Unfreezing hides the frozen view and gives column 0 back to the main view.
    grid.setFrozenColumnCount(0);
    EXPECT_FALSE(grid.frozenView()->isVisible());
    EXPECT_FALSE(grid.view()->isColumnHidden(0));
}

// A date or date-time column is never narrower than its text, however narrow the window made it;
// other columns, wide date columns and columns of no width keep their widths.
TEST(GridDates, DateColumnsAreNeverCut) {
    using db::FieldType;
    // A standalone data set with one row holding a string, a date and two date-times, one of them
    // with a single-digit hour.
    db::ClientDataSet ds;
    ds.setFieldDefs({{.name = "Name", .type = FieldType::String, .size = 20},
                     {.name = "Day", .type = FieldType::Date},
                     {.name = "BillDate", .type = FieldType::DateTime},
                     {.name = "CreateTime", .type = FieldType::DateTime}});
    ds.createDataSet();
    ds.append();
    ds.field(0)->setValue(QStringLiteral("王五"));
    ds.field(1)->setValue(QDate(2026, 12, 16));
    ds.field(2)->setValue(QDateTime(QDate(2026, 12, 16), QTime(18, 45, 59)));
    ds.field(3)->setValue(QDateTime(QDate(2026, 12, 16), QTime(8, 5, 0)));
    ds.post();
    db::DataSource source;
    source.setDataSet(&ds);
    DBGrid grid;
    grid.resize(900, 200);
    grid.setDataSource(&source);
    grid.show();
    QApplication::processEvents();

    // Each case sets a display format and a width. It then compares the view's column width with
    // shownWidth, with the width set, and, when widened, with the measured text.
    const struct {
        const char* field;
        int width;
        const char* format; // the column's own, or empty
        bool widened;       // shown wider than its width
    } cases[] = {
        {"BillDate", 90, "", true}, // the walk-in list's date-time column
        {"CreateTime", 60, "", true},
        {"Day", 30, "", true},
        {"CreateTime", 40, "yyyy-mm-dd", true}, // a date-time shown as a date needs the date's room
        {"BillDate", 220, "", false},
        {"Name", 40, "", false},
        {"Day", 0, "", false}, // a column of no width stays out of sight
    };
    // The view's font measures the cell text. A widened column must fit that text plus 4 pixels.
    const QFontMetrics metrics = grid.view()->fontMetrics();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + std::to_string(c.width) + " " + c.format);
        grid::DBGridColumn* column = grid.columns()->find(QString::fromLatin1(c.field));
        ASSERT_NE(column, nullptr);
        column->setDisplayFormat(QString::fromLatin1(c.format));
        column->setWidth(c.width);
        const int index = column->index();
        const int shown = grid.view()->columnWidth(index);
        // The view's width and shownWidth agree, while column->width() keeps the value set, so the
        // widening only changes how the column is displayed.
        EXPECT_EQ(shown, grid.shownWidth(index));
        EXPECT_EQ(column->width(), c.width) << "the column keeps its own width for its layout";
        if (!c.widened) {
            EXPECT_EQ(shown, c.width);
            continue;
        }
        // Row 0's display text under the current format. It is checked to be non-empty so that the
        // width comparison means something.
        const QString text = grid.model()->index(0, index).data().toString();
        EXPECT_FALSE(text.isEmpty());
        EXPECT_GT(shown, c.width);
        EXPECT_GE(shown, metrics.horizontalAdvance(text) + 4) << text.toStdString();
    }
    // The date alone needs less room than the date and time.
    grid.columns()->find("CreateTime")->setDisplayFormat(QString());
    grid.columns()->find("CreateTime")->setWidth(10);
    grid.columns()->find("BillDate")->setDisplayFormat(QStringLiteral("yyyy-mm-dd"));
    grid.columns()->find("BillDate")->setWidth(10);
    EXPECT_LT(grid.shownWidth(grid.columns()->find("BillDate")->index()),
              grid.shownWidth(grid.columns()->find("CreateTime")->index()));
}

// What tells a row from the others is a code, a number or a plate, a few numbers listed or a date;
// names, notes and amounts are not.
TEST(GridCodes, CodesNumbersAndPlatesAreTheCodesOfRows) {
    // Accepted: dashed codes, long digit runs, underscores, capital words, plates led by a
    // province character, two numbers joined by an ASCII or full-width comma, and date-times with
    // seconds or minutes. Refused: empty text, names, text with spaces or a trailing space,
    // decimal amounts, a too-short plate, a code mixed with a name, a URL, a trailing comma, an
    // hour lacking its leading zero, and 250-character runs.
    const struct {
        std::string text;
        bool code;
    } cases[] = {
        {"KHYY-20261216-0001", true},
        {"6222021234567890", true},
        {"13800138000", true},
        {"XM_000900", true},
        {"ADMIN", true},
        {"粤B12345", true},
        {"粤BD12345", true},
        {"粤B1234学", true},
        {"", false},
        {"欧阳明德", false},
        {"张三 13800138000", false},
        {"客户A", false},
        {"100.00", false},
        {"A B", false},
        {"粤B1", false},
        {"KHYY-乙", false},
        {"http://x", false},
        {"粤B12345 ", false},
        {"13800138000,13900139000", true}, // two telephone numbers
        {"13800138000，13900139000", true},
        {"2026-12-17 00:00:00", true},
        {"2026-12-17 00:00", true},
        {"13800138000,", false},
        {"2026-12-17 0:00", false},
        {std::string(250, 'x'), false}, // a note of letters or digits
        {std::string(250, '1'), false},
    };
    // Each failure prints the text that was misjudged.
    for (const auto& c : cases)
        EXPECT_EQ(grid::IsRowCode(QString::fromStdString(c.text)), c.code) << c.text;
}

// Whatever column holds the codes of its rows, the grid shows every one whole as the rows load and as a
// row is typed into, however narrow the column was made; a column of names, notes or amounts, a key
// list's texts and a hidden column keep their widths, and a load of shorter codes gives the column its
// own width back.
TEST(GridCodes, TheCodesOfRowsAreNeverCut) {
    using db::FieldType;
    // Number and Plate hold codes. The rest are a name, a memo, a float amount, a State shown
    // through a pick list and a hidden column. The last two also hold code-like texts, to show
    // those columns are not widened.
    db::ClientDataSet ds;
    ds.setFieldDefs({{.name = "Number", .type = FieldType::String, .size = 30},
                     {.name = "Plate", .type = FieldType::String, .size = 10},
                     {.name = "Name", .type = FieldType::String, .size = 30},
                     {.name = "Memo", .type = FieldType::Memo},
                     {.name = "Amount", .type = FieldType::Float},
                     {.name = "State", .type = FieldType::String, .size = 10},
                     {.name = "Hidden", .type = FieldType::String, .size = 30}});
    // Reloads from scratch. close and createDataSet drop every row, then each list becomes one
    // posted row in field order, and the cursor ends on the first row.
    const auto load = [&ds](const QList<QVariantList>& rows) {
        ds.close();
        ds.createDataSet();
        for (const QVariantList& row : rows) {
            ds.append();
            for (int f = 0; f < row.size(); ++f)
                ds.field(f)->setValue(row[f]);
            ds.post();
        }
        ds.first();
    };
    load({{"KHYY-20261216-0001", "粤B12345", "欧阳明德欧阳明德", "电话预约明天上午", 12345678.5,
           "DONE-0000000001", "HIDDEN-0000000001"},
          {"6222021234567890", "粤BD12345", "王五", QString(250, QLatin1Char('7')), 1.0, "WAIT", ""}});
    db::DataSource source;
    source.setDataSet(&ds);
    DBGrid grid;
    grid.resize(900, 200);
    grid.setDataSource(&source);
    // Every column is squeezed to 30 pixels before showing, so any column shown wider than 30 was
    // widened by the grid.
    for (int c = 0; c < grid.columns()->count(); ++c)
        grid.columns()->at(c)->setWidth(30);
    // The pick list maps the stored values in the second list to the words in the first, so the
    // cell shows a word rather than State's code-like value.
    grid.columns()->find("State")->setPickList({"已完成", "等待"}, {"DONE-0000000001", "WAIT"});
    grid.columns()->find("Hidden")->setVisible(false);
    // Number is the one frozen column, so when it widens the frozen view must widen with it.
    grid.setFrozenColumnCount(1);
    grid.show();
    QApplication::processEvents();

    // True when the column's view, frozen or scrolling, fits the cell's whole display text.
    const auto shownWhole = [&grid](const char* field, int row) {
        const int column = grid.columns()->find(QString::fromLatin1(field))->index();
        const QString text = grid.model()->index(row, column).data().toString();
        return testsupport::ShowsWholeText(*grid.viewForColumn(column), column, text);
    };
    // True when the column's shown width is still the 30 set above.
    const auto keepsItsWidth = [&grid](const char* field) {
        const int column = grid.columns()->find(QString::fromLatin1(field))->index();
        return grid.shownWidth(column) == 30;
    };
    for (const char* field : {"Number", "Plate"})
        for (int row = 0; row < 2; ++row)
            EXPECT_TRUE(shownWhole(field, row)) << field << " " << row;
    for (const char* field : {"Name", "Memo", "Amount", "State", "Hidden"})
        EXPECT_TRUE(keepsItsWidth(field)) << field;

    // Typed into a cell of the frozen column: the longer code shows whole once the row is written.
    ds.moveTo(1);
    ASSERT_TRUE(grid.focusColumn(QStringLiteral("Number"), true));
    QLineEdit* editor = nullptr;
    // The visible editor is the open one; editors already given back stay hidden until they are
    // deleted.
    for (QLineEdit* e : grid.frozenView()->viewport()->findChildren<QLineEdit*>())
        if (e->isVisible())
            editor = e;
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("KHYY-20261216-00012345"));
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents(); // the editor given back goes
    ds.post();
    QApplication::processEvents();
    ASSERT_EQ(ds.value(QStringLiteral("Number")).toString(), QStringLiteral("KHYY-20261216-00012345"));
    EXPECT_TRUE(shownWhole("Number", 1));
    EXPECT_EQ(grid.frozenView()->width(), grid.shownWidth(0)) << "the frozen part widens with it";

    // Reloading with only a short code gives Number back its 30 pixels, while the plate still
    // needs widening.
    load({{"A1", "粤B12345", "王五", "", 1.0, "WAIT", ""}});
    QApplication::processEvents();
    EXPECT_TRUE(keepsItsWidth("Number"));
    EXPECT_TRUE(shownWhole("Plate", 0));
}

// Columns 0 and 1 are frozen and column 2 is hidden. Right from column 1 in the frozen view jumps
// over the hidden column to column 3 in the scrolling view, and Left from there comes back to 1.
// Neither key moves the data set's row.
TEST_F(GridTest, ArrowKeysCrossIntoAndOutOfTheFrozenColumns) {
    grid.setFrozenColumnCount(2);
    grid.columns()->at(2)->setVisible(false); // the first scrolling column is hidden: skip it
    ASSERT_TRUE(grid.setSelectedIndex(1));
    auto press = [&](QTableView* v, int k) {
        QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier);
        QApplication::sendEvent(v, &e);
    };
    press(grid.frozenView(), Qt::Key_Right);
    EXPECT_EQ(grid.selectedIndex(), 3);
    press(grid.view(), Qt::Key_Left);
    EXPECT_EQ(grid.selectedIndex(), 1);
    EXPECT_EQ(ds->row(), 0);
}

// focusColumn matches the field name without regard to case, so "qty" finds Qty, and it keeps the
// current row. It returns false for a hidden or unknown field.
TEST_F(GridTest, FocusingAColumnByFieldName) {
    ds->moveTo(1);
    EXPECT_TRUE(grid.focusColumn("qty"));
    EXPECT_EQ(grid.selectedField(), "Qty");
    EXPECT_EQ(gridRow(), 1);

    grid.columns()->find("Price")->setVisible(false);
    EXPECT_FALSE(grid.focusColumn("Price"));
    EXPECT_FALSE(grid.focusColumn("Missing"));

    // With ID read-only, Name is the first editable column. An empty name with true as the second
    // argument focuses that column and opens its editor on the current row's value.
    grid.columns()->find("ID")->setReadOnly(true);
    EXPECT_EQ(grid.firstEditableColumn(), col("Name"));
    EXPECT_TRUE(grid.focusColumn(QString(), true));
    EXPECT_EQ(grid.selectedField(), "Name");
    auto* editor = grid.view()->viewport()->findChild<QLineEdit*>();
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->text(), "Nut");

    // A read-only grid has no editable column, reported as -1.
    grid.setReadOnly(true);
    EXPECT_EQ(grid.firstEditableColumn(), -1);
}

// Typed text still in an open cell editor, for the data set's operations that must see it.
class OpenEditorTest : public GridTest {
protected:
    // Opens the editor on a cell of the current row, in whichever part shows the column, and types.
    QLineEdit* typeInto(const char* field, const QString& text) {
        // A failed focus is recorded as a failure without stopping the case, so callers check the
        // returned editor.
        EXPECT_TRUE(grid.focusColumn(QString::fromLatin1(field), true));
        QTableView* view = grid.viewForColumn(col(field));
        // Editors given back are hidden until they are deleted.
        QLineEdit* editor = nullptr;
        for (QLineEdit* e : view->viewport()->findChildren<QLineEdit*>())
            if (e->isVisible())
                editor = e;
        EXPECT_TRUE(editor) << field;
        // setText fills the editor only. Nothing reaches the data set until the editor commits or
        // an operation takes its text.
        if (editor)
            editor->setText(text);
        return editor;
    }
    // On the three orders afresh: opens the editor of the first row's cell and types key by key.
    QLineEdit* typeKeysInto(const char* field, const QString& typed) {
        // A fresh data set and rebind give every case the same first row, and typing starts from
        // an empty editor.
        ds = makeOrders(threeOrders());
        source.setDataSet(ds.get());
        grid.rebind();
        QLineEdit* editor = typeInto(field, QString());
        // Each character goes as a KeyPress with key code 0 and the character as its text, so the
        // editor's own key handling sees it as typed. With no editor, nothing is sent.
        for (const QChar ch : editor ? typed : QString()) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(editor, &press);
        }
        return editor;
    }
};

// Each case leaves the text Typed in an open Name editor and runs one data set operation. That
// operation must take the text into its row and close the editor. The row is read before typing,
// so for the appended cases it is the new row's index.
TEST_F(OpenEditorTest, EveryPostSaveAndMoveTakesTheOpenEditorsText) {
    struct Case {
        const char* name;
        bool appendFirst;
        std::function<void(db::ClientDataSet&)> step;
    };
    const Case cases[] = {
        {"post of a new row", true, [](db::ClientDataSet& d) { d.post(); }},
        {"post of a row never put into edit state", false, [](db::ClientDataSet& d) { d.post(); }},
        {"move of the cursor", false, [](db::ClientDataSet& d) { d.next(); }},
        {"append of the next row", true, [](db::ClientDataSet& d) { d.append(); }},
        {"merge of the changes (a save)", false, [](db::ClientDataSet& d) { d.mergeChangeLog(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ds = makeOrders(threeOrders());
        source.setDataSet(ds.get());
        grid.rebind();
        if (c.appendFirst) {
            // ID 9 is set through the data set itself, so only Name comes from the editor.
            ds->append();
            ds->setValue("ID", 9);
        }
        const int row = ds->row();
        ASSERT_TRUE(typeInto("Name", "Typed"));
        c.step(*ds);
        EXPECT_FALSE(grid.isEditorOpen());
        EXPECT_EQ(ds->valueAt(row, ds->fieldIndex("Name")).toString(), "Typed");
    }
}

// A number typed into a cell as a clerk writes it is that number; a text the column's field cannot
// take is refused in words naming the column, on Tab, Enter, a move or a click to another row the
// editor staying open on the text, and the cell keeps its value.
TEST_F(OpenEditorTest, ANumberCellTakesAClerksNumberAndRefusesOtherTextsInWords) {
    // The refusal messages carry the column title in brackets, so these titles appear in the
    // expected texts below.
    grid.columns()->find("Price")->setTitle(QStringLiteral("金额"));
    grid.columns()->find("Qty")->setTitle(QStringLiteral("数量"));
    QStringList errors;
    QObject::connect(&grid, &DBGrid::errorOccurred, [&](const QString& m) { errors << m; });
    // Each case types into row 0, leaves with a key, and expects the stored value plus either no
    // error or one refusal. Accepted: grouped thousands, a space separator and full-width digits.
    // Refused: misplaced grouping, exponent form, a fraction in an integer column and a value past
    // the 32-bit range. Each refusal leaves the old value: Price 1234.5, Qty 5.
    const struct {
        const char* field;
        QString typed;
        int leave;
        QVariant value;
        QString refusal;
    } cases[] = {
        {"Price", QStringLiteral("12,345.60"), Qt::Key_Tab, 12345.6, {}},
        {"Price", QStringLiteral("1 200"), Qt::Key_Return, 1200.0, {}},
        {"Price", QStringLiteral("１２"), Qt::Key_Tab, 12.0, {}},
        {"Price", QStringLiteral("12,34"), Qt::Key_Tab, 1234.5, QStringLiteral("【金额】请输入数字")},
        {"Price", QStringLiteral("1e3"), Qt::Key_Return, 1234.5, QStringLiteral("【金额】请输入数字")},
        {"Qty", QStringLiteral("-12.5"), Qt::Key_Tab, 5, QStringLiteral("【数量】请输入整数")},
        {"Qty", QStringLiteral("3000000000"), Qt::Key_Down, 5,
         QStringLiteral("【数量】超出范围（-2147483648～2147483647）")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        errors.clear();
        QLineEdit* editor = typeKeysInto(c.field, c.typed);
        ASSERT_TRUE(editor);
        // The leave key goes to the editor itself, as a user's key press would.
        QKeyEvent leave(QEvent::KeyPress, c.leave, Qt::NoModifier);
        QApplication::sendEvent(editor, &leave);
        QApplication::processEvents();
        EXPECT_EQ(ds->valueAt(0, ds->fieldIndex(c.field)), c.value);
        if (c.refusal.isEmpty()) {
            EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('|')).toStdString();
            continue;
        }
        EXPECT_EQ(errors, QStringList{c.refusal});
        EXPECT_TRUE(editor->isVisible());
        EXPECT_EQ(editor->text(), c.typed);
        // The refusal's own box taking the focus leaves the text in the open cell.
        QLineEdit box(&grid);
        box.show();
        box.setFocus(Qt::ActiveWindowFocusReason);
        QApplication::processEvents();
        EXPECT_TRUE(grid.isEditorOpen());
        EXPECT_EQ(QApplication::focusWidget(), &box);
        // A click on another row is refused in the same words, the cell staying open on the text.
        errors.clear();
        // The window is activated again so the simulated click reaches the view after the box took
        // focus.
        grid.activateWindow();
        QTableView* view = grid.viewForColumn(col("Name"));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                          view->visualRect(grid.model()->index(2, col("Name"))).center());
        QApplication::processEvents();
        EXPECT_EQ(errors, QStringList{c.refusal});
        EXPECT_EQ(gridRow(), 0);
        EXPECT_EQ(ds->row(), 0);
        EXPECT_TRUE(editor->isVisible());
        EXPECT_EQ(editor->text(), c.typed);
        // A post meanwhile is refused with the same words, the text kept in the open cell.
        try {
            ds->post();
            ADD_FAILURE() << "posted over a refused text";
        } catch (const db::Error& e) {
            EXPECT_EQ(e.text(), c.refusal);
        }
        EXPECT_TRUE(grid.isEditorOpen());
        EXPECT_EQ(editor->text(), c.typed);
        EXPECT_EQ(ds->valueAt(0, ds->fieldIndex(c.field)), c.value);
        // Esc drops what the cell holds.
        QTest::keyClick(editor, Qt::Key_Escape);
        QApplication::processEvents();
        EXPECT_FALSE(grid.isEditorOpen());
    }
}

// A date cell, however narrow its column, shows the whole text typed; a text that is no date is
// refused in words naming the column, as a number cell's is, and the cell keeps its value.
TEST_F(OpenEditorTest, ADateCellShowsTheWholeTextAndRefusesInWordsNamingItsColumn) {
    // 60 pixels is narrower than the date editor wants, yet the editor's width must still reach
    // its size hint.
    grid.columns()->find("Day")->setTitle(QStringLiteral("入库日期"));
    grid.columns()->find("Day")->setWidth(60);
    QStringList errors;
    QObject::connect(&grid, &DBGrid::errorOccurred, [&](const QString& m) { errors << m; });
    // A compact eight-digit date is accepted. An impossible day of the month and plain letters are
    // refused, and row 0 keeps its date.
    const struct {
        QString typed;
        int leave;
        QVariant value;
        bool refused;
    } cases[] = {
        {QStringLiteral("20261101"), Qt::Key_Tab, QDate(2026, 11, 1), false},
        {QStringLiteral("2027-02-30"), Qt::Key_Tab, QDate(2024, 2, 29), true},
        {QStringLiteral("abc"), Qt::Key_Return, QDate(2024, 2, 29), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        errors.clear();
        QLineEdit* editor = typeKeysInto("Day", c.typed);
        ASSERT_TRUE(editor);
        EXPECT_GE(editor->width(), editor->sizeHint().width()) << "the text and its calendar button whole";
        QKeyEvent leave(QEvent::KeyPress, c.leave, Qt::NoModifier);
        QApplication::sendEvent(editor, &leave);
        QApplication::processEvents();
        EXPECT_EQ(ds->valueAt(0, ds->fieldIndex("Day")).toDate(), c.value.toDate());
        if (!c.refused) {
            EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('|')).toStdString();
            continue;
        }
        ASSERT_EQ(errors.size(), 1);
        // The refusal starts with the column title and the typed text in quotes; only that prefix
        // is checked.
        EXPECT_TRUE(errors[0].startsWith(QStringLiteral("【入库日期】“%1”").arg(c.typed)))
            << errors[0].toStdString();
        EXPECT_TRUE(editor->isVisible());
        EXPECT_EQ(editor->text(), c.typed);
        QTest::keyClick(editor, Qt::Key_Escape);
        QApplication::processEvents();
    }
}

// Editing a frozen column commits through the frozen view. A message handler collects Qt warnings
// during the edits and is swapped back for the previous one before the checks.
TEST_F(OpenEditorTest, FrozenColumnsCommitThroughTheirOwnViewWithoutWarnings) {
    grid.setFrozenColumnCount(2);
    // Static so that the capture-less lambda, which must convert to a plain function pointer for
    // qInstallMessageHandler, can reach it.
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
            if (type == QtWarningMsg)
                warnings << message;
        });
    QLineEdit* editor = typeInto("Name", "Frozen");
    ASSERT_TRUE(editor);
    // The editor's parent is the view's viewport, whose parent is the view, so this confirms the
    // frozen view opened it.
    EXPECT_EQ(editor->parentWidget()->parentWidget(), grid.frozenView());
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(editor, &enter);
    // Qty is not frozen, so the second edit runs in the scrolling view on the same row.
    typeInto("Qty", "42");
    ds->post();
    qInstallMessageHandler(previous);
    EXPECT_EQ(ds->value("Name").toString(), "Frozen");
    EXPECT_EQ(ds->value("Qty").toInt(), 42);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
}

// Cancel throws away the open editor's text along with the edit. The next move must not write it,
// so no change is logged and row 0 keeps its stored Name.
TEST_F(OpenEditorTest, ACancelDropsTheOpenEditorAndWritesNothingLater) {
    ASSERT_TRUE(typeInto("Name", "First"));
    ds->edit();
    ds->cancel();
    EXPECT_FALSE(grid.isEditorOpen());
    ds->next();
    EXPECT_EQ(ds->changeCount(), 0);
    EXPECT_EQ(ds->valueAt(0, ds->fieldIndex("Name")).toString(), "Bolt");
}

// A "|" in a title splits it into levels. The caption is the last part, and with two levels the
// header doubles in height on both views.
TEST_F(GridTest, MultiLevelTitlesDeepenTheHeader) {
    const int oneLevel = grid.view()->horizontalHeader()->sizeHint().height();
    grid.columns()->find("Qty")->setTitle("金额|数量");
    grid.columns()->find("Price")->setTitle("金额|单价");
    EXPECT_EQ(grid.columns()->find("Price")->titleCaption(), "单价");
    EXPECT_EQ(grid.model()->headerData(col("Price"), Qt::Horizontal).toString(), "单价");
    EXPECT_EQ(grid.columns()->titleLevelCount(), 2);
    EXPECT_EQ(grid.view()->horizontalHeader()->sizeHint().height(), 2 * oneLevel);
    EXPECT_EQ(grid.frozenView()->horizontalHeader()->sizeHint().height(), 2 * oneLevel);
}

// One press and release on row 1's Paid check box moves the cursor there, enters Edit and toggles
// the value. The toggled value reads as "Y", so the field holds a text form.
TEST_F(GridTest, AClickOnACheckBoxMovesThereAndToggles) {
    grid.columns()->find("Paid")->setCheckBoxes(true);
    QTableView* v = grid.view();
    const QPoint at = v->visualRect(grid.model()->index(1, col("Paid"))).center();
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        // Press carries the left button in the button state; release carries none, as a real
        // release does.
        QMouseEvent e(type, QPointF(at), QPointF(v->viewport()->mapToGlobal(at)), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(v->viewport(), &e);
    }
    EXPECT_EQ(ds->row(), 1);
    EXPECT_EQ(ds->state(), db::DataSetState::Edit);
    EXPECT_EQ(ds->value("Paid").toString(), "Y");
}

// Link cells: a link column's cells that show a text (and cells a styler marks) are links; they stay
// blue on white in the highlighted row, and the hand pointer shows over them only.
TEST_F(GridTest, LinkCellsLookLikeLinksAndShowTheHand) {
    // Qty is a link column, and the styler marks one extra link cell: Name in row 1.
    grid.columns()->find("Qty")->setLink(true);
    grid.model()->setCellStyler([this](int row, int column, grid::DataSetModel::CellStyle& style) {
        style.Link = row == 1 && column == col("Name");
    });
    const auto link = [&](int row, const char* field) {
        return grid.model()->index(row, col(field)).data(grid::DataSetModel::LinkRole).toBool();
    };
    EXPECT_TRUE(link(0, "Qty"));
    EXPECT_FALSE(link(2, "Qty")); // no text, nothing to open
    EXPECT_TRUE(link(1, "Name"));
    EXPECT_FALSE(link(0, "Name"));

    QTableView* v = grid.view();
    // Sends a mouse move over the cell's centre and returns the viewport's cursor shape
    // afterwards.
    const auto moveTo = [&](int row, const char* field) {
        const QPoint at = v->visualRect(grid.model()->index(row, col(field))).center();
        QMouseEvent e(QEvent::MouseMove, QPointF(at), QPointF(v->viewport()->mapToGlobal(at)), Qt::NoButton,
                      Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(v->viewport(), &e);
        return v->viewport()->cursor().shape();
    };
    EXPECT_EQ(Qt::PointingHandCursor, moveTo(0, "Qty"));
    EXPECT_EQ(Qt::ArrowCursor, moveTo(0, "Price"));
    EXPECT_EQ(Qt::PointingHandCursor, moveTo(1, "Name"));
    EXPECT_EQ(Qt::ArrowCursor, moveTo(2, "Qty"));
    // A pointer the window set itself is left alone.
    v->viewport()->setCursor(Qt::CrossCursor);
    EXPECT_EQ(Qt::CrossCursor, moveTo(0, "Price"));

    // Row 0 is made current and selected as a whole row, then the viewport is grabbed to read
    // pixel colours. The link cell keeps a white background while a plain selected cell is
    // highlighted, and some pixel in the link cell must be strongly blue.
    v->selectionModel()->setCurrentIndex(grid.model()->index(0, col("Name")),
                                         QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    QApplication::processEvents();
    const QImage image = v->viewport()->grab().toImage();
    const QRect cell = v->visualRect(grid.model()->index(0, col("Qty")));
    const QRect plain = v->visualRect(grid.model()->index(0, col("Price")));
    EXPECT_EQ(QColor(Qt::white), image.pixelColor(cell.topLeft() + QPoint(3, 3)));
    ASSERT_TRUE(v->selectionModel()->isSelected(grid.model()->index(0, col("Price"))));
    EXPECT_NE(QColor(Qt::white), image.pixelColor(plain.topLeft() + QPoint(3, 3))); // highlighted
    bool blue = false;
    for (int x = cell.left(); x <= cell.right() && !blue; ++x)
        for (int y = cell.top(); y <= cell.bottom() && !blue; ++y) {
            const QColor c = image.pixelColor(x, y);
            // A pixel counts as blue when its blue channel passes 150 and its red and green
            // channels stay under 100.
            blue = c.blue() > 150 && c.red() < 100 && c.green() < 100;
        }
    EXPECT_TRUE(blue);
}

// The data set is destroyed while the grid still holds it. Rows drop to zero, titles fall back to
// the field name, footers go empty, and grab still paints.
TEST_F(GridTest, ADataSetGoneBeforeTheGridLeavesItEmpty) {
    useFooters();
    ds.reset();
    EXPECT_EQ(grid.model()->rowCount(), 0);
    EXPECT_EQ(grid.columns()->at(1)->title(), "Name");
    EXPECT_EQ(footer("Qty"), "");
    EXPECT_FALSE(grid.grab().isNull()); // paints without the data set
}

// Builds a grid with two-level titles, check boxes, a pick list, footers, frozen columns and a
// sort, then writes a grab to a file. The only check is that the image is not null.
TEST_F(GridTest, Screenshot) {
    auto* columns = grid.columns();
    columns->find("Qty")->setTitle("金额|数量");
    columns->find("Price")->setTitle("金额|单价");
    columns->find("Paid")->setCheckBoxes(true);
    columns->find("Done")->setCheckBoxes(true, true, false);
    columns->find("Kind")->setPickList({"甲", "乙"}, {"A", "B"});
    useFooters();
    grid.setFrozenColumnCount(2);
    grid.clickTitle(col("Qty"));
    QApplication::processEvents();
    const QImage image = grid.grab().toImage();
    ASSERT_FALSE(image.isNull());
    image.save(QStringLiteral("/tmp/grid.png"));
}

// A hundred thousand rows are appended, then the cursor's jump to the last row must make that row
// current and lie fully inside the viewport.
TEST(GridLarge, HundredThousandRowsFollowTheCursor) {
    auto ds = std::make_unique<db::ClientDataSet>();
    ds->setFieldDefs({{.name = "N", .type = db::FieldType::Integer},
                      {.name = "Text", .type = db::FieldType::String, .size = 10}});
    ds->createDataSet();
    {
        // The bulk append runs while a ControlsFrozen is alive. Its scope closes, destroying it,
        // before any source or grid exists.
        db::ControlsFrozen frozen(*ds);
        for (int i = 0; i < 100000; ++i) {
            ds->append();
            ds->field(0)->setValue(i);
            ds->field(1)->setValue(QString::number(i));
            ds->post();
        }
        ds->first();
    }
    db::DataSource source(nullptr, ds.get());
    DBGrid grid;
    grid.resize(400, 300);
    grid.setDataSource(&source);
    grid.show();
    QApplication::processEvents();
    ASSERT_EQ(grid.model()->rowCount(), 100000);
    ds->last();
    QApplication::processEvents();
    QTableView* v = grid.view();
    EXPECT_EQ(v->currentIndex().row(), 99999);
    // The row's top and bottom must both lie within the viewport, which shows the view scrolled to
    // it.
    const int y = v->rowViewportPosition(99999);
    EXPECT_GE(y, 0);
    EXPECT_LE(y + v->rowHeight(99999), v->viewport()->height());
    // The last row's text matches its number, so the model reads the right record at the far end.
    EXPECT_EQ(v->model()->index(99999, 0).data().toString(), "99999");
}

} // namespace
