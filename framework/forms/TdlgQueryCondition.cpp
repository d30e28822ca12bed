/*
 * Lets the user build a list of query conditions over the visible data columns of a grid and
 * returns them as one combined condition. LoadFields turns each usable grid column into a shared
 * TFieldNode and adds it to the field combo at the same index. Choosing a field or an operator
 * rebuilds the operator list and shows only the value inputs that this pair needs. btnAddClick
 * turns the inputs into a QueryPredicate and stores it in m_rows, a 1-based array whose row r is
 * drawn into table row r - 1 by showRow. GetQueryCondition joins the stored predicates in row
 * order with AND or OR, using the SQL dialect of the grid's connection.
 */
#include "TdlgQueryCondition.h"

#include "AssemblyUtils.h"
#include "ClientDataSet.h"
#include "Connection.h"
#include "DBGrid.h"
#include "DBGridColumns.h"
#include "DateBox.h"
#include "DateEntries.h"
#include "Field.h"
#include "FormStyle.h"
#include "MessageBoxes.h"
#include "Provider.h"
#include "TSkinImage.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <iterator>

namespace {

// Column indexes of the condition table; ConditionColCount also sizes the table and
// kConditionColumns. ColPredicate and ColShown are hidden and only carry each predicate's SQL
// literal and display text.
enum ConditionCol { ColJoin, ColField, ColCompare, ColValue, ColPredicate, ColShown, ConditionColCount };

struct ConditionColumnDef {
    const char* title;
    int width;
};

// Design widths of the visible columns; layoutColumns scales the first three by viewport width /
// kProportionTotal. The two hidden columns have no title and zero width.
constexpr ConditionColumnDef kConditionColumns[ConditionColCount] = {
    {"连接符", 56}, {"字段", 142}, {"比较符", 56}, {"比较值", 336}, {"", 0}, {"", 0}};
// Denominator for scaling the design widths: a 593-pixel viewport keeps them as they are, while
// 1186 gives 112, 284 and 112, and the value column takes the remaining 678.
constexpr int kProportionTotal = 593;

// Picks the operator texts for a field by its type and names the one to preselect; every list
// contains its preselect. The check-box and pick-list cases apply only to String fields. For any
// other type, *known is false and the list is empty, so SetOperatorList keeps the operators
// already shown.
QStringList operatorList(const TFieldNode& node, bool* known, QString* preselect) {
    using db::FieldType;
    *known = true;
    const auto list = [](const char* text) { return QString::fromUtf8(text).split(QLatin1Char(',')); };
    if (node.DataType == FieldType::String) {
        if (node.IsCheckBox) {
            *preselect = QStringLiteral("等于");
            return list("等于,空,不等于,不空");
        }
        if (node.IsPickList) {
            *preselect = QStringLiteral("等于");
            return list("等于,大于,不小于,含有,匹配,空,不等于,小于,不大于,不含,不匹配,不空");
        }
        *preselect = QStringLiteral("含有");
        return list("等于,大于,不小于,介于,含有,匹配,空,不等于,小于,不大于,不介于,不含,不匹配,不空");
    }
    switch (node.DataType) {
    case FieldType::Integer:
    case FieldType::LargeInt:
    case FieldType::Float:
    case FieldType::Currency:
    case FieldType::Price:
        *preselect = QStringLiteral("等于");
        return list("等于,大于,不小于,介于,不等于,小于,不大于,不介于");
    case FieldType::Date:
    case FieldType::DateTime:
        *preselect = QStringLiteral("等于");
        return list("等于,大于,不小于,介于,空,不等于,小于,不大于,不介于,不空");
    case FieldType::Memo:
        *preselect = QStringLiteral("含有");
        return list("含有,匹配,空,不含,不匹配,不空");
    case FieldType::Boolean:
        // Booleans have nothing to order; they compare like check boxes.
        *preselect = QStringLiteral("等于");
        return list("等于,空,不等于,不空");
    default:
        *known = false;
        return {};
    }
}

// Range operators take two values (from and to).
bool isRange(QueryOperator op) {
    return op == QueryOperator::Between || op == QueryOperator::NotBetween;
}

// Null tests take no value at all.
bool isNullTest(QueryOperator op) {
    return op == QueryOperator::Empty || op == QueryOperator::NotEmpty;
}

} // namespace

