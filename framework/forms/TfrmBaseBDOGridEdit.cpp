/*
 * Builds a bill list and editor in one form: under the list a splitter carries read-only tabs of
 * the focused bill's lines, and the editor body carries a tab widget of editable line tabs. Each
 * editable tab made by AddDetailEditTab has its own toolbar, grid and expand switch and is kept in
 * DetailEditTabs, which ApplyRights walks to enable buttons and cells only outside emBrowse. All
 * expand switches share one footer: each records its state in a dynamic property and hides or
 * shows pnlEditorFooter. Entering a column of an editable grid opens its cell editor after the
 * move completes.
 */
#include "TfrmBaseBDOGridEdit.h"

#include "ClientDataSet.h"
#include "DBGrid.h"
#include "DBGridColumn.h"
#include "DetailTabs.h"
#include "MessageBoxes.h"
#include "ModuleUtils.h"
#include "TSkinImage.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString kBaseBDOGridEditExpandHint = QStringLiteral("展开表格明细，查看更多内容");
const QString kBaseBDOGridEditShrinkHint = QStringLiteral("表格收缩为正常大小");
// Name of the dynamic property holding each switch's own state, 0 or 1, since several tabs may
// each carry a switch.
const char* const kExpandTag = "Tag";

// A null grid gives a null data set, which AppendLine and DeleteLine treat as no lines.
db::ClientDataSet* linesOf(const grid::DBGrid* lines) {
    return lines ? lines->dataSet() : nullptr;
}

} // namespace

TfrmBaseBDOGridEdit::TfrmBaseBDOGridEdit(QWidget* owner) : TfrmBaseGridEdit(owner) {
    setObjectName(QStringLiteral("frmBaseBDOGridEdit"));
    grdEdit->setRowSelect(true);

    // The list page: the header rows above a splitter, the lines of the focused header below it.
    const TDetailTabs tabs = SplitListAndDetails(pagEdit, pnlEdit);
    Splitter1 = tabs.Splitter1;
    pgcDetail = tabs.pgcDetail;
    // With the name "Detail" the page, panel and grid are named pagDetail, pnlDetail and
    // grdDetail.
    grdDetail = AddDetailTab(QStringLiteral("Detail"), QStringLiteral("明细记录"));
    pagDetail = pgcDetail->widget(0);

    // The editor page: the editable lines fill the body between the header and the footer.
    pgcDetailEdit = new QTabWidget(pnlBody);
    pgcDetailEdit->setObjectName(QStringLiteral("pgcDetailEdit"));
    pnlBody->installEventFilter(this);
    // The buttons are left unconnected here because they are wired below to the virtual
    // btnNewRowClick and btnDeleteRowClick, which descendants can override; tabs added later
    // default to AppendLine and DeleteLine.
    const TDetailEditTab first = AddDetailEditTab(QStringLiteral("DetailEdit"), QStringLiteral("明细记录"),
                                                  QStringLiteral("插行"), QStringLiteral("删行"), false);
    pagDetailEdit = first.page;
    pnlDetailToolbar = first.toolbar;
    btnNewRow = first.btnNew;
    btnDeleteRow = first.btnDelete;
    imgExpand = first.imgExpand;
    grdDetailEdit = first.grid;
    btnNewRow->setObjectName(QStringLiteral("btnNewRow"));
    btnDeleteRow->setObjectName(QStringLiteral("btnDeleteRow"));
    connect(btnNewRow, &QPushButton::clicked, this, [this] { Guarded([this] { btnNewRowClick(); }); });
    connect(btnDeleteRow, &QPushButton::clicked, this, [this] { Guarded([this] { btnDeleteRowClick(); }); });
    pgcDetail->setCurrentWidget(pagDetail);
    pgcDetailEdit->setCurrentWidget(pagDetailEdit);
    ApplyRights();
}

