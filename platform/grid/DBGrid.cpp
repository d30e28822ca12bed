/*
 * Shows a ClientDataSet through one DataSetModel in two QTableViews that share one selection
 * model: a frozen left part holding the first frozenCount columns, and a scrolling part, with a
 * footer row and an outer horizontal bar below them. setDataSource leads to rebind, which hands
 * the source to the columns and the model, connects the data set's signals, and lays out the
 * columns with applyColumns, whose widths come from shownWidth and a per-column cache of code
 * widths. The current cell and the data set's row follow each other both ways, through
 * syncCurrentFromDataSet and onCurrentChanged. The flags m_applying, m_syncing and m_committing
 * stop each of these paths from re-entering through the signals it sets off. One event filter on
 * both views and their viewports handles the link pointer, refuses clicks while a cell holds a bad
 * text, and handles the grid's own keys.
 */
#include "DBGrid.h"

#include "ClientDataSet.h"
#include "DBGridColumns.h"
#include "DBGridDelegate.h"
#include "DBGridFooterView.h"
#include "DBGridHeader.h"
#include "DataSetModel.h"
#include "DbError.h"
#include "Field.h"
#include "RowCode.h"
#include "SecondClickGuard.h"

#include <QDateTime>
#include <QFontMetricsF>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <algorithm>
#include <cmath>

namespace grid {

namespace {

// The first index field of "A DESC;B": its name and whether it sorts descending.
std::pair<QString, bool> firstIndexField(const QString& names) {
    QString first = names.section(QLatin1Char(';'), 0, 0).trimmed();
    // Only the text before the first ';' is read. For "A DESC;B" this gives "A DESC", which ends
    // in " DESC" in any case, so chopping its 5 characters gives {"A", true}. An empty string
    // gives an empty name and false.
    const bool desc = first.endsWith(QLatin1String(" DESC"), Qt::CaseInsensitive);
    if (desc)
        first = first.chopped(5).trimmed();
    return {first, desc};
}

} // namespace

DBGrid::DBGrid(QWidget* parent)
    : QFrame(parent), m_columns(new DBGridColumns(this)), m_model(new DataSetModel(m_columns, this)),
      m_delegate(new DBGridDelegate(m_model, this)), m_frozenDelegate(new DBGridDelegate(m_model, this)),
      m_main(new QTableView(this)), m_frozen(new QTableView(this)), m_mainHeader(new DBGridHeader(m_main)),
      m_frozenHeader(new DBGridHeader(m_frozen)), m_footer(new DBGridFooterView(this)),
      m_hbar(new QScrollBar(Qt::Horizontal, this)) {
    setFrameShape(QFrame::StyledPanel);
    setFocusProxy(m_main);

    setupView(m_main, m_mainHeader, m_delegate);
    setupView(m_frozen, m_frozenHeader, m_frozenDelegate);
    // One selection model serves both parts, so there is a single current index across them; this
    // is why only the main view's currentChanged is connected, below.
    m_frozen->setSelectionModel(m_main->selectionModel());
    // The frozen part has no bar of its own; the two connections below keep its hidden vertical
    // position equal to the main one's.
    m_frozen->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_frozen->hide();

    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Column 0 holds the frozen part and column 1 the stretching scrolling part. The footer and
    // the outer bar each span both columns, in rows 1 and 2.
    layout->addWidget(m_frozen, 0, 0);
    layout->addWidget(m_main, 0, 1);
    layout->addWidget(m_footer, 1, 0, 1, 2);
    layout->addWidget(m_hbar, 2, 0, 1, 2);
    layout->setColumnStretch(1, 1);
    m_footer->hide();
    m_hbar->hide();

    // Both parts scroll up and down together; the outer bar scrolls the scrolling part sideways.
    QScrollBar* mainV = m_main->verticalScrollBar();
    QScrollBar* frozenV = m_frozen->verticalScrollBar();
    // The two-way link does not loop, because a scroll bar emits valueChanged only when its value
    // actually changes.
    connect(mainV, &QScrollBar::valueChanged, frozenV, &QScrollBar::setValue);
    connect(frozenV, &QScrollBar::valueChanged, mainV, &QScrollBar::setValue);
    QScrollBar* mainH = m_main->horizontalScrollBar();
    // The main view's own horizontal bar is always off, so its range, steps and visibility are
    // mirrored onto m_hbar.
    connect(mainH, &QScrollBar::rangeChanged, this, &DBGrid::syncHorizontalBar);
    connect(mainH, &QScrollBar::valueChanged, this, [this](int v) {
        m_hbar->setValue(v);
        // The footer is repainted because the column positions it follows (see columnSpan) move
        // with the scroll.
        m_footer->update();
    });
    connect(m_hbar, &QScrollBar::valueChanged, mainH, &QScrollBar::setValue);

    connect(m_columns, &DBGridColumns::structureChanged, this, &DBGrid::onStructureChanged);
    connect(m_columns, &DBGridColumns::changed, this, [this](int column) {
        // Its field may be another now, or it shows again.
        if (column >= 0 && column < m_codeWidths.size())
            m_codeWidths[column] = -1;
        applyColumns();
        invalidateFooters();
    });
    // After the views took the reset in: columns, widths and the current row again.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        m_codeWidths.clear();
        applyColumns();
        syncCurrentFromDataSet();
        invalidateFooters();
    });
    // A row written or posted: its codes may need more room (a whole column's change is a column's).
    connect(m_model, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& topLeft, const QModelIndex& bottomRight) {
                // dataChanged over several rows is skipped here; only a change to a single row is
                // measured again.
                if (topLeft.row() == bottomRight.row())
                    onRowsChanged(topLeft.row(), bottomRight.row());
            });
    connect(m_model, &DataSetModel::errorRaised, this, &DBGrid::reportError);
    connect(m_main->selectionModel(), &QItemSelectionModel::currentChanged, this, &DBGrid::onCurrentChanged);
}

