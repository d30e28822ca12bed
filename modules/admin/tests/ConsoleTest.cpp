// The home console: the shipped menu page names only registered functions, every window of the
// modules built so far is reachable from the page or a tile, and clicks open through the right
// check.
#include "AllModulesFixture.h"
#include "TfrmModules.h"
#include "TvtWebBrowser.h"

#include <QFile>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QStackedWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <algorithm>
#include <map>

namespace {

class ConsoleTest : public AllModulesFixture {
protected:
    static QList<int> PageLinks() {
        QFile page(QStringLiteral(VT_MENU_PAGE));
        EXPECT_TRUE(page.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(page.readAll());
        QList<int> ids;
        static const QRegularExpression link(QStringLiteral("href=\"([^\"]*)\""));
        for (auto it = link.globalMatch(html); it.hasNext();) {
            const QString target = it.next().captured(1);
            int id = 0;
            if (TvtWebBrowser::FunctionLinkID(target, &id))
                ids << id;
        }
        return ids;
    }
};

TEST_P(ConsoleTest, EveryPageLinkNamesARegisteredWindow) {
    const QList<int> links = PageLinks();
    ASSERT_FALSE(links.isEmpty());
    for (const int id : links) {
        const TAssemblyModule* entry = FindAnywhere(id);
        ASSERT_NE(entry, nullptr) << id;
        EXPECT_NE(entry->FormClass, nullptr) << id;
    }
}

TEST_P(ConsoleTest, EveryWindowOfTheLoadedModulesIsReachable) {
    QSet<int> reachable;
    for (const int id : PageLinks())
        reachable.insert(id);
    for (const TfrmModules::Group& g : TfrmModules::Groups())
        for (const TfrmModules::Tile& t : g.tiles)
            reachable.insert(t.functionId);
    // The console itself is the page; the dictionary card opens from the windows that use it.
    const QSet<int> elsewhere{10007, 30002};
    for (TAssembly* a : All())
        for (const auto& m : a->Modules)
            if (m->FormClass && !elsewhere.contains(m->ID)) {
                EXPECT_TRUE(reachable.contains(m->ID)) << m->ID << " " << m->Caption.toStdString();
            }
}

// The menu page lists every function under its group's heading; the left bar's page of that group
// must hold each of them as a tile, so that a function is found where its group is. The menu's own
// headings (settlement, system) belong to no page of the left bar.
TEST_P(ConsoleTest, EveryFunctionOfAGroupIsOnItsPage) {
    const std::map<QString, const char*> pageOfHeading = {
        {QStringLiteral("消费结算"), nullptr},        {QStringLiteral("维修保养"), "维修保养管理"},
        {QStringLiteral("客户服务"), "客户会员管理"}, {QStringLiteral("顾客会员"), "客户会员管理"},
        {QStringLiteral("基础资料"), "基础资料"},     {QStringLiteral("库存管理"), "库存管理"},
        {QStringLiteral("采购与销售"), "采购管理"},   {QStringLiteral("报表"), "经营分析"},
        {QStringLiteral("会员分析"), "经营分析"},     {QStringLiteral("微信设置"), "基础资料"},
        {QStringLiteral("系统管理"), nullptr}};
    QFile page(QStringLiteral(VT_MENU_PAGE));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(page.readAll());
    static const QRegularExpression heading(QStringLiteral("<h2>([^<]*)</h2>"));
    static const QRegularExpression link(QStringLiteral("href=\"MDID:(\\d+)\""));
    int checked = 0;
    QList<QRegularExpressionMatch> headings;
    for (auto it = heading.globalMatch(html); it.hasNext();)
        headings << it.next();
    ASSERT_FALSE(headings.isEmpty());
    for (int h = 0; h < headings.size(); ++h) {
        const QString name = headings[h].captured(1);
        const auto where = pageOfHeading.find(name);
        ASSERT_NE(where, pageOfHeading.end()) << "a heading of no known group: " << name.toStdString();
        if (!where->second)
            continue;
        const auto group =
            std::find_if(TfrmModules::Groups().begin(), TfrmModules::Groups().end(),
                         [&](const TfrmModules::Group& g) { return qstrcmp(g.entry, where->second) == 0; });
        ASSERT_NE(group, TfrmModules::Groups().end()) << where->second;
        const qsizetype end = h + 1 < headings.size() ? headings[h + 1].capturedStart() : html.size();
        const QString block = html.mid(headings[h].capturedEnd(), end - headings[h].capturedEnd());
        for (auto it = link.globalMatch(block); it.hasNext();) {
            const int id = it.next().captured(1).toInt();
            const bool onPage = std::any_of(group->tiles.begin(), group->tiles.end(),
                                            [id](const TfrmModules::Tile& t) { return t.functionId == id; });
            EXPECT_TRUE(onPage) << id << " of " << name.toStdString() << " is not on the page "
                                << where->second;
            ++checked;
        }
    }
    EXPECT_GT(checked, 50);
}

// Clicks the link whose text is caption, as a user would.
void ClickLink(TvtWebBrowser* browser, const QString& caption) {
    QTextDocument* doc = browser->document();
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.text().contains(caption))
                continue;
            QTextCursor cursor(doc);
            cursor.setPosition(fragment.position() + fragment.text().indexOf(caption) + 1);
            browser->ensureCursorVisible();
            browser->setTextCursor(cursor);
            browser->ensureCursorVisible();
            QTest::mouseClick(browser->viewport(), Qt::LeftButton, {}, browser->cursorRect(cursor).center());
            return;
        }
    ADD_FAILURE() << "no link " << caption.toStdString();
}

