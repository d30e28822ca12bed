/*
 * A window for maintenance commission orders, built on TfrmBaseBDOGridEdit over a
 * TdmlMaintainProxy_D data module. The constructor builds the condition bar, the order list, the
 * header editor, three line tabs (items, materials, extra fees) and the footer totals, in that
 * order. Each line set feeds both a browse grid and an edit grid through the same data source.
 * Query turns the period box and shop panel, or the dialog condition, into a WHERE fragment with
 * parameters for OpenOrders. Picker results arrive as JSON records and go to the data module's
 * Take methods. Further buttons hand the order over to a settle bill, open requisitions, or print
 * the order through a bill template.
 */
#include "TfrmMaintainProxy.h"

#include "AssemblyUtils.h"
#include "BillPrinting.h"
#include "ClientDataSetSource.h"
#include "DBComboBox.h"
#include "DBDateEdit.h"
#include "DBEdit.h"
#include "DBGrid.h"
#include "DBGridColumn.h"
#include "DBGridColumns.h"
#include "DBMemo.h"
#include "DataFillers.h"
#include "DeptUtils.h"
#include "IntakeOrders.h"
#include "MessageBoxes.h"
#include "ModuleUtils.h"
#include "PickedLines.h"
#include "Pickers.h"
#include "ReportEngine.h"
#include "ReportFilter.h"
#include "SettleBillHandOver.h"
#include "SettleBillRecords.h"
#include "TPeriodBox.h"
#include "TShopPanel.h"
#include "TVehicleLink.h"
#include "TdlgServiceSelector.h"
#include "TdmlMaintainProxy_D.h"
#include "WorkshopUtils.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The display format given to every money column and to the sum footers of the edit grids.
const QString kMoney = QStringLiteral(",0.00");
// The name of the bill template that PrintOrder loads; if it fails to load, nothing is printed.
const QString kPrintName = QStringLiteral("维修保养委托协议");
// The function number that the 领料 button opens through OpenFunctionWithRight.
constexpr int kRequisitions = 70013;

struct ColumnDef {
    const char* field;
    const char* title;
    int width;
};

// Replaces a grid's columns with the given list, in order. The money format is chosen by the field
// name read back from each new column: the name contains Money or Price, or ends in Cost. For
// example, IntakePSPrice and IntakePSiMoney get it, while IntakePSAgio does not.
void addColumns(grid::DBGrid* grid, std::initializer_list<ColumnDef> columns) {
    grid->columns()->clear();
    for (const ColumnDef& c : columns) {
        grid::DBGridColumn* column =
            grid->columns()->add(QString::fromLatin1(c.field), QString::fromUtf8(c.title), c.width);
        const QString field = column->fieldName();
        if (field.contains(QLatin1String("Money")) || field.contains(QLatin1String("Price")) ||
            field.endsWith(QLatin1String("Cost")))
            column->setDisplayFormat(kMoney);
    }
}

// Right-aligned, so each caption sits flush against the control in the next grid column.
QLabel* caption(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

// One box holding a control and, tight after it, a button.
QWidget* withButton(QWidget* parent, QWidget* control, QPushButton* button) {
    // No margins and 2 pixels of spacing. The control gets stretch 1, so it takes the spare width
    // while the button keeps its own size.
    auto* box = new QWidget(parent);
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(control, 1);
    layout->addWidget(button);
    return box;
}

} // namespace

// The order of the steps matters. The data module must be set before any Build step binds to its
// sources. BuildListColumns and BuildEditor create grdInv, grdOther, grdInvEdit and grdOtherEdit,
// which BuildLineColumns then fills. FillCombos needs pnlDepts from BuildCriteria and cbxDeptID
// from BuildEditor. ApplyRights comes last, once every control it touches exists.
TfrmMaintainProxy::TfrmMaintainProxy(QWidget* owner) : TfrmBaseBDOGridEdit(owner) {
    setObjectName(QStringLiteral("frmMaintainProxy"));
    setWindowTitle(QStringLiteral("维修保养委托书"));
    btnCopy->hide();
    dml = new TdmlMaintainProxy_D(this);
    SetDataModule(dml);
    grdEdit->setDataSource(dml->dsData);

    btnMTSettleBill = MakeButton(QStringLiteral("btnMTSettleBill"), QStringLiteral("开维修结算单"));
    btnLL = MakeButton(QStringLiteral("btnLL"), QStringLiteral("领料"));
    AddButtonPanel(QStringLiteral("pnlBtnHandOver"), {btnMTSettleBill, btnLL});
    BindButton(btnMTSettleBill, &TfrmMaintainProxy::btnMTSettleBillClick);
    BindButton(btnLL, &TfrmMaintainProxy::btnLLClick);
    AddDocumentCommand(btnMTSettleBill);
    AddDocumentCommand(btnLL);

    BuildCriteria();
    BuildListColumns();
    BuildEditor();
    BuildLineColumns();
    FillCombos();
    // The period starts on the 今天 preset, and the Query(0) in Initialise reads its From and To.
    cbxOrderDate->SetPreset(QStringLiteral("今天"));
    ApplyRights();
}

