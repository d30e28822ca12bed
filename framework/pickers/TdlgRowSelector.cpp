/*
 * Builds the layout shared by the row pickers. The candidate grid shows cdsEdit, filled through a
 * provider, and the chosen grid shows cdsSelected. A search box, a filter button and an inactive
 * box sit above them, an optional tree on the left, and OK and Cancel below. Subclasses set texts,
 * columns and the key, then enable the tree and F6; Query runs the subclass's BuildQuery into
 * cdsEdit. Double-click or OK copies the current candidate into cdsSelected as text, and OK turns
 * cdsSelected into ResultText. An empty, unfocused search box shows a grey prompt, which
 * m_promptShown tells SearchValue to ignore.
 */
#include "TdlgRowSelector.h"

#include "AssemblyUtils.h"
#include "CardControls.h"
#include "ClientDataSet.h"
#include "Connection.h"
#include "DBGrid.h"
#include "DBGridColumn.h"
#include "DBGridColumns.h"
#include "DatabaseFailures.h"
#include "DisplayFormat.h"
#include "FieldBuilders.h"
#include "MessageBoxes.h"
#include "PickerResult.h"
#include "Provider.h"

#include <QAction>
#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QColor kPromptColor(0xB4, 0xB4, 0xB4);

} // namespace

TdlgRowSelector::TdlgRowSelector(QWidget* owner) : TfrmBaseDialog(owner) {
    resize(960, 560);

    cdsEdit = new db::ClientDataSet(this);
    cdsEdit->setObjectName(QStringLiteral("cdsEdit"));
    // The provider has no Qt parent and is deleted in the destructor. Query sets its connection
    // again on every run.
    m_provider = new db::Provider(GetConnection(), QStringLiteral("prvEdit"));
    cdsEdit->setProvider(m_provider);
    m_editSource = new db::DataSource(this, cdsEdit);
    cdsSelected = new db::ClientDataSet(this);
    cdsSelected->setObjectName(QStringLiteral("cdsSelected"));
    m_selectedSource = new db::DataSource(this, cdsSelected);

    lblTitle = new QLabel(pnlClient);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont titleFont(QStringLiteral("微软雅黑"), 12);
    titleFont.setBold(true);
    lblTitle->setFont(titleFont);

    pnlFilter = new QFrame(pnlClient);
    pnlFilter->setObjectName(QStringLiteral("pnlFilter"));
    edtSearch = new QLineEdit(pnlFilter);
    edtSearch->setObjectName(QStringLiteral("edtSearch"));
    edtSearch->setMinimumWidth(360);
    edtSearch->installEventFilter(this);
    btnFilter = new QPushButton(QStringLiteral("过滤"), pnlFilter);
    btnFilter->setObjectName(QStringLiteral("btnFilter"));
    chkHideInactive = new QCheckBox(pnlFilter);
    chkHideInactive->setObjectName(QStringLiteral("chkHideInactive"));
    // Inactive rows are hidden by default until a subclass or caller unticks this box.
    chkHideInactive->setChecked(true);
    auto* filterRow = new QHBoxLayout(pnlFilter);
    filterRow->setContentsMargins(0, 0, 0, 0);
    filterRow->addWidget(edtSearch);
    filterRow->addWidget(btnFilter);
    filterRow->addWidget(chkHideInactive);
    filterRow->addStretch(1);

    tvClass = new QTreeWidget(pnlClient);
    tvClass->setObjectName(QStringLiteral("tvClass"));
    tvClass->setHeaderHidden(true);
    tvClass->setFixedWidth(180);
    // The tree stays hidden until EnableTree, and the chosen panel stays hidden until
    // SetMultiSelect(true).
    tvClass->hide();

    lblEditTitle = new QLabel(pnlClient);
    lblEditTitle->setObjectName(QStringLiteral("lblEditTitle"));
    grdEdit = new grid::DBGrid(pnlClient);
    grdEdit->setObjectName(QStringLiteral("grdEdit"));
    grdEdit->setDataSource(m_editSource);
    grdEdit->setReadOnly(true);
    grdEdit->setRowSelect(true);
    auto* editPanel = new QVBoxLayout;
    editPanel->addWidget(lblEditTitle);
    editPanel->addWidget(grdEdit, 1);

    pnlSelected = new QFrame(pnlClient);
    pnlSelected->setObjectName(QStringLiteral("pnlSelected"));
    pnlSelected->setFixedWidth(260);
    lblSelectedTitle = new QLabel(pnlSelected);
    lblSelectedTitle->setObjectName(QStringLiteral("lblSelectedTitle"));
    grdSelected = new grid::DBGrid(pnlSelected);
    grdSelected->setObjectName(QStringLiteral("grdSelected"));
    grdSelected->setDataSource(m_selectedSource);
    grdSelected->setReadOnly(true);
    grdSelected->setRowSelect(true);
    auto* selectedPanel = new QVBoxLayout(pnlSelected);
    selectedPanel->setContentsMargins(0, 0, 0, 0);
    selectedPanel->addWidget(lblSelectedTitle);
    selectedPanel->addWidget(grdSelected, 1);
    pnlSelected->hide();

    btnOK = new QPushButton(QStringLiteral("确定"), pnlClient);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancel = new QPushButton(QStringLiteral("取消"), pnlClient);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);

    auto* lists = new QHBoxLayout;
    lists->addWidget(tvClass);
    lists->addLayout(editPanel, 1);
    lists->addWidget(pnlSelected);

    auto* body = new QVBoxLayout(pnlClient);
    body->setContentsMargins(8, 8, 8, 8);
    body->addWidget(lblTitle);
    body->addWidget(pnlFilter);
    body->addLayout(lists, 1);
    body->addLayout(buttons);

    connect(btnFilter, &QPushButton::clicked, this, [this] { Query(); });
    connect(edtSearch, &QLineEdit::returnPressed, this, [this] { Query(); });
    connect(edtSearch, &QLineEdit::textEdited, this, [this](const QString& text) { forceUpperCase(text); });
    connect(grdEdit, &grid::DBGrid::cellDoubleClicked, this, [this] { grdEditDblClick(); });
    connect(grdSelected, &grid::DBGrid::cellDoubleClicked, this, [this] { grdSelectedDblClick(); });
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
    // Tree selection changes query only after a subclass sets TreeQueries, so changes made while
    // the dialog is built do not query.
    connect(tvClass, &QTreeWidget::currentItemChanged, this, [this] {
        if (TreeQueries)
            Query();
    });
}

