/*
 * Keeps the 56 palette colours as RGB values in an array indexed from zero, so each public index
 * from 8 to 63 is shifted down by kFirstIndex before use. checkIndex guards every access by index
 * and throws XlsError outside that range. The palette starts as the default table, and isDefault
 * compares the whole array against it.
 */
#include "ColourPalette.h"

#include "XlsError.h"

#include <cstdlib>

namespace xls {

namespace {

// Excel 97-2003's default palette, indexes 8 to 63.
constexpr std::array<QRgb, ColourPalette::kSize> kDefaults = {
    0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF, // 8
    0x800000, 0x008000, 0x000080, 0x808000, 0x800080, 0x008080, 0xC0C0C0, 0x808080, // 16
    0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF, 0x660066, 0xFF8080, 0x0066CC, 0xCCCCFF, // 24
    0x000080, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000, 0x008080, 0x0000FF, // 32
    0x00CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFF99, 0x99CCFF, 0xFF99CC, 0xCC99FF, 0xFFCC99, // 40
    0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600, 0x666699, 0x969696, // 48
    0x003366, 0x339966, 0x003300, 0x333300, 0x993300, 0x993366, 0x333399, 0x333333, // 56
};

void checkIndex(int index) {
    if (index < ColourPalette::kFirstIndex || index > ColourPalette::kLastIndex)
        throw XlsError(XlsErrorKind::Invalid, QStringLiteral("调色板索引%1超出范围8至63。").arg(index));
}

} // namespace

ColourPalette::ColourPalette() : m_colours(kDefaults) {}

QColor ColourPalette::colour(int index) const {
    checkIndex(index);
    return QColor::fromRgb(m_colours[index - kFirstIndex]);
}

void ColourPalette::setColour(int index, const QColor& colour) {
    checkIndex(index);
    // The alpha byte that QColor::rgb() sets is masked off so stored values have the same form as
    // the table's entries, and setting a default colour back still lets isDefault compare equal.
    m_colours[index - kFirstIndex] = colour.rgb() & 0xFFFFFF;
}

int ColourPalette::nearestIndex(const QColor& colour) const {
    // toRgb converts a colour given in another spec, such as HSV, so red, green and blue read as
    // RGB components.
    const QColor c = colour.toRgb();
    int best = kFirstIndex;
    // -1 means no candidate yet, so the first entry is always taken and a later one replaces it
    // only when strictly closer; with distances 30, 10, 10 the first index at 10 wins.
    int bestDistance = -1;
    for (int i = 0; i < kSize; ++i) {
        const QRgb p = m_colours[i];
        const int d =
            std::abs(qRed(p) - c.red()) + std::abs(qGreen(p) - c.green()) + std::abs(qBlue(p) - c.blue());
        if (bestDistance < 0 || d < bestDistance) {
            best = kFirstIndex + i;
            bestDistance = d;
        }
    }
    return best;
}

bool ColourPalette::isDefault() const {
    return m_colours == kDefaults;
}

QColor ColourPalette::defaultColour(int index) {
    checkIndex(index);
    return QColor::fromRgb(kDefaults[index - kFirstIndex]);
}

} // namespace xls
