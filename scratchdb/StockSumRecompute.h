#pragma once

#include "Connection.h"

#include <QDateTime>
#include <QString>
#include <map>
#include <string>
#include <tuple>

namespace scratchdb {

// StockSum as the database keeps it, and as a recomputation from scratch from every stock document
// by the rules the triggers follow (schema/*/09_stock_triggers.sql), for tests that check postings.

using StockKey = std::tuple<qint64, qint64, QString>; // CompID, DepotID, InvCode

struct StockOnHand {
    double amount = 0;
    double value = 0;
    double cost = 0;
    QDateTime inDate;
    QDateTime outDate;
    qint64 lastDocument = 0; // the last counting document in the order of application
};

// Every company's stock on hand recomputed from the stock documents.
std::map<StockKey, StockOnHand> RecomputeStockSum(db::Connection& c);
// Every row of StockSum.
std::map<StockKey, StockOnHand> StoredStockSum(db::Connection& c);
// The upkeep's record per key of the last document it applied (StockSumState).
std::map<StockKey, qint64> StoredLastDocuments(db::Connection& c);
// The first difference between the two, in words; empty when the figures are equal to a millionth,
// the dates exactly and the keys the same on both sides.
std::string StockDifference(const std::map<StockKey, StockOnHand>& expected,
                            const std::map<StockKey, StockOnHand>& actual);
// The first key whose record is not the last document of its order, or that has a record without
// figures, in words; empty when there is none.
std::string LastDocumentDifference(const std::map<StockKey, StockOnHand>& expected,
                                   const std::map<StockKey, qint64>& actual);

} // namespace scratchdb
