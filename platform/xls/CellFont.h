#pragma once

#include <QString>

namespace xls {

// A font of the workbook; colours are palette indexes (8 is black, 0x7FFF the automatic colour).
struct CellFont {
    static constexpr int kAutomaticColour = 0x7FFF;
    static constexpr int kCharsetDefault = 1;
    static constexpr int kCharsetGb2312 = 134;

    QString name = QStringLiteral("宋体");
    double size = 12; // points; stored in twentieths of a point
    bool bold = false;
    bool italic = false;
    bool strikeOut = false;
    bool underline = false; // single underline
    int colour = 8;
    int charset = kCharsetGb2312;

    bool operator==(const CellFont&) const = default;
};

} // namespace xls
