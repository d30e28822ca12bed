#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Text routines shared by the windows and data modules of every module.

// Items of a list separated by ',' and ';', each without its leading blanks; empty items are
// skipped. Use this to bind the items of an IN list one parameter each.
QStringList SplitListItems(const QString& list);

// The items of SplitListItems as SQL string literals (single quotes, embedded quotes doubled),
// joined with ','; empty for an empty list.
QString QuoteListItems(const QString& list);

// The index-th item (from 1), trimmed, of a list separated by ',' when it holds a ',' and by ';'
// otherwise; empty when there is no such item.
QString GetListItem(const QString& list, int index);

// A text of exactly width GBK bytes: a shorter text gets padChar in front, a longer one keeps its
// first width bytes, or width - 1 bytes and padChar where a double-byte character would be split.
// padChar must be an ASCII character (std::invalid_argument otherwise); a width below 0 counts as 0.
QString PadLeft(const QString& text, int width, char padChar);

// Whether a text is a date ("yyyy-MM-dd") or a date and time ("yyyy-MM-dd HH:mm:ss"; the hour
// may have one digit, the seconds may be left out); false for empty text and the empty date mask
// "    -  -  ".
bool IsValidDateText(const QString& text);

// Column scheme files scramble their values with an 8-byte key. The key is a setting: the program
// installs the value of its settings file with SetScrambleKey; until then the built-in default
// holds. A key of another size raises std::invalid_argument.
inline constexpr int kScrambleKeySize = 8;
QByteArray DefaultScrambleKey();
QByteArray ScrambleKey();
void SetScrambleKey(const QByteArray& key);

// Each UTF-8 byte of the text XOR key byte (i mod 8), as two upper-case hexadecimal digits.
QString ScrambleText(const QString& text);
QString ScrambleText(const QString& text, const QByteArray& key);

// The inverse of ScrambleText; a trailing single digit is ignored. A pair that is not two
// hexadecimal digits raises std::invalid_argument.
QString UnscrambleText(const QString& hex);
QString UnscrambleText(const QString& hex, const QByteArray& key);
