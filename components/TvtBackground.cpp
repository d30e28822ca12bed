/*
 * Paints skinned control faces with nine-slice scaling. DrawBackground cuts one state's band out
 * of a stacked skin and copies its four corners unscaled into an off-screen image that starts out
 * all key colour. BitbltRange then fills the edges and centre, and the corner blocks are painted
 * with colours from CornerBlockColor. TransparentDraw finally turns key-coloured pixels
 * transparent and draws the image onto the target. scaledNearest keeps key pixels exact when
 * pieces are stretched, and parentPixel reads the parent's own painting for corner colours.
 */
#include "TvtBackground.h"

#include "ButtonSkinPainter.h"

#include <QPainter>
#include <QWidget>
#include <algorithm>

namespace {

// Nearest-neighbour scaling, so key-coloured pixels stay exactly the key colour.
QImage scaledNearest(const QImage& source, int width, int height) {
    // Converting first makes every scan line an array of 32-bit QRgb values, which the pointer
    // casts below rely on; a same-size request returns the converted image unscaled.
    const QImage src = source.convertToFormat(QImage::Format_ARGB32);
    if (src.width() == width && src.height() == height)
        return src;
    QImage out(width, height, QImage::Format_ARGB32);
    // Each target row and column maps back to the source by integer division: scaling a height of
    // 25 to 50 reads source row y * 25 / 50, so rows 0 and 1 both read row 0. The qint64 keeps the
    // product from overflowing on large images.
    for (int y = 0; y < height; ++y) {
        const auto* in =
            reinterpret_cast<const QRgb*>(src.constScanLine(int(qint64(y) * src.height() / height)));
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = in[qint64(x) * src.width() / width];
    }
    return out;
}

// The parent's pixel at p (parent client coordinates), as the parent paints itself there.
QColor parentPixel(QWidget* parent, QPoint p) {
    // The pixel is first filled with the parent's background-role colour, so a parent that paints
    // nothing there still yields its palette colour; render then draws only the one-pixel region
    // at p onto the image's origin.
    QImage pixel(1, 1, QImage::Format_ARGB32);
    pixel.fill(parent->palette().color(parent->backgroundRole()));
    parent->render(&pixel, QPoint(), QRegion(p.x(), p.y(), 1, 1), QWidget::DrawWindowBackground);
    return pixel.pixelColor(0, 0);
}

} // namespace

void TvtBackground::LoadMarginFromRect(const QMargins& margins) {
    MarginLeft = margins.left();
    MarginTop = margins.top();
    MarginRight = margins.right();
    MarginBottom = margins.bottom();
}

QColor TvtBackground::CornerBlockColor(int corner) const {
    // Only the ParentColor value starts sampling; any other colour is returned as set, and an
    // invalid one makes DrawBackground keep the skin's own corner pixels.
    if (CornerColor != ParentColor())
        return CornerColor;
    // Without a control or a parent there is nothing to sample, so the ParentColor value itself
    // comes back.
    QWidget* parent = Control ? Control->parentWidget() : nullptr;
    if (!parent)
        return CornerColor;
    const QRect g = Control->geometry();
    const int x = g.x(), y = g.y(), cw = g.width(), ch = g.height();
    QPoint sample;
    // Each corner samples a point just outside the control, in parent coordinates. For a control
    // at (10, 20) of 40 x 25, corner 0 looks at (9, 19), which after the clamp and the step up and
    // left becomes (8, 18); corner 1 looks at (9, 45).
    switch (corner) {
    case 0:
        sample = {x - 1, y - 1};
        break;
    case 1:
        sample = {x - 1, y + ch};
        break;
    case 2:
        sample = {x + cw, y - 1};
        break;
    default:
        sample = {x + cw + 1, y + ch};
        break;
    }
    // Clamped to the parent, then one pixel up and left; a point that falls off the parent's
    // top or left edge by that step reads the edge pixel.
    const int px = std::max(0, std::clamp(sample.x(), 0, std::max(0, parent->width() - 1)) - 1);
    const int py = std::max(0, std::clamp(sample.y(), 0, std::max(0, parent->height() - 1)) - 1);
    return parentPixel(parent, {px, py});
}

