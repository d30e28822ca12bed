/*
 * Uses GoogleTest to check TButtonGlyph, TGlyphList and the shared TGlyphCache. The tests cover
 * how a bitmap's shape sets the glyph count and how the bottom-left pixel sets transparency. They
 * also cover the disabled images, which column each state uses, and how state images and list
 * slots are reused. Change notifications and CalcButtonLayout's placement of glyph and caption are
 * checked too. The helpers build glyphs whose columns differ only in blue and fetch the cached
 * image of a state.
 */
#include "TButtonGlyph.h"

#include "TGlyphCache.h"
#include "TGlyphList.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <utility>

namespace {

// A glyph bitmap of n columns of size s x s on white; column i holds a black square with the
// blue level i * 60 so that columns can be told apart.
QImage columns(int n, int s = 16) {
    // RGB32 makes the filled white fully opaque, and white at the bottom-left becomes the
    // transparent colour; columns 0 to 3 get blue 0, 60, 120 and 180.
    QImage image(n * s, s, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int c = 0; c < n; ++c)
        for (int y = 4; y < 12; ++y)
            for (int x = 4; x < 12; ++x)
                image.setPixel(c * s + x, y, qRgb(0, 0, c * 60));
    return image;
}

QImage stateImage(TButtonGlyph& glyph, TButtonState state) {
    // CreateButtonGlyph returns a slot in the shared state list, or -1 when there is no glyph,
    // which gives a null image here.
    const int index = glyph.CreateButtonGlyph(state);
    return index < 0 ? QImage() : glyph.StateList()->Image(index);
}

} // namespace

struct ColumnCase {
    QSize size;
    int before; // number of glyphs set before the bitmap
    int expected;
};

class GlyphColumnsTest : public ::testing::TestWithParam<ColumnCase> {};

TEST_P(GlyphColumnsTest, BitmapShapeSetsTheNumberOfGlyphs) {
    const ColumnCase c = GetParam();
    TButtonGlyph glyph;
    glyph.SetNumGlyphs(c.before);
    QImage bitmap(c.size, QImage::Format_RGB32);
    bitmap.fill(Qt::white);
    glyph.SetGlyph(bitmap);
    EXPECT_EQ(glyph.NumGlyphs(), c.expected);
}

// The cases expect widths of two or four heights (32, 64) to give that many glyphs, a square
// bitmap and widths of five or six heights to give 1, and a width of 50, not a multiple of 16, to
// keep the count set before.
INSTANTIATE_TEST_SUITE_P(Shapes, GlyphColumnsTest,
                         ::testing::Values(ColumnCase{{64, 16}, 1, 4}, ColumnCase{{96, 16}, 3, 1},
                                           ColumnCase{{50, 16}, 2, 2}, ColumnCase{{50, 16}, 3, 3},
                                           ColumnCase{{32, 16}, 1, 2}, ColumnCase{{16, 16}, 4, 1},
                                           ColumnCase{{80, 16}, 1, 1}));

TEST(TButtonGlyphTest, TransparentColourIsTheBottomLeftPixelAndShowsTheFace) {
    TButtonGlyph glyph;
    // Before any bitmap the transparent colour reads (128, 128, 0); afterwards it is the bitmap's
    // bottom-left pixel, white, so the white border has alpha 0 while the square stays black.
    EXPECT_EQ(glyph.TransparentColor(), QColor(128, 128, 0));
    glyph.SetGlyph(columns(1));
    EXPECT_EQ(glyph.TransparentColor(), QColor(Qt::white));
    const QImage up = stateImage(glyph, TButtonState::Up);
    EXPECT_EQ(qAlpha(up.pixel(0, 0)), 0);
    EXPECT_EQ(up.pixelColor(8, 8), QColor(0, 0, 0));
}

TEST(TButtonGlyphTest, DisabledSingleColumnIsEmbossed) {
    TButtonGlyph glyph;
    glyph.SetGlyph(columns(1));
    // A single column has no disabled image of its own, so the glyph is embossed; the square
    // covers 4 to 11, and (12, 5) is one step down and right of its edge pixel (11, 4).
    const QImage disabled = stateImage(glyph, TButtonState::Disabled);
    const QPalette palette = QGuiApplication::palette();
    const QRgb highlight = palette.color(QPalette::Light).rgb();
    const QRgb shadow = palette.color(QPalette::Dark).rgb();
    EXPECT_EQ(disabled.pixel(4, 4), shadow); // the glyph's own pixels: shadow
    EXPECT_EQ(disabled.pixel(11, 11), shadow);
    EXPECT_EQ(disabled.pixel(12, 12), highlight); // one pixel down and right: highlight
    EXPECT_EQ(disabled.pixel(12, 5), highlight);
    EXPECT_EQ(qAlpha(disabled.pixel(2, 2)), 0); // the rest shows the face
}

