/*
 * Paints the program's skin images in code instead of loading them, each looked up by its exact
 * name. A table, built once on first use, pairs every name with a pixel size and a paint function.
 * SkinImage sends four button names to ButtonSkinPainter and renders every other name from the
 * table onto a fresh transparent canvas. Pictograms are small helpers that lay shapes out on an
 * eighth-of-width grid, and composers wrap them in tiles, discs or three-frame strips. The phone
 * window has its own smaller set, in which some names repeat the table's names at other sizes.
 */
#include "SkinPainter.h"

#include "ButtonSkinPainter.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <functional>
#include <map>

// Pictures are flat: white or dark line icons on transparent ground, rounded colour tiles with a
// pictogram or a character, and plain gradients for backgrounds. Sizes follow the controls that
// show them. A picture that a window toggles by centring it in its frame (switches, expand
// arrows) is a strip of three equal frames side by side: the control, one frame wide, shows the
// first frame aligned top-left and the middle frame when centred; the third frame is empty.

namespace {

using Paint = std::function<void(QPainter&, const QRectF&)>;

// Shared palette. kBrand and kBrandDark colour the main window's top-left gradient and the logo
// cars.
const QColor kWhite(255, 255, 255);
const QColor kBrand(5, 149, 214);
const QColor kBrandDark(4, 122, 193);
const QColor kIconGrey(0x8A, 0x94, 0x9E);
const QColor kDarkGrey(0x5F, 0x67, 0x70);
const QColor kRed(0xE0, 0x3A, 0x2E);
const QColor kGreen(0x2E, 0xAE, 0x4F);
const QColor kOrange(0xF5, 0x9A, 0x23);

// One family is used for all text. Qt falls back to another font when the system lacks it, so text
// widths can vary between machines.
QString fontFamily() {
    return QStringLiteral("WenQuanYi Micro Hei");
}

// A new QImage leaves its pixels uninitialised, so the fill is what makes every unpainted pixel
// transparent, for example the empty third frame of a strip.
QImage canvas(int w, int h) {
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// Painting happens on premultiplied ARGB, which QPainter draws to directly, and the result comes
// back as straight ARGB32. The painter must end before the conversion so that all drawing has
// reached the image. Every named picture goes through here with antialiasing on; tabPiece switches
// it off for its centre piece only.
QImage render(int w, int h, const Paint& paint) {
    QImage image = canvas(w, h);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    paint(p, QRectF(0, 0, w, h));
    p.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

// Round caps and joins are used for every stroked pictogram, so the ends and corners of short
// strokes look soft at small sizes.
QPen line(QColor c, double width) {
    QPen pen(c, width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

// The square of side s centred in r.
QRectF square(const QRectF& r, double s) {
    // The box is built at the origin and then centred. A side larger than r overhangs r equally on
    // each side. Example: square of (0,0,30,26) with side 16 gives (7,5,16,16).
    QRectF box(0, 0, s, s);
    box.moveCenter(r.center());
    return box;
}

// Text is centred in r with a pixel size, so it does not change with screen DPI. Hinting is off,
// so glyph outlines are not snapped to the pixel grid at fractional positions.
void text(QPainter& p, const QRectF& r, const QString& s, QColor c, int pixelSize, bool bold = false) {
    QFont f(fontFamily());
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    f.setHintingPreference(QFont::PreferNoHinting);
    p.setFont(f);
    p.setPen(c);
    p.drawText(r, Qt::AlignCenter, s);
}

// ---- pictograms, drawn as lines of colour c into the square r ----

void cross(QPainter& p, const QRectF& r, QColor c, double w) {
    // The lines run corner to corner of r, so callers shrink r to make room for the pen. Example:
    // tab_close insets its 14x14 frame by 4, giving a 6x6 cross.
    p.setPen(line(c, w));
    p.drawLine(r.topLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomLeft());
}

// Like every pictogram below, the house is laid out on an 8x8 grid of u, an eighth of r's width,
// and expects r to be square. Example: a 28 square gives u = 3.5 and a pen of 2.1. The roof and
// walls are open paths; the door is drawn as a rectangle.
void house(QPainter& p, const QRectF& r, QColor c) {
    const double u = r.width() / 8;
    p.setPen(line(c, u * 0.6));
    p.setBrush(Qt::NoBrush);
    QPainterPath roof;
    roof.moveTo(r.left() + u * 0.5, r.top() + u * 3.8);
    roof.lineTo(r.center().x(), r.top() + u * 0.6);
    roof.lineTo(r.right() - u * 0.5, r.top() + u * 3.8);
    p.drawPath(roof);
    QPainterPath body;
    body.moveTo(r.left() + u * 1.5, r.top() + u * 3.2);
    body.lineTo(r.left() + u * 1.5, r.bottom() - u * 0.5);
    body.lineTo(r.right() - u * 1.5, r.bottom() - u * 0.5);
    body.lineTo(r.right() - u * 1.5, r.top() + u * 3.2);
    p.drawPath(body);
    p.drawRect(QRectF(r.center().x() - u * 0.8, r.bottom() - u * 2.8, u * 1.6, u * 2.3));
}

void bars(QPainter& p, const QRectF& r, QColor c) {
    const double u = r.width() / 8;
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    const double heights[] = {3.0, 5.0, 4.0, 6.5};
    for (int i = 0; i < 4; ++i)
        p.drawRoundedRect(QRectF(r.left() + u * (0.8 + i * 1.7), r.bottom() - u * (0.8 + heights[i]), u * 1.1,
                                 u * heights[i]),
                          u * 0.2, u * 0.2);
    p.setPen(line(c, u * 0.4));
    p.drawLine(QPointF(r.left() + u * 0.3, r.bottom() - u * 0.4),
               QPointF(r.right() - u * 0.3, r.bottom() - u * 0.4));
}

// The two cubics trace the bell's flanks from the lower left to the crown and back down, and
// closeSubpath draws the rim. A short stem is drawn above the crown and a clapper arc below the
// rim.
void bell(QPainter& p, const QRectF& r, QColor c) {
    const double u = r.width() / 8;
    p.setPen(line(c, u * 0.55));
    p.setBrush(Qt::NoBrush);
    QPainterPath body;
    body.moveTo(r.left() + u * 1.2, r.top() + u * 6.0);
    body.cubicTo(r.left() + u * 2.2, r.top() + u * 5.0, r.left() + u * 1.8, r.top() + u * 1.2, r.center().x(),
                 r.top() + u * 1.2);
    body.cubicTo(r.right() - u * 1.8, r.top() + u * 1.2, r.right() - u * 2.2, r.top() + u * 5.0,
                 r.right() - u * 1.2, r.top() + u * 6.0);
    body.closeSubpath();
    p.drawPath(body);
    p.drawLine(QPointF(r.center().x(), r.top() + u * 0.4), QPointF(r.center().x(), r.top() + u * 1.2));
    // Qt arc angles are in sixteenths of a degree. Start 180° with span 180° counter-clockwise
    // gives the lower half of the ellipse, a cup under the rim.
    p.drawArc(QRectF(r.center().x() - u * 0.9, r.top() + u * 5.9, u * 1.8, u * 1.6), 180 * 16, 180 * 16);
}

// The shackle is the upper half of an ellipse. Two short legs join its ends at 3.1u to the body's
// top at 3.8u. The keyhole is filled, so the pen is cleared before it.
void padlock(QPainter& p, const QRectF& r, QColor c) {
    const double u = r.width() / 8;
    p.setPen(line(c, u * 0.55));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(r.left() + u * 2.2, r.top() + u * 0.8, u * 3.6, u * 4.6), 0, 180 * 16);
    p.drawLine(QPointF(r.left() + u * 2.2, r.top() + u * 3.1),
               QPointF(r.left() + u * 2.2, r.top() + u * 3.8));
    p.drawLine(QPointF(r.right() - u * 2.2, r.top() + u * 3.1),
               QPointF(r.right() - u * 2.2, r.top() + u * 3.8));
    p.drawRoundedRect(QRectF(r.left() + u * 1.3, r.top() + u * 3.8, u * 5.4, u * 3.6), u * 0.5, u * 0.5);
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawEllipse(QPointF(r.center().x(), r.top() + u * 5.4), u * 0.55, u * 0.55);
    p.drawRect(QRectF(r.center().x() - u * 0.2, r.top() + u * 5.4, u * 0.4, u * 1.0));
}

// The bow ring centres at (2.6u, 2.6u). The shaft runs from just outside the ring to the lower
// right. Two short strokes off the shaft form the teeth.
void key(QPainter& p, const QRectF& r, QColor c) {
    const double u = r.width() / 8;
    p.setPen(line(c, u * 0.55));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(r.left() + u * 2.6, r.top() + u * 2.6), u * 1.7, u * 1.7);
    const QPointF a(r.left() + u * 3.8, r.top() + u * 3.8);
    const QPointF b(r.right() - u * 0.9, r.bottom() - u * 0.9);
    p.drawLine(a, b);
    p.drawLine(QPointF(r.right() - u * 2.2, r.bottom() - u * 2.2),
               QPointF(r.right() - u * 1.1, r.bottom() - u * 3.3));
    p.drawLine(QPointF(r.right() - u * 3.3, r.bottom() - u * 3.3),
               QPointF(r.right() - u * 2.4, r.bottom() - u * 4.2));
}

// Each of the eight teeth is drawn upright and then rotated 45° more about the centre.
// save/restore returns the transform to unrotated before the next tooth, so the rotations do not
// add up. The ring and hub are stroked afterwards over the teeth's inner ends.
void gear(QPainter& p, const QRectF& r, QColor c) {
    const double u = r.width() / 8;
    const QPointF m = r.center();
    for (int i = 0; i < 8; ++i) {
        p.save();
        p.translate(m);
        p.rotate(i * 45.0);
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawRoundedRect(QRectF(-u * 0.6, -u * 3.6, u * 1.2, u * 1.6), u * 0.2, u * 0.2);
        p.restore();
    }
    p.setPen(line(c, u * 0.9));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(m, u * 2.3, u * 2.3);
    p.setPen(line(c, u * 0.5));
    p.drawEllipse(m, u * 0.8, u * 0.8);
}

// The lens centres at (3.3u, 3.3u) with radius 2.3u. The handle starts near the lens's lower-right
// edge and runs to 0.9u from the corner.
void magnifier(QPainter& p, const QRectF& r, QColor c) {
    const double u = r.width() / 8;
    p.setPen(line(c, u * 0.8));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(r.left() + u * 3.3, r.top() + u * 3.3), u * 2.3, u * 2.3);
    p.drawLine(QPointF(r.left() + u * 5.0, r.top() + u * 5.0),
               QPointF(r.right() - u * 0.9, r.bottom() - u * 0.9));
}

// A telephone handset, its ear piece at the top left; turned by angle degrees about the centre.
void handset(QPainter& p, const QRectF& r, QColor c, double angle = 0) {
    const double u = r.width() / 8;
    p.save();
    p.translate(r.center());
    p.rotate(angle);
    QPainterPath path;
    path.moveTo(-u * 3.2, -u * 1.9);
    path.cubicTo(-u * 3.4, -u * 0.2, -u * 1.6, u * 2.6, u * 1.9, u * 3.2);
    path.lineTo(u * 3.1, u * 2.1);
    path.lineTo(u * 1.6, u * 0.7);
    path.lineTo(u * 0.7, u * 1.4);
    path.cubicTo(-u * 0.6, u * 0.8, -u * 1.0, u * 0.3, -u * 1.4, -u * 0.7);
    path.lineTo(-u * 0.7, -u * 1.6);
    path.lineTo(-u * 2.1, -u * 3.1);
    path.closeSubpath();
    p.setPen(line(c, u * 0.3));
    p.setBrush(c);
    p.drawPath(path);
    p.restore();
}

// A filled head disc over a body whose cubic bulges up to 4.2u from the top. The body's base is
// the straight edge added by closeSubpath.
void person(QPainter& p, const QRectF& r, QColor c) {
    const double u = r.width() / 8;
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawEllipse(QPointF(r.center().x(), r.top() + u * 2.5), u * 1.6, u * 1.6);
    QPainterPath body;
    body.moveTo(r.left() + u * 1.0, r.bottom() - u * 0.6);
    body.cubicTo(r.left() + u * 1.0, r.top() + u * 4.2, r.right() - u * 1.0, r.top() + u * 4.2,
                 r.right() - u * 1.0, r.bottom() - u * 0.6);
    body.closeSubpath();
    p.drawPath(body);
}

// ground: the colour behind the car, for the windows and the gaps round the wheels; none cuts them
// out of the picture.
void car(QPainter& p, const QRectF& r, QColor c, QColor ground = QColor()) {
    const double u = r.width() / 8;
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    QPainterPath cabin;
    cabin.moveTo(r.left() + u * 1.6, r.top() + u * 3.9);
    cabin.lineTo(r.left() + u * 2.6, r.top() + u * 1.9);
    cabin.lineTo(r.right() - u * 2.4, r.top() + u * 1.9);
    cabin.lineTo(r.right() - u * 1.4, r.top() + u * 3.9);
    cabin.closeSubpath();
    p.drawPath(cabin);
    p.drawRoundedRect(QRectF(r.left() + u * 0.4, r.top() + u * 3.6, u * 7.2, u * 2.1), u * 0.6, u * 0.6);
    // ground is captured by value. The save/restore inside each cut undoes the brush or
    // composition change, so later drawing is in c again.
    auto cut = [&p, ground](const auto& draw) {
        p.save();
        if (ground.isValid())
            p.setBrush(ground);
        else
            p.setCompositionMode(QPainter::CompositionMode_Clear);
        draw();
        p.restore();
    };
    cut([&] {
        QPolygonF front({QPointF(r.left() + u * 2.3, r.top() + u * 3.6),
                         QPointF(r.left() + u * 2.95, r.top() + u * 2.4),
                         QPointF(r.center().x() - u * 0.2, r.top() + u * 2.4),
                         QPointF(r.center().x() - u * 0.2, r.top() + u * 3.6)});
        QPolygonF back({QPointF(r.center().x() + u * 0.2, r.top() + u * 3.6),
                        QPointF(r.center().x() + u * 0.2, r.top() + u * 2.4),
                        QPointF(r.right() - u * 2.75, r.top() + u * 2.4),
                        QPointF(r.right() - u * 2.1, r.top() + u * 3.6)});
        p.drawPolygon(front);
        p.drawPolygon(back);
        p.drawEllipse(QPointF(r.left() + u * 2.2, r.top() + u * 5.7), u * 1.25, u * 1.25);
        p.drawEllipse(QPointF(r.right() - u * 2.2, r.top() + u * 5.7), u * 1.25, u * 1.25);
    });
    // The hubs (radius 0.85u) sit inside the 1.25u arches and leave a gap 0.4u wide. Example:
    // syslogo's 30 square gives u = 3.75, so the gap is 1.5 px.
    p.drawEllipse(QPointF(r.left() + u * 2.2, r.top() + u * 5.7), u * 0.85, u * 0.85);
    p.drawEllipse(QPointF(r.right() - u * 2.2, r.top() + u * 5.7), u * 0.85, u * 0.85);
    p.restore();
}

// With no mark the card shows a stripe and a short bar. With a mark it shows bold text of 3.4u.
// Example: a 40 tile gives glyph square 22.04 and u ≈ 2.755, so the text is int(9.37) = 9 px.
void card(QPainter& p, const QRectF& r, QColor c, const QString& mark = QString()) {
    const double u = r.width() / 8;
    p.setPen(line(c, u * 0.5));
    p.setBrush(Qt::NoBrush);
    const QRectF body(r.left() + u * 0.7, r.top() + u * 1.7, u * 6.6, u * 4.6);
    p.drawRoundedRect(body, u * 0.6, u * 0.6);
    if (mark.isEmpty()) {
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawRect(QRectF(body.left(), body.top() + u * 1.1, body.width(), u * 0.9));
        p.drawRect(QRectF(body.left() + u * 0.8, body.bottom() - u * 1.4, u * 2.0, u * 0.5));
    } else {
        text(p, body, mark, c, int(u * 3.4), true);
    }
}

// An open box. The top face is a closed rhombus. Three vertical edges and two bottom edges meet at
// the centre, 0.5u above the bottom.
void box(QPainter& p, const QRectF& r, QColor c) {
    const double u = r.width() / 8;
    p.setPen(line(c, u * 0.5));
    p.setBrush(Qt::NoBrush);
    QPainterPath top;
    top.moveTo(r.left() + u * 1.0, r.top() + u * 2.4);
    top.lineTo(r.center().x(), r.top() + u * 0.9);
    top.lineTo(r.right() - u * 1.0, r.top() + u * 2.4);
    top.lineTo(r.center().x(), r.top() + u * 3.9);
    top.closeSubpath();
    p.drawPath(top);
    p.drawLine(QPointF(r.left() + u * 1.0, r.top() + u * 2.4),
               QPointF(r.left() + u * 1.0, r.bottom() - u * 2.0));
    p.drawLine(QPointF(r.right() - u * 1.0, r.top() + u * 2.4),
               QPointF(r.right() - u * 1.0, r.bottom() - u * 2.0));
    p.drawLine(QPointF(r.center().x(), r.top() + u * 3.9), QPointF(r.center().x(), r.bottom() - u * 0.5));
    p.drawLine(QPointF(r.left() + u * 1.0, r.bottom() - u * 2.0),
               QPointF(r.center().x(), r.bottom() - u * 0.5));
    p.drawLine(QPointF(r.right() - u * 1.0, r.bottom() - u * 2.0),
               QPointF(r.center().x(), r.bottom() - u * 0.5));
}

// The bottom edge zigzags. Point i sits 1.6 + 0.6·(2i+1) units in from the right, that is 2.2,
// 3.4, 4.6 and 5.8. Its height alternates between 1.4u (even i) and 0.8u (odd i) above the bottom.
// Three text lines follow at 1.3u spacing from 2.2u.
void receipt(QPainter& p, const QRectF& r, QColor c) {
    const double u = r.width() / 8;
    p.setPen(line(c, u * 0.5));
    p.setBrush(Qt::NoBrush);
    QPainterPath paper;
    paper.moveTo(r.left() + u * 1.6, r.top() + u * 0.8);
    paper.lineTo(r.right() - u * 1.6, r.top() + u * 0.8);
    paper.lineTo(r.right() - u * 1.6, r.bottom() - u * 0.8);
    for (int i = 0; i < 4; ++i)
        paper.lineTo(r.right() - u * (1.6 + 0.6 * (2 * i + 1)), r.bottom() - u * (i % 2 ? 0.8 : 1.4));
    paper.lineTo(r.left() + u * 1.6, r.bottom() - u * 0.8);
    paper.closeSubpath();
    p.drawPath(paper);
    for (int i = 0; i < 3; ++i)
        p.drawLine(QPointF(r.left() + u * 2.7, r.top() + u * (2.2 + i * 1.3)),
                   QPointF(r.right() - u * 2.7, r.top() + u * (2.2 + i * 1.3)));
}

// The pen width w is absolute, not scaled by u, so chevrons keep their stroke at any size. Any
// direction other than 0 to 2 draws the left-pointing case.
void chevron(QPainter& p, const QRectF& r, QColor c, double w, int direction) {
    // direction: 0 up, 1 right, 2 down, 3 left
    const double u = r.width() / 8;
    QPointF a, b, m;
    switch (direction) {
    case 0:
        a = {r.left() + u * 1.5, r.top() + u * 5.2};
        m = {r.center().x(), r.top() + u * 2.6};
        b = {r.right() - u * 1.5, r.top() + u * 5.2};
        break;
    case 1:
        a = {r.left() + u * 2.8, r.top() + u * 1.5};
        m = {r.left() + u * 5.4, r.center().y()};
        b = {r.left() + u * 2.8, r.bottom() - u * 1.5};
        break;
    case 2:
        a = {r.left() + u * 1.5, r.top() + u * 2.8};
        m = {r.center().x(), r.top() + u * 5.4};
        b = {r.right() - u * 1.5, r.top() + u * 2.8};
        break;
    default:
        a = {r.left() + u * 5.2, r.top() + u * 1.5};
        m = {r.left() + u * 2.6, r.center().y()};
        b = {r.left() + u * 5.2, r.bottom() - u * 1.5};
        break;
    }
    p.setPen(line(c, w));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF({a, m, b}));
}

// The triangle fills the whole of r with its apex on the side named by direction. Any value other
// than 0 to 2 points left. It has no outline, so its edges are exactly r.
void triangle(QPainter& p, const QRectF& r, QColor c, int direction) {
    QPolygonF t;
    switch (direction) {
    case 0:
        t << QPointF(r.left(), r.bottom()) << QPointF(r.center().x(), r.top())
          << QPointF(r.right(), r.bottom());
        break;
    case 1:
        t << QPointF(r.left(), r.top()) << QPointF(r.right(), r.center().y())
          << QPointF(r.left(), r.bottom());
        break;
    case 2:
        t << QPointF(r.left(), r.top()) << QPointF(r.right(), r.top()) << QPointF(r.center().x(), r.bottom());
        break;
    default:
        t << QPointF(r.right(), r.top()) << QPointF(r.left(), r.center().y())
          << QPointF(r.right(), r.bottom());
        break;
    }
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawPolygon(t);
}

// The stroke goes from the left at 4.2u down to the valley at (3.2u, 6.1u) and up to 1u from the
// right edge.
void check(QPainter& p, const QRectF& r, QColor c, double w) {
    const double u = r.width() / 8;
    p.setPen(line(c, w));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF({QPointF(r.left() + u * 1.2, r.top() + u * 4.2),
                              QPointF(r.left() + u * 3.2, r.top() + u * 6.1),
                              QPointF(r.right() - u * 1.0, r.top() + u * 1.9)}));
}

