/*
 * Tests the browser control through its public surface: reading function IDs from link texts,
 * clicking links in a page loaded from a temporary folder, fetching "skin:" images through the
 * SkinImages provider, and turning the border style and Ctl3D into a QFrame shape and shadow. The
 * link tests send real mouse clicks to the viewport, so each widget is sized and shown before any
 * link is clicked. A subclass counts RecreateWnd calls to check that setting an unchanged border
 * style does not rebuild the frame.
 */
#include "TvtWebBrowser.h"

#include <QApplication>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <gtest/gtest.h>

// One expectation: whether the text counts as a function link and, if it does, the ID that is
// written out.
struct LinkCase {
    const char* link;
    bool function;
    int id;
};

class FunctionLinkTest : public ::testing::TestWithParam<LinkCase> {};

TEST_P(FunctionLinkTest, ReadsTheFunctionIDAfterThePrefix) {
    const LinkCase c = GetParam();
    // Starting at -1 shows when a function link never writes the ID; for non-function cases the id
    // field is not compared at all.
    int id = -1;
    EXPECT_EQ(TvtWebBrowser::FunctionLinkID(QString::fromLatin1(c.link), &id), c.function) << c.link;
    if (c.function) {
        EXPECT_EQ(id, c.id) << c.link;
    }
}

// An empty or non-numeric tail such as "MDID:" or "MDID:20x" still counts as a function link, with
// ID 0; without the colon ("MDID20001") the text is not one.
INSTANTIATE_TEST_SUITE_P(Links, FunctionLinkTest,
                         ::testing::Values(LinkCase{"MDID:20001", true, 20001},
                                           LinkCase{"mdid:20001", true, 20001},
                                           LinkCase{"MdId:40002", true, 40002},
                                           // the prefix elsewhere than at the start: function 0
                                           LinkCase{"xMDID:20001", true, 0},
                                           LinkCase{"file:///menu/MDID:20001", true, 0},
                                           LinkCase{"MDID:", true, 0}, LinkCase{"MDID:20x", true, 0},
                                           LinkCase{"main_2.html", false, 0}, LinkCase{"MDID20001", false, 0},
                                           LinkCase{"https://example.com/", false, 0}));

namespace {

class MenuPage : public ::testing::Test {
protected:
    // Writes both pages into the temporary folder and then loads the first, so the relative link
    // to main_2.html resolves inside the same folder.
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        // The two function links use different cases of the prefix; the third link is an ordinary
        // relative link.
        write(QStringLiteral("main_1.html"), "<html><body><p><a href=\"MDID:20001\">客户会员登记</a></p>"
                                             "<p><a href=\"mdid:20020\">客户回访</a></p>"
                                             "<p><a href=\"main_2.html\">更多</a></p></body></html>");
        write(QStringLiteral("main_2.html"), "<html><body><p>第二页</p></body></html>");
        browser_.resize(400, 300);
        browser_.show();
        browser_.Navigate(dir_.filePath(QStringLiteral("main_1.html")));
    }

    void write(const QString& name, const char* html) {
        QFile f(dir_.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(html);
    }

    // Clicks the link whose text is caption, as a user would.
    void clickLink(const QString& caption) {
        // A fragment matches only when its whole text equals caption, so the caption must be the
        // complete text of a link that forms its own fragment.
        QTextDocument* doc = browser_.document();
        for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment fragment = it.fragment();
                if (fragment.text() != caption)
                    continue;
                QTextCursor cursor(doc);
                // One past the fragment's start puts the cursor inside the first character, so the
                // click lands on the link and not on the boundary before it.
                cursor.setPosition(fragment.position() + 1);
                const QPoint at = browser_.cursorRect(cursor).center();
                QTest::mouseClick(browser_.viewport(), Qt::LeftButton, {}, at);
                return;
            }
        }
        // Records a failure without aborting, so the calling test still runs its other checks.
        ADD_FAILURE() << "no link " << caption.toStdString();
    }

    QTemporaryDir dir_;
    TvtWebBrowser browser_;
};

} // namespace

// Both function links emit the signal in click order with their IDs, and the source URL does not
// change, so the control does not navigate for them.
TEST_F(MenuPage, FunctionLinkOpensTheFunctionAndStaysOnThePage) {
    QSignalSpy opened(&browser_, &TvtWebBrowser::FunctionLinkClicked);
    const QUrl page = browser_.source();
    clickLink(QStringLiteral("客户会员登记"));
    clickLink(QStringLiteral("客户回访"));
    ASSERT_EQ(opened.count(), 2);
    EXPECT_EQ(opened.at(0).at(0).toInt(), 20001);
    EXPECT_EQ(opened.at(1).at(0).toInt(), 20020);
    EXPECT_EQ(browser_.source(), page);
}

