// Every window of every module, and the editor its 新增 opens, fits a 1366x768 screen: laid out in
// the room the main window gives a docked window (a dialog on the screen itself), no control lies
// over another, no value is cut by its box, and whatever does not fit is reached by a scroll bar.
#include "AllModulesFixture.h"
#include "IModuleForm.h"
#include "TfrmClientMain.h"
#include "WindowLayoutCheck.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QTimer>

namespace {

const QSize kScreen(1366, 768);

class WindowFitTest : public AllModulesFixture {
protected:
    // The room of a docked window: the client panel of the maximised main window.
    QSize DockArea() {
        QSize area;
        {
            TfrmClientMain main;
            main.showMaximized();
            QApplication::processEvents();
            area = main.ClientPanel()->size();
        }
        SetShellWindow(&shell);
        return area;
    }

    // The faults of a window opened as the shell opens it: a docked window in the dock's room, a
    // dialog at its own size on the screen.
    QStringList OpenAndCheck(TAssemblyModule& entry, const QSize& dock) {
        QPointer<QWidget> window = entry.FormClass(&shell);
        entry.Form = window.data();
        window->setProperty("Tag", entry.ID);
        window->setWindowTitle(entry.Caption);
        if (auto* moduleForm = qobject_cast<IModuleForm*>(window.data())) {
            moduleForm->SetRightsAndParams(allRights(), QStringLiteral("{}"));
            moduleForm->Initialise();
        }
        // A docked window fills the main window's client panel; a dialog is a window of its own.
        const bool docked = entry.Kind != QLatin1Char('D');
        if (docked) {
            window->setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
            window->resize(dock);
        } else if (!window->isWindow()) {
            window->setWindowFlag(Qt::Dialog);
        }
        window->show();
        QApplication::processEvents();
        QStringList faults = testsupport::FitFaults(*window, docked ? dock : kScreen);
        if (window)
            faults << NewEditorFaults(*window, docked ? dock : kScreen);
        entry.Form = nullptr;
        delete window.data();
        QApplication::processEvents();
        return faults;
    }

    // 新增: the editor it opens in place or as a window of its own (every window it opens is
    // checked, then closed).
    QStringList NewEditorFaults(QWidget& window, const QSize& dock) {
        auto* btnNew = window.findChild<QPushButton*>(QStringLiteral("btnNew"));
        if (!btnNew || !btnNew->isVisibleTo(&window) || !btnNew->isEnabled())
            return {};
        QStringList faults;
        QSet<QWidget*> before;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible())
                before.insert(w);
        QTimer watch;
        watch.setInterval(20);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (!w->isVisible() || before.contains(w) || w->windowType() == Qt::Popup ||
                    w->windowType() == Qt::ToolTip)
                    continue;
                const QString title = w->windowTitle();
                w->setWindowTitle(window.windowTitle() + QStringLiteral("/新增/") + title);
                faults << testsupport::FitFaults(*w, kScreen);
                w->setWindowTitle(title);
                if (auto* dialog = qobject_cast<QDialog*>(w))
                    dialog->reject();
                w->hide();
            }
        });
        watch.start();
        btnNew->click();
        QApplication::processEvents();
        watch.stop();
        window.setWindowTitle(window.windowTitle() + QStringLiteral("/新增"));
        faults << testsupport::FitFaults(window, dock);
        return faults;
    }
};

TEST_P(WindowFitTest, EveryWindowAndItsEditorFitTheSmallScreen) {
    ASSERT_EQ(QGuiApplication::primaryScreen()->availableGeometry().size(), kScreen);
    const QSize dock = DockArea();
    ASSERT_LT(dock.width(), kScreen.width());
    ASSERT_LT(dock.height(), kScreen.height());
    QStringList faults;
    int windows = 0;
    for (TAssembly* a : All())
        for (const auto& entry : a->Modules)
            if (entry->FormClass) {
                SCOPED_TRACE(entry->ID);
                faults << OpenAndCheck(*entry, dock);
                ++windows;
            }
    EXPECT_GT(windows, 0);
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n"
                                  << faults.join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Engines, WindowFitTest, testing::ValuesIn(testsupport::engines()),
                         testsupport::engineName);

} // namespace