// All seven grids are detached, browse and edit alike, because each pair shares one of dml's
// sources.
TfrmMaintainProxy::~TfrmMaintainProxy() {
    // The grids let go of the lines before the data module goes.
    for (grid::DBGrid* g : {grdDetail, grdInv, grdOther, grdDetailEdit, grdInvEdit, grdOtherEdit, grdEdit})
        g->setDataSource(nullptr);
}

// The condition bar: period box, shop panel, and a query button bound to F5. Choosing a period
// does not reload the list; only the query button does.
void TfrmMaintainProxy::BuildCriteria() {
    cbxOrderDate = AddPeriodBox(QStringLiteral("单据日期："));
    cbxOrderDate->setObjectName(QStringLiteral("cbxOrderDate"));
    connect(cbxOrderDate->cbxPeriod, &QComboBox::activated, this, [this] { cbxOrderDateChange(); });
    AddCondition(new QLabel(QStringLiteral("销售门店："), pnlConditionBody));
    pnlDepts = new TShopPanel(pnlConditionBody);
    // Visible holds the shops LoggedInVisibleShops allows for parameter 10002. FillCombos and the
    // dialog branch of Query read it later.
    pnlDepts->Visible = LoggedInVisibleShops(GetParam(QStringLiteral("10002")), false);
    AddCondition(pnlDepts);
    connect(pnlDepts, &TShopPanel::clicked, this, [this] { Guarded([this] { pnlDeptsClick(); }); });
    btnQuery2 = new QPushButton(QStringLiteral("查找(F5)"), pnlConditionBody);
    btnQuery2->setObjectName(QStringLiteral("btnQuery2"));
    btnQuery2->setShortcut(QKeySequence(Qt::Key_F5));
    AddCondition(btnQuery2);
    connect(btnQuery2, &QPushButton::clicked, this, [this] { Guarded([this] { btnQuery2Click(); }); });
}

// The order list on dsData. The money columns pick up kMoney in addColumns. The first five
// columns, from the order number to the vehicle number, stay frozen while the grid scrolls
// sideways.
void TfrmMaintainProxy::BuildListColumns() {
    addColumns(grdEdit, {{"IntakePNumber", "协议编号", 140},
                         {"IntakePType", "协议类型", 60},
                         {"IntakePDate", "协议日期", 90},
                         {"VehicleNumber", "车牌号", 80},
                         {"ClientName", "客户名称", 80},
                         {"IntakePClientSource", "客户来源", 70},
                         {"MobilePhone", "手机号码", 100},
                         {"VehicleBrand", "品牌", 70},
                         {"VehicleStyle", "车型", 80},
                         {"IntakePVIN", "车架号", 120},
                         {"IntakePOil", "油表", 60},
                         {"IntakePLastKM", "上次里程", 70},
                         {"IntakePKM", "本次里程", 70},
                         {"IntakePInsuranceCheck", "保险到期", 90},
                         {"IntakePCheckDate", "年检到期", 90},
                         {"IntakePNextCare", "下次保险日期", 90},
                         {"IntakePNextCareKilo", "下次保养里程", 80},
                         {"DeptName", "销售门店", 90},
                         {"PERSON_NAME", "销售顾问", 70},
                         {"IntakePBeginTime", "进厂时间", 130},
                         {"IntakePEndTime", "预计完工时间", 130},
                         {"IntakePSrvMoney", "项目应收", 80},
                         {"IntakePSrvPaidMoney", "项目实收", 80},
                         {"IntakePInvMoney", "材料应收", 80},
                         {"IntakePInvPaidMoney", "材料实收", 80},
                         {"IntakePOtherMoney", "附加费用应收", 90},
                         {"IntakePOtherPaidMoney", "附加费用实收", 90},
                         {"IntakePMoney", "总合计", 80},
                         {"IntakePFault", "客户自述", 160},
                         {"IntakePSuggest", "维保建议", 160},
                         {"IntakePState", "单据状态", 60},
                         {"IntakePMemo", "备注", 160}});
    grdEdit->setFrozenColumnCount(5);

    // The first detail tab already exists and is only renamed. The other two are added here,
    // giving grdInv and grdOther for BuildLineColumns.
    pgcDetail->setTabText(0, QStringLiteral("维保项目明细"));
    grdInv = AddDetailTab(QStringLiteral("Inv"), QStringLiteral("配件材料明细"));
    grdOther = AddDetailTab(QStringLiteral("Other"), QStringLiteral("附加费用明细"));
}