// The views are deleted here in the body, so they go before the model and columns, which are
// children deleted later by QObject's own destructor.
DBGrid::~DBGrid() {
    // The views go before the model and the columns they read.
    // No event of a view being destroyed may reach the filter, which asks the views for their
    // viewports.
    m_main->viewport()->removeEventFilter(this);
    m_frozen->viewport()->removeEventFilter(this);
    m_main->removeEventFilter(this);
    m_frozen->removeEventFilter(this);
    delete m_main;
    delete m_frozen;
}

// Sets up both parts the same way. The view gets the event filter for keys, and its viewport gets
// it for the mouse.
void DBGrid::setupView(QTableView* view, DBGridHeader* header, DBGridDelegate* delegate) {
    view->setHorizontalHeader(header);
    view->setModel(m_model);
    view->setItemDelegate(delegate);
    view->setFrameShape(QFrame::NoFrame);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                          QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    view->setWordWrap(false);
    view->setCornerButtonEnabled(false);
    QHeaderView* rows = view->verticalHeader();
    rows->hide();
    // Fixed row heights keep a hundred thousand rows cheap.
    rows->setSectionResizeMode(QHeaderView::Fixed);
    // Each row is the font's height plus 8 pixels.
    rows->setDefaultSectionSize(view->fontMetrics().height() + 8);
    header->setSortIndicatorShown(false);
    header->setSectionsMovable(false);
    header->setStretchLastSection(false);
    connect(header, &QHeaderView::sectionClicked, this, &DBGrid::clickTitle);
    connect(header, &QHeaderView::sectionResized, this, &DBGrid::onSectionResized);
    connect(view, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { emit cellDoubleClicked(index.row(), index.column()); });
    view->installEventFilter(this);
    // The hand pointer over link cells.
    view->viewport()->setMouseTracking(true);
    view->viewport()->installEventFilter(this);
}

QTableView* DBGrid::view() const {
    return m_main;
}

QTableView* DBGrid::frozenView() const {
    return m_frozen;
}

QTableView* DBGrid::viewForColumn(int column) const {
    // Columns below frozenCount belong to the frozen part; every other index, -1 included, goes to
    // the main view.
    return column >= 0 && column < m_columns->frozenCount() ? m_frozen : m_main;
}

db::ClientDataSet* DBGrid::dataSet() const {
    return m_dataSet;
}

void DBGrid::setDataSource(db::DataSource* source) {
    m_source = source;
    rebind();
}

// The old data set's connections are dropped first. The columns and the model take the new source
// before connectDataSet runs, so their own connections to the data set come first and fire first.
void DBGrid::rebind() {
    for (auto& c : m_connections)
        disconnect(c);
    m_dataSet = m_source ? m_source->dataSet() : nullptr;
    m_columns->setDataSource(m_source);
    m_model->setDataSource(m_source);
    connectDataSet();
    m_columns->updateDefaultColumns();
    m_codeWidths.clear();
    applyColumns();
    syncCurrentFromDataSet();
    invalidateFooters();
}

