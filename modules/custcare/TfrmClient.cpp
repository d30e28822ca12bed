#include "TfrmClient.h"

#include "AssemblyUtils.h"
#include "CardControls.h"
#include "ClientDataSet.h"
#include "DBGrid.h"
#include "DBGridColumn.h"
#include "DBGridColumns.h"
#include "ReportLinks.h"
#include "TSearchEdit.h"
#include "TdmlClient_D.h"
#include "TfrmClient_Edit.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>

TfrmClient::TfrmClient(QWidget* owner) : TfrmBaseBDOGrid(owner) {
    setObjectName(QStringLiteral("frmClient"));
    setWindowTitle(QStringLiteral("客户会员登记"));
    btnCopy->hide();
    dml = new TdmlClient_D(this);
    SetDataModule(dml);

    grpMember =
        AddConditionRadios(ConditionLayout, pnlConditionBody,
                           {QStringLiteral("散客"), QStringLiteral("会员"), QStringLiteral("所有客户")}, 2,
                           QStringLiteral("rbMember"));
    connect(grpMember, &QButtonGroup::idClicked, this, [this] { Guarded([this] { Query(0); }); });
    ConditionLayout->insertWidget(ConditionLayout->count() - 1,
                                  new QLabel(QStringLiteral("车牌号："), pnlConditionBody));
    edtPlate = new QLineEdit(pnlConditionBody);
    edtPlate->setObjectName(QStringLiteral("edtPlate"));
    edtPlate->setFixedWidth(100);
    connect(edtPlate, &QLineEdit::textEdited, edtPlate, [this](const QString& text) {
        if (text != text.toUpper())
            edtPlate->setText(text.toUpper());
    });
    ConditionLayout->insertWidget(ConditionLayout->count() - 1, edtPlate);
    edtSearch = AddSearchBox(QStringLiteral("请输入客户名称、手机号码或助记码，然后敲回车"));
    btnSearch = AddSearchButton(ConditionLayout, edtSearch);
    connect(btnSearch, &QPushButton::clicked, this, [this] { Guarded([this] { Query(0); }); });
    connect(edtPlate, &QLineEdit::returnPressed, btnSearch, &QPushButton::click);

    grid::DBGridColumns* columns = grdEdit->columns();
    columns->clear();
    const std::pair<const char*, int> visible[] = {
        {"ClientNumber", 90}, {"ClientName", 110}, {"MemberSign", 40},   {"Sex", 40},
        {"MobilePhone", 110}, {"Birthday", 90},    {"ClientLinker", 70}, {"ClientStyle", 80},
        {"ClientSource", 80}, {"Telephone", 100},  {"Address", 140},     {"ConsumeSun", 90},
        {"Creator", 70},      {"CreateTime", 130}, {"Disabled", 40},     {"Memo", 160}};
    for (const auto& [field, width] : visible) {
        const QString f = QLatin1String(field);
        grid::DBGridColumn* c = columns->add(f, dml->qryClientData->fieldByName(f).displayLabel(), width);
        if (f == QLatin1String("MemberSign") || f == QLatin1String("Disabled"))
            c->setCheckBoxes(true);
    }
    grid::DBGridColumn* link = columns->add(QStringLiteral("Disabled"), QStringLiteral(" "), 56);
    link->setPickList({QStringLiteral("停用"), QStringLiteral("启用")},
                      {QStringLiteral("N"), QStringLiteral("Y")});
    link->setAlignment(Qt::AlignCenter);
    link->setReadOnly(true);
    link->setTag(kLinkColumnTag);
    for (QTableView* view : {grdEdit->view(), grdEdit->frozenView()}) {
        if (!view)
            continue;
        connect(view, &QTableView::clicked, this, [this](const QModelIndex& index) {
            const grid::DBGridColumn* column = grdEdit->columns()->at(index.column());
            if (column && column->tag() == kLinkColumnTag)
                Guarded([this] { LinkColumnClick(); });
        });
    }

    pgcDetail->setTabText(pgcDetail->indexOf(pagDetail), QStringLiteral("车辆信息"));
    grdDetail->setDataSource(dml->dsVehicle);
    grid::DBGridColumns* vehicles = grdDetail->columns();
    vehicles->clear();
    const std::pair<const char*, const char*> vehicleColumns[] = {{"VehicleNumber", "车牌号"},
                                                                  {"VehicleBrand", "品牌"},
                                                                  {"VehicleStyle", "车型"},
                                                                  {"VehicleColor", "颜色"},
                                                                  {"EnginNUmber", "发动机号"},
                                                                  {"DownNumber", "车架号"},
                                                                  {"VINNumber", "VIN号"},
                                                                  {"Driver", "送修人"},
                                                                  {"DriverContact", "联系方式"},
                                                                  {"CheckDate", "年检日期"},
                                                                  {"InsuranceCheck", "保险到期"},
                                                                  {"NextCare", "下次保养日期"},
                                                                  {"NextCareKilo", "下次保养公里数"},
                                                                  {"Memo", "备注"},
                                                                  {"Disabled", "停用"},
                                                                  {"DisabledTime", "停用日期"}};
    for (const auto& [field, caption] : vehicleColumns)
        vehicles->add(QLatin1String(field), QString::fromUtf8(caption), 90);
    grdHistory = new grid::DBGrid(pgcDetail);
    grdHistory->setObjectName(QStringLiteral("grdHistory"));
    grdHistory->setDataSource(dml->dsHistory);
    grdHistory->setReadOnly(true);
    grid::DBGridColumns* history = grdHistory->columns();
    history->clear();
    const std::pair<const char*, const char*> historyColumns[] = {
        {"BillNumber", "结算单号"},  {"BillDate", "结算日期"},   {"DeptName", "门店"},
        {"VehicleNumber", "车牌号"}, {"TotalMoney", "应收金额"}, {"PaidMoney", "实收金额"},
        {"BillStyle", "消费类型"}};
    for (const auto& [field, caption] : historyColumns)
        history->add(QLatin1String(field), QString::fromUtf8(caption), 110);
    pgcDetail->addTab(grdHistory, QStringLiteral("到店记录"));
    connect(grdHistory->view(), &QTableView::clicked, this, [this](const QModelIndex& index) {
        Guarded([this, index] { grdHistoryCellClick(index.row(), index.column()); });
    });
    connect(pgcDetail, &QTabWidget::currentChanged, this, [this] { Guarded([this] { LoadDetail(); }); });
    connect(dml->qryClientData, &db::ClientDataSet::currentChanged, this, [this] {
        if (!creating_)
            Guarded([this] { LoadDetail(); });
    });

    frmEdit = new TfrmClient_Edit(this);
    SetCardEdit(frmEdit);
    creating_ = false;
}

