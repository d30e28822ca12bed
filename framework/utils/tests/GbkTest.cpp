/*
 * Checks the GBK helpers: round trips of Chinese and ASCII, one '?' and ok set false for a
 * character outside GBK, U+FFFD for undecodable bytes, and byte counting where the euro sign takes
 * one byte and an emoji counts as its '?'. The gbkLeft cases show that a double-byte character
 * that does not fit whole is dropped, and that the byte count kept is reported.
 */
#include "Gbk.h"

#include <gtest/gtest.h>

TEST(Gbk, ConvertsChineseAndAsciiBothWays) {
    const QString text = QStringLiteral("宝马 X5·龍");
    bool ok = false;
    const QByteArray bytes = toGbk(text, &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(bytes, QByteArray("\xB1\xA6\xC2\xED X5\xA1\xA4\xFD\x88"));
    EXPECT_EQ(fromGbk(bytes), text);
}

TEST(Gbk, CharacterOutsideGbkBecomesOneQuestionMark) {
    bool ok = true;
    EXPECT_EQ(toGbk(QStringLiteral("a😀宝"), &ok), QByteArray("a?\xB1\xA6"));
    EXPECT_FALSE(ok);
}

TEST(Gbk, BadBytesBecomeReplacementCharacters) {
    // 0xFF opens no sequence; a lead byte at the very end has no second byte.
    EXPECT_EQ(fromGbk(QByteArray("a\xFF"
                                 "b\xB1",
                                 4)),
              QStringLiteral("a\uFFFDb\uFFFD"));
}

TEST(Gbk, LengthCountsBytes) {
    EXPECT_EQ(gbkLength(QString()), 0);
    EXPECT_EQ(gbkLength(QStringLiteral("A宝")), 3);
    // The euro sign is the one-byte 0x80; a character outside GBK counts as its '?'.
    EXPECT_EQ(gbkLength(QStringLiteral("€😀")), 2);
}

// maxBytes is the byte budget, head the expected kept text and bytes its GBK length; "ab宝马" with 3
// keeps "ab" (2 bytes) because 宝 needs bytes 3 and 4, and a zero or negative budget keeps nothing.
struct GbkLeftCase {
    const char16_t* text;
    qsizetype maxBytes;
    const char16_t* head;
    qsizetype bytes;
};

class GbkLeft : public testing::TestWithParam<GbkLeftCase> {};

TEST_P(GbkLeft, KeepsWholeCharacters) {
    const GbkLeftCase& c = GetParam();
    // Starts at -1, so the check proves gbkLeft writes the count in every case, the empty result
    // included.
    qsizetype bytes = -1;
    EXPECT_EQ(gbkLeft(QString::fromUtf16(c.text), c.maxBytes, &bytes), QString::fromUtf16(c.head));
    EXPECT_EQ(bytes, c.bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GbkLeft,
    testing::Values(GbkLeftCase{u"ab宝马", 3, u"ab", 2}, GbkLeftCase{u"ab宝马", 4, u"ab宝", 4},
                    GbkLeftCase{u"a宝马", 3, u"a宝", 3}, GbkLeftCase{u"宝马", 99, u"宝马", 4},
                    GbkLeftCase{u"宝马", 0, u"", 0}, GbkLeftCase{u"宝马", -1, u"", 0},
                    GbkLeftCase{u"€1宝", 2, u"€1", 2}, GbkLeftCase{u"😀1宝", 2, u"😀1", 2}));