// The arc starts at 60° and sweeps 280° counter-clockwise, leaving its gap at the upper right. The
// tip is the arc's start point: cos 60° = 0.5 and sin 60° ≈ 0.866 of the radius from the ring's
// centre. A right-pointing triangle sits there.
void refreshArrow(QPainter& p, const QRectF& r, QColor c) {
    const double u = r.width() / 8;
    p.setPen(line(c, u * 0.8));
    p.setBrush(Qt::NoBrush);
    const QRectF ring = square(r, u * 5.2);
    p.drawArc(ring, 60 * 16, 280 * 16);
    const QPointF tip(ring.center().x() + ring.width() / 2 * 0.5,
                      ring.top() + ring.height() / 2 * (1 - 0.866));
    triangle(p, QRectF(tip.x() - u * 0.6, tip.y() - u * 1.5, u * 2.2, u * 2.4), c, 1);
}

// The arms span all of r, so callers size r to the full length of the plus.
void plus(QPainter& p, const QRectF& r, QColor c, double w) {
    p.setPen(line(c, w));
    p.drawLine(QPointF(r.center().x(), r.top()), QPointF(r.center().x(), r.bottom()));
    p.drawLine(QPointF(r.left(), r.center().y()), QPointF(r.right(), r.center().y()));
}

