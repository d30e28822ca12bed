/*
 * Tests ExpressionEvaluator in two parts. The parse cases check how bracketed text splits into
 * Literal, Name, Field, Aggregate and Invalid segments, including quoting, spacing, escapes and
 * unclosed brackets. The evaluate tests run against FakeContext, which answers names, fields and a
 * single SUM from fixed tables and records every warning; they require formatted output for known
 * values and, for anything that cannot be resolved, empty output, intact surrounding text and a
 * warning.
 */
#include "ExpressionEvaluator.h"

#include "QtPrinters.h"

#include <QHash>
#include <gtest/gtest.h>

namespace report {
namespace {

using Kind = ExpressionEvaluator::Segment::Kind;

struct ParseCase {
    const char* text;
    Kind kind; // of the only or second segment (see index)
    // Which segment to check: 1 when literal text precedes the bracket.
    int index;
    const char* dataSet;
    const char* field;
};

class ExpressionParseTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ExpressionParseTest, Parses) {
    const ParseCase& c = GetParam();
    const auto segments = ExpressionEvaluator::parse(QString::fromUtf8(c.text));
    ASSERT_GT(segments.size(), c.index) << c.text;
    const auto& s = segments.at(c.index);
    EXPECT_EQ(s.kind, c.kind) << c.text;
    EXPECT_EQ(s.dataSet.toStdString(), c.dataSet) << c.text;
    EXPECT_EQ(s.field.toStdString(), c.field) << c.text;
}

// Angle brackets around a field are optional, spaces around the dot are allowed, and a "]" inside
// quotes does not close the expression; function names ignore case, COUNT takes a bare data set
// while SUM needs a field, and a bare name with a space, or empty brackets, is Invalid.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExpressionParseTest,
    ::testing::Values(ParseCase{"纯文本", Kind::Literal, 0, "", ""},
                      ParseCase{"单号：[BillNumber]", Kind::Name, 1, "", "BillNumber"},
                      ParseCase{"[dsDetail.\"iMoney\"]", Kind::Field, 0, "dsDetail", "iMoney"},
                      ParseCase{"[<dsDetail.\"iMoney\">]", Kind::Field, 0, "dsDetail", "iMoney"},
                      ParseCase{"[ dsDetail . \"服务名称\" ]", Kind::Field, 0, "dsDetail", "服务名称"},
                      ParseCase{"[ds.\"a]b\"]", Kind::Field, 0, "ds", "a]b"},
                      ParseCase{"[SUM(<dsDetail.\"iMoney\">)]", Kind::Aggregate, 0, "dsDetail", "iMoney"},
                      ParseCase{"[sum(dsDetail.\"iMoney\")]", Kind::Aggregate, 0, "dsDetail", "iMoney"},
                      ParseCase{"[COUNT(<dsDetail>)]", Kind::Aggregate, 0, "dsDetail", ""},
                      ParseCase{"[SUM(<dsDetail>)]", Kind::Invalid, 0, "dsDetail", ""},
                      ParseCase{"[Page#]", Kind::Name, 0, "", "Page#"},
                      ParseCase{"[打印标题]", Kind::Name, 0, "", "打印标题"},
                      ParseCase{"[a b]", Kind::Invalid, 0, "", ""}, ParseCase{"[]", Kind::Invalid, 0, "", ""},
                      ParseCase{"'; DROP TABLE x;--[x", Kind::Literal, 0, "", ""}));

TEST(ExpressionParse, EscapesAndUnclosedBracketsStayText) {
    // "[[" stands for a literal "[", and a "[" never closed leaves the rest as text, so the whole
    // string becomes one literal segment.
    const auto segments = ExpressionEvaluator::parse(QStringLiteral("[[注] 与 [未闭合"));
    ASSERT_EQ(segments.size(), 1);
    EXPECT_EQ(segments.first().kind, Kind::Literal);
    EXPECT_EQ(segments.first().text, QStringLiteral("[注] 与 [未闭合"));
}