// Each signal has a fixed slot in m_connections, so the next rebind can disconnect every one of
// them.
void DBGrid::connectDataSet() {
    db::ClientDataSet* ds = m_dataSet;
    if (!ds)
        return;
    // The model is connected before these, so it has taken a reload in when they run.
    m_connections[0] = connect(ds, &db::ClientDataSet::currentChanged, this, &DBGrid::syncCurrentFromDataSet);
    m_connections[1] = connect(ds, &db::ClientDataSet::layoutReset, this, [this] {
        m_columns->updateDefaultColumns();
        updateSortIndicator();
        invalidateFooters();
    });
    m_connections[2] = connect(ds, &db::ClientDataSet::stateChanged, this, &DBGrid::onStateChanged);
    m_connections[3] = connect(ds, &db::ClientDataSet::rowChanged, this, &DBGrid::invalidateFooters);
    // The data set asks for the record just before writing it, so any open cell editor's text
    // reaches the field first.
    m_connections[4] = connect(ds, &db::ClientDataSet::updateRecord, this, &DBGrid::commitEditor);
}

// m_committing is also read by onStateChanged, so the state change a commit causes does not
// discard the editors being committed.
void DBGrid::commitEditor() {
    // Writing may move the cursor to the editor's row, and the move asks again.
    if (m_committing)
        return;
    // A cell holding a text its field cannot take stops the post, the save or the move that asks, in
    // words, and stays open on the text to be mended.
    // The focus goes back to the cell, so that what the clerk types after the refusal mends it.
    if (QString words; QWidget* editor = refusedEditor(&words)) {
        editor->setFocus(Qt::OtherFocusReason);
        throw db::Error(words);
    }
    m_committing = true;
    // true commits the editor's text to the model; onStateChanged passes false to drop it.
    m_delegate->closeEditors(true);
    m_frozenDelegate->closeEditors(true);
    m_committing = false;
}

// The main part's delegate is asked first; the first editor found is the one returned, with its
// message in words.
QWidget* DBGrid::refusedEditor(QString* words) const {
    for (const DBGridDelegate* delegate : {m_delegate, m_frozenDelegate})
        if (QWidget* editor = delegate->refusedEditor(words))
            return editor;
    return nullptr;
}

bool DBGrid::isEditorOpen() const {
    return m_delegate->openEditors() + m_frozenDelegate->openEditors() > 0;
}

// Runs on every state change of the data set. Editors are closed only when the change ends an edit
// that no commit caused.
void DBGrid::onStateChanged() {
    // Back in browse state without a post asking first: the edit was cancelled, and what an editor
    // still shows is no longer wanted.
    const db::ClientDataSet* ds = m_dataSet;
    if (!m_committing && ds && !ds->isEditing()) {
        m_delegate->closeEditors(false);
        m_frozenDelegate->closeEditors(false);
    }
    invalidateFooters();
}

bool DBGrid::isReadOnly() const {
    return m_model->isReadOnly();
}

void DBGrid::setReadOnly(bool on) {
    // A cell editor still open writes nothing once the grid is read-only (the model refuses).
    m_model->setReadOnly(on);
    // Both viewports repaint so that each cell shows the new read-only state.
    m_main->viewport()->update();
    m_frozen->viewport()->update();
}

void DBGrid::setRowSelect(bool on) {
    m_rowSelect = on;
    const auto behavior = on ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems;
    m_main->setSelectionBehavior(behavior);
    m_frozen->setSelectionBehavior(behavior);
    // Puts the current cell back on the data set's row with the new selection behaviour.
    syncCurrentFromDataSet();
}

int DBGrid::frozenColumnCount() const {
    return m_columns->frozenCount();
}

void DBGrid::setFrozenColumnCount(int count) {
    m_columns->setFrozenCount(count);
}

void DBGrid::setFooterRowCount(int rows) {
    // A negative count is treated as 0, which hides the footer.
    m_footerRows = std::max(rows, 0);
    m_footer->setVisible(m_footerRows > 0);
    m_footer->updateGeometry();
    invalidateFooters();
}

QFont DBGrid::footerFont() const {
    return m_footer->font();
}

void DBGrid::setFooterFont(const QFont& font) {
    m_footer->setFont(font);
    m_footer->updateGeometry();
}

void DBGrid::onStructureChanged() {
    // The model resets itself on the same signal; what is left is the frozen part's focus.
    if (m_frozen->hasFocus() && m_columns->frozenCount() == 0)
        m_main->setFocus();
}

