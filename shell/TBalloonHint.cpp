/*
 * Shows a balloon hint, a tooltip-style label whose rounded body has an arrow pointing at a
 * control. ShowAt places it with placeAt on each side in turn until one fits on the screen without
 * covering another input. It then installs an application-wide event filter on the next turn of
 * the event loop. Any press or key then hides it through HideHint. hideEvent removes the filter
 * however the hint gets hidden. resizeEvent masks the window to outline(), and paintEvent draws
 * the same outline under the label's text, so both follow side_.
 */
#include "TBalloonHint.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QTimer>
#include <algorithm>

namespace {

// The arrow's depth in pixels. It is added to the contents margin on the side facing the control,
// and outline draws the arrow with a base of 2 * kArrow.
constexpr int kArrow = 8;
constexpr int kMaxWidth = 460;

} // namespace

// As a ToolTip window it floats above its owner's window. The translucent background and the mask
// leave only the outline painted. Showing without activation keeps the keyboard focus in the
// control.
TBalloonHint::TBalloonHint(QWidget* owner) : QLabel(owner, Qt::ToolTip | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("tip"));
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    // A long text (a cause with its details line) wraps, so the hint still fits beside its control.
    setWordWrap(true);
    setMaximumWidth(kMaxWidth);
    QFont f = font();
    f.setPointSize(10);
    setFont(f);
    hide();
}

// Collects every visible line edit, spin box, combo box, button or scroll area of the control's
// window, shrunk by 2 pixels on each side. The list can include the control itself and the inputs
// that contain it; ShowAt excuses those by containment.
QList<QRect> TBalloonHint::inputsAround(QWidget* control) {
    QList<QRect> rects;
    for (QWidget* w : control->window()->findChildren<QWidget*>()) {
        const bool input = qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractSpinBox*>(w) ||
                           qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractButton*>(w) ||
                           qobject_cast<QAbstractScrollArea*>(w);
        // A hint may touch an input's edge (its arrow reaches over the control's border).
        if (input && w->isVisible())
            rects << QRect(w->mapToGlobal(QPoint(0, 0)), w->size()).adjusted(2, 2, -2, -2);
    }
    return rects;
}

// Sets the margins that leave room for the arrow on the control's side. adjustSize then gives the
// hint its final size before it is moved, because the Above and Left positions depend on height()
// and width().
void TBalloonHint::placeAt(QWidget* control, Side side) {
    side_ = side;
    switch (side) {
    case Side::Below:
        setContentsMargins(10, 6 + kArrow, 10, 6);
        break;
    case Side::Above:
        setContentsMargins(10, 6, 10, 6 + kArrow);
        break;
    case Side::Right:
        setContentsMargins(10 + kArrow, 6, 10, 6);
        break;
    case Side::Left:
        setContentsMargins(10, 6, 10 + kArrow, 6);
        break;
    }
    adjustSize();
    const QRect c(control->mapToGlobal(QPoint(0, 0)), control->size());
    // For a control at least 48 pixels wide this is 24 - 16 = 8. The hint then starts 8 pixels
    // right of the control, and the arrow's tip, 16 pixels into the hint, points 24 pixels into
    // the control. For a 20 pixel control it is 10 - 16 = -6, which puts the tip at the control's
    // middle.
    const int arrowX = qMin(24, c.width() / 2) - 2 * kArrow; // the arrow's tip sits 2 * kArrow in
    switch (side) {
    case Side::Below:
        // c.bottom() is the control's last row, so the hint's top edge overlaps the control by two
        // rows. The other three sides overlap by two rows or columns the same way.
        move(c.left() + arrowX, c.bottom() - 1);
        break;
    case Side::Above:
        move(c.left() + arrowX, c.top() - height() + 2);
        break;
    case Side::Right:
        // Beside the control, the hint is centred vertically on the control's centre.
        move(c.right() - 1, c.center().y() - height() / 2);
        break;
    case Side::Left:
        move(c.left() - width() + 2, c.center().y() - height() / 2);
        break;
    }
}

