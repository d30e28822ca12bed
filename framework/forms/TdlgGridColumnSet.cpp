/*
 * Lets the user edit a DBGrid's columns: whether each is visible, which one is the last frozen, a
 * sort mark, the width and a custom title. LoadColumns copies each grid column into a TColumnNode
 * in m_nodes and into one table row. Node, ShowColumnRow and takeOverEdit count rows from 1, while
 * the table counts from 0. Width and title are typed into persistent editors, and the text moves
 * into the node only through takeOverEdit. So moving rows, OK and saving call grdColumnsSelectCell
 * first. OK writes the nodes back to the grid by field name; the scheme buttons save or remove the
 * file for FunctionID.
 */
#include "TdlgGridColumnSet.h"

#include "AssemblyUtils.h"
#include "DBGrid.h"
#include "DBGridColumns.h"
#include "Field.h"
#include "MessageBoxes.h"
#include "ModuleUtils.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The enum's order is the table's column order, and kColumns must list its entries in the same
// order.
enum Col { ColVisible, ColFixed, ColSort, ColDesignTitle, ColWidth, ColCustomTitle, ColCount };

struct ColumnDef {
    const char* title;
    int width;
};

constexpr ColumnDef kColumns[ColCount] = {{"显示", 36},      {"固定", 36}, {"排序", 36},
                                          {"设计标题", 149}, {"列宽", 56}, {"自定义标题", 149}};

QString mark(bool on) {
    return on ? QStringLiteral("√") : QString();
}

// Only the width and custom title cells take typing; the other columns change by double-click.
bool isTyped(int column) {
    return column == ColWidth || column == ColCustomTitle;
}

QPushButton* makeButton(const QString& text, const char* name, const char* glyph, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    if (glyph)
        if (const QPixmap pixmap = LoadSkinPixmap(QString::fromLatin1(glyph)); !pixmap.isNull())
            button->setIcon(QIcon(pixmap));
    return button;
}

} // namespace

