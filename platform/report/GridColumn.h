#pragma once

#include <QString>

namespace report {

// One column of a grid printed with the standard grid template, as the list window shows it.
struct GridColumn {
    enum class Footer { None, Sum, Count, Avg, Min, Max };

    QString title;
    int width = 80; // pixels on screen; printed at 96 pixels per inch
    QString field;
    Qt::Alignment alignment = Qt::AlignLeft;
    QString displayFormat;
    Footer footer = Footer::None;
    QString footerText;   // printed in the footer row when the column has no aggregate (e.g. "合计")
    QString footerFormat; // empty: the column's display format (not for counts)
};

} // namespace report
