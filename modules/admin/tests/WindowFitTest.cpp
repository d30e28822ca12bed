// Every window of every module, and the editor its 新增 opens, fits a 1366x768 screen: laid out in
// the room the main window gives a docked window (a dialog on the screen itself), no control lies
// over another, no value is cut by its box, and whatever does not fit is reached by a scroll bar.
#include "EveryWindowFixture.h"
#include "WindowLayoutCheck.h"

#include <QGuiApplication>
#include <QScreen>

namespace {

using WindowFitTest = EveryWindowFixture;

TEST_P(WindowFitTest, EveryWindowAndItsEditorFitTheSmallScreen) {
    ASSERT_EQ(QGuiApplication::primaryScreen()->availableGeometry().size(), kScreen);
    const QSize dock = DockArea();
    ASSERT_LT(dock.width(), kScreen.width());
    ASSERT_LT(dock.height(), kScreen.height());
    const QStringList faults =
        CheckEveryWindow(dock, {QStringLiteral("btnNew")}, [](QWidget& window, const QSize& room) {
            return testsupport::FitFaults(window, room);
        });
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n"
                                  << faults.join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Engines, WindowFitTest, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);

} // namespace
