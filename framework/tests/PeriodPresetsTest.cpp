// The period presets of lists: the days each preset stands for, and the period box that fills,
// locks, clears and unlocks its two dates.
#include "PeriodPresets.h"

#include "DateBox.h"
#include "TPeriodBox.h"

#include <QComboBox>
#include <gtest/gtest.h>

namespace {

// One preset with a pinned today and the first and last day Range must give for it. Pinning today
// keeps the results independent of the clock.
struct PresetCase {
    const char* preset;
    QDate today;
    QDate from;
    QDate to;
};

class PeriodPresetTest : public ::testing::TestWithParam<PresetCase> {};

TEST_P(PeriodPresetTest, GivesTheFirstAndLastDay) {
    const PresetCase& c = GetParam();
    QDate from;
    QDate to;
    EXPECT_TRUE(PeriodPresets::Range(QString::fromUtf8(c.preset), c.today, &from, &to));
    EXPECT_EQ(from, c.from);
    EXPECT_EQ(to, c.to);
}

// The cases cross year and month boundaries and test February's length under the leap-year rules.
// 2024 and 2000 have 29 days; 2023 and 2100 have 28, since 2100 is divisible by 100 but not by
// 400. The 上月 cases starting on the 31st check that the earlier month ends on its own last day.
INSTANTIATE_TEST_SUITE_P(
    Presets, PeriodPresetTest,
    ::testing::Values(
        PresetCase{"今天", QDate(2024, 3, 1), QDate(2024, 3, 1), QDate(2024, 3, 1)},
        PresetCase{"昨天", QDate(2024, 3, 1), QDate(2024, 2, 29), QDate(2024, 2, 29)},
        PresetCase{"昨天", QDate(2024, 1, 1), QDate(2023, 12, 31), QDate(2023, 12, 31)},
        PresetCase{"本月", QDate(2024, 2, 10), QDate(2024, 2, 1), QDate(2024, 2, 29)}, // leap year
        PresetCase{"本月", QDate(2023, 2, 10), QDate(2023, 2, 1), QDate(2023, 2, 28)},
        PresetCase{"本月", QDate(2000, 2, 29), QDate(2000, 2, 1), QDate(2000, 2, 29)}, // divisible by 400
        PresetCase{"本月", QDate(2100, 2, 1), QDate(2100, 2, 1), QDate(2100, 2, 28)},  // by 100 only
        PresetCase{"本月", QDate(2024, 4, 30), QDate(2024, 4, 1), QDate(2024, 4, 30)},
        PresetCase{"本月", QDate(2024, 12, 31), QDate(2024, 12, 1), QDate(2024, 12, 31)},
        PresetCase{"上月", QDate(2024, 1, 15), QDate(2023, 12, 1), QDate(2023, 12, 31)}, // January
        PresetCase{"上月", QDate(2024, 3, 31), QDate(2024, 2, 1), QDate(2024, 2, 29)},
        PresetCase{"上月", QDate(2023, 3, 31), QDate(2023, 2, 1), QDate(2023, 2, 28)},
        PresetCase{"上月", QDate(2024, 5, 31), QDate(2024, 4, 1), QDate(2024, 4, 30)},
        PresetCase{"今年", QDate(2024, 7, 4), QDate(2024, 1, 1), QDate(2024, 12, 31)},
        PresetCase{"去年", QDate(2024, 1, 1), QDate(2023, 1, 1), QDate(2023, 12, 31)}),
    [](const ::testing::TestParamInfo<PresetCase>& info) { return "Case" + std::to_string(info.index); });

// Range returns false for the custom entry, an unknown text and an empty text, and it also resets
// both outputs to invalid dates. The outputs start at 2000-01-01 to prove they are overwritten.
TEST(PeriodPresets, CustomAndUnknownTextsGiveNoDates) {
    for (const QString& text : {PeriodPresets::Custom, QStringLiteral("前天"), QString()}) {
        QDate from(2000, 1, 1);
        QDate to(2000, 1, 1);
        EXPECT_FALSE(PeriodPresets::Range(text, QDate(2024, 5, 5), &from, &to)) << text.toStdString();
        EXPECT_FALSE(from.isValid());
        EXPECT_FALSE(to.isValid());
    }
    // The name list has exactly seven entries, so adding or removing a preset changes this count.
    EXPECT_EQ(PeriodPresets::Names().size(), 7);
}

// The filter bounds run from 00:00:00 to 23:59:59 of the same day, so a filter keeps every time on
// its last day. An invalid date gives an invalid start.
TEST(PeriodPresets, FilterBoundsCoverTheWholeDays) {
    EXPECT_EQ(PeriodPresets::StartOf(QDate(2024, 2, 29)), QDateTime(QDate(2024, 2, 29), QTime(0, 0, 0)));
    EXPECT_EQ(PeriodPresets::EndOf(QDate(2024, 2, 29)), QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59)));
    EXPECT_FALSE(PeriodPresets::StartOf(QDate()).isValid());
}

TEST(PeriodBox, PresetsFillAndLockCustomClearsAndUnlocks) {
    TPeriodBox box;
    // Today is replaced by a lambda. From 2024-01-20, 上月 therefore gives all of December 2023
    // whatever the clock says.
    box.Today = [] { return QDate(2024, 1, 20); };
    EXPECT_FALSE(box.From().isValid()) << "a new box holds no dates";

    box.SetPreset(QStringLiteral("上月"));
    EXPECT_EQ(box.From(), QDate(2023, 12, 1));
    EXPECT_EQ(box.To(), QDate(2023, 12, 31));
    EXPECT_TRUE(box.DatesLocked());
    EXPECT_TRUE(box.dtpFrom->isReadOnly());
    EXPECT_TRUE(box.dtpTo->isReadOnly());

    // The custom entry empties both dates and makes the editors writable again.
    box.SetPreset(QStringLiteral("自定义"));
    EXPECT_FALSE(box.From().isValid());
    EXPECT_FALSE(box.To().isValid());
    EXPECT_FALSE(box.DatesLocked());
    EXPECT_EQ(box.dtpFrom->text().trimmed(), QString()) << "an empty date edit shows nothing";

    // A user's choice in the list applies it and reports it.
    QString chosen;
    QObject::connect(&box, &TPeriodBox::PresetChosen, [&](const QString& p) { chosen = p; });
    box.cbxPeriod->setCurrentIndex(box.cbxPeriod->findText(QStringLiteral("本月")));
    // setCurrentIndex alone does not emit activated, which Qt sends only for user interaction. The
    // test emits it by hand to reach the box's handler.
    emit box.cbxPeriod->activated(box.cbxPeriod->currentIndex());
    EXPECT_EQ(chosen, QStringLiteral("本月"));
    // With today pinned at 2024-01-20, 本月 ends on 2024-01-31.
    EXPECT_EQ(box.To(), QDate(2024, 1, 31));
    EXPECT_TRUE(box.DatesLocked());

    // SetCustom takes the dates as given, even with an invalid end, and switches the preset text
    // to the custom entry.
    box.SetCustom(QDate(2024, 2, 29), QDate());
    EXPECT_EQ(box.Preset(), QStringLiteral("自定义"));
    EXPECT_EQ(box.From(), QDate(2024, 2, 29));
    EXPECT_FALSE(box.To().isValid());
    EXPECT_FALSE(box.DatesLocked());

    // A text that is no preset selects nothing and leaves the dates alone.
    box.SetPreset(QStringLiteral("前天"));
    // From keeps the 2024-02-29 set by SetCustom, because the unknown text is ignored.
    EXPECT_EQ(box.From(), QDate(2024, 2, 29));
}

} // namespace
