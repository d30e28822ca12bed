/*
 * Paints a prepared page's items in their stored order onto a painter, converting millimetre
 * geometry to device pixels with separate horizontal and vertical factors. Text items are filled,
 * drawn line by line into their precomputed slots and then framed; pictures are filled, clipped to
 * their box and framed; lines are stroked. The painter's state is saved and restored around the
 * whole page, so the caller keeps its own pen, font and render hints.
 */
#include "PageRenderer.h"

#include <QPaintDevice>
#include <QPainter>

namespace report {

namespace {

struct Scale {
    double x;
    double y;
    QPointF point(const QPointF& mm) const { return {mm.x() * x, mm.y() * y}; }
    QRectF rect(const QRectF& mm) const {
        return {mm.left() * x, mm.top() * y, mm.width() * x, mm.height() * y};
    }
    // Stroke width in pixels, from millimetres averaged over both axes and never below one pixel;
    // 0.2 mm at 96 dpi is about 0.76 px, so it is drawn as 1.
    double width(double mm) const { return std::max(1.0, mm * (x + y) / 2); }
};

void drawFill(QPainter& p, const PreparedItem& item, const Scale& s) {
    if (item.fill.isValid())
        p.fillRect(s.rect(item.rect), item.fill);
}

void drawFrame(QPainter& p, const PreparedItem& item, const Scale& s) {
    if (item.frameSides == 0)
        return;
    QPen pen(item.frameColor, s.width(item.frameWidth));
    // Square caps extend each side by half the pen width, so adjacent sides meet at the corners
    // without gaps.
    pen.setCapStyle(Qt::SquareCap);
    p.setPen(pen);
    const QRectF r = s.rect(item.rect);
    if (item.frameSides & ReportObject::FrameLeft)
        p.drawLine(r.topLeft(), r.bottomLeft());
    if (item.frameSides & ReportObject::FrameTop)
        p.drawLine(r.topLeft(), r.topRight());
    if (item.frameSides & ReportObject::FrameRight)
        p.drawLine(r.topRight(), r.bottomRight());
    if (item.frameSides & ReportObject::FrameBottom)
        p.drawLine(r.bottomLeft(), r.bottomRight());
}

} // namespace

void PageRenderer::paint(QPainter& painter, const PreparedPage& page) {
    const QPaintDevice* device = painter.device();
    // Without a device, the page is painted at 96 dpi on both axes.
    paint(painter, page, device ? device->logicalDpiX() : 96, device ? device->logicalDpiY() : 96);
}

void PageRenderer::paint(QPainter& painter, const PreparedPage& page, double dpiX, double dpiY) {
    // Pixels per millimetre on each axis; at 300 dpi one millimetre is about 11.8 pixels.
    const Scale s{dpiX / 25.4, dpiY / 25.4};
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    for (const PreparedItem& item : page.items) {
        switch (item.kind) {
        case PreparedItem::Kind::Line: {
            QPen pen(item.color, s.width(item.lineWidth));
            painter.setPen(pen);
            painter.drawLine(s.point(item.line.p1()), s.point(item.line.p2()));
            break;
        }
        case PreparedItem::Kind::Picture:
            drawFill(painter, item, s);
            if (!item.image.isNull()) {
                painter.save();
                // The clip keeps an image placed in imageRect from spilling outside the item's
                // box; the fill goes under the image and the frame over it.
                painter.setClipRect(s.rect(item.rect));
                painter.drawImage(s.rect(item.imageRect), item.image);
                painter.restore();
            }
            drawFrame(painter, item, s);
            break;
        case PreparedItem::Kind::Text: {
            drawFill(painter, item, s);
            if (!item.lines.isEmpty()) {
                painter.save();
                // The clip is widened by one pixel on each side so glyph edges at the box border
                // are not cut, while TextDontClip leaves each line's own rectangle unclipped.
                painter.setClipRect(s.rect(item.rect).adjusted(-1, -1, 1, 1));
                painter.setFont(item.font);
                painter.setPen(item.color);
                const int flags = int(item.alignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter |
                                  Qt::TextSingleLine | Qt::TextDontClip;
                double y = item.textRect.top();
                for (qsizetype i = 0; i < item.lines.size(); ++i) {
                    // value(i) gives 0 when a line has no height entry, so such a line is drawn at
                    // the current position with zero height.
                    const double h = item.lineHeights.value(i);
                    painter.drawText(s.rect(QRectF(item.textRect.left(), y, item.textRect.width(), h)), flags,
                                     item.lines.at(i));
                    y += h;
                }
                painter.restore();
            }
            drawFrame(painter, item, s);
            break;
        }
        }
    }
    painter.restore();
}

} // namespace report
