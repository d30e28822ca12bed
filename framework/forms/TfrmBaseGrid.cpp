/*
 * Builds the list window's layout under the toolbar and wires it to the data module: a header
 * strip with the caption, a condition area whose filters wrap in a FlowLayout, a page control
 * holding grdEdit, and a footer. SetDataModule binds the grid to the module's dsData and chains an
 * after-scroll handler into its data set, which the destructor or the next chaining puts back. The
 * query dialog is made at the first query and kept, so its conditions survive between queries.
 * Export freezes the rows while the file is written, and preview builds a report from the visible
 * data columns and keeps the engine for a later reprint.
 */
#include "TfrmBaseGrid.h"

#include "CardControls.h"
#include "ClientDataSetSource.h"
#include "ColumnSchemeFile.h"
#include "Connection.h"
#include "ControlsFrozen.h"
#include "DBGrid.h"
#include "DBGridColumn.h"
#include "DBGridColumns.h"
#include "ExportExcelUtils.h"
#include "FileDialogs.h"
#include "FlowLayout.h"
#include "FormStyle.h"
#include "GridColumnScheme.h"
#include "GridReport.h"
#include "IModuleForm.h"
#include "MessageBoxes.h"
#include "ModuleUtils.h"
#include "ReportEngine.h"
#include "TPeriodBox.h"
#include "TSearchEdit.h"
#include "TSkinImage.h"
#include "TdlgGridColumnSet.h"
#include "TdlgQueryCondition.h"
#include "TdmlBaseDataModule.h"

#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <optional>

namespace {

// Integer colour values that PlatformColor turns into QColor for the style sheets of the condition
// area and the grid.
constexpr int kConditionColor = 16710908;
constexpr int kFixedColor = 15790320;
constexpr int kSelectionColor = 16772065;
constexpr int kSelectionFontColor = 6567720;

// Shown after a successful export, followed directly by the chosen file name.
const QString kExportDone = QStringLiteral("数据导出成功，文件保存在：");

// The object name matters: style sheets select panels by it (#pnlCondition).
QFrame* makePanel(const QString& name, QWidget* parent) {
    auto* panel = new QFrame(parent);
    panel->setObjectName(name);
    return panel;
}

// Text and any kind not listed become None; a text footer's wording is copied separately in
// BuildGridReport.
report::GridColumn::Footer toReportFooter(grid::FooterKind kind) {
    switch (kind) {
    case grid::FooterKind::Sum:
        return report::GridColumn::Footer::Sum;
    case grid::FooterKind::Count:
        return report::GridColumn::Footer::Count;
    case grid::FooterKind::Avg:
        return report::GridColumn::Footer::Avg;
    case grid::FooterKind::Min:
        return report::GridColumn::Footer::Min;
    case grid::FooterKind::Max:
        return report::GridColumn::Footer::Max;
    default:
        return report::GridColumn::Footer::None;
    }
}

// Restores the data set's row and bound controls after an export, also when it fails.
class FrozenRows {
public:
    // A null data set makes the guard do nothing, here and in the destructor.
    explicit FrozenRows(db::ClientDataSet* ds) : ds_(ds) {
        if (!ds_)
            return;
        row_ = ds_->row();
        // Held in an optional so it exists only with a data set; members are destroyed after the
        // destructor body, so the row moves back while the controls are still frozen.
        frozen_.emplace(*ds_);
    }
    // The row comes back first; the controls are switched on again after it (frozen_).
    ~FrozenRows() {
        if (!ds_)
            return;
        try {
            // The saved row is used only if the set is still open and the row still exists: a
            // saved row 5 with only 3 records left means no move.
            if (ds_->active() && row_ >= 0 && row_ < ds_->recordCount() && ds_->row() != row_)
                ds_->moveTo(row_);
        } catch (...) {
            // the controls must come back whatever the move says
        }
    }
    // One guard per scope: a copy would move the row back a second time.
    FrozenRows(const FrozenRows&) = delete;
    FrozenRows& operator=(const FrozenRows&) = delete;

private:
    db::ClientDataSet* ds_;
    int row_ = -1;
    std::optional<db::ControlsFrozen> frozen_;
};

} // namespace