// The helper lambdas create controls bound to dsData and named by prefix plus field. For example,
// edit("IntakePKM") gives edtIntakePKM on pnlHeader.
void TfrmMaintainProxy::BuildEditor() {
    db::DataSource* src = dml->dsData;
    auto edit = [this, src](const char* field) {
        auto* e = new dbctrls::DBEdit(pnlHeader);
        e->setObjectName(QStringLiteral("edt") + QString::fromLatin1(field));
        e->bind(src, QString::fromLatin1(field));
        return e;
    };
    auto date = [this, src](const char* field) {
        auto* e = new dbctrls::DBDateEdit(pnlHeader);
        e->setObjectName(QStringLiteral("dtp") + QString::fromLatin1(field));
        e->bind(src, QString::fromLatin1(field));
        return e;
    };
    auto dateTime = [this, src](const char* field) {
        return dbctrls::DBDateEdit::Bound(pnlHeader, src, QString::fromLatin1(field),
                                          QStringLiteral("edt") + QString::fromLatin1(field),
                                          dbctrls::DateBox::Kind::DateTime);
    };
    auto memo = [this, src](const char* field) {
        auto* m = new dbctrls::DBMemo(pnlHeader);
        m->setObjectName(QStringLiteral("mem") + QString::fromLatin1(field));
        m->bind(src, QString::fromLatin1(field));
        m->setMaximumHeight(44);
        return m;
    };

    // The title row: number, date and type beside the list link.
    auto* title = static_cast<QHBoxLayout*>(pnlTitle->layout());
    auto* type = new dbctrls::DBComboBox(pnlTitle);
    type->setObjectName(QStringLiteral("cbxIntakePType"));
    type->addItem(intake::kCare);
    type->addItem(intake::kRepair);
    type->bind(src, QStringLiteral("IntakePType"));
    auto* number = new dbctrls::DBEdit(pnlTitle);
    number->setObjectName(QStringLiteral("edtIntakePNumber"));
    number->bind(src, QStringLiteral("IntakePNumber"));
    number->setMinimumWidth(150);
    auto* day = new dbctrls::DBEdit(pnlTitle);
    day->setObjectName(QStringLiteral("edtIntakePDate"));
    day->bind(src, QStringLiteral("IntakePDate"));
    day->setMinimumWidth(150);
    // Insertion starts at position 1, so the five widgets follow whatever sits at position 0 of
    // the title layout, in list order.
    int at = 1;
    for (QWidget* w :
         std::initializer_list<QWidget*>{caption(QStringLiteral("单据号："), pnlTitle), number,
                                         caption(QStringLiteral("单据日期："), pnlTitle), day, type})
        title->insertWidget(at++, w);
    // ShownOnly lists the controls that ApplyRights makes read-only in every mode.
    ShownOnly << number << day;

    // The header rows.
    auto* fields = new QFrame(pnlHeader);
    fields->setObjectName(QStringLiteral("pnlHeaderFields"));
    auto* g = new QGridLayout(fields);
    g->setContentsMargins(12, 6, 12, 6);
    g->setHorizontalSpacing(6);
    g->setVerticalSpacing(4);
    lblVehicleNumber = caption(QStringLiteral("车牌号(*)："), fields);
    lblVehicleNumber->setObjectName(QStringLiteral("lblVehicleNumber"));
    // The plate caption also acts as a link. A vehicle chosen through it goes to
    // TakeRegisteredVehicle inside Guarded.
    lnkVehicleNumber = new TVehicleLink(lblVehicleNumber, this, [this](const TRegisteredVehicle& v) {
        Guarded([this, &v] { TakeRegisteredVehicle(v); });
    });
    edtVehicleNumber = edit("VehicleNumber");
    btnVehicleNumber = new QPushButton(QStringLiteral("选择"), fields);
    btnVehicleNumber->setObjectName(QStringLiteral("btnVehicleNumber"));
    BindButton(btnVehicleNumber, &TfrmMaintainProxy::btnVehicleNumberClick);
    auto* adviser = edit("PERSON_NAME");
    btnPerson = new QPushButton(QStringLiteral("选择"), fields);
    btnPerson->setObjectName(QStringLiteral("btnPerson"));
    BindButton(btnPerson, &TfrmMaintainProxy::btnPersonClick);
    cbxDeptID = new dbctrls::DBComboBox(fields);
    cbxDeptID->setObjectName(QStringLiteral("cbxDeptID"));
    cbxDeptID->bind(src, QStringLiteral("IntakePDeptID"));
    cbxClientSource = new dbctrls::DBComboBox(fields);
    cbxClientSource->setObjectName(QStringLiteral("cbxClientSource"));
    cbxClientSource->bind(src, QStringLiteral("IntakePClientSource"));
    auto* oil = new dbctrls::DBComboBox(fields);
    oil->setObjectName(QStringLiteral("cbxIntakePOil"));
    // The first, empty entry lets the oil level stay blank.
    for (const char* level : {"", "空", "四分之一", "二分之一", "四分之三", "满"})
        oil->addItem(QString::fromUtf8(level));
    oil->bind(src, QStringLiteral("IntakePOil"));
    auto* brand = edit("VehicleBrand");
    auto* style = edit("VehicleStyle");
    auto* client = edit("ClientName");
    auto* mobile = edit("MobilePhone");
    auto* vin = edit("IntakePVIN");
    auto* checkDate = date("IntakePCheckDate");
    auto* insurance = date("IntakePInsuranceCheck");
    auto* lastKm = edit("IntakePLastKM");
    // These fields show values but cannot be typed into, so they change only through code such as
    // the pickers.
    ShownOnly << brand << style << client << mobile << vin << checkDate << insurance << lastKm << adviser;

    // Each row holds four caption and control pairs; pair c goes to grid columns 2c and 2c+1. For
    // example, 车型 in row 0 lands at columns 4 and 5. Row 0's empty first pair leaves columns 0 and
    // 1 for the plate link and its box, which are added after the loop.
    const std::vector<std::pair<const char*, QWidget*>> rows[] = {
        {{"", nullptr}, {"品牌：", brand}, {"车型：", style}, {"销售门店(*)：", cbxDeptID}},
        {{"销售顾问(*)：", withButton(fields, adviser, btnPerson)},
         {"客户名称：", client},
         {"手机号码：", mobile},
         {"客户来源(*)：", cbxClientSource}},
        {{"车架号：", vin}, {"年检到期：", checkDate}, {"保险到期：", insurance}, {"油表：", oil}},
        {{"上次里程：", lastKm},
         {"本次里程：", edit("IntakePKM")},
         {"进厂时间：", dateTime("IntakePBeginTime")},
         {"完工时间：", dateTime("IntakePEndTime")}},
    };
    for (int r = 0; r < int(std::size(rows)); ++r)
        for (int c = 0; c < int(rows[r].size()); ++c) {
            const auto& [text, control] = rows[r][size_t(c)];
            // Skipping the null entry keeps the loop from placing a blank caption over the plate
            // slot.
            if (!control)
                continue;
            g->addWidget(caption(QString::fromUtf8(text), fields), r, c * 2);
            g->addWidget(control, r, c * 2 + 1);
        }
    g->addWidget(lblVehicleNumber, 0, 0);
    g->addWidget(withButton(fields, edtVehicleNumber, btnVehicleNumber), 0, 1);
    // The memos start at row 4, below the four table rows. Each memo spans three columns and the
    // remark spans seven, so both halves of the grid are filled.
    g->addWidget(caption(QStringLiteral("故障描述："), fields), 4, 0);
    g->addWidget(memo("IntakePFault"), 4, 1, 1, 3);
    g->addWidget(caption(QStringLiteral("维修建议："), fields), 4, 4);
    g->addWidget(memo("IntakePSuggest"), 4, 5, 1, 3);
    g->addWidget(caption(QStringLiteral("备注："), fields), 5, 0);
    g->addWidget(edit("IntakePMemo"), 5, 1, 1, 7);
    // Only the control columns 1, 3, 5 and 7 stretch; the caption columns keep their natural
    // width.
    for (int c = 1; c < 8; c += 2)
        g->setColumnStretch(c, 1);
    pnlHeader->layout()->addWidget(fields);

    // The line tabs of the editor.
    pgcDetailEdit->setTabText(0, QStringLiteral("维保项目"));
    btnNewRow->setText(QStringLiteral("新增项目"));
    btnDeleteRow->setText(QStringLiteral("删除项目"));
    const TDetailEditTab inv =
        AddDetailEditTab(QStringLiteral("InvEdit"), QStringLiteral("维保材料"), QStringLiteral("新增材料"),
                         QStringLiteral("删除材料"), false);
    grdInvEdit = inv.grid;
    btnNewInv = inv.btnNew;
    btnDelInv = inv.btnDelete;
    btnNewInv->setObjectName(QStringLiteral("btnNewInv"));
    btnDelInv->setObjectName(QStringLiteral("btnDelInv"));
    const TDetailEditTab other =
        AddDetailEditTab(QStringLiteral("OtherEdit"), QStringLiteral("附加费用"), QStringLiteral("新增费用"),
                         QStringLiteral("删除费用"), false);
    grdOtherEdit = other.grid;
    btnNewOther = other.btnNew;
    btnDelOther = other.btnDelete;
    btnNewOther->setObjectName(QStringLiteral("btnNewOther"));
    btnDelOther->setObjectName(QStringLiteral("btnDelOther"));
    BindButton(btnNewInv, &TfrmMaintainProxy::btnNewInvClick);
    BindButton(btnDelInv, &TfrmMaintainProxy::btnDelInvClick);
    BindButton(btnNewOther, &TfrmMaintainProxy::btnNewOtherClick);
    BindButton(btnDelOther, &TfrmMaintainProxy::btnDelOtherClick);
    // The code columns open their pickers (the ellipsis of the cell).
    connect(grdDetailEdit, &grid::DBGrid::cellDoubleClicked, this, [this] {
        // Only the code column reacts, compared without regard to case. A double click on any
        // other column does nothing.
        if (grdDetailEdit->selectedField().compare(QLatin1String("IntakePSServiceID"), Qt::CaseInsensitive) ==
            0)
            Guarded([this] { grdDetailEditColumns0EditButtonClick(); });
    });
    // Only the item and material grids are connected here; fee lines have no picker and are typed
    // in.
    connect(grdInvEdit, &grid::DBGrid::cellDoubleClicked, this, [this] {
        if (grdInvEdit->selectedField().compare(QLatin1String("IntakePIInvCode"), Qt::CaseInsensitive) == 0)
            Guarded([this] { grdInvEditColumns0EditButtonClick(); });
    });

    // The footer: the order's totals and its creator.
    auto* footer = new QGridLayout(pnlEditorFooter);
    footer->setContentsMargins(12, 4, 12, 6);
    // Nine caption and edit pairs sit on one footer row, with the column counter moving two places
    // per pair. Every edit joins FooterEdits, so ApplyRights makes all of them read-only.
    // CreateTime is widened to 140 so that both the date and the time fit.
    const std::pair<const char*, const char*> totals[] = {{"项目应收：", "IntakePSrvMoney"},
                                                          {"实收：", "IntakePSrvPaidMoney"},
                                                          {"材料应收：", "IntakePInvMoney"},
                                                          {"实收：", "IntakePInvPaidMoney"},
                                                          {"附加费用应收：", "IntakePOtherMoney"},
                                                          {"实收：", "IntakePOtherPaidMoney"},
                                                          {"总合计：", "IntakePMoney"},
                                                          {"制单人：", "Creator"},
                                                          {"制单时间：", "CreateTime"}};
    int column = 0;
    for (const auto& [text, field] : totals) {
        auto* e = new dbctrls::DBEdit(pnlEditorFooter);
        e->setObjectName(QStringLiteral("edt") + QString::fromLatin1(field));
        e->bind(src, QString::fromLatin1(field));
        footer->addWidget(caption(QString::fromUtf8(text), pnlEditorFooter), 0, column++);
        footer->addWidget(e, 0, column++);
        FooterEdits << e;
        if (QByteArray(field) == "CreateTime")
            e->setMinimumWidth(140);
    }
}