TEST(TButtonGlyphTest, DisabledColumnIsRecolouredToTheSystemColours) {
    QImage bitmap(32, 16, QImage::Format_RGB32);
    // With two columns, the second (x 16 to 31) serves as the disabled image; its pixels at (19,
    // 3) and on land at (3, 3) and on in the result.
    bitmap.fill(QColor(0, 255, 0)); // transparent colour (bottom-left)
    bitmap.setPixelColor(16 + 3, 3, Qt::white);
    bitmap.setPixelColor(16 + 4, 4, QColor(128, 128, 128));
    bitmap.setPixelColor(16 + 5, 5, QColor(10, 20, 30));
    TButtonGlyph glyph;
    glyph.SetGlyph(bitmap);
    ASSERT_EQ(glyph.NumGlyphs(), 2);
    const QImage disabled = stateImage(glyph, TButtonState::Disabled);
    const QPalette palette = QGuiApplication::palette();
    EXPECT_EQ(disabled.pixel(3, 3), palette.color(QPalette::Light).rgb());
    EXPECT_EQ(disabled.pixel(4, 4), palette.color(QPalette::Dark).rgb());
    EXPECT_EQ(disabled.pixelColor(5, 5), QColor(10, 20, 30));
    EXPECT_EQ(qAlpha(disabled.pixel(0, 0)), 0);
}

TEST(TButtonGlyphTest, StatesUseTheirColumnsAndDownFallsBackToUpBelowThreeColumns) {
    TButtonGlyph two;
    two.SetGlyph(columns(2));
    // With fewer than three columns, Down shares Up's slot and Exclusive uses column 0. With four
    // columns, Down takes column 2 (blue 120) and Exclusive column 3 (blue 180).
    EXPECT_EQ(two.CreateButtonGlyph(TButtonState::Down), two.CreateButtonGlyph(TButtonState::Up));
    // Exclusive has no column of its own in a 2-column glyph: column 0.
    EXPECT_EQ(stateImage(two, TButtonState::Exclusive).pixelColor(8, 8), QColor(0, 0, 0));

    TButtonGlyph four;
    four.SetGlyph(columns(4));
    EXPECT_NE(four.CreateButtonGlyph(TButtonState::Down), four.CreateButtonGlyph(TButtonState::Up));
    EXPECT_EQ(stateImage(four, TButtonState::Down).pixelColor(8, 8), QColor(0, 0, 120));
    EXPECT_EQ(stateImage(four, TButtonState::Exclusive).pixelColor(8, 8), QColor(0, 0, 180));
}

TEST(TButtonGlyphTest, EmptyGlyphHasNoStateImage) {
    TButtonGlyph glyph;
    EXPECT_EQ(glyph.CreateButtonGlyph(TButtonState::Up), -1);
    EXPECT_EQ(glyph.StateList(), nullptr);
}

TEST(TButtonGlyphTest, PreparedStatesAreCacheHits) {
    TButtonGlyph glyph;
    glyph.SetGlyph(columns(1));
    // A second request for a prepared state returns the same slot and leaves the list's count
    // unchanged.
    const int first = glyph.CreateButtonGlyph(TButtonState::Up);
    TGlyphList* list = glyph.StateList();
    const int count = list->Count();
    EXPECT_EQ(glyph.CreateButtonGlyph(TButtonState::Up), first);
    EXPECT_EQ(list->Count(), count);
}

TEST(TButtonGlyphTest, GlyphsOfOneSizeShareAListThatGoesWithThem) {
    // Lists are shared by glyph size: a and b (16 x 16) share one and other (20 x 20) has its own,
    // so the cache holds 2 lists. The shared list holds a's Up plus b's Up and Disabled, 3 in all.
    // A list lives while any glyph uses it, and the cache is gone once its last list is.
    auto a = std::make_unique<TButtonGlyph>();
    auto b = std::make_unique<TButtonGlyph>();
    auto other = std::make_unique<TButtonGlyph>();
    a->SetGlyph(columns(1));
    b->SetGlyph(columns(2));
    other->SetGlyph(columns(1, 20));
    a->CreateButtonGlyph(TButtonState::Up);
    b->CreateButtonGlyph(TButtonState::Up);
    b->CreateButtonGlyph(TButtonState::Disabled);
    other->CreateButtonGlyph(TButtonState::Up);
    ASSERT_NE(a->StateList(), nullptr);
    EXPECT_EQ(a->StateList(), b->StateList());
    EXPECT_NE(a->StateList(), other->StateList());
    TGlyphCache* cache = TGlyphCache::Instance();
    ASSERT_NE(cache, nullptr);
    EXPECT_EQ(cache->ListCount(), 2);
    EXPECT_EQ(a->StateList()->Count(), 3);

    other.reset();
    EXPECT_EQ(cache->ListCount(), 1);
    a.reset();
    EXPECT_EQ(cache->ListCount(), 1); // b still uses it
    b.reset();
    EXPECT_EQ(TGlyphCache::Instance(), nullptr);
}

