#include "TWindowPlacement.h"

#include <QApplication>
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
                      PlacementCase{"ShownAgainAtANewPlace", QPoint(420, 260), std::nullopt, true,
                                    QPoint(0, 0), QPoint(420, 260)},
                      PlacementCase{"ShownAgainAndCentredInItsShowEvent", std::nullopt, QPoint(420, 260),
                                    true, QPoint(0, 0), QPoint(420, 260)},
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

} // namespace