// The browse grid and the edit grid of each line set share one data source and one column list.
// Only the edit grids get read-only name columns, settle-type pick lists and sum footers on each
// Money column. Each lookup is by name, so a field the grid lacks, such as InvName in the item
// grid, is simply passed over.
void TfrmMaintainProxy::BuildLineColumns() {
    const QStringList settleTypes{settlebill::kSelfPaid, settlebill::kGift};
    grdDetail->setDataSource(dml->dsDetail);
    grdDetailEdit->setDataSource(dml->dsDetail);
    for (grid::DBGrid* g : {grdDetail, grdDetailEdit})
        addColumns(g, {{"IntakePSServiceID", "项目编码", 80},
                       {"ServiceName", "项目名称", 140},
                       {"IntakePSPrice", "价格", 80},
                       {"IntakePSAgio", "折扣", 60},
                       {"IntakePSiMoney", "应收金额", 90},
                       {"IntakePSPaidMoney", "实收金额", 90},
                       {"IntakePSSettleType", "结算方式", 70},
                       {"PERSON_NAME", "销售顾问", 70},
                       {"IntakePSMemo", "备注", 160}});
    grdInv->setDataSource(dml->dsInv);
    grdInvEdit->setDataSource(dml->dsInv);
    for (grid::DBGrid* g : {grdInv, grdInvEdit})
        addColumns(g, {{"IntakePIInvCode", "材料编码", 80},
                       {"InvName", "材料名称", 140},
                       {"IntakePIInvUnit", "单位", 50},
                       {"IntakePIAMount", "数量", 60},
                       {"IntakePIInvPrice", "单价", 80},
                       {"IntakePIAgio", "折扣", 60},
                       {"IntakePIiMoney", "应收金额", 90},
                       {"IntakePIPaidMoney", "实收金额", 90},
                       {"IntakePISettleType", "结算方式", 70},
                       {"PERSON_NAME", "销售顾问", 70},
                       {"IntakePIMemo", "备注", 160}});
    grdOther->setDataSource(dml->dsOther);
    grdOtherEdit->setDataSource(dml->dsOther);
    for (grid::DBGrid* g : {grdOther, grdOtherEdit})
        addColumns(g, {{"IntakePOService", "项目名称", 160},
                       {"IntakePOMount", "数量", 60},
                       {"IntakePOPrice", "单价", 80},
                       {"IntakePOAgio", "折扣", 60},
                       {"IntakePOMoney", "应收金额", 90},
                       {"IntakePOPaidMoney", "实收金额", 90},
                       {"IntakePOSettleType", "结算方式", 70},
                       {"PERSON_NAME", "销售顾问", 70},
                       {"IntakePOMemo", "备注", 160}});
    for (grid::DBGrid* g : {grdDetailEdit, grdInvEdit, grdOtherEdit}) {
        for (const char* f : {"ServiceName", "InvName", "PERSON_NAME"})
            if (grid::DBGridColumn* c = g->columns()->find(QString::fromLatin1(f)))
                c->setReadOnly(true);
        for (const char* f : {"IntakePSSettleType", "IntakePISettleType", "IntakePOSettleType"})
            if (grid::DBGridColumn* c = g->columns()->find(QString::fromLatin1(f)))
                c->setPickList(settleTypes);
        for (int i = 0; i < g->columns()->count(); ++i) {
            grid::DBGridColumn* c = g->columns()->at(i);
            if (c->fieldName().contains(QLatin1String("Money")))
                c->setFooter({grid::FooterKind::Sum, {}, kMoney, {}});
        }
    }
}

