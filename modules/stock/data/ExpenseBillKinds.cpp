/*
 * Maps an AccountType to its fixed kind in a static table of three entries; the returned pointer
 * points into that table and lasts for the program's life, and an unknown type gives nullptr.
 */
#include "ExpenseBillKinds.h"

#include <array>

const TExpenseBillKind* FindExpenseBillKind(const QString& accountType) {
    static const std::array<TExpenseBillKind, 3> kinds = {{
        {QStringLiteral("费用支出"), QStringLiteral("FY-"), QStringLiteral("费用科目"),
         QStringLiteral("费用管理")},
        {QStringLiteral("其它支出"), QStringLiteral("OE-"), QStringLiteral("其它支出科目"),
         QStringLiteral("其它支出")},
        {QStringLiteral("其它收入"), QStringLiteral("FY-"), QStringLiteral("其它收入科目"),
         QStringLiteral("其它收入")},
    }};
    for (const TExpenseBillKind& k : kinds)
        if (k.AccountType == accountType)
            return &k;
    return nullptr;
}
