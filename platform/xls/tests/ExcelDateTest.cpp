/*
 * Checks ExcelDate's conversions between Qt date-times and Excel serial numbers, in the 1900 and
 * the 1904 systems, and its sorting of number formats into date, time, date-time or none. Formats
 * are checked both as custom codes and as built-in ids. Each serial case runs both ways: the
 * expected serial must also turn back into the same QDateTime.
 */
#include "ExcelDate.h"

#include <gtest/gtest.h>

using xls::ExcelDate;

namespace {

// One case: a nullopt serial means toSerial must refuse the value, and then fromSerial is not
// tried.
struct SerialCase {
    QDateTime value;
    std::optional<double> serial;
};

// Serials as Excel shows them, including its phantom 1900-02-29 (serial 60).
TEST(ExcelDate, SerialsFollowExcel1900System) {
    const std::vector<SerialCase> cases = {
        {QDateTime(QDate(1900, 1, 1), QTime(0, 0)), 1},
        {QDateTime(QDate(1900, 2, 28), QTime(0, 0)), 59},
        {QDateTime(QDate(1900, 3, 1), QTime(0, 0)), 61},
        {QDateTime(QDate(2024, 1, 1), QTime(0, 0)), 45292},
        {QDateTime(QDate(2024, 2, 29), QTime(12, 0)), 45351.5},
        {QDateTime(QDate(2023, 12, 31), QTime(23, 59, 59)), 45291 + 86399.0 / 86400},
        {QDateTime(QDate(1899, 12, 31), QTime(0, 0)), std::nullopt},
        {QDateTime(), std::nullopt},
    };
    for (const SerialCase& c : cases) {
        SCOPED_TRACE(c.value.toString(Qt::ISODate).toStdString());
        const auto serial = ExcelDate::toSerial(c.value);
        // ASSERT ends the case when only one side has a serial, before either optional is
        // dereferenced.
        ASSERT_EQ(serial.has_value(), c.serial.has_value());
        if (!serial)
            continue;
        EXPECT_DOUBLE_EQ(*serial, *c.serial);
        // The round trip must give back the exact QDateTime. So a fraction of a day, such as 0.5
        // for noon or 86399/86400 for one second before midnight, must not drift by a second.
        EXPECT_EQ(ExcelDate::fromSerial(*serial), c.value);
    }
}

TEST(ExcelDate, SerialsOutsideTheSystem) {
    // Serial 60 is a day that never existed, and fromSerial gives 1900-02-28 for it, so this
    // serial does not round-trip.
    EXPECT_EQ(ExcelDate::fromSerial(60), QDateTime(QDate(1900, 2, 28), QTime(0, 0)));
    // Below serial 1 the count starts from 1899-12-30, so 0.25, a quarter of a day, is 06:00 on
    // that day.
    EXPECT_EQ(ExcelDate::fromSerial(0.25), QDateTime(QDate(1899, 12, 30), QTime(6, 0)));
    // Negative, far too large and NaN serials give an invalid QDateTime rather than a wrapped or
    // garbage date.
    EXPECT_FALSE(ExcelDate::fromSerial(-1).isValid());
    EXPECT_FALSE(ExcelDate::fromSerial(1e12).isValid());
    EXPECT_FALSE(ExcelDate::fromSerial(std::numeric_limits<double>::quiet_NaN()).isValid());
    // The second argument selects the 1904 system, whose serial 0 is 1904-01-01.
    EXPECT_EQ(ExcelDate::fromSerial(0, true), QDateTime(QDate(1904, 1, 1), QTime(0, 0)));
    // A fraction that rounds up to midnight belongs to the next day.
    EXPECT_EQ(ExcelDate::fromSerial(45291.9999999999), QDateTime(QDate(2024, 1, 1), QTime(0, 0)));
}

TEST(ExcelDate, FormatKinds) {
    using Kind = ExcelDate::Kind;
    const std::vector<std::pair<QString, Kind>> cases = {
        {"yyyy-mm-dd hh:mm:ss", Kind::DateTime},
        {"yyyy-mm-dd", Kind::Date},
        {"YYYY/M/D", Kind::Date},
        {"mmm-yy", Kind::Date},
        {"hh:mm", Kind::Time},
        {"mm:ss.0", Kind::Time},
        {"[h]:mm:ss", Kind::Time},
        {"m/d/yy h:mm AM/PM", Kind::DateTime},
        {"yyyy\"年\"m\"月\"d\"日\"", Kind::Date},
        {"[$-804]yyyy\"年\"m\"月\"", Kind::Date},
        {"#,##0.00;(#,##0.00);0", Kind::None},
        {"0.00E+00", Kind::None},
        {"\"days\" 0", Kind::None},
        {"[Red]0.00", Kind::None},
        {"General", Kind::None},
        {"@", Kind::None},
        {"", Kind::None},
    };
    // Quoted literals, locale prefixes such as [$-804], and elapsed-hour brackets such as [h] must
    // not hide the date or time parts. Colour brackets, exponents and quoted words around plain
    // digits leave a format as None.
    for (const auto& [code, kind] : cases)
        EXPECT_EQ(ExcelDate::formatKind(code), kind) << code.toStdString();
}

TEST(ExcelDate, BuiltInFormatKinds) {
    using Kind = ExcelDate::Kind;
    const std::vector<std::pair<int, Kind>> cases = {
        {0, Kind::None},  {4, Kind::None},  {14, Kind::Date}, {20, Kind::Time}, {22, Kind::DateTime},
        {31, Kind::Date}, {33, Kind::Time}, {49, Kind::None}, {57, Kind::Date}};
    // Ids 14, 20 and 22 are used again in the reader tests' styles, where a cell's style picks a
    // built-in format by id.
    for (const auto& [id, kind] : cases)
        EXPECT_EQ(ExcelDate::builtInFormatKind(id), kind) << id;
}

} // namespace
