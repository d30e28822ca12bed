#pragma once

namespace xls {

// Line styles with the numbers the workbook format gives them.
enum class LineStyle {
    None = 0,
    Thin = 1,
    Medium = 2,
    Dashed = 3,
    Dotted = 4,
    Thick = 5,
    Double = 6,
    Hair = 7,
};

// One side of a cell's border; the colour is a palette index (8 is black).
struct CellBorder {
    LineStyle style = LineStyle::None;
    int colour = 8;

    bool operator==(const CellBorder&) const = default;
};

} // namespace xls
