#pragma once

#include "TfrmBaseForm.h"

#include <QList>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <map>
#include <type_traits>

class QAction;
class QFrame;
class QKeyEvent;
class QMenu;
class QPushButton;
class QVBoxLayout;
class TNavDataLink;
class TdmlBaseDataModule;

namespace db {
class ClientDataSet;
class Connection;
} // namespace db

// Base of every module window that edits data: the standard toolbar and its shortcuts, the edit
// mode, the binding to one data module, the rule that enables each button from the data set's
// state and the user's rights, and the close query that protects unsaved edits.
//
// A key that a control inside the window uses itself (any key while a drop-down list or another
// pop-up is open, Esc in an open cell editor, which drops what the cell holds, or in a line grid
// whose new or edited line holds nothing entered yet) goes to that control and never clicks a
// toolbar button. Esc on a line that holds input asks before it throws the line's input away.
//
// 取消 (its button and Esc alike) asks before it throws away what was entered: a value typed into the
// record or a line entered, changed or deleted; an edit that holds nothing entered yet goes unasked.
// Closing the window while the record is being edited always asks.
//
// A command that acts on the document the window shows (打印, 预览 of an editor, 收款, 审核, 派工, ...)
// is registered with AddDocumentCommand: it is offered only while a document is shown and browsed.
//
// Button handlers may throw db::Abort (a veto or a failed save): it ends the handler and every
// handler that called it; the toolbar's buttons swallow it silently and show any other error.
class TfrmBaseToolbar : public TfrmBaseForm {
    Q_OBJECT
public:
    enum EditModes : quint8 { emBrowse = 0, emNew = 1, emCopy = 2, emEdit = 3, emLocate = 4 };
    // The data-set actions of DoAction.
    enum NavActions : int {
        naPrior = 1,
        naNext = 2,
        naAppend = 4,
        naDelete = 5,
        naEdit = 6,
        naPost = 7,
        naCancel = 8,
        naRefresh = 9,
    };

    // State bits of UpdateButtons; a button is enabled when the state shares no bit with its mask.
    enum StateBits : int {
        sbBof = 1,
        sbEof = 2,
        sbReadOnly = 4,
        sbBrowsing = 8,
        sbEditing = 16,
        sbEmpty = 32,
        sbNoData = sbBof | sbEof | sbReadOnly | sbBrowsing | sbEmpty, // 47: no link or closed
    };
    enum Masks : int {
        maskNew = 20,
        maskDelete = 52,
        maskEdit = 52,
        maskSave = 8,
        maskCancel = 8,
        maskQuery = 16,
    };

    explicit TfrmBaseToolbar(QWidget* owner = nullptr);
    ~TfrmBaseToolbar() override;

    db::Connection* Connection = nullptr;     // not owned
    TdmlBaseDataModule* DataModule = nullptr; // owned by the window as its QObject child
    TNavDataLink* NavLink = nullptr;
    bool WorkFlowVisible = false;
    bool AttachVisible = false;
    quint8 EditMode = emBrowse;
    bool SaveAndNew = false;
    QStringList LinkedModules; // "function ID=caption"

    void Initialise() override;
    void ApplyRights() override;
    void DataStateChanged() override;
    void SetRightsAndParams(const QString& rights, const QString& params) override;

    // Button states from the data set's state, then ApplyRights.
    virtual void UpdateButtons(TNavDataLink* link);
    // One data-set action (NavActions) on the link's data set when it is open.
    virtual void DoAction(int code);
    virtual void Query(int mode) { Q_UNUSED(mode); }
    virtual bool CanQuery() { return true; }
    virtual void SetDataModule(TdmlBaseDataModule* dataModule);

    void SetEditMode(quint8 mode);
    void SetConnection(db::Connection* connection);
    void SetWorkFlowVisible(bool value);
    void SetAttachVisible(bool value);
    // The state bits UpdateButtons computed last.
    int ButtonState() const { return buttonState_; }
    // Whether the window shows a document: its record's data set is open and has a current row.
    bool DocumentShown() const;
    // The name of an edit mode ("浏览", "新增", "复制", "修改", "定位").
    static QString EditModeName(quint8 mode);
    // Whether the control with the focus uses this key of the window's shortcuts itself (see the
    // class comment); a window may name further controls of its own.
    virtual bool ControlTakesKey(QWidget* focus, const QKeyEvent& key) const;

