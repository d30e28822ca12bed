#include "TextFit.h"

#include "Gbk.h"

#include <QFontMetrics>
#include <cmath>

QString FitTextToWidth(const QString& text, const QFont& font, int width) {
    const int textWidth = QFontMetrics(font).horizontalAdvance(text);
    const int available = width - 46;
    if (textWidth < available || textWidth <= 0) {
        return text;
    }
    // Example: width 200 leaves 154 pixels, and a text 308 pixels wide of 20 GBK bytes keeps
    // 154/308*20 = 10 bytes. A width under 46 gives 0 bytes, so only "..." remains.
    const double share = static_cast<double>(available) / textWidth * static_cast<double>(gbkLength(text));
    const auto bytes = static_cast<qsizetype>(std::max(0.0, std::trunc(share)));
    return gbkLeft(text, bytes) + QStringLiteral("...");
}