// A stroked outline with a 2x3 grid of filled windows, spaced 1.9u across and 1.5u down.
void building(QPainter& p, const QRectF& r, QColor c) {
    const double u = r.width() / 8;
    p.setPen(line(c, u * 0.6));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(r.left() + u * 1.5, r.top() + u * 1.0, u * 5.0, u * 6.2));
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 2; ++col)
            p.drawRect(
                QRectF(r.left() + u * (2.6 + col * 1.9), r.top() + u * (2.0 + row * 1.5), u * 0.9, u * 0.8));
}

// A filled capsule with a cradle arc (the lower half) and a stand. When muted, a diagonal slash is
// stroked across the whole square.
void microphone(QPainter& p, const QRectF& r, QColor c, bool muted) {
    const double u = r.width() / 8;
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawRoundedRect(QRectF(r.center().x() - u * 1.1, r.top() + u * 0.8, u * 2.2, u * 4.0), u * 1.1,
                      u * 1.1);
    p.setPen(line(c, u * 0.5));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(r.center().x() - u * 2.2, r.top() + u * 2.0, u * 4.4, u * 4.2), 180 * 16, 180 * 16);
    p.drawLine(QPointF(r.center().x(), r.top() + u * 6.2), QPointF(r.center().x(), r.bottom() - u * 0.6));
    if (muted)
        p.drawLine(QPointF(r.left() + u * 1.4, r.top() + u * 1.0),
                   QPointF(r.right() - u * 1.4, r.bottom() - u * 1.0));
}

