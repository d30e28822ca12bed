/*
 * Builds the sales-item list on the shared item-list base, passing it the service import kind, the
 * tree root caption and the class dictionary's parameters. It creates the data module and the
 * card, sets the grid columns and, on column setup, hides the cost column from users who may not
 * see costs.
 */
#include "TfrmService.h"

#include "AssemblyUtils.h"
#include "BasisUtils.h"
#include "DBGrid.h"
#include "DBGridColumn.h"
#include "DBGridColumns.h"
#include "DictLinks.h"
#include "DisplayFormat.h"
#include "TdmlService_D.h"
#include "TfrmService_Edit.h"
#include "UserRights.h"

namespace {

const QString kServiceRootCaption = QStringLiteral("所有销售项目类别");
// The parameter text for the class dictionary dialog is built once and handed to the base in the
// constructor.
const QString kServiceClassParams =
    DictDialogParams(QStringLiteral("项目类别维护"), QStringLiteral("销售项目类别"),
                     QStringLiteral("类别名称"), QStringLiteral("类别值"));

} // namespace

TfrmService::TfrmService(QWidget* owner)
    : TfrmBaseItemList(owner, TExcelImport::Kind::Service, kServiceRootCaption, kServiceClassParams) {
    setObjectName(QStringLiteral("frmService"));
    setWindowTitle(QStringLiteral("销售项目维护"));
    dml = new TdmlService_D(this);
    SetItemData(dml);

    grid::DBGridColumns* columns = grdEdit->columns();
    columns->clear();
    columns->add(QStringLiteral("ServiceName"), QStringLiteral("项目名称"), 180);
    columns->add(QStringLiteral("ServiceType"), QStringLiteral("项目类别"), 110);
    columns->add(QStringLiteral("ServicePrice"), QStringLiteral("价格"), 80)
        ->setDisplayFormat(db::kMoneyFormat);
    columns->add(QStringLiteral("ManHour"), QStringLiteral("标准工时"), 70)
        ->setDisplayFormat(QStringLiteral("0.0"));
    columns->add(QStringLiteral("ServiceCost"), QStringLiteral("成本"), 80)
        ->setDisplayFormat(db::kMoneyFormat);
    columns->add(QStringLiteral("BonusType"), QStringLiteral("奖金计提方式"), 90);
    columns->add(QStringLiteral("BonusNumber"), QStringLiteral("奖金金额比例"), 90);
    columns->add(QStringLiteral("Disabled"), QStringLiteral("停用"), 50)->setCheckBoxes(true);
    columns->add(QStringLiteral("DisabledTime"), QStringLiteral("停用日期"), 130);

    // The card is created with the list as its owner and is handed to the base as the list's
    // editor.
    frmEdit = new TfrmService_Edit(this);
    SetCardEdit(frmEdit);
}

TfrmService::~TfrmService() {
    // The card is deleted here explicitly when the list is destroyed.
    delete frmEdit;
}

void TfrmService::InitialiseColumns() {
    // The cost column's visibility follows the see-cost parameter; nothing changes if the column
    // is not found.
    const bool seeCost = MaySeeCostPrices(GetParam(QString::fromLatin1(kSeeCostParam)));
    if (grid::DBGridColumn* cost = grdEdit->columns()->find(QStringLiteral("ServiceCost")))
        cost->setVisible(seeCost);
}

#include "moc_TfrmService.cpp"