grid::DBGrid* TfrmBaseBDOGridEdit::AddDetailTab(const QString& name, const QString& caption) {
    // Each object name is its prefix followed by name: "Lines" gives pagLines, pnlLines and
    // grdLines.
    grid::DBGrid* lines = ::AddDetailTab(pgcDetail, caption, QStringLiteral("pag") + name,
                                         QStringLiteral("pnl") + name, QStringLiteral("grd") + name);
    connect(lines, &grid::DBGrid::errorOccurred, this, &TfrmBaseBDOGridEdit::ShowGridError);
    return lines;
}

TfrmBaseBDOGridEdit::TDetailEditTab
TfrmBaseBDOGridEdit::AddDetailEditTab(const QString& name, const QString& caption, const QString& newCaption,
                                      const QString& deleteCaption, bool connectButtons) {
    TDetailEditTab tab;
    tab.page = new QWidget;
    tab.page->setObjectName(QStringLiteral("pag") + name);
    auto* pageLayout = new QVBoxLayout(tab.page);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->setSpacing(0);
    tab.toolbar = new QFrame(tab.page);
    // For "DetailEdit" the names come out as pnlDetailEditToolbar, imgDetailEditExpand,
    // btnNewDetailEdit, btnDeleteDetailEdit and grdDetailEdit.
    tab.toolbar->setObjectName(QStringLiteral("pnl") + name + QStringLiteral("Toolbar"));
    tab.imgExpand = new TSkinImage(tab.toolbar);
    tab.imgExpand->setObjectName(QStringLiteral("img") + name + QStringLiteral("Expand"));
    tab.imgExpand->setFixedSize(20, 20);
    LoadSkinImage(tab.imgExpand, QStringLiteral("Expand_Shrink"), TSkinImage::Glyph::Maximise);
    tab.imgExpand->setToolTip(kBaseBDOGridEditExpandHint);
    // Every switch starts in the normal state, matching the tooltip and glyph just set.
    tab.imgExpand->setProperty(kExpandTag, 0);
    tab.btnNew = new QPushButton(newCaption, tab.toolbar);
    tab.btnNew->setObjectName(QStringLiteral("btnNew") + name);
    tab.btnNew->setFocusPolicy(Qt::NoFocus);
    tab.btnDelete = new QPushButton(deleteCaption, tab.toolbar);
    tab.btnDelete->setObjectName(QStringLiteral("btnDelete") + name);
    tab.btnDelete->setFocusPolicy(Qt::NoFocus);
    auto* bar = new QHBoxLayout(tab.toolbar);
    bar->setContentsMargins(4, 2, 14, 2);
    bar->setSpacing(10);
    bar->addWidget(tab.btnNew);
    bar->addWidget(tab.btnDelete);
    bar->addStretch(1);
    bar->addWidget(tab.imgExpand);
    tab.grid = new grid::DBGrid(tab.page);
    tab.grid->setObjectName(QStringLiteral("grd") + name);
    tab.grid->setFooterRowCount(1);
    pageLayout->addWidget(tab.toolbar);
    pageLayout->addWidget(tab.grid, 1);
    pgcDetailEdit->addTab(tab.page, caption);
    // A single tab needs no tab header.
    pgcDetailEdit->tabBar()->setVisible(pgcDetailEdit->count() > 1);

    TSkinImage* image = tab.imgExpand;
    grid::DBGrid* lines = tab.grid;
    // The switch is captured so the handler knows whose state to flip.
    connect(image, &TSkinImage::clicked, this, [this, image] { imgExpandClick(image); });
    connect(lines, &grid::DBGrid::errorOccurred, this, &TfrmBaseBDOGridEdit::ShowGridError);
    connect(lines->view()->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this, lines](const QModelIndex& current, const QModelIndex& previous) {
                // Only a change of column counts: moving up or down in the same column leaves the
                // editor alone.
                if (current.column() != previous.column())
                    grdDetailEditColEnter(lines);
            });
    if (connectButtons) {
        connect(tab.btnNew, &QPushButton::clicked, this,
                [this, lines] { Guarded([this, lines] { AppendLine(lines); }); });
        connect(tab.btnDelete, &QPushButton::clicked, this,
                [this, lines] { Guarded([this, lines] { DeleteLine(lines); }); });
    }
    // The tab is stored before ApplyRights so its new buttons and grid get the current mode at
    // once.
    DetailEditTabs.push_back(tab);
    ApplyRights();
    return tab;
}

