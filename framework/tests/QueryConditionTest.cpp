/*
 * Tests that a field, an operator and the texts a user types become WHERE text with bound
 * parameters, and that this text selects exactly the expected rows on each engine from
 * testsupport::engines(). The fixture builds a seven-row QcItem table, makes a predicate with
 * QueryPredicate::Make, adds it to a QueryCondition, ANDs it onto an optional list WHERE with
 * AndTo, binds both sets of parameters and collects the selected IDs. Other tests cover values
 * that are refused with their message, the field-map rule for expressions used as field names,
 * several predicates joined by and/or, the display and literal SQL texts, and the codes for
 * operator texts.
 */
#include "QueryCondition.h"

#include "Connection.h"
#include "Query.h"
#include "QueryPredicate.h"
#include "TFieldNode.h"
#include "TestDatabase.h"

#include <QDateTime>
#include <optional>
#include <set>

using db::Engine;
using db::FieldType;
using db::Query;

namespace {

// A small table with hostile texts: quotes, percent signs, underscores, a backslash, an SQL
// fragment, and NULLs in every column.
class QueryConditionTest : public testing::TestWithParam<Engine> {
protected:
    // Each test gets a fresh database for the engine parameter. Born takes the dialect's date-time
    // type, so the same CREATE text works on every engine.
    void SetUp() override {
        tdb = std::make_unique<testsupport::TestDatabase>(GetParam());
        Query(conn(),
              QStringLiteral("CREATE TABLE QcItem (ID integer PRIMARY KEY, Name varchar(40), Memo text, "
                             "Amount numeric(12,2), Qty integer, Born %1, Flag varchar(1))")
                  .arg(conn().dialect().dateTimeType()))
            .exec();
        // A null pointer or nullopt stands for SQL NULL: row 5 has NULL in Memo, Qty, Born and
        // Flag, and row 7 has a NULL Name. The negation and range cases below depend on these
        // rows.
        struct Row {
            int id;
            const char* name;
            const char* memo;
            std::optional<double> amount;
            std::optional<int> qty;
            const char* born;
            const char* flag;
        };
        const Row rows[] = {
            {1, "O'Brien", "100% pure", 10.5, 1, "2024-01-31 10:00:00", "Y"},
            {2, "a_b", "50_50 split", 20, 2, "2024-01-31 00:00:00", "N"},
            {3, "abc", "plain", 30, 3, "2024-02-01 00:00:00", "Y"},
            {4, "x'; DROP TABLE QcItem; --", "SELECT * FROM x", 0, 0, "2024-01-30 23:59:59", "N"},
            {5, "Abc%", nullptr, -5, std::nullopt, nullptr, nullptr},
            {6, "a\\b", "back\\slash", 40, 4, "2024-03-01 12:00:00", "Y"},
            {7, nullptr, "null name", 50, 5, "2023-12-31 00:00:00", "N"},
        };
        // One prepared insert is reused for all rows, and every named parameter is bound again on
        // each pass.
        Query insert(conn(), "INSERT INTO QcItem (ID, Name, Memo, Amount, Qty, Born, Flag) "
                             "VALUES (:ID, :Name, :Memo, :Amount, :Qty, :Born, :Flag)");
        // A null pointer becomes a null QVariant, so the column gets NULL rather than an empty
        // string; Empty and NotEmpty tell these apart.
        const auto text = [](const char* s) { return s ? QVariant(QString::fromUtf8(s)) : QVariant(); };
        for (const Row& r : rows) {
            // Each bind returns the query, so the chain ends in exec. Born is parsed with an
            // explicit format, so a date-time value is stored rather than the raw text.
            insert.bind("ID", r.id)
                .bind("Name", text(r.name))
                .bind("Memo", text(r.memo))
                .bind("Amount", r.amount ? QVariant(*r.amount) : QVariant())
                .bind("Qty", r.qty ? QVariant(*r.qty) : QVariant())
                .bind("Born", r.born ? QVariant(QDateTime::fromString(QString::fromLatin1(r.born),
                                                                      QStringLiteral("yyyy-MM-dd HH:mm:ss")))
                                     : QVariant())
                .bind("Flag", text(r.flag))
                .exec();
        }
    }
    db::Connection& conn() { return tdb->conn(); }