TdlgQueryCondition::TdlgQueryCondition(QWidget* owner) : TfrmBaseDialog(owner) {
    setObjectName(QStringLiteral("dlgQueryCondition"));
    RoundRegion = false;
    resize(595, 391);
    setWindowTitle(QStringLiteral("全字段组合查询"));
    btnMax->show();

    auto* pnlTop = new QFrame(pnlClient);
    pnlTop->setObjectName(QStringLiteral("pnlTop"));
    pnlTop->setStyleSheet(QStringLiteral("#pnlTop { background: %1; }").arg(PlatformColor(16710908).name()));
    auto* lblHint = new QLabel(
        QStringLiteral("设置好查询条件后，点击【添加到列表】按钮，可同时设置多个查询条件"), pnlTop);
    lblHint->setObjectName(QStringLiteral("lblHint"));

    cbxFieldName = new QComboBox(pnlTop);
    cbxFieldName->setObjectName(QStringLiteral("cbxFieldName"));
    cbxFieldName->setMaxVisibleItems(20);
    cbxCompare = new QComboBox(pnlTop);
    cbxCompare->setObjectName(QStringLiteral("cbxCompare"));
    cbxCompare->setMaxVisibleItems(20);

    edtSearchValue = new QLineEdit(pnlTop);
    edtSearchValue->setObjectName(QStringLiteral("edtSearchValue"));
    edtSearchValueFrom = new QLineEdit(pnlTop);
    edtSearchValueFrom->setObjectName(QStringLiteral("edtSearchValueFrom"));
    edtSearchValueTo = new QLineEdit(pnlTop);
    edtSearchValueTo->setObjectName(QStringLiteral("edtSearchValueTo"));
    datSearchValueFrom = new dbctrls::DateBox(pnlTop);
    datSearchValueTo = new dbctrls::DateBox(pnlTop);
    datSearchValueFrom->setObjectName(QStringLiteral("datSearchValueFrom"));
    datSearchValueTo->setObjectName(QStringLiteral("datSearchValueTo"));
    cbxSearchValue = new QComboBox(pnlTop);
    cbxSearchValue->setObjectName(QStringLiteral("cbxSearchValue"));
    cbxSearchValue->setMaxVisibleItems(20);
    lblFromTo = new QLabel(QStringLiteral("至"), pnlTop);
    lblFromTo->setObjectName(QStringLiteral("lblFromTo"));
    btnAdd = new QPushButton(QStringLiteral(" 添加到列表"), pnlTop);
    btnAdd->setObjectName(QStringLiteral("btnAdd"));

    auto* values = new QHBoxLayout;
    values->setContentsMargins(0, 0, 0, 0);
    values->addWidget(edtSearchValue, 1);
    values->addWidget(edtSearchValueFrom, 1);
    values->addWidget(datSearchValueFrom, 1);
    values->addWidget(lblFromTo);
    values->addWidget(edtSearchValueTo, 1);
    values->addWidget(datSearchValueTo, 1);
    values->addWidget(cbxSearchValue, 1);

    auto* inputs = new QGridLayout;
    inputs->addWidget(new QLabel(QStringLiteral("字段名"), pnlTop), 0, 0);
    inputs->addWidget(cbxFieldName, 0, 1);
    inputs->addWidget(new QLabel(QStringLiteral("比较符"), pnlTop), 0, 2);
    inputs->addWidget(cbxCompare, 0, 3);
    inputs->addWidget(new QLabel(QStringLiteral("比较值"), pnlTop), 1, 0);
    inputs->addLayout(values, 1, 1, 1, 3);
    inputs->addWidget(btnAdd, 1, 4);
    inputs->setColumnStretch(1, 1);
    inputs->setColumnStretch(3, 1);
    auto* top = new QVBoxLayout(pnlTop);
    top->addWidget(lblHint);
    top->addLayout(inputs);

    auto* lblList = new QLabel(QStringLiteral("已设置查询条件列表"), pnlClient);
    lblList->setObjectName(QStringLiteral("lblList"));

    // Every cell gets an empty item up front, so showRow can call setText on item(tr, col) without
    // a null check.
    grdConditions = new QTableWidget(MaxConditions, ConditionColCount, pnlClient);
    grdConditions->setObjectName(QStringLiteral("grdConditions"));
    // Cells are never edited in place; rows change only through add, delete and the join toggle on
    // double-click.
    grdConditions->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdConditions->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdConditions->setSelectionMode(QAbstractItemView::SingleSelection);
    grdConditions->verticalHeader()->hide();
    QStringList titles;
    for (const ConditionColumnDef& c : kConditionColumns)
        titles << QString::fromUtf8(c.title);
    grdConditions->setHorizontalHeaderLabels(titles);
    grdConditions->setColumnHidden(ColPredicate, true);
    grdConditions->setColumnHidden(ColShown, true);
    for (int c = 0; c < ConditionColCount; ++c)
        grdConditions->setColumnWidth(c, kConditionColumns[c].width);
    for (int r = 0; r < MaxConditions; ++r)
        for (int c = 0; c < ConditionColCount; ++c)
            grdConditions->setItem(r, c, new QTableWidgetItem);
    grdConditions->setCurrentCell(0, ColField);
    // The viewport is watched so that its Resize events reach eventFilter and refit the columns.
    grdConditions->viewport()->installEventFilter(this);

    btnDelete = new QPushButton(QStringLiteral("删除"), pnlClient);
    btnDelete->setObjectName(QStringLiteral("btnDelete"));
    btnDeleteAll = new QPushButton(QStringLiteral("全部删除"), pnlClient);
    btnDeleteAll->setObjectName(QStringLiteral("btnDeleteAll"));
    btnViewResult = new QPushButton(QStringLiteral("查看条件"), pnlClient);
    btnViewResult->setObjectName(QStringLiteral("btnViewResult"));
    btnOK = new QPushButton(QStringLiteral("确定"), pnlClient);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancel = new QPushButton(QStringLiteral("取消"), pnlClient);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnDelete);
    buttons->addWidget(btnDeleteAll);
    buttons->addWidget(btnViewResult);
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);

    auto* body = new QVBoxLayout(pnlClient);
    body->setContentsMargins(1, 0, 1, 6);
    body->addWidget(pnlTop);
    body->addWidget(lblList);
    body->addWidget(grdConditions, 1);
    body->addLayout(buttons);

    // Index 0 is unused, so m_rows[r] matches chooser row r (1 to MaxConditions), which is table
    // row r - 1.
    m_rows.resize(MaxConditions + 1);

    connect(btnAdd, &QPushButton::clicked, this, &TdlgQueryCondition::btnAddClick);
    connect(btnDelete, &QPushButton::clicked, this, &TdlgQueryCondition::btnDeleteClick);
    connect(btnDeleteAll, &QPushButton::clicked, this, &TdlgQueryCondition::btnDeleteAllClick);
    connect(btnViewResult, &QPushButton::clicked, this, &TdlgQueryCondition::btnViewResultClick);
    connect(btnOK, &QPushButton::clicked, this, &TdlgQueryCondition::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &TdlgQueryCondition::btnCancelClick);
    connect(cbxFieldName, &QComboBox::currentIndexChanged, this, &TdlgQueryCondition::cbxFieldNameChange);
    connect(cbxCompare, &QComboBox::currentIndexChanged, this, &TdlgQueryCondition::cbxCompareChange);
    connect(grdConditions, &QTableWidget::cellClicked, this, &TdlgQueryCondition::grdConditionsClick);
    connect(grdConditions, &QTableWidget::cellDoubleClicked, this,
            &TdlgQueryCondition::grdConditionsDblClick);

    // With no fields loaded yet, this hides all value inputs.
    ShowValueControls();
}

