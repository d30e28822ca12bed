/*
 * Checks TvtBackground's nine-slice painting of one state out of a skin whose states are stacked
 * vertically, together with the free helpers BitbltRange and TransparentDraw and the package's
 * default button skin. Each test paints into a QImage through a QPainter and reads pixels back.
 * The main test uses a skin whose pixels encode their own coordinates, so every target pixel can
 * be traced to its source. Margins are set with LoadMarginFromRect before DrawBackground, and the
 * corner blocks take either a set CornerColor or a colour read from the Control's parent.
 */
#include "TvtBackground.h"

#include <QPainter>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

const QColor kKey(252, 2, 252);

// A 32 x 125 skin of five 25-pixel states whose every pixel tells where it came from.
QImage coordinateSkin() {
    // Red is x * 7 and green is y * 2, at most 217 and 248 on a 32 x 125 image, so no channel
    // overflows and sourceOf can invert each colour; for example, pixel (31, 124) holds (217, 248,
    // 0x40).
    QImage skin(32, 125, QImage::Format_RGB32);
    for (int y = 0; y < skin.height(); ++y)
        for (int x = 0; x < skin.width(); ++x)
            skin.setPixel(x, y, qRgb(x * 7, y * 2, 0x40));
    return skin;
}

QPoint sourceOf(QRgb c) {
    return {qRed(c) / 7, qGreen(c) / 2};
}

// Where a pixel of a 100 x 30 target comes from, for margins 3 and a 25-pixel state at sy.
QPoint expectedSource(int x, int y, int sy) {
    // Corners and edges copy the margins one to one, the centre columns tile the 26 source columns
    // (32 - 3 - 3) and the centre rows stretch. For x = 50, sx = 3 + 47 % 26 = 24; for x = 98, sx
    // = 29 + 1 = 30; for y = 15, the row is sy + 3 + 12 * 19 / 24 = sy + 12.
    const int w = 100, h = 30, l = 3, t = 3, r = 3, b = 3, sw = 32, sh = 25;
    int sx = 0;
    if (x < l)
        sx = x;
    else if (x >= w - r)
        sx = sw - r + (x - (w - r));
    else
        sx = l + (x - l) % (sw - l - r);
    int syOut = 0;
    if (y < t)
        syOut = sy + y;
    else if (y >= h - b)
        syOut = sy + sh - b + (y - (h - b));
    else
        syOut = sy + t + (y - t) * (sh - t - b) / (h - t - b); // stretched from 19 to 24 rows
    return {sx, syOut};
}

} // namespace

class NineSliceTest : public ::testing::TestWithParam<int> {};

TEST_P(NineSliceTest, EveryTargetPixelComesFromItsSlice) {
    const int state = GetParam();
    TvtBackground painter;
    painter.LoadMarginFromRect(QMargins(3, 3, 3, 3));
    painter.CornerColor = QColor(); // keep the skin's corners to see where they came from
    QImage target(100, 30, QImage::Format_RGB32);
    target.fill(Qt::black);
    {
        QPainter p(&target);
        // Draws state `state` of 5 stacked states, so the 125 skin rows give 25 per state and the
        // source band starts at row state * 25; false leaves the centre painted.
        painter.DrawBackground(p, target.rect(), coordinateSkin(), state, 5, false);
    }
    int wrong = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 100; ++x) {
            const QPoint want = expectedSource(x, y, state * 25);
            const QPoint got = sourceOf(target.pixel(x, y));
            if (got != want && ++wrong <= 5)
                ADD_FAILURE() << "pixel (" << x << "," << y << ") from (" << got.x() << "," << got.y()
                              << "), expected (" << want.x() << "," << want.y() << ")";
        }
    EXPECT_EQ(wrong, 0);
}

// State 3 of 5 on a 125-pixel skin reads rows 75-99.
INSTANTIATE_TEST_SUITE_P(States, NineSliceTest, ::testing::Values(0, 1, 3, 4));

