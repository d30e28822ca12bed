#pragma once

#include <QString>
#include <QtGlobal>

namespace db {
class Connection;
}

// The rule every document line's quantity keeps, on every kind of document: what a user enters is
// above zero; a stock count may be zero (nothing was found); the lines of a purchase return are
// written below zero. Negative quantities otherwise exist only in the copies that reversals,
// write-offs and refunds write themselves. A line's save checks the value it holds; the posting
// checks the stored lines again inside its transaction, since another desktop or program may have
// written them, with the same texts.
enum class QuantitySign { Positive, NotNegative, Negative };

inline constexpr auto kQuantityNotAboveZeroText = "数量必须大于零！";
inline constexpr auto kQuantityBelowZeroText = "数量不允许小于零！";
inline constexpr auto kQuantityNotBelowZeroText = "数量必须小于零！";

// The refusal of a quantity that breaks its sign (NaN keeps none); empty when it keeps it. An
// infinite quantity keeps its sign and is refused by the bounds of every written value.
QString QuantityRefusal(double quantity, QuantitySign sign = QuantitySign::Positive);

// The quantity column of a line table: the lines of a document are those whose DocumentColumn holds
// the document's ID (and that meet Condition, a condition on the table's own columns, when given).
struct TLineQuantity {
    QString Table;
    QString DocumentColumn;
    QString QuantityColumn;
    QuantitySign Sign = QuantitySign::Positive;
    QString Condition = {};
};

// The refusal for the first stored line of the document whose quantity breaks its sign (a line
// without a quantity holds zero); empty when every line keeps it.
QString StoredQuantityRefusal(db::Connection& conn, int compId, qint64 documentId,
                              const TLineQuantity& lines);