// The 3x4 grid skips the outer dots of the last row, leaving 10 dots with one centred at the
// bottom.
void keypad(QPainter& p, const QRectF& r, QColor c) {
    const double u = r.width() / 8;
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 3; ++col)
            if (row < 3 || col == 1)
                p.drawEllipse(QPointF(r.left() + u * (2.0 + col * 2.0), r.top() + u * (1.0 + row * 2.0)),
                              u * 0.7, u * 0.7);
}

// ---- composed pictures ----

// A round button of colour fill with a white pictogram.
Paint roundButton(QColor fill, std::function<void(QPainter&, const QRectF&)> glyph) {
    // The disc is the largest square in r less 2, which leaves room for the 1 px border. The
    // radial highlight is centred a quarter of the height above the middle. The glyph gets 56% of
    // the disc. Example: at 56 the disc is 54 and the glyph square 30.24; at 72 they are 70 and
    // 39.2.
    return [fill, glyph](QPainter& p, const QRectF& r) {
        const QRectF disc = square(r, qMin(r.width(), r.height()) - 2);
        QRadialGradient g(disc.center() - QPointF(0, disc.height() * 0.25), disc.width() * 0.7);
        g.setColorAt(0, fill.lighter(118));
        g.setColorAt(1, fill);
        p.setPen(QPen(fill.darker(115), 1));
        p.setBrush(g);
        p.drawEllipse(disc);
        glyph(p, square(disc, disc.width() * 0.56));
    };
}

// A rounded tile of colour fill with a white pictogram.
Paint iconTile(QColor fill, std::function<void(QPainter&, const QRectF&)> glyph) {
    // The tile is inset 1 px and shaded lighter at the top. Its corner radius is 20% of its width,
    // and the glyph gets 58% of it. Example: a 48 frame gives a 46 tile and a 26.68 glyph square.
    return [fill, glyph](QPainter& p, const QRectF& r) {
        const QRectF tile = r.adjusted(1, 1, -1, -1);
        QLinearGradient g(tile.topLeft(), tile.bottomLeft());
        g.setColorAt(0, fill.lighter(112));
        g.setColorAt(1, fill);
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawRoundedRect(tile, tile.width() * 0.2, tile.width() * 0.2);
        glyph(p, square(tile, tile.width() * 0.58));
    };
}

// A rounded tile of colour fill with one white character.
Paint letterTile(QColor fill, const QString& letter) {
    // The enlarged rectangle keeps the same centre. The character's pixel size is 95% of the glyph
    // square: a 48 frame gives int(25.35) = 25 px.
    return iconTile(fill, [letter](QPainter& p, const QRectF& r) {
        text(p, r.adjusted(-4, -4, 4, 4), letter, kWhite, int(r.height() * 0.95), true);
    });
}

// A tile of the main window's caption area: a faint frame, a white pictogram and a caption.
Paint captionTile(std::function<void(QPainter&, const QRectF&)> glyph, const QString& caption) {
    // The translucent white frame and fill let the caption bar's colour show through. In a 64x64
    // frame the glyph occupies 28x28 from y 8 to 36, and the caption a band from y 42 to 60.
    return [glyph, caption](QPainter& p, const QRectF& r) {
        p.setPen(QPen(QColor(255, 255, 255, 70), 1));
        p.setBrush(QColor(255, 255, 255, 28));
        p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
        glyph(p, QRectF(r.center().x() - 14, r.top() + 8, 28, 28));
        text(p, QRectF(r.left(), r.bottom() - 22, r.width(), 18), caption, kWhite, 12);
    };
}

// A caption-bar button glyph of colour c in a frame of the image's size.
Paint captionGlyph(std::function<void(QPainter&, const QRectF&)> glyph) {
    // The glyph gets 42% of the frame's shorter side. Example: 30x26 gives a 10.92 square; 28x20
    // gives 8.4.
    return [glyph](QPainter& p, const QRectF& r) { glyph(p, square(r, qMin(r.width(), r.height()) * 0.42)); };
}

// A strip of three frames: the first shows at rest, the middle one when centred, the third is empty.
Paint strip(std::function<void(QPainter&, const QRectF&)> first,
            std::function<void(QPainter&, const QRectF&)> middle) {
    // Each frame is a third of the width, e.g. 66 of 198. The third frame is never painted and
    // stays transparent from the canvas.
    return [first, middle](QPainter& p, const QRectF& r) {
        const double w = r.width() / 3;
        first(p, QRectF(r.left(), r.top(), w, r.height()));
        middle(p, QRectF(r.left() + w, r.top(), w, r.height()));
    };
}

