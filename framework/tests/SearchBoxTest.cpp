// The search box of list windows: the grey prompt, upper case as typed, Enter, and the "contains"
// match that binds the typed text, on every engine, with texts that carry quotes and wildcards.
#include "Connection.h"
#include "Query.h"
#include "SearchCondition.h"
#include "TSearchEdit.h"
#include "TestDatabase.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QSet>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Sends one key press per character, carrying only its text with key code 0. This routes the text
// through the widget's own key handling, as real typing does, instead of setting it directly.
void typeInto(QWidget* edit, const QString& text) {
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(edit, &press);
    }
}

TEST(SearchEdit, PromptShowsOnlyWhileEmptyAndWithoutFocus) {
    TSearchEdit edit;
    edit.SetPrompt(QStringLiteral("请输入卡号、客户名称，然后敲回车"));
    EXPECT_TRUE(edit.PromptShown());
    EXPECT_EQ(edit.placeholderText(), edit.Prompt());
    EXPECT_EQ(edit.palette().color(QPalette::PlaceholderText), QColor(180, 180, 180));
    EXPECT_EQ(edit.text(), QString()) << "the prompt is never the text";
    EXPECT_EQ(edit.SearchText(), QString());

    // Focus events are sent straight to the widget, so the prompt switching is tested without
    // showing a window.
    QFocusEvent in(QEvent::FocusIn);
    QApplication::sendEvent(&edit, &in);
    EXPECT_FALSE(edit.PromptShown());
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(&edit, &out);
    EXPECT_TRUE(edit.PromptShown());
}

TEST(SearchEdit, TypedLettersBecomeUpperCaseAndEnterAsksForTheQuery) {
    TSearchEdit edit;
    int queries = 0;
    QObject::connect(&edit, &QLineEdit::returnPressed, [&] { ++queries; });
    // Mixes a Chinese character, digits, lowercase letters and a space, so only the Latin letters
    // change case.
    typeInto(&edit, QStringLiteral("粤b12345 abc"));
    EXPECT_EQ(edit.text(), QStringLiteral("粤B12345 ABC"));
    // Typing in the middle keeps the cursor behind the typed letter.
    edit.setCursorPosition(1);
    typeInto(&edit, QStringLiteral("x"));
    EXPECT_EQ(edit.text(), QStringLiteral("粤XB12345 ABC"));
    EXPECT_EQ(edit.cursorPosition(), 2);
    // SetSearchText trims and upper-cases: "  vip001 " comes back as VIP001.
    edit.SetSearchText(QStringLiteral("  vip001 "));
    EXPECT_EQ(edit.SearchText(), QStringLiteral("VIP001"));

    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(&edit, &enter);
    EXPECT_EQ(queries, 1);
}

// Runs once per engine from testsupport::engines, each with its own database and a table keyed by
// (CompID, ItemID).
class SearchConditionTest : public ::testing::TestWithParam<db::Engine> {
protected:
    void SetUp() override {
        database = std::make_unique<testsupport::TestDatabase>(GetParam());
        exec(QStringLiteral("CREATE TABLE SearchItem (CompID integer NOT NULL, ItemID varchar(10) NOT NULL, "
                            "ItemName varchar(40), PRIMARY KEY (CompID, ItemID))"));
        // Each name holds a character that is special to LIKE or SQL: a quote, %, _, a backslash,
        // or text that reads as SQL. K7 repeats K1 in lowercase, and S-9 shares 普通 with K6 so that
        // both ID and name matches are exercised.
        const QList<QPair<QString, QString>> rows = {
            {QStringLiteral("K1"), QStringLiteral("O'NEIL 扳手")},
            {QStringLiteral("K2"), QStringLiteral("100% 纯铜")},
            {QStringLiteral("K3"), QStringLiteral("A_B 螺丝")},
            {QStringLiteral("K4"), QStringLiteral("AXB 螺丝")},
            {QStringLiteral("K5"), QStringLiteral("C:\\PATH")},
            {QStringLiteral("K6"), QStringLiteral("1000 普通")},
            {QStringLiteral("K7"), QStringLiteral("o'neil lower")},
            {QStringLiteral("K8"), QStringLiteral("x' OR '1'='1")},
            {QStringLiteral("S-9"), QStringLiteral("普通")},
        };
        for (const auto& [id, name] : rows)
            insert(7, id, name);
        // Same ID and a matching name under company 8, which the CompID filter must keep out of
        // every result.
        insert(8, QStringLiteral("K1"), QStringLiteral("O'NEIL 别家"));
    }
    void exec(const QString& sql) { db::Query(database->conn(), sql).exec(); }
    void insert(int comp, const QString& id, const QString& name) {
        db::Query q(database->conn(),
                    QStringLiteral("INSERT INTO SearchItem (CompID, ItemID, ItemName) VALUES (:C, :I, :N)"));
        q.bind(QStringLiteral("C"), comp).bind(QStringLiteral("I"), id).bind(QStringLiteral("N"), name);
        q.exec();
    }
    // The company's rows whose ID or name contains the text as the search box holds it.
    QSet<QString> search(const QString& typed) {
        // Passes the text through a real search box, so the pattern gets the same upper-casing and
        // trimming a user's input would.
        TSearchEdit edit;
        typeInto(&edit, typed);
        const QString where =
            SearchCondition(database->conn().dialect(),
                            {QStringLiteral("ItemID"), QStringLiteral("ItemName")}, QStringLiteral("Search"));
        db::Query q(database->conn(),
                    QStringLiteral("SELECT ItemID FROM SearchItem WHERE CompID = :CompID AND ") + where);
        // The typed text only ever reaches the query as a bound value, never as part of the SQL
        // string.
        q.bind(QStringLiteral("CompID"), 7).bind(QStringLiteral("Search"), SearchPattern(edit.SearchText()));
        q.exec();
        QSet<QString> ids;
        while (q.next())
            ids.insert(q.value(0).toString());
        return ids;
    }

