/*
 * Checks Field's static conversion and display rules, and a field's typed access through a
 * ClientDataSet. Field::convert is given raw driver values and texts, and must return each type's
 * canonical QVariant or an invalid one. Field::format renders a value under a display format or
 * the type's default. NumberRefusal with FieldNumberRule judges typed text against a declared
 * field kind. The last test writes fields by text, reads them back typed, and copies a row through
 * its texts.
 */
#include "Field.h"

#include "ClientDataSet.h"
#include "FieldBuilders.h"
#include "NumberText.h"

#include <gtest/gtest.h>

using db::Field;
using db::FieldType;

namespace {

// Builds a date-time with whole seconds only, defaulting to midnight, to match what convert keeps
// once it drops milliseconds.
QDateTime at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s));
}

TEST(FieldConvert, GivesTheCanonicalValueOfEachType) {
    // Each case gives one raw value to one target type. An invalid out means convert must yield
    // null, whether the input is empty, unparsable, out of range or written with an exponent.
    // Money is rounded to the cent and prices to four decimals, half away from zero: 100.125 gives
    // 100.13 and -2.345 gives -2.35.
    const struct {
        const char* what;
        FieldType type;
        QVariant in;
        QVariant out;
    } cases[] = {
        {"null stays invalid", FieldType::Integer, QVariant(), QVariant()},
        {"typed null from a driver", FieldType::String, QVariant(QMetaType(QMetaType::QString)), QVariant()},
        {"SQLite integer", FieldType::Integer, QVariant(qlonglong(42)), QVariant(42)},
        {"integer text", FieldType::Integer, QVariant(" 17 "), QVariant(17)},
        {"empty text to integer is null", FieldType::Integer, QVariant(""), QVariant()},
        {"garbage to integer", FieldType::Integer, QVariant("abc"), QVariant()},
        {"too large for Integer", FieldType::Integer, QVariant(qlonglong(1) << 40), QVariant()},
        {"large int", FieldType::LargeInt, QVariant(int(5)), QVariant(qlonglong(5))},
        {"float from text", FieldType::Float, QVariant("2.5"), QVariant(2.5)},
        {"numeric text from PG", FieldType::Float, QVariant("12.3400"), QVariant(12.34)},
        {"money with thousands", FieldType::Currency, QVariant("12,345.60"), QVariant(12345.6)},
        {"thousands by spaces", FieldType::Float, QVariant("1 200"), QVariant(1200.0)},
        {"full-width digits", FieldType::Integer, QVariant("１２"), QVariant(12)},
        {"full-width minus and point", FieldType::Float, QVariant("－８．５"), QVariant(-8.5)},
        {"an exponent is no number", FieldType::Float, QVariant("1e3"), QVariant()},
        {"a misplaced separator is no number", FieldType::Currency, QVariant("1,2"), QVariant()},
        {"large whole number exactly", FieldType::LargeInt, QVariant("9,007,199,254,740,993"),
         QVariant(qlonglong(9007199254740993LL))},
        {"money is held to the cent", FieldType::Currency, QVariant(1.234567), QVariant(1.23)},
        {"money's half cent away from zero", FieldType::Currency, QVariant(100.125), QVariant(100.13)},
        {"a negative half cent", FieldType::Currency, QVariant(-2.345), QVariant(-2.35)},
        {"money derived from a quantity", FieldType::Currency, QVariant(100.0 / 3 * 4), QVariant(133.33)},
        {"money from text", FieldType::Currency, QVariant("14,400.125"), QVariant(14400.13)},
        {"a price is held to four decimals", FieldType::Price, QVariant(100.0 / 3), QVariant(33.3333)},
        {"a price's half away from zero", FieldType::Price, QVariant(1.23455), QVariant(1.2346)},
        {"boolean Y", FieldType::Boolean, QVariant("Y"), QVariant(true)},
        {"boolean n", FieldType::Boolean, QVariant("n"), QVariant(false)},
        {"boolean from SQLite 1", FieldType::Boolean, QVariant(qlonglong(1)), QVariant(true)},
        {"boolean True text", FieldType::Boolean, QVariant("True"), QVariant(true)},
        {"boolean garbage", FieldType::Boolean, QVariant("maybe"), QVariant()},
        {"SQLite date-time text", FieldType::DateTime, QVariant("2024-03-05 14:07:09"),
         QVariant(at(2024, 3, 5, 14, 7, 9))},
        {"ISO date-time with T and fraction", FieldType::DateTime, QVariant("2024-03-05T14:07:09.123"),
         QVariant(at(2024, 3, 5, 14, 7, 9))},
        {"date-only text to date-time", FieldType::DateTime, QVariant("2024-03-05"),
         QVariant(at(2024, 3, 5))},
        {"date-time milliseconds dropped", FieldType::DateTime,
         QVariant(QDateTime(QDate(2024, 3, 5), QTime(1, 2, 3, 456))), QVariant(at(2024, 3, 5, 1, 2, 3))},
        {"bad date-time text", FieldType::DateTime, QVariant("2024-13-45 99:00:00"), QVariant()},
        {"date from date-time", FieldType::Date, QVariant(at(2024, 3, 5, 10)), QVariant(QDate(2024, 3, 5))},
        {"date from text", FieldType::Date, QVariant("2024-03-05 00:00:00"), QVariant(QDate(2024, 3, 5))},
        {"string from int", FieldType::String, QVariant(7), QVariant("7")},
        {"string from date-time", FieldType::String, QVariant(at(2024, 1, 2, 3, 4, 5)),
         QVariant("2024-01-02 03:04:05")},
        {"blob from text", FieldType::Blob, QVariant("ab"), QVariant(QByteArray("ab"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QVariant got = Field::convert(c.type, c.in);
        // Validity is compared first, so a null result is checked without looking at its type. The
        // type id is compared next, so a result of the wrong numeric type fails here even if the
        // values alone would match.
        EXPECT_EQ(got.isValid(), c.out.isValid());
        if (c.out.isValid()) {
            EXPECT_EQ(got.typeId(), c.out.typeId());
            EXPECT_EQ(got, c.out) << got.toString().toStdString();
        }
    }
}

TEST(FieldFormat, AppliesDisplayFormats) {
    // An empty format falls back to the type's own. Currency gets two decimals. Price gets at
    // least two and at most four, with thousands separators (12345.6 gives 12,345.60, 100/3 gives
    // 33.3333). Float gets the shortest text (0.1 + 0.2 gives 0.3). A Boolean format's two
    // sections are chosen by truth, and a null value shows as empty text.
    const struct {
        FieldType type;
        QVariant value;
        const char* format;
        const char* text;
    } cases[] = {
        {FieldType::Float, 1234567.891, "#,##0.00", "1,234,567.89"},
        {FieldType::Float, -1234.5, "#,##0.00", "-1,234.50"},
        {FieldType::Float, 0.5, "#,##0.00", "0.50"},
        {FieldType::Float, 2.5, "0.##", "2.5"},
        {FieldType::Float, 2.0, "0.##", "2"},
        {FieldType::Float, 3.14159, "0.0000", "3.1416"},
        {FieldType::Float, -0.001, "0.00", "0.00"},
        {FieldType::Currency, 12.3, "", "12.30"},
        {FieldType::Currency, 12.3, "¥#,##0.00", "¥12.30"},
        {FieldType::Currency, 12345.6, ",0.00;-,0.00", "12,345.60"},
        {FieldType::Price, 100.0 / 3, "", "33.3333"},
        {FieldType::Price, 12345.6, "", "12,345.60"},
        {FieldType::Price, -0.125, "", "-0.125"},
        {FieldType::Float, -5.0, "0.00;(0.00)", "(5.00)"},
        {FieldType::Float, 0.1 + 0.2, "", "0.3"},
        {FieldType::Integer, 1234, "#,##0", "1,234"},
        {FieldType::DateTime, at(2024, 3, 5, 14, 7, 9), "yyyy-mm-dd hh:nn", "2024-03-05 14:07"},
        {FieldType::DateTime, at(2024, 3, 5, 14, 7, 9), "yyyy-mm-dd hh:mm:ss", "2024-03-05 14:07:09"},
        {FieldType::DateTime, at(2024, 3, 5, 14, 7, 9), "", "2024-03-05 14:07:09"},
        {FieldType::Date, QDate(2024, 3, 5), "yyyy年m月d日", "2024年3月5日"},
        {FieldType::Boolean, true, "是;否", "是"},
        {FieldType::Boolean, false, "是;否", "否"},
        {FieldType::Integer, QVariant(), "#,##0", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(Field::format(c.type, c.value, QString::fromUtf8(c.format)), QString::fromUtf8(c.text));
    }
}

// Each kind of number field as declared: what a clerk types is refused in words when it has more
// decimals than the field holds (money two, unit prices four, quantities any), and a value is shown
// as the field holds it, money and prices in the one money format.
TEST(FieldKinds, RefuseMoreDecimalsThanTheyHoldAndShowWhatTheyHold) {
    // An empty refusal means the typed text is accepted. The value and shown columns test the
    // display format apart from the typing, so 100.125 is shown as 100.13 although typing 100.125
    // into the same field is refused.
    const struct {
        db::FieldDef def;
        const char* typed;
        const char* refusal;
        double value;
        const char* shown;
    } cases[] = {
        {fielddefs::money("SettleSum", "金额"), "100.12", "", 100.125, "100.13"},
        {fielddefs::money("SettleSum", "金额"), "100.125", "最多两位小数", 14400.125, "14,400.13"},
        {fielddefs::money("MinSellPrice", "最低限价"), "1.234", "最多两位小数", 12345.6, "12,345.60"},
        {fielddefs::money("PayNumber1", "支付金额1"), "-12.5", "", -1234.5, "-1,234.50"},
        {fielddefs::price("NoTaxPrice", "单价"), "33.3333", "", 100.0 / 3, "33.3333"},
        {fielddefs::price("NoTaxPrice", "单价"), "1.23456", "最多四位小数", 12345.6, "12,345.60"},
        {fielddefs::number("Amount", "数量"), "0.123456", "", 0.5, "0.5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.def.name.toStdString() + " <- " + c.typed);
        // The rule comes from the field's type alone, so every money field refuses a third decimal
        // whatever its name.
        EXPECT_EQ(db::NumberRefusal(QString::fromLatin1(c.typed), db::FieldNumberRule(c.def.type)),
                  QString::fromUtf8(c.refusal));
        // Shown through the definition's own displayFormat. For both the money and price kinds,
        // this gives 12,345.60 for 12345.6.
        EXPECT_EQ(Field::format(c.def.type, c.value, c.def.displayFormat), QString::fromLatin1(c.shown));
    }
}

TEST(FieldAccess, TypedReadersAndTextRoundTrip) {
    db::ClientDataSet ds;
    // The definitions are set and createDataSet is called before append opens a row; post then
    // stores that row as row 0.
    ds.setFieldDefs({{"I", FieldType::Integer},
                     {"F", FieldType::Float},
                     {"B", FieldType::Boolean},
                     {"T", FieldType::DateTime},
                     {"S", FieldType::String}});
    ds.createDataSet();
    ds.append();
    ds.fieldByName("I").setAsString("12");
    ds.fieldByName("F").setAsString("2.25");
    ds.fieldByName("B").setAsString("True");
    ds.fieldByName("T").setAsString("2024-03-05 14:07:09");
    ds.post();

    EXPECT_EQ(ds.fieldByName("I").asInteger(), 12);
    EXPECT_DOUBLE_EQ(ds.fieldByName("F").asFloat(), 2.25);
    EXPECT_TRUE(ds.fieldByName("B").asBoolean());
    EXPECT_EQ(ds.fieldByName("T").asDateTime(), at(2024, 3, 5, 14, 7, 9));
    // S was never set, so it stays null: its text reads as empty and its integer as 0.
    EXPECT_TRUE(ds.fieldByName("S").isNull());
    EXPECT_EQ(ds.fieldByName("S").asString(), QString());
    EXPECT_EQ(ds.fieldByName("S").asInteger(), 0);

    // The texts a copy buffer keeps are read back to the same values.
    QStringList saved;
    for (int i = 0; i < ds.fieldCount(); ++i)
        saved << ds.field(i)->asString();
    ds.append();
    // Empty texts are skipped, so a field that was null stays null in the new row instead of being
    // set from empty text.
    for (int i = 0; i < ds.fieldCount(); ++i)
        if (!saved[i].isEmpty())
            ds.field(i)->setAsString(saved[i]);
    ds.post();
    // valueAt(row, column) compares the copied row 1 with row 0 column by column, so any text that
    // does not read back to the same stored value is reported by field name.
    for (int i = 0; i < ds.fieldCount(); ++i)
        EXPECT_EQ(ds.valueAt(1, i), ds.valueAt(0, i)) << ds.field(i)->fieldName().toStdString();
}

} // namespace
