/*
 * Rebuilds stock on hand for each company, depot and item key from the StockOrder headers and
 * StockOrderItem lines, and compares the result with what StockSum and StockSumState hold.
 * RecomputeStockSum gathers each counting document's lines per key, sorts the documents by header
 * date and StockOrderID, and folds them in that order: a stocktaking sets the quantity, a price
 * adjustment resets the cost, and any other document moves a weighted average cost. StoredStockSum
 * and StoredLastDocuments read the tables into maps with the same keys. StockDifference and
 * LastDocumentDifference then compare the two sides and give the first mismatch as text, or an
 * empty string when there is none.
 */
#include "StockSumRecompute.h"

#include "Query.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>

namespace scratchdb {

using db::Query;

namespace {

// Quantities at or below this count as zero when deciding whether a cost may be divided out, so a
// leftover such as 1e-12 never yields a huge cost.
constexpr double kEps = 1e-9;

// A null value gives an invalid QDateTime. A value that arrives as text is parsed as "yyyy-MM-dd
// HH:mm:ss". Any other type is converted by QVariant.
QDateTime toDateTime(const QVariant& v) {
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::QString)
        return QDateTime::fromString(v.toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return v.toDateTime();
}

std::string describe(const StockKey& k) {
    std::ostringstream s;
    s << "CompID " << std::get<0>(k) << ", DepotID " << std::get<1>(k) << ", InvCode "
      << std::get<2>(k).toStdString();
    return s.str();
}

// Collects a description with <<, as a stream does, and gives it as a string.
class Text {
public:
    template <class T> Text& operator<<(const T& v) {
        out_ << v;
        return *this;
    }
    // This conversion is what lets `return Text() << ...` hand back a std::string directly.
    operator std::string() const { return out_.str(); }

private:
    std::ostringstream out_;
};

// A state that converts to an empty string, such as null, counts as well.
bool counts(const QVariant& state) {
    const QString s = state.toString();
    return s != QStringLiteral("在制") && s != QStringLiteral("审核");
}

// Relative tolerance of a millionth, and absolute below 1. For example, 1000 and 1000.0005 differ
// by 0.0005, which is within 0.001, so they are equal. Likewise 0.5 and 0.5000005 differ by 5e-7,
// within 1e-6.
bool near(double a, double b) {
    return std::fabs(a - b) <= 1e-6 * std::max({1.0, std::fabs(a), std::fabs(b)});
}

} // namespace

// The stock on hand computed from scratch from every stock document, by the rules that the
// triggers follow (see 09_stock_triggers.sql).
std::map<StockKey, StockOnHand> RecomputeStockSum(db::Connection& c) {
    struct Header {
        QDateTime date;
        QVariant depot;
        QString type;
        bool counts = false;
    };
    // Keyed by (CompID, StockOrderID), which is the pair each line looks its header up by.
    std::map<std::pair<qint64, qint64>, Header> headers;
    Query h(c, QStringLiteral(R"(SELECT CompID, StockOrderID, StockOrderDate, DepotID, StockOrderType, State
        FROM StockOrder)"));
    h.exec();
    while (h.next())
        headers[{h.value(0).toLongLong(), h.value(1).toLongLong()}] =
            Header{toDateTime(h.value(2)), h.value(3), h.value(4).toString(), counts(h.value(5))};

    // One document's lines for one key, summed. rq and rv are the received quantity and value, cq
    // is the issued quantity, and aq and av are the Amount and NoTaxTotalSum used by stocktakings
    // and price adjustments.
    struct Doc {
        QString type;
        double rq = 0, rv = 0, cq = 0, aq = 0, av = 0;
        QDateTime inDate, outDate;
    };
    // Per key, the documents in the order (date, missing first; StockOrderID).
    std::map<StockKey, std::map<std::pair<qint64, qint64>, Doc>> docs;
    Query l(c, QStringLiteral(
                   R"(SELECT CompID, StockOrderID, InvCode, RKAmount, RKNoTaxTotalSum, CKAmount, Amount,
                           NoTaxTotalSum, StockInDate
                       FROM StockOrderItem)"));
    l.exec();
    while (l.next()) {
        // Lines without an order ID or InvCode are skipped. So are lines whose header is missing,
        // does not count, or has no depot.
        if (l.value(1).isNull() || l.value(2).isNull())
            continue;
        const auto it = headers.find({l.value(0).toLongLong(), l.value(1).toLongLong()});
        if (it == headers.end() || !it->second.counts || it->second.depot.isNull())
            continue;
        const Header& hd = it->second;
        const StockKey key{l.value(0).toLongLong(), hd.depot.toLongLong(), l.value(2).toString()};
        // Dates sort to the second, so two documents in the same second fall back to StockOrderID
        // order.
        const qint64 order =
            hd.date.isValid() ? hd.date.toSecsSinceEpoch() : std::numeric_limits<qint64>::min();
        // Several lines of one document for the same item add into a single Doc.
        Doc& d = docs[key][{order, l.value(1).toLongLong()}];
        d.type = hd.type;
        const double rk = l.value(3).toDouble(), ck = l.value(5).toDouble();
        d.rq += rk;
        d.rv += l.value(4).toDouble();
        d.cq += ck;
        d.aq += l.value(6).toDouble();
        d.av += l.value(7).toDouble();
        // A positive receipt or a negative issue brings stock in. A "调拨入库" line takes its own
        // StockInDate over the header date when it has one. The latest date wins.
        if (rk > 0 || ck < 0) {
            QDateTime in = hd.date;
            if (hd.type == QStringLiteral("调拨入库") && !l.value(8).isNull())
                in = toDateTime(l.value(8));
            if (in.isValid() && (!d.inDate.isValid() || in > d.inDate))
                d.inDate = in;
        }
        if ((ck > 0 || rk < 0) && hd.date.isValid() && (!d.outDate.isValid() || hd.date > d.outDate))
            d.outDate = hd.date;
    }

    std::map<StockKey, StockOnHand> out;
    for (const auto& [key, list] : docs) {
        double q = 0, cost = 0;
        StockOnHand r;
        // The std::map iteration gives the (date, StockOrderID) order, which is the order the
        // figures must be folded in.
        for (const auto& [order, d] : list) {
            // Ends as the StockOrderID of the last document of any type, including stocktakings
            // and price adjustments.
            r.lastDocument = order.second;
            // When the counted amount is zero or the counted value is 0, the previous cost is
            // kept.
            if (d.type == QStringLiteral("库存盘点")) {
                q = d.aq;
                if (d.aq > kEps && d.av != 0)
                    cost = d.av / d.aq;
            } else if (d.type == QStringLiteral("库存调价")) {
                // Only the adjusted part is revalued. For example, 10 on hand at 5 with aq=4 and
                // av=32 gives ((10-4)*5+32)/10 = 6.2. The quantity and the dates stay as they
                // were.
                if (d.aq > kEps)
                    cost = q <= d.aq + kEps ? d.av / d.aq : ((q - d.aq) * cost + d.av) / q;
            } else {
                // With 10 on hand at 5, a receipt of rq=10 and rv=70 gives (50+70)/20 = 6. From an
                // empty or negative stock, the receipt's own price is used. Without a receipt, the
                // cost is kept, and issues never move it.
                if (q > kEps && q + d.rq > kEps)
                    cost = (q * cost + d.rv) / (q + d.rq);
                else if (d.rq > kEps)
                    cost = d.rv / d.rq;
                // The quantity may go negative; the next receipt then prices from the receipt
                // alone.
                q = q + d.rq - d.cq;
                if (d.inDate.isValid() && (!r.inDate.isValid() || d.inDate > r.inDate))
                    r.inDate = d.inDate;
                if (d.outDate.isValid() && (!r.outDate.isValid() || d.outDate > r.outDate))
                    r.outDate = d.outDate;
            }
        }
        r.amount = q;
        r.cost = cost;
        // The value is derived from quantity times cost, not summed from the lines' values.
        r.value = q * cost;
        out[key] = r;
    }
    return out;
}

// lastDocument stays 0 here; StoredLastDocuments reads that figure separately.
std::map<StockKey, StockOnHand> StoredStockSum(db::Connection& c) {
    std::map<StockKey, StockOnHand> out;
    Query s(c, QStringLiteral(R"(SELECT CompID, DepotID, InvCode, Amount, NoTaxTotalSum, ActualCost,
                    StockInDate, StockOutDate
                FROM StockSum)"));
    s.exec();
    while (s.next())
        out[{s.value(0).toLongLong(), s.value(1).toLongLong(), s.value(2).toString()}] =
            StockOnHand{s.value(3).toDouble(), s.value(4).toDouble(), s.value(5).toDouble(),
                        toDateTime(s.value(6)), toDateTime(s.value(7))};
    return out;
}

// The upkeep's own record per key: the last document it applied.
std::map<StockKey, qint64> StoredLastDocuments(db::Connection& c) {
    std::map<StockKey, qint64> out;
    Query s(c, QStringLiteral("SELECT CompID, DepotID, InvCode, LastOrderID FROM StockSumState"));
    s.exec();
    while (s.next())
        out[{s.value(0).toLongLong(), s.value(1).toLongLong(), s.value(2).toString()}] =
            s.value(3).toLongLong();
    return out;
}

// Every key with figures records the last document of its order, and no other key has a record:
// what the incremental upkeep relies on to fold in only the documents after it.
std::string LastDocumentDifference(const std::map<StockKey, StockOnHand>& expected,
                                   const std::map<StockKey, qint64>& actual) {
    for (const auto& [key, e] : expected) {
        const auto it = actual.find(key);
        if (it == actual.end())
            return Text() << "no StockSumState row for " << describe(key);
        if (it->second != e.lastDocument)
            return Text() << describe(key) << ": last document " << e.lastDocument << " expected, "
                          << it->second << " recorded";
    }
    // Second pass: any recorded key with no recomputed figures is an extra row.
    for (const auto& [key, a] : actual)
        if (!expected.count(key))
            return Text() << "StockSumState row without counting lines: " << describe(key);
    return {};
}

// Missing rows are reported before extra rows. An invalid expected date matches only a stored date
// that converts to an invalid QDateTime.
std::string StockDifference(const std::map<StockKey, StockOnHand>& expected,
                            const std::map<StockKey, StockOnHand>& actual) {
    for (const auto& [key, e] : expected) {
        const auto it = actual.find(key);
        if (it == actual.end())
            return Text() << "no StockSum row for " << describe(key);
        const StockOnHand& a = it->second;
        if (!near(e.amount, a.amount) || !near(e.cost, a.cost) || !near(e.value, a.value))
            return Text() << describe(key) << ": expected Amount " << e.amount << ", ActualCost " << e.cost
                          << ", NoTaxTotalSum " << e.value << "; stored " << a.amount << ", " << a.cost
                          << ", " << a.value;
        if (e.inDate != a.inDate || e.outDate != a.outDate)
            return Text() << describe(key) << ": expected dates " << e.inDate.toString().toStdString()
                          << " / " << e.outDate.toString().toStdString() << ", stored "
                          << a.inDate.toString().toStdString() << " / " << a.outDate.toString().toStdString();
    }
    for (const auto& [key, a] : actual)
        if (!expected.count(key))
            return Text() << "StockSum row without counting lines: " << describe(key);
    return {};
}

} // namespace scratchdb
