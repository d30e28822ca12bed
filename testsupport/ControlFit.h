#pragma once

#include <QStringList>

class QLineEdit;
class QString;
class QTableView;
class QWidget;

namespace testsupport {

// Whether the box, as laid out, shows text whole: with the text in it, moving the cursor from its
// first character to its last scrolls nothing out of sight.
bool ShowsWholeText(QLineEdit& box, const QString& text);
// Whether a list's column, as wide as the view shows it, draws text in a cell whole, without the
// ellipsis of a cut text.
bool ShowsWholeText(QTableView& view, int column, const QString& text);

// The codes of rows (grid::IsRowCode: document, card, telephone and item numbers, plates) that a list
// of window shows cut: every cell of every shown column of its table views, the frozen part of a grid
// and the pages of tabs not in front among them, is drawn as wide as its view shows the column (see
// ShowsWholeText). Each is named by the window's title, the view's object name (or that of the widget
// that holds it), the column's title and the text.
QStringList CutRowCodes(QWidget& window);

// The shown boxes of area (line edits, drop-down lists, date and number boxes, memos) that its layout
// squeezed: lower than a line of text needs (a memo: two lines), or reaching past area's edges. Each
// is named by its object name (or class).
QStringList SqueezedControls(QWidget& area);

// The controls that cover, a picture laid over its parent's controls (a stamp), hides: shown labels
// whose text it overlaps, and shown buttons, boxes and memos it overlaps, anywhere in its parent.
// Controls that let the mouse through (cover's own parts) are not counted.
QStringList ControlsUnder(QWidget& cover);

} // namespace testsupport
