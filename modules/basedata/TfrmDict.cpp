/*
 * Dictionary maintenance window. The tree lists every row of DictSort under one root, and the grid
 * edits the entries of the selected sort through TdmlDict_D. Selecting a node copies its sort into
 * the data module and queries; selecting the root gives an empty sort. The sort column is
 * read-only, and the tree's new-class button gets an empty caption.
 */
#include "TfrmDict.h"

#include "AssemblyUtils.h"
#include "DBGrid.h"
#include "DBGridColumn.h"
#include "DBGridColumns.h"
#include "Query.h"
#include "TDictSortData.h"
#include "TTreePanel.h"
#include "TdmlDict_D.h"

#include <QTreeWidget>

namespace {

const QString kDictRootCaption = QStringLiteral("所有字典类别");

} // namespace

TfrmDict::TfrmDict(QWidget* owner) : TfrmBaseTreeGrid(owner) {
    setObjectName(QStringLiteral("frmDict"));
    setWindowTitle(QStringLiteral("数据字典"));
    dml = new TdmlDict_D(this);
    SetDataModule(dml);
    SaveAndNew = true;

    grid::DBGridColumns* columns = grdEdit->columns();
    columns->clear();
    columns->add(QStringLiteral("SortName"), QStringLiteral("字典类别"), 120)->setReadOnly(true);
    columns->add(QStringLiteral("DictContent"), QStringLiteral("字典内容"), 180);
    columns->add(QStringLiteral("DictValue"), QStringLiteral("字典值"), 80);
    columns->add(QStringLiteral("OrderNum"), QStringLiteral("排序"), 60);
    columns->add(QStringLiteral("Disabled"), QStringLiteral("停用"), 50)->setCheckBoxes(true);
    columns->add(QStringLiteral("DisabledTime"), QStringLiteral("停用时间"), 130)->setReadOnly(true);
    columns->add(QStringLiteral("Memo"), QStringLiteral("备注"), 220);

    // Sorts are seeded, never created here.
    pnlTree->SetNewClassCaption(QString());
    // This is connected before LoadSortTree, whose signal blocker keeps the handler from querying
    // during the first load.
    connect(tvTree, &QTreeWidget::currentItemChanged, this, [this] { Guarded([this] { tvTreeChange(); }); });
    LoadSortTree();
}

TfrmDict::~TfrmDict() {
    if (dml)
        dml->qryClientData->close();
}

void TfrmDict::LoadSortTree() {
    // Selection signals are blocked while the tree is rebuilt, so clearing it and setting the
    // current item run no query.
    const QSignalBlocker quiet(tvTree);
    tvTree->clear();
    auto* root = new QTreeWidgetItem(tvTree, {kDictRootCaption});
    // The root carries the same data type as the sort nodes (root caption, Disabled "N", order
    // -1). SelectedSort still ignores it because it has no parent.
    root->setData(0, Qt::UserRole,
                  QVariant::fromValue(TDictSortData{kDictRootCaption, QStringLiteral("N"), -1}));
    if (db::Connection* conn = GetConnection()) {
        db::Query q(*conn, QStringLiteral(R"(SELECT DictSortName, Disabled, Sort
            FROM DictSort
            ORDER BY Sort, DictSortName)"));
        q.exec();
        while (q.next()) {
            // Columns are read by position in the order DictSortName, Disabled, Sort, and Sort is
            // kept as a double.
            const TDictSortData data{q.value(0).toString(), q.value(1).toString(), q.value(2).toDouble()};
            auto* node = new QTreeWidgetItem(root, {data.SortName});
            node->setData(0, Qt::UserRole, QVariant::fromValue(data));
        }
    }
    root->setExpanded(true);
    // Without a connection the tree holds only the root, which becomes the current node.
    tvTree->setCurrentItem(root);
}

QString TfrmDict::SelectedSort() const {
    const QTreeWidgetItem* node = tvTree->currentItem();
    // No current node, or the root (which has no parent), yields an empty sort.
    if (!node || !node->parent())
        return {};
    return node->data(0, Qt::UserRole).value<TDictSortData>().SortName;
}

void TfrmDict::tvTreeChange() {
    dml->CurrentSort = SelectedSort();
    Query(0);
}

void TfrmDict::Initialise() {
    TfrmBaseTreeGrid::Initialise();
    // The sort is copied again after base initialisation, because the tree was loaded in the
    // constructor with its signals blocked.
    dml->CurrentSort = SelectedSort();
    Query(0);
}

void TfrmDict::Query(int mode) {
    // Mode 1 adds the query dialog's condition to the selected sort; any other mode filters by the
    // sort alone.
    if (mode == 1)
        dml->Query(SelectedSort(), GetQueryCondition());
    else
        dml->Query(SelectedSort());
}

#include "moc_TfrmDict.cpp"
