/*
 * Extends the list window with an editor page shown in place of the list inside the same page
 * control, whose tabs stay hidden so only code switches pages. Starting new or copy mode switches
 * to the editor, double-clicking a row opens it, and the editor's "返回列表" picture leads back unless
 * a row is still being edited. The editor's own save, save-and-new and cancel buttons follow the
 * toolbar's save and cancel buttons, which are hidden, and ApplyRights keeps them and the
 * list-only buttons in step with the shown page. newFromList_ remembers an editor opened by new or
 * copy so that cancelling it returns to the list.
 */
#include "TfrmBaseGridEdit.h"

#include "DBGrid.h"
#include "MessageBoxes.h"
#include "ModuleUtils.h"
#include "TSkinImage.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Shown when the user tries to go back to the list while the row is still in edit.
const QString kStillEditing =
    QStringLiteral("当前数据正处于“编辑”状态，请先保存数据或取消数据编辑，再返回数据列表！");

QFrame* makeEditPanel(const QString& name, QWidget* parent) {
    auto* panel = new QFrame(parent);
    panel->setObjectName(name);
    panel->setFrameShape(QFrame::NoFrame);
    return panel;
}

} // namespace

TfrmBaseGridEdit::TfrmBaseGridEdit(QWidget* owner) : TfrmBaseGrid(owner) {
    setObjectName(QStringLiteral("frmBaseGridEdit"));
    // The tag -1 stands as the constructor sets it; what the grid does with it is not shown.
    grdEdit->setTag(-1); // field errors go to the editor's controls
    pnlBtnQuery->show();
    // Saving and cancelling happen through the editor page's buttons, so the toolbar's are hidden.
    pnlBtnSave->hide();
    pnlBtnCancel->hide();

    // The page has no layout: pnlEditBG is placed by pagEditorResize, which the event filter calls
    // on each resize of the page.
    pagEditor = new QWidget;
    pagEditor->setObjectName(QStringLiteral("pagEditor"));
    pagEditor->installEventFilter(this);
    pnlEditBG = makeEditPanel(QStringLiteral("pnlEditBG"), pagEditor);
    auto* bg = new QVBoxLayout(pnlEditBG);
    bg->setContentsMargins(0, 0, 0, 0);
    bg->setSpacing(0);
    pnlEditor = makeEditPanel(QStringLiteral("pnlEditor"), pnlEditBG);
    pnlEditor->setStyleSheet(QStringLiteral("#pnlEditor { background: white; border: 1px solid #d0d0d0; }"));
    // A six-pixel gradient strip under the editor panel.
    imgShadow = new QLabel(pnlEditBG);
    imgShadow->setObjectName(QStringLiteral("imgShadow"));
    imgShadow->setFixedHeight(6);
    imgShadow->setStyleSheet(QStringLiteral("#imgShadow { background: qlineargradient(x1:0, y1:0, x2:0, "
                                            "y2:1, stop:0 #c8c8c8, stop:1 transparent); }"));
    bg->addWidget(pnlEditor, 1);
    bg->addWidget(imgShadow);

    // The editor's content scrolls when the page is lower or narrower than it needs.
    auto* editor = new QVBoxLayout(pnlEditor);
    editor->setContentsMargins(1, 1, 1, 1);
    scbEditor = new QScrollArea(pnlEditor);
    scbEditor->setObjectName(QStringLiteral("scbEditor"));
    scbEditor->setFrameShape(QFrame::NoFrame);
    // The content grows with the viewport but scrolls once the viewport is smaller than the
    // content needs.
    scbEditor->setWidgetResizable(true);
    scbEditor->viewport()->setAutoFillBackground(false);
    scbEditor->setStyleSheet(QStringLiteral("#scbEditor { background: transparent; }"));
    editor->addWidget(scbEditor);
    pnlEditorContent = makeEditPanel(QStringLiteral("pnlEditorContent"), pnlEditor);
    scbEditor->setWidget(pnlEditorContent);
    pnlEditorContent->setAutoFillBackground(false); // the editor's white shows through
    auto* content = new QVBoxLayout(pnlEditorContent);
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(0);

    pnlHeader = makeEditPanel(QStringLiteral("pnlHeader"), pnlEditorContent);
    auto* headerLayout = new QVBoxLayout(pnlHeader);
    headerLayout->setContentsMargins(0, 0, 0, 0);
    pnlTitle = makeEditPanel(QStringLiteral("pnlTitle"), pnlHeader);
    pnlTitle->setFixedHeight(40);
    auto* title = new QHBoxLayout(pnlTitle);
    title->setContentsMargins(12, 0, 12, 0);
    pnlCaption = makeEditPanel(QStringLiteral("pnlCaption"), pnlTitle);
    auto* caption = new QHBoxLayout(pnlCaption);
    caption->setContentsMargins(0, 0, 0, 0);
    imgList = new TSkinImage(pnlCaption);
    imgList->setObjectName(QStringLiteral("imgList"));
    imgList->setFixedSize(24, 24);
    LoadSkinImage(imgList, QStringLiteral("more"), TSkinImage::Glyph::None);
    imgList->setCursor(Qt::PointingHandCursor);
    lblModuleCaption = new QLabel(QStringLiteral("返回列表"), pnlCaption);
    lblModuleCaption->setObjectName(QStringLiteral("lblModuleCaption"));
    caption->addWidget(imgList);
    caption->addWidget(lblModuleCaption);
    pnlTitleToolbar = makeEditPanel(QStringLiteral("pnlTitleToolbar"), pnlTitle);
    auto* tools = new QHBoxLayout(pnlTitleToolbar);
    tools->setContentsMargins(0, 0, 0, 0);
    btnSave2 = MakeButton(QStringLiteral("btnSave2"), QStringLiteral("保存(F9)"));
    btnSaveAndRepeat = MakeButton(QStringLiteral("btnSaveAndRepeat"), QStringLiteral("保存并新增(F10)"));
    btnCancel2 = MakeButton(QStringLiteral("btnCancel2"), QStringLiteral("取消(Esc)"));
    for (QPushButton* b : {btnSave2, btnSaveAndRepeat, btnCancel2})
        tools->addWidget(b);
    title->addWidget(pnlCaption);
    title->addStretch(1);
    title->addWidget(pnlTitleToolbar);
    headerLayout->addWidget(pnlTitle);
    pnlBody = makeEditPanel(QStringLiteral("pnlBody"), pnlEditorContent);
    pnlEditorFooter = makeEditPanel(QStringLiteral("pnlEditorFooter"), pnlEditorContent);
    content->addWidget(pnlHeader);
    content->addWidget(pnlBody, 1);
    content->addWidget(pnlEditorFooter);

    // The editor is the second page; the list stays current, and the tab bar is hidden because
    // code alone switches pages.
    pgc->addTab(pagEditor, QString());
    pgc->tabBar()->hide();
    pgc->setCurrentWidget(pagEdit);

    connect(btnSave2, &QPushButton::clicked, this, [this] { Guarded([this] { btnSave2Click(); }); });
    connect(btnSaveAndRepeat, &QPushButton::clicked, this,
            [this] { Guarded([this] { btnSaveAndRepeatClick(); }); });
    connect(btnCancel2, &QPushButton::clicked, this, [this] { Guarded([this] { btnCancelClick(); }); });
    connect(imgList, &TSkinImage::clicked, this, [this] { imgListClick(); });
    connect(imgList, &TSkinImage::mouseEntered, this, [this] { imgList->SetCentered(true); });
    connect(imgList, &TSkinImage::mouseLeft, this, [this] { imgList->SetCentered(false); });
    connect(grdEdit, &grid::DBGrid::cellDoubleClicked, this,
            [this] { Guarded([this] { grdEditDblClick(); }); });
    // Every page switch updates the footer and the buttons through pgcPageChange.
    connect(pgc, &QTabWidget::currentChanged, this, [this] { pgcPageChange(); });

    // The toolbar's 保存 and 取消 are hidden: F9 and Esc click the editor page's own buttons.
    AddShortcutTarget(miSave, btnSave2);
    AddShortcutTarget(miCancel, btnCancel2);
    // F10 has no toolbar item; this window-wide action clicks the button only while it is visible,
    // i.e. on the editor page, and enabled.
    auto* saveAndRepeat = new QAction(this);
    saveAndRepeat->setObjectName(QStringLiteral("miSaveAndRepeat"));
    saveAndRepeat->setShortcut(Qt::Key_F10);
    saveAndRepeat->setShortcutContext(Qt::WindowShortcut);
    addAction(saveAndRepeat);
    connect(saveAndRepeat, &QAction::triggered, this, [this] {
        if (btnSaveAndRepeat->isVisible() && btnSaveAndRepeat->isEnabled())
            btnSaveAndRepeat->click();
    });
    // Now the call reaches this class's override, which the base constructors' calls could not.
    ApplyRights();
}