TEST(TvtBackgroundTest, StateOutsideTheCountDrawsNothing) {
    TvtBackground painter;
    painter.LoadMarginFromRect(QMargins(3, 3, 3, 3));
    QImage target(40, 20, QImage::Format_RGB32);
    target.fill(Qt::black);
    QPainter p(&target);
    // State 5 is one past the last of the 5 states (0 to 4), so the black fill is expected to
    // stay.
    painter.DrawBackground(p, target.rect(), coordinateSkin(), 5, 5, false);
    p.end();
    EXPECT_EQ(target.pixelColor(20, 10), QColor(Qt::black));
}

TEST(TvtBackgroundTest, CornerBlocksTakeAGivenCornerColour) {
    TvtBackground painter;
    // QMargins takes left, top, right, bottom, so on the 50 x 30 target the corner blocks are
    // columns 0-2 and 45-49 by rows 0-3 and 24-29; each EXPECT_NE pixel sits one step outside a
    // block.
    painter.LoadMarginFromRect(QMargins(3, 4, 5, 6));
    painter.CornerColor = QColor(0, 0, 255);
    QImage target(50, 30, QImage::Format_RGB32);
    target.fill(Qt::black);
    QPainter p(&target);
    painter.DrawBackground(p, target.rect(), coordinateSkin(), 0, 5, false);
    p.end();
    const QColor blue(0, 0, 255);
    // Blocks L x T, L x B, R x T, R x B at the four corners.
    EXPECT_EQ(target.pixelColor(2, 3), blue);
    EXPECT_EQ(target.pixelColor(2, 24), blue);
    EXPECT_EQ(target.pixelColor(45, 0), blue);
    EXPECT_EQ(target.pixelColor(49, 29), blue);
    EXPECT_NE(target.pixelColor(3, 3), blue);  // top edge
    EXPECT_NE(target.pixelColor(2, 4), blue);  // left edge
    EXPECT_NE(target.pixelColor(44, 0), blue); // top edge
}

namespace {

// A parent painted red on its left half and green on its right half.
class TwoColourParent : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(QRect(0, 0, width() / 2, height()), QColor(200, 0, 0));
        p.fillRect(QRect(width() / 2, 0, width() - width() / 2, height()), QColor(0, 200, 0));
    }
};

} // namespace

TEST(TvtBackgroundTest, DefaultCornerColourIsReadFromTheParentBesideEachCorner) {
    TwoColourParent parent;
    parent.resize(200, 100);
    QWidget control(&parent);
    // The parent is split at x = 100, and the control spans x 10 to 109, so corners 0 and 1 are
    // expected red and corners 2 and 3 green.
    control.setGeometry(10, 10, 100, 30); // left corners over red, right corners over green
    TvtBackground painter;
    painter.Control = &control;
    const QColor red(200, 0, 0), green(0, 200, 0);
    EXPECT_EQ(painter.CornerBlockColor(0), red);
    EXPECT_EQ(painter.CornerBlockColor(1), red);
    EXPECT_EQ(painter.CornerBlockColor(2), green);
    EXPECT_EQ(painter.CornerBlockColor(3), green);

    // A control against the parent's edges still reads inside the parent.
    control.setGeometry(0, 0, 200, 100);
    EXPECT_EQ(painter.CornerBlockColor(0), red);
    EXPECT_EQ(painter.CornerBlockColor(3), green);
}

TEST(TvtBackgroundTest, KeyColouredSkinPixelsShowTheTarget) {
    // Each state carries a key-coloured block at columns 10-19, rows 8-15 of its band. With a 32 x
    // 25 target the size of one state, the slices map one to one, so (15, 12) falls on the block
    // and must show the yellow beneath it, while (5, 5) shows the skin.
    QImage skin(32, 125, QImage::Format_RGB32);
    skin.fill(QColor(10, 20, 30));
    for (int state = 0; state < 5; ++state)
        for (int y = 8; y < 16; ++y)
            for (int x = 10; x < 20; ++x)
                skin.setPixelColor(x, state * 25 + y, kKey);
    TvtBackground painter;
    painter.LoadMarginFromRect(QMargins(3, 3, 3, 3));
    QImage target(32, 25, QImage::Format_RGB32);
    target.fill(Qt::yellow);
    QPainter p(&target);
    painter.DrawBackground(p, target.rect(), skin, 2, 5, false);
    p.end();
    EXPECT_EQ(target.pixelColor(15, 12), QColor(Qt::yellow));
    EXPECT_EQ(target.pixelColor(5, 5), QColor(10, 20, 30));
}

