/*
 * Shows the work-service items through TfrmBaseItemList. The constructor gives the base its Excel
 * import kind, the root caption of the class tree and the dictionary parameters for classes. It
 * then sets the data module, replaces the grid columns and attaches the card editor, which the
 * destructor deletes.
 */
#include "TfrmWorkService.h"

#include "BasisUtils.h"
#include "DBGrid.h"
#include "DBGridColumns.h"
#include "DictLinks.h"
#include "DisplayFormat.h"
#include "TdmlWorkService_D.h"
#include "TfrmWorkService_Edit.h"

namespace {

const QString kWorkServiceRootCaption = QStringLiteral("所有施工项目类别");
const QString kWorkServiceClassParams =
    DictDialogParams(QStringLiteral("项目类别维护"), QStringLiteral("施工项目类别"),
                     QStringLiteral("类别名称"), QStringLiteral("类别值"));

} // namespace

TfrmWorkService::TfrmWorkService(QWidget* owner)
    : TfrmBaseItemList(owner, TExcelImport::Kind::WorkService, kWorkServiceRootCaption,
                       kWorkServiceClassParams) {
    setObjectName(QStringLiteral("frmWorkService"));
    setWindowTitle(QStringLiteral("施工项目"));
    dml = new TdmlWorkService_D(this);
    // SetItemData hands the data module to the base list, which works through it.
    SetItemData(dml);

    grid::DBGridColumns* columns = grdEdit->columns();
    // The base grid's columns are cleared, so the columns below are the whole grid in this order.
    columns->clear();
    columns->add(QStringLiteral("ServiceID"), QStringLiteral("项目编码"), 90);
    columns->add(QStringLiteral("ServiceName"), QStringLiteral("项目名称"), 160);
    columns->add(QStringLiteral("ServiceType"), QStringLiteral("项目类别"), 100);
    columns->add(QStringLiteral("ManHour"), QStringLiteral("标准工时"), 70);
    // The two price columns use the money display format.
    columns->add(QStringLiteral("BonusPrice"), QStringLiteral("奖金单价"), 80)
        ->setDisplayFormat(db::kMoneyFormat);
    columns->add(QStringLiteral("SettlementPice"), QStringLiteral("结算单价"), 80)
        ->setDisplayFormat(db::kMoneyFormat);
    columns->add(QStringLiteral("WageService"), QStringLiteral("薪金类别"), 100);
    // The Disabled column shows a checkbox, with the disabled time beside it.
    columns->add(QStringLiteral("Disabled"), QStringLiteral("停用"), 50)->setCheckBoxes(true);
    columns->add(QStringLiteral("DisabledTime"), QStringLiteral("停用时间"), 130);
    columns->add(QStringLiteral("Memo"), QStringLiteral("备注"), 200);

    frmEdit = new TfrmWorkService_Edit(this);
    // The card editor is registered with the base through SetCardEdit.
    SetCardEdit(frmEdit);
}

TfrmWorkService::~TfrmWorkService() {
    delete frmEdit;
}

#include "moc_TfrmWorkService.cpp"
