/*
 * Checks ValueFormatter::format with a table of value, format and expected text. The cases cover
 * number masks with grouping, optional digits, percent, separate negative and zero sections, and
 * quoted literal text. They also cover date masks, where mm right after hh means minutes and nn
 * also gives minutes. Text and null values are expected to ignore a number mask. With an empty
 * format, the plain cases expect doubles printed without binary rounding noise and date-times
 * printed without their time when it is midnight.
 */
#include "ValueFormatter.h"

#include "QtPrinters.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace report {
namespace {

struct FormatCase {
    const char* label;
    QVariant value;
    const char* format;
    const char* expected;
};

class ValueFormatterTest : public ::testing::TestWithParam<FormatCase> {};

// Compares std::string values so that gtest prints both strings on a mismatch.
TEST_P(ValueFormatterTest, Formats) {
    const FormatCase& c = GetParam();
    EXPECT_EQ(ValueFormatter::format(c.value, QString::fromUtf8(c.format)).toStdString(), c.expected)
        << c.label;
}

// A shared afternoon date-time for the date and time mask cases.
const QDateTime Afternoon(QDate(2024, 3, 1), QTime(14, 5, 9));

// Worked cases. 0.256 with 0% becomes 25.6 and rounds to 26%. -5 with 0.00;(0.00) uses the second
// section and prints (5.00). 105.6 + 30 + 516.7 is not exactly 652.3 as a double, but it must
// still print as 652.3.
INSTANTIATE_TEST_SUITE_P(
    Cases, ValueFormatterTest,
    ::testing::Values(
        FormatCase{"grouping and decimals", 1234.5, "#,##0.00", "1,234.50"},
        FormatCase{"negative keeps its sign", -1234.5, "#,##0.00", "-1,234.50"},
        FormatCase{"optional decimals", 0.5, "0.##", "0.5"},
        FormatCase{"optional decimals dropped", 2.0, "0.##", "2"},
        FormatCase{"integer value with decimals", 3, "0.00", "3.00"},
        FormatCase{"percent", 0.256, "0%", "26%"},
        FormatCase{"negative section", -5.0, "0.00;(0.00)", "(5.00)"},
        FormatCase{"zero section", 0.0, "0.00;-0.00;零", "零"},
        FormatCase{"text around the number", 88.0, "￥#,##0.00元", "￥88.00元"},
        FormatCase{"quoted text keeps its dots", 12, "'No.'0000", "No.0012"},
        FormatCase{"huge number", 1e20, "#,##0", "100,000,000,000,000,000,000"},
        FormatCase{"not a number", std::numeric_limits<double>::quiet_NaN(), "0.00", ""},
        FormatCase{"text ignores a number format", QStringLiteral("粤B12345"), "#,##0", "粤B12345"},
        FormatCase{"null prints nothing", QVariant(), "0.00", ""},
        FormatCase{"date", QDate(2024, 2, 29), "yyyy-mm-dd", "2024-02-29"},
        FormatCase{"date-time", Afternoon, "yyyy-mm-dd hh:nn:ss", "2024-03-01 14:05:09"},
        FormatCase{"minutes after hours", Afternoon, "hh:mm", "14:05"},
        FormatCase{"short year and month", Afternoon, "yy/m/d", "24/3/1"},
        FormatCase{"quoted date text", QDate(2024, 3, 1), "yyyy\"年\"m\"月\"d\"日\"", "2024年3月1日"},
        FormatCase{"plain double", 0.1, "", "0.1"},
        FormatCase{"plain sum of decimals without its binary rest", 105.6 + 30 + 516.7, "", "652.3"},
        FormatCase{"plain large double", 1234567.0, "", "1234567"}, FormatCase{"plain integer", 42, "", "42"},
        FormatCase{"plain date-time at midnight", QDateTime(QDate(2024, 3, 1), QTime(0, 0)), "",
                   "2024-03-01"},
        FormatCase{"plain date-time", Afternoon, "", "2024-03-01 14:05:09"}));

} // namespace
} // namespace report