    // The caption equals the field name, so display text shows the SQL name. checkBox marks a
    // check-box column, whose value comes from the value list.
    static TFieldNode field(const char* name, FieldType type, bool checkBox = false) {
        TFieldNode n;
        n.FieldName = QString::fromLatin1(name);
        n.Caption = n.FieldName;
        n.DataType = type;
        n.IsCheckBox = checkBox;
        return n;
    }
    // AndTo joins the condition to the list's own WHERE; when both are empty, no WHERE clause is
    // written. The condition's parameters are bound first and the base parameters after them on
    // the same query, so the base names must differ from the condition's QC_n names.
    std::set<int> select(const QueryCondition& c, const QString& base = {},
                         const QVariantMap& baseParams = {}) {
        const QString where = c.AndTo(base);
        Query q(conn(), QStringLiteral("SELECT ID FROM QcItem%1 ORDER BY ID")
                            .arg(where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where));
        c.BindTo(q);
        q.bindAll(baseParams);
        q.exec();
        std::set<int> ids;
        while (q.next())
            ids.insert(q.value(0).toInt());
        return ids;
    }
    // When Make refuses the value, the expectation fails with Make's message and an empty set is
    // returned, so that case's row comparison fails too. Add with false joins with and, which does
    // not matter for a single predicate.
    std::set<int> select(const TFieldNode& f, QueryOperator op, const QString& v, const QString& t = {}) {
        QString error;
        const std::optional<QueryPredicate> p = QueryPredicate::Make(f, op, v, t, &error);
        EXPECT_TRUE(p.has_value()) << error.toStdString();
        if (!p)
            return {};
        QueryCondition c;
        c.Add(*p, false, conn().dialect());
        return select(c);
    }