// m_applying keeps a nested call from running. It also makes onSectionResized ignore the
// sectionResized signals that setColumnWidth emits here, so computed widths are never stored as
// the columns' own widths.
void DBGrid::applyColumns() {
    if (m_applying)
        return;
    m_applying = true;
    const int frozen = m_columns->frozenCount();
    int frozenWidth = 0;
    // The loop stops at whichever count is smaller, the columns' or the model's. Each visible
    // column is shown in exactly one part, and an invisible one is hidden in both. Both parts get
    // the same width.
    for (int c = 0; c < m_columns->count() && c < m_model->columnCount(); ++c) {
        const DBGridColumn* col = m_columns->at(c);
        const bool isFrozen = c < frozen;
        m_main->setColumnHidden(c, !col->isVisible() || isFrozen);
        m_frozen->setColumnHidden(c, !col->isVisible() || !isFrozen);
        const int width = shownWidth(c);
        m_main->setColumnWidth(c, width);
        m_frozen->setColumnWidth(c, width);
        if (isFrozen && col->isVisible())
            frozenWidth += width;
    }
    // The frozen part is exactly as wide as its visible columns, and it is hidden when that width
    // is 0.
    m_frozen->setFixedWidth(frozenWidth);
    m_frozen->setVisible(frozenWidth > 0);
    const int levels = m_columns->titleLevelCount();
    m_mainHeader->setLevelCount(levels);
    m_frozenHeader->setLevelCount(levels);
    m_mainHeader->viewport()->update();
    m_frozenHeader->viewport()->update();
    m_applying = false;
    updateSortIndicator();
    m_footer->update();
}

// A column's width only grows past its set width. With a focus-frame margin of 2, margin is 3, and
// a widest text of 60 px needs 60+6+2=68. A set width of 50 then gives 68, while a set width of 80
// stays 80. A set width of 0 or less is returned unchanged.
int DBGrid::shownWidth(int column) const {
    const DBGridColumn* col = m_columns->at(column);
    if (!col)
        return 0;
    if (col->width() <= 0)
        return col->width();
    QString widest = col->wholeText();
    const db::Field* f = col->field();
    if (widest.isEmpty() && f && !col->hasPickList() &&
        (f->dataType() == db::FieldType::Date || f->dataType() == db::FieldType::DateTime))
        // Two-digit fields at their widest.
        widest = db::Field::format(f->dataType(), QDateTime(QDate(2000, 12, 28), QTime(20, 58, 58)),
                                   col->displayFormatFor(f));
    int advance = codeWidth(column);
    if (!widest.isEmpty())
        advance = std::max(advance, m_main->fontMetrics().horizontalAdvance(widest));
    if (advance == 0)
        return col->width();
    // The text drawn with the cell's margins and the grid line.
    const int margin = m_main->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_main) + 1;
    return std::max(col->width(), advance + 2 * margin + 2);
}

// The cache is refilled with -1 whenever its size no longer matches the column count. An invisible
// column returns 0 and leaves its slot unmeasured.
int DBGrid::codeWidth(int column) const {
    const DBGridColumn* col = m_columns->at(column);
    if (!col || !col->isVisible())
        return 0;
    if (m_codeWidths.size() != m_columns->count())
        m_codeWidths.fill(-1, m_columns->count());
    int& width = m_codeWidths[column];
    if (width < 0)
        width = widestCode(column, 0, m_model->rowCount() - 1, 0);
    return width;
}

// Returns the greater of widest and the widest row-code text in rows first..last. The range is
// clamped to 0..recordCount-1, and widest comes back unchanged when the field is not a plain text
// column or no row holds a code.
int DBGrid::widestCode(int column, int first, int last, int widest) const {
    const DBGridColumn* col = m_columns->at(column);
    const db::Field* f = col ? col->field() : nullptr;
    const db::ClientDataSet* ds = m_dataSet;
    // A column of texts shows its values as they are; a key list's texts and check boxes are no codes.
    if (!f || !ds || !ds->active() || col->isKeyList() || col->checkBoxes() ||
        (f->dataType() != db::FieldType::String && f->dataType() != db::FieldType::Memo))
        return widest;
    // The characters' advances, each looked up once, keep a long list cheap; the widest code is then
    // measured as a whole.
    const QFontMetricsF metrics(m_main->font());
    QHash<char16_t, qreal> advances;
    qreal most = 0;
    QString mostText;
    // An out-of-range last is clamped here. For example, onRowsChanged(5,5) on a set of 3 records
    // reads no rows.
    last = std::min(last, ds->recordCount() - 1);
    for (int r = std::max(first, 0); r <= last; ++r) {
        const QString text = ds->valueAt(r, f->index()).toString();
        if (!IsRowCode(text))
            continue;
        qreal advance = 0;
        for (const QChar c : text) {
            auto it = advances.constFind(c.unicode());
            if (it == advances.constEnd())
                it = advances.insert(c.unicode(), metrics.horizontalAdvance(c));
            advance += *it;
        }
        if (advance > most) {
            most = advance;
            mostText = text;
        }
    }
    if (mostText.isEmpty())
        return widest;
    // The estimate picks the longest text; the result is the largest of the previous width, the
    // rounded-up estimate and that text's whole width.
    return std::max({widest, int(std::ceil(most)), m_main->fontMetrics().horizontalAdvance(mostText)});
}

