/*
 * Builds a bill editor on top of the card editor: a tab page under the header content holds a line
 * grid with a toolbar of an expand switch and the 插行/删行 buttons. The lines reach the grid through
 * SetDetailSource, and the insert, delete and click handlers fetch the data set from that source
 * on every call, doing nothing when it has no open data set. The row buttons follow EditMode
 * through ApplyRights. A left press on either grid viewport goes through eventFilter to
 * grdDetailCellMouseClick, and the expand switch hides the header content so the lines take its
 * room.
 */
#include "TfrmBaseBDOEdit.h"

#include "BillPrinting.h"
#include "ClientDataSet.h"
#include "DBGrid.h"
#include "FormStyle.h"
#include "MessageBoxes.h"
#include "ModuleUtils.h"
#include "PickedLines.h"
#include "ReportEngine.h"
#include "TSkinImage.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Tooltips of the expand switch; imgExpandClick swaps them each time the state flips.
const QString kBaseBDOEditExpandHint = QStringLiteral("展开表格明细，查看更多内容");
const QString kBaseBDOEditShrinkHint = QStringLiteral("表格收缩为正常大小");

} // namespace

TfrmBaseBDOEdit::TfrmBaseBDOEdit(QWidget* owner) : TfrmBaseCardEdit(owner) {
    setObjectName(QStringLiteral("frmBaseBDOEdit"));
    // The header keeps its height whatever room the lines below take: 185 pixels, or more where its
    // rows need more, so that no box of a long header is squeezed.
    pnlContent->setMinimumHeight(185);
    pnlContent->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // A bill's state stamp sits at the header's right from the start.
    ReserveStampRoom();

    // pgc sits in pnlContextEx, the panel the card editor places between the header content and
    // the footer.
    pgc = new QTabWidget(pnlContextEx);
    pgc->setObjectName(QStringLiteral("pgc"));
    pagDetail = new QWidget;
    pagDetail->setObjectName(QStringLiteral("pagDetail"));
    pgc->addTab(pagDetail, QStringLiteral("明细记录"));
    pnlDetail = new QFrame(pagDetail);
    pnlDetail->setObjectName(QStringLiteral("pnlDetail"));
    auto* pageLayout = new QVBoxLayout(pagDetail);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->addWidget(pnlDetail);

    pnlDetailToolbar = new QFrame(pnlDetail);
    pnlDetailToolbar->setObjectName(QStringLiteral("pnlDetailToolbar"));
    imgExpand = new TSkinImage(pnlDetailToolbar);
    imgExpand->setObjectName(QStringLiteral("imgExpand"));
    imgExpand->setFixedSize(20, 20);
    LoadSkinImage(imgExpand, QStringLiteral("Expand_Shrink"), TSkinImage::Glyph::Maximise);
    imgExpand->setToolTip(kBaseBDOEditExpandHint);
    btnNewRow = new QPushButton(QStringLiteral("插行"), pnlDetailToolbar);
    btnNewRow->setObjectName(QStringLiteral("btnNewRow"));
    // Without focus the buttons leave the keyboard focus where it was, such as in the grid's cell,
    // when clicked.
    btnNewRow->setFocusPolicy(Qt::NoFocus);
    btnDeleteRow = new QPushButton(QStringLiteral("删行"), pnlDetailToolbar);
    btnDeleteRow->setObjectName(QStringLiteral("btnDeleteRow"));
    btnDeleteRow->setFocusPolicy(Qt::NoFocus);
    auto* detailBar = new QHBoxLayout(pnlDetailToolbar);
    detailBar->setContentsMargins(4, 2, 14, 2);
    detailBar->setSpacing(10);
    detailBar->addWidget(imgExpand);
    detailBar->addStretch(1);
    detailBar->addWidget(btnNewRow);
    detailBar->addWidget(btnDeleteRow);

    grdDetail = new grid::DBGrid(pnlDetail);
    grdDetail->setObjectName(QStringLiteral("grdDetail"));
    grdDetail->setFooterRowCount(1);
    // The scrolling view and the frozen columns' view each have their own viewport, so presses on
    // both must be watched to reach grdDetailCellMouseClick.
    grdDetail->view()->viewport()->installEventFilter(this);
    grdDetail->frozenView()->viewport()->installEventFilter(this);
    grdDetail->setStyleSheet(
        QStringLiteral("QTableView { gridline-color: %1; }").arg(PlatformColor(8092539).name()));
    auto* detailLayout = new QVBoxLayout(pnlDetail);
    detailLayout->setContentsMargins(0, 0, 0, 0);
    detailLayout->setSpacing(0);
    detailLayout->addWidget(pnlDetailToolbar);
    detailLayout->addWidget(grdDetail, 1);

    auto* exLayout = new QVBoxLayout(pnlContextEx);
    exLayout->setContentsMargins(0, 0, 0, 0);
    exLayout->addWidget(pgc);
    // The lines take the room below the header content.
    auto* editLayout = static_cast<QVBoxLayout*>(pnlEdit->layout());
    editLayout->setStretchFactor(pnlContent, 0);
    editLayout->setStretchFactor(pnlContextEx, 1);

    connect(btnNewRow, &QPushButton::clicked, this, [this] { Guarded([this] { btnNewRowClick(); }); });
    connect(btnDeleteRow, &QPushButton::clicked, this, [this] { Guarded([this] { btnDeleteRowClick(); }); });
    connect(imgExpand, &TSkinImage::clicked, this, [this] { imgExpandClick(); });
    connect(grdDetail, &grid::DBGrid::cellDoubleClicked, this,
            [this] { Guarded([this] { grdDetailDblClick(); }); });
    connect(grdDetail, &grid::DBGrid::errorOccurred, this, &TfrmBaseBDOEdit::ShowGridError);
    // Run once the buttons exist, so they start enabled or disabled for the current EditMode.
    ApplyRights();
}

