/*
 * Shared window logic for the item lists. The constructor adds the import and template buttons to
 * the condition panel and wires the tree, the new-class button and the import to guarded handlers.
 * Initialise loads the classes of the items' dictionary sort into the tree without firing
 * selection changes, copies the selected class into the data module, and queries. Tree changes and
 * finished imports repeat that same class-then-query step.
 */
#include "TfrmBaseItemList.h"

#include "AssemblyUtils.h"
#include "BasisUtils.h"
#include "TTreePanel.h"
#include "TdmlBaseItem_D.h"

#include <QBoxLayout>
#include <QPushButton>
#include <QTreeWidget>

TfrmBaseItemList::TfrmBaseItemList(QWidget* owner, TExcelImport::Kind importKind, const QString& rootCaption,
                                   const QString& classParams)
    : TfrmBaseTreeCardGrid(owner), importKind_(importKind), rootCaption_(rootCaption),
      classParams_(classParams) {
    auto addButton = [this](const QString& text, const char* name) {
        // Each condition button is parented to the condition panel and placed through
        // AddCondition.
        auto* button = new QPushButton(text, pnlConditionBody);
        button->setObjectName(QLatin1String(name));
        AddCondition(button);
        return button;
    };
    btnImport = addButton(QStringLiteral("从Excel文件导入项目"), "btnImport");
    btnTemplate = addButton(QStringLiteral("下载Excel模板"), "btnTemplate");
    connect(btnImport, &QPushButton::clicked, this, [this] { Guarded([this] { btnImportClick(); }); });

    pnlTree->SetNewClassCaption(QStringLiteral("新增项目类别"));
    connect(pnlTree->btnNewClass, &QPushButton::clicked, this,
            [this] { Guarded([this] { btnNewClassClick(); }); });
    // The tree reloads itself once the dictionary dialog saved a class.
    connect(pnlTree, &TTreePanel::classesChanged, this, [this] {
        // items_ stays null until SetItemData, so a class change before that is ignored. This
        // handler only copies the class and runs no query.
        if (items_)
            items_->CurrentClass = pnlTree->SelectedClass();
    });
    connect(tvTree, &QTreeWidget::currentItemChanged, this, [this] { Guarded([this] { tvTreeChange(); }); });
}

TfrmBaseItemList::~TfrmBaseItemList() {
    // The tree's nodes are released through FreeNodes and the items' dataset is closed, each only
    // when its pointer is set.
    if (pnlTree)
        pnlTree->FreeNodes();
    if (items_)
        items_->qryClientData->close();
}

void TfrmBaseItemList::SetItemData(TdmlBaseItem_D* items) {
    items_ = items;
    SetDataModule(items);
}

void TfrmBaseItemList::Initialise() {
    TfrmBaseTreeCardGrid::Initialise();
    InitialiseColumns();
    if (db::Connection* conn = GetConnection()) {
        // Selection signals are blocked while the tree loads, so tvTreeChange cannot query before
        // the class is copied below.
        const QSignalBlocker quiet(tvTree);
        pnlTree->LoadDictClasses(*conn, GetCompID(), items_->ClassSortName(), rootCaption_);
    }
    items_->CurrentClass = pnlTree->SelectedClass();
    Query(0);
}

void TfrmBaseItemList::tvTreeChange() {
    items_->CurrentClass = pnlTree->SelectedClass();
    Query(0);
}

void TfrmBaseItemList::Query(int) {
    // The mode is ignored: the list always opens by the current class, and nothing opens while the
    // module has no connection.
    if (items_->Connection)
        items_->Open();
}

void TfrmBaseItemList::btnNewClick() {
    // CanAddToCurrentClass shows its own message, so a refusal simply stops here without starting
    // a new row.
    if (!items_->CanAddToCurrentClass())
        return;
    TfrmBaseTreeCardGrid::btnNewClick();
}

void TfrmBaseItemList::btnNewClassClick() {
    // Opens function 30002, subject to the user's rights, with this list's dictionary parameters.
    OpenFunctionWithRight(30002, classParams_);
}

void TfrmBaseItemList::btnImportClick() {
    // Nothing is refreshed when RunExcelImport returns false.
    if (!RunExcelImport(this, importKind_))
        return;
    // The import may have added classes.
    if (db::Connection* conn = GetConnection())
        pnlTree->RefreshDictClasses(*conn, GetCompID());
    items_->CurrentClass = pnlTree->SelectedClass();
    Query(0);
}

#include "moc_TfrmBaseItemList.cpp"
