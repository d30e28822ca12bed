#pragma once

#include "StockSumRecompute.h"

#include <gtest/gtest.h>

namespace testsupport {

// StockSum as the database keeps it against its recomputation from the stock documents
// (scratchdb), as assertions for tests that check postings.
using scratchdb::RecomputeStockSum;
using scratchdb::StockKey;
using scratchdb::StockOnHand;
using scratchdb::StoredLastDocuments;
using scratchdb::StoredStockSum;

// Figures equal to a millionth, dates exactly, the same keys on both sides.
testing::AssertionResult SameStock(const std::map<StockKey, StockOnHand>& expected,
                                   const std::map<StockKey, StockOnHand>& actual);
// Every key with figures records the last document of its order, and no other key has a record.
testing::AssertionResult SameLastDocuments(const std::map<StockKey, StockOnHand>& expected,
                                           const std::map<StockKey, qint64>& actual);

} // namespace testsupport
