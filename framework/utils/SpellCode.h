#pragma once

#include <QString>

// Spell codes ("助记码"): the initial of each Chinese character's reading, worked out over the
// text's GBK bytes. Digits, ASCII letters and the characters ! . # $ % ( ) * + - , / [ \ | ^ ~ @
// { } _ ` are kept as they are; any other byte opens a pair with the byte after it (a blank, too)
// and the pair gives its initial in lower case, or "!" when it has none. A character that GBK
// cannot hold gives "!" on its own. Callers store the code in upper case.
QString MakeSpellCode(const QString& text);

// The initial of a GB2312 level-1 character (both bytes 0xA1-0xFE, code 0xB0A1-0xD7F9) from the
// code ranges of the level-1 block, which is ordered by reading; '\0' for any other pair.
char GetLevel1Initial(unsigned char first, unsigned char second);
