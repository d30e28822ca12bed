#pragma once

#include "FieldType.h"

#include <QString>
#include <QStringView>

namespace db {

// A number as a clerk writes it: an optional leading sign, digits, an optional point and decimals.
// Digits, sign and point may be full-width ("１２", "－", "．", "。"); the whole part may be grouped by
// thousands with ",", "，" or a space (also the no-break and the ideographic space), each group after
// the first of exactly three digits ("12,345.60", "1 200"), so that "1,2" is no number rather than
// twelve. Spaces around the number are ignored. Exponents ("1e3"), letters, a second point or a sign
// anywhere but in front make no number.
struct ClerkNumber {
    bool valid = false;
    bool negative = false;
    QString whole;    // the whole part's digits, without separators (at least "0")
    QString fraction; // the decimals, trailing zeros dropped
    int decimals() const { return int(fraction.size()); }
    double value() const;
    // The number in plain digits: "-12345.6".
    QString plain() const;
};

ClerkNumber ReadClerkNumber(QStringView text);

// What a number box holds: its range and how many decimals it keeps (0: whole numbers only; -1: as
// many as are typed).
struct NumberRule {
    double minimum = 0;
    double maximum = 0;
    int decimals = 0;
};

// The words refusing `text` in a box of `rule`, checked in this order: "请输入数字" (no number),
// "请输入整数" (a fraction in a box of whole numbers), "不能为负数" (a minus where the range starts at
// zero or above), "最多两位小数" (more decimals than the box keeps), "超出范围（0～100）" (beyond the
// range). Empty when the box takes the text; its value is then put in *value.
QString NumberRefusal(QStringView text, const NumberRule& rule, double* value = nullptr);

// The decimals money and unit prices are held to.
inline constexpr int kMoneyDecimals = 2;
inline constexpr int kPriceDecimals = 4;

// A figure held to `places` decimals, the decimal's half rounded away from zero (1.005 -> 1.01,
// -2.345 -> -2.35, 105.6 stays 105.6, -0.001 -> 0). Money computed from other figures (a quantity
// times a price, a discount, a bill's totals from its lines) is held to the cent so, and a unit
// price from an amount over a quantity to four decimals, so the database never holds a binary
// rest or a fraction of a cent that the screens do not show.
double RoundDecimals(double value, int places);
inline double RoundCents(double amount) {
    return RoundDecimals(amount, kMoneyDecimals);
}

// The rule of a number field's bound box or grid cell: Integer and LargeInt fields take whole
// numbers of their range, Currency fields (money) two decimals, Price fields four, Float fields
// (quantities, rates) any; money and quantities within the bounds the database statements hold them
// to. A typed figure with more decimals than its field holds is refused ("最多两位小数"), never
// rounded behind the clerk's back.
NumberRule FieldNumberRule(FieldType type);

} // namespace db
