/*
 * Table-driven tests for the list, padding, date and scramble helpers declared in TextUtils.h. The
 * list cases cover both separators and how GetListItem picks one, and the PadLeft cases count
 * width in GBK bytes rather than characters. The IsValidDateText cases walk leap days, bad months
 * and hours, blanks and the empty masks. The scramble tests install other keys, so ScrambleTest
 * puts the default key back after each one.
 */
#include "TextUtils.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// Builds a QString from a char16_t literal, so the parameter structs can hold plain pointers.
QString u16(const char16_t* text) {
    return QString::fromUtf16(text);
}

} // namespace

struct QuoteCase {
    const char16_t* list;
    const char16_t* quoted;
};

class QuoteListItemsTest : public testing::TestWithParam<QuoteCase> {};

TEST_P(QuoteListItemsTest, QuotesEveryItem) {
    EXPECT_EQ(QuoteListItems(u16(GetParam().list)), u16(GetParam().quoted));
}

// A blank-only list yields nothing. In the last case each embedded quote is doubled and ';' splits
// the item, so every piece stays inside its own literal.
INSTANTIATE_TEST_SUITE_P(Cases, QuoteListItemsTest,
                         testing::Values(QuoteCase{u"a; b,O'Neil", u"'a','b','O''Neil'"}, QuoteCase{u"", u""},
                                         QuoteCase{u"   ", u""}, QuoteCase{u"1,2,", u"'1','2'"},
                                         QuoteCase{u"1;;2", u"'1','2'"}, QuoteCase{u"门店一", u"'门店一'"},
                                         QuoteCase{u"x'); drop table Dept; --",
                                                   u"'x'')','drop table Dept','--'"}));

TEST(SplitListItems, DropsLeadingBlanksAndEmptyItems) {
    // Only leading blanks go: "2 " keeps its trailing blank, unlike GetListItem, which trims both
    // sides.
    EXPECT_EQ(SplitListItems(QStringLiteral(" 1, 2 ;;3")), QStringList({"1", "2 ", "3"}));
    EXPECT_TRUE(SplitListItems(QString()).isEmpty());
}

struct ListItemCase {
    const char16_t* list;
    int index;
    const char16_t* item;
};

class GetListItemTest : public testing::TestWithParam<ListItemCase> {};

TEST_P(GetListItemTest, PicksTrimmedItem) {
    EXPECT_EQ(GetListItem(u16(GetParam().list), GetParam().index), u16(GetParam().item));
}

// Indexes below 1 and past the last item give empty text; the date pair shows the blanks around
// the ',' being trimmed.
INSTANTIATE_TEST_SUITE_P(Cases, GetListItemTest,
                         testing::Values(
                             // As soon as a ',' occurs, ';' no longer separates.
                             ListItemCase{u"1,2;3", 2, u"2;3"}, ListItemCase{u"1;2;3", 2, u"2"},
                             ListItemCase{u"2024-01-01 , 2024-02-01", 2, u"2024-02-01"},
                             ListItemCase{u"a, b ,c", 1, u"a"}, ListItemCase{u"1,2", 3, u""},
                             ListItemCase{u"1,2", 0, u""}, ListItemCase{u"1,2", -1, u""},
                             ListItemCase{u"", 1, u""}, ListItemCase{u"solo", 1, u"solo"}));

struct PadCase {
    const char16_t* text;
    int width;
    char pad;
    const char16_t* padded;
};

class PadLeftTest : public testing::TestWithParam<PadCase> {};

TEST_P(PadLeftTest, GivesExactWidth) {
    EXPECT_EQ(PadLeft(u16(GetParam().text), GetParam().width, GetParam().pad), u16(GetParam().padded));
}

// Width counts GBK bytes, so 宝 at width 4 gets two pad characters in front, and 宝马 at width 1
// cannot keep half a character and gives the pad character alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, PadLeftTest,
    testing::Values(PadCase{u"7", 4, '0', u"0007"}, PadCase{u"1234", 4, '0', u"1234"},
                    // A five-digit serial keeps its first four bytes.
                    PadCase{u"12345", 4, '0', u"1234"},
                    // Third and fourth bytes form one character: two bytes and the pad character.
                    PadCase{u"ab宝马", 3, '*', u"ab*"},
                    // Second and third bytes form the character: the first three bytes.
                    PadCase{u"a宝马", 3, '*', u"a宝"}, PadCase{u"宝", 4, ' ', u"  宝"},
                    PadCase{u"宝马", 4, '0', u"宝马"}, PadCase{u"宝马", 1, '0', u"0"},
                    PadCase{u"", 2, '0', u"00"}, PadCase{u"12", 0, '0', u""}, PadCase{u"12", -3, '0', u""},
                    // A character outside GBK counts as one byte and comes back unchanged.
                    PadCase{u"😀12", 2, '0', u"😀1"}));

