/*
 * Implements the skinned push button. Each setter stores its value and repaints, and enter and
 * leave events track hovering. Each paint sets up a TvtBackground for the state StateIndex picks,
 * then draws the glyph and caption on top. Without the default skin, the stock QPushButton
 * painting is used instead.
 */
#include "TvtButton.h"

#include "TvtBackground.h"

#include <QPainter>

TvtButton::TvtButton(QWidget* parent) : TvtButton(QString(), parent) {}

TvtButton::TvtButton(const QString& caption, QWidget* parent) : QPushButton(caption, parent) {
    // The glyph reports its own changes through OnChange, so setting a new glyph bitmap repaints
    // the button.
    glyph_.OnChange = [this] { update(); };
    // WA_Hover makes Qt repaint the widget as the pointer enters and leaves it.
    setAttribute(Qt::WA_Hover);
}

void TvtButton::SetBackground(const QImage& skin) {
    background_ = skin.copy();
    update();
}

void TvtButton::SetBackgroundColor(const QColor& colour) {
    backgroundColor_ = colour;
    update();
}

void TvtButton::SetMargins(const QMargins& margins) {
    margins_ = margins;
    update();
}

void TvtButton::SetLayout(TButtonLayout layout) {
    layout_ = layout;
    update();
}

void TvtButton::SetMargin(int margin) {
    margin_ = margin;
    update();
}

void TvtButton::SetSpacing(int spacing) {
    spacing_ = spacing;
    update();
}

// Disabled wins over pressed and pressed over hovered, so a disabled button under the pointer
// draws band 3, rows 75 to 99 of a 125-high skin.
int TvtButton::StateIndex() const {
    if (!isEnabled())
        return 3;
    if (isDown())
        return 2;
    if (hovered_)
        return 1;
    return 0;
}

void TvtButton::paintEvent(QPaintEvent* event) {
    if (!SkinOK()) {
        QPushButton::paintEvent(event);
        return;
    }
    QPainter p(this);
    TvtBackground painter;
    painter.Control = this;
    painter.CornerColor = backgroundColor_;
    painter.LoadMarginFromRect(margins_);
    // The count of 5 matches the five stacked bands of the skin, and the whole client rect is
    // painted, centre included.
    painter.DrawBackground(p, rect(), background_.isNull() ? SkinButton() : background_, StateIndex(), 5,
                           false);
    p.setFont(font());
    // The glyph is told only Up or Disabled; the pressed and hovered looks come from the skin band
    // alone.
    glyph_.Draw(p, rect(), QPoint(0, 0), text(), layout_, margin_, spacing_,
                isEnabled() ? TButtonState::Up : TButtonState::Disabled, true, layoutDirection(), palette());
}

void TvtButton::enterEvent(QEnterEvent* event) {
    QPushButton::enterEvent(event);
    hovered_ = true;
    update();
}

void TvtButton::leaveEvent(QEvent* event) {
    QPushButton::leaveEvent(event);
    hovered_ = false;
    update();
}

#include "moc_TvtButton.cpp"
