#include "LocalTimeZone.h"
#include "WindowLayoutCheck.h"

#include <QApplication>
#include <gtest/gtest.h>

// Every test binary runs with an application object (widget tests need one; the SQL drivers and
// timers want an event loop owner). Every dialog a test shows is checked for unplaced controls.
int main(int argc, char** argv) {
    db::cacheLocalTimeZone();
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    testsupport::CheckDialogsAsTheyShow();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