// Uses members the toolbar base has already made (MainLayout, MakeButton, btnPreview, mnuPrint,
// miPrintView, miReportDefine, mnuLinkModule), so it must run after that base's constructor.
TfrmBaseGrid::TfrmBaseGrid(QWidget* owner) : TfrmBaseToolbar(owner) {
    setObjectName(QStringLiteral("frmBaseGrid"));
    setWindowTitle(QStringLiteral("Grid编辑模板"));
    resize(900, 560);

    // Header strip above the toolbar.
    RzPanel2 = makePanel(QStringLiteral("RzPanel2"), this);
    RzPanel2->setFixedHeight(34);
    auto* header = new QHBoxLayout(RzPanel2);
    header->setContentsMargins(12, 0, 14, 0);
    lblCaption = new QLabel(RzPanel2);
    lblCaption->setObjectName(QStringLiteral("lblCaption"));
    QFont captionFont = lblCaption->font();
    captionFont.setBold(true);
    captionFont.setPointSize(captionFont.pointSize() + 2);
    lblCaption->setFont(captionFont);
    btnLinkModule = new QPushButton(QStringLiteral("相关功能"), RzPanel2);
    btnLinkModule->setObjectName(QStringLiteral("btnLinkModule"));
    // No focus, so pressing it leaves the keyboard focus in the grid.
    btnLinkModule->setFocusPolicy(Qt::NoFocus);
    btnLinkModule->setMenu(mnuLinkModule);
    header->addWidget(lblCaption);
    header->addStretch(1);
    header->addWidget(btnLinkModule);
    // Index 0 puts the strip above the toolbar already in MainLayout.
    MainLayout->insertWidget(0, RzPanel2);

    // Export and column groups in the toolbar, before its trailing stretch.
    btnExport = MakeButton(QStringLiteral("btnExport"), QStringLiteral("数据导出"));
    pnlBtnExport = AddButtonPanel(QStringLiteral("pnlBtnExport"), {btnExport});
    InsertToolbarPanel(pnlBtnExport);
    btnColumn = MakeButton(QStringLiteral("btnColumn"), QStringLiteral("栏目设置"));
    pnlBtnColumn = AddButtonPanel(QStringLiteral("pnlBtnColumn"), {btnColumn});
    InsertToolbarPanel(pnlBtnColumn);
    connect(btnExport, &QPushButton::clicked, this, [this] { Guarded([this] { btnExportClick(); }); });
    connect(btnColumn, &QPushButton::clicked, this, [this] { Guarded([this] { btnColumnClick(); }); });
    connect(btnPreview, &QPushButton::clicked, this, [this] { Guarded([this] { btnPreviewClick(); }); });
    // The print button opens mnuPrint, whose print-view entry reprints the kept report.
    btnPrint->setMenu(mnuPrint);
    connect(miPrintView, &QAction::triggered, this, [this] { Guarded([this] { miPrintViewClick(); }); });
    // There is no report designer; templates are edited as files (report/FORMAT.md).
    miReportDefine->setVisible(false);

    // Client area: condition area, the page control with the grid, footer.
    pnlClient = makePanel(QStringLiteral("pnlClient"), this);
    auto* clientLayout = new QVBoxLayout(pnlClient);
    clientLayout->setContentsMargins(0, 0, 0, 0);
    pnlEditArea = makePanel(QStringLiteral("pnlEditArea"), pnlClient);
    clientLayout->addWidget(pnlEditArea);
    auto* area = new QVBoxLayout(pnlEditArea);
    area->setContentsMargins(0, 0, 0, 0);
    area->setSpacing(0);

    pnlCondition = makePanel(QStringLiteral("pnlCondition"), pnlEditArea);
    // The id selector colours only this panel, not the labels and boxes placed inside it.
    pnlCondition->setStyleSheet(
        QStringLiteral("#pnlCondition { background: %1; }").arg(PlatformColor(kConditionColor).name()));
    auto* condition = new QVBoxLayout(pnlCondition);
    condition->setContentsMargins(0, 0, 0, 0);
    condition->setSpacing(0);
    pnlConditionTitle = makePanel(QStringLiteral("pnlConditionTitle"), pnlCondition);
    pnlConditionTitle->setFixedHeight(26);
    auto* titleLayout = new QHBoxLayout(pnlConditionTitle);
    titleLayout->setContentsMargins(10, 0, 36 - 20, 0);
    auto* lblCondition = new QLabel(QStringLiteral("筛选条件"), pnlConditionTitle);
    lblCondition->setObjectName(QStringLiteral("lblConditionTitle"));
    btnExpand = new TSkinImage(pnlConditionTitle);
    btnExpand->setObjectName(QStringLiteral("btnExpand"));
    btnExpand->setFixedSize(20, 20);
    // The skin picture "expand", with the Maximise glyph as the fallback named in the call.
    LoadSkinImage(btnExpand, QStringLiteral("expand"), TSkinImage::Glyph::Maximise);
    // The expanded look; btnExpandClick turns it off on collapse and back on on expand.
    btnExpand->SetCentered(true);
    connect(btnExpand, &TSkinImage::clicked, this, [this] { btnExpandClick(); });
    titleLayout->addWidget(lblCondition);
    titleLayout->addStretch(1);
    titleLayout->addWidget(btnExpand);
    pnlConditionBody = makePanel(QStringLiteral("pnlConditionBody"), pnlCondition);
    ConditionLayout = new FlowLayout(pnlConditionBody);
    ConditionLayout->setContentsMargins(10, 4, 10, 8);
    ConditionLayout->setSpacing(6);
    // The layout ends with a stretch; AddCondition inserts every filter before it.
    ConditionLayout->addStretch(1);
    condition->addWidget(pnlConditionTitle);
    condition->addWidget(pnlConditionBody);
    area->addWidget(pnlCondition);

    pnlEditEx = makePanel(QStringLiteral("pnlEditEx"), pnlEditArea);
    auto* editEx = new QVBoxLayout(pnlEditEx);
    editEx->setContentsMargins(0, 0, 0, 0);
    pgc = new QTabWidget(pnlEditEx);
    pgc->setObjectName(QStringLiteral("pgc"));
    pgc->setDocumentMode(true);
    pagEdit = new QWidget;
    pagEdit->setObjectName(QStringLiteral("pagEdit"));
    auto* page = new QVBoxLayout(pagEdit);
    page->setContentsMargins(0, 0, 0, 0);
    pnlEdit = makePanel(QStringLiteral("pnlEdit"), pagEdit);
    page->addWidget(pnlEdit);
    auto* edit = new QVBoxLayout(pnlEdit);
    edit->setContentsMargins(0, 0, 0, 0);
    grdEdit = new grid::DBGrid(pnlEdit);
    grdEdit->setObjectName(QStringLiteral("grdEdit"));
    edit->addWidget(grdEdit);
    // The list page has no tab text; with a single page UpdatePageTabs hides the tab bar anyway.
    pgc->addTab(pagEdit, QString());
    editEx->addWidget(pgc);
    // Stretch factor 1 gives the grid all height left over by the condition area and the footer.
    area->addWidget(pnlEditEx, 1);

    pnlFooter = makePanel(QStringLiteral("pnlFooter"), pnlEditArea);
    area->addWidget(pnlFooter);
    MainLayout->addWidget(pnlClient, 1);

    // Grid colours: fixed cells, selection and its font, no focus rectangle.
    for (QTableView* view : {grdEdit->view(), grdEdit->frozenView()}) {
        view->setStyleSheet(
            QStringLiteral("QTableView { selection-background-color: %1; selection-color: %2; "
                           "outline: 0; } QHeaderView::section { background: %3; }")
                .arg(PlatformColor(kSelectionColor).name(), PlatformColor(kSelectionFontColor).name(),
                     PlatformColor(kFixedColor).name()));
    }
    connect(grdEdit, &grid::DBGrid::errorOccurred, this, &TfrmBaseGrid::ShowGridError);
    UpdatePageTabs();
    // During construction this call reaches TfrmBaseGrid::ApplyRights, not a descendant's
    // override; with no rights yet the grid is read-only in browse mode and export is disabled.
    ApplyRights();
}

