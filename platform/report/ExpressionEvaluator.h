#pragma once

#include "ExpressionContext.h"

#include <QHash>
#include <QString>
#include <QVector>

namespace report {

// Texts with [expressions]:
//   [Name]                      built-in, field of the band's data set, or variable
//   [DataSet."Field"]           field of a data set's current row (also <DataSet."Field">)
//   [SUM(<DataSet."Field">)]    SUM, COUNT, AVG, MIN, MAX; COUNT(<DataSet>) counts rows
// "[[" prints "["; a "[" without its "]" prints as it stands.
class ExpressionEvaluator {
public:
    struct Segment {
        enum class Kind { Literal, Name, Field, Aggregate, Invalid };
        Kind kind = Kind::Literal;
        QString text; // literal text, or the expression as written
        QString dataSet;
        QString field;
        AggregateFunction function = AggregateFunction::Sum;
    };

    static QVector<Segment> parse(const QString& text);
    static Segment parseExpression(const QString& expression);

    // Values of the expressions go through the display format; the rest is copied.
    QString evaluate(const QString& text, ExpressionContext& context, const QString& displayFormat = {});
    // A text that is one expression yields its value; any other text its evaluated string.
    QVariant evaluateValue(const QString& text, ExpressionContext& context);

private:
    const QVector<Segment>& segments(const QString& text);
    static QVariant value(const Segment& s, ExpressionContext& context);

    QHash<QString, QVector<Segment>> m_cache;
};

} // namespace report
