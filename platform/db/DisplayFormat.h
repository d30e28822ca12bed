#pragma once

#include <QDateTime>
#include <QString>

namespace db {

// The one display of money in every list, bill and field: thousands separated, two decimals, a
// negative amount with its minus sign ("1,234.50", "0.00", "-40.00").
inline const QString kMoneyFormat = QStringLiteral(",0.00;-,0.00");
// A unit price: as money, with the third and fourth decimals a price holds shown where it has them
// ("1,234.50", "33.3333", "0.125").
inline const QString kPriceFormat = QStringLiteral(",0.00##;-,0.00##");

// Display formats in the letters of the grids' field formats, shared by fields and reports.
// Numbers: "#,##0.00", "0.##", "0.0000", text around the digits kept; "positive;negative" sections,
// where the negative section shows the value without its sign.
// Dates and times: yyyy, yy, mm/m (month; minutes right after an hour), dd/d, hh/h, nn/n (minutes),
// ss/s, zzz, with quoted text copied.
class DisplayFormat {
public:
    enum class NumberSyntax {
        // Fields: text around the digits copied as it stands, quotes included; a lone "0" before the
        // point disappears unless the format asks for it ("#" shows zero as nothing).
        Basic,
        // Reports: also a zero section ("positive;negative;zero"), quoted literal text, '%' in the
        // text multiplies by 100, a lone "0" kept when no decimals follow, at most 15 decimals.
        Extended,
    };

    static QString number(double value, const QString& format, NumberSyntax syntax = NumberSyntax::Basic);
    // A number without a format: at most 15 significant digits, so the binary rest of a decimal sum
    // never shows ("652.3", not "652.3000000000001"); trailing zeros dropped ("120", "0.88").
    static QString plainNumber(double value);
    static QString dateTime(const QDateTime& dt, const QString& format);
};

} // namespace db