// Gives the data set back its earlier handler so it never calls the lambda that captures this
// window; the QPointer is null if the data set is already gone.
TfrmBaseGrid::~TfrmBaseGrid() {
    if (scrollDataSet_)
        scrollDataSet_->afterScroll = std::move(PrevAfterScroll);
}

void TfrmBaseGrid::InsertToolbarPanel(QFrame* panel) {
    auto* bar = static_cast<QHBoxLayout*>(pnlToolbar->layout());
    // Removing first keeps the panel from being listed twice if it is already in the toolbar; with
    // [query, save, stretch] (count 3) it is then inserted at index 2.
    bar->removeWidget(panel);
    // The toolbar ends with a stretch: the group goes just before it.
    bar->insertWidget(bar->count() - 1, panel);
}

void TfrmBaseGrid::UpdatePageTabs() {
    pgc->tabBar()->setVisible(AlwaysShowTabs || pgc->count() > 1);
}

void TfrmBaseGrid::showEvent(QShowEvent* event) {
    // Refreshed at every show, so a title set after construction appears in the header strip.
    lblCaption->setText(windowTitle());
    UpdatePageTabs();
    TfrmBaseToolbar::showEvent(event);
}

void TfrmBaseGrid::AddCondition(QWidget* widget) {
    // With two filters and the closing stretch (count 3) the widget goes in at index 2, still
    // before the stretch.
    ConditionLayout->insertWidget(ConditionLayout->count() - 1, widget);
}

