#pragma once

#include <QColor>
#include <array>

namespace xls {

// The workbook's colour palette: the 56 colours of indexes 8 to 63, starting as Excel's defaults.
class ColourPalette {
public:
    static constexpr int kFirstIndex = 8;
    static constexpr int kLastIndex = 63;
    static constexpr int kSize = kLastIndex - kFirstIndex + 1;

    ColourPalette();

    // Index out of 8..63 throws XlsError.
    QColor colour(int index) const;
    void setColour(int index, const QColor& colour);

    // The index among 8..63 whose red, green and blue differ least from colour in the sum of
    // absolute differences; the first of equal distances wins.
    int nearestIndex(const QColor& colour) const;

    bool isDefault() const;
    static QColor defaultColour(int index);

private:
    std::array<QRgb, kSize> m_colours;
};

} // namespace xls
