#include "TfrmService.h"

#include "AssemblyUtils.h"
#include "DBGrid.h"
#include "DBGridColumn.h"
#include "DBGridColumns.h"
#include "TExcelImport.h"
#include "TTreePanel.h"
#include "TdmlService_D.h"
#include "TfrmService_Edit.h"

#include <QBoxLayout>
#include <QPushButton>
#include <QTreeWidget>

namespace {

const QString kRootCaption = QStringLiteral("所有销售项目类别");
const QString kClassParams = QStringLiteral(
    R"({"ModuleCaption":"项目类别维护","DictSort":"销售项目类别","DictContentCaption":"类别名称","DictValueCaption":"类别值"})");
const QString kMoney = QStringLiteral("#,##0.00");

} // namespace

TfrmService::TfrmService(QWidget* owner) : TfrmBaseTreeCardGrid(owner) {
    setObjectName(QStringLiteral("frmService"));
    setWindowTitle(QStringLiteral("销售项目维护"));
    dml = new TdmlService_D(this);
    SetDataModule(dml);

    grid::DBGridColumns* columns = grdEdit->columns();
    columns->clear();
    columns->add(QStringLiteral("ServiceName"), QStringLiteral("项目名称"), 180);
    columns->add(QStringLiteral("ServiceType"), QStringLiteral("项目类别"), 110);
    columns->add(QStringLiteral("ServicePrice"), QStringLiteral("价格"), 80)->setDisplayFormat(kMoney);
    columns->add(QStringLiteral("ManHour"), QStringLiteral("标准工时"), 70)
        ->setDisplayFormat(QStringLiteral("0.0"));
    columns->add(QStringLiteral("ServiceCost"), QStringLiteral("成本"), 80)->setDisplayFormat(kMoney);
    columns->add(QStringLiteral("BonusType"), QStringLiteral("奖金计提方式"), 90);
    columns->add(QStringLiteral("BonusNumber"), QStringLiteral("奖金金额比例"), 90);
    columns->add(QStringLiteral("Disabled"), QStringLiteral("停用"), 50)->setCheckBoxes(true);
    columns->add(QStringLiteral("DisabledTime"), QStringLiteral("停用日期"), 130);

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

    frmEdit = new TfrmService_Edit(this);
    SetCardEdit(frmEdit);
}

TfrmService::~TfrmService() {
    delete frmEdit;
    if (pnlTree)
        pnlTree->FreeNodes();
    if (dml)
        dml->qryClientData->close();
}

void TfrmService::Initialise() {
    TfrmBaseTreeCardGrid::Initialise();
    const bool seeCost = IsUserManager() || GetParam(QStringLiteral("10003")) == QLatin1String("Y");
    if (grid::DBGridColumn* cost = grdEdit->columns()->find(QStringLiteral("ServiceCost")))
        cost->setVisible(seeCost);
    if (db::Connection* conn = GetConnection()) {
        const QSignalBlocker quiet(tvTree);
        pnlTree->LoadDictClasses(*conn, GetCompID(), QString::fromUtf8(TdmlService_D::ClassSort),
                                 kRootCaption);
    }
    dml->CurrentClass = pnlTree->SelectedClass();
    Query(0);
}

void TfrmService::tvTreeChange() {
    dml->CurrentClass = pnlTree->SelectedClass();
    Query(0);
}

void TfrmService::Query(int) {
    if (dml->Connection)
        dml->Open();
}

void TfrmService::btnNewClick() {
    if (!dml->CanAddToCurrentClass())
        return;
    TfrmBaseTreeCardGrid::btnNewClick();
}

void TfrmService::btnNewClassClick() {
    OpenFunctionWithRight(30002, kClassParams);
    if (db::Connection* conn = GetConnection())
        pnlTree->RefreshDictClasses(*conn, GetCompID());
    dml->CurrentClass = pnlTree->SelectedClass();
}

void TfrmService::btnImportClick() {
    if (TExcelImport::Run(this, TExcelImport::Kind::Service))
        Query(0);
}