void TfrmMaintainProxy::FillCombos() {
    db::Connection* conn = dml->Connection;
    // Without a connection, both combos stay empty.
    if (!conn)
        return;
    QVariantMap params;
    // VisibleShopsSql fills params, which then go with its SQL into FillCombo, so the shop list
    // follows the same visible shops as pnlDepts.
    FillCombo(cbxDeptID, *conn, VisibleShopsSql(dml->GetCompID(), pnlDepts->Visible, params), true, {}, {},
              params);
    FillDictDBCombo(cbxClientSource, *conn, dml->GetCompID(), QStringLiteral("客户来源"), false);
}

// A blank plate, or an appointment ID that is zero, negative or not a number (toLongLong then
// gives 0), leaves any earlier pending value in place. This runs on Initialise and again on every
// SetParams.
void TfrmMaintainProxy::TakePlate() {
    const QString plate = GetParam(QStringLiteral("VehicleNumber")).trimmed();
    if (!plate.isEmpty())
        dml->PendingVehicleNumber = plate;
    const qint64 appointment = GetParam(QStringLiteral("BespeaksID")).toLongLong();
    if (appointment > 0)
        dml->PendingBespeaksID = appointment;
}

// The pending plate and appointment are set before the first Query(0) opens the list.
void TfrmMaintainProxy::Initialise() {
    TfrmBaseBDOGridEdit::Initialise();
    TakePlate();
    Query(0);
}

