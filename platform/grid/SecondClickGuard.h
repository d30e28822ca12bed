#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>

class QMouseEvent;
class QWidget;

namespace grid {

// A click that acts at once (a link cell opens a list, a tab or a dialog when the button comes up)
// has done all a double click on it asks for: the second click of the pair must not reach whatever
// the first one opened, which now lies under the pointer, nor act again.
//
// Arm it with the release of a click in a grid. The next press of the same button anywhere in the
// program is swallowed, with the double click the system makes of it and its release, when it comes
// within the double-click time of that release (by the times the window system stamped on them, so
// a slow opening between the two clicks does not count), within the double-click distance of it, and
// either the click was on a link or something else than the grid now lies under the pointer (the
// click opened a window, a tab or a menu there). Any other press ends the guard and goes where it
// was meant to: a double click on a plain cell stays the grid's.
class SecondClickGuard : public QObject {
    Q_OBJECT
public:
    // `origin` is the widget the click came up on; `link` whether it came up on a link.
    static void Arm(const QMouseEvent& release, QWidget* origin, bool link);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;

    void Disarm();

    Qt::MouseButton button_ = Qt::NoButton;
    QPointF at_;        // where the acting click came up, on the screen
    quint64 stamp_ = 0; // when it came up
    QPointer<QWidget> origin_;
    bool link_ = false;
    bool swallowing_ = false;
};

} // namespace grid
