#include "LocalTimeZone.h"
#include "TransactionBoxCheck.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

// Tests of the layers without widgets run with a core application object only (the SQL drivers and
// timers want an event loop owner); they need no display. No box may show while a connection is
// inside a transaction.
int main(int argc, char** argv) {
    db::cacheLocalTimeZone();
    QCoreApplication app(argc, argv);
    testsupport::CheckNoBoxInsideTransactions();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
