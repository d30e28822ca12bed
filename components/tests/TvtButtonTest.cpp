/*
 * Tests TvtButton, a push button painted from a five-state skin, and TvtFlatButton, whose face is
 * filled with one colour per state. Each look is produced without showing the widget, by sending
 * enter and leave events, pressing through setDown and disabling. Each test then reads the chosen
 * state index or face colour and checks the painted result through a grab. Other tests cover
 * corner colours taken from the parent or from a set background colour, clicks only while enabled,
 * glyph state images and the colour schemes chosen by kind.
 */
#include "TvtButton.h"

#include "TGlyphList.h"
#include "TvtBackground.h"
#include "TvtFlatButton.h"

#include <QEnterEvent>
#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// One distinct colour per skin state, indexed as StateIndex is: 0 rest, 1 hover, 2 down, 3
// disabled; no look used here selects index 4.
const QColor kStates[5] = {QColor(200, 0, 0), QColor(0, 200, 0), QColor(0, 0, 200), QColor(200, 200, 0),
                           QColor(0, 200, 200)};

// Five solid states, one colour each.
QImage solidSkin() {
    // Each 25-row band of the 32 x 125 skin is one flat colour, so any painted pixel shows which
    // state was drawn, however slicing maps it.
    QImage skin(32, 125, QImage::Format_RGB32);
    for (int state = 0; state < 5; ++state)
        for (int y = 0; y < 25; ++y)
            for (int x = 0; x < 32; ++x)
                skin.setPixelColor(x, state * 25 + y, kStates[state]);
    return skin;
}

void hover(QWidget& w, bool in) {
    if (in) {
        // The events go straight to the widget, so hover can be set on a widget that was never
        // shown; all three positions are (5, 5).
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QCoreApplication::sendEvent(&w, &enter);
    } else {
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(&w, &leave);
    }
}

QColor middlePixel(QWidget& w) {
    const QImage shot = w.grab().toImage();
    // Row 2 lies inside the 3-pixel top margin; on a 100-wide button this reads (50, 2).
    return shot.pixelColor(shot.width() / 2, 2);
}

enum class Look { Rest, Hover, Down, Disabled, DisabledHovered };

struct StateCase {
    const char* name;
    Look look;
    int stateIndex;
};

// For DisabledHovered the widget is hovered first and disabled after, so the disabled state must
// win over a hover already in place.
void apply(QPushButton& button, Look look) {
    switch (look) {
    case Look::Rest:
        break;
    case Look::Hover:
        hover(button, true);
        break;
    case Look::Down:
        hover(button, true);
        button.setDown(true);
        break;
    case Look::Disabled:
        button.setEnabled(false);
        break;
    case Look::DisabledHovered:
        hover(button, true);
        button.setEnabled(false);
        break;
    }
}

} // namespace

class TvtButtonStateTest : public ::testing::TestWithParam<StateCase> {};

TEST_P(TvtButtonStateTest, PaintsTheSkinStateOfItsLook) {
    const StateCase c = GetParam();
    TvtButton button(QStringLiteral("新增"));
    button.resize(100, 30);
    button.SetBackground(solidSkin());
    apply(button, c.look);
    EXPECT_EQ(button.StateIndex(), c.stateIndex) << c.name;
    // Top strip, between the corners and above the caption.
    EXPECT_EQ(middlePixel(button), kStates[c.stateIndex]) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Looks, TvtButtonStateTest,
                         ::testing::Values(StateCase{"rest", Look::Rest, 0},
                                           StateCase{"hover", Look::Hover, 1},
                                           StateCase{"down", Look::Down, 2},
                                           StateCase{"disabled", Look::Disabled, 3},
                                           StateCase{"disabled beats hover", Look::DisabledHovered, 3}));

TEST(TvtButtonTest, LeavingDropsTheHoverLook) {
    TvtButton button;
    hover(button, true);
    EXPECT_TRUE(button.IsHovered());
    hover(button, false);
    EXPECT_FALSE(button.IsHovered());
    // After Leave the state falls back to 0, the rest band.
    EXPECT_EQ(button.StateIndex(), 0);
}

TEST(TvtButtonTest, WithoutABackgroundThePackageSkinIsPainted) {
    TvtButton button(QStringLiteral("确定"));
    button.resize(80, 25);
    // Without SetBackground, the painted top edge is expected to match column 16, row 2 of the
    // package skin's first state.
    const QColor expected = SkinButton().pixelColor(16, 2);
    EXPECT_EQ(middlePixel(button), expected);
}

TEST(TvtButtonTest, CornersTakeTheColourOfTheButtonBackground) {
    QWidget parent;
    parent.resize(200, 100);
    QPalette pal = parent.palette();
    pal.setColor(QPalette::Window, QColor(30, 60, 90));
    parent.setPalette(pal);
    parent.setAutoFillBackground(true);
    TvtButton button(QStringLiteral("确定"), &parent);
    button.setGeometry(20, 20, 80, 25);
    button.SetBackground(solidSkin());
    // Grabbing the parent paints the button over it; (20, 20) is the button's top-left corner
    // pixel and (60, 21) a top-edge pixel inside it.
    const QImage shot = parent.grab().toImage();
    EXPECT_EQ(shot.pixelColor(20, 20), QColor(30, 60, 90)); // corner: the parent's colour
    EXPECT_EQ(shot.pixelColor(60, 21), kStates[0]);

    // An explicit background colour is expected to replace the parent's colour in the corners.
    button.SetBackgroundColor(QColor(255, 255, 255));
    EXPECT_EQ(parent.grab().toImage().pixelColor(20, 20), QColor(255, 255, 255));
}

