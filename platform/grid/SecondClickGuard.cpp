/*
 * Uses a single application-wide guard object, created on the first Arm and parented to the
 * application, that filters mouse events while it is armed. Arm records the release's button,
 * screen position, timestamp and origin widget. The next press of that button decides what
 * happens. If the press counts as the second click of a pair, it is swallowed along with every
 * event of that button up to its release. Otherwise the guard disarms and lets the press through.
 */
#include "SecondClickGuard.h"

#include <QApplication>
#include <QMouseEvent>
#include <QStyleHints>

namespace grid {

void SecondClickGuard::Arm(const QMouseEvent& release, QWidget* origin, bool link) {
    // A QPointer, so a new guard is created if the old one was deleted along with the application.
    static QPointer<SecondClickGuard> guard;
    QCoreApplication* app = QCoreApplication::instance();
    // With no application, or no button on the release, there is nothing to guard.
    if (!app || release.button() == Qt::NoButton)
        return;
    if (!guard)
        guard = new SecondClickGuard(app);
    // It watches every event only while it is armed.
    app->removeEventFilter(guard);
    app->installEventFilter(guard);
    guard->button_ = release.button();
    guard->at_ = release.globalPosition();
    guard->stamp_ = release.timestamp();
    guard->origin_ = origin;
    guard->link_ = link;
    // A new arm cancels any swallowing already under way.
    guard->swallowing_ = false;
}

void SecondClickGuard::Disarm() {
    swallowing_ = false;
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

bool SecondClickGuard::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick &&
        type != QEvent::MouseButtonRelease)
        return QObject::eventFilter(watched, event);
    const auto* mouse = static_cast<const QMouseEvent*>(event);
    if (swallowing_) {
        // The pair's second click: its press went nowhere, nor do its double click and release.
        if (type == QEvent::MouseButtonRelease && mouse->button() == button_)
            Disarm();
        // Events of other buttons pass through; only the guarded button's release ends the guard.
        return mouse->button() == button_;
    }
    if (type == QEvent::MouseButtonRelease)
        return QObject::eventFilter(watched, event);
    const QStyleHints* hints = QApplication::styleHints();
    // A signed difference of the window system's stamps, so a press stamped before the release
    // never counts. With the release at 1000 ms, the press at 1300 ms and a 400 ms double-click
    // interval, after is 300, which is within the interval.
    const qint64 after = qint64(mouse->timestamp()) - qint64(stamp_);
    const QPointF moved = mouse->globalPosition() - at_;
    const bool second = mouse->button() == button_ && after >= 0 &&
                        after <= hints->mouseDoubleClickInterval() &&
                        qMax(qAbs(moved.x()), qAbs(moved.y())) <= hints->mouseDoubleClickDistance() &&
                        (link_ || QApplication::widgetAt(mouse->globalPosition().toPoint()) != origin_);
    if (!second) {
        Disarm();
        return QObject::eventFilter(watched, event);
    }
    // The press is swallowed, and every event of this button that follows is swallowed too until
    // its release.
    swallowing_ = true;
    return true;
}

} // namespace grid

#include "moc_SecondClickGuard.cpp"