TEST(TButtonGlyphTest, ChangingTheGlyphFreesItsSlotsForReuse) {
    TButtonGlyph glyph;
    glyph.SetGlyph(columns(1));
    // keeper keeps the 16 x 16 list alive when glyph lets go of it. Setting a bitmap again
    // releases glyph's slot (count back to 1, no list), and the next Up refills that freed slot,
    // so the capacity does not grow.
    TButtonGlyph keeper; // keeps the 16 x 16 list alive
    keeper.SetGlyph(columns(1));
    keeper.CreateButtonGlyph(TButtonState::Up);
    glyph.CreateButtonGlyph(TButtonState::Up);
    TGlyphList* list = glyph.StateList();
    const int capacity = list->Capacity();
    glyph.SetGlyph(columns(1));
    EXPECT_EQ(glyph.StateList(), nullptr);
    EXPECT_EQ(list->Count(), 1);
    glyph.CreateButtonGlyph(TButtonState::Up);
    EXPECT_EQ(glyph.StateList(), list);
    EXPECT_EQ(list->Capacity(), capacity);
}

TEST(TButtonGlyphTest, ChangeNotificationFiresOnEveryChange) {
    TButtonGlyph glyph;
    int changes = 0;
    glyph.OnChange = [&changes] { ++changes; };
    // Only SetGlyph and the first SetNumGlyphs(2) count as changes, which gives the expected total
    // of 2.
    glyph.SetGlyph(columns(1));
    glyph.SetNumGlyphs(2);
    glyph.SetNumGlyphs(2); // unchanged
    glyph.SetNumGlyphs(0); // ignored
    EXPECT_EQ(changes, 2);
}

TEST(TGlyphListTest, FreedSlotsAreReusedFirst) {
    // The list holds 4 x 4 images. Deleting slot 1 twice frees it once; the next AddMasked reuses
    // slot 1 instead of growing, so the capacity stays 3, and masking a red image by red makes it
    // transparent.
    TGlyphList list(4, 4);
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    EXPECT_EQ(list.AddMasked(image, QColor()), 0);
    EXPECT_EQ(list.AddMasked(image, QColor()), 1);
    EXPECT_EQ(list.AddMasked(image, QColor()), 2);
    list.Delete(1);
    list.Delete(1); // a free slot is not freed twice
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.AddMasked(image, Qt::red), 1);
    EXPECT_EQ(qAlpha(list.Image(1).pixel(0, 0)), 0); // masked by red
    EXPECT_EQ(list.Capacity(), 3);
}

// Glyph and caption inside a 100 x 30 client at (5, 2), drawn with offset (1, 1). The glyph is
// 16 x 16; the caption measures tw x th. Positions are given along the layout axis.
struct LayoutCase {
    const char* name;
    TButtonLayout layout;
    int margin;
    int spacing;
    bool glyph;
    bool caption;
    Qt::LayoutDirection direction;
    std::function<std::pair<int, int>(int tw, int th)> along; // glyph and caption start
};

class ButtonLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(ButtonLayoutTest, PlacesGlyphAndCaption) {
    const LayoutCase& c = GetParam();
    TButtonGlyph glyph;
    if (c.glyph)
        glyph.SetGlyph(columns(1));
    const QString caption = c.caption ? QStringLiteral("保存") : QString();
    const QFontMetrics fm{QFont()};
    const QSize text =
        c.caption ? fm.boundingRect(QRect(0, 0, 100, 0), Qt::AlignLeft | Qt::AlignTop, caption).size()
                  : QSize(0, 0);
    const int g = c.glyph ? 16 : 0;
    QPoint glyphPos;
    QRect textBounds;
    // The client is 100 x 30 at (5, 2) with offset (1, 1), so every expected position is moved by
    // (6, 3). Across the layout axis both items are centred, rounding up: the glyph gets (30 - 16
    // + 1) / 2 = 7.
    glyph.CalcButtonLayout(fm, QRect(5, 2, 100, 30), QPoint(1, 1), caption, c.layout, c.margin, c.spacing,
                           glyphPos, textBounds, c.direction);
    const auto [glyphAt, textAt] = c.along(text.width(), text.height());
    const QPoint shift(6, 3);
    if (c.layout == TButtonLayout::GlyphLeft || c.layout == TButtonLayout::GlyphRight) {
        EXPECT_EQ(glyphPos, QPoint(glyphAt, (30 - g + 1) / 2) + shift) << c.name;
        EXPECT_EQ(textBounds, QRect(QPoint(textAt, (30 - text.height() + 1) / 2) + shift, text)) << c.name;
    } else {
        EXPECT_EQ(glyphPos, QPoint((100 - g + 1) / 2, glyphAt) + shift) << c.name;
        EXPECT_EQ(textBounds, QRect(QPoint((100 - text.width() + 1) / 2, textAt) + shift, text)) << c.name;
    }
}