QLineEdit* TfrmBaseGrid::AddNumberBox(const QString& caption, const QString& name) {
    AddCondition(new QLabel(caption, pnlConditionBody));
    auto* box = new QLineEdit(pnlConditionBody);
    box->setObjectName(name);
    FitBillNumber(box);
    AddCondition(box);
    return box;
}

// The box is made before its label but added after it: the order of the AddCondition calls decides
// the position.
TPeriodBox* TfrmBaseGrid::AddPeriodBox(const QString& caption) {
    auto* box = new TPeriodBox(pnlConditionBody);
    AddCondition(new QLabel(caption, pnlConditionBody));
    AddCondition(box);
    return box;
}

TPeriodBox* TfrmBaseGrid::AddOrderDateBox(const QString& caption) {
    TPeriodBox* box = AddPeriodBox(caption);
    box->setObjectName(QStringLiteral("cbxOrderDate"));
    // activated fires only on the user's choice, not when code sets the index. ApplyPreset fills
    // the dates from the preset; "自定义" leaves the dates to the user and runs no query.
    connect(box->cbxPeriod, &QComboBox::activated, this, [this, box] {
        Guarded([this, box] {
            box->ApplyPreset();
            if (box->Preset() != QStringLiteral("自定义"))
                Query(0);
        });
    });
    return box;
}

TSearchEdit* TfrmBaseGrid::AddSearchBox(const QString& prompt) {
    auto* edit = new TSearchEdit(pnlConditionBody);
    edit->setObjectName(QStringLiteral("edtSearch"));
    edit->SetPrompt(prompt);
    AddCondition(edit);
    return edit;
}

// The caption is set before the base Initialise applies the rights; the stored column scheme is
// applied before FitNumberColumns runs on the resulting columns.
void TfrmBaseGrid::Initialise() {
    lblCaption->setText(windowTitle());
    TfrmBaseToolbar::Initialise();
    LoadColumnScheme();
    FitNumberColumns(grdEdit);
}

void TfrmBaseGrid::ApplyRights() {
    TfrmBaseToolbar::ApplyRights();
    if (!grdEdit)
        return; // during construction
    // The grid is editable in every mode but browse; export also needs browse mode besides the
    // export right.
    grdEdit->setReadOnly(EditMode == emBrowse);
    btnExport->setEnabled(CanExport && EditMode == emBrowse);
}

void TfrmBaseGrid::ShowMessage(quint8 kind, const QString& text) {
    // The base handles every notification first; only this one grid-state text also drops the
    // window to browse mode.
    TfrmBaseToolbar::ShowMessage(kind, text);
    if (kind == nkGridState && text == QLatin1String("GridReadOnlyAfterCancel"))
        SetEditMode(emBrowse);
}

void TfrmBaseGrid::SetDataModule(TdmlBaseDataModule* dataModule) {
    TfrmBaseToolbar::SetDataModule(dataModule);
    // Without a data module the grid is unbound; the after-scroll chain follows the new data set.
    grdEdit->setDataSource(DataModule ? DataModule->dsData : nullptr);
    ChainAfterScroll();
}

void TfrmBaseGrid::ChainAfterScroll() {
    // Unhooks the previously chained data set first, restoring its own handler, so calling this
    // again, even for the same data set, never wraps the window's handler twice or leaves one on
    // an old set.
    if (scrollDataSet_) {
        scrollDataSet_->afterScroll = std::move(PrevAfterScroll);
        PrevAfterScroll = nullptr;
        scrollDataSet_ = nullptr;
    }
    // Null when there is no module, no dsData or no data set behind it; then nothing is chained.
    db::ClientDataSet* ds = DataModule && DataModule->dsData ? DataModule->dsData->dataSet() : nullptr;
    if (!ds)
        return;
    scrollDataSet_ = ds;
    PrevAfterScroll = std::move(ds->afterScroll);
    // Moving off an unsaved row returns the list to browse mode.
    ds->afterScroll = [this](db::ClientDataSet& dataSet) {
        if (PrevAfterScroll)
            PrevAfterScroll(dataSet);
        if (EditMode != emBrowse && !dataSet.isEditing())
            SetEditMode(emBrowse);
    };
}

