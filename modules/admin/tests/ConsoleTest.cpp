// The home console: the shipped menu page names only registered functions, every window of the
// modules built so far is reachable from the page or a tile, and clicks open through the right
// check.
#include "StewardModuleFixture.h"
#include "TfrmModules.h"
#include "TvtWebBrowser.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

namespace {

class ConsoleTest : public StewardModuleFixture {
protected:
    void SetUp() override {
        StewardModuleFixture::SetUp();
        shell.assemblies = {module};
        // Every other module built, loaded as the shell loads it.
        for (const QString& file :
             QStringLiteral(VT_MODULE_FILES).split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
            auto library = std::make_unique<QLibrary>(file);
            ASSERT_TRUE(library->load()) << file.toStdString();
            auto* assembly = reinterpret_cast<TAssembly* (*)()>(library->resolve("GetAssembly"))();
            if (assembly == module)
                continue;
            assembly->Connection = &database->conn();
            assembly->CompID = kComp;
            others.push_back(assembly);
            libraries.push_back(std::move(library));
            shell.assemblies.push_back(assembly);
        }
    }
    void TearDown() override {
        // None when the engine is not configured and SetUp skipped the test.
        for (TAssembly* a : others)
            a->Connection = nullptr;
        StewardModuleFixture::TearDown();
    }
    const TAssemblyModule* FindAnywhere(int id) const {
        if (const TAssemblyModule* entry = module->FindModule(id))
            return entry;
        for (TAssembly* a : others)
            if (const TAssemblyModule* entry = a->FindModule(id))
                return entry;
        return nullptr;
    }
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
    std::vector<std::unique_ptr<QLibrary>> libraries;
    std::vector<TAssembly*> others;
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
    std::vector<TAssembly*> all = others;
    all.push_back(module);
    for (TAssembly* a : all)
        for (const auto& m : a->Modules)
            if (m->FormClass && !elsewhere.contains(m->ID)) {
                EXPECT_TRUE(reachable.contains(m->ID)) << m->ID << " " << m->Caption.toStdString();
            }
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
    ASSERT_EQ(tiles.size(), 9u);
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
