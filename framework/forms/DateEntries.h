#pragma once

#include <initializer_list>

namespace dbctrls {
class DateBox;
}

// Before a window acts on the dates typed into its boxes: each box reads its text as when it is left;
// the first that holds no date is refused in a warning box naming the text, takes the focus, and the
// answer is false. True when every box holds a date or is empty.
bool AcceptDateEntries(std::initializer_list<dbctrls::DateBox*> boxes);
