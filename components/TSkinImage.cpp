/*
 * Shows either a skin pixmap supplied by the caller, through QLabel's own painting, or, when that
 * pixmap is null, a glyph painted in the largest centred square. A left press followed by a left
 * release inside the control emits clicked. SetImage chooses which of the two paints. SetCentered
 * moves the pixmap through the alignment and thickens the painted Close and Maximise strokes.
 * Entering and leaving are passed on as signals.
 */
#include "TSkinImage.h"

#include <QMouseEvent>
#include <QPainter>

TSkinImage::TSkinImage(QWidget* parent) : QLabel(parent) {
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

void TSkinImage::SetImage(const QString& name, const QPixmap& image, Glyph fallback) {
    imageName_ = name;
    glyph_ = fallback;
    // A null image clears the label so no old pixmap remains, and paintEvent falls back to glyph_.
    hasSkin_ = !image.isNull();
    if (hasSkin_)
        setPixmap(image);
    else
        clear();
    update();
}

void TSkinImage::SetCentered(bool on) {
    centered_ = on;
    setAlignment(on ? Qt::AlignCenter : (Qt::AlignLeft | Qt::AlignTop));
    update();
}

void TSkinImage::mousePressEvent(QMouseEvent* event) {
    pressed_ = event->button() == Qt::LeftButton;
    QLabel::mousePressEvent(event);
    // A button keeps its press: the caption bar under it must not take it for the start of a move.
    if (pressed_)
        event->accept();
}

void TSkinImage::mouseReleaseEvent(QMouseEvent* event) {
    // A click needs a left press here and a left release inside the control. Releasing outside
    // cancels it.
    const bool click =
        pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressed_ = false;
    QLabel::mouseReleaseEvent(event);
    if (click)
        emit clicked();
}

void TSkinImage::enterEvent(QEnterEvent* event) {
    QLabel::enterEvent(event);
    emit mouseEntered();
}

void TSkinImage::leaveEvent(QEvent* event) {
    QLabel::leaveEvent(event);
    emit mouseLeft();
}

void TSkinImage::paintEvent(QPaintEvent* event) {
    // With a skin image, or with no glyph, QLabel paints as usual.
    if (hasSkin_ || glyph_ == Glyph::None) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // In a 40x24 control the box is 24x24, spanning x 8 to 32.
    const int side = qMin(width(), height());
    QRectF box(0, 0, side, side);
    box.moveCenter(QRectF(rect()).center());
    switch (glyph_) {
    case Glyph::Close:
    case Glyph::Maximise: {
        // A 30% inset on each side: side 20 gives an 8x8 mark from 6 to 14 within the box.
        const QRectF mark = box.adjusted(side * 0.3, side * 0.3, -side * 0.3, -side * 0.3);
        p.setPen(QPen(palette().color(foregroundRole()), centered_ ? 2.0 : 1.5));
        if (glyph_ == Glyph::Close) {
            p.drawLine(mark.topLeft(), mark.bottomRight());
            p.drawLine(mark.topRight(), mark.bottomLeft());
        } else {
            p.drawRect(mark);
        }
        break;
    }
    case Glyph::Info:
    case Glyph::Ask:
    case Glyph::Error: {
        const QColor fill = glyph_ == Glyph::Info  ? QColor(0x1E, 0x78, 0xD2)
                            : glyph_ == Glyph::Ask ? QColor(0x2E, 0x9E, 0x4F)
                                                   : QColor(0xE0, 0x3A, 0x2E);
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        p.drawEllipse(box.adjusted(2, 2, -2, -2));
        QFont f = font();
        f.setBold(true);
        // The letter is half the side, never under 8 pixels: side 12 gives 8 and side 32 gives 16.
        f.setPixelSize(qMax(8, side / 2));
        p.setFont(f);
        p.setPen(Qt::white);
        const QString mark = glyph_ == Glyph::Info  ? QStringLiteral("i")
                             : glyph_ == Glyph::Ask ? QStringLiteral("?")
                                                    : QStringLiteral("!");
        p.drawText(box, Qt::AlignCenter, mark);
        break;
    }
    case Glyph::None:
        break;
    }
}

#include "moc_TSkinImage.cpp"