TEST(TvtButtonTest, ClicksOnlyWhileEnabled) {
    TvtButton button(QStringLiteral("保存"));
    button.resize(80, 25);
    button.show();
    QSignalSpy clicked(&button, &QAbstractButton::clicked);
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(40, 12));
    EXPECT_EQ(clicked.count(), 1);
    button.setEnabled(false);
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(40, 12));
    EXPECT_EQ(clicked.count(), 1);
}

TEST(TvtButtonTest, GlyphStateFollowsEnabled) {
    TvtButton button(QStringLiteral("查询"));
    button.resize(100, 30);
    QImage glyph(16, 16, QImage::Format_RGB32);
    glyph.fill(Qt::white);
    for (int y = 4; y < 12; ++y)
        for (int x = 4; x < 12; ++x)
            glyph.setPixel(x, y, qRgb(0, 0, 0));
    button.SetGlyph(glyph);
    // grab forces a paint, and the test expects the glyph's state images to be built there; the
    // second grab repaints after disabling.
    button.grab();
    TButtonGlyph& g = button.ButtonGlyph();
    ASSERT_NE(g.StateList(), nullptr);
    EXPECT_EQ(g.StateList()->Count(), 1); // the up image
    button.setEnabled(false);
    button.grab();
    EXPECT_EQ(g.StateList()->Count(), 2); // and the embossed image
}

struct KindCase {
    TvtFlatButton::TFlatButtonKind kind;
    QColor normal, over, down;
};

class TvtFlatButtonKindTest : public ::testing::TestWithParam<KindCase> {};

TEST_P(TvtFlatButtonKindTest, KindSetsTheColourScheme) {
    const KindCase c = GetParam();
    TvtFlatButton button;
    // Setting fbkCancel first gives every case a preceding kind, so the fbkCustom row expects
    // exactly fbkCancel's colours.
    button.SetKind(TvtFlatButton::TFlatButtonKind::fbkCancel);
    button.SetKind(c.kind);
    EXPECT_EQ(button.ColorNormal(), c.normal);
    EXPECT_EQ(button.ColorOver(), c.over);
    EXPECT_EQ(button.ColorDown(), c.down);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, TvtFlatButtonKindTest,
    ::testing::Values(KindCase{TvtFlatButton::TFlatButtonKind::fbkOK, QColor(11, 186, 15),
                               QColor(10, 163, 12), QColor(9, 153, 12)},
                      KindCase{TvtFlatButton::TFlatButtonKind::fbkCancel, QColor(255, 180, 0),
                               QColor(255, 180, 0), QColor(228, 161, 1)},
                      // fbkCustom keeps the colours of the kind before it.
                      KindCase{TvtFlatButton::TFlatButtonKind::fbkCustom, QColor(255, 180, 0),
                               QColor(255, 180, 0), QColor(228, 161, 1)}));

class TvtFlatButtonStateTest : public ::testing::TestWithParam<StateCase> {};

TEST_P(TvtFlatButtonStateTest, FaceShowsTheColourOfItsLook) {
    const StateCase c = GetParam();
    TvtFlatButton button(QStringLiteral("登录"));
    button.resize(116, 36);
    // Four distinct colours, so the face colour names the look; expected[] is indexed by the
    // case's stateIndex 0 to 3.
    button.SetColorNormal(QColor(1, 1, 1));
    button.SetColorOver(QColor(2, 2, 2));
    button.SetColorDown(QColor(3, 3, 3));
    button.SetColorDisabled(QColor(4, 4, 4));
    apply(button, c.look);
    const QColor expected[] = {QColor(1, 1, 1), QColor(2, 2, 2), QColor(3, 3, 3), QColor(4, 4, 4)};
    EXPECT_EQ(button.FaceColor(), expected[c.stateIndex]) << c.name;
    EXPECT_EQ(middlePixel(button), expected[c.stateIndex]) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Looks, TvtFlatButtonStateTest,
                         ::testing::Values(StateCase{"rest", Look::Rest, 0},
                                           StateCase{"hover", Look::Hover, 1},
                                           StateCase{"down", Look::Down, 2},
                                           StateCase{"disabled", Look::Disabled, 3},
                                           StateCase{"disabled beats hover", Look::DisabledHovered, 3}));

TEST(TvtFlatButtonTest, ClicksOnlyWhileEnabled) {
    TvtFlatButton button(QStringLiteral("取消"));
    button.resize(116, 36);
    button.show();
    QSignalSpy clicked(&button, &QAbstractButton::clicked);
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(50, 18));
    EXPECT_EQ(clicked.count(), 1);
    button.setEnabled(false);
    // A click on the disabled button must leave the count at 1.
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(50, 18));
    EXPECT_EQ(clicked.count(), 1);
}
