/*
 * Checks DisplayFormat's two readings of number formats against each other on the same value and
 * format, and its date-time formatting by letter codes, with each case tagged by its format so a
 * failure names it.
 */
#include "DisplayFormat.h"

#include <gtest/gtest.h>

namespace db {
namespace {

// Where fields and reports read a number format differently, each keeps its own reading.
TEST(DisplayFormatNumber, BasicAndExtendedSyntax) {
    // Basic keeps quoted text with its quotes, leaves % unscaled and shows nothing for zero under
    // a lone #. Extended strips the quotes, scales % by 100 (0.256 gives 26%) and uses a third
    // section for zero.
    const struct {
        double value;
        const char* format;
        const char* basic;
        const char* extended;
    } cases[] = {
        {1234.5, "#,##0.00", "1,234.50", "1,234.50"},
        {-5.0, "0.00;(0.00)", "(5.00)", "(5.00)"},
        {-0.001, "0.00", "0.00", "0.00"},
        {0.0, "0.00;-0.00;zero", "0.00", "zero"},
        {0.256, "0%", "0%", "26%"},
        {12.0, "'No '0000", "'No '0012", "No 0012"},
        {0.0, "#", "", "0"},
        {0.5, "#.##", ".5", ".5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        const QString format = QString::fromUtf8(c.format);
        EXPECT_EQ(DisplayFormat::number(c.value, format, DisplayFormat::NumberSyntax::Basic),
                  QString::fromUtf8(c.basic));
        EXPECT_EQ(DisplayFormat::number(c.value, format, DisplayFormat::NumberSyntax::Extended),
                  QString::fromUtf8(c.extended));
    }
}

TEST(DisplayFormatDateTime, PlatformLetters) {
    // The 45 ms show as 045 under zzz. An mm that follows an hour means minutes, as nn does, and
    // single- or double-quoted text is copied as written.
    const QDateTime at(QDate(2024, 3, 5), QTime(14, 7, 9, 45));
    const struct {
        const char* format;
        const char* text;
    } cases[] = {
        {"yyyy-mm-dd hh:nn:ss", "2024-03-05 14:07:09"},
        {"yy/m/d h:mm", "24/3/5 14:07"},
        {"hh:nn:ss.zzz", "14:07:09.045"},
        {"yyyy\"年\"m\"月\"d\"日\"", "2024年3月5日"},
        {"'mm' mm", "mm 03"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(DisplayFormat::dateTime(at, QString::fromUtf8(c.format)), QString::fromUtf8(c.text));
    }
}

} // namespace
} // namespace db
