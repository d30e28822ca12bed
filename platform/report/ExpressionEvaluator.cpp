/*
 * Splits report texts into literal and bracketed expression segments, caches each text's segments
 * and evaluates them against an ExpressionContext. parse scans for brackets and passes each
 * bracket's contents to parseExpression, which tries an aggregate, then a data-set field, then a
 * bare name, and otherwise marks the expression Invalid. segments keeps parse's result per text in
 * m_cache, so an evaluator reused across bands parses each distinct text once. evaluate joins
 * literals with formatted values, while evaluateValue keeps the raw value when the text is one
 * lone expression.
 */
#include "ExpressionEvaluator.h"

#include "ValueFormatter.h"

#include <QRegularExpression>

namespace report {

namespace {

// Expressions longer than this are not expressions but a text that happens to hold brackets.
constexpr qsizetype MaxExpressionLength = 1000;

} // namespace

QVector<ExpressionEvaluator::Segment> ExpressionEvaluator::parse(const QString& text) {
    QVector<Segment> out;
    QString literal;
    // Emits the pending literal as one segment, so adjacent plain characters and escaped brackets
    // merge; it runs before each expression and once at the end.
    auto flush = [&] {
        if (!literal.isEmpty()) {
            out.append(Segment{Segment::Kind::Literal, literal, {}, {}, {}});
            literal.clear();
        }
    };
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('[')) {
            literal += c;
            ++i;
            continue;
        }
        // "[[" is an escape: one "[" joins the literal and both characters are consumed, so "a[[b"
        // parses as the literal "a[b".
        if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('[')) {
            literal += QLatin1Char('[');
            i += 2;
            continue;
        }
        // The closing bracket, skipping brackets inside quoted field names.
        qsizetype end = -1;
        bool quoted = false;
        // The search stops once the candidate would exceed MaxExpressionLength characters, so a
        // stray "[" far from any "]" stays literal; a "]" between double quotes does not close the
        // expression.
        for (qsizetype j = i + 1; j < text.size() && j - i <= MaxExpressionLength; ++j) {
            const QChar d = text.at(j);
            if (d == QLatin1Char('"'))
                quoted = !quoted;
            else if (d == QLatin1Char(']') && !quoted) {
                end = j;
                break;
            }
        }
        // Without a closing bracket the "[" is kept as literal text and scanning resumes at the
        // next character, so later brackets can still open expressions.
        if (end < 0) {
            literal += c;
            ++i;
            continue;
        }
        flush();
        // The brackets themselves are left out: "[Page]" at i = 0 has end = 5, so mid(1, 4) passes
        // "Page".
        out.append(parseExpression(text.mid(i + 1, end - i - 1)));
        i = end + 1;
    }
    flush();
    return out;
}