    virtual void btnNewClick();
    virtual void btnCopyClick();
    virtual void btnEditClick();
    virtual void btnDeleteClick();
    virtual void btnSaveClick();
    virtual void btnCancelClick();
    virtual void btnQueryClick();
    virtual void btnExitClick();

protected:
    // For an editor's destructor: a data module the editor owns goes while the editor is still
    // whole, after the editor's own pointer to it is cleared, so that the rights follow no data
    // module from then on.
    template <class Module> void DeleteOwnedDataModule(Module*& module) {
        Module* owned = module;
        module = nullptr;
        if (owned && owned->parent() == this)
            delete owned;
    }
    // The state bits of a link (47 without an open data set).
    static int StateOf(TNavDataLink* link);
    static void EnableByMask(QPushButton* button, int state, int mask);
    // Runs a handler for a button, shortcut, link or menu item: an abort ends it silently, a database
    // error goes to the program's rule (DatabaseFailures), other errors are shown. While the window
    // browses, its grids first write what their open cells hold (CommitOpenCells), so that a command
    // over a list's rows acts on what the clerk typed; a cell holding a text its field cannot take
    // stops the command in words, before it does anything.
    void Guarded(const std::function<void()>& handler);
    // Every grid of the window with an open cell editor writes it (grid::DBGrid::commitEditor; a
    // refused text throws db::Error with its words and stays open, focused), except the grids of a
    // window (this one or one embedded in it) whose record is being edited (EditMode other than 浏览).
    void CommitOpenCells();
    // The connection the window's errors are reported against: its own, else the module's.
    db::Connection* ErrorConnection() const;
    // Shows what a grid of the window reported of a failed edit, through the same rule.
    void ShowGridError(const QString& message);
    // Connects a button to its handler through Guarded; the handler may be a member of a derived form.
    template <class Form> void BindButton(QPushButton* button, void (Form::*handler)()) {
        static_assert(std::is_base_of_v<TfrmBaseToolbar, Form>);
        Form* form = static_cast<Form*>(this);
        BindButton(button, std::function<void()>([form, handler] { (form->*handler)(); }));
    }
    void BindButton(QPushButton* button, const std::function<void()>& handler);
    // Adds a button group panel to the toolbar.
    QFrame* AddButtonPanel(const QString& name, const QList<QPushButton*>& buttons);
    QPushButton* MakeButton(const QString& name, const QString& caption);
    // The shortcut item: clicks the button when it and its panel are shown and it is enabled. The key
    // works while the window is shown in the active window, whatever holds the focus there (a control
    // of the window, the main window's own controls, or nothing after a search, a report run or a
    // closed dialog).
    QAction* AddShortcut(const QString& name, const QString& caption, const QKeySequence& key,
                         QPushButton* button, QFrame* panel);
    // A command on the shown document: enabled exactly while a document is shown and browsed (edit
    // mode 浏览, its record not being edited) and allowed says yes (always without allowed). ApplyRights
    // sets it; a window does not enable it itself. Registering a button again replaces its allowed.
    void AddDocumentCommand(QPushButton* button, std::function<bool()> allowed = {});
    // True while 取消 runs for a close the user already agreed to: nothing more is asked, and an
    // editor does not close itself again.
    bool CancelAgreed() const { return cancelAgreed_; }
    // Another button that a shortcut item clicks when the first one is not shown (an editor page's
    // own 保存(F9) while the toolbar's is hidden); the first shown and enabled one is clicked.
    void AddShortcutTarget(QAction* item, QPushButton* button);
    // A window shown without the focus inside takes it, so that its keys work at once: the control
    // that had it last, else the window itself.
    void showEvent(QShowEvent* event) override;
    // Closing while the data module's data set is editing asks first.
    void closeEvent(QCloseEvent* event) override;
    virtual bool FormCloseQuery();
    // True when the edit holds nothing entered, else the answer to the question whether to throw it
    // away.
    bool ConfirmDiscardEdit();

    QVBoxLayout* MainLayout = nullptr; // the toolbar, then the window's own content
    QFrame* pnlToolbar = nullptr;
    QFrame* pnlBtnNew = nullptr;
    QFrame* pnlBtnEdit = nullptr;
    QFrame* pnlBtnDelete = nullptr;
    QFrame* pnlBtnSave = nullptr;
    QFrame* pnlBtnCancel = nullptr;
    QFrame* pnlBtnQuery = nullptr;
    QFrame* pnlBtnPrint = nullptr;
    QFrame* pnlBtnAttach = nullptr;
    QFrame* pnlBtnWorkFlow = nullptr;
    QPushButton* btnNew = nullptr;
    QPushButton* btnCopy = nullptr;
    QPushButton* btnEdit = nullptr;
    QPushButton* btnDelete = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnQuery = nullptr;
    QPushButton* btnPrint = nullptr;
    QPushButton* btnPreview = nullptr;
    QPushButton* btnAttach = nullptr;
    QPushButton* btnWorkFlow = nullptr;
    QMenu* mnuPrint = nullptr;
    QMenu* mnuWorkFlow = nullptr;
    QMenu* mnuLinkModule = nullptr;
    QMenu* mnuSysKey = nullptr;
    QAction* miPrintView = nullptr;
    QAction* miReportDefine = nullptr;
    QAction* miNew = nullptr;
    QAction* miCopy = nullptr;
    QAction* miEdit = nullptr;
    QAction* miDelete = nullptr;
    QAction* miSave = nullptr;
    QAction* miCancel = nullptr;
    QAction* miQuery = nullptr;

private:
    // The shortcut item's first shown and enabled button is clicked; Esc on a line that holds input
    // asks about that line first.
    void ClickShortcutTarget(QAction* item);
    // The data set of the window's record (the data module's dsData); null without one.
    const db::ClientDataSet* RecordDataSet() const;
    // The lines of the line grid that holds the focus (not a grid of the record); null elsewhere.
    db::ClientDataSet* LinesOf(QWidget* focus) const;
    // Those lines when the focus is inside this window and their line holds input being edited.
    db::ClientDataSet* EditedLines(QWidget* focus) const;

    struct DocumentCommand {
        QPointer<QPushButton> button;
        std::function<bool()> allowed;
    };
    void EnableDocumentCommand(const DocumentCommand& command) const;

    QList<DocumentCommand> documentCommands_;
    bool cancelAgreed_ = false;
    bool committingCells_ = false; // CommitOpenCells runs
    int buttonState_ = sbNoData;
    std::map<QAction*, QList<QPointer<QPushButton>>> shortcutTargets_;
};