// Only columns already measured are updated. Each is measured over just the changed rows, starting
// from its old width, so widths only grow. The columns are laid out again only when one of them
// widened.
void DBGrid::onRowsChanged(int first, int last) {
    bool wider = false;
    for (int c = 0; c < m_codeWidths.size(); ++c) {
        if (m_codeWidths[c] < 0)
            continue;
        const int width = widestCode(c, first, last, m_codeWidths[c]);
        wider = wider || width > m_codeWidths[c];
        m_codeWidths[c] = width;
    }
    if (wider)
        applyColumns();
}

// A size the user drags (or any size outside applyColumns) becomes the column's own width.
void DBGrid::onSectionResized(int logical, int, int newSize) {
    if (m_applying)
        return;
    if (DBGridColumn* col = m_columns->at(logical)) {
        // A hidden section reports size 0; that is not the column's width.
        if (viewForColumn(logical)->isColumnHidden(logical))
            return;
        col->setWidth(newSize);
    }
}

// Returns the current column if it is visible; otherwise the first visible column, or -1 when
// there is none.
int DBGrid::currentColumnOrDefault() const {
    const QModelIndex cur = m_main->selectionModel()->currentIndex();
    if (cur.isValid() && m_columns->at(cur.column()) && m_columns->at(cur.column())->isVisible())
        return cur.column();
    for (int c = 0; c < m_columns->count(); ++c)
        if (m_columns->at(c)->isVisible())
            return c;
    return -1;
}

// m_syncing also makes onCurrentChanged ignore the selection change made here, so the data set is
// not moved back. The current index is set only when it differs or is unselected, which avoids a
// needless currentChanged.
void DBGrid::syncCurrentFromDataSet() {
    if (m_syncing)
        return;
    m_syncing = true;
    const db::ClientDataSet* ds = m_dataSet;
    const int row = ds && ds->active() ? ds->row() : -1;
    QItemSelectionModel* sel = m_main->selectionModel();
    const int column = currentColumnOrDefault();
    if (row < 0 || row >= m_model->rowCount() || column < 0) {
        // With no active row, or no visible column, nothing is current.
        sel->clear();
    } else {
        const QModelIndex index = m_model->index(row, column);
        if (sel->currentIndex() != index || !sel->isSelected(index)) {
            QItemSelectionModel::SelectionFlags flags = QItemSelectionModel::ClearAndSelect;
            if (m_rowSelect)
                flags |= QItemSelectionModel::Rows;
            sel->setCurrentIndex(index, flags);
        }
        // The cell is scrolled into view in the part that shows its column.
        viewForColumn(column)->scrollTo(index);
    }
    m_syncing = false;
}

// Moves the data set to the row the user picked. Abort is silent, and other errors are reported.
// If the data set stayed put, the selection is moved back to its row.
void DBGrid::onCurrentChanged(const QModelIndex& current, const QModelIndex&) {
    if (m_syncing || !current.isValid())
        return;
    db::ClientDataSet* ds = m_dataSet;
    if (!ds || !ds->active() || current.row() == ds->row())
        return;
    try {
        // Leaving an edited row posts it; a refused post keeps the cursor where it was.
        ds->moveTo(current.row());
    } catch (const db::Abort&) {
    } catch (const db::Error& e) {
        reportError(e.text());
    } catch (const std::exception& e) {
        reportError(QString::fromUtf8(e.what()));
    }
    if (ds->row() != current.row())
        syncCurrentFromDataSet();
}

// Work is deferred: the cache is emptied on the next footerText call, and the footer repaints only
// while it is shown.
void DBGrid::invalidateFooters() {
    m_footerValid = false;
    if (m_footerRows > 0)
        m_footer->update();
}