TdlgQueryCondition::~TdlgQueryCondition() = default;

// Replaces the field list with the grid's columns; a null grid leaves the list empty. Each combo
// index i matches m_fields[i], because both are appended together and only after every filter has
// passed.
void TdlgQueryCondition::LoadFields(grid::DBGrid* grid) {
    Grid = grid;
    cbxFieldName->clear();
    m_fields.clear();
    if (grid) {
        const grid::DBGridColumns* columns = grid->columns();
        for (int i = 0; i < columns->count(); ++i) {
            const grid::DBGridColumn* column = columns->at(i);
            // An action column (操作, 停用) names a command on its row, not a value to compare.
            if (!column->isVisible() || column->tag() == -1 || column->isAction() ||
                column->fieldName().isEmpty())
                continue;
            const db::Field* field = column->field();
            if (!field)
                continue;
            QString name = field->fieldName();
            QString caption = column->fieldCaption();
            bool include = true;
            bool isPickList = column->isKeyList();
            db::FieldType type = field->dataType();
            // The optional hook receives the name, caption, include flag, pick-list flag and type
            // before they are used.
            if (OnQueryField)
                OnQueryField(name, caption, include, isPickList, type);
            // When FieldSql has an expression for the dataset field, that expression replaces the
            // name in the condition. The lookup uses the dataset's field name.
            if (FieldSql)
                if (const std::optional<QString> sql = FieldSql->SqlOf(field->fieldName()))
                    name = *sql;
            auto node = std::make_shared<TFieldNode>();
            node->FieldName = name;
            node->Known = FieldSql;
            // Only plain (qualified) names and the window's own expressions reach the condition text.
            if (!include || !node->HasSafeSqlName())
                continue;
            node->Caption = caption;
            node->DataType = type;
            node->IsPickList = isPickList;
            node->IsCheckBox = column->checkBoxes();
            if (node->IsCheckBox) {
                node->CheckedValue = column->checkedValue();
                node->UncheckedValue = column->uncheckedValue();
            }
            node->KeyList = column->keyList();
            node->PickList = column->pickList();
            // The item data is the name that the condition will use, which may be an SQL
            // expression.
            cbxFieldName->addItem(caption, name);
            m_fields.push_back(std::move(node));
        }
    }
    // The change handler is called directly, so the operators and value controls always follow the
    // first field, whether or not the index change emitted a signal.
    if (!m_fields.empty()) {
        cbxFieldName->setCurrentIndex(0);
        cbxFieldNameChange();
    } else {
        ShowValueControls();
    }
}

