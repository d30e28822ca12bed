/*
 * The material-number list: builds a search box, a goods-picker button and its own grid columns,
 * loads the goods-class tree and queries the data module. Query reads either the search text and
 * selected class, or, with mode 1, the condition from the query dialog. A tree change and the
 * search button both rerun Query(0). The goods picker returns JSON, and the first record of its
 * "Records" array goes to the data module's ApplyChosenGoods. OnQueryField and OnQueryFieldValues
 * shape the condition dialog's fields: CompID is left out, and InvClass and InvStyle become pick
 * lists filled from Dict.
 */
#include "TfrmMaterial.h"

#include "AssemblyUtils.h"
#include "BasisUtils.h"
#include "ClientDataSet.h"
#include "DBGrid.h"
#include "DBGridColumn.h"
#include "DBGridColumns.h"
#include "Pickers.h"
#include "PublicUtils.h"
#include "TSearchEdit.h"
#include "TTreePanel.h"
#include "TdmlMaterial_D.h"

#include <QBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QTreeWidget>

namespace {

const QString kMaterialRootCaption = QStringLiteral("所有商品分类");

} // namespace

TfrmMaterial::TfrmMaterial(QWidget* owner) : TfrmBaseTreeGrid(owner) {
    setObjectName(QStringLiteral("frmMaterial"));
    setWindowTitle(QStringLiteral("材料号维护"));
    btnCopy->hide();
    btnNew->setFixedWidth(64);
    pnlBtnNew->setFixedWidth(78);
    // The data module is created before SetDataModule and owned by the form through its parent.
    dml = new TdmlMaterial_D(this);
    SetDataModule(dml);

    edtSearch = AddSearchBox(QStringLiteral("请输入材料号、商品名称、规格型号、条形码或助记码，然后敲回车"));
    btnSearch = AddSearchButton(ConditionLayout, edtSearch);
    connect(btnSearch, &QPushButton::clicked, this, [this] { Guarded([this] { Query(0); }); });
    // The grid has no cell buttons: the goods button of the InvCode column sits beside the search.
    btnInvCode = new QPushButton(QStringLiteral("选择商品"), pnlConditionBody);
    btnInvCode->setObjectName(QStringLiteral("btnInvCode"));
    AddCondition(btnInvCode);
    connect(btnInvCode, &QPushButton::clicked, this, [this] { Guarded([this] { btnInvCodeClick(); }); });
    // Double-clicking any cell of the InvCode column opens the same picker as the button; the
    // column is looked up by the index of the clicked cell, and a missing column is skipped.
    connect(grdEdit, &grid::DBGrid::cellDoubleClicked, this, [this](int, int column) {
        const grid::DBGridColumn* c = grdEdit->columns()->at(column);
        if (c && c->fieldName().compare(QLatin1String("InvCode"), Qt::CaseInsensitive) == 0)
            Guarded([this] { btnInvCodeClick(); });
    });

    grid::DBGridColumns* columns = grdEdit->columns();
    // Any columns set up before this are dropped, so the grid shows only the list below.
    columns->clear();
    columns->add(QStringLiteral("MaterialID"), QStringLiteral("材料号"), 120);
    columns->add(QStringLiteral("InvCode"), QStringLiteral("商品编码"), 90);
    columns->add(QStringLiteral("InvName"), QStringLiteral("商品名称"), 150)->setReadOnly(true);
    columns->add(QStringLiteral("InvStd"), QStringLiteral("规格型号"), 100)->setReadOnly(true);
    columns->add(QStringLiteral("InvClass"), QStringLiteral("商品分类"), 90)->setReadOnly(true);
    grid::DBGridColumn* style = columns->add(QStringLiteral("InvStyle"), QStringLiteral("商品类型"), 90);
    style->setReadOnly(true);
    style->setVisible(false);
    columns->add(QStringLiteral("UseTimes"), QStringLiteral("使用次数"), 70);
    columns->add(QStringLiteral("CountTimes"), QStringLiteral("已使用次数"), 80)->setReadOnly(true);
    columns->add(QStringLiteral("Disabled"), QStringLiteral("停用"), 50)->setCheckBoxes(true);
    columns->add(QStringLiteral("DisabledTime"), QStringLiteral("停用时间"), 130)->setReadOnly(true);
    columns->add(QStringLiteral("Memo"), QStringLiteral("备注"), 160);
    columns->add(QStringLiteral("Creator"), QStringLiteral("创建人"), 70)->setReadOnly(true);
    columns->add(QStringLiteral("CreateTime"), QStringLiteral("创建时间"), 130)->setReadOnly(true);
    // Updater and UpdateTime are added hidden, read-only and untitled; their titles are set just
    // after.
    for (const char* hidden : {"Updater", "UpdateTime"}) {
        grid::DBGridColumn* c = columns->add(QLatin1String(hidden), {}, 70);
        c->setReadOnly(true);
        c->setVisible(false);
    }
    // These lookups rely on the loop above having added both columns, since find's result is used
    // unchecked.
    columns->find(QStringLiteral("UpdateTime"))->setTitle(QStringLiteral("更新时间"));
    columns->find(QStringLiteral("Updater"))->setTitle(QStringLiteral("更新人"));

    // The default picker passes empty texts and false flags to SelectInventory; a test can assign
    // another function that returns its own JSON.
    PickGoods = [] { return SelectInventory(QString(), false, false, false, QString(), QString()); };
    connect(tvTree, &QTreeWidget::currentItemChanged, this, [this] { Guarded([this] { tvTreeChange(); }); });
}

