/*
 * Base of the report windows: a read-only result grid over a report data module, plus a criteria
 * bar built by the Add* methods. The constructor hides the editing toolbar and sends cell clicks
 * from both grid views to grdEditCellClick. Initialise works out the visible shops, applies the
 * entry parameters, sets the period preset, clears SettingUp and runs mode 0 once. A chosen
 * preset, Enter in the search box, the query button and an instant grouping choice all go through
 * btnQuery2Click. CurrentFilter hands the subclass's Query its criteria; OpenStatement and
 * OpenDetail open the main and detail results.
 */
#include "TfrmBaseReport.h"

#include "AssemblyUtils.h"
#include "DBGrid.h"
#include "DBGridColumns.h"
#include "DeptUtils.h"
#include "DisplayFormat.h"
#include "FlowLayout.h"
#include "PeriodPresets.h"
#include "Provider.h"
#include "PublicUtils.h"
#include "TPeriodBox.h"
#include "TSearchEdit.h"
#include "TShopPanel.h"
#include "TdlgDeptSelector.h"
#include "TdmlBaseDBExp.h"
#include "TextUtils.h"
#include "UserRights.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

TfrmBaseReport::TfrmBaseReport(QWidget* owner) : TfrmBaseReport(nullptr, owner) {}

TfrmBaseReport::TfrmBaseReport(TdmlBaseDBExp* dataModule, QWidget* owner) : TfrmBaseCardGrid(owner) {
    pnlBtnNew->hide();
    pnlBtnEdit->hide();
    pnlBtnDelete->hide();
    pnlFooter->hide();
    // Without a module a plain TdmlBaseDBExp is made; setParent makes the window own either one,
    // so it is freed with the window.
    Report = dataModule ? dataModule : new TdmlBaseDBExp(this);
    Report->setParent(this);
    SetDataModule(Report);
    grdEdit->setRowSelect(true);
    grdEdit->setReadOnly(true);
    grdEdit->setFooterRowCount(1);
    grdEdit->setSortByTitleClick(true);
    // One handler serves both views because columns()->at maps either view's column number to a
    // column; row and field are copied in so the call can run inside Guarded, which commits open
    // cells and reports errors first.
    const auto click = [this](const QModelIndex& index) {
        if (grid::DBGridColumn* col = grdEdit->columns()->at(index.column()))
            Guarded([this, row = index.row(), field = col->fieldName()] { grdEditCellClick(row, field); });
    };
    connect(grdEdit->view(), &QTableView::clicked, this, click);
    connect(grdEdit->frozenView(), &QTableView::clicked, this, click);
}

TfrmBaseReport::~TfrmBaseReport() {
    // Raising SettingUp again makes btnQuery2Click refuse any run requested while the window is
    // torn down. The data sets close before the detail provider is deleted; that provider has no
    // parent, so it is freed here by hand.
    SettingUp = true;
    if (Report && Report->qryClientData)
        Report->qryClientData->close();
    if (qryClientDetail)
        qryClientDetail->close();
    delete detailProvider_;
}

void TfrmBaseReport::Initialise() {
    TfrmBaseCardGrid::Initialise();
    db::Connection* conn = GetConnection();
    VisibleDeptIDs = LoggedInVisibleShops(GetParam(QStringLiteral("10002")), ShopOfLogin);

    QString preset = PeriodPresets::Today;
    if (ReadsEntryParams) {
        const QString ids = GetParam(QStringLiteral("DeptID"));
        if (!ids.trimmed().isEmpty()) {
            // Split at commas, empty items skipped, each trimmed: " 3, 5,," gives ["3", "5"].
            SelectedDeptIDs = ids.split(QLatin1Char(','), Qt::SkipEmptyParts);
            for (QString& s : SelectedDeptIDs)
                s = s.trimmed();
            // Only the caption is set from the parameters; CurrentFilter treats a non-empty
            // caption as shops picked, so DeptName must accompany DeptID.
            if (pnlDepts) {
                pnlDepts->setText(GetParam(QStringLiteral("DeptName")));
                pnlDepts->setToolTip(GetParam(QStringLiteral("DeptHint")));
            }
        }
        const QString wanted = GetParam(QStringLiteral("OrderDate"));
        if (!wanted.trimmed().isEmpty())
            preset = wanted.trimmed();
    }
    if (cbxOrderDate)
        cbxOrderDate->SetPreset(preset);
    // SettingUp is cleared only after the preset is set, so any run requested during setup is
    // dropped; the opening run calls Query directly and checks the connection itself.
    SettingUp = false;
    if (RunsOnOpen && conn)
        Guarded([this] { Query(0); });
}

