#include "RowCode.h"

namespace grid {

namespace {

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

} // namespace

bool IsRowCode(const QString& text) {
    if (text.isEmpty())
        return false;
    bool ascii = true;
    for (QChar c : text)
        if (!isAsciiCodeChar(c)) {
            ascii = false;
            break;
        }
    return ascii || isPlate(text);
}

} // namespace grid
