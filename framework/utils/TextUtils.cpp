/*
 * Provides text helpers for delimited lists, padding by GBK width, date checking and a reversible
 * scramble. The scramble key is process-wide state, created on first use from DefaultScrambleKey
 * and read or replaced only under scrambleKeyMutex. ScrambleText and UnscrambleText without a key
 * use a copy of it, and both forms require exactly kScrambleKeySize bytes.
 */
#include "TextUtils.h"

#include "Gbk.h"

#include <QDate>
#include <QRegularExpression>
#include <QTime>
#include <mutex>
#include <stdexcept>

namespace {

std::mutex scrambleKeyMutex;

QByteArray& installedScrambleKey() {
    static QByteArray key = DefaultScrambleKey();
    return key;
}

void checkScrambleKey(const QByteArray& key) {
    if (key.size() != kScrambleKeySize) {
        throw std::invalid_argument("the scramble key must have 8 bytes");
    }
}

int hexDigit(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9') {
        return u - u'0';
    }
    if (u >= u'A' && u <= u'F') {
        return u - u'A' + 10;
    }
    if (u >= u'a' && u <= u'f') {
        return u - u'a' + 10;
    }
    return -1;
}

} // namespace

QStringList SplitListItems(const QString& list) {
    static const QRegularExpression separators(QStringLiteral("[,;]"));
    QStringList items;
    for (const QString& part : list.split(separators)) {
        qsizetype start = 0;
        // Only leading blanks are dropped, so "a, b;;  c " gives "a", "b" and "c "; an empty or
        // all-blank part gives no item.
        while (start < part.size() && part[start] == u' ') {
            ++start;
        }
        if (start < part.size()) {
            items.append(part.mid(start));
        }
    }
    return items;
}

QString QuoteListItems(const QString& list) {
    QStringList quoted;
    for (QString item : SplitListItems(list)) {
        // Inner quotes are doubled, so it's becomes 'it''s'.
        quoted.append(u'\'' + item.replace(u'\'', QStringLiteral("''")) + u'\'');
    }
    return quoted.join(u',');
}

QString GetListItem(const QString& list, int index) {
    // Unlike SplitListItems, only one separator is used: a comma when any is present, so "a;b,c"
    // gives the items "a;b" and "c". Empty items count toward the 1-based index.
    const QChar separator = list.contains(u',') ? u',' : u';';
    const QStringList items = list.split(separator);
    if (index < 1 || index > items.size()) {
        return {};
    }
    return items[index - 1].trimmed();
}

QString PadLeft(const QString& text, int width, char padChar) {
    // Each pad character must be one GBK byte, so the padded width in bytes comes out right.
    if (static_cast<unsigned char>(padChar) >= 0x80 || padChar == '\0') {
        throw std::invalid_argument("PadLeft needs an ASCII pad character");
    }
    width = std::max(width, 0);
    const qsizetype length = gbkLength(text);
    if (length <= width) {
        return QString(width - length, QLatin1Char(padChar)) + text;
    }
    qsizetype taken = 0;
    const QString head = gbkLeft(text, width, &taken);
    // When the cut would split a double-byte character, gbkLeft stops one byte short and one pad
    // character fills it. Example: "ab" followed by one double-byte character (4 bytes) at width 3
    // gives "ab" plus the pad.
    return taken == width ? head : head + QLatin1Char(padChar);
}

bool IsValidDateText(const QString& text) {
    if (text.isEmpty() || text == QStringLiteral("    -  -  ")) {
        return false;
    }
    const QString trimmed = text.trimmed();
    const qsizetype blank = trimmed.indexOf(u' ');
    const QString datePart = blank < 0 ? trimmed : trimmed.left(blank);
    if (!QDate::fromString(datePart, QStringLiteral("yyyy-MM-dd")).isValid()) {
        return false;
    }
    if (blank < 0) {
        return true;
    }
    const QString timePart = trimmed.mid(blank + 1).trimmed();
    return QTime::fromString(timePart, QStringLiteral("H:mm:ss")).isValid() ||
           QTime::fromString(timePart, QStringLiteral("H:mm")).isValid();
}

QByteArray DefaultScrambleKey() {
    return QByteArray("\x5A\x3C\x96\xE1\x27\xB4\x4D\x88", kScrambleKeySize);
}

QByteArray ScrambleKey() {
    std::lock_guard lock(scrambleKeyMutex);
    return installedScrambleKey();
}

void SetScrambleKey(const QByteArray& key) {
    // Checked before locking, so a key of the wrong size leaves the installed key unchanged.
    checkScrambleKey(key);
    std::lock_guard lock(scrambleKeyMutex);
    installedScrambleKey() = key;
}

QString ScrambleText(const QString& text) {
    return ScrambleText(text, ScrambleKey());
}

QString ScrambleText(const QString& text, const QByteArray& key) {
    checkScrambleKey(key);
    QByteArray bytes = text.toUtf8();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        // The key repeats every kScrambleKeySize bytes of the UTF-8 text, and applying the same
        // XOR again restores the bytes, which UnscrambleText relies on.
        bytes[i] = static_cast<char>(bytes[i] ^ key[i % kScrambleKeySize]);
    }
    return QString::fromLatin1(bytes.toHex()).toUpper();
}

QString UnscrambleText(const QString& hex) {
    return UnscrambleText(hex, ScrambleKey());
}

QString UnscrambleText(const QString& hex, const QByteArray& key) {
    checkScrambleKey(key);
    QByteArray bytes;
    bytes.reserve(hex.size() / 2);
    // A trailing odd hex digit is ignored; bytes.size() equals i / 2 here, so each byte meets the
    // same key byte it was scrambled with.
    for (qsizetype i = 0; i + 1 < hex.size(); i += 2) {
        const int high = hexDigit(hex[i]);
        const int low = hexDigit(hex[i + 1]);
        if (high < 0 || low < 0) {
            throw std::invalid_argument("'" + hex.mid(i, 2).toStdString() + "' is not a hexadecimal value");
        }
        bytes.append(static_cast<char>((high << 4 | low) ^
                                       static_cast<unsigned char>(key[bytes.size() % kScrambleKeySize])));
    }
    return QString::fromUtf8(bytes);
}
