// Pieces of the main window that need no database: module file lookup, the frame's geometry, the
// system menu, the search box and the side-bar switch, and a picture of the window.
#include "AssemblyFileLocator.h"
#include "FrameGeometry.h"
#include "ShellFixture.h"
#include "TdlgSysMenus.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

namespace {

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
        const QString expected =
            *c.file ? QFileInfo(root.filePath(QLatin1String(c.file))).absoluteFilePath() : QString();
        EXPECT_EQ(AssemblyFileLocator::Find(dir.path(), QString::fromUtf8(c.id)), expected) << c.id;
    }
}

TEST(FrameGeometryTest, SizingZonesInTheirOrder) {
    const QSize w(1000, 700);
    struct Case {
        QPoint p;
        FrameGeometry::Zone zone;
    };
    using Z = FrameGeometry::Zone;
    const Case cases[] = {
        {{0, 0}, Z::TopLeft},         {{4, 4}, Z::TopLeft},    {{995, 695}, Z::BottomRight},
        {{990, 690}, Z::BottomRight}, {{998, 2}, Z::TopRight}, {{2, 698}, Z::BottomLeft},
        {{500, 0}, Z::Top},           {{0, 300}, Z::Left},     {{999, 300}, Z::Right},
        {{500, 699}, Z::Bottom},      {{500, 300}, Z::None},   {{989, 689}, Z::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FrameGeometry::HitTest(c.p, w), c.zone) << c.p.x() << "," << c.p.y();
    EXPECT_EQ(FrameGeometry::Edges(Z::BottomRight), Qt::BottomEdge | Qt::RightEdge);
    EXPECT_EQ(FrameGeometry::Edges(Z::None), Qt::Edges());
}

TEST(FrameGeometryTest, RestoredWindowAtTheScreenEdgeIsCentred) {
    const QRect screen(0, 0, 1920, 1080);
    EXPECT_EQ(FrameGeometry::RestoredPlace(QRect(0, 0, 960, 640), screen), QRect(480, 220, 960, 640));
    EXPECT_EQ(FrameGeometry::RestoredPlace(QRect(100, 0, 960, 640), screen), QRect(100, 220, 960, 640));
    EXPECT_EQ(FrameGeometry::RestoredPlace(QRect(100, 50, 960, 640), screen), QRect(100, 50, 960, 640));
}

TEST(SysMenusTest, GroupFiveIsCurrentAndOtherGroupsHaveNoItems) {
    for (int round = 0; round < 2; ++round) {
        auto* menu = new TdlgSysMenus;
        EXPECT_EQ(menu->CurrentGroup(), 5);
        EXPECT_EQ(menu->ColumnItems(0).size(), 16);
        EXPECT_EQ(menu->ColumnItems(0).first(), QStringLiteral("预约登记"));
        EXPECT_EQ(menu->ColumnItems(1),
                  (QStringList{QStringLiteral("发卡失效-次数预警"), QStringLiteral("发卡失效-时间预警"),
                               QStringLiteral("客户流失"), QStringLiteral("前台营业日报表"),
                               QStringLiteral("前台卡营业报表")}));
        EXPECT_TRUE(menu->ColumnItems(2).isEmpty());
        // Hovering 库存管理 makes it current and empties the item columns.
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(menu->findChild<QLabel*>(QStringLiteral("lblGroup1")), &enter);
        EXPECT_EQ(menu->CurrentGroup(), 1);
        EXPECT_TRUE(menu->ColumnItems(0).isEmpty());
        EXPECT_EQ(TdlgSysMenus::GroupCaption(3), QStringLiteral("库存管理"));
        EXPECT_EQ(TdlgSysMenus::GroupCaption(13), QStringLiteral("供应链管理"));
        delete menu;
    }
}

class MainFrameTest : public ShellFixture {};

TEST_P(MainFrameTest, SearchBoxKeepsTypedTextAndShowsThePlaceholderWhenEmpty) {
    Login();
    auto* search = window->findChild<QLineEdit*>(QStringLiteral("edtSearch"));
    auto* hidden = window->findChild<QLineEdit*>(QStringLiteral("edtHidden"));
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(search->text(), window->SearchPlaceholder());
    EXPECT_EQ(search->palette().color(QPalette::Text), QColor(180, 180, 180));
    window->show();
    QApplication::setActiveWindow(window.get());
    search->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(search->text().isEmpty());
    QTest::keyClicks(search, QStringLiteral("abc"));
    hidden->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(search->text(), QStringLiteral("abc"));
    search->setFocus();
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
    window->ToggleSidebar();
    EXPECT_TRUE(sidebar->isHidden());
    EXPECT_EQ(button->toolTip(), QStringLiteral("显示常用功能收藏栏"));
    window->ToggleSidebar();
    EXPECT_FALSE(sidebar->isHidden());
    EXPECT_EQ(button->toolTip(), QStringLiteral("隐藏常用功能收藏栏"));
}

TEST_P(MainFrameTest, ShortcutsCarryTheirFunctionsAndTheFrameKeepsItsMinimumSize) {
    Login();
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
    window->OpenModule(10016, QString());
    EXPECT_EQ(TakeBoxes(),
              std::vector<QString>{QStringLiteral("该业务功能不存在，或已经被停用，无法打开该功能！")});
}

TEST_P(MainFrameTest, WindowAfterLoginPaintsItsFrame) {
    Login();
    window->OpenModule(92001, QString());
    window->showNormal();
    window->resize(1200, 760);
    QApplication::processEvents();
    const QImage picture = window->grab().toImage();
    if (!qEnvironmentVariableIsEmpty("VT_SHELL_SCREENSHOT"))
        picture.save(qEnvironmentVariable("VT_SHELL_SCREENSHOT"));
    EXPECT_EQ(picture.pixelColor(10, 0), QColor(4, 122, 193));
    EXPECT_EQ(picture.pixelColor(0, picture.height() - 1), QColor(181, 188, 196));
    EXPECT_EQ(picture.pixelColor(picture.width() - 1, 200), QColor(181, 188, 196));
}

INSTANTIATE_TEST_SUITE_P(Engines, MainFrameTest, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);

} // namespace
