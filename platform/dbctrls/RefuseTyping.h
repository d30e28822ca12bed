#pragma once

#include <QString>
#include <Qt>

class QLineEdit;
class QWidget;

namespace dbctrls {

// True when the focus leaving for `reason` is the clerk leaving the box (Tab, a click elsewhere, a
// shortcut), not a window, menu or pop-up taking the focus for a moment.
bool LeavesBox(Qt::FocusReason reason);

// Refuses what a box holds as it is left: the words go to the message seam ("提示信息"), and the focus
// comes back to the box with its text, kept as typed, selected to be mended.
void RefuseTyping(QWidget* box, QLineEdit* edit, const QString& words);

} // namespace dbctrls