void TfrmMaintainProxy::SetParams(const QString& params) {
    TfrmBaseBDOGridEdit::SetParams(params);
    TakePlate();
}

// Mode 0 filters IntakePDate by the period box and uses the shops chosen for this run. Any other
// mode uses the dialog condition with all visible shops. Both branches then add the shop filter on
// IntakePDeptID. Each fragment is appended to where, and its values are added to params. Without a
// connection, nothing is opened.
void TfrmMaintainProxy::Query(int mode) {
    if (!dml->Connection)
        return;
    ReportFilter filter;
    filter.Mode = mode;
    QString where;
    QVariantMap params;
    if (mode == 0) {
        filter.From = cbxOrderDate->From();
        filter.To = cbxOrderDate->To();
        where += filter.Period(QStringLiteral("h.IntakePDate"), params);
        filter.Shops = pnlDepts->ShopsOfRun();
    } else {
        filter.Condition = GetQueryCondition();
        where += filter.DialogCondition(params);
        filter.Shops = pnlDepts->Visible;
    }
    where += filter.ShopIn(QStringLiteral("h.IntakePDeptID"), params);
    dml->OpenOrders(where, params);
}

// The base rules apply first. ShownOnly and the footer edits are then made read-only in every
// mode, while the picker buttons and the plate link work only outside browse mode.
void TfrmMaintainProxy::ApplyRights() {
    TfrmBaseBDOGridEdit::ApplyRights();
    if (!dml || !btnMTSettleBill || !lblVehicleNumber)
        return; // still being created
    const bool editing = EditMode != emBrowse;
    for (QWidget* w : std::as_const(ShownOnly))
        w->setProperty("readOnly", true);
    for (dbctrls::DBEdit* e : std::as_const(FooterEdits))
        e->setReadOnly(true);
    btnVehicleNumber->setEnabled(editing);
    btnPerson->setEnabled(editing);
    lnkVehicleNumber->SetEditing(editing);
}