// The disc is inset 3 px on each side, and the mark is 62% of its height. Example: 48 gives a 42
// disc and int(26.04) = 26 px text.
Paint roundIcon(QColor fill, const QString& mark) {
    return [fill, mark](QPainter& p, const QRectF& r) {
        const QRectF disc = r.adjusted(3, 3, -3, -3);
        QRadialGradient g(disc.center() - QPointF(0, disc.height() * 0.2), disc.width() * 0.7);
        g.setColorAt(0, fill.lighter(120));
        g.setColorAt(1, fill);
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawEllipse(disc);
        text(p, disc, mark, kWhite, int(disc.height() * 0.62), true);
    };
}

// The pieces are laid side by side: the left and right edges are 3 wide and the centre is 6.
// Antialiasing is off for the centre so its top border stays a crisp single line.
Paint tabPiece(QColor fill, QColor border, int piece) {
    // piece: 0 left edge, 1 centre, 2 right edge; the tab stands on the bottom of the title bar.
    return [fill, border, piece](QPainter& p, const QRectF& r) {
        const double top = 3.5;
        p.setRenderHint(QPainter::Antialiasing, piece != 1);
        QPainterPath path;
        if (piece == 1) {
            // The centre is a plain fill below y 3.5 with its top border line, so it shows the
            // same at any repeat or stretch.
            p.fillRect(QRectF(r.left(), top, r.width(), r.height() - top), fill);
            p.setPen(QPen(border, 1));
            p.drawLine(QPointF(r.left(), top), QPointF(r.right(), top));
            return;
        }
        const bool left = piece == 0;
        // The rounded body is wider than the piece and reaches 4 px below it. Clipping to r keeps
        // only the edge with one rounded top corner. Example, width 3: the left body spans x 0.5
        // to 7, the right body spans x -4 to 2.5.
        QRectF body(r.left() + (left ? 0.5 : -4), top, r.width() + 3.5, r.height() - top + 4);
        path.addRoundedRect(body, 3, 3);
        p.setClipRect(r);
        p.setPen(QPen(border, 1));
        p.setBrush(fill);
        p.drawPath(path);
    };
}

using Entry = std::pair<QSize, Paint>;