// Runs the card editor's rights first, then enables both row buttons in every mode but emBrowse.
void TfrmBaseBDOEdit::ApplyRights() {
    TfrmBaseCardEdit::ApplyRights();
    if (!btnNewRow)
        return; // still being created
    btnNewRow->setEnabled(EditMode != emBrowse);
    btnDeleteRow->setEnabled(EditMode != emBrowse);
}

void TfrmBaseBDOEdit::SetDetailSource(db::DataSource* source) {
    // detailSource_ is a QPointer, so it turns null when the source object is destroyed and the
    // handlers then see no lines.
    detailSource_ = source;
    grdDetail->setDataSource(source);
}

void TfrmBaseBDOEdit::btnNewRowClick() {
    db::ClientDataSet* ds = detailSource_ ? detailSource_->dataSet() : nullptr;
    if (!ds || !ds->active())
        return;
    ds->append();
    // focusColumn gets an empty field name and true, as grdDetailCellMouseClick does for the first
    // line.
    grdDetail->focusColumn(QString(), true);
}

void TfrmBaseBDOEdit::NewRowThroughPicker(const std::function<void()>& pick) {
    db::ClientDataSet* ds = detailSource_ ? detailSource_->dataSet() : nullptr;
    if (ds)
        AppendLineThroughPicker(
            *ds, [this] { TfrmBaseBDOEdit::btnNewRowClick(); }, pick);
}

void TfrmBaseBDOEdit::btnDeleteRowClick() {
    db::ClientDataSet* ds = detailSource_ ? detailSource_->dataSet() : nullptr;
    // The empty check keeps remove from being called with no current row.
    if (!ds || !ds->active() || ds->isEmpty())
        return;
    ds->remove();
}

void TfrmBaseBDOEdit::grdDetailCellMouseClick() {
    db::ClientDataSet* ds = detailSource_ ? detailSource_->dataSet() : nullptr;
    if (EditMode == emBrowse || !ds || !ds->active())
        return;
    // Only a browsing, empty data set gets a row: once the first click has appended, the set is no
    // longer in Browse state, so a second click before posting adds nothing.
    if (ds->state() == db::DataSetState::Browse && ds->isEmpty()) {
        ds->append();
        grdDetail->focusColumn(QString(), true);
    }
}

void TfrmBaseBDOEdit::imgExpandClick() {
    // SetCentered, the tooltip and the header content's visibility all follow expanded_; hiding
    // pnlContent leaves its room to pnlContextEx, whose stretch is 1.
    expanded_ = !expanded_;
    imgExpand->SetCentered(expanded_);
    imgExpand->setToolTip(expanded_ ? kBaseBDOEditShrinkHint : kBaseBDOEditExpandHint);
    pnlContent->setVisible(!expanded_);
}

bool TfrmBaseBDOEdit::eventFilter(QObject* watched, QEvent* event) {
    if (grdDetail &&
        (watched == grdDetail->view()->viewport() || watched == grdDetail->frozenView()->viewport()) &&
        event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        Guarded([this] { grdDetailCellMouseClick(); });
    // The press is always passed on, so the grid still moves its current cell as usual.
    return TfrmBaseCardEdit::eventFilter(watched, event);
}

// Hands the engine, this editor and the ShowReport hook to the free PresentReport function.
void TfrmBaseBDOEdit::PresentReport(report::ReportEngine& engine) {
    ::PresentReport(engine, this, ShowReport);
}

#include "moc_TfrmBaseBDOEdit.cpp"
