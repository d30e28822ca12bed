/*
 * Runs the goods list window: a class tree, a grid of the goods in the selected class, and a goods
 * card editor, plus a search box, Excel import and an action column that disables or enables a
 * row. The constructor wires a data module and a card editor into the tree-card-grid base. Every
 * query goes through Query, which does nothing while Loading is true. Loading starts true, is
 * cleared at the end of Initialise and is set again in the destructor, so tree selection signals
 * fired during loading or teardown run no query. Each card action refreshes the tree if the card
 * opened the class dictionary.
 */
#include "TfrmInventory.h"

#include "AssemblyUtils.h"
#include "BasisUtils.h"
#include "ClientDataSet.h"
#include "DBGrid.h"
#include "DBGridColumn.h"
#include "DBGridColumns.h"
#include "DictLinks.h"
#include "MessageBoxes.h"
#include "RuleOutcomes.h"
#include "TExcelImport.h"
#include "TSearchEdit.h"
#include "TTreePanel.h"
#include "TdmlInventory_D.h"
#include "TfrmInventory_Edit.h"
#include "UserRights.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTableView>

namespace {

// Tag that marks the action column, so clicks on it can be told apart from clicks on other
// columns.
constexpr int kLinkColumnTag = -10;

} // namespace

TfrmInventory::TfrmInventory(QWidget* owner) : TfrmBaseTreeCardGrid(owner) {
    setObjectName(QStringLiteral("frmInventory"));
    setWindowTitle(QStringLiteral("商品信息维护"));
    dml = new TdmlInventory_D(this);
    SetDataModule(dml);
    frmEdit = new TfrmInventory_Edit(this);
    SetCardEdit(frmEdit);

    // The list has no query dialog and no Copy; New is narrower with the plain image.
    pnlBtnQuery->hide();
    btnCopy->hide();
    btnNew->setFixedWidth(64);
    pnlBtnNew->setFixedWidth(78);

    edtSearch = AddSearchBox(QStringLiteral("请输入商品名称、规格型号、条形码或助记码，然后敲回车"));
    btnSearch = new QPushButton(QStringLiteral("查找(F5)"), pnlConditionBody);
    btnSearch->setObjectName(QStringLiteral("btnSearch"));
    btnSearch->setShortcut(QKeySequence(Qt::Key_F5));
    btnImport = new QPushButton(QStringLiteral("从Excel文件导入商品"), pnlConditionBody);
    btnImport->setObjectName(QStringLiteral("btnImport"));
    btnTemplate = new QPushButton(QStringLiteral("下载Excel模板"), pnlConditionBody);
    btnTemplate->setObjectName(QStringLiteral("btnTemplate"));
    // The three buttons go directly after the search box, in the order search, import, template.
    const int at = ConditionLayout->indexOf(edtSearch) + 1;
    ConditionLayout->insertWidget(at, btnSearch);
    ConditionLayout->insertWidget(at + 1, btnImport);
    ConditionLayout->insertWidget(at + 2, btnTemplate);
    // Pressing Enter in the search box and pressing F5 both end in the same clicked handler.
    connect(edtSearch, &QLineEdit::returnPressed, btnSearch, &QPushButton::click);
    connect(btnSearch, &QPushButton::clicked, this, [this] { Guarded([this] { Query(0); }); });
    connect(btnImport, &QPushButton::clicked, this, [this] {
        Guarded([this] {
            // Stops when the import returns false. Otherwise it reloads the classes, adopts the
            // tree's selection as the current class and queries again.
            if (!RunExcelImport(this, TExcelImport::Kind::Inventory))
                return;
            // The import may have added classes.
            if (db::Connection* conn = GetConnection())
                pnlTree->RefreshDictClasses(*conn, ::GetCompID());
            dml->CurrentClass = pnlTree->SelectedClass();
            Query(0);
        });
    });

    grid::DBGridColumns* columns = grdEdit->columns();
    columns->clear();
    columns->add(QStringLiteral("InvCode"), QStringLiteral("商品编码"), 90);
    columns->add(QStringLiteral("InvName"), QStringLiteral("商品名称"), 160);
    columns->add(QStringLiteral("InvStd"), QStringLiteral("规格型号"), 110);
    columns->add(QStringLiteral("Invunit"), QStringLiteral("计量单位"), 60);
    columns->add(QStringLiteral("Stockprice"), QStringLiteral("进价"), 70);
    columns->add(QStringLiteral("SellPrice"), QStringLiteral("零售价"), 70);
    columns->add(QStringLiteral("MinSellPrice"), QStringLiteral("最低限价"), 70);
    columns->add(QStringLiteral("Disabled"), QStringLiteral("停用"), 40)->setCheckBoxes(true);
    columns->add(QStringLiteral("DisabledTime"), QStringLiteral("停用时间"), 130);
    columns->add(QStringLiteral("Memo"), QStringLiteral("备注"), 160);
    // The action column shows the Disabled flag as the action it offers.
    grid::DBGridColumn* link = columns->add(QStringLiteral("Disabled"), QStringLiteral(" "), 56);
    link->setTag(kLinkColumnTag);
    link->setAction(true);
    link->setAlignment(Qt::AlignCenter);
    link->setPickList({QStringLiteral("停用"), QStringLiteral("启用"), QStringLiteral("停用")},
                      {QStringLiteral("N"), QStringLiteral("Y"), QString()});
    // Both the main view and the frozen view report clicks, so the tag check runs for either one.
    for (QTableView* view : {grdEdit->view(), grdEdit->frozenView()}) {
        connect(view, &QTableView::clicked, this, [this](const QModelIndex& index) {
            const grid::DBGridColumn* column = grdEdit->columns()->at(index.column());
            if (column && column->tag() == kLinkColumnTag)
                Guarded([this] { ToggleDisabled(); });
        });
    }

    pnlTree->SetNewClassCaption(QStringLiteral("新增商品分类"));
    connect(pnlTree->btnNewClass, &QPushButton::clicked, this,
            [this] { Guarded([this] { btnNewClassClick(); }); });
    connect(pnlTree, &TTreePanel::classSelected, this, [this](const QString& className) {
        dml->CurrentClass = className;
        // While Loading, the tree selection only records the class; the first query comes from
        // Initialise.
        if (!Loading)
            Guarded([this] { Query(0); });
    });
    if (db::Connection* conn = GetConnection())
        pnlTree->LoadDictClasses(*conn, ::GetCompID(), QStringLiteral("商品分类"),
                                 QStringLiteral("所有商品分类"));
}