TdlgRowSelector::~TdlgRowSelector() {
    delete m_provider;
}

void TdlgRowSelector::SetTitles(const QString& caption, const QString& title, const QString& editTitle,
                                const QString& selectedTitle) {
    lblCaption->setText(caption);
    setWindowTitle(caption);
    lblTitle->setText(title);
    lblEditTitle->setText(editTitle);
    lblSelectedTitle->setText(selectedTitle);
}

void TdlgRowSelector::SetSearchPrompt(const QString& prompt, bool upperCase) {
    m_prompt = prompt;
    m_upperCase = upperCase;
    // The prompt is shown when the box is empty, or replaces an older prompt already showing; text
    // the user has typed is kept.
    if (edtSearch->text().isEmpty() || m_promptShown)
        showPrompt();
}

// Every chosen column is a String field, and ChooseCurrent stores each value as PickerValueText.
// Column names go through toLatin1, so they must be Latin-1. Calling this again rebuilds the
// chosen list empty.
void TdlgRowSelector::SetResultColumns(const QStringList& columns, const QStringList& keyColumns,
                                       const QString& duplicateMessage) {
    QVector<db::FieldDef> defs;
    for (const QString& column : columns) // plain column names
        defs.append(fielddefs::def(column.toLatin1().constData(), db::FieldType::String));
    cdsSelected->setFieldDefs(defs);
    cdsSelected->createDataSet();
    m_keyColumns = keyColumns;
    m_duplicateMessage = duplicateMessage;
}

