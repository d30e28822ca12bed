#pragma once

// Every registered window of every module opened as the shell opens it, and the windows its list
// commands (新增, 修改) open, each handed to a check that lists its faults.
#include "AllModulesFixture.h"
#include "DemoCompany.h"
#include "IModuleForm.h"
#include "PublicUtils.h"
#include "Query.h"
#include "TfrmClientMain.h"

#include <QDialog>
#include <QPushButton>
#include <QSet>
#include <QTimer>
#include <functional>

class EveryWindowFixture : public AllModulesFixture {
protected:
    static constexpr QSize kScreen{1366, 768};

    // A check of one shown window: its faults, each naming the window by its title. room is the
    // size the window was given (a docked window's dock, a dialog's screen).
    using Check = std::function<QStringList(QWidget& window, const QSize& room)>;

    // A few rows in the lists, so that 修改 opens their editors: the demonstration company's clients,
    // vehicles, goods, staff, card type and supplier, in shop D01 with a depot of its own.
    void AddDemoRows() {
        db::Connection& conn = database->admin();
        conn.beginTransaction();
        const qint64 depot = NextID(conn, kComp, QStringLiteral("Depot"));
        db::Query(conn,
                  QStringLiteral("INSERT INTO Depot (CompID, DepotID, DepotName, Disabled) VALUES (7, :D, "
                                 "'总店仓库', 'N')"))
            .bind(QStringLiteral("D"), depot)
            .exec();
        db::Query(conn, QStringLiteral("UPDATE Dept SET DepotID = :D WHERE CompID = 7 AND DeptID = 'D01'"))
            .bind(QStringLiteral("D"), depot)
            .exec();
        AddDemoData(conn, kComp, QStringLiteral("D01"), depot, QStringLiteral("张三"));
        conn.commit();
    }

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

    // Opens every registered window, checks it, then clicks each of the commands (buttons by name,
    // e.g. "btnNew", "btnEdit") that is shown and enabled and checks what it opened: the window
    // itself as it is then and every window of its own (closed after its check). The window is
    // opened afresh for each command. With listed, a list's 查找 runs first, so that its rows are
    // shown for a command that needs one (修改).
    QStringList CheckEveryWindow(const QSize& dock, const QStringList& commands, const Check& check,
                                 bool listed = false) {
        listed_ = listed;
        QStringList faults;
        int windows = 0;
        for (TAssembly* a : All())
            for (const auto& entry : a->Modules)
                if (entry->FormClass) {
                    ++windows;
                    faults << OpenAndCheck(*entry, dock, QString(), check);
                    for (const QString& command : commands)
                        faults << OpenAndCheck(*entry, dock, command, check);
                }
        EXPECT_GT(windows, 0);
        return faults;
    }

private:
    // The window's own button of the name, shown and enabled: a card editor it holds hidden may have
    // one of the same name.
    static QPushButton* shownButton(QWidget& window, const QString& name) {
        for (QPushButton* b : window.findChildren<QPushButton*>(name))
            if (b->isVisibleTo(&window) && b->isEnabled())
                return b;
        return nullptr;
    }

    QStringList OpenAndCheck(TAssemblyModule& entry, const QSize& dock, const QString& command,
                             const Check& check) {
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
        const QSize room = docked ? dock : kScreen;
        QStringList faults;
        if (command.isEmpty())
            faults << check(*window, room);
        else if (window)
            faults << CommandFaults(*window, room, command, check);
        entry.Form = nullptr;
        delete window.data();
        QApplication::processEvents();
        return faults;
    }

    QStringList CommandFaults(QWidget& window, const QSize& room, const QString& command,
                              const Check& check) {
        QPushButton* button = shownButton(window, command);
        // A list's 修改 is enabled once its 查找 shows rows.
        if (!button && !(listed_ && shownButton(window, QStringLiteral("btnSearch"))))
            return {};
        const QString name = command == QLatin1String("btnNew")    ? QStringLiteral("新增")
                             : command == QLatin1String("btnEdit") ? QStringLiteral("修改")
                                                                   : command;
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
                w->setWindowTitle(window.windowTitle() + QLatin1Char('/') + name + QLatin1Char('/') + title);
                faults << check(*w, kScreen);
                w->setWindowTitle(title);
                if (auto* dialog = qobject_cast<QDialog*>(w))
                    dialog->reject();
                w->hide();
            }
        });
        watch.start();
        if (QPushButton* search = shownButton(window, QStringLiteral("btnSearch")); listed_ && search) {
            search->click();
            QApplication::processEvents();
            button = shownButton(window, command);
        }
        if (button)
            button->click();
        QApplication::processEvents();
        watch.stop();
        window.setWindowTitle(window.windowTitle() + QLatin1Char('/') + name);
        faults << check(window, room);
        return faults;
    }

    bool listed_ = false;
};