    std::unique_ptr<testsupport::TestDatabase> database;
};

TEST_P(SearchConditionTest, MatchesExactlyTheRowsThatContainTheText) {
    using Ids = QSet<QString>;
    EXPECT_EQ(search(QStringLiteral("o'neil")), (Ids{"K1", "K7"}))
        << "case-insensitive, quote taken literally";
    EXPECT_EQ(search(QStringLiteral("100%")), (Ids{"K2"})) << "a percent sign is no wildcard";
    // A lone % is escaped, so it matches only the row that literally contains a percent sign.
    EXPECT_EQ(search(QStringLiteral("%")), (Ids{"K2"}));
    EXPECT_EQ(search(QStringLiteral("a_b")), (Ids{"K3"})) << "an underscore is no wildcard";
    EXPECT_EQ(search(QStringLiteral("_")), (Ids{"K3"}));
    EXPECT_EQ(search(QStringLiteral("c:\\")), (Ids{"K5"})) << "a backslash is a plain character";
    EXPECT_EQ(search(QStringLiteral("' or '1'='1")), (Ids{"K8"})) << "SQL in the text is just text";
    EXPECT_EQ(search(QStringLiteral("'; DROP TABLE SearchItem; --")), Ids{});
    EXPECT_EQ(search(QStringLiteral("扳手")), (Ids{"K1"}));
    EXPECT_EQ(search(QStringLiteral("s-9")), (Ids{"S-9"})) << "every listed column is searched";
    EXPECT_EQ(search(QStringLiteral("普通")), (Ids{"K6", "S-9"}));
    // Nine company-7 rows plus one company-8 row make 10, so the DROP text above left the table
    // intact.
    EXPECT_EQ(db::Query(database->conn(), QStringLiteral("SELECT COUNT(*) FROM SearchItem")).scalar().toInt(),
              10);
}

TEST(SearchCondition, NamesOnlyTheGivenColumnsAndOneParameter) {
    const db::Dialect sqlite(db::Engine::SQLite);
    const QString where =
        SearchCondition(sqlite, {QStringLiteral("A"), QStringLiteral("T.B")}, QStringLiteral("S"));
    // Each column gets its own LIKE with a backslash escape, all joined by OR inside one pair of
    // parentheses and sharing the single :S parameter.
    EXPECT_EQ(where, QStringLiteral("(A LIKE :S ESCAPE '\\' OR T.B LIKE :S ESCAPE '\\')"));
    // With no columns the condition is an empty string, not an always-true or always-false clause.
    EXPECT_EQ(SearchCondition(sqlite, {}, QStringLiteral("S")), QString());
    // Worked example: 5%_ becomes 5\%\_ after escaping, then gains a leading and trailing % for
    // the contains match.
    EXPECT_EQ(SearchPattern(QStringLiteral("5%_")).toString(), QStringLiteral("%5\\%\\_%"));
}

INSTANTIATE_TEST_SUITE_P(Engines, SearchConditionTest, ::testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);

} // namespace
