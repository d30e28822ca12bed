#include "TfrmBaseToolbar.h"

#include "AssemblyUtils.h"
#include "ClientDataSet.h"
#include "DBGrid.h"
#include "DatabaseFailures.h"
#include "MessageBoxes.h"
#include "ModuleUtils.h"
#include "TNavDataLink.h"
#include "TdmlBaseDataModule.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QVBoxLayout>
#include <algorithm>
#include <iterator>

namespace {

const QString kDeleteQuestion = QStringLiteral("记录删除后不可恢复，您确定要删除当前记录？");
const QString kDiscardQuestion = QStringLiteral("数据正在编辑状态，您确定放弃正在编辑的内容吗？");
const QString kDiscardLineQuestion = QStringLiteral("明细行正在编辑，您确定放弃本行录入的内容吗？");

// The toolbar window whose shortcuts a key pressed in this widget would reach: the nearest one up
// the parents, through the pop-ups opened inside it, but not through another window.
TfrmBaseToolbar* ShortcutWindowOf(QWidget* widget) {
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        if (auto* window = qobject_cast<TfrmBaseToolbar*>(w))
            return window;
        if (w->isWindow() && w->windowType() != Qt::Popup)
            return nullptr;
    }
    return nullptr;
}

bool HasShortcutFor(const QWidget& window, const QKeyEvent& key) {
    const QKeySequence pressed(key.keyCombination());
    for (const QAction* action : window.actions())
        if (action->isEnabled() && action->shortcuts().contains(pressed))
            return true;
    return false;
}

// Before a key becomes a shortcut, Qt offers it to the control with the focus; the controls that Qt
// makes (a drop-down list, a cell editor) do not claim the keys a toolbar window binds, and the key
// would act on the window as well as on them. This filter claims such a key for the control when the
// window says that the control uses it; the control then receives it as a key press.
class ControlKeyGuard : public QObject {
public:
    using QObject::QObject;

    // One guard for the application, made with the first toolbar window.
    static void Install() {
        static QPointer<ControlKeyGuard> guard;
        QCoreApplication* app = QCoreApplication::instance();
        if (guard || !app)
            return;
        guard = new ControlKeyGuard(app);
        app->installEventFilter(guard);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::ShortcutOverride)
            return QObject::eventFilter(watched, event);
        QWidget* focus = QApplication::focusWidget();
        TfrmBaseToolbar* window = focus ? ShortcutWindowOf(focus) : nullptr;
        auto* key = static_cast<QKeyEvent*>(event);
        if (!window || !HasShortcutFor(*window, *key) || !window->ControlTakesKey(focus, *key))
            return QObject::eventFilter(watched, event);
        key->accept();
        return true;
    }
};

} // namespace

