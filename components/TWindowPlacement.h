#pragma once

#include "vtVCLExport.h"

#include <QHash>
#include <QObject>
#include <QPoint>
#include <QPointer>

class QWidget;
class QWindow;

// Keeps the position the program gives its windows true for the whole program.
//
// A window manager that puts a window into a frame of its own reports the window's position while it
// takes it over. A window placed after its native window was made and before it is mapped (a dialog
// centred in its show event, as QDialog and our dialogs and editors do) may then be reported at the
// frame's position of that moment, the screen's origin, and nothing later tells the program
// otherwise: the window stands where it was put, but every pop-up placed from its controls (a
// drop-down list, a balloon hint, a menu) opens shifted by the window's position, until the program
// moves the window itself.
//
// So when a window the program placed is first exposed after it was shown, and the position known
// for it is not the one the program gave last, it is given that position again, which puts the
// window system's record and the program's in step. A window the program did not place (the window
// manager chose its spot) keeps that spot.
//
// Then every window, placed by the program or not, is fitted into the work area of its screen with
// its frame: shrunk to the work area (not below its minimum size) and moved inside it, its title bar
// first. A window placed before its frame was known (a dialog centred over its owner and kept to the
// screen's top edge by Qt, whose client area then lands there with the frame's title bar above the
// screen) can so always be moved by its title bar. Maximised and full-screen windows, pop-ups and
// tool tips (placed by the program alone) and a window moved after it was exposed are left alone.
class VTVCL_EXPORT TWindowPlacement : public QObject {
    Q_OBJECT
public:
    // One watcher for the application; further calls do nothing.
    static void Install();
    // Fits a window into its screen's work area, its frame and title bar included (as far as the
    // window system has told the frame): shrunk to the work area (not below its minimum size) and
    // moved inside it. Maximised, full-screen and minimised windows are left alone. The watcher
    // does it when a window is first exposed; dialogs and editors also as they show.
    static void KeepOnScreen(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;

    struct Pending {
        QPointer<QWidget> window;
        QPoint given; // where the program put the window last (its top-left corner)
        bool placed = false;
    };

    void Shown(QWidget* window);
    void MovedByProgram(QWidget* window);
    void Exposed(QWindow* handle);

    // Windows shown and not yet exposed, by their native window.
    QHash<QWindow*, Pending> pending_;
};
