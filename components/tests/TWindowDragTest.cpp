#include "TWindowDrag.h"

#include "TSkinImage.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <gtest/gtest.h>

namespace {

// A borderless window whose caption moves it; on the caption a label that leaves presses to it and
// a tile that keeps them.
class DragWindow {
public:
    DragWindow() {
        window.setWindowFlags(Qt::FramelessWindowHint);
        window.setGeometry(100, 100, 400, 300);
        caption = new QWidget(&window);
        caption->setGeometry(0, 0, 400, 40);
        label = new QLabel(QStringLiteral("切换用户"), caption);
        label->setGeometry(10, 10, 60, 20);
        tile = new TSkinImage(caption);
        tile->setGeometry(100, 4, 32, 32);
        drag = new TWindowDrag(caption, [this] { return movable; });
        window.show();
    }

    // Sends a mouse event to a widget at a point of it, with the buttons held after the event.
    static void send(QWidget* to, QEvent::Type type, QPoint at, Qt::MouseButton button,
                     Qt::MouseButtons held) {
        QMouseEvent e(type, QPointF(at), QPointF(to->mapToGlobal(at)), button, held, Qt::NoModifier);
        QApplication::sendEvent(to, &e);
    }
    void press(QWidget* on, QPoint at) {
        send(on, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    }
    void release(QWidget* on, QPoint at) {
        send(on, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    }
    void move(QWidget* on, QPoint at, bool held) {
        send(on, QEvent::MouseMove, at, Qt::NoButton, held ? Qt::LeftButton : Qt::NoButton);
    }

    QWidget window;
    QWidget* caption = nullptr;
    QLabel* label = nullptr;
    TSkinImage* tile = nullptr;
    TWindowDrag* drag = nullptr;
    bool movable = true;
};

TEST(TWindowDragTest, TheWindowFollowsThePointerOnlyWhileTheButtonIsHeld) {
    DragWindow w;
    const QPoint start = w.window.pos();
    w.press(w.caption, {200, 20});
    ASSERT_TRUE(w.drag->Dragging());
    w.move(w.caption, {230, 35}, true);
    EXPECT_EQ(w.window.pos(), start + QPoint(30, 15)) << "follows by the pointer's way";
    // The release lands on the label (a child that took no part): the move ends all the same.
    w.release(w.label, {5, 5});
    EXPECT_FALSE(w.drag->Dragging());
    const QPoint after = w.window.pos();
    w.move(w.caption, {300, 30}, false);
    EXPECT_EQ(w.window.pos(), after) << "no button held: the window stays";
}

TEST(TWindowDragTest, APressLeftToTheCaptionByALabelEndsAtTheFirstMoveWithoutTheButton) {
    // A click whose release never comes back (a window opened by the click took it): the first
    // movement without the button ends the move instead of carrying the window along.
    DragWindow w;
    const QPoint start = w.window.pos();
    w.press(w.label, {5, 5});
    ASSERT_TRUE(w.drag->Dragging()) << "the label leaves the press to the caption";
    QWidget other;
    other.setGeometry(600, 100, 100, 100);
    other.show();
    w.move(&other, {50, 50}, false);
    EXPECT_FALSE(w.drag->Dragging());
    w.move(w.caption, {350, 10}, false);
    EXPECT_EQ(w.window.pos(), start);
}

TEST(TWindowDragTest, TilesKeepTheirPressAndNoMoveStartsWhileTheWindowMayNotMove) {
    DragWindow w;
    w.press(w.tile, {5, 5});
    EXPECT_FALSE(w.drag->Dragging()) << "a press on a tile is the tile's";
    w.release(w.tile, {5, 5});

    w.movable = false; // e.g. maximised
    const QPoint start = w.window.pos();
    w.press(w.caption, {200, 20});
    EXPECT_FALSE(w.drag->Dragging());
    w.move(w.caption, {260, 20}, true);
    EXPECT_EQ(w.window.pos(), start);
}

} // namespace
