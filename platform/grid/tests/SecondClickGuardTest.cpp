#include "DBGrid.h"
#include "DBGridColumn.h"
#include "DBGridColumns.h"
#include "DataSetModel.h"
#include "OrdersData.h"

#include <QApplication>
#include <QStyleHints>
#include <QTableView>
#include <QVBoxLayout>
#include <QtTest/QTest>
#include <gtest/gtest.h>

using grid::DBGrid;

namespace {

// A window whose grid opens another list in its place, as a report's link opens a list in a new
// tab: the list then lies under the pointer. Its link cells (Qty) and its Name cells (a column the
// window handles itself, not drawn as a link) open the list; its Kind cells are links that act in
// place and open nothing.
class LinkWindow : public QWidget {
public:
    LinkWindow() {
        reportSource.setDataSet(reportData.get());
        listSource.setDataSet(listData.get());
        report.setDataSource(&reportSource);
        list.setDataSource(&listSource);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(&report);
        layout->addWidget(&list);
        list.hide();
        report.columns()->find("Qty")->setLink(true);
        report.columns()->find("Kind")->setLink(true);
        list.columns()->find("Qty")->setLink(true);
        QObject::connect(report.view(), &QTableView::clicked, this, [this](const QModelIndex& index) {
            const QString field = report.columns()->at(index.column())->fieldName();
            if (field == "Kind") {
                ++acts;
            } else if (field == "Qty" || field == "Name") {
                ++acts;
                report.hide();
                list.show();
            }
        });
        QObject::connect(report.view(), &QTableView::doubleClicked, this, [this] { ++reportDoubleClicks; });
        QObject::connect(list.view(), &QTableView::pressed, this, [this] { ++listPresses; });
        QObject::connect(list.view(), &QTableView::clicked, this, [this] { ++listClicks; });
        resize(640, 300);
    }

    std::unique_ptr<db::ClientDataSet> reportData = makeOrders(threeOrders());
    std::unique_ptr<db::ClientDataSet> listData = makeOrders(threeOrders());
    db::DataSource reportSource;
    db::DataSource listSource;
    DBGrid report;
    DBGrid list;
    int acts = 0;
    int reportDoubleClicks = 0;
    int listPresses = 0;
    int listClicks = 0;
};

// One click as the window system reports it, at `at` in the window, pressed at `stamp` and released
// a little later; Qt makes a double click of a press that follows another soon and near enough.
void Click(QWindow* window, QPoint at, int stamp) {
    const QPointF global = window->mapToGlobal(QPointF(at));
    qt_handleMouseEvent(window, at, global, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress,
                        Qt::NoModifier, stamp);
    qt_handleMouseEvent(window, at, global, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease,
                        Qt::NoModifier, stamp + 20);
    QApplication::processEvents();
}

struct ClickPairCase {
    const char* name;
    const char* firstField; // the cell of row 0 clicked first
    int rowsDown;           // the second click comes that many rows lower
    QPoint nudge;           // and moved that far
    int gap;                // from the first release to the second press, in milliseconds
    int acts;
    int listClicks;
    int reportDoubleClicks;
};

class SecondClickGuardTest : public ::testing::TestWithParam<ClickPairCase> {};

TEST_P(SecondClickGuardTest, AClickActsOnceAndTheSecondClickOfItsDoubleClickReachesNothing) {
    const ClickPairCase& c = GetParam();
    ASSERT_LT(50, QGuiApplication::styleHints()->mouseDoubleClickInterval());
    LinkWindow window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTableView* view = window.report.view();
    const QModelIndex cell = window.report.model()->index(0, window.report.columns()->indexOf(c.firstField));
    const QPoint at = view->viewport()->mapTo(&window, view->visualRect(cell).center());
    QWindow* handle = window.windowHandle();
    // Later than any click an earlier test made, so that the first click is a single one.
    const int start = QTest::lastMouseTimestamp + 10000;
    QTest::lastMouseTimestamp = start + 20000;

    Click(handle, at, start);
    const QPoint down(0, c.rowsDown * view->rowHeight(0));
    Click(handle, at + down + c.nudge, start + 20 + c.gap);

    EXPECT_EQ(window.acts, c.acts);
    EXPECT_EQ(window.listClicks, c.listClicks);
    EXPECT_EQ(window.listPresses, c.listClicks);
    EXPECT_EQ(window.reportDoubleClicks, c.reportDoubleClicks);

    // The guard is spent: the next click on the list reaches it.
    if (window.list.isVisible()) {
        Click(handle, at, start + 5000);
        EXPECT_EQ(window.listClicks, c.listClicks + 1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Clicks, SecondClickGuardTest,
    ::testing::Values(
        // The list the link opened lies under the pointer; the second click is the link's own.
        ClickPairCase{"DoubleClickOnALink", "Qty", 0, QPoint(0, 0), 50, 1, 0, 0},
        ClickPairCase{"DoubleClickOnALinkMovedAPixel", "Qty", 0, QPoint(1, 1), 50, 1, 0, 0},
        // A click of its own, later or elsewhere, is the clerk's click on the list.
        ClickPairCase{"ASecondClickLater", "Qty", 0, QPoint(0, 0), 2000, 1, 1, 0},
        ClickPairCase{"ASecondClickElsewhere", "Qty", 1, QPoint(0, 0), 50, 1, 1, 0},
        // A cell the window opens something from, link or not, and a link that opens nothing.
        ClickPairCase{"DoubleClickOnACellThatOpensTheList", "Name", 0, QPoint(0, 0), 50, 1, 0, 0},
        ClickPairCase{"DoubleClickOnALinkThatStays", "Kind", 0, QPoint(0, 0), 50, 1, 0, 0},
        // A cell that is no link and opens nothing: its double click is the grid's.
        ClickPairCase{"DoubleClickOnAPlainCell", "Price", 0, QPoint(0, 0), 50, 0, 0, 1}),
    [](const ::testing::TestParamInfo<ClickPairCase>& info) { return std::string(info.param.name); });

} // namespace
