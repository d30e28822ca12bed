#pragma once

#include <QFont>
#include <QString>

// Fits a text into a box width pixels wide (46 pixels are kept for the box's frame and button):
// a text narrower than width - 46 comes back unchanged; a wider one is cut to the share of its
// GBK bytes that fits, never inside a double-byte character, and ends in "...".
// A text of no pixel width comes back unchanged. Needs a QGuiApplication.
QString FitTextToWidth(const QString& text, const QFont& font, int width);