TdlgGridColumnSet::TdlgGridColumnSet(QWidget* owner) : TfrmBaseDialog(owner) {
    setObjectName(QStringLiteral("dlgGridColumnSet"));
    RoundRegion = false;
    resize(519, 485);
    setWindowTitle(QStringLiteral("表格栏目设置"));
    if (owner) {
        // The owner's "Tag" property and name select the scheme file and section; without an owner
        // they keep their defaults.
        FunctionID = owner->property("Tag").toInt();
        WindowName = owner->objectName();
        WindowCaption = owner->windowTitle();
    }

    auto* lblStrip = new QLabel(QStringLiteral("字段列表"), pnlClient);
    lblStrip->setObjectName(QStringLiteral("lblStrip"));
    grdColumns = new QTableWidget(0, ColCount, pnlClient);
    grdColumns->setObjectName(QStringLiteral("grdColumns"));
    // No built-in edit triggers: the currentCellChanged handler opens editors by hand, so a typed
    // cell is editable while it is current.
    grdColumns->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdColumns->setSelectionMode(QAbstractItemView::SingleSelection);
    grdColumns->setTabKeyNavigation(true);
    grdColumns->setShowGrid(true);
    grdColumns->verticalHeader()->hide();
    QStringList titles;
    for (const ColumnDef& c : kColumns)
        titles << QString::fromUtf8(c.title);
    grdColumns->setHorizontalHeaderLabels(titles);
    for (int c = 0; c < ColCount; ++c)
        grdColumns->setColumnWidth(c, kColumns[c].width);

    btnShowAll = makeButton(QStringLiteral("全部显示"), "btnShowAll", "vtButton_left", pnlClient);
    btnHideAll = makeButton(QStringLiteral("全不显示"), "btnHideAll", "vtButton_right", pnlClient);
    btnMoveUp = makeButton(QStringLiteral("上移"), "btnMoveUp", "vtButton_left", pnlClient);
    btnMoveDown = makeButton(QStringLiteral("下移"), "btnMoveDown", "vtButton_right", pnlClient);
    btnSetDefault = makeButton(QStringLiteral("恢复默认"), "btnSetDefault", nullptr, pnlClient);
    btnSaveScheme = makeButton(QStringLiteral("保存方案"), "btnSaveScheme", nullptr, pnlClient);
    btnOK = makeButton(QStringLiteral("确定"), "btnOK", nullptr, pnlClient);
    btnCancel = makeButton(QStringLiteral("取消"), "btnCancel", nullptr, pnlClient);

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {btnShowAll, btnHideAll, btnMoveUp, btnMoveDown, btnSetDefault, btnSaveScheme})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* body = new QVBoxLayout(pnlClient);
    body->setContentsMargins(6, 0, 6, 6);
    body->addWidget(lblStrip);
    body->addWidget(grdColumns, 1);
    body->addLayout(buttons);

    connect(btnShowAll, &QPushButton::clicked, this, &TdlgGridColumnSet::btnShowAllClick);
    connect(btnHideAll, &QPushButton::clicked, this, &TdlgGridColumnSet::btnHideAllClick);
    connect(btnMoveUp, &QPushButton::clicked, this, &TdlgGridColumnSet::btnMoveUpClick);
    connect(btnMoveDown, &QPushButton::clicked, this, &TdlgGridColumnSet::btnMoveDownClick);
    connect(btnSetDefault, &QPushButton::clicked, this, &TdlgGridColumnSet::btnSetDefaultClick);
    connect(btnSaveScheme, &QPushButton::clicked, this, &TdlgGridColumnSet::btnSaveSchemeClick);
    connect(btnOK, &QPushButton::clicked, this, &TdlgGridColumnSet::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, &TdlgGridColumnSet::btnCancelClick);
    connect(grdColumns, &QTableWidget::cellDoubleClicked, this, &TdlgGridColumnSet::grdColumnsDblClick);
    connect(grdColumns, &QTableWidget::currentCellChanged, this,
            [this](int row, int column, int previousRow, int previousColumn) {
                // Leaving a typed cell first copies its editor text into the node, converting the
                // row to the 1-based form, and then closes the editor.
                if (previousRow >= 0 && isTyped(previousColumn)) {
                    takeOverEdit(previousRow + 1, previousColumn);
                    grdColumns->closePersistentEditor(grdColumns->item(previousRow, previousColumn));
                }
                // Typing is allowed exactly in the width and custom title cells, with the editor
                // open while such a cell is current.
                if (row >= 0 && isTyped(column))
                    grdColumns->openPersistentEditor(grdColumns->item(row, column));
            });
}

TdlgGridColumnSet::~TdlgGridColumnSet() = default;

void TdlgGridColumnSet::LoadColumns(grid::DBGrid* grid) {
    Grid = grid;
    m_nodes.clear();
    grdColumns->setRowCount(0);
    // A null grid leaves the table with no rows, and the loop then does nothing.
    ColumnCount = grid ? grid->columns()->count() : 0;
    grdColumns->setRowCount(ColumnCount);
    const int frozen = grid ? grid->frozenColumnCount() : 0;
    for (int i = 0; i < ColumnCount; ++i) {
        const grid::DBGridColumn* column = grid->columns()->at(i);
        TColumnNode node;
        node.FieldName = column->fieldName();
        node.Visible = column->isVisible();
        // Only the last frozen column carries the mark. Example: frozenColumnCount 2 marks row 2
        // alone.
        node.Fixed = frozen > 0 && i + 1 == frozen;
        node.Sort = false;
        node.DesignTitle = column->fieldCaption();
        node.Width = column->width();
        node.CustomTitle.clear();
        // A column whose tag is -1 cannot be toggled by double-click.
        node.Changeable = column->tag() != -1;
        m_nodes.push_back(node);
        for (int c = 0; c < ColCount; ++c) {
            auto* item = new QTableWidgetItem;
            Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
            if (isTyped(c))
                flags |= Qt::ItemIsEditable;
            item->setFlags(flags);
            if (c <= ColSort)
                item->setTextAlignment(Qt::AlignCenter);
            // Every cell gets an item before ShowColumnRow runs, since that method writes into the
            // items without checking them.
            grdColumns->setItem(i, c, item);
        }
        ShowColumnRow(m_nodes.back(), i + 1);
    }
    if (ColumnCount > 0)
        grdColumns->setCurrentCell(0, ColDesignTitle);
}