// Built on first call as a function-local static; C++ makes that one-time build safe across
// threads. std::less<> allows find with any key type QString compares against. emplace keeps the
// first entry when a name repeats. Lookups are case-sensitive.
std::map<QString, Entry, std::less<>>& skinTable() {
    static std::map<QString, Entry, std::less<>> table = [] {
        std::map<QString, Entry, std::less<>> t;
        auto add = [&t](const char* name, int w, int h, Paint paint) {
            t.emplace(QString::fromLatin1(name), Entry{QSize(w, h), std::move(paint)});
        };

        // Main window: caption tiles and buttons, side bar.
        add("MainControl", 64, 64,
            captionTile([](QPainter& p, const QRectF& r) { house(p, r, kWhite); }, QStringLiteral("主控台")));
        add("BusinessReport", 64, 64,
            captionTile([](QPainter& p, const QRectF& r) { bars(p, r, kWhite); },
                        QStringLiteral("经营报告")));
        add("Warning", 64, 64,
            captionTile([](QPainter& p, const QRectF& r) { bell(p, r, kWhite); },
                        QStringLiteral("消息提醒")));
        add("LockSystem", 64, 64,
            captionTile([](QPainter& p, const QRectF& r) { padlock(p, r, kWhite); },
                        QStringLiteral("锁定系统")));
        add("Password", 64, 64,
            captionTile([](QPainter& p, const QRectF& r) { key(p, r, kWhite); }, QStringLiteral("修改密码")));
        add("SysOption", 64, 64,
            captionTile([](QPainter& p, const QRectF& r) { gear(p, r, kWhite); },
                        QStringLiteral("系统设置")));
        // A red disc with a white 1.5 px ring, inset 1 px so the pen stays inside 18x18.
        add("message_count", 18, 18, [](QPainter& p, const QRectF& r) {
            p.setPen(QPen(kWhite, 1.5));
            p.setBrush(kRed);
            p.drawEllipse(r.adjusted(1, 1, -1, -1));
        });
        // Dark brand colour for the left 80%, then a blend to the lighter brand colour at the
        // right edge.
        add("topleft", 176, 90, [](QPainter& p, const QRectF& r) {
            QLinearGradient g(r.topLeft(), r.topRight());
            g.setColorAt(0, kBrandDark);
            g.setColorAt(0.8, kBrandDark);
            g.setColorAt(1, kBrand);
            p.fillRect(r, g);
        });
        add("logobak", 54, 54, [](QPainter& p, const QRectF& r) {
            p.setPen(QPen(QColor(255, 255, 255, 200), 2));
            p.setBrush(QColor(255, 255, 255, 50));
            p.drawEllipse(r.adjusted(1, 1, -1, -1));
        });
        // The car's windows and wheel gaps use white ground, so they match the white disc behind
        // them.
        add("syslogo", 54, 54, [](QPainter& p, const QRectF& r) {
            p.setPen(Qt::NoPen);
            p.setBrush(kWhite);
            p.drawEllipse(r.adjusted(4, 4, -4, -4));
            car(p, square(r, 30), kBrand, kWhite);
        });
        add("ReLogin", 64, 22, [](QPainter& p, const QRectF& r) {
            p.setPen(QPen(QColor(255, 255, 255, 170), 1));
            p.setBrush(QColor(255, 255, 255, 25));
            p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
        });
        // The radius 13.5 is half of the 27 px height after the 0.5 inset, so both ends are fully
        // round.
        add("search_bak", 240, 28, [](QPainter& p, const QRectF& r) {
            p.setPen(QPen(QColor(0xC8, 0xD0, 0xD8), 1));
            p.setBrush(kWhite);
            p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 13.5, 13.5);
        });
        add("SysSearch", 24, 24,
            [](QPainter& p, const QRectF& r) { magnifier(p, square(r, 16), kIconGrey); });
        add("SysHelp", 30, 26, [](QPainter& p, const QRectF& r) {
            p.setPen(QPen(kWhite, 1.4));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(square(r, 16));
            text(p, square(r, 16), QStringLiteral("?"), kWhite, 12, true);
        });
        // The bar sits 2 px below the centre of the glyph square.
        add("SysMin", 30, 26, captionGlyph([](QPainter& p, const QRectF& r) {
                p.setPen(line(kWhite, 1.6));
                p.drawLine(QPointF(r.left(), r.center().y() + 2), QPointF(r.right(), r.center().y() + 2));
            }));
        add("SysMax", 30, 26, captionGlyph([](QPainter& p, const QRectF& r) {
                p.setPen(QPen(kWhite, 1.4));
                p.setBrush(Qt::NoBrush);
                p.drawRect(r);
            }));
        add("SysClose", 30, 26, captionGlyph([](QPainter& p, const QRectF& r) { cross(p, r, kWhite, 1.6); }));
        // Two left chevrons shifted 2.5 px apart make a double arrow.
        add("hide_sidebar", 16, 16, [](QPainter& p, const QRectF& r) {
            chevron(p, r.translated(-2.5, 0), kWhite, 1.6, 3);
            chevron(p, r.translated(2.5, 0), kWhite, 1.6, 3);
        });
        // The ground matches the tile's near-white, so the car's cut-outs blend with the tile.
        add("logo", 44, 44, [](QPainter& p, const QRectF& r) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(255, 255, 255, 235));
            p.drawRoundedRect(r.adjusted(2, 2, -2, -2), 8, 8);
            car(p, square(r, 28), kBrand, QColor(255, 255, 255, 235));
        });
        // A dashed rounded outline with a plus in a 16 square.
        add("AddModule", 40, 40, [](QPainter& p, const QRectF& r) {
            QPen dash(QColor(255, 255, 255, 200), 1.2, Qt::DashLine);
            p.setPen(dash);
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(r.adjusted(2.5, 2.5, -2.5, -2.5), 6, 6);
            plus(p, square(r, 16), kWhite, 2);
        });
        add("btn_SettleBill", 40, 40,
            iconTile(kOrange, [](QPainter& p, const QRectF& r) { receipt(p, r, kWhite); }));
        add("shuaka_xiao", 40, 40,
            iconTile(QColor(0x1A, 0xAE, 0xA5), [](QPainter& p, const QRectF& r) { card(p, r, kWhite); }));
        add("huiyuan_xiao", 40, 40,
            iconTile(QColor(0x7E, 0x57, 0xC2), [](QPainter& p, const QRectF& r) { person(p, r, kWhite); }));
        add("btn_VipCard", 40, 40, iconTile(QColor(0xE5, 0x4B, 0x4B), [](QPainter& p, const QRectF& r) {
                card(p, r, kWhite, QStringLiteral("V"));
            }));
        add("caigouruku_xiao", 40, 40,
            iconTile(kGreen, [](QPainter& p, const QRectF& r) { box(p, r, kWhite); }));
        // A plain translucent white backing over the full 40x40 frame.
        add("btn_ButtonBack", 40, 40, [](QPainter& p, const QRectF& r) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(255, 255, 255, 60));
            p.drawRoundedRect(r, 6, 6);
        });

        // Tabs of the title bar: the active tab, the hovered tab, and nothing.
        const QColor tabActive(0xF4, 0xF8, 0xFB);
        // The hovered pieces use the fill colour as their border, so no outline shows.
        const QColor tabHover(0x3F, 0xAE, 0xE4);
        // Each tab edge is 3 wide and the centre 6, all 27 high, to match the title bar's tab
        // height.
        add("tab_left", 3, 27, tabPiece(tabActive, QColor(0xD6, 0xE2, 0xEC), 0));
        add("tab_center", 6, 27, tabPiece(tabActive, QColor(0xD6, 0xE2, 0xEC), 1));
        add("tab_right", 3, 27, tabPiece(tabActive, QColor(0xD6, 0xE2, 0xEC), 2));
        add("tab_left_hover", 3, 27, tabPiece(tabHover, tabHover, 0));
        add("tab_center_hover", 6, 27, tabPiece(tabHover, tabHover, 1));
        add("tab_right_hover", 3, 27, tabPiece(tabHover, tabHover, 2));
        // An empty paint leaves the 6x27 frame fully transparent.
        add("tab_transparent", 6, 27, [](QPainter&, const QRectF&) {});
        add("tab_close", 14, 14,
            [](QPainter& p, const QRectF& r) { cross(p, r.adjusted(4, 4, -4, -4), kDarkGrey, 1.5); });

        // Login dialog.
        add("dialog_close_Edit", 28, 20,
            captionGlyph([](QPainter& p, const QRectF& r) { cross(p, r, kWhite, 1.6); }));
        add("dialog_Min_Edit", 28, 20, captionGlyph([](QPainter& p, const QRectF& r) {
                p.setPen(line(kWhite, 1.6));
                p.drawLine(QPointF(r.left(), r.center().y() + 2), QPointF(r.right(), r.center().y() + 2));
            }));
        // These field icons draw grey pictograms in a 16 square centred in 20x20.
        add("CompID", 20, 20, [](QPainter& p, const QRectF& r) { building(p, square(r, 16), kIconGrey); });
        add("UserID2", 20, 20, [](QPainter& p, const QRectF& r) { person(p, square(r, 16), kIconGrey); });
        add("pwd2", 20, 20, [](QPainter& p, const QRectF& r) { padlock(p, square(r, 16), kIconGrey); });
        // A white field with a light grey border; the 0.5 inset puts the 1 px pen on whole pixels.
        add("edit_bg", 260, 36, [](QPainter& p, const QRectF& r) {
            p.setPen(QPen(QColor(0xC8, 0xD0, 0xD8), 1));
            p.setBrush(kWhite);
            p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
        });

        // Framework windows and message boxes.
        add("dialog_close_error", 28, 20,
            captionGlyph([](QPainter& p, const QRectF& r) { cross(p, r, kWhite, 1.6); }));
        add("dialog_max_edit", 28, 20, captionGlyph([](QPainter& p, const QRectF& r) {
                p.setPen(QPen(kWhite, 1.4));
                p.setBrush(Qt::NoBrush);
                p.drawRect(r);
            }));
        // A dark cross, 8x8 after the 4 px inset.
        add("dialog_close1", 16, 16,
            [](QPainter& p, const QRectF& r) { cross(p, r.adjusted(4, 4, -4, -4), kDarkGrey, 1.5); });
        add("dialog_close2", 20, 20,
            [](QPainter& p, const QRectF& r) { cross(p, r.adjusted(5, 5, -5, -5), kWhite, 1.6); });
        // The message-box icons are the same disc with different colours and marks.
        add("info", 48, 48, roundIcon(QColor(0x1E, 0x78, 0xD2), QStringLiteral("i")));
        add("error", 48, 48, roundIcon(kRed, QStringLiteral("!")));
        add("ask", 48, 48, roundIcon(kGreen, QStringLiteral("?")));
        // Collapsed look first (expand downwards), expanded look in the middle (shrink upwards).
        add("expand", 60, 20,
            strip([](QPainter& p, const QRectF& r) { chevron(p, square(r, 16), kDarkGrey, 1.6, 2); },
                  [](QPainter& p, const QRectF& r) { chevron(p, square(r, 16), kDarkGrey, 1.6, 0); }));
        // Normal look first (widen the lines), expanded look in the middle (back to normal).
        add("Expand_Shrink", 60, 20,
            strip(
                [](QPainter& p, const QRectF& r) {
                    // The arrows point outward: up at the top and down at the bottom, joined by a
                    // 2x4 stem, inside a 14 square.
                    const QRectF s = square(r, 14);
                    triangle(p, QRectF(s.left() + 3, s.top(), 8, 5), kDarkGrey, 0);
                    triangle(p, QRectF(s.left() + 3, s.bottom() - 5, 8, 5), kDarkGrey, 2);
                    p.fillRect(QRectF(s.left() + 6, s.top() + 5, 2, 4), kDarkGrey);
                },
                [](QPainter& p, const QRectF& r) {
                    // The arrows point inward with a 12x2 bar across the middle.
                    const QRectF s = square(r, 14);
                    triangle(p, QRectF(s.left() + 3, s.top(), 8, 5), kDarkGrey, 2);
                    triangle(p, QRectF(s.left() + 3, s.bottom() - 5, 8, 5), kDarkGrey, 0);
                    p.fillRect(QRectF(s.left() + 1, s.center().y() - 1, 12, 2), kDarkGrey);
                }));
        // A downward triangle of 8x5 starting 4 px in from the left and 6 px down.
        add("arrow_down", 16, 16, [](QPainter& p, const QRectF& r) {
            triangle(p, QRectF(r.left() + 4, r.top() + 6, 8, 5), kDarkGrey, 2);
        });
        // A 6x10 triangle, left-pointing here and right-pointing in the next entry.
        add("arrow_red_left", 16, 16, [](QPainter& p, const QRectF& r) {
            triangle(p, QRectF(r.left() + 5, r.top() + 3, 6, 10), kRed, 3);
        });
        add("arrow_red_right", 16, 16, [](QPainter& p, const QRectF& r) {
            triangle(p, QRectF(r.left() + 5, r.top() + 3, 6, 10), kRed, 1);
        });
        // Green check with a 2 px absolute stroke.
        add("gou", 16, 16, [](QPainter& p, const QRectF& r) { check(p, r, kGreen, 2.0); });
        // Three dots with 1.8 radius at x 6, 12 and 18, on the vertical centre.
        add("more", 24, 24, [](QPainter& p, const QRectF& r) {
            p.setPen(Qt::NoPen);
            p.setBrush(kDarkGrey);
            for (int i = 0; i < 3; ++i)
                p.drawEllipse(QPointF(r.left() + 6 + i * 6, r.center().y()), 1.8, 1.8);
        });
        // Black fades from alpha 50 at the top to 0 at the bottom.
        add("shadow_bottom", 8, 6, [](QPainter& p, const QRectF& r) {
            QLinearGradient g(r.topLeft(), r.bottomLeft());
            g.setColorAt(0, QColor(0, 0, 0, 50));
            g.setColorAt(1, QColor(0, 0, 0, 0));
            p.fillRect(r, g);
        });

        // Customer care: the telephone panel beside the call-back visit editor.
        add("bg", 312, 420, [](QPainter& p, const QRectF& r) {
            // A dark blue vertical gradient with a faint handset (alpha 40), 80x80, centred 48 px
            // from the top.
            QLinearGradient g(r.topLeft(), r.bottomLeft());
            g.setColorAt(0, QColor(0x2B, 0x4F, 0x7A));
            g.setColorAt(1, QColor(0x16, 0x2C, 0x46));
            p.fillRect(r, g);
            handset(p, QRectF(r.center().x() - 40, 48, 80, 80), QColor(255, 255, 255, 40));
        });
        // A green round button with an upright white handset. The next entry is red with the
        // handset turned 135°.
        add("jt", 56, 56, roundButton(kGreen, [](QPainter& p, const QRectF& r) { handset(p, r, kWhite); }));
        add("gd", 56, 56,
            roundButton(kRed, [](QPainter& p, const QRectF& r) { handset(p, r, kWhite, 135); }));
        // A grey button with a struck-through microphone.
        add("jy", 56, 56, roundButton(QColor(0x60, 0x7D, 0x8B), [](QPainter& p, const QRectF& r) {
                microphone(p, r, kWhite, true);
            }));
        // The ring's pen is a tenth of the glyph width, around a light red dot 40% of the glyph
        // square.
        add("ly", 56, 56, roundButton(QColor(0x60, 0x7D, 0x8B), [](QPainter& p, const QRectF& r) {
                p.setPen(QPen(kWhite, r.width() / 10));
                p.setBrush(Qt::NoBrush);
                p.drawEllipse(square(r, r.width() * 0.8));
                p.setPen(Qt::NoPen);
                p.setBrush(kRed.lighter(130));
                p.drawEllipse(square(r, r.width() * 0.4));
            }));
        // A grey button with a ten-dot keypad.
        add("bl", 56, 56, roundButton(QColor(0x60, 0x7D, 0x8B), [](QPainter& p, const QRectF& r) {
                keypad(p, r, kWhite);
            }));
        // A dark grey refresh arrow drawn straight into the 16x16 frame.
        add("refresh", 16, 16, [](QPainter& p, const QRectF& r) { refreshArrow(p, r, kDarkGrey); });

        // Workshop service.
        add("arrow_gray", 14, 8, [](QPainter& p, const QRectF& r) {
            // A light triangle over a slightly larger grey one leaves a grey outline on the two
            // slanted sides. Both share the frame's bottom edge, so the base has none.
            triangle(p, r.adjusted(0.5, 0.5, -0.5, 0), QColor(0xB0, 0xB6, 0xBC), 0);
            triangle(p, r.adjusted(2, 2, -2, 0), QColor(0xF7, 0xF8, 0xF9), 0);
        });

        // Base data and administration: settings window backgrounds.
        add("SystemSet_Back", 400, 300, [](QPainter& p, const QRectF& r) {
            // A near-white vertical gradient with a 1 px border on whole pixels.
            QLinearGradient g(r.topLeft(), r.bottomLeft());
            g.setColorAt(0, QColor(0xF7, 0xFA, 0xFD));
            g.setColorAt(1, QColor(0xFC, 0xFC, 0xFE));
            p.fillRect(r, g);
            p.setPen(QPen(QColor(0xE3, 0xE9, 0xEF), 1));
            p.drawRect(r.adjusted(0.5, 0.5, -0.5, -0.5));
        });
        // The bottom border at bottom - 0.5 lands on the last pixel row, not across two.
        add("SystemSet_back2", 400, 48, [](QPainter& p, const QRectF& r) {
            QLinearGradient g(r.topLeft(), r.bottomLeft());
            g.setColorAt(0, QColor(0xE9, 0xF3, 0xFB));
            g.setColorAt(1, QColor(0xD9, 0xEA, 0xF7));
            p.fillRect(r, g);
            p.setPen(QPen(QColor(0xC5, 0xDA, 0xEB), 1));
            p.drawLine(QPointF(r.left(), r.bottom() - 0.5), QPointF(r.right(), r.bottom() - 0.5));
        });

        // Administration: home console tiles, user rights, system settings.
        add("arrow_white_top", 12, 6, [](QPainter& p, const QRectF& r) { triangle(p, r, kWhite, 0); });
        // Local tile colours; the 48x48 admin tiles reuse them so that related entries share a
        // colour.
        const QColor blue(0x2F, 0x80, 0xED), teal(0x14, 0xA3, 0x9A), violet(0x7E, 0x57, 0xC2),
            amber(0xF2, 0x99, 0x1F), rose(0xE5, 0x4B, 0x6E), slate(0x55, 0x6B, 0x82), leaf(0x3B, 0xA5, 0x4A),
            sky(0x1E, 0xA7, 0xD6);
        add("caigoufukuan", 48, 48, letterTile(amber, QStringLiteral("付")));
        add("caigouhuizong", 48, 48, letterTile(blue, QStringLiteral("汇")));
        add("caigoumingxi", 48, 48, letterTile(sky, QStringLiteral("明")));
        add("caigouruku", 48, 48, iconTile(leaf, [](QPainter& p, const QRectF& r) { box(p, r, kWhite); }));
        add("caigoutuihuo", 48, 48, letterTile(rose, QStringLiteral("退")));
        // The ground is a slightly lighter blue, close to the tile's gradient behind the car.
        add("cheliang", 48, 48,
            iconTile(blue, [blue](QPainter& p, const QRectF& r) { car(p, r, kWhite, blue.lighter(106)); }));
        add("chexing", 48, 48, letterTile(teal, QStringLiteral("型")));
        add("gongyingshang", 48, 48, letterTile(slate, QStringLiteral("供")));
        add("huiyuan", 48, 48, iconTile(violet, [](QPainter& p, const QRectF& r) { person(p, r, kWhite); }));
        add("kc_jiageguanli", 48, 48, letterTile(amber, QStringLiteral("价")));
        add("kc_kucundiaobo", 48, 48, letterTile(teal, QStringLiteral("拨")));
        add("kc_kucuntiaojia", 48, 48, letterTile(rose, QStringLiteral("调")));
        add("kc_kucunzhuangtai", 48, 48,
            iconTile(sky, [](QPainter& p, const QRectF& r) { bars(p, r, kWhite); }));
        add("kc_qichukucun", 48, 48, letterTile(slate, QStringLiteral("初")));
        add("kc_qitachuku", 48, 48, letterTile(violet, QStringLiteral("出")));
        add("kc_qitairuku", 48, 48, letterTile(leaf, QStringLiteral("入")));
        add("mendian", 48, 48, iconTile(teal, [](QPainter& p, const QRectF& r) { building(p, r, kWhite); }));
        // Four squares, each 42% of the glyph side, sit in its corners by column i % 2 and row i /
        // 2. That leaves a gap of 16% between them.
        add("module", 48, 48, iconTile(blue, [](QPainter& p, const QRectF& r) {
                p.setPen(Qt::NoPen);
                p.setBrush(kWhite);
                const double s = r.width() * 0.42;
                for (int i = 0; i < 4; ++i)
                    p.drawRoundedRect(QRectF(r.left() + (i % 2) * (r.width() - s),
                                             r.top() + (i / 2) * (r.height() - s), s, s),
                                      2, 2);
            }));
        add("shangpin", 48, 48, letterTile(amber, QStringLiteral("商")));
        add("sjzd", 48, 48, letterTile(slate, QStringLiteral("典")));
        // A pale grey disc with a grey person in a 30 square, with no tile.
        add("yg", 48, 48, [](QPainter& p, const QRectF& r) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0xDD, 0xE6, 0xEE));
            p.drawEllipse(r.adjusted(1, 1, -1, -1));
            person(p, square(r, 30), QColor(0x8F, 0xA3, 0xB5));
        });
        add("yingfuzhangkuan", 48, 48, letterTile(rose, QStringLiteral("账")));
        add("yuangong", 48, 48, iconTile(leaf, [](QPainter& p, const QRectF& r) { person(p, r, kWhite); }));
        // A switch: off first, on in the middle; each third is the 66 x 22 box the windows show it in.
        add("on_off", 198, 22,
            strip(
                [](QPainter& p, const QRectF& r) {
                    // Off frame, 66x22: the track is inset 1.5 to 63x19, and radius 9.5 makes it a
                    // pill. The 16 px knob sits 3 px from the left.
                    p.setPen(QPen(QColor(0xC3, 0xC9, 0xD0), 1));
                    p.setBrush(QColor(0xE4, 0xE8, 0xEC));
                    p.drawRoundedRect(r.adjusted(1.5, 1.5, -1.5, -1.5), 9.5, 9.5);
                    p.setBrush(kWhite);
                    p.drawEllipse(QRectF(r.left() + 3, r.top() + 3, 16, 16));
                },
                [](QPainter& p, const QRectF& r) {
                    // On frame: a green track, with the knob ending 3 px from the right edge
                    // (right - 19 to right - 3).
                    p.setPen(QPen(kGreen.darker(110), 1));
                    p.setBrush(kGreen);
                    p.drawRoundedRect(r.adjusted(1.5, 1.5, -1.5, -1.5), 9.5, 9.5);
                    p.setBrush(kWhite);
                    p.drawEllipse(QRectF(r.right() - 19, r.top() + 3, 16, 16));
                }));
        // A green rounded button with its caption centred in 14 px text.
        add("SaveSysSet", 110, 34, [](QPainter& p, const QRectF& r) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(11, 186, 15));
            p.drawRoundedRect(r.adjusted(1, 1, -1, -1), 4, 4);
            text(p, r, QStringLiteral("保存设置"), kWhite, 14);
        });
        return t;
    }();
    return table;
}

