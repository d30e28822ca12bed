#include "TBalloonHint.h"

#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kArrow = 8;

} // namespace

TBalloonHint::TBalloonHint(QWidget* owner) : QLabel(owner, Qt::ToolTip | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("tip"));
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setContentsMargins(10, 6 + kArrow, 10, 6);
    setWordWrap(false);
    QFont f = font();
    f.setPointSize(10);
    setFont(f);
    hide();
}

void TBalloonHint::ShowAt(QWidget* control, const QString& text) {
    control_ = control;
    setText(text);
    adjustSize();
    if (control)
        move(
            control->mapToGlobal(QPoint(qMin(24, control->width() / 2) - 2 * kArrow, control->height() - 2)));
    show();
    raise();
}

void TBalloonHint::HideHint() {
    hide();
    control_.clear();
}

void TBalloonHint::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF body = QRectF(rect()).adjusted(0.5, kArrow + 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(body, 5, 5);
    QPainterPath arrow;
    arrow.moveTo(kArrow + 0.5, body.top() + 1);
    arrow.lineTo(2 * kArrow + 0.5, 0.5);
    arrow.lineTo(3 * kArrow + 0.5, body.top() + 1);
    arrow.closeSubpath();
    path = path.united(arrow);
    p.setPen(QPen(QColor(118, 118, 118), 1));
    p.setBrush(QColor(255, 255, 225));
    p.drawPath(path);
    QLabel::paintEvent(event);
}