// Null when the combo has no current item, for example after loading an empty field list.
const TFieldNode* TdlgQueryCondition::CurrentField() const {
    const int i = cbxFieldName->currentIndex();
    return i >= 0 && i < int(m_fields.size()) ? m_fields[size_t(i)].get() : nullptr;
}

void TdlgQueryCondition::SetOperatorList(const TFieldNode* node) {
    if (!node)
        return;
    bool known = false;
    QString preselect;
    const QStringList list = operatorList(*node, &known, &preselect);
    if (known) {
        cbxCompare->clear();
        cbxCompare->addItems(list);
        // The preselect is always in its list, so findText never returns -1 here.
        cbxCompare->setCurrentIndex(cbxCompare->findText(preselect));
    } else if (cbxCompare->count() > 0) {
        cbxCompare->setCurrentIndex(0);
    }
}

void TdlgQueryCondition::clearValueInputs() {
    edtSearchValue->clear();
    edtSearchValueFrom->clear();
    edtSearchValueTo->clear();
    datSearchValueFrom->clearValue();
    datSearchValueTo->clearValue();
    cbxSearchValue->clear();
}

// Clears and hides every value input, then shows only those the current operator needs. Date
// fields use the date boxes; a single date reuses datSearchValueFrom. Value-list fields get the
// combo, filled afresh. The inputs are always cleared, so callers that restore values must call
// this first.
void TdlgQueryCondition::ShowValueControls() {
    clearValueInputs();
    for (QWidget* w :
         std::initializer_list<QWidget*>{edtSearchValue, edtSearchValueFrom, edtSearchValueTo,
                                         datSearchValueFrom, datSearchValueTo, cbxSearchValue, lblFromTo})
        w->setVisible(false);
    const TFieldNode* node = CurrentField();
    if (!node)
        return;
    const QueryOperator op = OperatorCode(cbxCompare->currentText());
    if (isRange(op)) {
        (node->IsDate() ? static_cast<QWidget*>(datSearchValueFrom) : edtSearchValueFrom)->setVisible(true);
        (node->IsDate() ? static_cast<QWidget*>(datSearchValueTo) : edtSearchValueTo)->setVisible(true);
        lblFromTo->setVisible(true);
    } else if (isNullTest(op)) {
        // No value.
    } else if (!node->UsesValueList()) {
        (node->IsDate() ? static_cast<QWidget*>(datSearchValueFrom) : edtSearchValue)->setVisible(true);
    } else {
        cbxSearchValue->setVisible(true);
        fillValueList(*node);
    }
}