void TvtBackground::DrawBackground(QPainter& target, const QRect& rect, const QImage& bitmap, int stateIndex,
                                   int stateCount, bool skipCenter) const {
    // A state index outside 0 to stateCount - 1, no states or a null skin paint nothing, and so
    // does an empty rect.
    if (stateCount <= 0 || stateIndex < 0 || stateIndex >= stateCount || bitmap.isNull())
        return;
    const int w = rect.width(), h = rect.height();
    if (w <= 0 || h <= 0)
        return;
    const int l = MarginLeft, t = MarginTop, r = MarginRight, b = MarginBottom;
    const int sw = bitmap.width();
    // The bitmap holds stateCount bands stacked top to bottom, and integer division drops any
    // leftover rows: a 125-pixel-high skin of 5 states gives bands of 25, and state 2 starts at
    // row 50.
    const int sh = bitmap.height() / stateCount;
    const int sy = stateIndex * sh;
    const QImage skin = bitmap.convertToFormat(QImage::Format_ARGB32);

    // Whatever no slice covers stays the key colour and so leaves the target alone.
    QImage work(w, h, QImage::Format_ARGB32);
    work.fill(TransparentColor);
    {
        QPainter p(&work);
        // Source composition copies skin pixels as they are instead of blending them over the key
        // fill, so key pixels stay exact for TransparentDraw.
        p.setCompositionMode(QPainter::CompositionMode_Source);
        // Corners are copied at their skin size: margins of 3 give 3 x 3 blocks in each corner of
        // the target, whatever its size.
        p.drawImage(QRect(0, 0, l, t), skin, QRect(0, sy, l, t));
        p.drawImage(QRect(0, h - b, l, b), skin, QRect(0, sy + sh - b, l, b));
        p.drawImage(QRect(w - r, 0, r, t), skin, QRect(sw - r, sy, r, t));
        p.drawImage(QRect(w - r, h - b, r, b), skin, QRect(sw - r, sy + sh - b, r, b));

        // The edges and the centre are stretched to their destination height and repeated across.
        // The top-edge piece of a 32-wide skin with margins 3 and 3 is 26 x 3, and it is tiled
        // along the width between the corners.
        BitbltRange(p, QRect(QPoint(l, 0), QPoint(w - r - 1, t - 1)), skin, QRect(l, sy, sw - l - r, t),
                    true);
        BitbltRange(p, QRect(QPoint(0, t), QPoint(l - 1, h - b - 1)), skin, QRect(0, sy + t, l, sh - t - b),
                    true);
        BitbltRange(p, QRect(QPoint(w - r, t), QPoint(w - 1, h - b - 1)), skin,
                    QRect(sw - r, sy + t, r, sh - t - b), true);
        BitbltRange(p, QRect(QPoint(l, h - b), QPoint(w - r - 1, h - 1)), skin,
                    QRect(l, sy + sh - b, sw - l - r, b), true);
        // skipCenter leaves the middle in the key colour, so the target shows through there.
        if (!skipCenter)
            BitbltRange(p, QRect(QPoint(l, t), QPoint(w - r - 1, h - b - 1)), skin,
                        QRect(l, sy + t, sw - l - r, sh - t - b), true);

        // The corner blocks overwrite the copied corners with one colour each; a zero margin gives
        // an empty block, which is skipped.
        const QRect blocks[] = {QRect(0, 0, l, t), QRect(0, h - b, l, b), QRect(w - r, 0, r, t),
                                QRect(w - r, h - b, r, b)};
        for (int corner = 0; corner < 4; ++corner) {
            if (blocks[corner].isEmpty())
                continue;
            const QColor colour = CornerBlockColor(corner);
            if (colour.isValid())
                p.fillRect(blocks[corner], colour);
        }
    }
    // The work image already has rect's size, so TransparentDraw does no real scaling and only its
    // key-to-transparent pass applies.
    TransparentDraw(target, rect, work, work.rect(), TransparentColor);
}

void BitbltRange(QPainter& target, const QRect& destRect, const QImage& source, const QRect& piece,
                 bool stretch) {
    // An empty piece or destination draws nothing; this also guards the loops below, which step by
    // the part's size and would never advance at zero.
    if (piece.width() <= 0 || piece.height() <= 0 || destRect.width() <= 0 || destRect.height() <= 0)
        return;
    QImage part = source.copy(piece);
    // Stretch scales vertically only: the width stays piece.width(). A 3 x 19 left-edge piece of a
    // 125-high skin becomes 3 x 24 on a 30-high button with margins 3.
    if (stretch)
        part = scaledNearest(part, piece.width(), destRect.height());
    // The clip cuts the last copy where it overruns destRect, and save and restore keep that clip
    // out of the caller's later drawing.
    target.save();
    target.setClipRect(destRect, Qt::IntersectClip);
    // Copies start at the top-left and step by the part's size until they pass the right and
    // bottom edges: a 26-wide piece in a 60-wide range is drawn at offsets 0, 26 and 52, the last
    // clipped to 8 pixels.
    for (int y = destRect.top(); y <= destRect.bottom(); y += part.height())
        for (int x = destRect.left(); x <= destRect.right(); x += part.width())
            target.drawImage(QPoint(x, y), part);
    target.restore();
}

void TransparentDraw(QPainter& target, const QRect& destRect, const QImage& source, const QRect& sourceRect,
                     const QColor& transparentColor) {
    if (destRect.width() <= 0 || destRect.height() <= 0 || sourceRect.width() <= 0 ||
        sourceRect.height() <= 0)
        return;
    // The piece is scaled nearest-neighbour to the destination size, so key pixels keep their
    // exact colour for the match below.
    QImage part = scaledNearest(source.copy(sourceRect), destRect.width(), destRect.height());
    // Only red, green and blue are compared, so a pixel of the key colour matches whatever its
    // alpha, and each match becomes fully transparent.
    const QRgb key = transparentColor.rgb() & RGB_MASK;
    for (int y = 0; y < part.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(part.scanLine(y));
        for (int x = 0; x < part.width(); ++x)
            if ((line[x] & RGB_MASK) == key)
                line[x] = 0;
    }
    // Under the usual source-over mode the zeroed pixels leave the target as it was.
    target.drawImage(destRect.topLeft(), part);
}

const QImage& SkinButton() {
    // A function-local static builds the skin on the first call only, and every later call returns
    // that same image.
    static const QImage skin = skin::ButtonSkinPainter::Paint(skin::ButtonSkinPainter::Standard());
    return skin;
}

QMargins SkinButtonBorder() {
    return {3, 3, 3, 3};
}

// A null image means the skin could not be produced; buttons then use the platform's own drawing.
bool SkinOK() {
    return !SkinButton().isNull();
}
