#pragma once

#include <QRect>
#include <QSize>
#include <Qt>

// The geometry rules of the borderless main window: its minimum size, the zones of its frame that
// size it, and where a restored window goes.
class FrameGeometry {
public:
    static constexpr int kMinWidth = 960;
    static constexpr int kMinHeight = 640;

    enum class Zone { None, TopLeft, BottomRight, TopRight, BottomLeft, Top, Left, Right, Bottom };

    static QSize MinimumSize() { return {kMinWidth, kMinHeight}; }
    // The sizing zone under a point in window coordinates, tested corner first; None elsewhere.
    static Zone HitTest(const QPoint& point, const QSize& window);
    static Qt::Edges Edges(Zone zone);
    // A restored window at the screen's left edge is centred horizontally, at its top edge
    // vertically.
    static QRect RestoredPlace(const QRect& restored, const QRect& screen);
};