TEST(PadLeft, RefusesPadCharacterOutsideAscii) {
    EXPECT_THROW(PadLeft(QStringLiteral("7"), 4, '\xB1'), std::invalid_argument);
}

struct DateCase {
    const char16_t* text;
    bool valid;
};

class IsValidDateTextTest : public testing::TestWithParam<DateCase> {};

TEST_P(IsValidDateTextTest, AcceptsDatesAndDateTimes) {
    EXPECT_EQ(IsValidDateText(u16(GetParam().text)), GetParam().valid) << u16(GetParam().text).toStdString();
}

// A date must exist (2023 has no 29 February) and hours run from 0 to 23. Surrounding blanks are
// accepted but trailing text is not, other date orders fail, and the all-blank date-time mask
// fails like the date mask.
INSTANTIATE_TEST_SUITE_P(
    Cases, IsValidDateTextTest,
    testing::Values(DateCase{u"", false}, DateCase{u"    -  -  ", false}, DateCase{u"2024-02-29", true},
                    DateCase{u"2023-02-29", false}, DateCase{u"2024-13-01", false},
                    DateCase{u"2024-01-05 08:30:00", true}, DateCase{u"2024-01-05 8:30:00", true},
                    DateCase{u"2024-01-05 23:59", true}, DateCase{u"2024-01-05 24:00:00", false},
                    DateCase{u" 2024-01-05 ", true}, DateCase{u"2024-01-05 ab", false},
                    DateCase{u"05/01/2024", false}, DateCase{u"abc", false},
                    DateCase{u"    -  -     :  :  ", false}));

class ScrambleTest : public testing::Test {
protected:
    void TearDown() override { SetScrambleKey(DefaultScrambleKey()); }
};

// Each UTF-8 byte becomes two digits, so the hex is twice the byte count, including the four-byte
// emoji; lower-case hex decodes too.
TEST_F(ScrambleTest, RoundTripsAnyText) {
    const QString texts[] = {
        QString(),
        QStringLiteral("a"),
        QStringLiteral("设计标题,自定义标题,1,0,0,80,3"),
        QStringLiteral("longer than eight bytes, so the key repeats 😀"),
    };
    for (const QString& text : texts) {
        const QString hex = ScrambleText(text);
        EXPECT_EQ(hex.size(), text.toUtf8().size() * 2);
        EXPECT_EQ(hex, hex.toUpper());
        EXPECT_EQ(UnscrambleText(hex), text);
        EXPECT_EQ(UnscrambleText(hex.toLower()), text);
    }
}

TEST_F(ScrambleTest, XorsEachByteWithKeyByteInTurn) {
    const QByteArray key("\x01\x02\x03\x04\x05\x06\x07\x08", 8);
    // 'A' = 41: 41^01, 41^02, ..., 41^08, then the key starts over.
    EXPECT_EQ(ScrambleText(QStringLiteral("AAAAAAAAAA"), key), QStringLiteral("40434245444746494043"));
    EXPECT_EQ(UnscrambleText(QStringLiteral("40434245444746494043"), key), QStringLiteral("AAAAAAAAAA"));
}

// "ab" scrambles to four digits, and the appended 'F' is a fifth, lone digit that UnscrambleText
// drops.
TEST_F(ScrambleTest, IgnoresTrailingSingleDigit) {
    EXPECT_EQ(UnscrambleText(ScrambleText(QStringLiteral("ab")) + u'F'), QStringLiteral("ab"));
}

// Each text holds a pair that is not two hex digits: a letter past F, a blank, a sign or
// full-width digits.
TEST_F(ScrambleTest, NonHexTextThrows) {
    for (const char* bad : {"4G", "zz", "41 1", "4-", "０１"}) {
        EXPECT_THROW(UnscrambleText(QString::fromUtf8(bad)), std::invalid_argument) << bad;
    }
}

// Once a key is installed, the one-argument overloads use it and round trips still hold.
TEST_F(ScrambleTest, InstalledKeyIsUsedByDefault) {
    const QByteArray key("ABCDEFGH");
    const QString text = QStringLiteral("frmVipCard.grdEdit");
    const QString withDefault = ScrambleText(text);
    SetScrambleKey(key);
    EXPECT_EQ(ScrambleKey(), key);
    EXPECT_EQ(ScrambleText(text), ScrambleText(text, key));
    EXPECT_NE(ScrambleText(text), withDefault);
    EXPECT_EQ(UnscrambleText(ScrambleText(text)), text);
}

// A failed SetScrambleKey leaves the installed key unchanged, and a wrong-size key passed directly
// throws too.
TEST_F(ScrambleTest, KeyMustHaveEightBytes) {
    EXPECT_THROW(SetScrambleKey(QByteArray("short")), std::invalid_argument);
    EXPECT_THROW(ScrambleText(QStringLiteral("a"), QByteArray("ninebytes")), std::invalid_argument);
    EXPECT_EQ(ScrambleKey(), DefaultScrambleKey());
}
