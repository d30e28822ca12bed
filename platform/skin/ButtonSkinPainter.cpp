/*
 * Builds a button skin as one tall RGB32 image holding kStateHeight-high faces stacked one above
 * another. The image is first filled with a key colour, and paintState then draws a rounded
 * gradient face at each vertical offset. Paint draws five faces from one Colors set. The second is
 * lightened toward white, the third has its gradient reversed and darkened, the fourth is faded
 * toward grey, and the fifth repeats the first with an inner ring. The preset functions only
 * supply the colour sets.
 */
#include "ButtonSkinPainter.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace skin {

namespace {

// Any pixel that no face covers, such as the rounded corners, keeps this colour, because an RGB32
// image has no transparency.
const QColor kKey(252, 2, 252);

// The face is inset by half a pixel inside its kStateHeight band of rows, so its 1-pixel border
// stays within that state. The gradient runs from faceTop at the band's top to faceBottom at its
// bottom.
void paintState(QPainter& p, int top, QColor faceTop, QColor faceBottom, QColor border, bool focusRing) {
    const QRectF face(0.5, top + 0.5, ButtonSkinPainter::kWidth - 1.0, ButtonSkinPainter::kStateHeight - 1.0);
    QPainterPath shape;
    shape.addRoundedRect(face, 3, 3);
    QLinearGradient fill(0, top, 0, top + ButtonSkinPainter::kStateHeight);
    fill.setColorAt(0, faceTop);
    fill.setColorAt(1, faceBottom);
    p.setPen(QPen(border, 1));
    p.setBrush(fill);
    p.drawPath(shape);
    if (focusRing) {
        p.setPen(QPen(border.lighter(130), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(face.adjusted(1, 1, -1, -1), 2, 2);
    }
    // A light line under the top edge gives the face a little depth.
    p.setPen(QPen(QColor(255, 255, 255, 110), 1));
    p.drawLine(QPointF(3, top + 1.5), QPointF(ButtonSkinPainter::kWidth - 3, top + 1.5));
}

// Blends each channel in a straight line from a to b, so t = 0 gives a and t = 1 gives b. For
// example, 0xFB mixed toward white at 0.45 gives about 252.8/255. Alpha is not carried over.
QColor mix(QColor a, QColor b, double t) {
    return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
                            a.blueF() + (b.blueF() - a.blueF()) * t);
}

} // namespace

QImage ButtonSkinPainter::Paint(const Colors& c) {
    QImage skin(kWidth, kStateHeight * kStateCount, QImage::Format_RGB32);
    skin.fill(kKey);
    QPainter p(&skin);
    // With antialiasing off, the rounded edges meet the key colour with hard pixels instead of
    // blended ones.
    p.setRenderHint(QPainter::Antialiasing, false);
    const QColor white(255, 255, 255);
    const QColor grey(0xE4, 0xE4, 0xE4);
    paintState(p, 0 * kStateHeight, c.top, c.bottom, c.border, false);
    paintState(p, 1 * kStateHeight, mix(c.top, white, 0.45), mix(c.bottom, white, 0.3), c.border, false);
    // Passing bottom as the top colour reverses the gradient, so this face is darker at the top
    // than the first one.
    paintState(p, 2 * kStateHeight, c.bottom.darker(108), c.top.darker(104), c.border.darker(115), false);
    paintState(p, 3 * kStateHeight, mix(c.top, grey, 0.8), mix(c.bottom, grey, 0.8), mix(c.border, grey, 0.6),
               false);
    paintState(p, 4 * kStateHeight, c.top, c.bottom, c.border, true);
    return skin;
}

// Each preset returns its colours in Colors member order, and Paint reads them as top, bottom and
// border.
ButtonSkinPainter::Colors ButtonSkinPainter::Standard() {
    return {QColor(0xFB, 0xFB, 0xFB), QColor(0xE6, 0xE8, 0xEB), QColor(0xA9, 0xB0, 0xB8)};
}

ButtonSkinPainter::Colors ButtonSkinPainter::Blue() {
    return {QColor(0xEA, 0xF4, 0xFD), QColor(0xC9, 0xE2, 0xF8), QColor(0x5B, 0x9B, 0xD5)};
}

ButtonSkinPainter::Colors ButtonSkinPainter::Green() {
    return {QColor(0xEC, 0xF8, 0xEA), QColor(0xCB, 0xEB, 0xC6), QColor(0x5F, 0xAE, 0x57)};
}

ButtonSkinPainter::Colors ButtonSkinPainter::White() {
    return {QColor(0xFF, 0xFF, 0xFF), QColor(0xF0, 0xF2, 0xF5), QColor(0xB8, 0xC0, 0xCA)};
}

ButtonSkinPainter::Colors ButtonSkinPainter::Sky() {
    return {QColor(0xE6, 0xF7, 0xFC), QColor(0xBF, 0xE8, 0xF6), QColor(0x2E, 0xA3, 0xD0)};
}

} // namespace skin
