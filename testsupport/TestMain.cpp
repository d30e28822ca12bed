#include "LocalTimeZone.h"
#include "TransactionBoxCheck.h"
#include "WindowLayoutCheck.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Every test binary runs with an application object (widget tests need one; the SQL drivers and
// timers want an event loop owner). Every dialog a test shows is checked for unplaced controls, and
// no box or modal dialog may show while a connection is inside a transaction.
int main(int argc, char** argv) {
    db::cacheLocalTimeZone();
    // Offscreen, the screen is the smallest a shop's desk has: 1366x768.
    QTemporaryDir folder;
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform.isEmpty() || platform == "offscreen") {
        QFile screens(folder.filePath(QStringLiteral("screens.json")));
        if (screens.open(QIODevice::WriteOnly))
            screens.write(R"({"screens": [{"name": "desk", "x": 0, "y": 0, "width": 1366, "height": 768,)"
                          R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
        screens.close();
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + screens.fileName().toLocal8Bit());
    }
    QApplication app(argc, argv);
    testsupport::CheckDialogsAsTheyShow();
    testsupport::CheckNoBoxInsideTransactions();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
