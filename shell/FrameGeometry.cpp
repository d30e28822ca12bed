/*
 * Pure geometry with no widget state. HitTest maps a point to a sizing zone, Edges turns that zone
 * into the Qt edges a resize takes, and RestoredPlace positions a restored window on a screen.
 */
#include "FrameGeometry.h"

namespace {

bool within(int value, int low, int high) {
    return value >= low && value <= high;
}

} // namespace

FrameGeometry::Zone FrameGeometry::HitTest(const QPoint& p, const QSize& window) {
    const int w = window.width();
    const int h = window.height();
    const int x = p.x();
    const int y = p.y();
    // The bands reach 4 pixels outside the window, so points just beyond the edge still count, and
    // the bottom-right corner gets a larger 10-pixel square. In a 960x640 window, (955, 635) is
    // BottomRight, (-2, 300) is Left and (480, -1) is Top.
    if (within(x, -4, 4) && within(y, -4, 4))
        return Zone::TopLeft;
    if (within(x, w - 10, w) && within(y, h - 10, h))
        return Zone::BottomRight;
    if (within(x, w - 4, w) && within(y, -4, 4))
        return Zone::TopRight;
    if (within(x, -4, 4) && within(y, h - 4, h))
        return Zone::BottomLeft;
    if (within(x, 4, w - 4) && within(y, -4, 4))
        return Zone::Top;
    if (within(x, -4, 4) && within(y, 4, h - 4))
        return Zone::Left;
    if (within(x, w - 4, w) && within(y, 4, h - 4))
        return Zone::Right;
    if (within(x, 4, w - 4) && within(y, h - 4, h))
        return Zone::Bottom;
    return Zone::None;
}

Qt::Edges FrameGeometry::Edges(Zone zone) {
    switch (zone) {
    case Zone::TopLeft:
        return Qt::TopEdge | Qt::LeftEdge;
    case Zone::BottomRight:
        return Qt::BottomEdge | Qt::RightEdge;
    case Zone::TopRight:
        return Qt::TopEdge | Qt::RightEdge;
    case Zone::BottomLeft:
        return Qt::BottomEdge | Qt::LeftEdge;
    case Zone::Top:
        return Qt::TopEdge;
    case Zone::Left:
        return Qt::LeftEdge;
    case Zone::Right:
        return Qt::RightEdge;
    case Zone::Bottom:
        return Qt::BottomEdge;
    case Zone::None:
        break;
    }
    // None gives an empty edge set, so no edge is resized.
    return {};
}

QRect FrameGeometry::RestoredPlace(const QRect& restored, const QRect& screen) {
    QRect place = restored;
    // Only an exact 0 moves the window. A restored 800x600 window at left 0, on a 1920x1080 screen
    // at the origin, goes to left (1920-800)/2 = 560, and a top of 0 likewise becomes 240.
    if (restored.left() == 0)
        place.moveLeft(screen.left() + (screen.width() - restored.width()) / 2);
    if (restored.top() == 0)
        place.moveTop(screen.top() + (screen.height() - restored.height()) / 2);
    return place;
}