TfrmInventory::~TfrmInventory() {
    // Set first so that signals raised while the card and tree are torn down skip Query.
    Loading = true;
    if (frmEdit) {
        delete frmEdit;
        frmEdit = nullptr;
    }
    if (dml)
        dml->qryClientData->close();
    pnlTree->FreeNodes();
}

bool TfrmInventory::CanSeeCost() {
    return MaySeeCostPrices(GetParam(QString::fromLatin1(kSeeCostParam)));
}

void TfrmInventory::Initialise() {
    TfrmBaseTreeCardGrid::Initialise();
    // When this user may not see cost, the purchase price column is hidden and the card is told to
    // hide its price field.
    const bool cost = CanSeeCost();
    if (grid::DBGridColumn* column = grdEdit->columns()->find(QStringLiteral("Stockprice")))
        column->setVisible(cost);
    frmEdit->ShowCost = cost;
    Loading = false;
    Query(0);
}

// The mode argument is unused. The query takes the tree's selected class and the search text.
void TfrmInventory::Query(int) {
    if (Loading)
        return;
    const QString search = edtSearch->SearchText();
    dml->Query(pnlTree->SelectedClass(), search);
}

void TfrmInventory::btnNewClick() {
    // The data module prepares the new record for the selected class; when it refuses, the card is
    // not opened.
    if (!dml->BeginNew(pnlTree->SelectedClass()))
        return;
    TfrmBaseTreeCardGrid::btnNewClick();
    AfterCard();
}

void TfrmInventory::btnEditClick() {
    TfrmBaseTreeCardGrid::btnEditClick();
    AfterCard();
}

void TfrmInventory::btnCopyClick() {
    TfrmBaseTreeCardGrid::btnCopyClick();
    AfterCard();
}

void TfrmInventory::grdEditDblClick() {
    TfrmBaseTreeCardGrid::grdEditDblClick();
    AfterCard();
}

void TfrmInventory::AfterCard() {
    // The card sets ClassDictOpened when its class link is clicked and clears it each time it is
    // shown, so the tree reloads only after a card session that opened that dictionary.
    if (frmEdit && frmEdit->ClassDictOpened) {
        if (db::Connection* conn = GetConnection())
            pnlTree->RefreshDictClasses(*conn, ::GetCompID());
    }
}

void TfrmInventory::OpenDict(const QString& params) {
    OpenFunctionWithRight(30002, params);
}

void TfrmInventory::btnNewClassClick() {
    // The tree reloads itself once the dictionary dialog saved the class.
    OpenDict(DictDialogParams(QStringLiteral("商品分类维护"), QStringLiteral("商品分类"),
                              QStringLiteral("分类名称"), QStringLiteral("分类值")));
}

void TfrmInventory::ToggleDisabled() {
    // RunAsking calls the lambda with a confirmation flag. The data module also receives the name
    // field and the word for the record kind.
    RunAsking([this](bool confirmed) {
        return dml->ToggleDisabled(QStringLiteral("InvName"), QStringLiteral("商品"), confirmed);
    });
}

#include "moc_TfrmInventory.cpp"
