#include "TWindowPlacement.h"

#include <QApplication>
#include <QDialog>
#include <QScreen>
#include <QWindow>
#include <QtTest/QTest>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

namespace {

// A borderless dialog-type window; a test may place it in its show event, after its native window is
// made and before it is mapped, as dialogs place themselves.
class ShownWindow : public QWidget {
public:
    ShownWindow() : QWidget(nullptr, Qt::Dialog | Qt::FramelessWindowHint) { resize(400, 300); }
    std::function<void()> onShow;

protected:
    void showEvent(QShowEvent* event) override {
        QWidget::showEvent(event);
        if (onShow)
            onShow();
    }
};

// What the window system reports of a window's position: the native window stands there, as far as
// the program can tell.
void Report(QWidget& window, QPoint at) {
    window.windowHandle()->setPosition(at);
}

// Shows the window; a window manager that takes it over reports a position before the window is
// exposed.
void ShowAndSettle(QWidget& window, std::optional<QPoint> reported = std::nullopt) {
    window.show();
    if (reported)
        Report(window, *reported);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QCoreApplication::processEvents();
}

// Whether pop-ups placed from the window (drop-down lists, balloon hints, menus, all placed through
// the window's position) open where the window stands at `at`.
bool StandsAt(const QWidget& window, QPoint at) {
    return QTest::qWaitFor(
        [&] {
            return window.mapToGlobal(QPoint(10, 20)) == at + QPoint(10, 20) &&
                   window.geometry().topLeft() == at;
        },
        1000);
}

struct PlacementCase {
    const char* name;
    std::optional<QPoint> placedBeforeShow;
    std::optional<QPoint> placedInShowEvent;
    bool shownBefore; // shown and hidden once at another place first
    QPoint reported;  // the position the window system reports before the window is exposed
    QPoint expected;
};

class TWindowPlacementTest : public ::testing::TestWithParam<PlacementCase> {
protected:
    void SetUp() override { TWindowPlacement::Install(); }
};

TEST_P(TWindowPlacementTest, AWindowStandsWhereTheProgramPutItForEveryPopUpPlacedFromIt) {
    const PlacementCase& c = GetParam();
    ShownWindow window;
    if (c.shownBefore) {
        window.move(40, 30);
        ShowAndSettle(window);
        window.hide();
        QCoreApplication::processEvents();
    }
    if (c.placedBeforeShow)
        window.move(*c.placedBeforeShow);
    window.onShow = [&] {
        if (c.placedInShowEvent)
            window.move(*c.placedInShowEvent);
    };
    ShowAndSettle(window, c.reported);
    EXPECT_TRUE(StandsAt(window, c.expected))
        << "known at " << window.mapToGlobal(QPoint(0, 0)).x() << "," << window.mapToGlobal(QPoint(0, 0)).y();
}

INSTANTIATE_TEST_SUITE_P(
    Windows, TWindowPlacementTest,
    ::testing::Values(PlacementCase{"PlacedInItsShowEvent", std::nullopt, QPoint(300, 200), false,
                                    QPoint(0, 0), QPoint(300, 200)},
                      PlacementCase{"PlacedBeforeItWasShown", QPoint(300, 200), std::nullopt, false,
                                    QPoint(0, 0), QPoint(300, 200)},
                      PlacementCase{"ShownAgainAtANewPlace", QPoint(360, 260), std::nullopt, true,
                                    QPoint(0, 0), QPoint(360, 260)},
                      PlacementCase{"ShownAgainAndCentredInItsShowEvent", std::nullopt, QPoint(360, 260),
                                    true, QPoint(0, 0), QPoint(360, 260)},
                      // Nobody asked for a place: where the window manager put it is where it is.
                      PlacementCase{"NotPlacedByTheProgram", std::nullopt, std::nullopt, false,
                                    QPoint(120, 50), QPoint(120, 50)}),
    [](const ::testing::TestParamInfo<PlacementCase>& info) { return std::string(info.param.name); });

TEST(TWindowPlacementMoves, AWindowMovedAfterItWasExposedStaysWhereItWasMoved) {
    TWindowPlacement::Install();
    ShownWindow window;
    window.onShow = [&] { window.move(300, 200); };
    ShowAndSettle(window);
    ASSERT_TRUE(StandsAt(window, QPoint(300, 200)));
    // The window manager moves it (or the user does, through it): that is the window's place now.
    Report(window, QPoint(50, 60));
    EXPECT_TRUE(StandsAt(window, QPoint(50, 60)));
}

// Where a window with a frame of the window manager's may stand: within the work area of its
// screen, title bar and frame included, so that it can always be moved by its title bar.
struct FitCase {
    const char* name;
    // The window's client area as the program sets it, from the work area's top-left corner; a
    // negative width or height is that much more than the work area's.
    QRect client;
    QSize minimum;
    bool centredByQt;            // a dialog over a window as large as the screen, placed by Qt as it is shown
    std::optional<QPoint> stays; // the frame's corner, when the window fits where it was put
};

class TWindowPlacementFit : public ::testing::TestWithParam<FitCase> {
protected:
    void SetUp() override { TWindowPlacement::Install(); }
};

TEST_P(TWindowPlacementFit, AWindowWithItsFrameFitsTheWorkArea) {
    const FitCase& c = GetParam();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QSize size(c.client.width() < 0 ? area.width() - c.client.width() : c.client.width(),
                     c.client.height() < 0 ? area.height() - c.client.height() : c.client.height());
    QWidget owner;
    owner.setGeometry(area);
    QDialog dialog(c.centredByQt ? &owner : nullptr);
    dialog.setMinimumSize(c.minimum);
    dialog.resize(size);
    if (c.centredByQt) {
        owner.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    } else {
        dialog.setGeometry(QRect(area.topLeft() + c.client.topLeft(), size));
    }
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QCoreApplication::processEvents();
    const QMargins frame = dialog.windowHandle()->frameMargins();
    ASSERT_FALSE(frame.isNull()) << "the platform gives windows no frame";
    // Inside the work area; a window whose minimum size is larger stands at its top-left corner.
    const auto fits = [&] {
        const QRect outer = dialog.frameGeometry();
        const bool wide = dialog.width() == c.minimum.width() && outer.left() == area.left();
        const bool tall = dialog.height() == c.minimum.height() && outer.top() == area.top();
        return outer.left() >= area.left() && outer.top() >= area.top() &&
               (outer.right() <= area.right() || wide) && (outer.bottom() <= area.bottom() || tall);
    };
    EXPECT_TRUE(QTest::qWaitFor(fits, 1000))
        << "frame at " << dialog.frameGeometry().x() << "," << dialog.frameGeometry().y() << " "
        << dialog.frameGeometry().width() << "x" << dialog.frameGeometry().height();
    EXPECT_GE(dialog.frameGeometry().top(), area.top());
    EXPECT_GE(dialog.size().width(), c.minimum.width());
    EXPECT_GE(dialog.size().height(), c.minimum.height());
    if (c.stays) {
        EXPECT_EQ(dialog.frameGeometry().topLeft(), area.topLeft() + *c.stays);
        EXPECT_EQ(dialog.size(), size);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Frames, TWindowPlacementFit,
    ::testing::Values(
        // The client area at the work area's top edge: the title bar above it comes down.
        FitCase{"ClientAreaAtTheTopEdge", QRect(100, 0, 400, 300), {}, false, std::nullopt},
        FitCase{"PastTheBottomRightCorner", QRect(-1, -1, 400, 300), {}, false, std::nullopt},
        FitCase{"TallerThanTheWorkArea", QRect(50, 10, 400, -100), {}, false, std::nullopt},
        FitCase{"WiderThanTheWorkArea", QRect(10, 50, -100, 300), {}, false, std::nullopt},
        // A print preview larger than the screen, centred over the main window as dialogs are.
        FitCase{"APreviewLargerThanTheScreen", QRect(0, 0, -100, -100), {}, true, std::nullopt},
        FitCase{"AMinimumSizeLargerThanTheWorkArea", QRect(10, 10, -50, -50), QSize(200, 2000), false,
                std::nullopt},
        // A window that fits stays where and as large as it was put.
        FitCase{"InsideTheWorkArea", QRect(100, 80, 400, 300), {}, false, QPoint(98, 78)}),
    [](const ::testing::TestParamInfo<FitCase>& info) { return std::string(info.param.name); });

} // namespace
