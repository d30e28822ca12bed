#pragma once

#include <QString>
#include <QStringList>

// Comparisons of the query dialog. The numbers are the codes the dialog's rows have always used;
// 12 and 13 are not assigned.
enum class QueryOperator : int {
    Equal = 0,
    NotEqual = 1,
    Greater = 2,
    NotLess = 3,
    Less = 4,
    NotGreater = 5,
    Between = 6,
    NotBetween = 7,
    Contains = 8,
    NotContains = 9,
    Matches = 10,
    NotMatches = 11,
    Empty = 14,
    NotEmpty = 15,
};

// The comparison of a text ("等于", "含有", ...); any text not listed, the empty text included,
// counts as "不空".
QueryOperator QueryOperatorFromText(const QString& text);
QString QueryOperatorText(QueryOperator op);
// Between and not between take two values, empty and not empty none, the rest one.
int QueryOperatorValueCount(QueryOperator op);