TEST_P(ConsoleTest, LinksAndTilesOpenFunctionsThroughTheRightCheck) {
    TfrmModules console;
    console.resize(1200, 800);
    console.Browser->Navigate(QStringLiteral(VT_MENU_PAGE));
    console.show();
    QApplication::processEvents();
    EXPECT_EQ(console.SelectedGroup(), TfrmModules::kMenuGroup);
    EXPECT_TRUE(console.Browser->toPlainText().contains(QStringLiteral("数据字典")));
    if (GetParam() == db::Engine::SQLite)
        console.grab().save(QStringLiteral("/tmp/steward-console.png"));

    // A manager opens what a link names; the window appears offscreen.
    ClickLink(console.Browser, QStringLiteral("供应商维护"));
    ASSERT_EQ(shell.opened.size(), 1);
    EXPECT_EQ(shell.opened[0].first, 30008);
    ASSERT_EQ(shell.windows.size(), 1u);
    EXPECT_TRUE(shell.windows[0]->isVisible());

    // A tile of the base-data page.
    console.SelectGroup(0);
    QApplication::processEvents();
    const std::vector<QWidget*> tiles = console.TileAreas(0);
    ASSERT_GE(tiles.size(), 9u);
    EXPECT_EQ(tiles[1]->property("Tag").toInt(), 10002);
    QTest::mouseClick(tiles[1], Qt::LeftButton);
    ASSERT_EQ(shell.opened.size(), 2);
    EXPECT_EQ(shell.opened[1].first, 10002);
    EXPECT_EQ(shell.windows.back()->windowTitle(), QStringLiteral("门店管理"));

    // Without the right to use it, a user gets the right message and nothing opens.
    shell.values.insert(QStringLiteral("USERISMANAGER"), QStringLiteral("N"));
    shell.values.insert(QStringLiteral("MODULERIGHT:30001"), QStringLiteral("N"));
    boxes.clear();
    QTest::mouseClick(tiles[0], Qt::LeftButton);
    EXPECT_EQ(shell.opened.size(), 2);
    EXPECT_EQ(lastBox(), QStringLiteral("您没有运行该功能的权限！如果需要，请与管理联系开通该功能权限！"));
    shell.values.insert(QStringLiteral("MODULERIGHT:30001"), QStringLiteral("Y"));
    QTest::mouseClick(tiles[0], Qt::LeftButton);
    EXPECT_EQ(shell.opened.size(), 3);
}

// Docked in the shell, the console is the screen's width less the shell's side bar (52 pixels) and
// its frame; on a 1366- or 1440-pixel screen its menu page and tile pages fit without scrolling
// sideways.
TEST_P(ConsoleTest, EveryPageFitsTheConsoleOfA1366And1440PixelScreen) {
    for (const int screen : {1366, 1440}) {
        SCOPED_TRACE(screen);
        TfrmModules console;
        console.resize(screen - 52 - 8, 620);
        console.Browser->Navigate(QStringLiteral(VT_MENU_PAGE));
        console.show();
        for (int group = 0; group < int(TfrmModules::Groups().size()); ++group) {
            SCOPED_TRACE(group);
            console.SelectGroup(group);
            QApplication::processEvents();
            if (group == TfrmModules::kMenuGroup) {
                EXPECT_EQ(console.Browser->horizontalScrollBar()->maximum(), 0)
                    << "the page is " << console.Browser->document()->size().width() << " wide in "
                    << console.Browser->viewport()->width();
                continue;
            }
            auto* scroller =
                qobject_cast<QScrollArea*>(console.findChild<QStackedWidget*>()->currentWidget());
            ASSERT_NE(scroller, nullptr);
            EXPECT_EQ(scroller->horizontalScrollBar()->maximum(), 0);
            for (QWidget* tile : console.TileAreas(group)) {
                const QRect shown(tile->mapTo(scroller->viewport(), QPoint(0, 0)), tile->size());
                EXPECT_GE(shown.left(), 0);
                EXPECT_LE(shown.right(), scroller->viewport()->width());
            }
        }
    }
}

TEST_P(ConsoleTest, TheLeftBarSwitchesPages) {
    TfrmModules console;
    console.show();
    for (int i = 0; i < int(TfrmModules::Groups().size()); ++i) {
        QTest::mouseClick(console.GroupEntry(i), Qt::LeftButton);
        EXPECT_EQ(console.SelectedGroup(), i);
        EXPECT_EQ(int(console.TileAreas(i).size()), int(TfrmModules::Groups()[size_t(i)].tiles.size()));
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, ConsoleTest, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);

} // namespace