// Check boxes always offer 是/否, carrying the column's checked and unchecked values. Other fields
// take values from the hook or, failing that, from the column's key and pick lists. When one side
// is empty it copies the other, so every item shows text and carries data; a missing value becomes
// an empty string through value(i).
void TdlgQueryCondition::fillValueList(const TFieldNode& node) {
    QStringList values;
    QStringList items;
    if (node.IsCheckBox) {
        values << node.CheckedValue.toString() << node.UncheckedValue.toString();
        items << QStringLiteral("是") << QStringLiteral("否");
    } else {
        if (OnQueryFieldValues)
            OnQueryFieldValues(node.FieldName, values, items);
        if (values.isEmpty() && items.isEmpty()) {
            values = node.KeyList;
            items = node.PickList;
        }
        if (values.isEmpty())
            values = items;
        if (items.isEmpty())
            items = values;
    }
    for (int i = 0; i < items.size(); ++i)
        cbxSearchValue->addItem(items[i], values.value(i));
    if (cbxSearchValue->count() > 0)
        cbxSearchValue->setCurrentIndex(0);
}

void TdlgQueryCondition::cbxFieldNameChange() {
    SetOperatorList(CurrentField());
    ShowValueControls();
}

void TdlgQueryCondition::cbxCompareChange() {
    ShowValueControls();
}

// Returns false when AcceptDateEntries rejects the box, and the caller then aborts. An empty or
// invalid date gives empty text.
bool TdlgQueryCondition::dateText(dbctrls::DateBox* box, QString* text) {
    if (!AcceptDateEntries({box}))
        return false;
    const QDate d = box->date();
    *text = d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString();
    return true;
}