void TfrmBaseReport::ApplyRights() {
    TfrmBaseCardGrid::ApplyRights();
    if (pnlBtnQuery)
        pnlBtnQuery->setVisible(OffersConditionDialog);
}

ReportFilter TfrmBaseReport::CurrentFilter(int mode) const {
    ReportFilter f;
    f.Mode = mode;
    // Mode 0 always uses the period and search text; mode 1 uses them only with
    // KeepsCriteriaInMode1. Otherwise both stay empty and shops follow the mode-1 rule.
    const bool criteria = mode == 0 || KeepsCriteriaInMode1;
    if (criteria && cbxOrderDate) {
        f.From = cbxOrderDate->From();
        f.To = cbxOrderDate->To();
    }
    // The panel's caption says whether shops are picked (an entry parameter may name them too).
    const bool picked = pnlDepts && !pnlDepts->text().trimmed().isEmpty();
    // Picked IDs are passed only when the panel has a caption; otherwise an empty list goes in
    // beside the visible shops.
    f.Shops =
        ReportFilter::ShopsOfRun(criteria ? 0 : 1, picked ? SelectedDeptIDs : QStringList(), VisibleDeptIDs);
    if (criteria && edtCondition)
        f.Search = edtCondition->SearchText();
    if (mode == 1)
        f.Condition = GetQueryCondition();
    return f;
}

void TfrmBaseReport::OpenStatement(const ReportStatement& statement) {
    Report->ReopenData(statement.Sql, statement.Params);
}

qint64 TfrmBaseReport::TempID() {
    // Zero means not drawn yet, so the ID is drawn on first use. Without a connection it stays 0
    // and the next call tries again.
    if (tempId_ == 0 && GetConnection())
        tempId_ = NewTempID(*GetConnection(), GetCompID());
    return tempId_;
}

TPeriodBox* TfrmBaseReport::AddReportPeriod(const QString& caption) {
    cbxOrderDate = AddPeriodBox(caption);
    cbxOrderDate->setObjectName(QStringLiteral("cbxOrderDate"));
    // Each preset choice goes through Guarded to the virtual cbxOrderDateChange, so subclasses can
    // react and their exceptions are reported.
    connect(cbxOrderDate, &TPeriodBox::PresetChosen, this,
            [this](const QString& preset) { Guarded([this, preset] { cbxOrderDateChange(preset); }); });
    return cbxOrderDate;
}

QLabel* TfrmBaseReport::AddShopPanel(const QString& caption) {
    AddCondition(new QLabel(caption, pnlConditionBody));
    pnlDepts = new QLabel(pnlConditionBody);
    pnlDepts->setObjectName(QStringLiteral("pnlDepts"));
    pnlDepts->setMinimumWidth(160);
    pnlDepts->setCursor(Qt::PointingHandCursor);
    pnlDepts->setStyleSheet(QStringLiteral(
        "QLabel { background: #FBFBFB; color: #2A69B7; border: 1px solid silver; padding: 2px; } "
        "QLabel:hover { background: palette(window); color: #999999; }"));
    // A QLabel has no click signal; eventFilter turns a mouse release on it into pnlDeptsClick.
    pnlDepts->installEventFilter(this);
    AddCondition(pnlDepts);
    return pnlDepts;
}

TSearchEdit* TfrmBaseReport::AddReportSearch(const QString& prompt) {
    edtCondition = AddSearchBox(prompt);
    edtCondition->setObjectName(QStringLiteral("edtCondition"));
    // Enter runs the report through btnQuery2Click, so the SettingUp and connection checks still
    // apply.
    connect(edtCondition, &QLineEdit::returnPressed, this, [this] { btnQuery2Click(); });
    return edtCondition;
}

QFrame* TfrmBaseReport::AddOptionsPanel() {
    pnlCXTJ = new QFrame(pnlConditionBody);
    pnlCXTJ->setObjectName(QStringLiteral("pnlCXTJ"));
    OptionsLayout = new FlowLayout(pnlCXTJ);
    OptionsLayout->setContentsMargins(0, 0, 0, 0);
    AddCondition(pnlCXTJ);
    return pnlCXTJ;
}

