#pragma once

#include <QString>
#include <Qt>

namespace grid {

// What a footer cell of a grid column shows: an aggregate over the data set's rows, the number of
// rows, or a fixed text.
enum class FooterKind { None, Sum, Count, Avg, Min, Max, Text };

// One footer cell of a column. The display format defaults to the column's; the alignment to the
// column's alignment.
struct DBGridFooter {
    FooterKind kind = FooterKind::None;
    QString text{}; // shown for FooterKind::Text
    QString displayFormat{};
    Qt::Alignment alignment = {};

    bool operator==(const DBGridFooter&) const = default;
};

} // namespace grid
