#pragma once

// Every registered window of every module opened as the shell opens it, and the windows its list
// commands (新增, 修改) open, each handed to a check that lists its faults; a window or document
// editor the check did not reach is a fault too.
#include "AllModulesFixture.h"
#include "DemoCompany.h"
#include "IModuleForm.h"
#include "PublicUtils.h"
#include "Query.h"
#include "TfrmClientMain.h"

#include <QAbstractButton>
#include <QDialog>
#include <QPushButton>
#include <QSet>
#include <QTimer>
#include <algorithm>
#include <functional>

// The editor of every document kind, as its list's 新增 opens it: the list's function, the editor's
// class, the caption of the document's date, and the kind a clerk picks where 新增 first asks for one.
struct DocumentEditor {
    int function;
    const char* editor;
    const char* date;
    const char* kind = nullptr;
};

inline const std::vector<DocumentEditor>& DocumentEditors() {
    static const std::vector<DocumentEditor> editors = {
        {70001, "TfrmStockBill_Edit", "入库日期"},
        {70002, "TfrmStockBill_Edit", "入库日期"},
        {70003, "TfrmStockBill_Edit", "出库日期"},
        {70004, "TfrmStockBill_Edit", "调拨日期"},
        {70005, "TfrmStockBill_Edit", "调价日期"},
        {70011, "TfrmStockBill_Edit", "盘点日期"},
        {50003, "TfrmTradeBill_Edit", "单据日期"},
        {50004, "TfrmTradeBill_Edit", "单据日期"},
        {60002, "TfrmTradeBill_Edit", "单据日期"},
        {40001, "TfrmSettleBill_Edit", "销售日期"},
        {40002, "TfrmVipCardSettleBill_Edit", "销售日期", "会员卡消费"},
        {40004, "TfrmWorkOrder_Edit", "施工日期"},
        {70013, "TfrmStoreRequisition_Edit", "领料日期"},
        {20008, "TfrmRedeemOrder_Edit", "兑换日期"},
        {70008, "TfrmExpense_Edit", "单据日期"},
        {70009, "TfrmExpense_Edit", "单据日期"},
        {70010, "TfrmExpense_Edit", "单据日期"},
    };
    return editors;
}

// The bill lists (windows on TfrmBaseBDOGrid) that hold no document kind: card types with their items
// and clients with their vehicles carry no date and post nothing. Every other registered bill list
// is a document kind and has its row in DocumentEditors.
inline const QSet<int>& UndatedBillLists() {
    static const QSet<int> lists = {20001, 20003};
    return lists;
}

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
    // shown for a command that needs one (修改). Every registered window not shown to the check,
    // and, where 新增 is among the commands, every document editor it did not open, is a fault.
    QStringList CheckEveryWindow(const QSize& dock, const QStringList& commands, const Check& check,
                                 bool listed = false) {
        listed_ = listed;
        reachedWindows_.clear();
        reachedEditors_.clear();
        kindsWithoutRow_.clear();
        QStringList faults;
        for (TAssembly* a : All())
            for (const auto& entry : a->Modules)
                if (entry->FormClass) {
                    faults << OpenAndCheck(*entry, dock, QString(), check);
                    if (!reachedWindows_.contains(entry->ID))
                        faults << QStringLiteral("%1 %2: not reached").arg(entry->ID).arg(entry->Caption);
                    for (const QString& command : commands)
                        faults << OpenAndCheck(*entry, dock, command, check);
                }
        EXPECT_FALSE(reachedWindows_.isEmpty());
        if (commands.contains(QLatin1String("btnNew"))) {
            faults << kindsWithoutRow_;
            for (const DocumentEditor& d : DocumentEditors())
                if (!reachedEditors_.contains(Reached(d.function, QLatin1String(d.editor))))
                    faults
                        << QStringLiteral("%1/新增: its editor %2 not reached").arg(d.function).arg(d.editor);
        }
        return faults;
    }

    // The document editor the check is shown, or none for any other window.
    const DocumentEditor* Document(const QWidget& window) const {
        for (const DocumentEditor& d : DocumentEditors())
            if (d.function == function_ &&
                QLatin1String(window.metaObject()->className()) == QLatin1String(d.editor))
                return &d;
        return nullptr;
    }

private:
    using Reached = QPair<int, QString>;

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
        function_ = entry.ID;
        QPointer<QWidget> window = entry.FormClass(&shell);
        if (!window)
            return {};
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
        if (command.isEmpty() && window && window->isVisible()) {
            reachedWindows_.insert(entry.ID);
            if (window->inherits("TfrmBaseBDOGrid") && !UndatedBillLists().contains(entry.ID) &&
                std::none_of(DocumentEditors().begin(), DocumentEditors().end(),
                             [&](const DocumentEditor& d) { return d.function == entry.ID; }))
                kindsWithoutRow_ << QStringLiteral(
                                        "%1 %2: a document kind without its row in DocumentEditors")
                                        .arg(entry.ID)
                                        .arg(entry.Caption);
            faults << check(*window, room);
        } else if (!command.isEmpty() && window)
            faults << CommandFaults(*window, room, command, check);
        entry.Form = nullptr;
        function_ = 0;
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
        bool picked = false;
        QTimer watch;
        watch.setInterval(20);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (!w->isVisible() || before.contains(w) || w->windowType() == Qt::Popup ||
                    w->windowType() == Qt::ToolTip)
                    continue;
                const QString title = w->windowTitle();
                w->setWindowTitle(window.windowTitle() + QLatin1Char('/') + name + QLatin1Char('/') + title);
                if (command == QLatin1String("btnNew"))
                    reachedEditors_.insert(Reached(function_, QLatin1String(w->metaObject()->className())));
                faults << check(*w, kScreen);
                w->setWindowTitle(title);
                if (!picked && PickKind(*w)) {
                    picked = true;
                    continue;
                }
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

    // Where 新增 first asks for the kind of document, the clerk's pick: its box ticked and 确认.
    bool PickKind(QWidget& asked) const {
        const char* kind = nullptr;
        for (const DocumentEditor& d : DocumentEditors())
            if (d.function == function_ && d.kind)
                kind = d.kind;
        if (!kind)
            return false;
        for (QAbstractButton* box : asked.findChildren<QAbstractButton*>())
            if (box->isCheckable() && box->text() == QString::fromUtf8(kind)) {
                box->click();
                for (QPushButton* ok : asked.findChildren<QPushButton*>(QStringLiteral("btnOK")))
                    ok->click();
                return true;
            }
        return false;
    }

    bool listed_ = false;
    int function_ = 0; // the function of the window open
    QSet<int> reachedWindows_;
    QSet<Reached> reachedEditors_;
    QStringList kindsWithoutRow_; // registered bill lists of a document kind that DocumentEditors lacks
};