QString DBGrid::footerText(int footerRow, int column) const {
    if (!m_footerValid) {
        m_footerCache.clear();
        m_footerValid = true;
    }
    // The row goes in the high 32 bits and the column in the low 32. The quint32 cast keeps a
    // negative column from filling the high bits: row 1 with column 3 gives 0x100000003.
    const qint64 key = (qint64(footerRow) << 32) | quint32(column);
    const auto it = m_footerCache.constFind(key);
    if (it != m_footerCache.constEnd())
        return *it;
    const QString text = computeFooter(footerRow, column);
    m_footerCache.insert(key, text);
    return text;
}

// None and Text need no data. Count formats the record count using only the footer's own format.
// Sum, Avg, Min and Max aggregate the column's field, using the footer's format and falling back
// to the column's.
QString DBGrid::computeFooter(int footerRow, int column) const {
    const DBGridColumn* col = m_columns->at(column);
    if (!col)
        return {};
    const DBGridFooter footer = col->footer(footerRow);
    if (footer.kind == FooterKind::None)
        return {};
    if (footer.kind == FooterKind::Text)
        return footer.text;
    const db::ClientDataSet* ds = m_dataSet;
    if (!ds || !ds->active())
        return {};
    if (footer.kind == FooterKind::Count)
        return db::Field::format(db::FieldType::Integer, ds->recordCount(), footer.displayFormat);
    const db::Field* f = col->field();
    if (!f)
        return {};
    const QString format = footer.displayFormat.isEmpty() ? col->displayFormat() : footer.displayFormat;
    db::AggregateKind kind = db::AggregateKind::Sum;
    db::FieldType type = f->dataType();
    switch (footer.kind) {
    case FooterKind::Sum:
        // Integer sums are formatted as LargeInt; an average is always formatted as Float; Min and
        // Max keep the field's own type.
        if (f->isInteger())
            type = db::FieldType::LargeInt;
        break;
    case FooterKind::Avg:
        kind = db::AggregateKind::Avg;
        type = db::FieldType::Float;
        break;
    case FooterKind::Min:
        kind = db::AggregateKind::Min;
        break;
    case FooterKind::Max:
        kind = db::AggregateKind::Max;
        break;
    default:
        return {};
    }
    try {
        const QVariant v = ds->aggregate(f->fieldName(), kind);
        // An empty sum shows as 0 in the sum's format.
        if (!v.isValid() && footer.kind == FooterKind::Sum)
            return db::Field::format(type, 0, format);
        return db::Field::format(type, v, format);
    } catch (const db::Error&) {
        return {}; // not an aggregate of this field's type
    }
}

// titleClicked is always emitted. A sort happens only when sorting by title is on and the column
// has a field of an active data set.
void DBGrid::clickTitle(int column) {
    emit titleClicked(column);
    db::ClientDataSet* ds = m_dataSet;
    const DBGridColumn* col = m_columns->at(column);
    if (!m_sortByTitle || !ds || !ds->active() || !col || !col->field())
        return;
    const auto [name, desc] = firstIndexField(ds->indexFieldNames());
    const QString field = col->field()->fieldName();
    const bool same = name.compare(field, Qt::CaseInsensitive) == 0;
    try {
        // The index is replaced by this one field. Clicking Price while the index is "Price" gives
        // "Price DESC", clicking again gives "Price", and clicking Qty gives "Qty". The name
        // comparison ignores case.
        ds->setIndexFieldNames(same && !desc ? field + QLatin1String(" DESC") : field);
    } catch (const db::Abort&) {
    } catch (const db::Error& e) {
        reportError(e.text());
    }
    updateSortIndicator();
}

int DBGrid::sortColumn() const {
    const db::ClientDataSet* ds = m_dataSet;
    if (!ds)
        return -1;
    // The column that shows the index's first field; updateSortIndicator hides the indicator when
    // this is -1.
    const QString name = firstIndexField(ds->indexFieldNames()).first;
    return m_columns->indexOf(name);
}

Qt::SortOrder DBGrid::sortOrder() const {
    const db::ClientDataSet* ds = m_dataSet;
    return ds && firstIndexField(ds->indexFieldNames()).second ? Qt::DescendingOrder : Qt::AscendingOrder;
}

void DBGrid::updateSortIndicator() {
    const int column = sortColumn();
    for (DBGridHeader* h : {m_mainHeader, m_frozenHeader}) {
        h->setSortIndicatorShown(column >= 0);
        h->setSortIndicator(column, sortOrder());
    }
}