// Each of the four button names maps to one colour set. Any other name gives a null image;
// SkinImage only calls this with listed names.
QImage buttonSkin(const QString& name) {
    if (name == QLatin1String("vtButton"))
        return skin::ButtonSkinPainter::Paint(skin::ButtonSkinPainter::Blue());
    if (name == QLatin1String("vtButton_left"))
        return skin::ButtonSkinPainter::Paint(skin::ButtonSkinPainter::Green());
    if (name == QLatin1String("vtButton_right"))
        return skin::ButtonSkinPainter::Paint(skin::ButtonSkinPainter::White());
    if (name == QLatin1String("btnQuery"))
        return skin::ButtonSkinPainter::Paint(skin::ButtonSkinPainter::Sky());
    return {};
}

// Must name exactly the skins buttonSkin paints; SkinImage checks this list before the table.
const QStringList& buttonSkinNames() {
    static const QStringList names = {QStringLiteral("vtButton"), QStringLiteral("vtButton_left"),
                                      QStringLiteral("vtButton_right"), QStringLiteral("btnQuery")};
    return names;
}

} // namespace

// A name in both the list and the table would appear twice; none does. The sort ignores case, like
// SkinLibrary::Names.
QStringList SkinPainter::SkinNames() {
    QStringList names = buttonSkinNames();
    for (const auto& [name, entry] : skinTable())
        names << name;
    names.sort(Qt::CaseInsensitive);
    return names;
}

