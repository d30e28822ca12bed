#pragma once

#include <QString>

class QLineEdit;
namespace grid {
class DBGrid;
}

namespace testsupport {

// Opens the cell editor of the field in the grid's current row, as the clerk does by entering the
// cell, and types the text over what it showed, key by key. The editor stays open: nothing is
// written to the row until something ends the edit. False when the cell takes no input.
bool TypeIntoCell(grid::DBGrid& grid, const QString& field, const QString& text);

// The text editor open in the grid's current cell, in whichever part shows its column; null when no
// text editor is open there.
QLineEdit* OpenCell(grid::DBGrid& grid);

} // namespace testsupport
