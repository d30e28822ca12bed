#pragma once

#include <QLocale>
#include <QString>

// The process-wide display settings that every window, module windows included, formats with.
// Qt's locale cannot take our own date formats, so the formats are constants here; the default
// locale (Chinese, China) gives '.' as decimal and ',' as thousands separator and the markers
// "上午" and "下午".
class DisplaySettings {
public:
    static constexpr char kShortDateFormat[] = "yyyy-MM-dd";
    static constexpr char kLongDateFormat[] = "yyyy年MM月dd日";
    static constexpr char kShortTimeFormat[] = "H:mm";
    static constexpr char kLongTimeFormat[] = "H:mm:ss";
    static constexpr int kCurrencyDecimals = 2;

    static QString ApplicationTitle();
    static QLocale Locale();

    // The application title (task bar and window titles).
    static void ApplyTitle();
    static void ApplyLocale();
    // Qt's own texts (standard buttons, file dialogs) in Chinese: Qt's translations for Locale(),
    // from "translations" beside the program or Qt's translations folder. False when none is found.
    static bool ApplyTranslations();
};
