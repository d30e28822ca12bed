/*
 * Turns one row of the query dialog into a checked predicate and writes it out in two forms. Make
 * checks the field name and whether the comparison suits the field's kind, then converts each
 * input to the field's type, storing dates as midnights. BoundValues derives the values actually
 * bound, turning a date comparison into whole-day bounds and wrapping a contains value in a
 * pattern. Sql and LiteralText both go through compose, so the statement with placeholders and the
 * text with literals shown to the user always keep the same shape.
 */
#include "QueryPredicate.h"

#include "Dialect.h"
#include "DisplayFormat.h"
#include "TextUtils.h"

#include <QDate>
#include <QDateTime>
#include <cmath>
#include <functional>

namespace {

using db::FieldType;

// Groups the field types by how their inputs convert and which comparisons they allow; Blob falls
// to Other.
enum class Kind { Text, Date, Number, Boolean, Other };

Kind kindOf(FieldType type) {
    switch (type) {
    case FieldType::String:
    case FieldType::Memo:
        return Kind::Text;
    case FieldType::Date:
    case FieldType::DateTime:
        return Kind::Date;
    case FieldType::Integer:
    case FieldType::LargeInt:
    case FieldType::Float:
    case FieldType::Currency:
    case FieldType::Price:
        return Kind::Number;
    case FieldType::Boolean:
        return Kind::Boolean;
    case FieldType::Blob:
        break;
    }
    return Kind::Other;
}

bool isLike(QueryOperator op) {
    return op == QueryOperator::Contains || op == QueryOperator::NotContains ||
           op == QueryOperator::Matches || op == QueryOperator::NotMatches;
}

bool isOrdering(QueryOperator op) {
    return op == QueryOperator::Greater || op == QueryOperator::NotLess || op == QueryOperator::Less ||
           op == QueryOperator::NotGreater || op == QueryOperator::Between || op == QueryOperator::NotBetween;
}

// Whether a kind of field can take a comparison at all (the dialog offers no other).
bool allowed(Kind kind, QueryOperator op) {
    switch (kind) {
    case Kind::Text:
        return true;
    case Kind::Date:
    case Kind::Number:
        return !isLike(op);
    case Kind::Boolean:
        return !isLike(op) && !isOrdering(op);
    case Kind::Other:
        return op == QueryOperator::Empty || op == QueryOperator::NotEmpty;
    }
    return false;
}

std::optional<QDate> toDate(const QString& text) {
    const QString t = text.trimmed();
    if (!IsValidDateText(t))
        return std::nullopt;
    // Only the first ten characters are parsed, so once IsValidDateText accepts the whole text, a
    // trailing time part is dropped.
    const QDate d = QDate::fromString(t.left(10), QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid())
        return std::nullopt;
    return d;
}

std::optional<QVariant> toNumber(const QString& text, FieldType type) {
    const QString t = text.trimmed();
    bool ok = false;
    // Integer fields try a whole number first; a text like "12.5" fails that step and still passes
    // below as the double 12.5.
    if (type == FieldType::Integer || type == FieldType::LargeInt) {
        const qlonglong n = t.toLongLong(&ok);
        if (ok)
            return QVariant(n);
    }
    const double d = t.toDouble(&ok);
    // Non-finite results, such as an infinity, are also rejected.
    if (!ok || !std::isfinite(d))
        return std::nullopt;
    return QVariant(d);
}

std::optional<QVariant> toBoolean(const QString& text, const TFieldNode& field) {
    const QString t = text.trimmed();
    // The column's checked value is tried before the unchecked one, so a text matching both counts
    // as true; letters compare without regard to case.
    if (t.compare(field.CheckedValue.toString(), Qt::CaseInsensitive) == 0 ||
        t.compare(QLatin1String("Y"), Qt::CaseInsensitive) == 0 || t == QLatin1String("1") ||
        t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return QVariant(true);
    if (t.compare(field.UncheckedValue.toString(), Qt::CaseInsensitive) == 0 ||
        t.compare(QLatin1String("N"), Qt::CaseInsensitive) == 0 || t == QLatin1String("0") ||
        t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return QVariant(false);
    return std::nullopt;
}

// Doubles each single quote: it's becomes 'it''s'.
QString quoted(const QString& text) {
    QString s = text;
    s.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + s + QLatin1Char('\'');
}

// Writes a value as SQL text for display only: a date-time shows just its day, since every date
// value here is a midnight, a boolean shows as 1 or 0, and other non-numeric values are quoted.
QString literal(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::QDateTime:
        return quoted(v.toDateTime().toString(QStringLiteral("yyyy-MM-dd")));
    case QMetaType::QDate:
        return quoted(v.toDate().toString(QStringLiteral("yyyy-MM-dd")));
    case QMetaType::Double:
        return db::DisplayFormat::plainNumber(v.toDouble());
    case QMetaType::LongLong:
    case QMetaType::Int:
        return v.toString();
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    default:
        return quoted(v.toString());
    }
}

// The predicate over f with its arguments: `arg(i)` stands for the i-th bound value and `like(i)`
// for "f like <the i-th value>".
QString compose(QueryOperator op, Kind kind, const QString& f, const std::function<QString(int)>& arg,
                const std::function<QString(int)>& like) {
    const auto cmp = [&](const char* sign, int i) {
        return QStringLiteral("%1 %2 %3").arg(f, QLatin1String(sign), arg(i));
    };
    // Dates compare by whole days: the bound values are midnights, so a range is half open.
    const QString dayRange = QStringLiteral("(%1 >= %2 and %1 < %3)").arg(f, arg(0), arg(1));
    // Date cases rely on BoundValues having moved the bounds: for a day D, Greater binds D+1 and
    // tests >=, and NotGreater binds D+1 and tests <, so both cover whole days.
    switch (op) {
    case QueryOperator::Equal:
        // On a date, Equal becomes D <= f < D+1, where arg(1) is the next midnight that
        // BoundValues adds.
        return kind == Kind::Date ? dayRange : cmp("=", 0);
    case QueryOperator::NotEqual:
        return QStringLiteral("not %1").arg(kind == Kind::Date ? dayRange
                                                               : QStringLiteral("(%1)").arg(cmp("=", 0)));
    case QueryOperator::Greater:
        return kind == Kind::Date ? cmp(">=", 0) : cmp(">", 0);
    case QueryOperator::NotLess:
        return cmp(">=", 0);
    case QueryOperator::Less:
        return cmp("<", 0);
    case QueryOperator::NotGreater:
        return kind == Kind::Date ? cmp("<", 0) : cmp("<=", 0);
    case QueryOperator::Between:
        // A date range binds its from day and its to day plus one, so the whole of the last day is
        // included.
        return kind == Kind::Date ? dayRange : QStringLiteral("%1 between %2 and %3").arg(f, arg(0), arg(1));
    case QueryOperator::NotBetween:
        return kind == Kind::Date ? QStringLiteral("not %1").arg(dayRange)
                                  : QStringLiteral("not (%1 between %2 and %3)").arg(f, arg(0), arg(1));
    case QueryOperator::Contains:
    case QueryOperator::Matches:
        // The dialect writes the like test; Contains and Matches differ only in the value that is
        // bound.
        return like(0);
    case QueryOperator::NotContains:
    case QueryOperator::NotMatches:
        return QStringLiteral("not (%1)").arg(like(0));
    case QueryOperator::Empty:
        return QStringLiteral("%1 is null").arg(f);
    case QueryOperator::NotEmpty:
        break;
    }
    // NotEmpty, and any operator not handled above, ends here.
    return QStringLiteral("%1 is not null").arg(f);
}

} // namespace

QString QueryPredicate::InvalidDateMessage() {
    return QStringLiteral("日期不合法，请重新选择!");
}

QString QueryPredicate::InvalidNumberMessage() {
    return QStringLiteral("比较值不是有效数值，请检查并重新输入！");
}

std::optional<QueryPredicate> QueryPredicate::Make(const TFieldNode& field, QueryOperator op,
                                                   const QString& value, const QString& valueTo,
                                                   QString* error) {
    // The message is written only when the caller passed a place for it.
    const auto fail = [error](const QString& message) -> std::optional<QueryPredicate> {
        if (error)
            *error = message;
        return std::nullopt;
    };
    // This check comes first because the field name goes into the SQL text itself, unlike the
    // values, which are bound.
    if (!field.HasSafeSqlName())
        return fail(QStringLiteral("字段名不合法：%1").arg(field.FieldName));
    const Kind kind = kindOf(field.DataType);
    // Rejects, for example, Contains on a number or Greater on a boolean before any value is read.
    if (!allowed(kind, op))
        return fail(
            QStringLiteral("比较符【%1】不适用于字段【%2】！").arg(QueryOperatorText(op), field.Caption));

    QueryPredicate p;
    p.m_field = field.FieldName;
    p.m_caption = field.Caption.isEmpty() ? field.FieldName : field.Caption;
    p.m_type = field.DataType;
    p.m_op = op;
    // Only as many inputs as the operator takes are read, so valueTo is ignored unless the
    // operator is a range.
    const int count = QueryOperatorValueCount(op);
    const QString inputs[2] = {value, valueTo};
    for (int i = 0; i < count; ++i) {
        const QString& input = inputs[i];
        switch (kind) {
        case Kind::Text:
            // Value-list columns keep the input as given; all other text inputs are trimmed.
            p.m_values << QVariant(field.UsesValueList() ? input : input.trimmed());
            break;
        case Kind::Date: {
            const std::optional<QDate> d = toDate(input);
            if (!d)
                return fail(InvalidDateMessage());
            // Stored at midnight so that BoundValues can step whole days from it.
            p.m_values << QVariant(QDateTime(*d, QTime(0, 0)));
            break;
        }
        case Kind::Number: {
            const std::optional<QVariant> n = toNumber(input, field.DataType);
            if (!n)
                return fail(InvalidNumberMessage());
            p.m_values << *n;
            break;
        }
        case Kind::Boolean: {
            const std::optional<QVariant> b = toBoolean(input, field);
            if (!b)
                return fail(InvalidNumberMessage());
            p.m_values << *b;
            break;
        }
        // Other kinds get here only with Empty or NotEmpty, which take no values.
        case Kind::Other:
            break;
        }
    }
    // Cleared on success, so a message left by an earlier failed call does not remain.
    if (error)
        error->clear();
    return p;
}

QVector<QVariant> QueryPredicate::BoundValues() const {
    const Kind kind = kindOf(m_type);
    if (kind == Kind::Date) {
        const auto day = [this](int i, int plus) {
            return QVariant(QDateTime(m_values[i].toDateTime().date().addDays(plus), QTime(0, 0)));
        };
        switch (m_op) {
        case QueryOperator::Equal:
        case QueryOperator::NotEqual:
            // For a day D, Equal and NotEqual bind D and D+1.
            return {day(0, 0), day(0, 1)};
        case QueryOperator::Greater:
        case QueryOperator::NotGreater:
            // Greater and NotGreater bind D+1 to pair with >= and < in compose; NotLess and Less
            // keep D through the default case.
            return {day(0, 1)};
        case QueryOperator::Between:
        case QueryOperator::NotBetween:
            // A range from F to T binds F and T+1.
            return {day(0, 0), day(1, 1)};
        default:
            return m_values;
        }
    }
    // Only non-date values reach this point. Matches keeps the text as typed and Contains wraps
    // it; dates never arrive with like operators because allowed rejects that combination.
    if (m_op == QueryOperator::Contains || m_op == QueryOperator::NotContains)
        return {QVariant(db::Dialect::containsPattern(m_values.value(0).toString()))};
    return m_values;
}

// paramNames must hold one name per bound value, in BoundValues order. The colon is added here for
// plain comparisons, while the dialect receives the bare name for the like test.
QString QueryPredicate::Sql(const db::Dialect& dialect, const QStringList& paramNames) const {
    return compose(
        m_op, kindOf(m_type), m_field, [&](int i) { return QLatin1Char(':') + paramNames.value(i); },
        [&](int i) { return dialect.likeCondition(m_field, paramNames.value(i)); });
}

QString QueryPredicate::DisplayText() const {
    return LiteralText(m_caption);
}

QString QueryPredicate::LiteralSql() const {
    return LiteralText(m_field);
}

// Goes through BoundValues, so dates show the moved bounds: Greater on day D reads as >= 'D+1'.
QString QueryPredicate::LiteralText(const QString& name) const {
    const QVector<QVariant> values = BoundValues();
    return compose(
        m_op, kindOf(m_type), name, [&](int i) { return literal(values.value(i)); },
        [&](int i) {
            // Shown as typed: the escapes that keep % and _ literal are the engine's business.
            const QString shown = m_op == QueryOperator::Contains || m_op == QueryOperator::NotContains
                                      ? QLatin1Char('%') + m_values.value(i).toString() + QLatin1Char('%')
                                      : m_values.value(i).toString();
            return QStringLiteral("%1 like %2").arg(name, quoted(shown));
        });
}