void TdlgQueryCondition::setDateText(dbctrls::DateBox* box, const QString& text) {
    // Only the first ten characters are parsed, so a stored value with a time part still restores
    // its date.
    box->setDate(QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd")));
}

// Counts the rows that hold a predicate. Because rows are kept without gaps, this count + 1 is the
// first empty row.
int TdlgQueryCondition::ConditionCount() const {
    int n = 0;
    for (int r = 1; r <= MaxConditions; ++r)
        if (m_rows[size_t(r)].predicate)
            ++n;
    return n;
}

int TdlgQueryCondition::CurrentRow() const {
    // Converts the table's 0-based current row to a chooser row, clamped; with no current row (-1)
    // it gives 1.
    return qBound(1, grdConditions->currentRow() + 1, MaxConditions);
}

void TdlgQueryCondition::SetCurrentRow(int row) {
    grdConditions->setCurrentCell(qBound(1, row, MaxConditions) - 1, ColField);
}

// Null for rows outside 1 to MaxConditions and for empty rows.
const QueryPredicate* TdlgQueryCondition::RowPredicate(int row) const {
    if (row < 1 || row > MaxConditions || !m_rows[size_t(row)].predicate)
        return nullptr;
    return &*m_rows[size_t(row)].predicate;
}

// Reads the inputs that ShowValueControls made visible for the current operator and field. If
// QueryPredicate::Make rejects them, its error message is shown and nothing changes.
void TdlgQueryCondition::btnAddClick() {
    const TFieldNode* node = CurrentField();
    if (!node)
        return;
    const QString compare = cbxCompare->currentText();
    const QueryOperator op = OperatorCode(compare);
    QString value;
    QString valueTo;
    if (isRange(op) && node->IsDate()) {
        if (!dateText(datSearchValueFrom, &value) || !dateText(datSearchValueTo, &valueTo))
            return;
    } else if (isRange(op)) {
        value = edtSearchValueFrom->text();
        valueTo = edtSearchValueTo->text();
    } else if (isNullTest(op)) {
        // No value.
    } else if (node->UsesValueList()) {
        value = cbxSearchValue->currentData().toString();
    } else if (node->IsDate()) {
        if (!dateText(datSearchValueFrom, &value))
            return;
    } else {
        value = edtSearchValue->text();
    }
    QString error;
    std::optional<QueryPredicate> predicate = QueryPredicate::Make(*node, op, value, valueTo, &error);
    if (!predicate) {
        ShowInfoBox(error);
        return;
    }

    // Conditions stand in rows 1.. without gaps: a click on an empty row further down adds to the
    // first empty row, so no condition follows an empty row.
    int row = CurrentRow();
    // Example: with conditions in rows 1 and 2, a click on empty row 5 makes the new condition go
    // to row 3. A click on a filled row replaces that row.
    if (!m_rows[size_t(row)].predicate)
        row = qMin(ConditionCount() + 1, MaxConditions);
    Row& target = m_rows[size_t(row)];
    // Confirmation is asked only when a filled row of a different field would be overwritten.
    if (target.predicate && target.node && target.node->FieldName != node->FieldName &&
        !ShowYesNoBox(QStringLiteral("当前设置条件与列表中选中条件字段名不同，是否覆盖列表中选中条件？")))
        return;

    // The row shares the field's node; the index is valid because CurrentField returned non-null
    // above.
    target.node = m_fields[size_t(cbxFieldName->currentIndex())];
    target.predicate = std::move(predicate);
    // A new or replaced condition always joins with AND (并且); double-clicking the join cell
    // switches it.
    target.orJoin = false;
    target.value = value;
    target.valueTo = valueTo;
    target.compare = compare;
    showRow(row);
    // Moving the cursor to the next row makes repeated adds append in order.
    SetCurrentRow(qMin(row + 1, MaxConditions));
}

// An empty row blanks every column. Row 1 never shows a join word, since nothing comes before it.
void TdlgQueryCondition::showRow(int row) {
    const Row& r = m_rows[size_t(row)];
    const int tr = row - 1;
    const auto set = [&](int col, const QString& text) { grdConditions->item(tr, col)->setText(text); };
    if (!r.predicate) {
        for (int c = 0; c < ConditionColCount; ++c)
            set(c, QString());
        return;
    }
    set(ColJoin, row == 1 ? QString() : r.orJoin ? QStringLiteral("或") : QStringLiteral("并且"));
    set(ColField, r.node->Caption);
    set(ColCompare, r.compare);
    const QueryOperator op = r.predicate->Operator();
    set(ColValue, isRange(op) ? QStringLiteral("%1,%2").arg(r.value, r.valueTo) : r.value);
    set(ColPredicate, r.predicate->LiteralSql());
    set(ColShown, r.predicate->DisplayText());
}

void TdlgQueryCondition::btnDeleteClick() {
    // Rows below the current one shift up over it, and the last row is cleared. Example: with
    // three conditions and row 2 current, row 3 moves to 2 and row 3 takes the empty row 4.
    for (int r = CurrentRow(); r < MaxConditions; ++r)
        m_rows[size_t(r)] = m_rows[size_t(r + 1)];
    m_rows[size_t(MaxConditions)] = Row();
    // A condition moved into row 1 loses any OR join, because row 1 shows no join word to toggle.
    if (m_rows[1].predicate)
        m_rows[1].orJoin = false;
    for (int r = 1; r <= MaxConditions; ++r)
        showRow(r);
}

void TdlgQueryCondition::btnDeleteAllClick() {
    for (int r = 1; r <= MaxConditions; ++r) {
        m_rows[size_t(r)] = Row();
        showRow(r);
    }
    SetCurrentRow(1);
}

void TdlgQueryCondition::btnViewResultClick() {
    // Shows the combined condition's display text, built as on OK.
    ShowInfoBox(GetQueryCondition().DisplayText());
}

void TdlgQueryCondition::btnOKClick() {
    accept();
}

void TdlgQueryCondition::btnCancelClick() {
    reject();
}

// Loads the current row back into the inputs so it can be changed and added again. The order
// matters: the field change resets the operators to their preselect, then the stored operator is
// chosen, then cbxCompareChange rebuilds and clears the value inputs before the stored values are
// written. If the row's field is no longer in the list, the current field stays selected.
void TdlgQueryCondition::grdConditionsClick() {
    const Row& r = m_rows[size_t(CurrentRow())];
    if (!r.predicate || !r.node)
        return;
    for (int i = 0; i < int(m_fields.size()); ++i) {
        if (m_fields[size_t(i)]->FieldName == r.node->FieldName) {
            cbxFieldName->setCurrentIndex(i);
            break;
        }
    }
    cbxFieldNameChange();
    const int compare = cbxCompare->findText(r.compare);
    if (compare >= 0)
        cbxCompare->setCurrentIndex(compare);
    cbxCompareChange();
    const TFieldNode* node = CurrentField();
    if (!node)
        return;
    const QueryOperator op = r.predicate->Operator();
    if (isNullTest(op))
        return;
    if (isRange(op)) {
        if (node->IsDate()) {
            setDateText(datSearchValueFrom, r.value);
            setDateText(datSearchValueTo, r.valueTo);
        } else {
            edtSearchValueFrom->setText(r.value);
            edtSearchValueTo->setText(r.valueTo);
        }
    } else if (node->UsesValueList()) {
        // The stored value is matched first as item data, then as item text.
        int i = cbxSearchValue->findData(r.value);
        if (i < 0)
            i = cbxSearchValue->findText(r.value);
        if (i >= 0)
            cbxSearchValue->setCurrentIndex(i);
    } else if (node->IsDate()) {
        setDateText(datSearchValueFrom, r.value);
    } else {
        edtSearchValue->setText(r.value);
    }
}

void TdlgQueryCondition::grdConditionsDblClick(int row, int column) {
    const int r = row + 1;
    // Only the join cell of a filled row below row 1 responds; each double-click toggles AND and
    // OR.
    if (column != ColJoin || r <= 1 || r > MaxConditions || !m_rows[size_t(r)].predicate)
        return;
    m_rows[size_t(r)].orJoin = !m_rows[size_t(r)].orJoin;
    showRow(r);
}

// Uses the set dialect first, then the grid dataset's connection, then GetConnection(), and
// otherwise a default-constructed Dialect.
db::Dialect TdlgQueryCondition::dialect() const {
    if (m_dialect)
        return *m_dialect;
    if (Grid && Grid->dataSet() && Grid->dataSet()->provider() && Grid->dataSet()->provider()->connection())
        return Grid->dataSet()->provider()->connection()->dialect();
    if (const db::Connection* conn = GetConnection())
        return conn->dialect();
    return db::Dialect();
}

// Adds each filled row in row order with its own join flag; empty rows are skipped, so with no
// conditions the result is empty.
QueryCondition TdlgQueryCondition::GetQueryCondition() const {
    QueryCondition condition;
    const db::Dialect d = dialect();
    for (int r = 1; r <= MaxConditions; ++r)
        if (const Row& row = m_rows[size_t(r)]; row.predicate)
            condition.Add(*row.predicate, row.orJoin, d);
    return condition;
}

QString TdlgQueryCondition::GetWhereText() const {
    return GetQueryCondition().Text();
}

// The value column takes whatever width is left, so the visible columns fill the viewport exactly;
// a width of zero or less (not yet shown) is ignored.
void TdlgQueryCondition::layoutColumns() {
    const int width = grdConditions->viewport()->width();
    if (width <= 0)
        return;
    int used = 0;
    for (int c = ColJoin; c < ColValue; ++c) {
        const int w = kConditionColumns[c].width * width / kProportionTotal;
        grdConditions->setColumnWidth(c, w);
        used += w;
    }
    grdConditions->setColumnWidth(ColValue, qMax(0, width - used));
}

bool TdlgQueryCondition::eventFilter(QObject* watched, QEvent* event) {
    // Only viewport resizes are handled here; every event still passes on to the base class.
    if (grdConditions && watched == grdConditions->viewport() && event->type() == QEvent::Resize)
        layoutColumns();
    return TfrmBaseDialog::eventFilter(watched, event);
}

#include "moc_TdlgQueryCondition.cpp"
