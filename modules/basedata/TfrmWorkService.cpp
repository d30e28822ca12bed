#include "TfrmWorkService.h"

#include "AssemblyUtils.h"
#include "DBGrid.h"
#include "DBGridColumn.h"
#include "DBGridColumns.h"
#include "TExcelImport.h"
#include "TTreePanel.h"
#include "TdmlWorkService_D.h"
#include "TfrmWorkService_Edit.h"

#include <QBoxLayout>
#include <QPushButton>
#include <QTreeWidget>

namespace {

const QString kRootCaption = QStringLiteral("所有施工项目类别");
const QString kClassParams = QStringLiteral(
    R"({"ModuleCaption":"项目类别维护","DictSort":"施工项目类别","DictContentCaption":"类别名称","DictValueCaption":"类别值"})");
const QString kMoney = QStringLiteral("#,##0.00");

} // namespace

TfrmWorkService::TfrmWorkService(QWidget* owner) : TfrmBaseTreeCardGrid(owner) {
    setObjectName(QStringLiteral("frmWorkService"));
    setWindowTitle(QStringLiteral("施工项目"));
    dml = new TdmlWorkService_D(this);
    SetDataModule(dml);

    grid::DBGridColumns* columns = grdEdit->columns();
    columns->clear();
    columns->add(QStringLiteral("ServiceID"), QStringLiteral("项目编码"), 90);
    columns->add(QStringLiteral("ServiceName"), QStringLiteral("项目名称"), 160);
    columns->add(QStringLiteral("ServiceType"), QStringLiteral("项目类别"), 100);
    columns->add(QStringLiteral("ManHour"), QStringLiteral("标准工时"), 70);
    columns->add(QStringLiteral("BonusPrice"), QStringLiteral("奖金单价"), 80)->setDisplayFormat(kMoney);
    columns->add(QStringLiteral("SettlementPice"), QStringLiteral("结算单价"), 80)->setDisplayFormat(kMoney);
    columns->add(QStringLiteral("WageService"), QStringLiteral("薪金类别"), 100);
    columns->add(QStringLiteral("Disabled"), QStringLiteral("停用"), 50)->setCheckBoxes(true);
    columns->add(QStringLiteral("DisabledTime"), QStringLiteral("停用时间"), 130);
    columns->add(QStringLiteral("Memo"), QStringLiteral("备注"), 200);

    auto addButton = [this](const QString& text, const char* name) {
        auto* button = new QPushButton(text, pnlConditionBody);
        button->setObjectName(QLatin1String(name));
        ConditionLayout->insertWidget(ConditionLayout->count() - 1, button);
        return button;
    };
    btnImport = addButton(QStringLiteral("从Excel文件导入项目"), "btnImport");
    btnTemplate = addButton(QStringLiteral("下载Excel模板"), "btnTemplate");
    connect(btnImport, &QPushButton::clicked, this, [this] { Guarded([this] { btnImportClick(); }); });

    pnlTree->SetNewClassCaption(QStringLiteral("新增项目类别"));
    connect(pnlTree->btnNewClass, &QPushButton::clicked, this,
            [this] { Guarded([this] { btnNewClassClick(); }); });
    connect(tvTree, &QTreeWidget::currentItemChanged, this, [this] { Guarded([this] { tvTreeChange(); }); });

    frmEdit = new TfrmWorkService_Edit(this);
    SetCardEdit(frmEdit);
}

TfrmWorkService::~TfrmWorkService() {
    delete frmEdit;
    if (pnlTree)
        pnlTree->FreeNodes();
    if (dml)
        dml->qryClientData->close();
}

void TfrmWorkService::Initialise() {
    TfrmBaseTreeCardGrid::Initialise();
    if (db::Connection* conn = GetConnection()) {
        const QSignalBlocker quiet(tvTree);
        pnlTree->LoadDictClasses(*conn, GetCompID(), QString::fromUtf8(TdmlWorkService_D::ClassSort),
                                 kRootCaption);
    }
    dml->CurrentClass = pnlTree->SelectedClass();
    Query(0);
}

void TfrmWorkService::tvTreeChange() {
    dml->CurrentClass = pnlTree->SelectedClass();
    Query(0);
}

void TfrmWorkService::Query(int) {
    if (dml->Connection)
        dml->Open();
}

void TfrmWorkService::btnNewClick() {
    if (!dml->CanAddToCurrentClass())
        return;
    TfrmBaseTreeCardGrid::btnNewClick();
}

void TfrmWorkService::btnNewClassClick() {
    OpenFunctionWithRight(30002, kClassParams);
    if (db::Connection* conn = GetConnection())
        pnlTree->RefreshDictClasses(*conn, GetCompID());
    dml->CurrentClass = pnlTree->SelectedClass();
}

void TfrmWorkService::btnImportClick() {
    if (TExcelImport::Run(this, TExcelImport::Kind::WorkService))
        Query(0);
}
