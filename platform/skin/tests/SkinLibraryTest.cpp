/*
 * Checks SkinLibrary, which loads named images either from a compiled resource bundle, opened into
 * a path prefix, or from a plain folder. The bundle tests need bin/Skin/Facade.rcc beside the test
 * binary. They check that every name the windows request resolves and that button skins keep their
 * band layout. The folder tests build temporary PNGs and check case-insensitive lookup, the
 * rejection of paths and non-PNG files, and sorted name listing.
 */
#include "SkinLibrary.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using skin::SkinLibrary;

namespace {

// Opened once per test process in a function-local static, so every test shares one prefix; an
// empty prefix means the bundle did not open.
QString shippedBundle() {
    static const QString prefix =
        SkinLibrary::OpenBundle(SkinLibrary::BundlePath(QCoreApplication::applicationDirPath()));
    return prefix;
}

// Every name the windows load, spelled as they ask for it (the skin matches without case).
const char* const kNamesAskedFor[] = {
    // main window
    "MainControl", "BusinessReport", "Warning", "LockSystem", "Password", "SysOption", "message_count",
    "topleft", "logobak", "syslogo", "ReLogin", "search_bak", "SysSearch", "SysHelp", "SysMin", "SysMax",
    "SysClose", "hide_sidebar", "logo", "AddModule", "btn_SettleBill", "shuaka_xiao", "huiyuan_xiao",
    "btn_VipCard", "caigouruku_xiao", "btn_ButtonBack",
    // tabs
    "tab_left", "tab_center", "tab_right", "tab_left_hover", "tab_center_hover", "tab_right_hover",
    "tab_transparent", "tab_close",
    // login dialog and reminders
    "dialog_close_Edit", "dialog_Min_Edit", "CompID", "UserID2", "pwd2", "edit_bg", "dialog_close2",
    // framework windows and message boxes
    "dialog_close_edit", "dialog_close_error", "dialog_max_edit", "dialog_close1", "info", "error", "ask",
    "expand", "Expand_Shrink", "arrow_down", "arrow_red_left", "arrow_red_right", "gou", "more",
    "shadow_bottom",
    // customer care, workshop, base data
    "bg", "bl", "gd", "jt", "jy", "ly", "refresh", "arrow_gray", "SystemSet_Back", "SystemSet_back2",
    // administration
    "arrow_white_top", "caigoufukuan", "caigouhuizong", "caigoumingxi", "caigouruku", "caigoutuihuo",
    "cheliang", "chexing", "gongyingshang", "huiyuan", "kc_jiageguanli", "kc_kucundiaobo", "kc_kucuntiaojia",
    "kc_kucunzhuangtai", "kc_qichukucun", "kc_qitachuku", "kc_qitairuku", "mendian", "module", "on_off",
    "SaveSysSet", "shangpin", "sjzd", "yg", "yingfuzhangkuan", "yuangong",
    // button skins
    "vtButton", "vtButton_left", "vtButton_right", "vtButton_Right", "btnQuery"};

} // namespace

// Both the image and the pixmap are checked for each name, so a name that loads one way but not
// the other still fails.
TEST(SkinLibraryTest, ShippedBundleHoldsEveryNameTheWindowsAskFor) {
    const QString prefix = shippedBundle();
    ASSERT_FALSE(prefix.isEmpty()) << "bin/Skin/Facade.rcc is missing or unreadable";
    for (const char* name : kNamesAskedFor) {
        const QImage image = SkinLibrary::Image(prefix, QString::fromLatin1(name));
        EXPECT_FALSE(image.isNull()) << name;
        EXPECT_FALSE(SkinLibrary::Pixmap(prefix, QString::fromLatin1(name)).isNull()) << name;
    }
}

// Each button skin is 32x125: five 25-pixel-high state bands stacked vertically. The top-left
// pixel of every band must be the key colour (252,2,252), while the band's centre must not be; for
// state 2 the centre is (16, 2*25+12) = (16, 62).
TEST(SkinLibraryTest, ButtonSkinsHoldFiveStatesWithKeyedCorners) {
    const QString prefix = shippedBundle();
    for (const char* name : {"vtButton", "vtButton_left", "vtButton_right", "btnQuery"}) {
        const QImage skin = SkinLibrary::Image(prefix, QString::fromLatin1(name));
        ASSERT_EQ(skin.size(), QSize(32, 125)) << name;
        for (int state = 0; state < 5; ++state) {
            EXPECT_EQ(skin.pixelColor(0, state * 25), QColor(252, 2, 252)) << name << " state " << state;
            EXPECT_NE(skin.pixelColor(16, state * 25 + 12), QColor(252, 2, 252))
                << name << " state " << state;
        }
    }
}