// The tree's nodes are freed and the dataset closed only when the panel and data module exist.
TfrmMaterial::~TfrmMaterial() {
    if (pnlTree)
        pnlTree->FreeNodes();
    if (dml)
        dml->qryClientData->close();
}

void TfrmMaterial::Initialise() {
    TfrmBaseTreeGrid::Initialise();
    if (db::Connection* conn = GetConnection()) {
        // Tree signals stay blocked while the classes load, so filling the tree does not fire
        // tvTreeChange and a Query per item; the one Query(0) follows.
        const QSignalBlocker quiet(tvTree);
        pnlTree->LoadDictClasses(*conn, GetCompID(), QStringLiteral("商品分类"), kMaterialRootCaption);
    }
    Query(0);
}

void TfrmMaterial::tvTreeChange() {
    Query(0);
}

void TfrmMaterial::Query(int mode) {
    // Without a connection Query does nothing, which also covers Initialise when GetConnection
    // gave none.
    if (!dml->Connection)
        return;
    // Mode 1 passes the dialog's condition with empty search text and class; any other mode uses
    // the search box and the selected tree class.
    if (mode == 1) {
        const QueryCondition condition = GetQueryCondition();
        dml->Open(QString(), QString(), &condition);
    } else {
        dml->Open(edtSearch->SearchText(), pnlTree->SelectedClass());
    }
}

void TfrmMaterial::OnQueryField(QString& fieldName, QString&, bool& include, bool& isPickList,
                                db::FieldType&) {
    // The list's statement names every column plainly, CountTimes included.
    if (fieldName.compare(QLatin1String("CompID"), Qt::CaseInsensitive) == 0) {
        // CompID is not offered as a condition field.
        include = false;
        return;
    }
    if (fieldName.compare(QLatin1String("InvClass"), Qt::CaseInsensitive) == 0 ||
        fieldName.compare(QLatin1String("InvStyle"), Qt::CaseInsensitive) == 0)
        isPickList = true;
}

void TfrmMaterial::OnQueryFieldValues(const QString& fieldName, QStringList& values, QStringList& items) {
    db::Connection* conn = GetConnection();
    if (!conn)
        return;
    // Only InvClass and InvStyle get values; for any other field the lists are left untouched.
    QString sort;
    if (fieldName.compare(QLatin1String("InvClass"), Qt::CaseInsensitive) == 0)
        sort = QStringLiteral("商品分类");
    else if (fieldName.compare(QLatin1String("InvStyle"), Qt::CaseInsensitive) == 0)
        sort = QStringLiteral("商品类型");
    else
        return;
    // DictContent serves as both the stored value and the shown item, limited to the company and
    // the sort, in alphabetical order.
    FillStringLists(*conn, QStringLiteral(R"(SELECT DictContent, DictContent
            FROM Dict
            WHERE CompID = :CompID AND SortName = :SortName
            ORDER BY DictContent)"),
                    &values, &items,
                    {{QStringLiteral("CompID"), GetCompID()}, {QStringLiteral("SortName"), sort}});
}

void TfrmMaterial::btnInvCodeClick() {
    const db::ClientDataSet* ds = dml->qryClientData;
    // Nothing happens when the dataset is closed, the list is only browsing, or no picker is set.
    if (!ds->active() || EditMode == emBrowse || !PickGoods)
        return;
    const QString result = PickGoods();
    // An empty result means the picker was cancelled.
    if (result.isEmpty())
        return;
    // Malformed JSON yields an empty object, hence an empty array, and the click ends without
    // change.
    const QJsonArray records =
        QJsonDocument::fromJson(result.toUtf8()).object().value(QLatin1String("Records")).toArray();
    if (records.isEmpty())
        return;
    // Only the first chosen record is used, even if the picker returned more.
    dml->ApplyChosenGoods(records.first().toObject().toVariantMap());
}

#include "moc_TfrmMaterial.cpp"
