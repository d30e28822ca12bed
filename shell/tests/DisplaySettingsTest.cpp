/*
 * Checks the display settings the program applies. These are the locale's separators and morning
 * and afternoon markers, the date and time formats, Qt's own texts after the Chinese translations
 * are loaded, and the tooltip timing of HintStyle. The HintStyle test installs the style as an
 * application event filter and removes it again before checking.
 */
#include "DisplaySettings.h"

#include "HintStyle.h"
#include "QtPrinters.h"

#include <QApplication>
#include <QDate>
#include <QDialogButtonBox>
#include <QHelpEvent>
#include <QLabel>
#include <QPushButton>
#include <QToolTip>
#include <gtest/gtest.h>

namespace {

TEST(DisplaySettings, LocaleSeparatorsAndMarkers) {
    const QLocale locale = DisplaySettings::Locale();
    EXPECT_EQ(locale.decimalPoint(), ".");
    EXPECT_EQ(locale.groupSeparator(), ",");
    EXPECT_EQ(locale.amText(), QStringLiteral("上午"));
    EXPECT_EQ(locale.pmText(), QStringLiteral("下午"));
    // 1234567.891 is grouped in threes and rounded to 1,234,567.89, so kCurrencyDecimals is 2
    // here.
    EXPECT_EQ(locale.toString(1234567.891, 'f', DisplaySettings::kCurrencyDecimals), "1,234,567.89");
}

TEST(DisplaySettings, DateAndTimeFormats) {
    const QDateTime t(QDate(2016, 1, 15), QTime(9, 5, 3));
    const QLocale locale = DisplaySettings::Locale();
    EXPECT_EQ(locale.toString(t, DisplaySettings::kShortDateFormat), "2016-01-15");
    EXPECT_EQ(locale.toString(t, DisplaySettings::kLongDateFormat), QStringLiteral("2016年01月15日"));
    // The hour has no leading zero while minutes and seconds keep theirs, so 9:05:03 becomes 9:05.
    EXPECT_EQ(locale.toString(t, DisplaySettings::kShortTimeFormat), "9:05");
    EXPECT_EQ(locale.toString(t, DisplaySettings::kLongTimeFormat), "9:05:03");
}

// Qt's own dialogs and standard buttons speak Chinese.
TEST(DisplaySettings, QtsOwnTextsAreChinese) {
    // The test needs the translation files; main only prints a warning when they are missing.
    ASSERT_TRUE(DisplaySettings::ApplyTranslations());
    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Save);
    EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("取消"));
    EXPECT_EQ(buttons.button(QDialogButtonBox::Save)->text(), QStringLiteral("保存"));
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("查找范围："));
}

TEST(HintStyle, HintsWakeAfter160MsAndStayFiveSeconds) {
    HintStyle style;
    EXPECT_EQ(style.styleHint(QStyle::SH_ToolTip_WakeUpDelay), 160);
    QLabel plain(QStringLiteral("x"));
    plain.setToolTip(QStringLiteral("一个提示"));
    QLabel own(QStringLiteral("y"));
    own.setToolTip(QStringLiteral("另一个"));
    own.setToolTipDuration(800);
    // The filter is installed on the application, so the ToolTip events sent below pass through
    // it.
    qApp->installEventFilter(&style);
    for (QLabel* label : {&plain, &own}) {
        QHelpEvent event(QEvent::ToolTip, QPoint(1, 1), QPoint(1, 1));
        QApplication::sendEvent(label, &event);
    }
    // The filter is removed and the tip hidden before checking, so neither outlasts this test.
    qApp->removeEventFilter(&style);
    QToolTip::hideText();
    // A label with the default duration gets 5000 ms, while the explicit 800 ms is kept.
    EXPECT_EQ(plain.toolTipDuration(), 5000);
    EXPECT_EQ(own.toolTipDuration(), 800);
}

} // namespace