// The default hooks leave every field as the dialog proposes it.
void TfrmBaseGrid::OnQueryField(QString&, QString&, bool&, bool&, db::FieldType&) {}

void TfrmBaseGrid::OnQueryFieldValues(const QString&, QStringList&, QStringList&) {}

QueryCondition TfrmBaseGrid::GetQueryCondition() const {
    if (!QueryDialog)
        return QueryCondition::Literal(QStringLiteral("1<>1"));
    return QueryDialog->GetQueryCondition();
}

void TfrmBaseGrid::LoadColumnScheme() {
    // The scheme file is per function ID (Tag) and its section per window and grid object name;
    // without a file the grid keeps its built layout.
    const ColumnSchemeFile file(ColumnSchemeFile::PathFor(Tag));
    if (!file.Exists())
        return;
    ApplyColumnScheme(file, *grdEdit->columns(),
                      ColumnSchemeFile::SectionFor(objectName(), grdEdit->objectName()));
}

int TfrmBaseGrid::ExecDialog(QDialog* dialog) {
    // Default modal run; descendants or tests override it to answer without a dialog.
    return dialog->exec();
}

TdlgQueryCondition* TfrmBaseGrid::PrepareQueryDialog() {
    if (!QueryDialog) {
        QueryDialog = new TdlgQueryCondition(this);
        QueryDialog->setObjectName(QStringLiteral("QueryDialog"));
        // The hooks call the virtual members, so a descendant's overrides are reached.
        QueryDialog->OnQueryField = [this](QString& fieldName, QString& caption, bool& include,
                                           bool& isPickList, db::FieldType& dataType) {
            OnQueryField(fieldName, caption, include, isPickList, dataType);
        };
        QueryDialog->OnQueryFieldValues = [this](const QString& fieldName, QStringList& values,
                                                 QStringList& items) {
            OnQueryFieldValues(fieldName, values, items);
        };
        if (Connection)
            QueryDialog->SetDialect(Connection->dialect());
    }
    // Taken only while the dialog has none: the map is copied once, at the first opening with a
    // non-empty QueryFieldSql.
    if (!QueryFieldSql.IsEmpty() && !QueryDialog->FieldSql)
        QueryDialog->FieldSql = std::make_shared<const QueryFieldMap>(QueryFieldSql);
    // A report's data set has its fields once it has run: a dialog first opened before offers them
    // at the next opening.
    if (QueryDialog->FieldCount() == 0)
        QueryDialog->LoadFields(grdEdit);
    return QueryDialog;
}

void TfrmBaseGrid::btnQueryClick() {
    // A confirmed dialog runs mode 1, the query with GetQueryCondition(); a cancelled one runs
    // nothing.
    if (ExecDialog(PrepareQueryDialog()) == QDialog::Accepted)
        Query(1);
}

void TfrmBaseGrid::btnNewClick() {
    TfrmBaseToolbar::btnNewClick();
    // focusColumn is called with no field name once the base has started the new row.
    grdEdit->focusColumn(QString(), true);
}

void TfrmBaseGrid::btnEditClick() {
    // Read before the base starts editing, so the column the user was on keeps the focus in edit
    // mode.
    const QString field = grdEdit->selectedField();
    TfrmBaseToolbar::btnEditClick();
    grdEdit->focusColumn(field, true);
}

void TfrmBaseGrid::btnColumnClick() {
    // A new dialog at each click; the QPointer field shows it while it runs and turns null when it
    // is deleted after exec.
    auto* dialog = new TdlgGridColumnSet(this);
    ColumnSetDialog = dialog;
    dialog->FunctionID = Tag;
    dialog->WindowName = objectName();
    dialog->WindowCaption = windowTitle();
    dialog->LoadColumns(grdEdit);
    ExecDialog(dialog);
    delete dialog;
}

QString TfrmBaseGrid::ProposedFileBase() const {
    // For a caption "Orders" this gives "Orders_" followed by today's date as eight digits, year,
    // month, day.
    return windowTitle() + QLatin1Char('_') + QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
}

QString TfrmBaseGrid::ProposedExportName() const {
    return ProposedFileBase() + QStringLiteral(".xls");
}

