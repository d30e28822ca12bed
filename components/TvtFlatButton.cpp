/*
 * Implements the one-colour flat button. FaceColor picks one of four stored colours by enabled,
 * pressed and hovered state. paintEvent fills the whole rect with that colour and draws the glyph
 * and caption over it. SetKind loads the green or orange scheme, and enter and leave events track
 * hovering.
 */
#include "TvtFlatButton.h"

#include <QPainter>

TvtFlatButton::TvtFlatButton(QWidget* parent) : TvtFlatButton(QString(), parent) {}

TvtFlatButton::TvtFlatButton(const QString& caption, QWidget* parent) : QPushButton(caption, parent) {
    glyph_.OnChange = [this] { update(); };
    setAttribute(Qt::WA_Hover);
    // The caption colour is set in the palette that paintEvent hands to the glyph drawing, which
    // is how the text comes out white.
    QPalette pal = palette();
    pal.setColor(QPalette::ButtonText, Qt::white);
    setPalette(pal);
}

void TvtFlatButton::SetColorNormal(const QColor& colour) {
    colorNormal_ = colour;
    update();
}

void TvtFlatButton::SetColorOver(const QColor& colour) {
    colorOver_ = colour;
}

void TvtFlatButton::SetColorDown(const QColor& colour) {
    colorDown_ = colour;
}

void TvtFlatButton::SetColorDisabled(const QColor& colour) {
    colorDisabled_ = colour;
    update();
}

void TvtFlatButton::SetKind(TFlatButtonKind kind) {
    // Setting the current kind again does nothing: fbkOK on a new button, which already has that
    // kind, keeps any colours set before.
    if (kind == kind_)
        return;
    kind_ = kind;
    switch (kind) {
    // The over and down colours are assigned directly, so only SetColorNormal repaints, once for
    // all three.
    case TFlatButtonKind::fbkOK:
        colorOver_ = QColor(10, 163, 12);
        colorDown_ = QColor(9, 153, 12);
        SetColorNormal(QColor(11, 186, 15));
        break;
    case TFlatButtonKind::fbkCancel:
        colorOver_ = QColor(255, 180, 0);
        colorDown_ = QColor(228, 161, 1);
        SetColorNormal(QColor(255, 180, 0));
        break;
    case TFlatButtonKind::fbkCustom:
        break;
    }
}

QColor TvtFlatButton::FaceColor() const {
    // Disabled wins over pressed, and pressed over hovered; otherwise the normal colour is used.
    if (!isEnabled())
        return colorDisabled_;
    if (isDown())
        return colorDown_;
    if (hovered_)
        return colorOver_;
    return colorNormal_;
}

void TvtFlatButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), FaceColor());
    p.setFont(font());
    // The layout is fixed: glyph left, margin -1 to centre the pair, and spacing 4.
    glyph_.Draw(p, rect(), QPoint(0, 0), text(), TButtonLayout::GlyphLeft, -1, 4,
                isEnabled() ? TButtonState::Up : TButtonState::Disabled, true, layoutDirection(), palette());
}

void TvtFlatButton::enterEvent(QEnterEvent* event) {
    QPushButton::enterEvent(event);
    hovered_ = true;
    update();
}

void TvtFlatButton::leaveEvent(QEvent* event) {
    QPushButton::leaveEvent(event);
    hovered_ = false;
    update();
}

#include "moc_TvtFlatButton.cpp"