QPushButton* TfrmBaseReport::AddQueryButton(const QString& caption) {
    btnQuery2 = new QPushButton(caption, pnlConditionBody);
    btnQuery2->setObjectName(QStringLiteral("btnQuery2"));
    // The key its caption names runs it (the toolbar's 查询 gives the key up, see Initialise).
    if (caption.endsWith(QLatin1String("(F5)")))
        btnQuery2->setShortcut(QKeySequence(Qt::Key_F5));
    AddCondition(btnQuery2);
    connect(btnQuery2, &QPushButton::clicked, this, [this] { btnQuery2Click(); });
    return btnQuery2;
}

QComboBox* TfrmBaseReport::AddGroupingChoice(const QStringList& choices, bool runsAtOnce) {
    // The options panel is made on demand, so a grouping choice can be added without calling
    // AddOptionsPanel first.
    if (!pnlCXTJ)
        AddOptionsPanel();
    OptionsLayout->addWidget(new QLabel(QStringLiteral("统计方式："), pnlCXTJ));
    cbxTJFS = new QComboBox(pnlCXTJ);
    cbxTJFS->setObjectName(QStringLiteral("cbxTJFS"));
    cbxTJFS->addItems(choices);
    cbxTJFS->setCurrentIndex(0);
    OptionsLayout->addWidget(cbxTJFS);
    if (runsAtOnce)
        connect(cbxTJFS, &QComboBox::currentIndexChanged, this, [this] { btnQuery2Click(); });
    return cbxTJFS;
}

grid::DBGrid* TfrmBaseReport::AddDetailPage(const QString& caption) {
    // The detail data set is parented to the window; its provider is not and is deleted in the
    // destructor.
    qryClientDetail = new db::ClientDataSet(this);
    qryClientDetail->setObjectName(QStringLiteral("qryClientDetail"));
    detailProvider_ = new db::Provider(GetConnection(), QStringLiteral("prvDetail"));
    qryClientDetail->setProvider(detailProvider_);
    pagDetail = new QWidget(pgc);
    pagDetail->setObjectName(QStringLiteral("pagDetail"));
    auto* page = new QVBoxLayout(pagDetail);
    page->setContentsMargins(0, 0, 0, 0);
    grdDetail = new grid::DBGrid(pagDetail);
    grdDetail->setObjectName(QStringLiteral("grdDetail"));
    grdDetail->setDataSource(new db::DataSource(this, qryClientDetail));
    grdDetail->setReadOnly(true);
    grdDetail->setRowSelect(true);
    grdDetail->setFooterRowCount(1);
    grdDetail->setSortByTitleClick(true);
    page->addWidget(grdDetail);
    pgc->addTab(pagDetail, caption);
    // With a second page, the tabs must show even though the page control normally hides them.
    AlwaysShowTabs = true;
    UpdatePageTabs();
    return grdDetail;
}

void TfrmBaseReport::OpenDetail(const ReportStatement& statement) {
    // Closing first means each statement replaces the previous result; without a connection the
    // detail grid is left empty.
    CloseDetail();
    if (!GetConnection())
        return;
    // The connection is set again at each open because it may have been null when AddDetailPage
    // ran.
    detailProvider_->setConnection(GetConnection());
    detailProvider_->query().setSql(statement.Sql);
    detailProvider_->query().bindNamed(statement.Params);
    qryClientDetail->open();
}

void TfrmBaseReport::CloseDetail() {
    if (qryClientDetail)
        qryClientDetail->close();
}

bool TfrmBaseReport::MonthlyPeriod() const {
    if (!cbxOrderDate)
        return false;
    const QString preset = cbxOrderDate->Preset();
    return preset == PeriodPresets::ThisYear || preset == PeriodPresets::LastYear;
}

bool TfrmBaseReport::HasRows() const {
    const db::ClientDataSet& ds = *Report->qryClientData;
    return ds.active() && !ds.isEmpty();
}

grid::DBGridColumn* TfrmBaseReport::AddColumn(const QString& field, const QString& title, int width,
                                              bool money) {
    grid::DBGridColumn* col = grdEdit->columns()->add(field, title, width);
    if (money) {
        // Money columns get the money format and a Sum footer, as with ReportColumn::Money in
        // SetColumns.
        col->setDisplayFormat(db::kMoneyFormat);
        col->setFooter({grid::FooterKind::Sum, {}});
    }
    return col;
}

