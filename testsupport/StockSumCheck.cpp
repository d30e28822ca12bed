/*
 * Turns scratchdb's difference texts into Google Test assertions: an empty text passes, and any
 * other text fails with itself as the message.
 */
#include "StockSumCheck.h"

namespace testsupport {

namespace {

testing::AssertionResult Same(const std::string& difference) {
    if (difference.empty())
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << difference;
}

} // namespace

testing::AssertionResult SameStock(const std::map<StockKey, StockOnHand>& expected,
                                   const std::map<StockKey, StockOnHand>& actual) {
    return Same(scratchdb::StockDifference(expected, actual));
}

testing::AssertionResult SameLastDocuments(const std::map<StockKey, StockOnHand>& expected,
                                           const std::map<StockKey, qint64>& actual) {
    return Same(scratchdb::LastDocumentDifference(expected, actual));
}

} // namespace testsupport
