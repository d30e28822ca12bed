#include "SpellCode.h"

#include "Gbk.h"
#include "SpellCodeTables.h"

#include <array>
#include <cstring>
#include <vector>

namespace {

struct Level1Range {
    unsigned first;
    unsigned last;
    char letter;
};

// The level-1 block of GB2312 is ordered by reading, so each initial owns one range of codes.
constexpr std::array<Level1Range, 23> kLevel1Ranges = {{
    {0xB0A1, 0xB0C4, 'a'}, {0xB0C5, 0xB2C0, 'b'}, {0xB2C1, 0xB4ED, 'c'}, {0xB4EE, 0xB6E9, 'd'},
    {0xB6EA, 0xB7A1, 'e'}, {0xB7A2, 0xB8C0, 'f'}, {0xB8C1, 0xB9FD, 'g'}, {0xB9FE, 0xBBF6, 'h'},
    {0xBBF7, 0xBFA5, 'j'}, {0xBFA6, 0xC0AB, 'k'}, {0xC0AC, 0xC2E7, 'l'}, {0xC2E8, 0xC4C2, 'm'},
    {0xC4C3, 0xC5B5, 'n'}, {0xC5B6, 0xC5BD, 'o'}, {0xC5BE, 0xC6D9, 'p'}, {0xC6DA, 0xC8BA, 'q'},
    {0xC8BB, 0xC8F5, 'r'}, {0xC8F6, 0xCBF9, 's'}, {0xCBFA, 0xCDD9, 't'}, {0xCDDA, 0xCEF3, 'w'},
    {0xCEF4, 0xD1B8, 'x'}, {0xD1B9, 0xD4D0, 'y'}, {0xD4D1, 0xD7F9, 'z'},
}};

bool isKept(unsigned char byte) {
    if ((byte >= '0' && byte <= '9') || (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z')) {
        return true;
    }
    return byte != '\0' && std::strchr("!.#$%()*+-,/[\\|^~@{}_`", byte) != nullptr;
}

// Letter of every two-byte character in the second-level lists, taken from the first list (in
// letter order) that holds it. Matching whole characters keeps a pair from being found across
// the blank between two list entries.
const std::array<char, 65536>& level2Letters() {
    static const std::array<char, 65536> letters = [] {
        std::array<char, 65536> table{};
        for (const SpellCodeList& list : kSpellCodeLists) {
            const QByteArray bytes = toGbk(QString::fromUtf8(list.characters));
            for (qsizetype i = 0; i + 1 < bytes.size(); ++i) {
                const auto first = static_cast<unsigned char>(bytes[i]);
                if (!isGbkLeadByte(first)) {
                    continue;
                }
                const unsigned code = first << 8 | static_cast<unsigned char>(bytes[i + 1]);
                if (table[code] == '\0') {
                    table[code] = list.letter;
                }
                ++i;
            }
        }
        return table;
    }();
    return letters;
}

} // namespace

char GetLevel1Initial(unsigned char first, unsigned char second) {
    if (second < 0xA1 || second > 0xFE) {
        return '\0';
    }
    const unsigned code = unsigned(first) << 8 | second;
    for (const Level1Range& range : kLevel1Ranges) {
        if (code >= range.first && code <= range.last) {
            return range.letter;
        }
    }
    return '\0';
}

QString MakeSpellCode(const QString& text) {
    bool mapped = true;
    const QByteArray bytes = toGbk(text, &mapped);

    // Byte positions of the '?' that stand for characters GBK cannot hold. Each character is one
    // or two bytes, so characters and bytes can be walked side by side.
    std::vector<bool> unmapped;
    if (!mapped) {
        unmapped.assign(bytes.size(), false);
        qsizetype at = 0;
        for (qsizetype index = 0; index < text.size() && at < bytes.size();
             index += charSizeAt(text, index)) {
            if (bytes[at] == '?' && text[index] != u'?') {
                unmapped[at] = true;
            }
            at += isGbkLeadByte(static_cast<unsigned char>(bytes[at])) ? 2 : 1;
        }
    }

    const std::array<char, 65536>& level2 = level2Letters();
    QString code;
    code.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size();) {
        const auto first = static_cast<unsigned char>(bytes[i]);
        if (!unmapped.empty() && unmapped[i]) {
            code.append(u'!');
            ++i;
            continue;
        }
        if (isKept(first)) {
            code.append(QLatin1Char(static_cast<char>(first)));
            ++i;
            continue;
        }
        const auto second = i + 1 < bytes.size() ? static_cast<unsigned char>(bytes[i + 1]) : 0;
        char letter = GetLevel1Initial(first, second);
        if (letter == '\0') {
            letter = level2[first << 8 | second];
        }
        code.append(letter == '\0' ? u'!' : QChar(QLatin1Char(letter)));
        i += 2;
    }
    return code;
}