// True only in browse mode, with the header set open, non-empty and not being edited. The
// settle-bill hand-over depends on it.
bool TfrmMaintainProxy::BrowsingAnOrder() const {
    const db::ClientDataSet& h = *dml->qryClientData;
    return EditMode == emBrowse && h.active() && !h.isEmpty() && !h.isEditing();
}

void TfrmMaintainProxy::btnQuery2Click() {
    Query(0);
}

void TfrmMaintainProxy::cbxOrderDateChange() {
    cbxOrderDate->ApplyPreset();
}

void TfrmMaintainProxy::pnlDeptsClick() {
    pnlDepts->Pick();
}

QString TfrmMaintainProxy::RunVehiclePicker(const QString& searchText) {
    return SelectVehicles(searchText, false, true);
}

QString TfrmMaintainProxy::RunPersonPicker() {
    return SelectPersons(false, false);
}

QString TfrmMaintainProxy::RunServicePicker() {
    return SelectServices(QString(), true, false);
}

QString TfrmMaintainProxy::RunGoodsPicker() {
    return SelectInventory(QString(), true, false, false, QString(), QString());
}

void TfrmMaintainProxy::btnVehicleNumberClick() {
    if (!dml->qryClientData->isEditing())
        return;
    // The picker's search starts from the plate already typed, and only the first record picked is
    // taken. An empty array counts as nothing chosen.
    const QJsonArray records = PickerRecords(RunVehiclePicker(edtVehicleNumber->text().trimmed()));
    if (!records.isEmpty())
        dml->TakeVehicle(records.first().toObject());
}

void TfrmMaintainProxy::TakeRegisteredVehicle(const TRegisteredVehicle& v) {
    dml->TakeRegisteredVehicle(v.VehicleID, v.VehicleNumber, v.VehicleBrand, v.VehicleStyle, v.ClientName,
                               v.MobilePhone, v.ClientSource);
}

void TfrmMaintainProxy::btnPersonClick() {
    if (!dml->qryClientData->isEditing())
        return;
    const QJsonArray records = PickerRecords(RunPersonPicker());
    if (records.isEmpty())
        return;
    const QJsonObject r = records.first().toObject();
    // The adviser's ID and name are both taken from the first record picked.
    dml->TakeAdviser(RecordText(r, "PERSON_ID"), RecordText(r, "PERSON_NAME"));
}

// Runs only when the item edit grid is writable and its line set is open. Each record picked
// becomes a line through TakeService.
void TfrmMaintainProxy::grdDetailEditColumns0EditButtonClick() {
    if (grdDetailEdit->isReadOnly() || !dml->qryClientDetail->active())
        return;
    FillLinesFromRecords(*dml->qryClientDetail, PickerRecords(RunServicePicker()),
                         [this](const QJsonObject& r) { dml->TakeService(r); });
}