// Each call paints a fresh image with nothing cached. An unknown name gives a null image, as in
// SkinLibrary.
QImage SkinPainter::SkinImage(const QString& name) {
    if (buttonSkinNames().contains(name))
        return buttonSkin(name);
    const auto it = skinTable().find(name);
    if (it == skinTable().end())
        return {};
    return render(it->second.first.width(), it->second.first.height(), it->second.second);
}

// This set is separate from the table: "bg", "jt" and "gd" are painted here at other sizes, and
// "dh2" exists only here.
QStringList SkinPainter::PhoneWindowNames() {
    return {QStringLiteral("bg"), QStringLiteral("dh2"), QStringLiteral("gd"), QStringLiteral("jt")};
}

// A blue gradient of 300x532 with three faint rings centred at y 190. Ring i has radius 50 + 26i
// (76, 102, 128) and alpha 40 - 8i (32, 24, 16).
QImage SkinPainter::PhoneWindowImage(const QString& name) {
    if (name == QLatin1String("bg"))
        return render(300, 532, [](QPainter& p, const QRectF& r) {
            QLinearGradient g(r.topLeft(), r.bottomLeft());
            g.setColorAt(0, QColor(0x1F, 0x8F, 0xD8));
            g.setColorAt(1, QColor(0x0B, 0x4F, 0x8A));
            p.fillRect(r, g);
            for (int i = 1; i <= 3; ++i) {
                p.setPen(QPen(QColor(255, 255, 255, 40 - i * 8), 2));
                p.setBrush(Qt::NoBrush);
                p.drawEllipse(QPointF(r.center().x(), 190), 50.0 + i * 26, 50.0 + i * 26);
            }
        });
    // The same green and red handset buttons as in the table, at 72 instead of 56, so the disc is
    // 70.
    if (name == QLatin1String("jt"))
        return render(72, 72,
                      roundButton(kGreen, [](QPainter& p, const QRectF& r) { handset(p, r, kWhite); }));
    if (name == QLatin1String("gd"))
        return render(72, 72,
                      roundButton(kRed, [](QPainter& p, const QRectF& r) { handset(p, r, kWhite, 135); }));
    // A near-white disc inset 4 with a brand-blue handset in a 52 square.
    if (name == QLatin1String("dh2"))
        return render(96, 96, [](QPainter& p, const QRectF& r) {
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(255, 255, 255, 235));
            p.drawEllipse(r.adjusted(4, 4, -4, -4));
            handset(p, square(r, 52), kBrand);
        });
    // Any other name gives a null image.
    return {};
}
