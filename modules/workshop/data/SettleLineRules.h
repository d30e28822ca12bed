#pragma once

#include <QString>
#include <QVector>
#include <QtGlobal>

namespace db {
class Connection;
}

// The money of a settle bill's lines (walk-in and card bills alike) goes one way: a bill takes money
// for its services, goods and extra charges and never pays any out. What a line holds (its price,
// its amount and the paid parts they lead to) is never below zero; the negative lines of a write-off
// are the copies it writes on its red bill, never typed and never paid. A line's save checks the
// values it holds and its discount; the payment checks the stored lines again inside its
// transaction, with the same rules and words.

// A money column of a line table with its caption, as the bill's grids show it.
struct TSettleLineMoney {
    QString Column;
    QString Caption;
};

// The money columns of a line table ("SettleService", "SettleInv", "SettleOther") in the order they
// are checked: the amount typed, the price, then the paid parts that follow from them. Empty for
// another table.
QVector<TSettleLineMoney> SettleLineMoneyColumns(const QString& table);

// "【金额】不允许小于零！" for a value below zero (NaN too); empty otherwise.
QString LineMoneyRefusal(const QString& caption, double value);

// The discount of a service or goods line lies within 0 to 1 (1: no discount); an extra charge's
// is free (a surcharge). A walk-in line's is above 0; a card
// bill's may be 0, the discount of an item the card gives free or of a line paid with a card item.
inline constexpr auto kLineAgioText = "折扣在【0～1】之间，1表示不打折！";
QString LineAgioRefusal(double agio, bool zeroAllowed);

// The refusal for the first stored line of the bill whose money is below zero or whose discount lies
// outside what its save allows (a card bill's may be 0), in the save's words; empty when none is.
QString StoredLineMoneyRefusal(db::Connection& conn, int compId, qint64 billId);
