/*
 * Sets up the card definition list on the grid base. TdmlCardDefine_D supplies the card list and
 * its detail and discount data sources. grdEdit shows the cards, grdDetail their items, and a
 * read-only grdAgio tab their discount factors, with TfrmCardDefine_Edit as the editor. Query
 * reopens the data module filtered by the card-type radios, both on Initialise and on every radio
 * click.
 */
#include "TfrmCardDefine.h"

#include "CardControls.h"
#include "ClientDataSet.h"
#include "DBGrid.h"
#include "DBGridColumn.h"
#include "DBGridColumns.h"
#include "DisplayFormat.h"
#include "TdmlCardDefine_D.h"
#include "TfrmCardDefine_Edit.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

TfrmCardDefine::TfrmCardDefine(QWidget* owner) : TfrmBaseBDOGrid(owner) {
    setObjectName(QStringLiteral("frmCardDefine"));
    setWindowTitle(QStringLiteral("会员卡定义"));
    btnCopy->hide();
    // The data module is a child of the form. It is handed to the base through SetDataModule
    // before any grid binds to its sources.
    dml = new TdmlCardDefine_D(this);
    SetDataModule(dml);

    grpCardType =
        AddConditionRadios(ConditionLayout, pnlConditionBody,
                           {QStringLiteral("项目卡"), QStringLiteral("金额卡"), QStringLiteral("所有类型")},
                           2, QStringLiteral("rbCardType"));
    // Every radio click reruns Query(0) through Guarded.
    connect(grpCardType, &QButtonGroup::idClicked, this, [this] { Guarded([this] { Query(0); }); });

    grid::DBGridColumns* columns = grdEdit->columns();
    columns->clear();
    columns->add(QStringLiteral("CardID"), QStringLiteral("编码"), 70);
    columns->add(QStringLiteral("CardName"), QStringLiteral("卡名称"), 120);
    columns->add(QStringLiteral("CardType"), QStringLiteral("卡类型"), 70);
    // The card amount uses the shared money display format.
    columns->add(QStringLiteral("CardSum"), QStringLiteral("办卡金额"), 90)
        ->setDisplayFormat(db::kMoneyFormat);
    columns->add(QStringLiteral("CardAgio"), QStringLiteral("折扣"), 60);
    columns->add(QStringLiteral("BonusType"), QStringLiteral("奖金计提方式"), 90);
    columns->add(QStringLiteral("BonusNumber"), QStringLiteral("奖金金额比例"), 90);
    columns->add(QStringLiteral("SCIntegral"), QStringLiteral("生成积分"), 60)->setCheckBoxes(true);
    columns->add(QStringLiteral("IsEdit"), QStringLiteral("允许编辑"), 60)->setCheckBoxes(true);
    columns->add(QStringLiteral("Disabled"), QStringLiteral("停用"), 50)->setCheckBoxes(true);
    columns->add(QStringLiteral("DisabledTime"), QStringLiteral("停用日期"), 120);
    columns->add(QStringLiteral("Memo"), QStringLiteral("备注"), 160);

    pgcDetail->setTabText(pgcDetail->indexOf(pagDetail), QStringLiteral("会员卡项目明细"));
    // The item grid binds to the module's detail source; the discount grid below binds to dsAgio.
    grdDetail->setDataSource(dml->dsDetail);
    grid::DBGridColumns* items = grdDetail->columns();
    items->clear();
    items->add(QStringLiteral("ServiceID"), QStringLiteral("项目编码"), 90);
    items->add(QStringLiteral("ServiceName"), QStringLiteral("项目名称"), 160);
    items->add(QStringLiteral("ConsumeType"), QStringLiteral("类型"), 80);
    items->add(QStringLiteral("ConsumeCount"), QStringLiteral("次数"), 60);
    items->add(QStringLiteral("ConsumeTime"), QStringLiteral("有效期(天)"), 80);
    items->add(QStringLiteral("Disabled"), QStringLiteral("停用"), 50)->setCheckBoxes(true);
    items->add(QStringLiteral("Memo"), QStringLiteral("备注"), 160);

    grdAgio = new grid::DBGrid(pgcDetail);
    grdAgio->setObjectName(QStringLiteral("grdAgio"));
    grdAgio->setDataSource(dml->dsAgio);
    // Discount factors can only be viewed on this tab.
    grdAgio->setReadOnly(true);
    grid::DBGridColumns* agios = grdAgio->columns();
    agios->clear();
    agios->add(QStringLiteral("CardAgioType"), QStringLiteral("折扣对象"), 90);
    agios->add(QStringLiteral("ObjiectID"), QStringLiteral("折扣对象编码"), 100);
    agios->add(QStringLiteral("ObjiectName"), QStringLiteral("折扣对象名称"), 160);
    agios->add(QStringLiteral("Agio"), QStringLiteral("折扣"), 60);
    agios->add(QStringLiteral("Disabled"), QStringLiteral("停用"), 50)->setCheckBoxes(true);
    agios->add(QStringLiteral("Memo"), QStringLiteral("备注"), 160);
    pgcDetail->addTab(grdAgio, QStringLiteral("会员卡折扣系数"));

    frmEdit = new TfrmCardDefine_Edit(this);
    // Registers the editor with the base grid form.
    SetCardEdit(frmEdit);
}

TfrmCardDefine::~TfrmCardDefine() {
    // The editor is deleted before the queries close.
    delete frmEdit;
    if (dml) {
        // The discount and detail queries close before the card list, while dml still exists. dml
        // itself is freed later as a child of the form.
        dml->qryClientAgio->close();
        dml->qryClientDetail->close();
        dml->qryClientData->close();
    }
}

void TfrmCardDefine::Initialise() {
    TfrmBaseBDOGrid::Initialise();
    // The first load runs after the base has set itself up.
    Query(0);
}

void TfrmCardDefine::Query(int) {
    // Without a connection on the module, nothing opens.
    if (!dml->Connection)
        return;
    const int kind = grpCardType->checkedId();
    // Id 0 gives 项目卡 and 1 gives 金额卡. Id 2 (所有类型) or -1 passes an empty string.
    dml->Open(kind == 0 ? QStringLiteral("项目卡") : kind == 1 ? QStringLiteral("金额卡") : QString());
}

#include "moc_TfrmCardDefine.cpp"