using P = std::pair<int, int>;
INSTANTIATE_TEST_SUITE_P(
    Layouts, ButtonLayoutTest,
    ::testing::Values(
        // Margin -1: the pair is centred.
        LayoutCase{"centred pair", TButtonLayout::GlyphLeft, -1, 4, true, true, Qt::LeftToRight,
                   [](int tw, int) {
                       // For a 30-wide caption, m = (100 - 16 - 4 - 30 + 1) / 2 = 25, and the
                       // caption starts 16 + 4 = 20 later, at 45.
                       const int m = (100 - 16 - 4 - tw + 1) / 2;
                       return P{m, m + 20};
                   }},
        // Margin and spacing -1: glyph, caption and the three gaps share the width.
        LayoutCase{"even thirds", TButtonLayout::GlyphLeft, -1, -1, true, true, Qt::LeftToRight,
                   [](int tw, int) {
                       // For a 30-wide caption, s = (100 - 16 - 30) / 3 = 18: the glyph is at 18
                       // and the caption at 18 + 16 + 18 = 52.
                       const int s = (100 - 16 - tw) / 3;
                       return P{s, s + 16 + s};
                   }},
        // Spacing -1: the caption is centred in the room after the glyph.
        LayoutCase{"fixed margin", TButtonLayout::GlyphLeft, 5, -1, true, true, Qt::LeftToRight,
                   [](int tw, int) {
                       // The glyph sits at margin 5, and the caption is centred in the 100 - 5 -
                       // 16 = 79 pixels left, starting from 21.
                       return P{5, 21 + (100 - 5 - 16 - tw) / 2};
                   }},
        LayoutCase{"fixed both", TButtonLayout::GlyphLeft, 3, 2, true, true, Qt::LeftToRight,
                   [](int, int) {
                       // The caption starts at margin 3, plus glyph 16, plus spacing 2, which is
                       // 21.
                       return P{3, 21};
                   }},
        LayoutCase{"glyph right", TButtonLayout::GlyphRight, 4, 4, true, true, Qt::LeftToRight,
                   [](int tw, int) {
                       // The glyph sits 4 from the right edge, at 100 - 4 - 16 = 80, and the
                       // caption ends 4 before it, at 76.
                       return P{80, 76 - tw};
                   }},
        LayoutCase{"right to left swaps the sides", TButtonLayout::GlyphLeft, 4, 4, true, true,
                   Qt::RightToLeft,
                   [](int tw, int) {
                       // Under right-to-left the expectations are those of GlyphRight: GlyphLeft
                       // is mirrored.
                       return P{80, 76 - tw};
                   }},
        LayoutCase{"glyph top", TButtonLayout::GlyphTop, -1, 2, true, true, Qt::LeftToRight,
                   [](int, int th) {
                       // The same centring as the first case, along the 30-pixel height: the
                       // caption starts 16 + 2 = 18 below the glyph.
                       const int m = (30 - 16 - 2 - th + 1) / 2;
                       return P{m, m + 18};
                   }},
        LayoutCase{"glyph bottom", TButtonLayout::GlyphBottom, 1, 2, true, true, Qt::LeftToRight,
                   [](int, int th) {
                       // The glyph sits 1 from the bottom, at 30 - 1 - 16 = 13, and the caption
                       // ends 2 above it, at 11.
                       return P{13, 11 - th};
                   }},
        // Without a glyph or a caption there is no spacing.
        LayoutCase{"caption only", TButtonLayout::GlyphLeft, -1, 4, false, true, Qt::LeftToRight,
                   [](int tw, int) {
                       const int m = (100 - tw + 1) / 2;
                       return P{m, m};
                   }},
        LayoutCase{"glyph only", TButtonLayout::GlyphLeft, -1, 4, true, false, Qt::LeftToRight,
                   [](int, int) {
                       // With no caption the glyph alone is centred, at (100 - 16 + 1) / 2 = 42,
                       // and the empty caption starts right after it, at 58.
                       return P{42, 58};
                   }}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) {
        // Spaces become underscores, because GoogleTest accepts only letters, digits and
        // underscores in parameter names.
        std::string name = info.param.name;
        for (char& ch : name)
            if (ch == ' ')
                ch = '_';
        return name;
    });