TEST(TvtBackgroundTest, SkinNoWiderThanItsMarginsDrawsOnlyTheSides) {
    // A skin 6 columns wide leaves 6 - 3 - 3 = 0 centre columns, so only the left and right strips
    // have any source to draw.
    QImage skin(6, 125, QImage::Format_RGB32);
    skin.fill(QColor(10, 20, 30));
    TvtBackground painter;
    painter.LoadMarginFromRect(QMargins(3, 3, 3, 3));
    QImage target(80, 25, QImage::Format_RGB32);
    target.fill(Qt::yellow);
    QPainter p(&target);
    painter.DrawBackground(p, target.rect(), skin, 0, 5, false);
    p.end();
    EXPECT_EQ(target.pixelColor(40, 12), QColor(Qt::yellow)); // no centre
    EXPECT_EQ(target.pixelColor(40, 1), QColor(Qt::yellow));  // no top edge
    EXPECT_EQ(target.pixelColor(1, 12), QColor(10, 20, 30));  // left edge
}

TEST(TvtBackgroundTest, SkipCenterLeavesTheMiddleAlone) {
    TvtBackground painter;
    painter.LoadMarginFromRect(QMargins(3, 3, 3, 3));
    QImage target(60, 30, QImage::Format_RGB32);
    target.fill(Qt::yellow);
    QPainter p(&target);
    painter.DrawBackground(p, target.rect(), coordinateSkin(), 0, 5, true);
    p.end();
    // True as the last argument keeps the yellow fill in the centre, while the top edge at row 1
    // is still drawn.
    EXPECT_EQ(target.pixelColor(30, 15), QColor(Qt::yellow));
    EXPECT_NE(target.pixelColor(30, 1), QColor(Qt::yellow));
}

TEST(TvtBackgroundTest, UnstretchedRangeTilesAndClipsTheLastPiece) {
    QImage source(4, 3, QImage::Format_RGB32);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            source.setPixel(x, y, qRgb(x * 50, y * 50, 0));
    QImage target(10, 7, QImage::Format_RGB32);
    target.fill(Qt::white);
    QPainter p(&target);
    // The 10 x 7 target takes 4 x 3 pieces at x 0, 4, 8 and y 0, 3, 6. The last pieces are clipped
    // to 2 columns and 1 row, so every pixel equals source(x % 4, y % 3).
    BitbltRange(p, QRect(0, 0, 10, 7), source, QRect(0, 0, 4, 3), false);
    BitbltRange(p, QRect(0, 0, 10, 7), source, QRect(0, 0, 0, 3), false); // no width: nothing
    p.end();
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 10; ++x)
            ASSERT_EQ(target.pixel(x, y), source.pixel(x % 4, y % 3)) << x << "," << y;
}

TEST(TvtBackgroundTest, TransparentDrawStretchesAndKeepsKeyedPixelsOut) {
    QImage source(2, 1, QImage::Format_RGB32);
    source.setPixelColor(0, 0, kKey);
    source.setPixelColor(1, 0, Qt::blue);
    QImage target(4, 2, QImage::Format_RGB32);
    target.fill(Qt::white);
    QPainter p(&target);
    // The 2 x 1 source is stretched to 4 x 2, so each source pixel covers a 2 x 2 block: the
    // key-coloured left block leaves the target white and the right block turns blue.
    TransparentDraw(p, target.rect(), source, source.rect(), kKey);
    p.end();
    EXPECT_EQ(target.pixelColor(1, 1), QColor(Qt::white));
    EXPECT_EQ(target.pixelColor(2, 0), QColor(Qt::blue));
    EXPECT_EQ(target.pixelColor(3, 1), QColor(Qt::blue));
}

TEST(TvtBackgroundTest, DefaultSkinIsFiveStatesOfTwentyFivePixels) {
    // This is the package skin the button tests rely on: 5 states of 25 rows, 32 wide, with
    // 3-pixel margins on every side.
    ASSERT_TRUE(SkinOK());
    EXPECT_EQ(SkinButton().size(), QSize(32, 125));
    EXPECT_EQ(SkinButtonBorder(), QMargins(3, 3, 3, 3));
}
