#pragma once

#include <QString>
#include <QVariant>
#include <optional>

namespace report {

enum class AggregateFunction { Sum, Count, Avg, Min, Max };

// What an expression can read while a band is printed. Each answer is std::nullopt when the name
// is unknown; the evaluator then prints nothing and reports the expression once.
class ExpressionContext {
public:
    virtual ~ExpressionContext() = default;
    // A bare name: a built-in ([Page], [TotalPages], [Date], ...), a field of the band's own data
    // set, or a variable.
    virtual std::optional<QVariant> name(const QString& name) = 0;
    virtual std::optional<QVariant> field(const QString& dataSet, const QString& field) = 0;
    // field is empty for COUNT(<DataSet>).
    virtual std::optional<QVariant> aggregate(AggregateFunction function, const QString& dataSet,
                                              const QString& field) = 0;
    virtual void warn(const QString& message) = 0;
};

} // namespace report
