#pragma once

#include <array>

// One second-level spell code list: the characters (UTF-8) whose reading starts with the letter,
// each followed by one blank. Level-2 characters of GB2312, then polyphonic level-1 characters.
struct SpellCodeList {
    char letter;
    const char* characters;
};

// The 23 lists in the order a b c d e f g h j k l m n o p q r s t w x y z (generated).
extern const std::array<SpellCodeList, 23> kSpellCodeLists;