bool TfrmBaseGridEdit::EditorShown() const {
    return pgc->currentWidget() == pagEditor;
}

void TfrmBaseGridEdit::ApplyRights() {
    TfrmBaseGrid::ApplyRights();
    if (!pagEditor)
        return; // during construction
    // The editor's buttons copy the toolbar's enabled state that the base rights just set.
    btnSave2->setEnabled(btnSave->isEnabled());
    btnSaveAndRepeat->setEnabled(btnSave->isEnabled());
    btnCancel2->setEnabled(btnCancel->isEnabled());
    SetPanelReadOnly(pnlEditor, EditMode == emBrowse);
    if (EditMode != emBrowse && !EditorShown()) {
        // Records whether the editor was entered by new or copy, for btnCancelClick.
        newFromList_ = EditMode == emNew || EditMode == emCopy;
        // The re-entered call finds the editor shown, so the switch happens only once.
        pgc->setCurrentWidget(pagEditor); // runs ApplyRights again for the page
    }
    // On the editor page the list's column, export and query buttons are off; on the list, export
    // stays as the base rights left it.
    if (EditorShown()) {
        btnColumn->setEnabled(false);
        btnExport->setEnabled(false);
        btnQuery->setEnabled(false);
    } else {
        btnColumn->setEnabled(true);
        btnQuery->setEnabled(true);
    }
}

