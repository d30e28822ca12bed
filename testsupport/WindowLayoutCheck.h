#pragma once

#include <QSize>
#include <QStringList>

class QWidget;

namespace testsupport {

// What keeps a window's controls from being seen: a widget given a second layout (Qt refuses it and
// leaves the controls meant for it unplaced), a shown control that its parent's layout does not
// place, and a placed control without width or height. The window is shown and laid out first.
// Each fault names the widget by its object name (or class) and its parent.
QStringList LayoutFaults(QWidget& window);

// What keeps a control or its value from being seen in a window as it is laid out now: two sibling
// controls drawn over each other; a value or caption cut by its box (a label, button, check box or
// line edit narrower than its text, a line edit a layout squeezed below the width it asks for, a
// combo or spin box narrower than its widest entry, any control lower than it needs, a multi-line
// box without room for two lines, a page wider than its box); a control beyond its parent's edge where no
// scroll bar reaches it; a window larger than `area`, the room the screen gives it. Each fault names the
// window by its title, the control by its object name (or class and text) and its geometry in the window.
QStringList FitFaults(QWidget& window, const QSize& area);

// From here on, every dialog built on the dialog base that a test shows is checked as it shows: each
// fault fails the running test. Warnings of a refused second layout fail it too. The widget test
// main installs both.
void CheckDialogsAsTheyShow();

} // namespace testsupport