void TdlgGridColumnSet::ShowColumnRow(const TColumnNode& node, int row) {
    // Rows outside 1..rowCount are ignored, so a stale row number does nothing.
    if (row < 1 || row > grdColumns->rowCount())
        return;
    const int r = row - 1;
    grdColumns->item(r, ColVisible)->setText(mark(node.Visible));
    grdColumns->item(r, ColFixed)->setText(mark(node.Fixed));
    grdColumns->item(r, ColSort)->setText(mark(node.Sort));
    grdColumns->item(r, ColDesignTitle)->setText(node.DesignTitle);
    grdColumns->item(r, ColWidth)->setText(QString::number(node.Width));
    grdColumns->item(r, ColCustomTitle)->setText(node.CustomTitle);
    // An open editor shows the node's value too.
    for (int c : {int(ColWidth), int(ColCustomTitle)})
        if (auto* editor =
                qobject_cast<QLineEdit*>(grdColumns->indexWidget(grdColumns->model()->index(r, c))))
            editor->setText(grdColumns->item(r, c)->text());
}

TColumnNode* TdlgGridColumnSet::Node(int row) {
    return row >= 1 && row <= int(m_nodes.size()) ? &m_nodes[size_t(row - 1)] : nullptr;
}

ColumnSchemeFile TdlgGridColumnSet::SchemeFile() const {
    return ColumnSchemeFile(ColumnSchemeFile::PathFor(FunctionID));
}

QString TdlgGridColumnSet::SchemeSection() const {
    return ColumnSchemeFile::SectionFor(WindowName, Grid ? Grid->objectName() : QString());
}

void TdlgGridColumnSet::takeOverEdit(int row, int column) {
    TColumnNode* node = Node(row);
    if (!node || !isTyped(column))
        return;
    QTableWidgetItem* item = grdColumns->item(row - 1, column);
    QString text = item->text();
    if (auto* editor =
            qobject_cast<QLineEdit*>(grdColumns->indexWidget(grdColumns->model()->index(row - 1, column))))
        text = editor->text();
    if (column == ColWidth) {
        bool ok = false;
        const int width = text.trimmed().toInt(&ok);
        // A value that is not an integer, or is negative, leaves Width as it was. Example: "abc"
        // or "-5" shows the message, and ShowColumnRow then puts the old width back in the cell.
        if (ok && width >= 0) {
            node->Width = width;
        } else {
            ShowInfoBox(QStringLiteral("'%1' 不是有效的整数").arg(text));
        }
    } else {
        node->CustomTitle = text;
    }
    ShowColumnRow(*node, row);
}

void TdlgGridColumnSet::grdColumnsSelectCell() {
    if (grdColumns->currentRow() >= 0)
        takeOverEdit(grdColumns->currentRow() + 1, grdColumns->currentColumn());
}

void TdlgGridColumnSet::grdColumnsDblClick(int row, int column) {
    TColumnNode* node = Node(row + 1);
    // Rows that cannot be changed ignore double-clicks, and so do the title and typed columns,
    // which return without a redraw.
    if (!node || !node->Changeable)
        return;
    switch (column) {
    case ColVisible:
        node->Visible = !node->Visible;
        break;
    case ColFixed:
        if (!node->Fixed) {
            // At most one row carries the mark: the last frozen column.
            for (size_t i = 0; i < m_nodes.size(); ++i) {
                if (m_nodes[i].Fixed) {
                    m_nodes[i].Fixed = false;
                    ShowColumnRow(m_nodes[i], int(i) + 1);
                }
            }
            node->Fixed = true;
        } else {
            node->Fixed = false;
        }
        break;
    case ColSort:
        node->Sort = !node->Sort;
        break;
    default:
        return;
    }
    ShowColumnRow(*node, row + 1);
}

void TdlgGridColumnSet::btnShowAllClick() {
    for (size_t i = 0; i < m_nodes.size(); ++i) {
        m_nodes[i].Visible = true;
        ShowColumnRow(m_nodes[i], int(i) + 1);
    }
}

void TdlgGridColumnSet::btnHideAllClick() {
    for (size_t i = 0; i < m_nodes.size(); ++i) {
        m_nodes[i].Visible = false;
        ShowColumnRow(m_nodes[i], int(i) + 1);
    }
}