// This picker checks that the header row is being edited, while the item picker checks whether the
// grid is writable. Each good picked becomes a material line through TakeGoods.
void TfrmMaintainProxy::grdInvEditColumns0EditButtonClick() {
    if (!dml->qryClientData->isEditing() || !dml->qryClientInv->active())
        return;
    FillLinesFromRecords(*dml->qryClientInv, PickerRecords(RunGoodsPicker()),
                         [this](const QJsonObject& r) { dml->TakeGoods(r); });
}

void TfrmMaintainProxy::btnNewRowClick() {
    if (grdDetailEdit->isReadOnly() || !dml->qryClientDetail->active())
        return;
    // The new line starts with the item picker; cancelled, it adds no line.
    AppendLineThroughPicker(
        *dml->qryClientDetail, [this] { TfrmBaseBDOGridEdit::btnNewRowClick(); },
        [this] { grdDetailEditColumns0EditButtonClick(); });
}

// A material line also starts with its picker. It is appended with AppendLine on the material
// grid, not with the base new-row step.
void TfrmMaintainProxy::btnNewInvClick() {
    if (grdInvEdit->isReadOnly() || !dml->qryClientInv->active())
        return;
    AppendLineThroughPicker(
        *dml->qryClientInv, [this] { AppendLine(grdInvEdit); },
        [this] { grdInvEditColumns0EditButtonClick(); });
}

void TfrmMaintainProxy::btnDelInvClick() {
    DeleteLine(grdInvEdit);
}

// A fee line is appended straight away, with no picker.
void TfrmMaintainProxy::btnNewOtherClick() {
    AppendLine(grdOtherEdit);
}

void TfrmMaintainProxy::btnDelOtherClick() {
    DeleteLine(grdOtherEdit);
}

// The hand-over parameters are the trimmed plate and the repair bill type, as compact JSON. When
// RunEditor is set, run wraps it with a fixed fourth argument of 3. Otherwise run stays empty when
// it reaches HandOverToSettleBill.
void TfrmMaintainProxy::btnMTSettleBillClick() {
    if (!BrowsingAnOrder())
        return;
    QJsonObject handOver;
    handOver.insert(QStringLiteral("VehicleNumber"),
                    dml->qryClientData->value(QStringLiteral("VehicleNumber")).toString().trimmed());
    handOver.insert(QStringLiteral("SettleBillType"), intake::kRepair);
    const QString params = QString::fromUtf8(QJsonDocument(handOver).toJson(QJsonDocument::Compact));
    // The settle bill's editor works with the user's own rights of its function, not this window's;
    // the order itself stays as it is.
    SettleBillEditorRun run;
    if (RunEditor)
        run = [this](bool walkIn, const QString& rights, const QString& billParams) {
            return RunEditor(walkIn, rights, billParams, 3);
        };
    HandOverToSettleBill(this, AskBillKind, params, run);
}

// Works only in browse mode, and opens the function with no parameters.
void TfrmMaintainProxy::btnLLClick() {
    if (EditMode != emBrowse)
        return;
    OpenFunctionWithRight(kRequisitions, QString());
}

// While the editor is shown, the current order prints through the bill template; otherwise the
// base preview runs.
void TfrmMaintainProxy::btnPreviewClick() {
    if (!CanPrint)
        return;
    if (EditorShown())
        PrintOrder();
    else
        TfrmBaseBDOGridEdit::btnPreviewClick();
}

// Needs an open, non-empty header. The header is bound as dsData and the three line sets as
// dsDetail, dsInv and dsOther. The report title is parameter 20009, trimmed, followed by 维修委托书.
void TfrmMaintainProxy::PrintOrder() {
    const db::ClientDataSet& h = *dml->qryClientData;
    if (!h.active() || h.isEmpty())
        return;
    report::ReportEngine engine;
    if (!LoadBillTemplate(engine, kPrintName))
        return;
    BindBillHeader(engine, QStringLiteral("dsData"), h);
    const std::pair<const char*, db::ClientDataSet*> sources[] = {
        {"dsDetail", dml->qryClientDetail}, {"dsInv", dml->qryClientInv}, {"dsOther", dml->qryClientOther}};
    for (const auto& [name, rows] : sources)
        engine.bindDataSource(QString::fromLatin1(name), std::make_shared<report::ClientDataSetSource>(rows));
    engine.setObjectText(QStringLiteral("lblReportTitle"),
                         GetParam(QStringLiteral("20009")).trimmed() + QStringLiteral("维修委托书"));
    ShowReport(engine);
}

#include "moc_TfrmMaintainProxy.cpp"