void TBalloonHint::ShowAt(QWidget* control, const QString& text) {
    control_ = control;
    setText(text);
    // Its size is known only once the style has dressed it; before its first show it is not yet.
    ensurePolished();
    if (control) {
        const QList<QRect> inputs = inputsAround(control);
        const QRect own(control->mapToGlobal(QPoint(0, 0)), control->size());
        // Without a screen, room stays empty and the on-screen test below is skipped.
        const QScreen* screen = control->screen();
        const QRect room = screen ? screen->availableGeometry() : QRect();
        bool placed = false;
        // Each side is tried in the order Below, Above, Right, Left, and the first that passes is
        // kept. A side passes when the hint lies wholly on the screen and meets no input other
        // than those containing the control or contained in it.
        for (Side side : {Side::Below, Side::Above, Side::Right, Side::Left}) {
            placeAt(control, side);
            // The control itself, and what holds it, the hint may touch; the screen holds it whole.
            placed = (room.isEmpty() || room.contains(geometry())) &&
                     std::none_of(inputs.begin(), inputs.end(), [&](const QRect& r) {
                         // An input that contains own holds the control, and one that own contains
                         // lies inside it; only other inputs count as covered.
                         return !r.contains(own) && !own.contains(r) && r.intersects(geometry());
                     });
            if (placed)
                break;
        }
        // When no side fits, the hint goes to the right and is clamped into the screen. std::max
        // keeps the clamp's upper bound at or above its lower one, so a hint larger than the
        // screen sits at the left or top edge.
        if (!placed) {
            placeAt(control, Side::Right);
            if (!room.isEmpty())
                move(std::clamp(x(), room.left(), std::max(room.left(), room.right() - width() + 1)),
                     std::clamp(y(), room.top(), std::max(room.top(), room.bottom() - height() + 1)));
        }
    } else {
        // Without a control the hint keeps its current position and only takes the Below margins
        // and size.
        side_ = Side::Below;
        setContentsMargins(10, 6 + kArrow, 10, 6);
        adjustSize();
    }
    show();
    raise();
    // From the next event on: the key or click that brought the hint up is still being delivered.
    QTimer::singleShot(0, this, [this] {
        // watching_ stops a second ShowAt from installing the filter twice. isVisible skips the
        // install when the hint was hidden before this turn came.
        if (isVisible() && !watching_) {
            qApp->installEventFilter(this);
            watching_ = true;
        }
    });
}

// Clearing control_ makes Control() report none, even if the hint is shown again with no control.
void TBalloonHint::HideHint() {
    hide();
    control_.clear();
}

void TBalloonHint::hideEvent(QHideEvent* event) {
    QLabel::hideEvent(event);
    // Removing the filter here covers every way of hiding, including hide() called from outside
    // HideHint.
    if (watching_) {
        qApp->removeEventFilter(this);
        watching_ = false;
    }
}

// Sees every event of the application. A press or key anywhere, on the hint too, hides it. The
// event is never consumed, so the click or key still reaches its target.
bool TBalloonHint::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::KeyPress:
        HideHint();
        break;
    default:
        break;
    }
    return QLabel::eventFilter(watched, event);
}

QPainterPath TBalloonHint::outline() const {
    // The half-pixel inset puts the 1-pixel pen on pixel centres, so the border stays sharp and
    // inside the widget.
    const QRectF all = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QRectF body = all;
    QPolygonF arrow;
    switch (side_) {
    case Side::Below:
        body.setTop(all.top() + kArrow);
        // The arrow's base runs from kArrow to 3 * kArrow with its tip at 2 * kArrow, the point
        // placeAt aligns with the control through arrowX. The base lies one pixel inside the body
        // so that the union leaves no seam.
        arrow << QPointF(kArrow + 0.5, body.top() + 1) << QPointF(2 * kArrow + 0.5, all.top())
              << QPointF(3 * kArrow + 0.5, body.top() + 1);
        break;
    case Side::Above:
        body.setBottom(all.bottom() - kArrow);
        arrow << QPointF(kArrow + 0.5, body.bottom() - 1) << QPointF(2 * kArrow + 0.5, all.bottom())
              << QPointF(3 * kArrow + 0.5, body.bottom() - 1);
        break;
    case Side::Right:
        body.setLeft(all.left() + kArrow);
        arrow << QPointF(body.left() + 1, body.center().y() - kArrow)
              << QPointF(all.left(), body.center().y())
              << QPointF(body.left() + 1, body.center().y() + kArrow);
        break;
    case Side::Left:
        body.setRight(all.right() - kArrow);
        arrow << QPointF(body.right() - 1, body.center().y() - kArrow)
              << QPointF(all.right(), body.center().y())
              << QPointF(body.right() - 1, body.center().y() + kArrow);
        break;
    }
    QPainterPath path;
    path.addRoundedRect(body, 5, 5);
    QPainterPath tip;
    tip.addPolygon(arrow);
    tip.closeSubpath();
    // Uniting the arrow with the body removes the border line between them, so the outline is
    // drawn as one shape.
    return path.united(tip);
}

void TBalloonHint::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    // Without a compositing window manager the corners and the arrow's sides would show black.
    QPainterPathStroker pen;
    pen.setWidth(2);
    const QPainterPath shape = outline();
    // The mask adds a 2-pixel stroke to the outline so that the antialiased edge of the border is
    // not cut off.
    setMask(QRegion(shape.united(pen.createStroke(shape)).toFillPolygon().toPolygon()));
}

void TBalloonHint::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(118, 118, 118), 1));
    p.setBrush(QColor(255, 255, 225));
    p.drawPath(outline());
    // The label's own painting comes last, so the text lies on the filled balloon, inside the
    // margins placeAt set.
    QLabel::paintEvent(event);
}

#include "moc_TBalloonHint.cpp"
