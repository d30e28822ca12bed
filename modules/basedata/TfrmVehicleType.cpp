/*
 * Shows vehicle types beside a brand tree. The tree panel loads the brand dictionary entries under
 * a root caption. Choosing a node sets the data module's CurrentBrand and runs the query again.
 * The brand and level columns take their pick lists from the company's dictionary entries that are
 * in use. loading_ stays true from construction until Initialise, so tree signals during setup
 * never query, and the destructor sets it again while nodes are freed. New is refused when the
 * current brand cannot take a type, and delete is refused for public rows.
 */
#include "TfrmVehicleType.h"

#include "AssemblyUtils.h"
#include "BasisUtils.h"
#include "DBGrid.h"
#include "DBGridColumn.h"
#include "DBGridColumns.h"
#include "DictLinks.h"
#include "DisplayFormat.h"
#include "MessageBoxes.h"
#include "TSearchEdit.h"
#include "TTreePanel.h"
#include "TdmlVehicleType_D.h"

#include <QBoxLayout>
#include <QPushButton>
#include <QTreeWidget>

namespace {

const QString kVehicleTypeRootCaption = QStringLiteral("所有车型品牌");
const QString kBrandParams = DictDialogParams(QStringLiteral("车型品牌维护"), QStringLiteral("车型品牌"),
                                              QStringLiteral("车型名称"), QStringLiteral("车型值"));
// This selects the company's entries for one dictionary sort; a null Disabled counts as enabled,
// and the entries are ordered by OrderNum, then DictID.
const QString kPickListSql = QStringLiteral(
    R"(SELECT DictContent, DictContent
        FROM Dict
        WHERE CompID = :CompID AND SortName = :SortName AND COALESCE(Disabled, 'N') <> 'Y'
        ORDER BY OrderNum, DictID)");

} // namespace

TfrmVehicleType::TfrmVehicleType(QWidget* owner) : TfrmBaseTreeGrid(owner) {
    setObjectName(QStringLiteral("frmVehicleType"));
    setWindowTitle(QStringLiteral("车型档案"));
    btnCopy->hide();
    btnNew->setFixedWidth(64);
    pnlBtnNew->setFixedWidth(78);
    dml = new TdmlVehicleType_D(this);
    SetDataModule(dml);
    SaveAndNew = true;

    edtSearch = AddSearchBox(QStringLiteral("请输入车型名称、品牌或助记码，然后敲回车"));
    btnSearch = AddSearchButton(ConditionLayout, edtSearch);
    connect(btnSearch, &QPushButton::clicked, this, [this] { Guarded([this] { Query(0); }); });

    grid::DBGridColumns* columns = grdEdit->columns();
    columns->clear();
    columns->add(QStringLiteral("VehicleStyle"), QStringLiteral("车型名称"), 150);
    columns->add(QStringLiteral("VehicleBrand"), QStringLiteral("品牌"), 100);
    columns->add(QStringLiteral("VehicleClass"), QStringLiteral("车系"), 100);
    columns->add(QStringLiteral("VehicleSort"), QStringLiteral("车型级别"), 90);
    columns->add(QStringLiteral("MinPrice"), QStringLiteral("最低价"), 80)
        ->setDisplayFormat(db::kMoneyFormat);
    columns->add(QStringLiteral("MaxPrice"), QStringLiteral("最高价"), 80)
        ->setDisplayFormat(db::kMoneyFormat);
    columns->add(QStringLiteral("SpellCode"), QStringLiteral("助记码"), 90);
    // The in-production, in-sale and public columns show as checkboxes; only the public one is
    // read-only.
    columns->add(QStringLiteral("InProduce"), QStringLiteral("在产"), 45)->setCheckBoxes(true);
    columns->add(QStringLiteral("InSell"), QStringLiteral("在售"), 45)->setCheckBoxes(true);
    grid::DBGridColumn* isPublic = columns->add(QStringLiteral("IsPublic"), QStringLiteral("公用车型"), 60);
    isPublic->setCheckBoxes(true);
    isPublic->setReadOnly(true);

    pnlTree->SetNewClassCaption(QStringLiteral("新增车型品牌"));
    connect(pnlTree->btnNewClass, &QPushButton::clicked, this,
            [this] { Guarded([this] { btnNewBrandClick(); }); });
    // The tree reloads itself once the dictionary dialog saved a brand.
    connect(pnlTree, &TTreePanel::classesChanged, this, [this] {
        // The selected brand is read again before the lists are refilled, because the reload may
        // have changed the selection.
        dml->CurrentBrand = pnlTree->SelectedClass();
        Guarded([this] { FillPickLists(); });
    });
    // Without a connection the tree stays empty.
    if (db::Connection* conn = GetConnection()) {
        // tvTree's signals are blocked while the nodes are filled; the blocker releases them at
        // the end of this block.
        const QSignalBlocker quiet(tvTree);
        pnlTree->LoadDictClasses(*conn, GetCompID(), QString::fromUtf8(TdmlVehicleType_D::BrandSort),
                                 kVehicleTypeRootCaption);
    }
    // This is connected only after the first load, so building the tree does not trigger a query.
    connect(tvTree, &QTreeWidget::currentItemChanged, this, [this] { Guarded([this] { tvTreeChange(); }); });
}