    // Owns the database for the test's lifetime; conn() returns a reference into it.
    std::unique_ptr<testsupport::TestDatabase> tdb;
};

// One comparison and the set of IDs it must select; checkBox defaults to a plain column.
struct Case {
    const char* field;
    FieldType type;
    QueryOperator op;
    const char* value;
    const char* valueTo;
    std::set<int> expected;
    bool checkBox = false;
};

// Worked cases: Contains "abc" gives {3, 5} because row 5 is "Abc%", so Contains ignores case, and
// "  abc  " gives the same after trimming. Contains "_" finds only row 2, so wildcards in a
// Contains value are literal. Matches "a_b" also finds row 6 "a\b", because the value is a LIKE
// pattern. NotEqual "O'Brien" leaves out row 7, so NULL satisfies no negation.
TEST_P(QueryConditionTest, EachComparisonSelectsExactlyItsRows) {
    using Op = QueryOperator;
    const FieldType S = FieldType::String, M = FieldType::Memo, F = FieldType::Float, I = FieldType::Integer,
                    D = FieldType::DateTime;
    // More traces: Born Equal "2024-01-31" takes rows 1 and 2 for the whole day, and a time in the
    // value is ignored. Greater starts at the next day (rows 3 and 6). Amount NotBetween 0 and 20
    // takes row 5 at -5. Qty "2.0" is accepted for an integer column. " 0 " is trimmed. Flag
    // NotEqual "Y" leaves out row 5, whose Flag is NULL.
    const Case cases[] = {
        // Texts: quotes, wildcards and SQL fragments are plain characters.
        {"Name", S, Op::Equal, "O'Brien", "", {1}},
        {"Name", S, Op::Equal, "x'; DROP TABLE QcItem; --", "", {4}},
        {"Name", S, Op::Equal, "' OR '1'='1", "", {}},
        {"Name", S, Op::NotEqual, "O'Brien", "", {2, 3, 4, 5, 6}},
        {"Name", S, Op::Contains, "'", "", {1, 4}},
        {"Name", S, Op::Contains, "%", "", {5}},
        {"Name", S, Op::Contains, "_", "", {2}},
        {"Name", S, Op::Contains, "\\", "", {6}},
        {"Name", S, Op::Contains, "abc", "", {3, 5}},
        {"Name", S, Op::Contains, "'; DROP TABLE QcItem; --", "", {4}},
        {"Name", S, Op::Contains, "  abc  ", "", {3, 5}},
        {"Name", S, Op::NotContains, "_", "", {1, 3, 4, 5, 6}},
        {"Name", S, Op::Matches, "a_b", "", {2, 6}},
        {"Name", S, Op::NotMatches, "a%", "", {1, 4}},
        {"Name", S, Op::Greater, "x", "", {4}},
        {"Name", S, Op::Between, "x", "y", {4}},
        {"Name", S, Op::Empty, "", "", {7}},
        {"Name", S, Op::NotEmpty, "", "", {1, 2, 3, 4, 5, 6}},
        {"Memo", M, Op::Contains, "%", "", {1}},
        {"Memo", M, Op::Contains, "_", "", {2}},
        {"Memo", M, Op::Contains, "\\", "", {6}},
        {"Memo", M, Op::Matches, "%l%", "", {2, 3, 4, 6, 7}},
        {"Memo", M, Op::Empty, "", "", {5}},
        // Numbers.
        {"Amount", F, Op::Equal, "10.5", "", {1}},
        {"Amount", F, Op::NotEqual, "10.5", "", {2, 3, 4, 5, 6, 7}},
        {"Amount", F, Op::Greater, "10.5", "", {2, 3, 6, 7}},
        {"Amount", F, Op::NotLess, "20", "", {2, 3, 6, 7}},
        {"Amount", F, Op::Less, "0", "", {5}},
        {"Amount", F, Op::NotGreater, " 0 ", "", {4, 5}},
        {"Amount", F, Op::Between, "0", "20", {1, 2, 4}},
        {"Amount", F, Op::NotBetween, "0", "20", {3, 5, 6, 7}},
        {"Qty", I, Op::Equal, "2", "", {2}},
        {"Qty", I, Op::Equal, "2.0", "", {2}},
        {"Qty", I, Op::NotEqual, "2", "", {1, 3, 4, 6, 7}},
        {"Qty", I, Op::Between, "1", "2", {1, 2}},
        // Dates compare by whole days.
        {"Born", D, Op::Equal, "2024-01-31", "", {1, 2}},
        {"Born", D, Op::Equal, "2024-01-31 08:00:00", "", {1, 2}},
        {"Born", D, Op::NotEqual, "2024-01-31", "", {3, 4, 6, 7}},
        {"Born", D, Op::Greater, "2024-01-31", "", {3, 6}},
        {"Born", D, Op::NotLess, "2024-01-31", "", {1, 2, 3, 6}},
        {"Born", D, Op::Less, "2024-01-31", "", {4, 7}},
        {"Born", D, Op::NotGreater, "2024-01-31", "", {1, 2, 4, 7}},
        {"Born", D, Op::Between, "2024-01-30", "2024-01-31", {1, 2, 4}},
        {"Born", D, Op::NotBetween, "2024-01-31", "2024-02-01", {4, 6, 7}},
        {"Born", D, Op::Empty, "", "", {5}},
        {"Born", D, Op::NotEmpty, "", "", {1, 2, 3, 4, 6, 7}},
        // A check-box column takes the value list's value.
        {"Flag", S, Op::Equal, "Y", "", {1, 3, 6}, true},
        {"Flag", S, Op::NotEqual, "Y", "", {2, 4, 7}, true},
    };
    // The trace labels each failure with field, operator and both values, because all cases run in
    // one test.
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2 [%3] [%4]")
                         .arg(QString::fromLatin1(c.field), QueryOperatorText(c.op),
                              QString::fromUtf8(c.value), QString::fromUtf8(c.valueTo))
                         .toStdString());
        // After the loop, the row count shows that the quoted SQL fragments ran only as data.
        EXPECT_EQ(select(field(c.field, c.type, c.checkBox), c.op, QString::fromUtf8(c.value),
                         QString::fromUtf8(c.valueTo)),
                  c.expected);
    }
    // Nothing hostile ran: the table is whole.
    EXPECT_EQ(Query(conn(), "SELECT COUNT(*) FROM QcItem").scalar().toInt(), 7);
}

