#pragma once

#include "vtVCLExport.h"

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <functional>

class QWidget;

// Moves a borderless window by a handle of its own, such as its caption bar. A left press on the
// handle, or on a child of it that leaves the press to it, starts the move; the window follows the
// pointer only while the button stays down. The move ends on the next release wherever it lands
// (also on a child that took it, or in a window opened meanwhile) and on the first movement without
// the button, so a window never sticks to the pointer.
class VTVCL_EXPORT TWindowDrag : public QObject {
    Q_OBJECT
public:
    // Watches the handle; canMove says whether the window may move now (e.g. not while maximised).
    explicit TWindowDrag(QWidget* handle, std::function<bool()> canMove = {});
    ~TWindowDrag() override;

    // Further handles of the same window (children the handle does not cover).
    void AddHandle(QWidget* handle);
    bool Dragging() const { return window_ != nullptr; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Stop();

    std::function<bool()> canMove_;
    QPointer<QWidget> window_; // the window being moved, null when no move runs
    QPoint offset_;            // from the window's top-left corner to the pointer
};
