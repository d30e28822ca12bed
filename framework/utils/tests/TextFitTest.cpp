/*
 * Checks FitTextToWidth, which returns the text unchanged when it fits a box and otherwise a
 * GBK-byte prefix followed by "...". widthKeeping finds a box width for a chosen byte count by
 * giving every GBK byte the text's average width. That lets the split-character case aim the cut
 * at a byte inside 宝.
 */
#include "TextFit.h"

#include "Gbk.h"

#include <QFontMetrics>
#include <cmath>
#include <gtest/gtest.h>

// Runs under the test main's application object (font metrics need one).
class FitTextToWidthTest : public testing::Test {
protected:
    // A box width for which the text keeps exactly `bytes` of its GBK bytes before the cut.
    int widthKeeping(const QString& text, int bytes) const {
        const int textWidth = QFontMetrics(font).horizontalAdvance(text);
        // 46 lies between the +45 that truncates and the +47 that fits in the other tests. The
        // rest scales the text width by bytes over GBK length: 3 of 25 bytes of a 250-pixel text
        // gives 46 + 30 = 76.
        return 46 + static_cast<int>(std::ceil(double(bytes) * textWidth / double(gbkLength(text))));
    }

    QFont font{QStringLiteral("WenQuanYi Micro Hei"), 9};
};

TEST_F(FitTextToWidthTest, NarrowTextIsUnchanged) {
    const QString text = QStringLiteral("总店,一分店");
    const int textWidth = QFontMetrics(font).horizontalAdvance(text);
    EXPECT_EQ(FitTextToWidth(text, font, textWidth + 47), text);
    EXPECT_EQ(FitTextToWidth(QString(), font, 200), QString());
}

TEST_F(FitTextToWidthTest, WideTextEndsInEllipsis) {
    const QString text = QStringLiteral("总店,一分店,二分店,三分店,四分店,五分店");
    const int textWidth = QFontMetrics(font).horizontalAdvance(text);
    const QString fitted = FitTextToWidth(text, font, textWidth + 45);
    ASSERT_TRUE(fitted.endsWith(QStringLiteral("...")));
    EXPECT_TRUE(text.startsWith(fitted.chopped(3)));
    EXPECT_LT(fitted.size(), text.size() + 3);

    const QString narrow = FitTextToWidth(text, font, 120);
    ASSERT_TRUE(narrow.endsWith(QStringLiteral("...")));
    EXPECT_TRUE(text.startsWith(narrow.chopped(3)));
    EXPECT_LT(narrow.size(), fitted.size());
}

TEST_F(FitTextToWidthTest, NeverSplitsDoubleByteCharacter) {
    const QString text = QStringLiteral("a宝马宝马宝马宝马宝马宝马");
    struct Case {
        int bytes;
        QString head;
    };
    // Byte 2 is the first byte of 宝: the cut steps back to byte 1.
    for (const Case& c :
         {Case{1, QStringLiteral("a")}, Case{2, QStringLiteral("a")}, Case{3, QStringLiteral("a宝")},
          Case{4, QStringLiteral("a宝")}, Case{5, QStringLiteral("a宝马")}}) {
        EXPECT_EQ(FitTextToWidth(text, font, widthKeeping(text, c.bytes)), c.head + QStringLiteral("..."))
            << c.bytes;
    }
}

TEST_F(FitTextToWidthTest, BoxNarrowerThanItsFrame) {
    // A 10-pixel box leaves room for no character, so only the ellipsis remains; empty text stays
    // empty even then.
    EXPECT_EQ(FitTextToWidth(QStringLiteral("宝马"), font, 10), QStringLiteral("..."));
    EXPECT_EQ(FitTextToWidth(QString(), font, 10), QString());
}