// Each value must be refused by Make, with the message for the column's type: "1e999" overflows a
// double, "2024-02-30" is no date, an empty value is refused for numbers and dates, and so is a
// Between without an upper bound. Currency uses the same number message as Float.
TEST_P(QueryConditionTest, ValuesThatDoNotConvertAreRefusedWithTheirMessage) {
    using Op = QueryOperator;
    const struct {
        TFieldNode field;
        Op op;
        const char* value;
        const char* valueTo;
        QString message;
    } cases[] = {
        {field("Amount", FieldType::Float), Op::Equal, "1 or 1=1", "",
         QueryPredicate::InvalidNumberMessage()},
        {field("Amount", FieldType::Float), Op::Equal, "", "", QueryPredicate::InvalidNumberMessage()},
        {field("Amount", FieldType::Currency), Op::Between, "1", "2; DROP TABLE QcItem",
         QueryPredicate::InvalidNumberMessage()},
        {field("Qty", FieldType::Integer), Op::Greater, "abc", "", QueryPredicate::InvalidNumberMessage()},
        {field("Amount", FieldType::Float), Op::Equal, "1e999", "", QueryPredicate::InvalidNumberMessage()},
        {field("Born", FieldType::DateTime), Op::Equal, "2024-02-30", "",
         QueryPredicate::InvalidDateMessage()},
        {field("Born", FieldType::Date), Op::Equal, "2024-01-31' or '1'='1", "",
         QueryPredicate::InvalidDateMessage()},
        {field("Born", FieldType::DateTime), Op::Between, "2024-01-01", "",
         QueryPredicate::InvalidDateMessage()},
        {field("Born", FieldType::DateTime), Op::Equal, "", "", QueryPredicate::InvalidDateMessage()},
    };
    // The same error string is reused, so the message is compared after each refusal.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        QString error;
        EXPECT_FALSE(QueryPredicate::Make(c.field, c.op, QString::fromUtf8(c.value),
                                          QString::fromUtf8(c.valueTo), &error));
        EXPECT_EQ(error, c.message);
    }
    // A name that is not a plain identifier never reaches the text, whatever a hook made of it.
    QString error;
    // A field name with a semicolon and spaces is refused with a message, whether or not a hook
    // produced it.
    EXPECT_FALSE(QueryPredicate::Make(field("Name; DROP TABLE QcItem", FieldType::String), Op::Equal, "a", "",
                                      &error));
    EXPECT_FALSE(error.isEmpty());
    // A qualified name such as table.column counts as a plain identifier and is accepted.
    EXPECT_TRUE(QueryPredicate::Make(field("QcItem.Name", FieldType::String), Op::Equal, "a", "", &error));
}