QString TfrmBaseGrid::AskExportFile(const QString& proposed) {
    return files::chooseSaveFile(this, QString(), proposed, QStringLiteral("Excel文件 (*.xls)"));
}

void TfrmBaseGrid::btnExportClick() {
    // The save dialog starts in ExportFolder() with the proposed name; cancelling returns empty
    // and nothing happens.
    const QString fileName = AskExportFile(QDir(ExportFolder()).filePath(ProposedExportName()));
    if (fileName.isEmpty())
        return;
    bool written = false;
    {
        // The block ends the guard, putting back the row and the bound controls, before the
        // remembered folder and the message box.
        FrozenRows frozen(grdEdit->dataSet());
        written = ExportGridToExcel(grdEdit, fileName);
    }
    // A refused export (too many columns) has said so and wrote nothing.
    if (written) {
        RememberExportFolder(fileName);
        ShowInfoBox(kExportDone + fileName);
    }
}

bool TfrmBaseGrid::BuildGridReport(report::ReportEngine& engine) {
    QVector<report::GridColumn> columns;
    grid::DBGridColumns* gridColumns = grdEdit->columns();
    for (int i = 0; i < gridColumns->count(); ++i) {
        const grid::DBGridColumn* c = gridColumns->at(i);
        // The columns the export writes: action cells (操作, 退款, 停用) are no data.
        if (!c->isVisible() || c->isAction() || c->width() <= 0 || c->fieldName().isEmpty())
            continue;
        report::GridColumn column;
        column.title = c->titleCaption();
        column.width = c->width();
        column.field = c->fieldName();
        column.alignment = c->alignment();
        column.displayFormat = c->displayFormat();
        // Only the first footer row is taken, and only when the grid shows a footer row; otherwise
        // the column keeps its default footer.
        const grid::DBGridFooter footer = c->footer(0);
        if (grdEdit->footerRowCount() > 0) {
            column.footer = toReportFooter(footer.kind);
            if (footer.kind == grid::FooterKind::Text)
                column.footerText = footer.text;
            column.footerFormat = footer.displayFormat;
        }
        columns.append(column);
    }
    QString error;
    if (!report::GridReport::build(engine, columns,
                                   std::make_shared<report::ClientDataSetSource>(grdEdit->dataSet()),
                                   windowTitle(), QString(), &error)) {
        ShowInfoBox(error);
        return false;
    }
    // The engine's title is the proposed file base, caption plus date.
    engine.setTitle(ProposedFileBase());
    return true;
}

void TfrmBaseGrid::ShowReport(report::ReportEngine& engine) {
    engine.preview(this);
}

void TfrmBaseGrid::btnPreviewClick() {
    const QString name = report::GridReport::templateName();
    // Every preview loads the template into a fresh engine; frxReport is replaced only after a
    // successful build, so a failed preview keeps the report shown before.
    auto engine = std::make_unique<report::ReportEngine>();
    if (!engine->loadTemplate(name)) {
        ShowInfoBox(engine->errorText());
        return;
    }
    if (!BuildGridReport(*engine))
        return;
    frxReport = std::move(engine);
    ShowReport(*frxReport);
}

void TfrmBaseGrid::miPrintViewClick() {
    // Without a kept report the print view starts a full preview.
    if (!frxReport) {
        btnPreviewClick();
        return;
    }
    frxReport->prepare(); // the rows may have changed since
    ShowReport(*frxReport);
}

void TfrmBaseGrid::btnExpandClick() {
    // Updates are paused so the switch paints once, not panel by panel.
    pnlClient->setUpdatesEnabled(false);
    if (expandState_ == 0) {
        // The expanded height is kept here and in the title panel's "Tag" property.
        expandedHeight_ = pnlCondition->height();
        pnlConditionTitle->setProperty("Tag", expandedHeight_);
        pnlConditionBody->hide();
        // Just the title stays: a 26-pixel title gives a fixed height of 27.
        pnlCondition->setFixedHeight(pnlConditionTitle->height() + 1);
        btnExpand->SetCentered(false);
        expandState_ = 1;
    } else {
        pnlConditionBody->show();
        // setFixedHeight set both limits; resetting them lets the layout size the area again.
        pnlCondition->setMinimumHeight(0);
        pnlCondition->setMaximumHeight(QWIDGETSIZE_MAX);
        btnExpand->SetCentered(true);
        expandState_ = 0;
    }
    pnlClient->setUpdatesEnabled(true);
    pnlClient->update();
}

#include "moc_TfrmBaseGrid.cpp"