// A folder spelled with a trailing separator must lead to the same bundle prefix as the one opened
// without it.
TEST(SkinLibraryTest, OpeningTheBundleTwiceGivesTheSamePrefix) {
    const QString bundle = SkinLibrary::BundlePath(QCoreApplication::applicationDirPath() + QLatin1Char('/'));
    EXPECT_EQ(SkinLibrary::OpenBundle(bundle), shippedBundle());
}

// A path that does not exist and a file whose contents are not a resource bundle both give an
// empty prefix.
TEST(SkinLibraryTest, MissingOrBrokenBundleDoesNotOpen) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    EXPECT_TRUE(SkinLibrary::OpenBundle(dir.filePath(QStringLiteral("Skin/Facade.rcc"))).isEmpty());
    QFile junk(dir.filePath(QStringLiteral("junk.rcc")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a resource bundle");
    junk.close();
    EXPECT_TRUE(SkinLibrary::OpenBundle(junk.fileName()).isEmpty());
}

// One lookup name, and whether the folder should give an image for it.
struct LookupCase {
    const char* name;
    bool found;
};

class SkinFolderTest : public ::testing::TestWithParam<LookupCase> {
protected:
    // Builds a folder holding Dialog_Close.png, upper.PNG with an uppercase extension,
    // sub/inner.png one level down and an empty readme.txt. All images are 10x8, so a hit can be
    // recognised by its size.
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        QImage red(10, 8, QImage::Format_ARGB32);
        red.fill(Qt::red);
        ASSERT_TRUE(red.save(dir_.filePath(QStringLiteral("Dialog_Close.png")), "PNG"));
        ASSERT_TRUE(red.save(dir_.filePath(QStringLiteral("upper.PNG")), "PNG"));
        ASSERT_TRUE(QDir(dir_.path()).mkdir(QStringLiteral("sub")));
        ASSERT_TRUE(red.save(dir_.filePath(QStringLiteral("sub/inner.png")), "PNG"));
        QFile notPng(dir_.filePath(QStringLiteral("readme.txt")));
        ASSERT_TRUE(notPng.open(QIODevice::WriteOnly));
    }
    QTemporaryDir dir_;
};

TEST_P(SkinFolderTest, LooksNamesUpWithoutCase) {
    const LookupCase c = GetParam();
    const QString name = QString::fromLatin1(c.name);
    // A folder given with or without its trailing separator.
    for (const QString& source : {dir_.path(), dir_.path() + QLatin1Char('/')}) {
        const QImage image = SkinLibrary::Image(source, name);
        EXPECT_EQ(!image.isNull(), c.found) << c.name;
        EXPECT_EQ(!SkinLibrary::FindFile(source, name).isEmpty(), c.found) << c.name;
        if (c.found) {
            // A hit must be the 10x8 image written in SetUp, not some other file.
            EXPECT_EQ(image.size(), QSize(10, 8));
        }
    }
}

// Case variants of both files must match. A name with no file, a non-PNG file, the empty name, a
// subfolder path with either separator and the parent-folder name must all miss.
INSTANTIATE_TEST_SUITE_P(Names, SkinFolderTest,
                         ::testing::Values(LookupCase{"Dialog_Close", true}, LookupCase{"dialog_close", true},
                                           LookupCase{"DIALOG_CLOSE", true}, LookupCase{"upper", true},
                                           LookupCase{"dialog_close2", false}, LookupCase{"readme", false},
                                           LookupCase{"", false}, LookupCase{"sub/inner", false},
                                           LookupCase{"..", false}, LookupCase{"sub\\inner", false}));

// An empty source and a folder that does not exist both find nothing instead of failing.
TEST(SkinLibraryTest, NoSourceFindsNothing) {
    EXPECT_TRUE(SkinLibrary::Image(QString(), QStringLiteral("info")).isNull());
    EXPECT_TRUE(
        SkinLibrary::Image(QDir::tempPath() + QStringLiteral("/vt-no-skin-here"), QStringLiteral("info"))
            .isNull());
    EXPECT_TRUE(SkinLibrary::Names(QString()).isEmpty());
}

// The extension is dropped from each name and matched in any case, and the result is sorted
// ignoring case, so "A" comes before "b" and "c".
TEST(SkinLibraryTest, NamesListsTheSourceSortedWithoutCase) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QImage dot(1, 1, QImage::Format_ARGB32);
    dot.fill(Qt::blue);
    for (const char* file : {"b.png", "A.png", "c.PNG"})
        ASSERT_TRUE(dot.save(dir.filePath(QString::fromLatin1(file)), "PNG"));
    EXPECT_EQ(SkinLibrary::Names(dir.path()), (QStringList{"A", "b", "c"}));
}