ExpressionEvaluator::Segment ExpressionEvaluator::parseExpression(const QString& expression) {
    static const QRegularExpression aggregate(
        QStringLiteral(
            R"re(^\s*(SUM|COUNT|AVG|MIN|MAX)\s*\(\s*<?\s*([^."<>()\[\]]+?)\s*(?:\.\s*"([^"]*)")?\s*>?\s*\)\s*$)re"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression field(
        QStringLiteral(R"re(^\s*<?\s*([^."<>()\[\]]+?)\s*\.\s*"([^"]*)"\s*>?\s*$)re"),
        QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression name(QStringLiteral(R"re(^\s*([\w#]+)\s*$)re"),
                                         QRegularExpression::UseUnicodePropertiesOption);

    Segment s;
    s.text = expression;
    // Group 1 is the function, group 2 the data set and group 3 the optional quoted field; angle
    // brackets around the argument are optional, and the function name matches in any case.
    if (const auto m = aggregate.match(expression); m.hasMatch()) {
        const QString fn = m.captured(1).toUpper();
        s.dataSet = m.captured(2).trimmed();
        s.field = m.captured(3).trimmed();
        s.function = fn == QLatin1String("SUM")     ? AggregateFunction::Sum
                     : fn == QLatin1String("COUNT") ? AggregateFunction::Count
                     : fn == QLatin1String("AVG")   ? AggregateFunction::Avg
                     : fn == QLatin1String("MIN")   ? AggregateFunction::Min
                                                    : AggregateFunction::Max;
        // Only COUNT may omit the field, and every aggregate needs a data set: "SUM(Orders)"
        // becomes Invalid, while "count(<Orders>)" becomes a Count aggregate with an empty field.
        const bool needsField = s.function != AggregateFunction::Count;
        s.kind = (needsField && s.field.isEmpty()) || s.dataSet.isEmpty() ? Segment::Kind::Invalid
                                                                          : Segment::Kind::Aggregate;
        return s;
    }
    if (const auto m = field.match(expression); m.hasMatch()) {
        s.dataSet = m.captured(1).trimmed();
        s.field = m.captured(2).trimmed();
        // Both parts must be non-empty after trimming, so Orders."" is Invalid.
        s.kind = s.dataSet.isEmpty() || s.field.isEmpty() ? Segment::Kind::Invalid : Segment::Kind::Field;
        return s;
    }
    // A bare name is one run of word characters or "#" and is stored in field; spaces inside it or
    // any operator make the expression Invalid.
    if (const auto m = name.match(expression); m.hasMatch()) {
        s.field = m.captured(1);
        s.kind = Segment::Kind::Name;
        return s;
    }
    s.kind = Segment::Kind::Invalid;
    return s;
}

const QVector<ExpressionEvaluator::Segment>& ExpressionEvaluator::segments(const QString& text) {
    // Keyed by the whole text, so repeated evaluation of the same text parses it only once.
    auto it = m_cache.find(text);
    if (it == m_cache.end())
        it = m_cache.insert(text, parse(text));
    return it.value();
}

// Resolves one segment through the context. A failed lookup or an Invalid segment warns with the
// expression as written and yields an invalid QVariant.
QVariant ExpressionEvaluator::value(const Segment& s, ExpressionContext& context) {
    std::optional<QVariant> v;
    switch (s.kind) {
    case Segment::Kind::Literal:
        return s.text;
    case Segment::Kind::Name:
        v = context.name(s.field);
        if (!v)
            context.warn(QStringLiteral("unknown name [%1]").arg(s.text));
        break;
    case Segment::Kind::Field:
        v = context.field(s.dataSet, s.field);
        if (!v)
            context.warn(QStringLiteral("unknown data set or field [%1]").arg(s.text));
        break;
    case Segment::Kind::Aggregate:
        v = context.aggregate(s.function, s.dataSet, s.field);
        if (!v)
            context.warn(QStringLiteral("unknown data set or field [%1]").arg(s.text));
        break;
    case Segment::Kind::Invalid:
        context.warn(QStringLiteral("not an expression: [%1]").arg(s.text));
        break;
    }
    return v.value_or(QVariant());
}

QString ExpressionEvaluator::evaluate(const QString& text, ExpressionContext& context,
                                      const QString& displayFormat) {
    QString out;
    // Literals are copied unformatted; only expression values pass through displayFormat.
    for (const Segment& s : segments(text)) {
        if (s.kind == Segment::Kind::Literal)
            out += s.text;
        else
            out += ValueFormatter::format(value(s, context), displayFormat);
    }
    return out;
}

QVariant ExpressionEvaluator::evaluateValue(const QString& text, ExpressionContext& context) {
    const QVector<Segment>& segs = segments(text);
    // A single non-literal segment keeps its typed value, so "[Total]" returns the raw value.
    // "Total: [Total]", "[A][B]" or " [Total]" (the space is a literal segment) go through
    // evaluate and return a string.
    if (segs.size() == 1 && segs.first().kind != Segment::Kind::Literal)
        return value(segs.first(), context);
    return evaluate(text, context);
}

} // namespace report