void TfrmBaseBDOGridEdit::ApplyRights() {
    // Runs on each added tab and on mode changes, so every editable tab follows EditMode;
    // grdDetail under the list stays read-only in every mode.
    TfrmBaseGridEdit::ApplyRights();
    // Row buttons and cells of the lines work only while a bill is being edited.
    for (const TDetailEditTab& tab : DetailEditTabs) {
        tab.btnNew->setEnabled(EditMode != emBrowse);
        tab.btnDelete->setEnabled(EditMode != emBrowse);
        tab.grid->setReadOnly(EditMode == emBrowse);
    }
    if (grdDetail)
        grdDetail->setReadOnly(true);
}

void TfrmBaseBDOGridEdit::AppendLine(grid::DBGrid* lines) {
    db::ClientDataSet* ds = linesOf(lines);
    if (!ds || !ds->active())
        return;
    ds->append();
    lines->focusColumn(QString(), true);
}

void TfrmBaseBDOGridEdit::DeleteLine(grid::DBGrid* lines) {
    db::ClientDataSet* ds = linesOf(lines);
    if (!ds || !ds->active() || ds->isEmpty())
        return;
    ds->remove();
}

void TfrmBaseBDOGridEdit::btnNewRowClick() {
    AppendLine(grdDetailEdit);
}

void TfrmBaseBDOGridEdit::btnDeleteRowClick() {
    DeleteLine(grdDetailEdit);
}

int TfrmBaseBDOGridEdit::ExpandState(const TSkinImage* image) {
    return image ? image->property(kExpandTag).toInt() : 0;
}

void TfrmBaseBDOGridEdit::imgExpandClick(TSkinImage* image) {
    // The switches share one footer. Example: tab A's switch hides the footer and goes to 1; tab
    // B's switch, still 0, then finds the footer hidden and returns unchanged; only A's switch, at
    // 1, shows the footer again and returns A to 0.
    if (ExpandState(image) == 0) {
        if (pnlEditorFooter->isHidden())
            return;
        pnlEditorFooter->hide();
        image->SetCentered(true);
        image->setToolTip(kBaseBDOGridEditShrinkHint);
        image->setProperty(kExpandTag, 1);
    } else {
        pnlEditorFooter->show();
        image->SetCentered(false);
        image->setToolTip(kBaseBDOGridEditExpandHint);
        image->setProperty(kExpandTag, 0);
    }
}

void TfrmBaseBDOGridEdit::grdDetailEditColEnter(grid::DBGrid* lines) {
    // Browsing or a read-only grid commits any open cell editor, so no cell stays in edit.
    if (lines->isReadOnly() || EditMode == emBrowse) {
        if (lines->isEditorOpen())
            lines->commitEditor();
        return;
    }
    const grid::DBGridColumn* column = lines->selectedColumn();
    if (!column || column->isReadOnly())
        return;
    const QString field = column->fieldName();
    // Opened after the move has finished, so the editor belongs to the entered cell.
    QTimer::singleShot(0, lines, [lines, field] {
        if (!lines->isReadOnly() && lines->selectedField() == field && !lines->isEditorOpen())
            lines->focusColumn(field, true);
    });
}

void TfrmBaseBDOGridEdit::pnlBodyResize() {
    // Leaves 20 pixels left and right and 5 top and bottom: an 800 by 400 body gives the tabs 760
    // by 390 at (20, 5); qMax keeps a body under 40 wide from giving a negative width.
    pgcDetailEdit->setGeometry(20, 5, qMax(0, pnlBody->width() - 40), qMax(0, pnlBody->height() - 10));
}

bool TfrmBaseBDOGridEdit::eventFilter(QObject* watched, QEvent* event) {
    if (watched == pnlBody && event->type() == QEvent::Resize)
        pnlBodyResize();
    // Resize events are passed on after the tabs are placed.
    return TfrmBaseGridEdit::eventFilter(watched, event);
}

#include "moc_TfrmBaseBDOGridEdit.cpp"