TfrmClient::~TfrmClient() {
    creating_ = true;
    delete frmEdit;
    if (dml)
        dml->qryClientData->close();
}

void TfrmClient::Initialise() {
    TfrmBaseBDOGrid::Initialise();
    if (dml->Connection)
        dml->OpenEmpty();
    LoadDetail();
}

void TfrmClient::Query(int) {
    if (creating_ || !dml->Connection)
        return;
    dml->Open(grpMember->checkedId(), edtPlate->text().trimmed(), edtSearch->SearchText());
    LoadDetail();
}

void TfrmClient::LoadDetail() {
    if (creating_ || !dml->Connection)
        return;
    dml->LoadDetail(pgcDetail->currentIndex() == 1 ? 1 : 0);
}

void TfrmClient::LinkColumnClick() {
    dml->ToggleDisabled(QStringLiteral("ClientName"), QStringLiteral("客户"));
}

void TfrmClient::grdHistoryCellClick(int row, int column) {
    const grid::DBGridColumn* col = grdHistory->columns()->at(column);
    const db::ClientDataSet& ds = *dml->qryClientHistory;
    if (!col || col->fieldName().compare(QLatin1String("BillNumber"), Qt::CaseInsensitive) != 0 || row < 0 ||
        row >= ds.recordCount())
        return;
    const QString number = ds.valueAt(row, ds.fieldIndex(QStringLiteral("BillNumber"))).toString().trimmed();
    if (!number.isEmpty())
        OpenFunctionWithRight(
            40002, ReportLinkParams(QStringLiteral("BillNumber"), number, QStringLiteral("BillDate"),
                                    ds.valueAt(row, ds.fieldIndex(QStringLiteral("BillDate")))));
}
