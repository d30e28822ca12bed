// Pieces of the main window that need no database: module file lookup, the frame's geometry, the
// system menu, the search box and the side-bar switch, the tab row that outgrows the bar, and a picture
// of the window.
#include "AssemblyFileLocator.h"
#include "FrameGeometry.h"
#include "ShellFixture.h"
#include "TSysTab.h"
#include "TdlgSysMenus.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSet>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>
#include <memory>

namespace {

// Four empty files are created. Two spellings of steward and Patron sit inside Assembly, and
// Evil.ass sits in the folder above, so an id that climbs out of Assembly would find a real file.
TEST(AssemblyFileLocatorTest, OnlyPlainNamesInsideTheAssemblyFolder) {
    QTemporaryDir dir;
    QDir root(dir.path());
    root.mkpath(QStringLiteral("Assembly"));
    for (const char* name :
         {"Assembly/Patron.ass", "Assembly/steward.ass", "Assembly/STEWARD.ass", "Evil.ass"}) {
        QFile f(root.filePath(QLatin1String(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    struct Case {
        const char* id;
        const char* file; // below the program folder; empty when none is found
    };
    // Each id is looked up in the temporary program folder. The expected result is the absolute
    // path of the listed file, or an empty string when no file may match.
    const Case cases[] = {
        {"Patron", "Assembly/Patron.ass"},
        {"PATRON", "Assembly/Patron.ass"},   // matched without regard to case
        {"STEWARD", "Assembly/STEWARD.ass"}, // the exact spelling wins
        {"Steward", "Assembly/STEWARD.ass"}, // else the first in name order
        {"../Evil", ""},                     // no path leads out of the folder
        {"..", ""},
        {"Assembly/Patron", ""},
        {"Patron.ass", ""},
        {"", ""},
        {"中文", ""},
        {"Basis", ""},
    };
    for (const Case& c : cases) {
        // An empty file entry gives an empty QString, so any path returned for a refused id fails
        // the comparison.
        const QString expected =
            *c.file ? QFileInfo(root.filePath(QLatin1String(c.file))).absoluteFilePath() : QString();
        EXPECT_EQ(AssemblyFileLocator::Find(dir.path(), QString::fromUtf8(c.id)), expected) << c.id;
    }
}

// More function windows than the bar holds: every tab stays reachable by the arrows, the wheel and
// the keys, and the current tab is always shown whole inside the room left of the arrows.
class TabRowTest : public ::testing::Test {
protected:
    void SetUp() override {
        host = std::make_unique<QWidget>();
        // At 700 pixels wide the fifteen tabs outgrow the host, which is what brings up the scroll
        // arrows.
        host->resize(700, TSysTab::kTabHeight);
        dock = new QWidget(host.get());
        // The dock stays hidden here even though the tab forms are its children; the focus test
        // shows it when it needs visible forms.
        dock->hide();
        tabs = new TSysTab(host.get());
        tabs->SetDockPanel(dock);
        // Captions are zero-padded to two digits and ids run from 90001 to 90015. The first test
        // expects the tab added last to be current.
        for (int i = 1; i <= kCount; ++i)
            tabs->AddTab(QStringLiteral("功能窗口%1").arg(i, 2, 10, QLatin1Char('0')), 90000 + i,
                         new QWidget(dock));
        host->show();
        host->activateWindow();
        // The keyboard tests need an active window, so setup fails here if the host never becomes
        // active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(host.get()));
    }
    // The tab at that position shows whole between the fixed controls and the arrows.
    bool ShownWhole(int index) const {
        // A tab counts as whole when its panel starts at or right of kFirstTabLeft and its right
        // edge lies strictly left of the left arrow. QRect::right is left + width - 1, so a panel
        // ending one pixel before the arrow still qualifies.
        const QRect r = tabs->Tabs()[size_t(index)].Panel->geometry();
        return tabs->IsShown(index) && r.left() >= TSysTab::kFirstTabLeft &&
               r.right() < tabs->ScrollLeftButton()->geometry().left();
    }
    // Counts the tabs IsShown reports, whether or not they are whole.
    int ShownCount() const {
        int n = 0;
        for (int i = 0; i < kCount; ++i)
            n += tabs->IsShown(i) ? 1 : 0;
        return n;
    }

    static constexpr int kCount = 15;
    std::unique_ptr<QWidget> host;
    QWidget* dock = nullptr;
    TSysTab* tabs = nullptr;
};

TEST_F(TabRowTest, KeysGoRoundEveryTabAndScrollItIntoView) {
    ASSERT_TRUE(tabs->ScrollLeftButton()->isVisible());
    ASSERT_LT(ShownCount(), kCount) << "the row is wider than the bar";
    EXPECT_EQ(tabs->CurrentIndex(), kCount - 1);
    EXPECT_TRUE(ShownWhole(kCount - 1)) << "the tab just opened is shown";
    // Each entry is one key chord and the direction it must move the current tab. Ctrl+Shift is
    // sent both with Key_Backtab and with Key_Tab, and both must step backward.
    const struct {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int step;
    } keys[] = {
        {"Ctrl+Tab", Qt::Key_Tab, Qt::ControlModifier, 1},
        {"Ctrl+PgDown", Qt::Key_PageDown, Qt::ControlModifier, 1},
        {"Ctrl+Shift+Tab", Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, -1},
        // as X11 reports it to the shortcuts
        {"Ctrl+Shift+Tab as Tab with Shift", Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier, -1},
        {"Ctrl+PgUp", Qt::Key_PageUp, Qt::ControlModifier, -1}};
    for (const auto& k : keys) {
        SCOPED_TRACE(k.name);
        QSet<int> reached;
        // With a step of ±1, fifteen presses from any start visit every index once; the reached
        // set checks this after the loop.
        for (int press = 0; press < kCount; ++press) {
            // The double modulo keeps the index in 0..14 when stepping back from 0. In C++, (0 -
            // 1) % 15 is -1, adding 15 gives 14, and % 15 leaves 14. Stepping forward from 14
            // gives 15 % 15 = 0.
            const int expected = ((tabs->CurrentIndex() + k.step) % kCount + kCount) % kCount;
            QTest::keyClick(host.get(), k.key, k.modifiers);
            ASSERT_EQ(tabs->CurrentIndex(), expected) << "press " << press;
            EXPECT_TRUE(ShownWhole(expected)) << "tab " << expected;
            // The current tab's form must also be visible within the dock, not only selected in
            // the row.
            EXPECT_TRUE(tabs->Tabs()[size_t(expected)].Form->isVisibleTo(dock));
            reached.insert(expected);
        }
        EXPECT_EQ(reached.size(), kCount) << "every tab reached";
    }
}

// The keys go round the tabs from whatever holds the focus in the function window shown: a list's
// grid and a filter field use Tab and Backtab themselves, yet with Ctrl they are the tab row's.
TEST_F(TabRowTest, KeysGoRoundFromAGridAFilterFieldAndNothing) {
    // Enlarging the host and showing the dock below the tab row makes the forms visible, so
    // widgets inside a form can take focus.
    host->resize(900, 400);
    dock->setGeometry(0, TSysTab::kTabHeight, 900, 370);
    dock->show();
    // Index 5 has neighbours on both sides, so current + step is the expected index for either
    // direction.
    const int current = 5;
    QWidget* form = tabs->Tabs()[size_t(current)].Form;
    auto* filter = new QLineEdit(form);
    auto* grid = new QTableWidget(3, 3, form);
    grid->move(0, 40);
    // Cell (1,1) is made current so the later checks reveal whether the grid itself consumed the
    // chord and moved its cell.
    grid->setCurrentCell(1, 1);
    enum class Holder { Grid, Filter, Nothing };
    const struct {
        const char* name;
        Holder holder;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int step;
    } cases[] = {
        {"grid, Ctrl+Shift+Tab", Holder::Grid, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, -1},
        {"grid, Ctrl+Shift+Tab as Tab with Shift", Holder::Grid, Qt::Key_Tab,
         Qt::ControlModifier | Qt::ShiftModifier, -1},
        {"grid, Ctrl+Tab", Holder::Grid, Qt::Key_Tab, Qt::ControlModifier, 1},
        {"filter, Ctrl+Shift+Tab", Holder::Filter, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier,
         -1},
        {"filter, Ctrl+Shift+Tab as Tab with Shift", Holder::Filter, Qt::Key_Tab,
         Qt::ControlModifier | Qt::ShiftModifier, -1},
        {"nothing, Ctrl+Shift+Tab", Holder::Nothing, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier,
         -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case restarts from tab 5 because the previous case moved the current tab.
        tabs->Activate(current);
        ASSERT_TRUE(form->isVisible());
        // The Nothing case also takes the filter here; its focus is cleared right after, leaving
        // the application with no focus widget.
        QWidget* holder = c.holder == Holder::Grid ? static_cast<QWidget*>(grid) : filter;
        holder->setFocus();
        if (c.holder == Holder::Nothing)
            holder->clearFocus();
        QApplication::processEvents();
        QWidget* focus = QApplication::focusWidget();
        ASSERT_EQ(focus, c.holder == Holder::Nothing ? nullptr : holder);
        // With no focus widget the chord is sent to the host.
        QTest::keyClick(focus ? focus : host.get(), c.key, c.modifiers);
        EXPECT_EQ(tabs->CurrentIndex(), current + c.step);
        EXPECT_EQ(grid->currentRow(), 1) << "the grid's cell stays";
        EXPECT_EQ(grid->currentColumn(), 1);
    }
}

TEST_F(TabRowTest, ArrowsAndTheWheelScrollToBothEnds) {
    QToolButton* left = tabs->ScrollLeftButton();
    QToolButton* right = tabs->ScrollRightButton();
    // Right after setup the last tab is current and shown, so nothing lies beyond it on the right.
    EXPECT_FALSE(right->isEnabled()) << "the last tab is shown, nothing more at the right";
    // guard caps the clicks at kCount, so an arrow that never disables cannot loop forever.
    for (int guard = 0; left->isEnabled() && guard < kCount; ++guard)
        QTest::mouseClick(left, Qt::LeftButton);
    EXPECT_FALSE(left->isEnabled());
    EXPECT_EQ(tabs->FirstShown(), 0);
    EXPECT_EQ(tabs->Tabs()[0].Panel->x(), TSysTab::kFirstTabLeft);
    EXPECT_TRUE(right->isEnabled());
    for (int guard = 0; right->isEnabled() && guard < kCount; ++guard)
        QTest::mouseClick(right, Qt::LeftButton);
    EXPECT_FALSE(right->isEnabled());
    EXPECT_TRUE(ShownWhole(kCount - 1));
    EXPECT_EQ(tabs->CurrentIndex(), kCount - 1) << "scrolling activates nothing";

    // The wheel over a tab: up scrolls left, down scrolls right.
    auto wheel = [&](int turn) {
        // The event goes to the pnlClick child of the first shown tab, at its centre, with a
        // vertical angle delta of turn; 120 is one standard notch.
        auto* over =
            tabs->Tabs()[size_t(tabs->FirstShown())].Panel->findChild<QWidget*>(QStringLiteral("pnlClick"));
        const QPointF at(over->width() / 2.0, over->height() / 2.0);
        QWheelEvent event(at, over->mapToGlobal(at), QPoint(), QPoint(0, turn), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(over, &event);
    };
    const int first = tabs->FirstShown();
    wheel(120);
    // One notch up moves the first shown tab one place left, and one notch down moves it back.
    EXPECT_EQ(tabs->FirstShown(), first - 1);
    wheel(-120);
    EXPECT_EQ(tabs->FirstShown(), first);
    // A click on a tab scrolled into view activates it.
    for (int guard = 0; left->isEnabled() && guard < kCount; ++guard)
        wheel(120);
    // After wheeling fully left, tab 1 is in view. The click makes it current, whereas scrolling
    // alone changed nothing.
    QTest::mouseClick(tabs->Tabs()[1].Panel->findChild<QWidget*>(QStringLiteral("pnlClick")), Qt::LeftButton);
    EXPECT_EQ(tabs->CurrentIndex(), 1);
}

TEST_F(TabRowTest, AWideEnoughBarShowsEveryTabWithoutArrows) {
    // The panel widths add up to the row's full width. The host is made 10 pixels wider than
    // kFirstTabLeft plus that sum, so every tab fits.
    int total = 0;
    for (const TSysTab::Entry& e : tabs->Tabs())
        total += e.Panel->width();
    host->resize(TSysTab::kFirstTabLeft + total + 10, TSysTab::kTabHeight);
    EXPECT_EQ(ShownCount(), kCount);
    EXPECT_FALSE(tabs->ScrollLeftButton()->isVisible());
    int left = TSysTab::kFirstTabLeft;
    // The panels are laid out with no gaps: each starts where the previous one ends.
    for (const TSysTab::Entry& e : tabs->Tabs()) {
        EXPECT_EQ(e.Panel->x(), left);
        left += e.Panel->width();
    }
    // Narrowed again, the current tab stays in view.
    tabs->Activate(3);
    // Narrowing to 500 pixels must keep tab 3, the current tab, whole and bring the arrows back.
    host->resize(500, TSysTab::kTabHeight);
    EXPECT_TRUE(ShownWhole(3));
    EXPECT_TRUE(tabs->ScrollLeftButton()->isVisible());
}

TEST(FrameGeometryTest, SizingZonesInTheirOrder) {
    const QSize w(1000, 700);
    struct Case {
        QPoint p;
        FrameGeometry::Zone zone;
    };
    using Z = FrameGeometry::Zone;
    // The window is 1000 by 700. (0,0) lies on two edges yet reports the corner. (990,690) is
    // BottomRight but (989,689) is None, so at this size the bottom-right zone begins at x 990 and
    // y 690.
    const Case cases[] = {
        {{0, 0}, Z::TopLeft},         {{4, 4}, Z::TopLeft},    {{995, 695}, Z::BottomRight},
        {{990, 690}, Z::BottomRight}, {{998, 2}, Z::TopRight}, {{2, 698}, Z::BottomLeft},
        {{500, 0}, Z::Top},           {{0, 300}, Z::Left},     {{999, 300}, Z::Right},
        {{500, 699}, Z::Bottom},      {{500, 300}, Z::None},   {{989, 689}, Z::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FrameGeometry::HitTest(c.p, w), c.zone) << c.p.x() << "," << c.p.y();
    // Edges turns a zone into Qt edge flags: BottomRight sets both bottom and right, and None
    // gives the empty set.
    EXPECT_EQ(FrameGeometry::Edges(Z::BottomRight), Qt::BottomEdge | Qt::RightEdge);
    EXPECT_EQ(FrameGeometry::Edges(Z::None), Qt::Edges());
}

TEST(FrameGeometryTest, RestoredWindowAtTheScreenEdgeIsCentred) {
    const QRect screen(0, 0, 1920, 1080);
    // A window at the top-left corner is centred: x = (1920 - 960) / 2 = 480 and y = (1080 - 640)
    // / 2 = 220.
    EXPECT_EQ(FrameGeometry::RestoredPlace(QRect(0, 0, 960, 640), screen), QRect(480, 220, 960, 640));
    // Only the coordinate at the screen edge moves: x 100 is kept while y 0 becomes 220.
    EXPECT_EQ(FrameGeometry::RestoredPlace(QRect(100, 0, 960, 640), screen), QRect(100, 220, 960, 640));
    // Away from both edges the rectangle comes back unchanged.
    EXPECT_EQ(FrameGeometry::RestoredPlace(QRect(100, 50, 960, 640), screen), QRect(100, 50, 960, 640));
}

TEST(SysMenusTest, GroupFiveIsCurrentAndOtherGroupsHaveNoItems) {
    // The second round on a fresh menu shows that hovering in one instance does not carry over:
    // the next menu starts at group 5 again.
    for (int round = 0; round < 2; ++round) {
        auto* menu = new TdlgSysMenus;
        EXPECT_EQ(menu->CurrentGroup(), 5);
        // Group 5's first column holds sixteen items beginning with 预约登记, the second holds five,
        // and the third is empty.
        EXPECT_EQ(menu->ColumnItems(0).size(), 16);
        EXPECT_EQ(menu->ColumnItems(0).first(), QStringLiteral("预约登记"));
        EXPECT_EQ(menu->ColumnItems(1),
                  (QStringList{QStringLiteral("发卡失效-次数预警"), QStringLiteral("发卡失效-时间预警"),
                               QStringLiteral("客户流失"), QStringLiteral("前台营业日报表"),
                               QStringLiteral("前台卡营业报表")}));
        EXPECT_TRUE(menu->ColumnItems(2).isEmpty());
        // Hovering 库存管理 makes it current and empties the item columns.
        QEvent enter(QEvent::Enter);
        // Entering the label lblGroup1 makes group 1 current and leaves column 0 empty.
        QApplication::sendEvent(menu->findChild<QLabel*>(QStringLiteral("lblGroup1")), &enter);
        EXPECT_EQ(menu->CurrentGroup(), 1);
        EXPECT_TRUE(menu->ColumnItems(0).isEmpty());
        EXPECT_EQ(TdlgSysMenus::GroupCaption(3), QStringLiteral("库存管理"));
        EXPECT_EQ(TdlgSysMenus::GroupCaption(13), QStringLiteral("供应链管理"));
        // The menu has no parent, so each round deletes it explicitly.
        delete menu;
    }
}

// Runs once per engine listed at the end of the file; each test logs in with the default
// non-manager session.
class MainFrameTest : public ShellFixture {};

TEST_P(MainFrameTest, SearchBoxKeepsTypedTextAndShowsThePlaceholderWhenEmpty) {
    Login();
    auto* search = window->findChild<QLineEdit*>(QStringLiteral("edtSearch"));
    auto* hidden = window->findChild<QLineEdit*>(QStringLiteral("edtHidden"));
    ASSERT_NE(search, nullptr);
    // Before the field has focus, its text is the placeholder itself, drawn in grey 180,180,180.
    EXPECT_EQ(search->text(), window->SearchPlaceholder());
    EXPECT_EQ(search->palette().color(QPalette::Text), QColor(180, 180, 180));
    window->show();
    // The window is shown and made active first, since focus changes produce focus events only in
    // an active window.
    QApplication::setActiveWindow(window.get());
    search->setFocus();
    QApplication::processEvents();
    // Gaining focus empties the placeholder text.
    EXPECT_TRUE(search->text().isEmpty());
    QTest::keyClicks(search, QStringLiteral("abc"));
    // Typed text must survive moving focus to edtHidden.
    hidden->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(search->text(), QStringLiteral("abc"));
    search->setFocus();
    // Clearing the field and then leaving it brings back the placeholder text and its grey colour.
    search->clear();
    hidden->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(search->text(), window->SearchPlaceholder());
    EXPECT_EQ(search->palette().color(QPalette::Text), QColor(180, 180, 180));
}

TEST_P(MainFrameTest, SidebarSwitchTogglesItsHint) {
    Login();
    QWidget* sidebar = window->findChild<QWidget*>(QStringLiteral("pnlSidebar"));
    QWidget* button = window->findChild<QWidget*>(QStringLiteral("btnSidebar"));
    EXPECT_EQ(button->toolTip(), QStringLiteral("隐藏常用功能收藏栏"));
    // Each toggle flips whether pnlSidebar is hidden and swaps btnSidebar's tooltip between the
    // hide hint and the show hint.
    window->ToggleSidebar();
    EXPECT_TRUE(sidebar->isHidden());
    EXPECT_EQ(button->toolTip(), QStringLiteral("显示常用功能收藏栏"));
    window->ToggleSidebar();
    EXPECT_FALSE(sidebar->isHidden());
    EXPECT_EQ(button->toolTip(), QStringLiteral("隐藏常用功能收藏栏"));
}

TEST_P(MainFrameTest, ShortcutsCarryTheirFunctionsAndTheFrameKeepsItsMinimumSize) {
    Login();
    // Each button's Tag property carries the module id it opens.
    const std::pair<const char*, int> shortcuts[] = {{"btnMenu", 40001},
                                                     {"btnSide2", 40002},
                                                     {"btnSide3", 20003},
                                                     {"btnSide4", 20002},
                                                     {"btnSide5", 50003}};
    for (const auto& [name, tag] : shortcuts)
        EXPECT_EQ(window->findChild<QWidget*>(QLatin1String(name))->property("Tag").toInt(), tag) << name;
    EXPECT_EQ(window->minimumSize(), QSize(960, 640));
    // The add-shortcut image asks for a function no module registers.
    TakeBoxes();
    // No module registers 10016, so exactly one box with the not-found-or-disabled text is
    // expected.
    window->OpenModule(10016, QString());
    EXPECT_EQ(TakeBoxes(),
              std::vector<QString>{QStringLiteral("该业务功能不存在，或已经被停用，无法打开该功能！")});
}

TEST_P(MainFrameTest, WindowAfterLoginPaintsItsFrame) {
    Login();
    // 92001 is a probe window from the test module, and CLERK has a rights row for it, so a
    // function tab is open when the picture is taken.
    window->OpenModule(92001, QString());
    window->showNormal();
    window->resize(1200, 760);
    QApplication::processEvents();
    const QImage picture = window->grab().toImage();
    // When VT_SHELL_SCREENSHOT names a file, the picture is also saved there.
    if (!qEnvironmentVariableIsEmpty("VT_SHELL_SCREENSHOT"))
        picture.save(qEnvironmentVariable("VT_SHELL_SCREENSHOT"));
    // A pixel on the top row and border pixels at the bottom-left and on the right edge are
    // compared exactly against fixed colours.
    EXPECT_EQ(picture.pixelColor(10, 0), QColor(4, 122, 193));
    EXPECT_EQ(picture.pixelColor(0, picture.height() - 1), QColor(181, 188, 196));
    EXPECT_EQ(picture.pixelColor(picture.width() - 1, 200), QColor(181, 188, 196));
}

// engineName turns each engine into the suffix of the test name.
INSTANTIATE_TEST_SUITE_P(Engines, MainFrameTest, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);

} // namespace
