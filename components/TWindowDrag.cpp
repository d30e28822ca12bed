/*
 * Moves a widget's top-level window with the pointer. A left press on a watched handle records the
 * pointer's offset from the window's frame corner. It then installs this object on the whole
 * application, so later moves and the release are seen wherever they land. Stop removes that
 * filter and clears window_.
 */
#include "TWindowDrag.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>

TWindowDrag::TWindowDrag(QWidget* handle, std::function<bool()> canMove)
    : QObject(handle), canMove_(std::move(canMove)) {
    AddHandle(handle);
}

TWindowDrag::~TWindowDrag() {
    Stop();
}

void TWindowDrag::AddHandle(QWidget* handle) {
    handle->installEventFilter(this);
}

void TWindowDrag::Stop() {
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeEventFilter(this);
    window_ = nullptr;
}

bool TWindowDrag::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // Presses seen through the application-wide filter, or while a move runs, don't start
        // another.
        if (window_ || watched == QCoreApplication::instance() || !watched->isWidgetType() ||
            mouse->button() != Qt::LeftButton || (canMove_ && !canMove_()))
            break;
        window_ = static_cast<QWidget*>(watched)->window();
        // With the pointer at (300,200) and the frame corner at (250,180), the offset is (50,20).
        // The pointer then at (310,205) puts the corner at (260,185).
        offset_ = mouse->globalPosition().toPoint() - window_->frameGeometry().topLeft();
        // The release may reach any widget, or another window: watch them all until it comes.
        QCoreApplication::instance()->installEventFilter(this);
        // The press is consumed so the handle does not act on it.
        return true;
    }
    case QEvent::MouseMove: {
        if (!window_)
            break;
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (!(mouse->buttons() & Qt::LeftButton)) {
            Stop();
            break;
        }
        window_->move(mouse->globalPosition().toPoint() - offset_);
        return true;
    }
    case QEvent::MouseButtonRelease:
        // The release is not consumed and still reaches its widget.
        if (window_ && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            Stop();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

#include "moc_TWindowDrag.cpp"
