#pragma once

#include <QString>

// The money vouchers the stock module writes by hand: expense bills, other expenditure and other
// income. Each is an AccountOrder of its AccountType with one AccountOrderItem per subject. Expense
// and other income bills share the prefix "FY-" and its daily counter.
struct TExpenseBillKind {
    QString AccountType; // "费用支出", "其它支出", "其它收入"
    QString Prefix;      // "FY-" or "OE-"
    QString SubjectSort; // the dictionary sort of the subjects
    QString Caption;     // the list's and editor's caption
};

// The kind of an AccountType; none for other voucher types.
const TExpenseBillKind* FindExpenseBillKind(const QString& accountType);