void TfrmBaseReport::SetColumns(grid::DBGrid* grid, const std::vector<ReportColumn>& columns) {
    // Clearing first lets a report call this again to switch column sets; field names are read as
    // Latin-1, titles and footer texts as UTF-8.
    grid->columns()->clear();
    for (const ReportColumn& c : columns) {
        grid::DBGridColumn* col =
            grid->columns()->add(QString::fromLatin1(c.Field), QString::fromUtf8(c.Title), c.Width);
        switch (c.Footer) {
        case ReportColumn::None:
            break;
        case ReportColumn::Text:
            col->setFooter({grid::FooterKind::Text, QString::fromUtf8(c.FooterText)});
            break;
        case ReportColumn::Count:
            col->setFooter({grid::FooterKind::Count, {}});
            break;
        case ReportColumn::Sum:
            col->setFooter({grid::FooterKind::Sum, {}});
            break;
        case ReportColumn::Money:
            col->setDisplayFormat(db::kMoneyFormat);
            col->setFooter({grid::FooterKind::Sum, {}});
            break;
        }
        // Hidden columns are still added, only not shown.
        col->setVisible(!c.Hidden);
    }
}

void TfrmBaseReport::cbxOrderDateChange(const QString& preset) {
    // With "自定义" the user sets the dates and then starts the run.
    if (preset != PeriodPresets::Custom)
        btnQuery2Click();
}

void TfrmBaseReport::btnQuery2Click() {
    if (SettingUp || !GetConnection())
        return;
    Guarded([this] { Query(0); });
}

void TfrmBaseReport::grdEditCellClick(int row, const QString& field) {
    Q_UNUSED(row);
    Q_UNUSED(field);
}

bool TfrmBaseReport::MoveToRow(int row) {
    db::ClientDataSet& ds = *Report->qryClientData;
    // Rows count from 0; with recordCount 5, row 5 is refused.
    if (!ds.active() || ds.isEmpty() || row < 0 || row >= ds.recordCount())
        return false;
    ds.moveTo(row);
    return true;
}

void TfrmBaseReport::StyleRowsByPX(const QMap<int, grid::DataSetModel::CellStyle>& styles) {
    // The styles are copied into the styler, and the PX field is looked up per cell. Without that
    // field no row is restyled. Example: styles {1: bold}; a row with PX 1 is bold, one with PX 2
    // keeps its style.
    grdEdit->model()->setCellStyler([this, styles](int row, int, grid::DataSetModel::CellStyle& style) {
        const db::ClientDataSet& ds = *Report->qryClientData;
        const db::Field* px = ds.findField(QStringLiteral("PX"));
        if (!px)
            return;
        // A PX value that is not a number converts to 0, so such rows take the style mapped to 0,
        // if any.
        const auto it = styles.constFind(ds.valueAt(row, px->index()).toInt());
        if (it != styles.constEnd())
            style = *it;
    });
}

void TfrmBaseReport::pnlDeptsClick() {
    TdlgDeptSelector picker(this);
    picker.MultiSelect = true;
    // The picker starts from the current picks and offers only the visible shops, quoted by
    // QuoteListItems; cancelling changes nothing.
    picker.SetSelectedDeptIDs(SelectedDeptIDs.join(QLatin1Char(',')));
    picker.AllowedDeptIDs = QuoteListItems(VisibleDeptIDs.join(QLatin1Char(',')));
    picker.LoadShops();
    if (ExecDialog(&picker) != QDialog::Accepted)
        return;
    SelectedDeptIDs = picker.SelectedDeptIDs.split(QLatin1Char(','), Qt::SkipEmptyParts);
    pnlDepts->setToolTip(picker.SelectedDeptNames);
    // The tooltip keeps the full names; the caption is elided to fit the label.
    pnlDepts->setText(ShopCaptionFor(picker.SelectedDeptNames));
}

bool TfrmBaseReport::eventFilter(QObject* watched, QEvent* event) {
    if (watched == pnlDepts && event->type() == QEvent::MouseButtonRelease) {
        Guarded([this] { pnlDeptsClick(); });
        // The release is consumed so the label does not handle it any further.
        return true;
    }
    return TfrmBaseCardGrid::eventFilter(watched, event);
}

QString TfrmBaseReport::ShopCaptionFor(const QString& names) const {
    // 46 pixels of the label's width are held back, never going below 0; a 160-pixel label leaves
    // 114 pixels before the names are cut with an ellipsis.
    return pnlDepts->fontMetrics().elidedText(names, Qt::ElideRight, qMax(0, pnlDepts->width() - 46));
}

#include "moc_TfrmBaseReport.cpp"
