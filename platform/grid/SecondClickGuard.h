#pragma once

#include <QObject>
#include <QPointF>

class QMouseEvent;

namespace grid {

// A click that acts at once (a link cell opens a list, a tab or a dialog when the button comes up)
// has done all a double click on it asks for: the second click of the pair must not reach whatever
// the first one opened, which now lies under the pointer.
//
// Arm it with the release that acts. The next press of the same button anywhere in the program is
// swallowed, with the double click the system makes of it and its release, when it comes within the
// double-click time of that release (by the times the window system stamped on them, so a slow
// opening between the two clicks does not count) and within the double-click distance of it. Any
// other press ends the guard and goes where it was meant to.
class SecondClickGuard : public QObject {
    Q_OBJECT
public:
    static void Arm(const QMouseEvent& release);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;

    void Disarm();

    Qt::MouseButton button_ = Qt::NoButton;
    QPointF at_;        // where the acting click came up, on the screen
    quint64 stamp_ = 0; // when it came up
    bool swallowing_ = false;
};

} // namespace grid
