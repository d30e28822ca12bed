/*
 * Finds which table and columns an INSERT or UPDATE writes and which column each named parameter
 * feeds, and checks a value before it is written. parse breaks the text into words, parameters and
 * punctuation and marks whether it only reads. For INSERT or UPDATE it then walks the column list
 * or the SET pairs. A parameter is given to a column only when the expression around it computes
 * the written value. checkWrittenValue takes a column's description when one is known. It rejects
 * non-finite or oversized numbers, dates outside the year range and texts longer than the column.
 */
#include "ValueCheck.h"

#include "Connection.h"

#include <QDate>
#include <QDateTime>
#include <cmath>
#include <vector>

namespace db {

namespace {

// The statement as words, parameters and the punctuation that shapes it; quoted texts, numbers,
// operators and comments are kept only as "other", so that a parameter inside an expression still
// belongs to the expression's column.
struct Token {
    enum Kind { Word, Param, Open, Close, Comma, Equals, Other } kind;
    QString text;
};

bool isStatementNameChar(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('.');
}

std::vector<Token> tokenize(const QString& sql) {
    std::vector<Token> out;
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql[i];
        if (c.isSpace()) {
            ++i;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // A doubled quote inside a quoted text is an escaped quote and does not end it, so
            // 'it''s' is one token.
            for (++i; i < n; ++i)
                if (sql[i] == c) {
                    if (i + 1 < n && sql[i + 1] == c) {
                        ++i;
                        continue;
                    }
                    ++i;
                    break;
                }
            out.push_back({Token::Other, {}});
        } else if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            while (i < n && sql[i] != QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql[i + 1] == QLatin1Char('*')) {
            const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 2;
        } else if (c == QLatin1Char(':') && i + 1 < n && sql[i + 1] == QLatin1Char(':')) {
            i += 2; // a PostgreSQL cast
            out.push_back({Token::Other, {}});
        } else if (c == QLatin1Char(':') && i + 1 < n &&
                   (sql[i + 1].isLetter() || sql[i + 1] == QLatin1Char('_'))) {
            qsizetype j = i + 1;
            while (j < n && (sql[j].isLetterOrNumber() || sql[j] == QLatin1Char('_')))
                ++j;
            // Parameter names are lower-cased, so :Qty and :qty share one entry in columnOf.
            out.push_back({Token::Param, sql.mid(i + 1, j - i - 1).toLower()});
            i = j;
        } else if (isStatementNameChar(c)) {
            qsizetype j = i;
            while (j < n && isStatementNameChar(sql[j]))
                ++j;
            out.push_back({Token::Word, sql.mid(i, j - i)});
            i = j;
        } else {
            const Token::Kind kind = c == QLatin1Char('(')   ? Token::Open
                                     : c == QLatin1Char(')') ? Token::Close
                                     : c == QLatin1Char(',') ? Token::Comma
                                     : c == QLatin1Char('=') ? Token::Equals
                                                             : Token::Other;
            out.push_back({kind, QString(c)});
            ++i;
        }
    }
    return out;
}

bool isWord(const std::vector<Token>& t, size_t i, const char* word) {
    return i < t.size() && t[i].kind == Token::Word &&
           t[i].text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

// The column a name written as "alias.Column" or "Column" stands for.
QString columnName(const QString& word) {
    const qsizetype dot = word.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? word : word.mid(dot + 1);
}

// Words that make an expression a condition or a choice: its parameters are compared with, not
// written to, the column.
bool isConditionWord(const Token& k) {
    static const char* const words[] = {"CASE", "WHEN", "IN",      "LIKE",   "IS",    "AND",
                                        "OR",   "NOT",  "BETWEEN", "SELECT", "EXISTS"};
    for (const char* w : words)
        if (k.text.compare(QLatin1String(w), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Gives the parameters of the expression from token i on, up to the top-level comma, closing
// parenthesis or one of the stop words, to column, when the expression computes the value written
// (a parameter, arithmetic, functions of them); returns the index of the token that ended it.
size_t assignExpression(const std::vector<Token>& t, size_t i, const QString& column,
                        QHash<QString, QString>& columnOf, std::initializer_list<const char*> stopWords) {
    int depth = 0;
    bool condition = false;
    QStringList params;
    // The first mapping wins: a parameter that already has a column keeps it, and a condition or
    // an empty column maps nothing.
    const auto done = [&](size_t at) {
        if (!condition && !column.isEmpty())
            for (const QString& p : std::as_const(params))
                if (!columnOf.contains(p))
                    columnOf.insert(p, column);
        return at;
    };
    for (; i < t.size(); ++i) {
        const Token& k = t[i];
        if (k.kind == Token::Open) {
            ++depth;
        } else if (k.kind == Token::Close) {
            // A closing parenthesis at depth 0 belongs to the enclosing list, such as the end of a
            // VALUES tuple.
            if (depth == 0)
                return done(i);
            --depth;
        } else if (depth == 0 && k.kind == Token::Comma) {
            return done(i);
        } else if (k.kind == Token::Word) {
            if (depth == 0)
                for (const char* w : stopWords)
                    if (isWord(t, i, w))
                        return done(i);
            // Condition words count at any depth. In "(SELECT x FROM y WHERE z = :p)", SELECT
            // marks the whole expression as a condition, so :p gets no column.
            condition = condition || isConditionWord(k);
        } else if (k.kind == Token::Equals ||
                   (k.kind == Token::Other && (k.text == QLatin1String("<") || k.text == QLatin1String(">") ||
                                               k.text == QLatin1String("!")))) {
            // A comparison makes the expression a condition; arithmetic signs such as + or - are
            // Other tokens and do not.
            condition = true;
        } else if (k.kind == Token::Param) {
            params << k.text;
        }
    }
    return done(i);
}

// INSERT INTO T (A, B) VALUES (x, y)[, (x, y)] or INSERT INTO T (A, B) SELECT x, y FROM ...
void parseInsert(const std::vector<Token>& t, size_t i, WriteTargets& w) {
    if (!isWord(t, i, "INTO") || i + 1 >= t.size() || t[i + 1].kind != Token::Word)
        return;
    w.table = t[i + 1].text;
    i += 2;
    // Without a column list, only the table is known.
    if (i >= t.size() || t[i].kind != Token::Open)
        return;
    QStringList columns;
    // Each word between the parentheses is a column, kept by position with any alias prefix
    // removed.
    for (++i; i < t.size() && t[i].kind != Token::Close; ++i)
        if (t[i].kind == Token::Word)
            columns << columnName(t[i].text);
    ++i;
    const auto items = [&](size_t at, std::initializer_list<const char*> stops) {
        for (int col = 0; at < t.size(); ++col) {
            // Items beyond the column list get an empty column, so their parameters stay unmapped.
            at = assignExpression(t, at, col < columns.size() ? columns[col] : QString(), w.columnOf, stops);
            if (at >= t.size() || t[at].kind != Token::Comma)
                return at;
            ++at;
        }
        return at;
    };
    if (isWord(t, i, "VALUES")) {
        for (++i; i < t.size() && t[i].kind == Token::Open;) {
            // Each tuple restarts at column 0, so "VALUES (:a, :b), (:c, :d)" maps a and c to A
            // and maps b and d to B. The +1 steps past the tuple's closing parenthesis.
            i = items(i + 1, {}) + 1;
            if (i < t.size() && t[i].kind == Token::Comma)
                ++i;
        }
    } else if (isWord(t, i, "SELECT")) {
        // In INSERT ... SELECT, the select list lines up with the columns and ends at FROM, WHERE
        // or UNION.
        items(i + 1, {"FROM", "WHERE", "UNION"});
    }
}

// UPDATE T [alias] SET A = x, B = B + y WHERE ...
void parseUpdate(const std::vector<Token>& t, size_t i, WriteTargets& w) {
    if (i >= t.size() || t[i].kind != Token::Word)
        return;
    w.table = t[i].text;
    ++i;
    // One word between the table and SET is taken as an alias.
    if (!isWord(t, i, "SET"))
        ++i; // an alias
    if (!isWord(t, i, "SET"))
        return;
    for (++i; i + 1 < t.size() && t[i].kind == Token::Word && t[i + 1].kind == Token::Equals;) {
        // For "UPDATE Stock s SET s.Count = s.Count - :q WHERE Id = :id", q maps to Count. The
        // pairs stop at WHERE, so id stays unmapped.
        i = assignExpression(t, i + 2, columnName(t[i].text), w.columnOf, {"WHERE", "FROM", "RETURNING"});
        if (i >= t.size() || t[i].kind != Token::Comma)
            return;
        ++i;
    }
}

bool isQuantityColumn(const QString& name) {
    // Names with these endings get kQuantityLimit in checkWrittenValue; all other names get
    // kMoneyLimit.
    return name.endsWith(QLatin1String("Amount"), Qt::CaseInsensitive) ||
           name.endsWith(QLatin1String("Mount"), Qt::CaseInsensitive) ||
           name.endsWith(QLatin1String("Count"), Qt::CaseInsensitive);
}

bool isNumber(const QVariant& v) {
    // Only these numeric types take the number checks; a bool or a text does not.
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

// Characters as PostgreSQL counts them: a character outside the basic plane is one.
qsizetype characters(const QString& s) {
    qsizetype n = s.size();
    for (const QChar c : s)
        if (c.isLowSurrogate())
            --n;
    return n;
}

// A SELECT or WITH (behind opening parentheses) with no word that changes data or draws a number.
bool onlyReads(const std::vector<Token>& t) {
    size_t i = 0;
    while (i < t.size() && t[i].kind == Token::Open)
        ++i;
    if (!isWord(t, i, "SELECT") && !isWord(t, i, "WITH"))
        return false;
    static const char* const changing[] = {"INSERT",   "UPDATE", "DELETE",  "MERGE",
                                           "TRUNCATE", "INTO",   "nextval", "setval"};
    for (const Token& k : t)
        if (k.kind == Token::Word)
            for (const char* w : changing)
                if (columnName(k.text).compare(QLatin1String(w), Qt::CaseInsensitive) == 0)
                    return false;
    return true;
}

} // namespace

WriteTargets WriteTargets::parse(const QString& sql) {
    WriteTargets w;
    const std::vector<Token> t = tokenize(sql);
    w.read = onlyReads(t);
    // Only INSERT and UPDATE set write and the targets here; any other statement keeps what
    // WriteTargets starts with.
    if (isWord(t, 0, "INSERT")) {
        w.write = true;
        parseInsert(t, 1, w);
    } else if (isWord(t, 0, "UPDATE")) {
        w.write = true;
        parseUpdate(t, 1, w);
    }
    return w;
}

void checkWrittenValue(const ColumnInfo* column, const QString& table, const QString& name,
                       const QVariant& value) {
    if (!value.isValid() || value.isNull())
        return;
    // Without a known column, the error names no field.
    const QString field = column ? name : QString();
    if (isNumber(value)) {
        const double v = value.toDouble();
        // Infinity and NaN are refused even when the column is unknown.
        if (!std::isfinite(v))
            throw valueOutOfRangeError(field, table);
        // The magnitude limit applies only to Float, Currency and Price columns. An integer is
        // converted to double only for the finiteness check and otherwise passes.
        if (column &&
            (column->type == FieldType::Float || column->type == FieldType::Currency ||
             column->type == FieldType::Price) &&
            std::fabs(v) > (isQuantityColumn(name) ? kQuantityLimit : kMoneyLimit))
            throw valueOutOfRangeError(field, table);
        return;
    }
    // A non-number written to an unknown column is not checked.
    if (!column)
        return;
    if (column->type == FieldType::Date || column->type == FieldType::DateTime) {
        QDate d;
        // Only QDate and QDateTime values are checked; a date given as text leaves d invalid and
        // passes.
        if (value.typeId() == QMetaType::QDate)
            d = value.toDate();
        else if (value.typeId() == QMetaType::QDateTime)
            d = value.toDateTime().date();
        if (d.isValid() && (d.year() < kFirstYear || d.year() > kLastYear))
            throw dateOutOfRangeError(field, table);
        return;
    }
    // A size of 0 or less puts no limit on a String column.
    if ((column->type == FieldType::String) && column->size > 0 && value.typeId() == QMetaType::QString &&
        characters(value.toString()) > column->size)
        throw valueTooLongError(field, table);
}

} // namespace db