void TdlgGridColumnSet::swapRows(int a, int b) {
    // Both rows must be valid 1-based rows; the move handlers check this first.
    std::swap(m_nodes[size_t(a - 1)], m_nodes[size_t(b - 1)]);
    ShowColumnRow(m_nodes[size_t(a - 1)], a);
    ShowColumnRow(m_nodes[size_t(b - 1)], b);
}

void TdlgGridColumnSet::btnMoveUpClick() {
    const int row = grdColumns->currentRow() + 1;
    if (!Node(row) || row <= 1)
        return;
    grdColumnsSelectCell();
    // Making the row's design title current closes its editor before the swap, so no editor stays
    // open over the node that moves in.
    grdColumns->setCurrentCell(row - 1, ColDesignTitle);
    swapRows(row, row - 1);
    // Example: with row 3 current, nodes 3 and 2 swap, and the current cell goes to table row 1,
    // which is row 2, following the moved node.
    grdColumns->setCurrentCell(row - 2, ColDesignTitle);
}

void TdlgGridColumnSet::btnMoveDownClick() {
    const int row = grdColumns->currentRow() + 1;
    if (!Node(row) || !Node(row + 1))
        return;
    // A typed width or title belongs to the row's node, not to the one that takes its place.
    grdColumnsSelectCell();
    grdColumns->setCurrentCell(row - 1, ColDesignTitle);
    swapRows(row, row + 1);
    // Table row `row` is 1-based row + 1, where the moved node now stands.
    grdColumns->setCurrentCell(row, ColDesignTitle);
}

void TdlgGridColumnSet::btnOKClick() {
    grdColumnsSelectCell();
    if (Grid) {
        grid::DBGridColumns* columns = Grid->columns();
        int frozen = 0;
        for (int r = 1; r <= ColumnCount; ++r) {
            const TColumnNode* node = Node(r);
            // Rows whose field name is empty, or is not found in the grid, are skipped and leave
            // their grid columns untouched.
            if (!node || node->FieldName.isEmpty())
                continue;
            grid::DBGridColumn* column = columns->find(node->FieldName);
            if (!column)
                continue;
            // An empty custom title keeps the grid's current title.
            if (!node->CustomTitle.isEmpty())
                column->setTitle(node->CustomTitle);
            column->setVisible(node->Visible);
            column->setWidth(node->Width);
            const int from = columns->indexOf(column);
            // Each column is moved to its row's index, clamped to the last index. Example: row 4
            // goes to index 3.
            const int to = qMin(r - 1, columns->count() - 1);
            if (from != to)
                columns->move(from, to);
            if (node->Fixed)
                frozen = r;
        }
        // With no row marked nothing stays frozen, as the chooser showed it.
        Grid->setFrozenColumnCount(frozen);
    }
    accept();
}

void TdlgGridColumnSet::btnCancelClick() {
    reject();
}

void TdlgGridColumnSet::btnSaveSchemeClick() {
    grdColumnsSelectCell();
    QVector<TColumnNode> nodes;
    // Nodes are saved in row order, so the scheme keeps the order shown in the chooser.
    for (int r = 1; r <= ColumnCount; ++r)
        if (const TColumnNode* node = Node(r))
            nodes << *node;
    QString error;
    if (!SchemeFile().Save(SchemeSection(), nodes, &error)) {
        // Save reports its reason through error, which the warning shows.
        ShowWarningBox(QStringLiteral("表格栏目方案保存失败：%1").arg(error));
        return;
    }
    ShowInfoBox(QStringLiteral("表格栏目方案已保存！"));
}

void TdlgGridColumnSet::btnSetDefaultClick() {
    if (!ShowYesNoBox(QStringLiteral("您确认要将表格栏目恢复成默认设置吗？")))
        return;
    // Only the scheme file is removed, and the open grid is not changed; the message tells the
    // user to reopen the function.
    SchemeFile().Remove();
    ShowInfoBox(
        QStringLiteral("表格栏目已恢复成默认设置，请关闭【%1】功能，重新打开后生效。").arg(WindowCaption));
}

#include "moc_TdlgGridColumnSet.cpp"
