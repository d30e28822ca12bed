#include "TWindowPlacement.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace {

// A window the window manager takes over: not a pop-up or tool tip, which the program places alone.
bool ManagedWindow(const QWidget* widget) {
    if (!widget->isWindow() || widget->testAttribute(Qt::WA_DontShowOnScreen))
        return false;
    const Qt::WindowType type = widget->windowType();
    return type != Qt::Popup && type != Qt::ToolTip && !(widget->windowFlags() & Qt::BypassWindowManagerHint);
}

} // namespace

void TWindowPlacement::Install() {
    static QPointer<TWindowPlacement> watcher;
    QCoreApplication* app = QCoreApplication::instance();
    if (watcher || !app)
        return;
    watcher = new TWindowPlacement(app);
    app->installEventFilter(watcher);
}

bool TWindowPlacement::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::Show:
        if (!event->spontaneous() && watched->isWidgetType())
            Shown(static_cast<QWidget*>(watched));
        break;
    case QEvent::Move:
        // The program's moves are sent to the window at once; what the window system reports comes
        // as a spontaneous event.
        if (!event->spontaneous() && watched->isWidgetType())
            MovedByProgram(static_cast<QWidget*>(watched));
        break;
    case QEvent::Expose:
        if (watched->isWindowType())
            Exposed(static_cast<QWindow*>(watched));
        break;
    case QEvent::Hide:
        if (watched->isWidgetType())
            if (QWindow* handle = static_cast<QWidget*>(watched)->windowHandle())
                pending_.remove(handle);
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void TWindowPlacement::Shown(QWidget* window) {
    QWindow* handle = window->windowHandle();
    if (!handle || !ManagedWindow(window))
        return;
    // (Windows destroyed before they were exposed leave nothing behind.)
    pending_.removeIf([](const auto& entry) { return !entry.value().window; });
    // A window moved while hidden holds its new position itself; its native window takes it on show.
    pending_.insert(handle, {window, window->pos(), window->testAttribute(Qt::WA_Moved)});
}

void TWindowPlacement::MovedByProgram(QWidget* window) {
    if (!window->isWindow())
        return;
    const auto it = pending_.find(window->windowHandle());
    if (it == pending_.end() || it->window != window)
        return;
    it->given = window->pos();
    it->placed = true;
}

void TWindowPlacement::Exposed(QWindow* handle) {
    const auto it = pending_.find(handle);
    if (it == pending_.end() || !handle->isExposed())
        return;
    const Pending shown = *it;
    pending_.erase(it);
    if (!shown.window ||
        shown.window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized))
        return;
    // A window moved by the program stands where the program put it: its frame's corner (as
    // QWidget::move places a window) or, for a window without a frame, its client area's.
    if (shown.placed && handle->framePosition() != shown.given && handle->position() != shown.given) {
        handle->setFramePosition(shown.given);
        // The window's own record follows at once, whatever the window system says of the move later.
        if (shown.window->pos() != shown.given)
            shown.window->move(shown.given);
    }
    KeepOnScreen(shown.window);
}

void TWindowPlacement::KeepOnScreen(QWidget* window) {
    if (!window || !window->isWindow() ||
        window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized))
        return;
    // What the window system knows of the window, where it has a native window; before that, the
    // program's own record, without a frame.
    const QWindow* handle = window->windowHandle();
    const QScreen* screen = handle ? QGuiApplication::screenAt(handle->geometry().center()) : nullptr;
    if (!screen)
        screen = handle ? handle->screen() : window->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QMargins frame = handle ? handle->frameMargins() : QMargins();
    const QSize current = handle ? handle->size() : window->size();
    const QSize room = area.size().shrunkBy(frame);
    const QSize size = current.boundedTo(room).expandedTo(window->minimumSize());
    const QSize outer = size.grownBy(frame);
    const QPoint was = handle ? handle->framePosition() : window->pos();
    QPoint corner = was;
    // The title bar first: a window taller or wider than the work area stands at its top-left corner.
    corner.setX(std::max(area.left(), std::min(corner.x(), area.right() + 1 - outer.width())));
    corner.setY(std::max(area.top(), std::min(corner.y(), area.bottom() + 1 - outer.height())));
    if (size != current)
        window->resize(size);
    if (corner != was)
        window->move(corner);
}

#include "moc_TWindowPlacement.cpp"