// An expression stands in a condition only when the window's own field map supplies it exactly; the
// rows it selects are those the expression selects.
TEST_P(QueryConditionTest, OnlyTheWindowsOwnExpressionsStandInACondition) {
    // The shared map's values are the only expressions that may stand as a field name. A name is
    // accepted as an expression only when it equals a value exactly.
    const auto known = std::make_shared<const QueryFieldMap>(
        QueryFieldMap{{"Amount", QStringLiteral("COALESCE(Amount, 0) * COALESCE(Qty, 0)")},
                      {"Name", QStringLiteral("QcItem.Name")}});
    const struct {
        const char* name;
        const char* sql;
        bool withMap;
        bool accepted;
    } cases[] = {
        {"the map's expression", "COALESCE(Amount, 0) * COALESCE(Qty, 0)", true, true},
        {"a plain name beside the map", "Qty", true, true},
        {"the expression without the map", "COALESCE(Amount, 0) * COALESCE(Qty, 0)", false, false},
        {"an expression the map lacks", "COALESCE(Amount, 0) * 100", true, false},
        {"the map's expression altered", "COALESCE(Amount, 0) * COALESCE(Qty, 0) OR 1=1", true, false},
        {"a crafted name", "Qty) OR (1=1", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The SQL text itself is the field name, as when a window passes an expression column.
        TFieldNode f = field(c.sql, FieldType::Float);
        if (c.withMap)
            f.Known = known;
        QString error;
        const std::optional<QueryPredicate> p =
            QueryPredicate::Make(f, QueryOperator::Greater, "50", "", &error);
        // Acceptance and an empty error always agree: a refused field always gives a message, and
        // an accepted one leaves the error empty.
        EXPECT_EQ(p.has_value(), c.accepted) << error.toStdString();
        EXPECT_EQ(error.isEmpty(), c.accepted);
    }
    // Amount × Qty above 50: rows 3 (90), 6 (160) and 7 (250); row 5 has no Qty.
    TFieldNode f = field("COALESCE(Amount, 0) * COALESCE(Qty, 0)", FieldType::Float);
    // Make is called without an error string; the first case above shows that this field with the
    // map is accepted.
    f.Known = known;
    QueryCondition c;
    // The values per row: 1 is 10.5, 2 is 40 and 4 is 0, all at or below 50.
    c.Add(*QueryPredicate::Make(f, QueryOperator::Greater, "50", "", nullptr), false, conn().dialect());
    EXPECT_EQ(select(c), (std::set<int>{3, 6, 7}));
}

// Shows that predicates join in Add order, with the flag choosing or (true) or and (false) before
// each predicate, and that the condition's text nests inside a list's own WHERE.
TEST_P(QueryConditionTest, ConditionsJoinAndBindBesideTheListsOwnWhere) {
    // Every value passed here is valid, so the result is dereferenced directly.
    const auto make = [](const TFieldNode& f, QueryOperator op, const QString& v, const QString& t = {}) {
        return *QueryPredicate::Make(f, op, v, t, nullptr);
    };
    // An empty condition has no SQL text, but its display text is "()".
    QueryCondition c;
    EXPECT_TRUE(c.IsEmpty());
    EXPECT_EQ(c.Text(), QString());
    EXPECT_EQ(c.DisplayText(), QStringLiteral("()"));
    // An empty condition leaves the list's own WHERE as it is.
    EXPECT_EQ(select(c, "ID > :MinID", {{"MinID", 5}}), (std::set<int>{6, 7}));

    // Name contains a quote selects rows 1 and 4. Born on 2024-01-31 and Amount between 0 and 100
    // select rows 1 and 2, because row 5's -5 is out of range. Together they give {1, 2, 4}.
    c.Add(make(field("Name", FieldType::String), QueryOperator::Contains, "'"), false, conn().dialect());
    c.Add(make(field("Born", FieldType::DateTime), QueryOperator::Equal, "2024-01-31"), true,
          conn().dialect());
    c.Add(make(field("Amount", FieldType::Float), QueryOperator::Between, "0", "100"), false,
          conn().dialect());
    // Name contains ' or (Born on 2024-01-31 and Amount between 0 and 100): SQL's and binds first.
    EXPECT_EQ(select(c), (std::set<int>{1, 2, 4}));
    // The list's ID > 1 removes row 1, so the condition's or stays inside its parentheses.
    EXPECT_EQ(select(c, "ID > :MinID", {{"MinID", 1}}), (std::set<int>{2, 4}));
    // The whole condition is wrapped in parentheses, so ANDing it to another WHERE cannot split
    // its or.
    EXPECT_TRUE(c.Text().startsWith('(') && c.Text().endsWith(')'));
    EXPECT_TRUE(c.Text().contains(" or ") && c.Text().contains(" and "));
    // The date is bound as a parameter and never written into the text as a quoted literal.
    EXPECT_FALSE(c.Text().contains('\'' + QString("2024")));
    // Five parameters: one for the Contains pattern and four for the date and range bounds.
    ASSERT_EQ(c.Params().size(), 5);
    // Parameters are named QC_1, QC_2 … in the order they were added. The Contains value is bound
    // with % on both sides and with its quote unescaped, because it is bound and not inlined.
    EXPECT_EQ(c.Params()[0].first, QStringLiteral("QC_1"));
    EXPECT_EQ(c.Params()[0].second, QVariant(QStringLiteral("%'%")));
    EXPECT_EQ(c.Params()[4].first, QStringLiteral("QC_5"));
    EXPECT_EQ(c.ParamMap().size(), 5);

    // The literal a list uses before its first query selects nothing.
    EXPECT_EQ(select(QueryCondition::Literal("1<>1")), std::set<int>{});
}

// DisplayText writes values inline as a user reads them. A date comparison becomes a half-open day
// range: Greater "2024-12-31" shows as >= '2025-01-01', and NotGreater "2024-02-28" as <
// '2024-02-29' in a leap year. A quote is doubled, and a caption takes the place of the field
// name.
TEST(QueryPredicateText, ShowsTheConditionAsTheUserMeansIt) {
    // Nodes built here have no caption, so the field name is shown.
    const auto node = [](const char* name, FieldType type) {
        TFieldNode n;
        n.FieldName = QString::fromLatin1(name);
        n.DataType = type;
        return n;
    };
    const auto captioned = [](TFieldNode n, const char* caption) {
        n.Caption = QString::fromUtf8(caption);
        return n;
    };
    const struct {
        TFieldNode field;
        QueryOperator op;
        const char* value;
        const char* valueTo;
        const char* shown;
    } cases[] = {
        {node("Born", FieldType::DateTime), QueryOperator::Equal, "2024-01-31", "",
         "(Born >= '2024-01-31' and Born < '2024-02-01')"},
        {node("Born", FieldType::Date), QueryOperator::Greater, "2024-12-31", "", "Born >= '2025-01-01'"},
        {node("Born", FieldType::Date), QueryOperator::NotGreater, "2024-02-28", "", "Born < '2024-02-29'"},
        {node("Qty", FieldType::Integer), QueryOperator::NotEqual, "7", "", "not (Qty = 7)"},
        {node("Name", FieldType::String), QueryOperator::Contains, "O'Brien", "", "Name like '%O''Brien%'"},
        {node("Name", FieldType::String), QueryOperator::NotMatches, "a_%", "", "not (Name like 'a_%')"},
        {node("Amount", FieldType::Float), QueryOperator::NotBetween, "1.5", "2",
         "not (Amount between 1.5 and 2)"},
        {node("Name", FieldType::String), QueryOperator::NotEmpty, "", "", "Name is not null"},
        // a field with a caption is shown by it
        {captioned(node("QCSL", FieldType::Float), "期初数量"), QueryOperator::Between, "1", "2",
         "期初数量 between 1 and 2"},
        {captioned(node("InvName", FieldType::String), "商品名称"), QueryOperator::NotContains, "油", "",
         "not (商品名称 like '%油%')"},
        {captioned(node("OrderDate", FieldType::DateTime), "日期"), QueryOperator::Equal, "2024-01-31", "",
         "(日期 >= '2024-01-31' and 日期 < '2024-02-01')"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        const std::optional<QueryPredicate> p = QueryPredicate::Make(
            c.field, c.op, QString::fromUtf8(c.value), QString::fromUtf8(c.valueTo), nullptr);
        ASSERT_TRUE(p);
        EXPECT_EQ(p->DisplayText(), QString::fromUtf8(c.shown));
        // LiteralSql writes the same text with the SQL field name, so the expected text swaps the
        // caption back for the name when one is set.
        const QString overName = c.field.Caption.isEmpty()
                                     ? QString::fromUtf8(c.shown)
                                     : QString::fromUtf8(c.shown).replace(c.field.Caption, c.field.FieldName);
        EXPECT_EQ(p->LiteralSql(), overName) << "over the SQL name";
    }
}

// Codes 12 and 13 have no text here. An empty or unknown text, "like" among them, gives 15, the
// same code as 不空.
TEST(QueryOperatorCodes, TextsMapToTheirCodesAndUnknownTextsCountAsNotEmpty) {
    const struct {
        const char* text;
        int code;
    } cases[] = {{"等于", 0}, {"不等于", 1}, {"大于", 2}, {"不小于", 3}, {"小于", 4},  {"不大于", 5},
                 {"介于", 6}, {"不介于", 7}, {"含有", 8}, {"不含", 9},   {"匹配", 10}, {"不匹配", 11},
                 {"空", 14},  {"不空", 15},  {"", 15},    {"like", 15}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(int(QueryOperatorFromText(QString::fromUtf8(c.text))), c.code);
    }
}

// Runs every fixture test once per engine, with the test names taken from engineName.
INSTANTIATE_TEST_SUITE_P(Engines, QueryConditionTest, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);

} // namespace