// An ordinary link emits nothing and is loaded as a local-file URL, and its page text replaces the
// menu.
TEST_F(MenuPage, OtherLinkIsFollowedInsideTheControl) {
    QSignalSpy opened(&browser_, &TvtWebBrowser::FunctionLinkClicked);
    clickLink(QStringLiteral("更多"));
    EXPECT_EQ(opened.count(), 0);
    EXPECT_EQ(browser_.source(), QUrl::fromLocalFile(dir_.filePath(QStringLiteral("main_2.html"))));
    EXPECT_TRUE(browser_.toPlainText().contains(QStringLiteral("第二页")));
}

// The provider is asked for every skin: name, including one it cannot supply and answers with a
// null pixmap; only the supplied picture is checked as a document resource.
TEST(TvtWebBrowserImages, SkinPicturesComeFromTheProvider) {
    TvtWebBrowser browser;
    QStringList asked;
    browser.SkinImages = [&](const QString& name) {
        asked << name;
        QPixmap p(48, 48);
        p.fill(Qt::red);
        return name == QLatin1String("mendian") ? p : QPixmap();
    };
    browser.setHtml(QStringLiteral("<p><img src=\"skin:mendian\"><img src=\"skin:nothing\"></p>"));
    browser.resize(200, 100);
    browser.show();
    // Lets the shown widget lay out before the test looks at which names the provider was asked
    // for.
    QApplication::processEvents();
    EXPECT_TRUE(asked.contains(QStringLiteral("mendian")));
    EXPECT_TRUE(asked.contains(QStringLiteral("nothing")));
    const QVariant image =
        browser.document()->resource(QTextDocument::ImageResource, QUrl(QStringLiteral("skin:mendian")));
    EXPECT_TRUE(image.isValid());
}

namespace {

// Counts RecreateWnd calls and still calls the base, so the frame is rebuilt exactly as in the
// plain control.
class CountingBrowser : public TvtWebBrowser {
public:
    int rebuilds = 0;

protected:
    void RecreateWnd() override {
        ++rebuilds;
        TvtWebBrowser::RecreateWnd();
    }
};

} // namespace

// Setting bsSingle on a new control causes no rebuild; bsNone causes one and removes the frame;
// setting bsNone again causes no further rebuild.
TEST(TvtWebBrowserTest, BorderStyleRebuildsTheFrameOnlyWhenItChanges) {
    CountingBrowser browser;
    browser.SetBorderStyle(TvtWebBrowser::TBorderStyle::bsSingle); // the default
    EXPECT_EQ(browser.rebuilds, 0);
    browser.SetBorderStyle(TvtWebBrowser::TBorderStyle::bsNone);
    EXPECT_EQ(browser.rebuilds, 1);
    EXPECT_EQ(browser.frameShape(), QFrame::NoFrame);
    browser.SetBorderStyle(TvtWebBrowser::TBorderStyle::bsNone);
    EXPECT_EQ(browser.rebuilds, 1);
}

struct FrameCase {
    bool ctl3D;
    TvtWebBrowser::TBorderStyle style;
    QFrame::Shape shape;
    QFrame::Shadow shadow;
};

class BrowserFrameTest : public ::testing::TestWithParam<FrameCase> {};

TEST_P(BrowserFrameTest, BorderFollowsStyleAndCtl3D) {
    const FrameCase c = GetParam();
    TvtWebBrowser browser;
    // Ctl3D is set before the style; the shadow is compared only when a frame shape exists,
    // because with NoFrame no shadow is drawn.
    browser.SetCtl3D(c.ctl3D);
    browser.SetBorderStyle(c.style);
    EXPECT_EQ(browser.frameShape(), c.shape);
    if (c.shape != QFrame::NoFrame) {
        EXPECT_EQ(browser.frameShadow(), c.shadow);
    }
}

// Without Ctl3D a single border is a plain box, and bsNone gives no frame whatever Ctl3D is.
INSTANTIATE_TEST_SUITE_P(
    Frames, BrowserFrameTest,
    ::testing::Values(
        // A sunken client edge only with Ctl3D and a single border.
        FrameCase{true, TvtWebBrowser::TBorderStyle::bsSingle, QFrame::StyledPanel, QFrame::Sunken},
        FrameCase{false, TvtWebBrowser::TBorderStyle::bsSingle, QFrame::Box, QFrame::Plain},
        FrameCase{true, TvtWebBrowser::TBorderStyle::bsNone, QFrame::NoFrame, QFrame::Plain},
        FrameCase{false, TvtWebBrowser::TBorderStyle::bsNone, QFrame::NoFrame, QFrame::Plain}));
