#pragma once

#include "PreparedPage.h"

class QPainter;

namespace report {

// Paints prepared pages on any paint device (screen image, printer, PDF) at that device's
// resolution, with the page's top-left corner at the painter's origin.
class PageRenderer {
public:
    static void paint(QPainter& painter, const PreparedPage& page);
    static void paint(QPainter& painter, const PreparedPage& page, double dpiX, double dpiY);
};

} // namespace report