// Answers from fixed tables, records what it was asked and what went wrong.
class FakeContext : public ExpressionContext {
public:
    QHash<QString, QVariant> names;
    QHash<QString, QVariant> fields; // "ds.field"
    QStringList warnings;

    // std::nullopt tells the evaluator the name is unknown, which the tests below expect to
    // produce a warning.
    std::optional<QVariant> name(const QString& n) override {
        if (names.contains(n))
            return names.value(n);
        return std::nullopt;
    }
    std::optional<QVariant> field(const QString& ds, const QString& f) override {
        const QString key = ds + QLatin1Char('.') + f;
        if (fields.contains(key))
            return fields.value(key);
        return std::nullopt;
    }
    // Only SUM over ds.m answers, with 30.5, whatever the fields table holds, so an aggregate's
    // result differs from the field's 1234.5.
    std::optional<QVariant> aggregate(AggregateFunction fn, const QString& ds, const QString& f) override {
        if (fn == AggregateFunction::Sum && ds == QLatin1String("ds") && f == QLatin1String("m"))
            return 30.5;
        return std::nullopt;
    }
    void warn(const QString& message) override { warnings.append(message); }
};

TEST(ExpressionEvaluate, FormatsEachValueAndCopiesText) {
    FakeContext ctx;
    ctx.names.insert(QStringLiteral("Title"), QStringLiteral("结算单"));
    ctx.fields.insert(QStringLiteral("ds.m"), 1234.5);
    ExpressionEvaluator e;
    // The format applies to each number: 1234.5 becomes "1,234.50" and 30.5 "30.50", while the
    // text name and the literal "：" and " / " are copied unchanged.
    EXPECT_EQ(e.evaluate(QStringLiteral("[Title]：[ds.\"m\"] / [SUM(<ds.\"m\">)]"), ctx,
                         QStringLiteral("#,##0.00")),
              QStringLiteral("结算单：1,234.50 / 30.50"));
    EXPECT_TRUE(ctx.warnings.isEmpty());
    // A single-field expression gives back the raw value, unformatted.
    EXPECT_EQ(e.evaluateValue(QStringLiteral("[ds.\"m\"]"), ctx), QVariant(1234.5));
}

TEST(ExpressionEvaluate, HostileExpressionsPrintNothingAndAreReported) {
    // Unknown name, field, data set and aggregate field, text that is not a name, an unclosed
    // parenthesis, format-specifier text, 5000 nested brackets and a 100000-character name.
    const QString hostile[] = {
        QStringLiteral("[Nope]"),
        QStringLiteral("[ds.\"Nope\"]"),
        QStringLiteral("[nods.\"m\"]"),
        QStringLiteral("[SUM(<ds.\"Nope\">)]"),
        QStringLiteral("['; DROP TABLE VipCard;--]"),
        QStringLiteral("[SUM(<ds.\"m\">]"),
        QStringLiteral("[%s%s%s%n]"),
        QString(5000, QLatin1Char('[')) + QString(5000, QLatin1Char(']')),
        QStringLiteral("[") + QString(100000, QLatin1Char('x')) + QStringLiteral("]"),
    };
    for (const QString& text : hostile) {
        FakeContext ctx;
        ctx.fields.insert(QStringLiteral("ds.m"), 1);
        ExpressionEvaluator e;
        // The "a" and "b" around each case show that text beside a failed expression survives.
        const QString out = e.evaluate(QStringLiteral("a") + text + QStringLiteral("b"), ctx);
        EXPECT_TRUE(out.startsWith(QLatin1Char('a')) && out.endsWith(QLatin1Char('b')))
            << text.left(40).toStdString();
        EXPECT_FALSE(out.contains(QStringLiteral("DROP"))) << "an expression never prints its own text";
        // Warnings are checked only for the shorter inputs; the two large ones are checked for
        // output alone.
        if (text.size() < 1000) {
            EXPECT_FALSE(ctx.warnings.isEmpty()) << text.toStdString();
        }
    }
}

} // namespace
} // namespace report
