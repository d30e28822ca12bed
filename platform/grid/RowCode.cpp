#include "RowCode.h"

namespace grid {

namespace {

// No code is longer than this; a longer run of letters and digits is a note, which may be cut.
constexpr qsizetype kLongestCode = 32;
constexpr qsizetype kLongestCodeList = 80;

bool isAsciiCodeChar(QChar c) {
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || u == u'-' ||
           u == u'_';
}

bool isAsciiLetterOrDigit(QChar c) {
    return isAsciiCodeChar(c) && c != u'-' && c != u'_';
}

bool isHan(QChar c) {
    return c.script() == QChar::Script_Han;
}

// 粤B12345, 粤BD12345, 粤B1234学.
bool isPlate(const QString& text) {
    const qsizetype n = text.size();
    if (n < 6 || n > 9 || !isHan(text.front()) || !text[1].isLetter() || !isAsciiLetterOrDigit(text[1]))
        return false;
    const qsizetype tail = isHan(text.back()) ? n - 1 : n;
    const qsizetype body = tail - 2;
    if (body < 4 || body > 6)
        return false;
    for (qsizetype i = 2; i < tail; ++i)
        if (!isAsciiLetterOrDigit(text[i]))
            return false;
    return true;
}

// A date or a date-time as the lists write them: 2026-12-17, 2026-12-17 09:30, 2026-12-17 09:30:00.
bool isDateText(const QString& text) {
    static constexpr char16_t shape[] = u"0000-00-00 00:00:00";
    const qsizetype n = text.size();
    if (n != 10 && n != 16 && n != 19)
        return false;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = text[i].unicode();
        if (shape[i] == u'0' ? (u < u'0' || u > u'9') : u != shape[i])
            return false;
    }
    return true;
}

bool isListSeparator(QChar c) {
    return c == u',' || c == u'\uFF0C' || c == u';' || c == u'\uFF1B' || c == u'/';
}

} // namespace

bool IsRowCode(const QString& text) {
    if (text.isEmpty() || text.size() > kLongestCodeList)
        return false;
    if (isPlate(text) || isDateText(text))
        return true;
    // One code, or a few separated as a clerk lists telephone numbers ("13800138000,13900139000").
    qsizetype partLength = 0;
    for (QChar c : text) {
        if (isListSeparator(c)) {
            if (partLength == 0)
                return false;
            partLength = 0;
        } else if (!isAsciiCodeChar(c) || ++partLength > kLongestCode) {
            return false;
        }
    }
    return partLength > 0;
}

} // namespace grid