void DBGrid::syncHorizontalBar() {
    const QScrollBar* bar = m_main->horizontalScrollBar();
    m_hbar->setRange(bar->minimum(), bar->maximum());
    m_hbar->setPageStep(bar->pageStep());
    m_hbar->setSingleStep(bar->singleStep());
    m_hbar->setValue(bar->value());
    // The outer bar is shown only when there is something to scroll.
    m_hbar->setVisible(bar->maximum() > bar->minimum());
}

// Returns the column's horizontal extent in grid coordinates; only x and width carry meaning, with
// y fixed at 0 and height at 1. x is negative when the column is scrolled off to the left. clip
// receives the part's viewport, and the result is empty for a column out of range or hidden.
QRect DBGrid::columnSpan(int column, QRect* clip) const {
    QTableView* v = viewForColumn(column);
    if (column < 0 || column >= m_model->columnCount() || v->isHidden() || v->isColumnHidden(column))
        return {};
    const QWidget* port = v->viewport();
    const QPoint origin = port->mapTo(this, QPoint(0, 0));
    if (clip)
        *clip = QRect(origin, port->size());
    return QRect(origin.x() + v->columnViewportPosition(column), 0, v->columnWidth(column), 1);
}

// The current cell's column, or -1 when there is no current cell.
int DBGrid::selectedIndex() const {
    const QModelIndex cur = m_main->selectionModel()->currentIndex();
    return cur.isValid() ? cur.column() : -1;
}

DBGridColumn* DBGrid::selectedColumn() const {
    return m_columns->at(selectedIndex());
}

QString DBGrid::selectedField() const {
    const DBGridColumn* col = selectedColumn();
    return col ? col->fieldName() : QString();
}

// Moves the current cell to the given column on the data set's current row, without moving the
// data set. Returns false for an invisible column or when there is no row.
bool DBGrid::setSelectedIndex(int column) {
    const DBGridColumn* col = m_columns->at(column);
    if (!col || !col->isVisible())
        return false;
    const db::ClientDataSet* ds = m_dataSet;
    const int row = ds && ds->active() ? ds->row() : -1;
    if (row < 0 || row >= m_model->rowCount())
        return false;
    const QModelIndex index = m_model->index(row, column);
    QItemSelectionModel::SelectionFlags flags = QItemSelectionModel::ClearAndSelect;
    if (m_rowSelect)
        flags |= QItemSelectionModel::Rows;
    m_main->selectionModel()->setCurrentIndex(index, flags);
    viewForColumn(column)->scrollTo(index);
    return true;
}

int DBGrid::firstEditableColumn() const {
    for (int c = 0; c < m_columns->count(); ++c) {
        const DBGridColumn* col = m_columns->at(c);
        // A column counts only if it is visible, has a positive width and the model lets it be
        // written.
        if (col->isVisible() && col->width() > 0 && m_model->canModify(c))
            return c;
    }
    return -1;
}

bool DBGrid::focusColumn(const QString& fieldName, bool openEditor) {
    // An empty name means the first editable column.
    const int column = fieldName.isEmpty() ? firstEditableColumn() : m_columns->indexOf(fieldName);
    const DBGridColumn* col = m_columns->at(column);
    if (!col || !col->isVisible())
        return false;
    QTableView* v = viewForColumn(column);
    v->setFocus();
    if (!setSelectedIndex(column))
        return true; // no row to put the cell editor on
    if (openEditor) {
        // An editor opens only on a cell whose flags allow editing.
        const QModelIndex index = m_model->index(m_dataSet->row(), column);
        if (m_model->flags(index) & Qt::ItemIsEditable)
            v->edit(index);
    }
    return true;
}

void DBGrid::reportError(const QString& message) {
    // The message is kept as the last error before errorOccurred is emitted.
    m_lastError = message;
    emit errorOccurred(message);
}

