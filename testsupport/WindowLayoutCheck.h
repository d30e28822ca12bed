#pragma once

#include <QStringList>

class QWidget;

namespace testsupport {

// What keeps a window's controls from being seen: a widget given a second layout (Qt refuses it and
// leaves the controls meant for it unplaced), a shown control that its parent's layout does not
// place, and a placed control without width or height. The window is shown and laid out first.
// Each fault names the widget by its object name (or class) and its parent.
QStringList LayoutFaults(QWidget& window);

// From here on, every dialog built on the dialog base that a test shows is checked as it shows: each
// fault fails the running test. Warnings of a refused second layout fail it too. The widget test
// main installs both.
void CheckDialogsAsTheyShow();

} // namespace testsupport
