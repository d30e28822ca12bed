#pragma once

// The administration module with every other module built, each loaded as the shell loads it and
// logged in with the test's session, as the home console sees them.
#include "IModuleForm.h"
#include "StewardModuleFixture.h"

#include <QApplication>
#include <QDialog>
#include <QLibrary>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

class AllModulesFixture : public StewardModuleFixture {
protected:
    void SetUp() override {
        StewardModuleFixture::SetUp();
        if (HasFatalFailure())
            return;
        shell.assemblies = {module};
        for (const QString& file :
             QStringLiteral(VT_MODULE_FILES).split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
            auto library = std::make_unique<QLibrary>(file);
            ASSERT_TRUE(library->load()) << file.toStdString();
            auto* assembly = reinterpret_cast<TAssembly* (*)()>(library->resolve("GetAssembly"))();
            if (assembly == module)
                continue;
            logIn(assembly);
            others.push_back(assembly);
            libraries.push_back(std::move(library));
            shell.assemblies.push_back(assembly);
        }
    }
    void TearDown() override {
        // None when the engine is not configured and SetUp skipped the test.
        for (TAssembly* a : others)
            a->Connection = nullptr;
        StewardModuleFixture::TearDown();
    }
    const TAssemblyModule* FindAnywhere(int id) const {
        if (const TAssemblyModule* entry = module->FindModule(id))
            return entry;
        for (TAssembly* a : others)
            if (const TAssemblyModule* entry = a->FindModule(id))
                return entry;
        return nullptr;
    }
    // The module under test first, then the others in the order they were loaded.
    std::vector<TAssembly*> All() const {
        std::vector<TAssembly*> all{module};
        all.insert(all.end(), others.begin(), others.end());
        return all;
    }

    // A window shown as the shell shows it, with the room it is laid out in.
    using WindowVisit = std::function<void(QWidget& window, const QSize& room)>;

    // Every registered window opened as the shell opens it (a docked window in the dock's room, a
    // dialog at its own size on the screen), then 新增 clicked: visit sees the window, every window
    // 新增 opens (before it is closed, titled "<window>/新增/<its title>") and the window after 新增
    // (titled "<window>/新增"). Returns the number of windows opened.
    int VisitEveryWindowAndItsNewEditor(const QSize& dock, const QSize& screen, const WindowVisit& visit) {
        int windows = 0;
        for (TAssembly* a : All())
            for (const auto& entry : a->Modules)
                if (entry->FormClass) {
                    SCOPED_TRACE(entry->ID);
                    VisitWindow(*entry, dock, screen, visit);
                    ++windows;
                }
        return windows;
    }

    std::vector<std::unique_ptr<QLibrary>> libraries;
    std::vector<TAssembly*> others;

private:
    void VisitWindow(TAssemblyModule& entry, const QSize& dock, const QSize& screen,
                     const WindowVisit& visit) {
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
        const QSize room = docked ? dock : screen;
        visit(*window, room);
        if (window)
            VisitNewEditor(*window, room, screen, visit);
        entry.Form = nullptr;
        delete window.data();
        QApplication::processEvents();
    }

    // 新增: the editor it opens in place or as a window of its own (every window it opens is
    // visited, then closed).
    void VisitNewEditor(QWidget& window, const QSize& room, const QSize& screen, const WindowVisit& visit) {
        auto* btnNew = window.findChild<QPushButton*>(QStringLiteral("btnNew"));
        if (!btnNew || !btnNew->isVisibleTo(&window) || !btnNew->isEnabled())
            return;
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
                visit(*w, screen);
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
        visit(window, room);
    }
};
