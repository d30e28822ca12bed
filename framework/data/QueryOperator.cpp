/*
 * Maps the dialog's comparisons to their captions and back through one table, and tells how many
 * values each comparison takes.
 */
#include "QueryOperator.h"

#include <iterator>

namespace {

struct OperatorName {
    QueryOperator op;
    const char* text;
};

// Each operator appears once, and both lookups scan the table in order, so an operator missing
// here falls back to NotEmpty and the caption "不空".
constexpr OperatorName kNames[] = {
    {QueryOperator::Equal, "等于"},    {QueryOperator::NotEqual, "不等于"},
    {QueryOperator::Greater, "大于"},  {QueryOperator::NotLess, "不小于"},
    {QueryOperator::Less, "小于"},     {QueryOperator::NotGreater, "不大于"},
    {QueryOperator::Between, "介于"},  {QueryOperator::NotBetween, "不介于"},
    {QueryOperator::Contains, "含有"}, {QueryOperator::NotContains, "不含"},
    {QueryOperator::Matches, "匹配"},  {QueryOperator::NotMatches, "不匹配"},
    {QueryOperator::Empty, "空"},      {QueryOperator::NotEmpty, "不空"},
};

} // namespace

QueryOperator QueryOperatorFromText(const QString& text) {
    for (const OperatorName& n : kNames)
        if (text == QString::fromUtf8(n.text))
            return n.op;
    return QueryOperator::NotEmpty;
}

QString QueryOperatorText(QueryOperator op) {
    for (const OperatorName& n : kNames)
        if (n.op == op)
            return QString::fromUtf8(n.text);
    return QString::fromUtf8("不空");
}

// The count decides how many inputs QueryPredicate::Make reads and converts: a range reads both
// value and valueTo, Empty and NotEmpty read none.
int QueryOperatorValueCount(QueryOperator op) {
    switch (op) {
    case QueryOperator::Between:
    case QueryOperator::NotBetween:
        return 2;
    case QueryOperator::Empty:
    case QueryOperator::NotEmpty:
        return 0;
    default:
        return 1;
    }
}
