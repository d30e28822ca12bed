/*
 * Runs against each engine. FillCombo is expected to show a stored timestamp as yyyy-MM-dd
 * HH:mm:ss text. For a two-column query with a bound parameter, it is expected to put the first
 * column in item data and the second in item text, after a leading entry, and CopyComboItems then
 * carries that item data into a second combo.
 */
#include "DataFillers.h"

#include "PublicUtilsFixture.h"

#include <QComboBox>

namespace {

using DataFillersTest = PublicUtilsFixture;

TEST_P(DataFillersTest, DateTimesReadAsTheSameTextInCombos) {
    const QDateTime when(QDate(2026, 3, 4), QTime(5, 6, 7));
    scratch(1, 1, when, "T1", "Timed");
    const QString expected = "2026-03-04 05:06:07";
    QComboBox combo;
    FillCombo(&combo, conn(), "SELECT TimeStamp FROM Scratch WHERE CompID = 1");
    ASSERT_EQ(combo.count(), 1);
    EXPECT_EQ(combo.itemText(0), expected);
}

TEST_P(DataFillersTest, CombosTakeValueAndTextColumns) {
    const QDateTime now = conn().serverNow();
    scratch(1, 1, now, "K1", "First");
    scratch(1, 2, now, "K2", "Second");
    QComboBox combo;
    // With these arguments the combo gets a leading 全部 item, so rows K1 and K2 land at indexes 1
    // and 2, which is why the count is 3.
    FillCombo(&combo, conn(), "SELECT Code, Name FROM Scratch WHERE CompID = :C ORDER BY Code", true, "",
              "全部", {{"C", 1}});
    ASSERT_EQ(combo.count(), 3);
    EXPECT_EQ(combo.itemText(0), "全部");
    EXPECT_EQ(combo.itemText(2), "Second");
    EXPECT_EQ(combo.itemData(2).toString(), "K2");
    QComboBox copy;
    CopyComboItems(&combo, &copy);
    EXPECT_EQ(copy.itemData(1).toString(), "K1");
}

INSTANTIATE_TEST_SUITE_P(Engines, DataFillersTest, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);

} // namespace
