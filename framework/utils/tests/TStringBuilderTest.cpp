/*
 * Tests TStringBuilder, a growable character buffer with an explicit capacity. It starts empty
 * with room for 16 characters, doubles when an append overflows, and goes straight to twice the
 * new length when doubling is not enough. GrownCapacity is checked on its own, including the cap
 * at INT32_MAX once doubling would pass it. SetLength and SetCapacity throw std::out_of_range for
 * values below 0, above MaxCapacity or, for capacity, below the length, and leave the content as
 * it was.
 */
#include "TStringBuilder.h"

#include <gtest/gtest.h>
#include <stdexcept>

TEST(TStringBuilder, StartsEmptyWithSixteenCharacters) {
    TStringBuilder builder;
    EXPECT_EQ(builder.GetLength(), 0);
    EXPECT_EQ(builder.GetCapacity(), 16);
    EXPECT_EQ(builder.ToString(), QString());
}

TEST(TStringBuilder, AppendsAndChains) {
    TStringBuilder builder;
    builder.Append(QStringLiteral("宝马")).AppendChar(u',').Append(QString()).Append(QStringLiteral("X5"));
    EXPECT_EQ(builder.ToString(), QStringLiteral("宝马,X5"));
    EXPECT_EQ(builder.GetLength(), 5);
}

TEST(TStringBuilder, GrowsWhenFull) {
    TStringBuilder builder;
    builder.Append(QString(16, u'a'));
    EXPECT_EQ(builder.GetCapacity(), 16);
    // Length 17 passes capacity 16, so the capacity doubles to 32.
    builder.AppendChar(u'b');
    EXPECT_EQ(builder.GetCapacity(), 32);
    // Twice the old capacity (64) is still below 100 characters: twice the new length.
    builder.Append(QString(83, u'c'));
    EXPECT_EQ(builder.GetLength(), 100);
    EXPECT_EQ(builder.GetCapacity(), 200);
    EXPECT_EQ(builder.ToString(), QString(16, u'a') + u'b' + QString(83, u'c'));
}

// capacity is the current capacity, newLength the length needed and grown the expected result; 16
// with 33 gives 66 because doubling to 32 still falls short.
struct GrowthCase {
    int capacity;
    qint64 newLength;
    int grown;
};

class TStringBuilderGrowth : public testing::TestWithParam<GrowthCase> {};

TEST_P(TStringBuilderGrowth, DoublesAndCaps) {
    EXPECT_EQ(TStringBuilder::GrownCapacity(GetParam().capacity, GetParam().newLength), GetParam().grown);
}

INSTANTIATE_TEST_SUITE_P(Cases, TStringBuilderGrowth,
                         testing::Values(GrowthCase{16, 17, 32}, GrowthCase{16, 32, 32},
                                         GrowthCase{16, 33, 66},
                                         GrowthCase{1'000'000'000, 1'500'000'000, 2'000'000'000},
                                         // Doubling would pass the largest 32-bit integer: capped.
                                         GrowthCase{1'200'000'000, 1'200'000'001, INT32_MAX},
                                         GrowthCase{16, 1'500'000'000, INT32_MAX},
                                         GrowthCase{INT32_MAX, INT32_MAX, INT32_MAX}));

TEST(TStringBuilder, LengthCutsAndFills) {
    TStringBuilder builder;
    builder.Append(QStringLiteral("abcdef"));
    builder.SetLength(3);
    EXPECT_EQ(builder.ToString(), QStringLiteral("abc"));
    builder.SetLength(5);
    // Lengthening fills with zero characters, not blanks.
    EXPECT_EQ(builder.ToString(), QStringLiteral("abc") + QChar(0) + QChar(0));
    // Length 40 is more than twice the capacity of 16, so the capacity becomes twice the length:
    // 80.
    builder.SetLength(40);
    EXPECT_EQ(builder.GetCapacity(), 80);
}

TEST(TStringBuilder, NegativeLengthIsRangeError) {
    TStringBuilder builder;
    builder.Append(QStringLiteral("abc"));
    // The exact message is checked, and the content must survive the failed call.
    try {
        builder.SetLength(-1);
        FAIL() << "no range error";
    } catch (const std::out_of_range& error) {
        EXPECT_STREQ(error.what(), "Parameter Value cannot be a negative value");
    }
    EXPECT_EQ(builder.ToString(), QStringLiteral("abc"));
}

struct CapacityCase {
    qint64 capacity;
    bool allowed;
};

class TStringBuilderCapacity : public testing::TestWithParam<CapacityCase> {};

// With 20 characters the capacity is 32. A capacity below the length, a negative one or one above
// MaxCapacity is refused and leaves 32, while 20 and 500 are taken as given.
TEST_P(TStringBuilderCapacity, MustLieBetweenLengthAndMaximum) {
    TStringBuilder builder;
    builder.Append(QString(20, u'x'));
    if (GetParam().allowed) {
        builder.SetCapacity(GetParam().capacity);
        EXPECT_EQ(builder.GetCapacity(), GetParam().capacity);
    } else {
        EXPECT_THROW(builder.SetCapacity(GetParam().capacity), std::out_of_range);
        EXPECT_EQ(builder.GetCapacity(), 32);
    }
    EXPECT_EQ(builder.ToString(), QString(20, u'x'));
}

INSTANTIATE_TEST_SUITE_P(Cases, TStringBuilderCapacity,
                         testing::Values(CapacityCase{19, false}, CapacityCase{20, true},
                                         CapacityCase{500, true}, CapacityCase{-1, false},
                                         CapacityCase{qint64(TStringBuilder::MaxCapacity) + 1, false}));

// The call fails before any change, so the length stays 0.
TEST(TStringBuilder, LengthBeyondMaximumIsRangeError) {
    TStringBuilder builder;
    EXPECT_THROW(builder.SetLength(qint64(TStringBuilder::MaxCapacity) + 1), std::out_of_range);
    EXPECT_EQ(builder.GetLength(), 0);
}