TfrmBaseToolbar::TfrmBaseToolbar(QWidget* owner) : TfrmBaseForm(owner) {
    setObjectName(QStringLiteral("frmBaseToolbar"));
    ControlKeyGuard::Install();
    setWindowTitle(QStringLiteral("工具条基类"));

    pnlToolbar = new QFrame(this);
    pnlToolbar->setObjectName(QStringLiteral("pnlToolbar"));
    pnlToolbar->setFixedHeight(40);
    pnlToolbar->setStyleSheet(
        QStringLiteral("#pnlToolbar { background: white; border: none; border-bottom: 1px solid #c8c8c8; }"));
    auto* bar = new QHBoxLayout(pnlToolbar);
    bar->setContentsMargins(6, 0, 6, 0);
    bar->setSpacing(4);

    btnNew = MakeButton(QStringLiteral("btnNew"), QStringLiteral("新增(F2)"));
    btnCopy = MakeButton(QStringLiteral("btnCopy"), QStringLiteral("复制(F3)"));
    btnEdit = MakeButton(QStringLiteral("btnEdit"), QStringLiteral("修改(F4)"));
    btnDelete = MakeButton(QStringLiteral("btnDelete"), QStringLiteral("删除(F6)"));
    btnSave = MakeButton(QStringLiteral("btnSave"), QStringLiteral("保存(F9)"));
    btnCancel = MakeButton(QStringLiteral("btnCancel"), QStringLiteral("取消(Esc)"));
    btnQuery = MakeButton(QStringLiteral("btnQuery"), QStringLiteral("查询(F5)"));
    btnPrint = MakeButton(QStringLiteral("btnPrint"), QStringLiteral("打印"));
    btnPreview = MakeButton(QStringLiteral("btnPreview"), QStringLiteral("预览"));
    btnAttach = MakeButton(QStringLiteral("btnAttach"), QStringLiteral("附件"));
    btnWorkFlow = MakeButton(QStringLiteral("btnWorkFlow"), QStringLiteral("流程"));

    pnlBtnNew = AddButtonPanel(QStringLiteral("pnlBtnNew"), {btnNew, btnCopy});
    pnlBtnEdit = AddButtonPanel(QStringLiteral("pnlBtnEdit"), {btnEdit});
    pnlBtnDelete = AddButtonPanel(QStringLiteral("pnlBtnDelete"), {btnDelete});
    pnlBtnSave = AddButtonPanel(QStringLiteral("pnlBtnSave"), {btnSave});
    pnlBtnCancel = AddButtonPanel(QStringLiteral("pnlBtnCancel"), {btnCancel});
    pnlBtnQuery = AddButtonPanel(QStringLiteral("pnlBtnQuery"), {btnQuery});
    pnlBtnPrint = AddButtonPanel(QStringLiteral("pnlBtnPrint"), {btnPrint, btnPreview});
    pnlBtnAttach = AddButtonPanel(QStringLiteral("pnlBtnAttach"), {btnAttach});
    pnlBtnWorkFlow = AddButtonPanel(QStringLiteral("pnlBtnWorkFlow"), {btnWorkFlow});
    bar->addStretch(1);
    pnlBtnQuery->hide();
    pnlBtnAttach->hide();
    pnlBtnWorkFlow->hide();

    BindButton(btnNew, &TfrmBaseToolbar::btnNewClick);
    BindButton(btnCopy, &TfrmBaseToolbar::btnCopyClick);
    BindButton(btnEdit, &TfrmBaseToolbar::btnEditClick);
    BindButton(btnDelete, &TfrmBaseToolbar::btnDeleteClick);
    BindButton(btnSave, &TfrmBaseToolbar::btnSaveClick);
    BindButton(btnCancel, &TfrmBaseToolbar::btnCancelClick);
    BindButton(btnQuery, &TfrmBaseToolbar::btnQueryClick);

    mnuPrint = new QMenu(this);
    mnuPrint->setObjectName(QStringLiteral("mnuPrint"));
    miPrintView = mnuPrint->addAction(QStringLiteral("打印预览"));
    miPrintView->setObjectName(QStringLiteral("miPrintView"));
    miReportDefine = mnuPrint->addAction(QStringLiteral("报表定制"));
    miReportDefine->setObjectName(QStringLiteral("miReportDefine"));

    mnuWorkFlow = new QMenu(this);
    mnuWorkFlow->setObjectName(QStringLiteral("mnuWorkFlow"));
    for (const char* caption : {"提交下一步处理", "撤回", "退回上一步处理", "-", "转交他人处理", "独占处理",
                                "取消独占处理", "-", "管理员调度", "流程跟踪"}) {
        const QString text = QString::fromUtf8(caption);
        if (text == u"-")
            mnuWorkFlow->addSeparator();
        else
            mnuWorkFlow->addAction(text);
    }

    mnuLinkModule = new QMenu(this);
    mnuLinkModule->setObjectName(QStringLiteral("mnuLinkModule"));

    mnuSysKey = new QMenu(this);
    mnuSysKey->setObjectName(QStringLiteral("mnuSysKey"));
    miNew = AddShortcut(QStringLiteral("miNew"), QStringLiteral("新增"), Qt::Key_F2, btnNew, pnlBtnNew);
    miCopy = AddShortcut(QStringLiteral("miCopy"), QStringLiteral("复制"), Qt::Key_F3, btnCopy, pnlBtnNew);
    miEdit = AddShortcut(QStringLiteral("miEdit"), QStringLiteral("修改"), Qt::Key_F4, btnEdit, pnlBtnEdit);
    miDelete =
        AddShortcut(QStringLiteral("miDelete"), QStringLiteral("删除"), Qt::Key_F6, btnDelete, pnlBtnDelete);
    miSave = AddShortcut(QStringLiteral("miSave"), QStringLiteral("保存"), Qt::Key_F9, btnSave, pnlBtnSave);
    miCancel = AddShortcut(QStringLiteral("miCancel"), QStringLiteral("取消"), Qt::Key_Escape, btnCancel,
                           pnlBtnCancel);
    miQuery =
        AddShortcut(QStringLiteral("miQuery"), QStringLiteral("查询"), Qt::Key_F5, btnQuery, pnlBtnQuery);

    MainLayout = new QVBoxLayout(this);
    MainLayout->setContentsMargins(0, 0, 0, 0);
    MainLayout->setSpacing(0);
    MainLayout->addWidget(pnlToolbar);

    NavLink = new TNavDataLink(this);
    NavLink->setObjectName(QStringLiteral("NavLink"));
    UpdateButtons(nullptr);
}