void TdlgRowSelector::AddEditColumn(const QString& field, const QString& caption, int width) {
    FitNumberColumn(grdEdit->columns()->add(field, caption, width));
}

void TdlgRowSelector::ShowAsMoney(std::initializer_list<const char*> fields) {
    for (const char* field : fields)
        if (grid::DBGridColumn* column = grdEdit->columns()->find(QString::fromLatin1(field)))
            column->setDisplayFormat(db::kMoneyFormat);
}

void TdlgRowSelector::AddSelectedColumn(const QString& field, const QString& caption, int width) {
    FitNumberColumn(grdSelected->columns()->add(field, caption, width));
}

void TdlgRowSelector::EnableTree() {
    tvClass->show();
}

void TdlgRowSelector::EnableF6() {
    auto* action = new QAction(QStringLiteral("设置过滤条件"), this);
    action->setObjectName(QStringLiteral("actSetFilter"));
    action->setShortcut(Qt::Key_F6);
    action->setShortcutContext(Qt::WindowShortcut);
    addAction(action);
    connect(action, &QAction::triggered, this, [this] { FocusSearch(); });
}

void TdlgRowSelector::SetMultiSelect(bool on) {
    m_multiSelect = on;
    pnlSelected->setVisible(on);
}

// An empty text is ignored, so the prompt stays. setText does not emit textEdited, so upper-casing
// is applied here rather than by forceUpperCase.
void TdlgRowSelector::SetSearchText(const QString& text) {
    if (text.isEmpty())
        return;
    m_promptShown = false;
    edtSearch->setStyleSheet({});
    edtSearch->setText(m_upperCase ? text.toUpper() : text);
}

QString TdlgRowSelector::SearchValue() const {
    // Whitespace-only text counts as empty; any other text is returned untrimmed.
    if (m_promptShown || edtSearch->text().trimmed().isEmpty())
        return {};
    return edtSearch->text();
}

void TdlgRowSelector::SetShowDisabled(bool show) {
    chkHideInactive->setChecked(!show);
    chkHideInactive->setEnabled(show);
}

QString TdlgRowSelector::ClassNodeText() const {
    const QTreeWidgetItem* node = tvClass ? tvClass->currentItem() : nullptr;
    // Only nodes with a parent give text, so a top-level node such as an "all classes" root means
    // no filter.
    return node && node->parent() ? node->text(0) : QString();
}

TPickerFilter TdlgRowSelector::BaseFilter() const {
    TPickerFilter f;
    f.CompID = GetCompID();
    f.SearchText = SearchValue();
    f.HideInactive = chkHideInactive->isChecked();
    f.TreeValue = TreeValue();
    return f;
}

void TdlgRowSelector::Query() {
    db::Connection* conn = GetConnection();
    // Without a connection nothing runs, and AfterQuery is not called.
    if (!conn)
        return;
    const TPickerQuery q = BuildQuery();
    try {
        m_provider->setConnection(conn);
        db::Query& query = m_provider->query();
        query.setSql(q.Sql);
        query.bindAll(q.Params);
        // cdsEdit is closed only after the SQL and its parameters are set, so an error in those
        // steps leaves the old rows in place. After an error, AfterQuery still runs.
        cdsEdit->close();
        cdsEdit->open();
    } catch (const db::Error& e) {
        ReportDatabaseError(e, conn);
    } catch (const std::exception& e) {
        ShowWarningBox(QString::fromUtf8(e.what()));
    }
    AfterQuery();
}