TfrmVehicleType::~TfrmVehicleType() {
    // Setting loading_ first makes any Query raised while nodes are freed return at once.
    loading_ = true;
    if (pnlTree)
        pnlTree->FreeNodes();
    if (dml)
        dml->qryClientData->close();
}

void TfrmVehicleType::Initialise() {
    // Order matters: the base setup runs, the lists are filled, queries are allowed, the selected
    // brand is read, and only then does the first query run.
    TfrmBaseTreeGrid::Initialise();
    FillPickLists();
    loading_ = false;
    dml->CurrentBrand = pnlTree->SelectedClass();
    Query(0);
}

void TfrmVehicleType::FillPickLists() {
    db::Connection* conn = GetConnection();
    if (!conn)
        return;
    // Each grid field is paired with the dictionary sort whose entries fill its pick list.
    const std::pair<const char*, const char*> lists[] = {{"VehicleBrand", TdmlVehicleType_D::BrandSort},
                                                         {"VehicleSort", TdmlVehicleType_D::LevelSort}};
    for (const auto& [field, sort] : lists)
        FillColumnLists(
            grdEdit->columns()->find(QLatin1String(field)), kPickListSql,
            {{QStringLiteral("CompID"), GetCompID()}, {QStringLiteral("SortName"), QString::fromUtf8(sort)}},
            false, {}, {}, conn);
}

void TfrmVehicleType::tvTreeChange() {
    dml->CurrentBrand = pnlTree->SelectedClass();
    Query(0);
}

void TfrmVehicleType::Query(int) {
    // The query does nothing before Initialise, during destruction, or without a connection.
    if (loading_ || !dml->Connection)
        return;
    dml->Open(edtSearch->SearchText());
}

void TfrmVehicleType::btnNewClick() {
    // When the data module refuses the current brand, no new row is started.
    if (!dml->CanAddToCurrentBrand())
        return;
    TfrmBaseTreeGrid::btnNewClick();
}

void TfrmVehicleType::btnDeleteClick() {
    // A public row cannot be deleted; the user sees a message and the base delete never runs.
    if (dml->IsPublicRow()) {
        ShowInfoBox(QStringLiteral("公用车型不允许删除！"));
        return;
    }
    TfrmBaseTreeGrid::btnDeleteClick();
}

void TfrmVehicleType::btnNewBrandClick() {
    // This opens function 30002 with the brand dialog parameters; the tree catches up through
    // classesChanged.
    OpenFunctionWithRight(30002, kBrandParams);
}

#include "moc_TfrmVehicleType.cpp"
