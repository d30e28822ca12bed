#include "LocalTimeZone.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

// Tests of the layers without widgets run with a core application object only (the SQL drivers and
// timers want an event loop owner); they need no display.
int main(int argc, char** argv) {
    db::cacheLocalTimeZone();
    QCoreApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