void TfrmBaseGridEdit::btnSaveClick() {
    TfrmBaseGrid::btnSaveClick(); // a failed save ends here (db::Abort)
    // Reached only after a successful save, so a failed one keeps the flag.
    newFromList_ = false;
}

void TfrmBaseGridEdit::btnCancelClick() {
    // Read before the base cancel, so it reflects the mode the cancel is ending.
    const bool backToList = newFromList_ && (EditMode == emNew || EditMode == emCopy);
    TfrmBaseGrid::btnCancelClick();
    newFromList_ = false;
    if (backToList)
        pgc->setCurrentWidget(pagEdit);
}

void TfrmBaseGridEdit::btnSave2Click() {
    btnSave->click();
}

void TfrmBaseGridEdit::btnSaveAndRepeatClick() {
    // Save, then start the next new row.
    btnSave->click();
    btnNew->click();
}

void TfrmBaseGridEdit::grdEditDblClick() {
    const db::ClientDataSet* ds = grdEdit->dataSet();
    // Only a row to show opens the editor; an empty or closed data set stays on the list.
    if (ds && ds->active() && !ds->isEmpty())
        pgc->setCurrentWidget(pagEditor);
}

void TfrmBaseGridEdit::imgListClick() {
    if (EditMode != emBrowse) {
        ShowInfoBox(kStillEditing);
        return;
    }
    pgc->setCurrentWidget(pagEdit);
}

void TfrmBaseGridEdit::pgcPageChange() {
    // The list's footer is hidden on the editor page.
    pnlFooter->setVisible(!EditorShown());
    ApplyRights();
}

void TfrmBaseGridEdit::pagEditorResize() {
    // 20 pixels from the page's top and sides, 10 from its bottom: the editor ends inside the page.
    pnlEditBG->setGeometry(20, 20, pagEditor->width() - 40, pagEditor->height() - 30);
}

void TfrmBaseGridEdit::showEvent(QShowEvent* event) {
    TfrmBaseGrid::showEvent(event);
    // The base show may reveal the tab bar because there are two pages; it is hidden again
    // afterwards.
    pgc->tabBar()->hide();
}

void TfrmBaseGridEdit::resizeEvent(QResizeEvent* event) {
    TfrmBaseGrid::resizeEvent(event);
    pagEditorResize();
}

bool TfrmBaseGridEdit::eventFilter(QObject* watched, QEvent* event) {
    // Resizes of the editor page itself are followed here, besides the window's own resize.
    if (watched == pagEditor && event->type() == QEvent::Resize)
        pagEditorResize();
    return TfrmBaseGrid::eventFilter(watched, event);
}

#include "moc_TfrmBaseGridEdit.cpp"
