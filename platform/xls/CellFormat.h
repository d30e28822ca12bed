#pragma once

#include "CellBorder.h"
#include "CellFont.h"

#include <QString>
#include <optional>

namespace xls {

enum class HorizontalAlignment { General = 0, Left = 1, Centre = 2, Right = 3 };
enum class VerticalAlignment { Top = 0, Centre = 1, Bottom = 2 };

// The look of a cell. A workbook keeps its formats in a table; cells refer to them by index.
struct CellFormat {
    std::optional<CellFont> font; // empty: the workbook's default font
    QString numberFormat;         // an Excel number format; empty: General
    HorizontalAlignment horizontal = HorizontalAlignment::General;
    VerticalAlignment vertical = VerticalAlignment::Bottom;
    bool wrap = false;
    CellBorder left;
    CellBorder right;
    CellBorder top;
    CellBorder bottom;
    int fillColour = -1; // palette index of a solid fill; -1: no fill

    bool operator==(const CellFormat&) const = default;
};

} // namespace xls