TfrmBaseToolbar::~TfrmBaseToolbar() {
    // The link goes first, so that data sets freed with the window do not report to it.
    delete NavLink;
    NavLink = nullptr;
    Connection = nullptr;
}

namespace {

// A toolbar button: at least 72 by 28 pixels, and never narrower than its caption needs, whatever
// the font (a fixed minimum width would let a narrow window cut and overlap the captions).
class ToolbarButton : public QPushButton {
public:
    using QPushButton::QPushButton;
    QSize minimumSizeHint() const override {
        return QPushButton::minimumSizeHint().expandedTo(QSize(72, 28));
    }
    QSize sizeHint() const override { return QPushButton::sizeHint().expandedTo(QSize(72, 28)); }
};

} // namespace

QPushButton* TfrmBaseToolbar::MakeButton(const QString& name, const QString& caption) {
    auto* button = new ToolbarButton(caption);
    button->setObjectName(name);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

QFrame* TfrmBaseToolbar::AddButtonPanel(const QString& name, const QList<QPushButton*>& buttons) {
    auto* panel = new QFrame(pnlToolbar);
    panel->setObjectName(name);
    auto* layout = new QHBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (QPushButton* b : buttons)
        layout->addWidget(b);
    static_cast<QHBoxLayout*>(pnlToolbar->layout())->addWidget(panel);
    return panel;
}

QAction* TfrmBaseToolbar::AddShortcut(const QString& name, const QString& caption, const QKeySequence& key,
                                      QPushButton* button, QFrame* panel) {
    QAction* item = mnuSysKey->addAction(caption);
    item->setObjectName(name);
    item->setShortcut(key);
    // A window docked in the main window is the only one shown there; an editor is a window of its own.
    item->setShortcutContext(Qt::WindowShortcut);
    addAction(item); // the menu itself is never shown; the window carries the shortcuts
    Q_UNUSED(panel); // it holds the button: a button shown to the window has its panel shown
    shortcutTargets_[item].append(button);
    connect(item, &QAction::triggered, this, [this, item] { ClickShortcutTarget(item); });
    return item;
}

void TfrmBaseToolbar::ClickShortcutTarget(QAction* item) {
    // Esc on a line holding what the clerk entered is about that line: asked first, the record stays.
    if (item == miCancel)
        if (db::ClientDataSet* lines = EditedLines(QApplication::focusWidget())) {
            if (ShowYesNoBox(kDiscardLineQuestion))
                Guarded([lines] { lines->cancel(); });
            return;
        }
    for (const QPointer<QPushButton>& target : shortcutTargets_[item])
        if (target && target->isVisibleTo(this) && target->isEnabled()) {
            target->click();
            return;
        }
}

bool TfrmBaseToolbar::ControlTakesKey(QWidget* focus, const QKeyEvent& key) const {
    // An open list, menu or calendar takes every key until it is closed.
    if (QApplication::activePopupWidget())
        return true;
    if (key.key() != Qt::Key_Escape || key.modifiers() != Qt::NoModifier)
        return false;
    // (An open cell editor claims Esc itself.) A line grid whose line is being edited with nothing
    // entered yet drops that line; a line that holds input is the 取消 key's to ask about.
    const db::ClientDataSet* lines = LinesOf(focus);
    return lines && lines->isEditing() && !lines->modified();
}

db::ClientDataSet* TfrmBaseToolbar::LinesOf(QWidget* focus) const {
    const db::ClientDataSet* record = RecordDataSet();
    for (QWidget* w = focus; w && w != this; w = w->parentWidget())
        if (const auto* grid = qobject_cast<grid::DBGrid*>(w)) {
            // A grid of the record itself has no lines of its own.
            db::ClientDataSet* ds = grid->dataSource() ? grid->dataSource()->dataSet() : nullptr;
            return ds != record ? ds : nullptr;
        }
    return nullptr;
}

db::ClientDataSet* TfrmBaseToolbar::EditedLines(QWidget* focus) const {
    db::ClientDataSet* lines = focus && (focus == this || isAncestorOf(focus)) ? LinesOf(focus) : nullptr;
    return lines && lines->modified() ? lines : nullptr;
}

void TfrmBaseToolbar::AddShortcutTarget(QAction* item, QPushButton* button) {
    shortcutTargets_[item].append(button);
}

void TfrmBaseToolbar::showEvent(QShowEvent* event) {
    TfrmBaseForm::showEvent(event);
    const QWidget* focus = QApplication::focusWidget();
    if (focus && (focus == this || isAncestorOf(focus)))
        return;
    // The window itself holds the focus when none of its controls had it; its prompts stay shown.
    QWidget* last = focusWidget();
    if (last && isAncestorOf(last) && CanFocus(last))
        last->setFocus(Qt::OtherFocusReason);
    else
        setFocus(Qt::OtherFocusReason);
}

void TfrmBaseToolbar::BindButton(QPushButton* button, const std::function<void()>& handler) {
    connect(button, &QPushButton::clicked, this, [this, handler] { Guarded(handler); });
}

void TfrmBaseToolbar::Guarded(const std::function<void()>& handler) {
    try {
        CommitOpenCells();
        handler();
    } catch (const db::Abort&) {
        // vetoes and failed saves have said what they had to say
    } catch (const db::Error& e) {
        ReportDatabaseError(e, ErrorConnection());
    } catch (const std::exception& e) {
        ShowWarningBox(QString::fromUtf8(e.what()));
    }
    // What the command's transactions held back is shown now, over the state it left.
    ShowHeldMessages();
}

void TfrmBaseToolbar::CommitOpenCells() {
    if (committingCells_)
        return;
    QScopedValueRollback<bool> committing(committingCells_, true);
    const QList<grid::DBGrid*> grids = findChildren<grid::DBGrid*>();
    for (grid::DBGrid* grid : grids) {
        if (!grid->isEditorOpen())
            continue;
        // A record being edited (here or in a window embedded here) has its own way: its save, its
        // lines' posts and moves ask the cells, and 取消 or a deleted line drops what they hold.
        const TfrmBaseToolbar* owner = nullptr;
        for (QWidget* w = grid->parentWidget(); w && !owner; w = w->parentWidget())
            owner = qobject_cast<TfrmBaseToolbar*>(w);
        if (owner && owner->EditMode != emBrowse)
            continue;
        grid->commitEditor();
    }
}

db::Connection* TfrmBaseToolbar::ErrorConnection() const {
    return Connection ? Connection : GetConnection();
}

void TfrmBaseToolbar::ShowGridError(const QString& message) {
    ReportDatabaseErrorText(message, ErrorConnection());
}

QString TfrmBaseToolbar::EditModeName(quint8 mode) {
    static const char* const names[] = {"浏览", "新增", "复制", "修改", "定位"};
    return mode < 5 ? QString::fromUtf8(names[mode]) : QString();
}

void TfrmBaseToolbar::SetEditMode(quint8 mode) {
    if (mode == EditMode)
        return;
    EditMode = mode;
    ApplyRights();
}

void TfrmBaseToolbar::SetConnection(db::Connection* connection) {
    if (connection == Connection)
        return;
    Connection = connection;
    ApplyRights();
}

void TfrmBaseToolbar::SetWorkFlowVisible(bool value) {
    WorkFlowVisible = value;
    pnlBtnWorkFlow->setVisible(value);
}

void TfrmBaseToolbar::SetAttachVisible(bool value) {
    AttachVisible = value;
    pnlBtnAttach->setVisible(value);
}

void TfrmBaseToolbar::SetDataModule(TdmlBaseDataModule* dataModule) {
    if (dataModule != DataModule) {
        DataModule = dataModule;
        if (DataModule) {
            // A data module made before its window took it hands its refusals to this window.
            if (!DataModule->MessageForm)
                DataModule->MessageForm = this;
            SetConnection(GetConnection());
            DataModule->SetConnection(GetConnection());
            NavLink->SetDataSource(DataModule->dsData);
            UpdateButtons(NavLink);
        } else {
            NavLink->SetDataSource(nullptr);
            UpdateButtons(nullptr);
        }
    }
    ApplyRights();
}

int TfrmBaseToolbar::StateOf(TNavDataLink* link) {
    if (!link || !link->Active())
        return sbNoData;
    const db::ClientDataSet* ds = link->DataSet();
    int state = 0;
    if (ds->eof())
        state |= sbEof;
    if (ds->bof())
        state |= sbBof;
    if (ds->eof() && ds->bof())
        state |= sbEmpty;
    // A data set marks itself unmodifiable with the property "readOnly".
    if (ds->property("readOnly").toBool())
        state |= sbReadOnly;
    state |= link->Editing() ? sbEditing : sbBrowsing;
    return state;
}

void TfrmBaseToolbar::EnableByMask(QPushButton* button, int state, int mask) {
    button->setEnabled((state & mask) == 0);
}

void TfrmBaseToolbar::UpdateButtons(TNavDataLink* link) {
    buttonState_ = StateOf(link);
    EnableByMask(btnNew, buttonState_, maskNew);
    EnableByMask(btnCopy, buttonState_, maskNew);
    EnableByMask(btnDelete, buttonState_, maskDelete);
    EnableByMask(btnEdit, buttonState_, maskEdit);
    EnableByMask(btnSave, buttonState_, maskSave);
    EnableByMask(btnCancel, buttonState_, maskCancel);
    EnableByMask(btnQuery, buttonState_, maskQuery);
    ApplyRights();
}

void TfrmBaseToolbar::ApplyRights() {
    TfrmBaseForm::ApplyRights();
    if (!CanInsert) {
        btnNew->setEnabled(false);
        btnCopy->setEnabled(false);
    }
    if (!CanEdit)
        btnEdit->setEnabled(false);
    if (!CanDelete)
        btnDelete->setEnabled(false);
    const bool print = CanPrint && EditMode == emBrowse;
    btnPrint->setEnabled(print);
    btnPreview->setEnabled(print);
    for (const DocumentCommand& command : std::as_const(documentCommands_))
        EnableDocumentCommand(command);
}

void TfrmBaseToolbar::AddDocumentCommand(QPushButton* button, std::function<bool()> allowed) {
    auto same = [button](const DocumentCommand& c) { return c.button == button; };
    auto it = std::find_if(documentCommands_.begin(), documentCommands_.end(), same);
    if (it == documentCommands_.end()) {
        documentCommands_.append(DocumentCommand{button, {}});
        it = std::prev(documentCommands_.end());
    }
    it->allowed = std::move(allowed);
    EnableDocumentCommand(*it);
}

void TfrmBaseToolbar::EnableDocumentCommand(const DocumentCommand& command) const {
    if (!command.button)
        return;
    const bool browsed = EditMode == emBrowse && DocumentShown() && !NavLink->Editing();
    command.button->setEnabled(browsed && (!command.allowed || command.allowed()));
}

bool TfrmBaseToolbar::DocumentShown() const {
    // The link's data set: it forgets a data set as soon as that goes, also while a data module
    // the window owns is being destroyed.
    const db::ClientDataSet* ds = NavLink ? NavLink->DataSet() : nullptr;
    return ds && ds->active() && !ds->isEmpty();
}

void TfrmBaseToolbar::DataStateChanged() {
    TfrmBaseForm::DataStateChanged();
    if (NavLink)
        UpdateButtons(NavLink);
}

void TfrmBaseToolbar::SetRightsAndParams(const QString& rights, const QString& params) {
    TfrmBaseForm::SetRightsAndParams(rights, params);
    if (NavLink)
        UpdateButtons(NavLink);
}

void TfrmBaseToolbar::Initialise() {
    TfrmBaseForm::Initialise();
    // A button of the window's own bar that carries a toolbar key (查找(F5) or 统计(F5) beside
    // 查询(F5)) takes the key: two shortcuts on one key would make Qt fire neither. The toolbar's
    // button then no longer names the key: one key, one command.
    const QList<QAbstractButton*> buttons = findChildren<QAbstractButton*>();
    for (QAction* item : mnuSysKey->actions()) {
        if (item->shortcut().isEmpty())
            continue;
        for (const QAbstractButton* b : buttons)
            if (b->shortcut() == item->shortcut()) {
                const QString named = QStringLiteral("(%1)").arg(item->shortcut().toString());
                for (const QPointer<QPushButton>& target : std::as_const(shortcutTargets_[item]))
                    if (target)
                        target->setText(target->text().remove(named));
                item->setShortcut({});
                break;
            }
    }
    for (const QString& line : LinkedModules) {
        const int eq = line.indexOf(QLatin1Char('='));
        const QString name = eq < 0 ? line : line.left(eq);
        QAction* item = mnuLinkModule->addAction(eq < 0 ? QString() : line.mid(eq + 1));
        bool ok = false;
        const int id = name.trimmed().toInt(&ok);
        item->setData(ok ? id : -1);
    }
}

void TfrmBaseToolbar::DoAction(int code) {
    db::ClientDataSet* ds = NavLink ? NavLink->DataSet() : nullptr;
    if (!ds || !ds->active())
        return;
    switch (code) {
    case naPrior:
        ds->prior();
        break;
    case naNext:
        ds->next();
        break;
    case naAppend:
        ds->append();
        break;
    case naDelete:
        ds->remove();
        break;
    case naEdit:
        ds->edit();
        break;
    case naPost:
        ds->post();
        break;
    case naCancel:
        ds->cancel();
        break;
    case naRefresh:
        ds->refresh();
        break;
    default:
        break;
    }
}

void TfrmBaseToolbar::btnNewClick() {
    if (DataModule)
        DataModule->Copying = false;
    DoAction(naAppend);
    SetEditMode(emNew);
}

void TfrmBaseToolbar::btnCopyClick() {
    if (DataModule)
        DataModule->Copying = true;
    DoAction(naAppend);
    SetEditMode(emCopy);
}

void TfrmBaseToolbar::btnEditClick() {
    DoAction(naEdit);
    SetEditMode(emEdit);
}

void TfrmBaseToolbar::btnDeleteClick() {
    if (ShowYesNoBox(kDeleteQuestion))
        DoAction(naDelete);
}

void TfrmBaseToolbar::btnSaveClick() {
    DoAction(naPost);
    const quint8 before = EditMode;
    SetEditMode(emBrowse);
    if (SaveAndNew && before == emNew)
        btnNewClick();
}

void TfrmBaseToolbar::btnCancelClick() {
    // A click or a key struck by mistake throws nothing entered away unasked.
    if (!cancelAgreed_ && !ConfirmDiscardEdit())
        throw db::Abort();
    DoAction(naCancel);
    SetEditMode(emBrowse);
}

void TfrmBaseToolbar::btnQueryClick() {
    if (CanQuery())
        Query(0);
}

void TfrmBaseToolbar::btnExitClick() {
    close();
}

const db::ClientDataSet* TfrmBaseToolbar::RecordDataSet() const {
    return DataModule && DataModule->dsData ? DataModule->dsData->dataSet() : nullptr;
}

bool TfrmBaseToolbar::ConfirmDiscardEdit() {
    // What the user entered (TdmlBaseDataModule::HoldsInput), not the defaults of a new record.
    return !(DataModule && DataModule->HoldsInput()) || ShowYesNoBox(kDiscardQuestion);
}

bool TfrmBaseToolbar::FormCloseQuery() {
    const db::ClientDataSet* ds = RecordDataSet();
    if (!ds || !ds->isEditing())
        return true;
    if (!ShowYesNoBox(kDiscardQuestion))
        return false;
    const QScopedValueRollback agreed(cancelAgreed_, true);
    Guarded([this] { btnCancelClick(); });
    return true;
}

void TfrmBaseToolbar::closeEvent(QCloseEvent* event) {
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    TfrmBaseForm::closeEvent(event);
}

#include "moc_TfrmBaseToolbar.cpp"