bool TdlgRowSelector::ChooseCurrent() {
    if (!cdsEdit->active() || cdsEdit->isEmpty())
        return false;
    // Key values are converted with PickerValueText, just as the stored values are, so locate
    // compares text with text. A key column missing from cdsEdit contributes an empty string. An
    // empty key list turns the duplicate check off.
    if (!m_keyColumns.isEmpty()) {
        QVariantList key;
        for (const QString& column : m_keyColumns) {
            const db::Field* f = cdsEdit->findField(column);
            key << (f ? PickerValueText(f->dataType(), f->value()) : QString());
        }
        if (cdsSelected->locate(m_keyColumns, key)) {
            ShowInfoBox(m_duplicateMessage);
            return false;
        }
    }
    cdsSelected->append();
    // Each chosen column takes the candidate field of the same name; chosen columns with no such
    // field stay unset.
    for (int i = 0; i < cdsSelected->fieldCount(); ++i) {
        db::Field* target = cdsSelected->field(i);
        if (const db::Field* source = cdsEdit->findField(target->fieldName()))
            target->setValue(PickerValueText(source->dataType(), source->value()));
    }
    cdsSelected->post();
    return true;
}

void TdlgRowSelector::grdEditDblClick() {
    // In single-select a successful choice closes the dialog at once; a duplicate or an empty list
    // keeps it open.
    if (ChooseCurrent() && !m_multiSelect)
        btnOKClick();
}

void TdlgRowSelector::grdSelectedDblClick() {
    if (cdsSelected->active() && !cdsSelected->isEmpty())
        cdsSelected->remove();
}

void TdlgRowSelector::btnOKClick() {
    // In single-select with nothing chosen, the current candidate is taken first. If that fails,
    // the result is built from an empty list and the dialog is still accepted.
    if (!m_multiSelect && cdsSelected->isEmpty())
        ChooseCurrent();
    QStringList columns;
    // The result uses every chosen column, in the order SetResultColumns gave them.
    for (int i = 0; i < cdsSelected->fieldCount(); ++i)
        columns << cdsSelected->field(i)->fieldName();
    ResultText = PickerResultText(*cdsSelected, columns);
    accept();
}

void TdlgRowSelector::btnCancelClick() {
    reject();
}

// Cancel, Esc and closing the window all pass through here, so ResultText is empty after any of
// them.
void TdlgRowSelector::reject() {
    ResultText.clear();
    TfrmBaseDialog::reject();
}

void TdlgRowSelector::FocusSearch() {
    edtSearch->setFocus();
    edtSearch->selectAll();
}

void TdlgRowSelector::showPrompt() {
    // With no prompt set, the box is left as it is and m_promptShown is not changed.
    if (m_prompt.isEmpty())
        return;
    m_promptShown = true;
    edtSearch->setText(m_prompt);
    edtSearch->setStyleSheet(QStringLiteral("color: %1;").arg(kPromptColor.name()));
}

void TdlgRowSelector::hidePrompt() {
    if (!m_promptShown)
        return;
    m_promptShown = false;
    edtSearch->clear();
    // The colour is set to black explicitly to replace the grey prompt style.
    edtSearch->setStyleSheet(QStringLiteral("color: black;"));
}

void TdlgRowSelector::forceUpperCase(const QString& text) {
    // The prompt text is never upper-cased. The cursor is restored because setText moves it to the
    // end.
    if (!m_upperCase || m_promptShown)
        return;
    const QString upper = text.toUpper();
    if (upper == text)
        return;
    const int pos = edtSearch->cursorPosition();
    edtSearch->setText(upper);
    edtSearch->setCursorPosition(pos);
}

bool TdlgRowSelector::eventFilter(QObject* watched, QEvent* event) {
    // Gaining focus clears the prompt, and losing focus with an empty box shows it again. The
    // event is always passed on to the base filter.
    if (watched == edtSearch) {
        if (event->type() == QEvent::FocusIn)
            hidePrompt();
        else if (event->type() == QEvent::FocusOut && edtSearch->text().isEmpty())
            showPrompt();
    }
    return TfrmBaseDialog::eventFilter(watched, event);
}

#include "moc_TdlgRowSelector.cpp"
