#pragma once

#include <QString>

namespace grid {

// Whether a cell's text is a code that tells its row from the others, which a list shows whole however
// narrow its column was made: a document, card, telephone or item number, a user's number or any other
// code (ASCII letters, digits, '-' and '_', without spaces, at most 32 of them), a few such codes
// separated by ',', '，', ';', '；' or '/' (two telephone numbers), a date or date-time as the lists
// write it, or a vehicle plate (a province's character, a letter, four to six letters and digits, and
// perhaps a closing character such as 学). Names, descriptions, long notes and amounts are not codes:
// they may be cut.
bool IsRowCode(const QString& text);

} // namespace grid
