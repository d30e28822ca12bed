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

// A case of a command given over a text left in a list's open cell: the amount the row held before
// the typing (0: none), the text typed and left open, the object name of the command's button, and
// the amount the command then acts on (0: the text is refused in words and nothing is done).
struct CommandOverOpenCell {
    const char* name;
    double before;
    const char* typed;
    const char* command;
    double actedOn;
};

// The text editor open in the grid's current cell, in whichever part shows its column; null when no
// text editor is open there.
QLineEdit* OpenCell(grid::DBGrid& grid);

} // namespace testsupport