// Returns true when the grid handled the key. An Abort counts as handled, and so does a db::Error
// once it has been reported.
bool DBGrid::handleKey(QTableView* view, int key) {
    db::ClientDataSet* ds = m_dataSet;
    const QModelIndex cur = view->currentIndex();
    try {
        switch (key) {
        case Qt::Key_Escape:
            // The open cell editor takes the first Escape; this one drops the row's changes.
            if (ds && ds->isEditing()) {
                ds->cancel();
                return true;
            }
            return false;
        case Qt::Key_Down:
            if (!ds || !ds->active() || !m_allowAppend || isReadOnly() || firstEditableColumn() < 0)
                return false;
            // Appends only from the last row while not already inserting, so Down on a new row
            // does not append another.
            if (ds->state() == db::DataSetState::Insert || ds->row() != ds->recordCount() - 1)
                return false;
            ds->append();
            return true;
        case Qt::Key_Left:
        case Qt::Key_Right: {
            // Crossing between the frozen and the scrolling part.
            if (!cur.isValid() || !m_frozen->isVisible())
                return false;
            const bool left = key == Qt::Key_Left;
            QTableView* other = view == m_main ? m_frozen : m_main;
            // Only Left out of the main part or Right out of the frozen part can cross between
            // them.
            if ((view == m_main) != left)
                return false;
            const int step = left ? -1 : 1;
            for (int c = cur.column() + step; c >= 0 && c < m_model->columnCount(); c += step)
                if (!view->isColumnHidden(c))
                    return false; // still a column on this side
            // Going left lands on the frozen part's last visible column; going right lands on the
            // main part's first. The data set's row stays the same.
            const int start = left ? m_model->columnCount() - 1 : 0;
            for (int c = start; c >= 0 && c < m_model->columnCount(); c += step) {
                if (!other->isColumnHidden(c)) {
                    other->setFocus();
                    setSelectedIndex(c);
                    return true;
                }
            }
            return false;
        }
        default:
            return false;
        }
    } catch (const db::Abort&) {
        return true;
    } catch (const db::Error& e) {
        reportError(e.text());
        return true;
    }
}

bool DBGrid::eventFilter(QObject* watched, QEvent* event) {
    if ((event->type() == QEvent::MouseMove || event->type() == QEvent::Leave) &&
        (watched == m_main->viewport() || watched == m_frozen->viewport())) {
        // m_linkCursor is the viewport whose pointer the grid set. Moving onto a link in the other
        // part takes that pointer back first.
        auto* viewport = static_cast<QWidget*>(watched);
        QTableView* view = watched == m_main->viewport() ? m_main : m_frozen;
        const bool link = event->type() == QEvent::MouseMove &&
                          view->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint())
                              .data(DataSetModel::LinkRole)
                              .toBool();
        // Only the pointer the grid set itself is taken back: a window may set its own.
        if (link) {
            if (m_linkCursor && m_linkCursor != viewport)
                m_linkCursor->unsetCursor();
            viewport->setCursor(Qt::PointingHandCursor);
            m_linkCursor = viewport;
        } else if (m_linkCursor == viewport) {
            viewport->unsetCursor();
            m_linkCursor = nullptr;
        }
    }
    if ((event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick ||
         event->type() == QEvent::MouseButtonRelease) &&
        (watched == m_main->viewport() || watched == m_frozen->viewport())) {
        // A click on another cell while one holds a text its field cannot take is refused in words;
        // the cell stays open on the text, to be mended.
        QString words;
        // Press, double click and release are all swallowed, so the click has no effect. Only the
        // press reports the error, so one click reports once.
        if (QWidget* editor = refusedEditor(&words)) {
            editor->setFocus(Qt::OtherFocusReason);
            if (event->type() == QEvent::MouseButtonPress)
                reportError(words);
            return true;
        }
    }
    if (event->type() == QEvent::MouseButtonRelease &&
        (watched == m_main->viewport() || watched == m_frozen->viewport())) {
        // A click acts as it comes up (a link, or a window's own handler that opens something); the
        // second click of a double click is not another.
        auto* mouse = static_cast<QMouseEvent*>(event);
        QTableView* view = watched == m_main->viewport() ? m_main : m_frozen;
        const QModelIndex cell = view->indexAt(mouse->position().toPoint());
        // Only a left-button release on a cell arms the guard, passing whether that cell is a
        // link.
        if (mouse->button() == Qt::LeftButton && cell.isValid())
            SecondClickGuard::Arm(*mouse, view->viewport(), cell.data(DataSetModel::LinkRole).toBool());
    }
    if (event->type() == QEvent::KeyPress && (watched == m_main || watched == m_frozen)) {
        auto* view = static_cast<QTableView*>(watched);
        const auto* key = static_cast<QKeyEvent*>(event);
        // Keys an open cell editor passed on are the view's own business.
        if (key->modifiers() == Qt::NoModifier && !isEditorOpen() && handleKey(view, key->key()))
            return true;
    }
    return QFrame::eventFilter(watched, event);
}

} // namespace grid

#include "moc_DBGrid.cpp"
