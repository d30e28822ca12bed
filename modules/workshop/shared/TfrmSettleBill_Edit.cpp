/*
 * Edits one settle bill held in a TdmlSettleBill_D. SetDataModule builds the header, the bill
 * fields and three line pages once, and chains each line dataset's afterPost so the totals are
 * recalculated. The posting buttons (payment, prepayment, refund or write-off, audit, reverse
 * audit) each load the bill head fresh from the database, stop on a refusal, confirm, post, report
 * and reload the bill. Print actions bind the header and lines into a report engine.
 * RunSettleBillEditor fixes the call order, SetRightsAndParams, module, SetDataModule, open,
 * Initialise, StepThrough and new or edit, then returns Changed after the modal loop.
 */
#include "TfrmSettleBill_Edit.h"

#include "AssemblyUtils.h"
#include "BillPrinting.h"
#include "CardControls.h"
#include "ClientDataSetSource.h"
#include "DBComboBox.h"
#include "DBDateEdit.h"
#include "DBEdit.h"
#include "DBGrid.h"
#include "DBGridColumns.h"
#include "DBMemo.h"
#include "DataFillers.h"
#include "DictUtils.h"
#include "DisplayFormat.h"
#include "MessageBoxes.h"
#include "ParamUtils.h"
#include "PickedLines.h"
#include "Pickers.h"
#include "PublicUtils.h"
#include "ReportEngine.h"
#include "RuleOutcomes.h"
#include "SettleBillPrinting.h"
#include "SettleBillRecords.h"
#include "StockUtils.h"
#include "TVehicleLink.h"
#include "TdlgReturnPayMent.h"
#include "TdlgServiceSelector.h"
#include "TdlgSettleBill_Payment.h"
#include "TdlgSuperStock.h"
#include "TdmlSettleBill_D.h"
#include "TfrmStoreRequisition_Edit.h"
#include "TfrmWorkOrder_Edit.h"
#include "VoucherUtils.h"
#include "WorkOrderPostings.h"
#include "WorkshopUtils.h"

#include <QCheckBox>
#include <QFile>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <optional>

using namespace settlebill;

namespace {

// When no name is given, the control's object name is the field name itself.
dbctrls::DBEdit* edit(QWidget* parent, db::DataSource* source, const char* field,
                      const char* name = nullptr) {
    auto* e = new dbctrls::DBEdit(parent);
    e->setObjectName(QString::fromLatin1(name ? name : field));
    e->bind(source, QString::fromLatin1(field));
    return e;
}

// A date and time typed or picked, "2026-12-14 09:30:00".
dbctrls::DBDateEdit* dateTimeBox(QWidget* parent, db::DataSource* source, const char* field,
                                 const char* name) {
    // The Bound factory creates and binds the box in one step, as the DateTime kind.
    return dbctrls::DBDateEdit::Bound(parent, source, QString::fromLatin1(field), QString::fromLatin1(name),
                                      dbctrls::DateBox::Kind::DateTime);
}

QLabel* caption(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    // Captions are right-aligned so they sit against the control in the next grid column.
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

// A line-grid column description. When footerText is set it wins over footer; otherwise the footer
// kind alone is used, and None gives the column no footer.
struct Col {
    const char* field;
    const char* title;
    grid::FooterKind footer = grid::FooterKind::None;
    const char* footerText = nullptr;
};

// A column of a line grid, with its footer.
grid::DBGridColumn* addLineColumn(grid::DBGrid* g, const Col& c) {
    // Every column starts 80 wide. For example, {"Agio", "折扣", None, "合计："} gets the text footer
    // 合计：, and {"iMoney", "金额", Sum} gets a sum footer.
    grid::DBGridColumn* column =
        g->columns()->add(QString::fromLatin1(c.field), QString::fromUtf8(c.title), 80);
    if (c.footerText)
        column->setFooter({grid::FooterKind::Text, QString::fromUtf8(c.footerText)});
    else if (c.footer != grid::FooterKind::None)
        column->setFooter({c.footer, {}});
    return column;
}

// Creates a line grid with a footer row and picks each column's display format from its field
// name.
grid::DBGrid* lineGrid(QWidget* parent, const char* name, db::DataSource* source,
                       const std::vector<Col>& cols) {
    auto* g = new grid::DBGrid(parent);
    g->setObjectName(QString::fromLatin1(name));
    g->setDataSource(source);
    g->setFooterRowCount(1);
    for (const Col& c : cols) {
        grid::DBGridColumn* column = addLineColumn(g, c);
        const QString f = QString::fromLatin1(c.field);
        // The Price test comes first, so iCostPrice and InvPrice use the price format. iMoney,
        // iPaidMoney, iCost, Bonus and Cost use the money format. InvCode is not matched, because
        // the 'i' test is case-sensitive.
        if (f.endsWith(QLatin1String("Price")))
            column->setDisplayFormat(db::kPriceFormat);
        else if (f.startsWith(QLatin1Char('i')) || f == QLatin1String("Bonus") || f == QLatin1String("Cost"))
            column->setDisplayFormat(db::kMoneyFormat);
        // Fields starting with "Is", such as IsComplete, are shown as check boxes.
        if (f.startsWith(QLatin1String("Is")))
            column->setCheckBoxes(true);
    }
    return g;
}

} // namespace

TfrmSettleBill_Edit::TfrmSettleBill_Edit(QWidget* owner) : TfrmBaseBDOEdit(owner) {
    setObjectName(QStringLiteral("frmSettleBill_Edit"));
    setWindowTitle(QStringLiteral("消费结算"));
    lblModuleCaption->setText(QStringLiteral("装饰结算单"));
    // The editor does not copy bills.
    btnCopy->hide();

    btnPayment = MakeButton(QStringLiteral("btnPayment"), QStringLiteral("收款"));
    btnPayPart = MakeButton(QStringLiteral("btnPayPart"), QStringLiteral("预收款"));
    btnRPayMent = MakeButton(QStringLiteral("btnRPayMent"), QStringLiteral("退款"));
    // Each panel gets its buttons in the order given. BindButton then ties each button to its
    // handler.
    AddButtonPanel(QStringLiteral("pnlBtnPayment"), {btnPayment, btnPayPart, btnRPayMent});
    btnCheckOut = MakeButton(QStringLiteral("btnCheckOut"), QStringLiteral("审核"));
    btnRCheckOut = MakeButton(QStringLiteral("btnRCheckOut"), QStringLiteral("反审"));
    AddButtonPanel(QStringLiteral("pnlBtnCheckOut"), {btnCheckOut, btnRCheckOut});
    btnXGXX = MakeButton(QStringLiteral("btnXGXX"), QStringLiteral("修改单据信息"));
    AddButtonPanel(QStringLiteral("pnlBtnXGXX"), {btnXGXX});
    BindButton(btnPayment, &TfrmSettleBill_Edit::btnPaymentClick);
    BindButton(btnPayPart, &TfrmSettleBill_Edit::btnPayPartClick);
    BindButton(btnRPayMent, &TfrmSettleBill_Edit::btnRPayMentClick);
    BindButton(btnCheckOut, &TfrmSettleBill_Edit::btnCheckOutClick);
    BindButton(btnRCheckOut, &TfrmSettleBill_Edit::btnRCheckOutClick);
    BindButton(btnXGXX, &TfrmSettleBill_Edit::btnXGXXClick);

    // 派工 and 领料: the buttons come with the service lines; their menus are made here.
    mnuDispatching = new QMenu(this);
    mnuDispatching->setObjectName(QStringLiteral("mnuDispatching"));
    mnuWork = mnuDispatching->addAction(QStringLiteral("开施工单"));
    mnuWork->setObjectName(QStringLiteral("mnuWork"));
    mnuWorkList = mnuDispatching->addAction(QStringLiteral("查看历史派工记录"));
    mnuWorkList->setObjectName(QStringLiteral("mnuWorkList"));
    mnuDispactRequisition = new QMenu(this);
    mnuDispactRequisition->setObjectName(QStringLiteral("mnuDispactRequisition"));
    mnuLL = mnuDispactRequisition->addAction(QStringLiteral("开领料单"));
    mnuLL->setObjectName(QStringLiteral("mnuLL"));
    mnuLLlist = mnuDispactRequisition->addAction(QStringLiteral("查看历史领料记录"));
    mnuLLlist->setObjectName(QStringLiteral("mnuLLlist"));
    // Each menu action runs its handler through Guarded, as the other handlers here do.
    connect(mnuWork, &QAction::triggered, this, [this] { Guarded([this] { mnuWorkClick(); }); });
    connect(mnuWorkList, &QAction::triggered, this, [this] { Guarded([this] { mnuWorkListClick(); }); });
    connect(mnuLL, &QAction::triggered, this, [this] { Guarded([this] { mnuLLClick(); }); });
    connect(mnuLLlist, &QAction::triggered, this, [this] { Guarded([this] { mnuLLlistClick(); }); });

    // 打印 and 预览 both open the print menu under the pressed button.
    pnlBtnPrint->show();
    mnuPreview = new QMenu(this);
    mnuPreview->setObjectName(QStringLiteral("mnuPreview"));
    MenuItem1 = mnuPreview->addAction(QStringLiteral("按小票格式打印"));
    MenuItem1->setObjectName(QStringLiteral("MenuItem1"));
    A421 = mnuPreview->addAction(QStringLiteral("消费结算-A4三分页"));
    A421->setObjectName(QStringLiteral("A421"));
    connect(MenuItem1, &QAction::triggered, this, [this] { Guarded([this] { MenuItem1Click(); }); });
    connect(A421, &QAction::triggered, this, [this] { Guarded([this] { A421Click(); }); });
    for (QPushButton* b : {btnPrint, btnPreview})
        connect(b, &QPushButton::clicked, this, [this, b] { Guarded([this, b] { btnPrintClick(b); }); });

    // The user's rights are read once, here. The lambdas given to AddDocumentCommand read the
    // fields each time they are asked, so these values are what they see.
    const TSettleBillUser user = LoggedInSettleBillUser();
    CanCheckOut = user.MayAudit();
    CanRPayMent = user.MayRefund();
    CanRCheckOut = user.MayReverseAudit();
    CanSeeCost = UserSeesCost();
    // The print title, footer and logo path come from the logged-in parameters and are used by the
    // report-fill steps below.
    PrintTitle = LoggedInParam(QStringLiteral("20009"));
    PrintFoot = LoggedInParam(QStringLiteral("20010"));
    LogoPath = LoggedInParam(QStringLiteral("20011"));
    // The postings act on the bill shown; three of them also need the user's switch.
    AddDocumentCommand(btnPayment);
    // Payment and prepayment have no condition of their own, only that a bill is shown.
    AddDocumentCommand(btnPayPart);
    AddDocumentCommand(btnCheckOut, [this] { return CanCheckOut; });
    AddDocumentCommand(btnRPayMent, [this] { return CanRPayMent; });
    AddDocumentCommand(btnRCheckOut, [this] { return CanRCheckOut; });

    // Wide enough for the whole toolbar, 上一条 and 下一条 included, which a new bill hides: the editor
    // opens at one width however it is opened.
    resize(std::max(1100, minimumSizeHint().width()), 720);
}

// The editor owns m_dm. DeleteOwnedDataModule disposes of it when the editor goes.
TfrmSettleBill_Edit::~TfrmSettleBill_Edit() {
    DeleteOwnedDataModule(m_dm);
}

void TfrmSettleBill_Edit::SetDataModule(TdmlBaseDataModule* dataModule) {
    // The base stores the module first. Only a TdmlSettleBill_D gets controls built; with any
    // other module m_dm stays null and nothing below runs.
    TfrmBaseBDOEdit::SetDataModule(dataModule);
    m_dm = qobject_cast<TdmlSettleBill_D*>(dataModule);
    if (!m_dm)
        return;
    BuildControls();
    // These three datasets are the service, goods and extra-charge lines, in the order
    // m_savedAfterPost is indexed.
    db::ClientDataSet* lines[] = {m_dm->qryClientDetail, m_dm->cdsInv, m_dm->qryClientOther};
    for (int i = 0; i < 3; ++i) {
        m_savedAfterPost[i] = lines[i]->afterPost;
        // Each wrapper captures its own index, runs the handler that was there before, then
        // recalculates the totals. This way any module logic attached earlier still runs first.
        lines[i]->afterPost = [this, i](db::ClientDataSet& ds) {
            if (m_savedAfterPost[i])
                m_savedAfterPost[i](ds);
            LineAfterPost(ds);
        };
    }
    // The line grid shown by the base is bound to the module's detail source. Rights are then
    // applied to the controls just built.
    SetDetailSource(m_dm->dsDetail);
    ApplyRights();
}

void TfrmSettleBill_Edit::BuildControls() {
    // edtBillNumber is the first control built, so a second call returns at once and the controls
    // are built only once.
    if (edtBillNumber || !m_dm)
        return;
    db::DataSource* src = m_dm->dsData;
    BuildHeaderPanel(src);
    BuildBillFields(src);
    LayBillFields();
    BuildServicePage();
    BuildGoodsPage();
    BuildOtherPage();
    // This has to come after the pages are built, because grdInv and grdOther are created there.
    // Each grid given must have a SettleType column, since the find result is used without a
    // check.
    SetSettleTypes({grdDetail, grdInv, grdOther}, {kSelfPaid, kGift});
    // When the logged-in parameter reads 商品为主, the goods page is shown first instead of the
    // service lines.
    if (LoggedInParam(QStringLiteral("20001")) == QStringLiteral("商品为主"))
        pgc->setCurrentWidget(pagInv);
    BuildFooterPanel(src);
    // Buttons are bound last because btnBarCode, btnDispatching and the page buttons only exist
    // once every page is built.
    BindLineButtons();
    // 派工 and 领料 act on a service line of the bill shown.
    AddDocumentCommand(btnDispatching);
    AddDocumentCommand(btnLL);
}

void TfrmSettleBill_Edit::SetSettleTypes(std::initializer_list<grid::DBGrid*> grids,
                                         const QStringList& builtIn) {
    db::Connection* conn = GetConnection();
    // Without a connection the pick list holds only the built-in types, self-paid and gift.
    const QStringList types = conn ? LineSettleTypes(*conn, GetCompID(), builtIn) : builtIn;
    for (grid::DBGrid* lines : grids)
        lines->columns()->find(QStringLiteral("SettleType"))->setPickList(types);
}

// The header: bill number, cancel mark, sale and payment dates, and the bill state.
void TfrmSettleBill_Edit::BuildHeaderPanel(db::DataSource* src) {
    // The header layout is taken to be a QHBoxLayout. Widgets are inserted from position 0 upward,
    // so they keep this order and sit ahead of whatever the base already placed there.
    auto* header = qobject_cast<QHBoxLayout*>(pnlHeader->layout());
    int at = 0;
    auto put = [&](QWidget* w) { header->insertWidget(at++, w); };
    put(caption(QStringLiteral("结算单号(*)："), pnlHeader));
    edtBillNumber = edit(pnlHeader, src, "BillNumber", "edtBillNumber");
    put(edtBillNumber);
    chkCancel = new QLabel(QStringLiteral("已冲销"), pnlHeader);
    chkCancel->setObjectName(QStringLiteral("chkCancel"));
    chkCancel->setStyleSheet(QStringLiteral("color: red;"));
    put(chkCancel);
    put(caption(QStringLiteral("销售日期(*)："), pnlHeader));
    edtBillDate = dateTimeBox(pnlHeader, src, "BillDate", "edtBillDate");
    put(edtBillDate);
    put(caption(QStringLiteral("收款日期(*)："), pnlHeader));
    datPaidDate = dateTimeBox(pnlHeader, src, "PaidDate", "datPaidDate");
    put(datPaidDate);
    lblBillState = new QLabel(pnlHeader);
    lblBillState->setObjectName(QStringLiteral("lblBillState"));
    lblBillState->setStyleSheet(
        QStringLiteral("color: #c00; font-size: 18px; font-weight: bold; border: 2px solid "
                       "#c00; padding: 2px 8px;"));
    put(lblBillState);
}

// The bill's fields: shops, salesperson, settle style, vehicle, client, amounts, cost and memo.
void TfrmSettleBill_Edit::BuildBillFields(db::DataSource* src) {
    cbxSellDeptID = new dbctrls::DBComboBox(pnlContent);
    cbxSellDeptID->setObjectName(QStringLiteral("cbxSellDeptID"));
    cbxSettleDeptID = new dbctrls::DBComboBox(pnlContent);
    cbxSettleDeptID->setObjectName(QStringLiteral("cbxSettleDeptID"));
    // The shop combos are filled before they are bound to their fields.
    LoadShopCombos();
    cbxSellDeptID->bind(src, QStringLiteral("SellDeptID"));
    cbxSettleDeptID->bind(src, QStringLiteral("SettleDeptID"));
    edtPersonName = edit(pnlContent, src, "PERSON_NAME", "edtPersonName");
    FitPersonName(edtPersonName);
    btnPerson = NewPickerButton(pnlContent, "btnPerson");
    chkBillStyle = new dbctrls::DBComboBox(pnlContent);
    chkBillStyle->setObjectName(QStringLiteral("chkBillStyle"));
    chkBillStyle->addItem(kCash);
    chkBillStyle->addItem(kCredit);
    chkBillStyle->bind(src, QStringLiteral("SettleStyle"));
    lblVehicleNumber = caption(QStringLiteral("车牌号(*)："), pnlContent);
    lblVehicleNumber->setObjectName(QStringLiteral("lblVehicleNumber"));
    // The plate caption becomes a link whose quick registration writes the new vehicle into the
    // bill through TakeRegisteredVehicle.
    lnkVehicleNumber = new TVehicleLink(lblVehicleNumber, this, [this](const TRegisteredVehicle& v) {
        Guarded([this, &v] { TakeRegisteredVehicle(v); });
    });
    edtVehicleNumber = edit(pnlContent, src, "VehicleNumber", "edtVehicleNumber");
    btnVehicleNumber = NewPickerButton(pnlContent, "btnVehicleNumber");
    edtVehicleBrand = edit(pnlContent, src, "VehicleBrand", "edtVehicleBrand");
    edtVehicleStyle = edit(pnlContent, src, "VehicleStyle", "edtVehicleStyle");
    edtClientName = edit(pnlContent, src, "ClientName", "edtClientName");
    edtMobilePhone = edit(pnlContent, src, "MobilePhone", "edtMobilePhone");
    FitMobilePhone(edtMobilePhone);
    cbxClientSource = new dbctrls::DBComboBox(pnlContent);
    cbxClientSource->setObjectName(QStringLiteral("cbxClientSource"));
    // Client sources are filled from the 客户来源 dictionary only when a connection exists; otherwise
    // the combo is bound empty.
    if (db::Connection* conn = GetConnection())
        FillDictDBCombo(cbxClientSource, *conn, GetCompID(), QStringLiteral("客户来源"), true);
    cbxClientSource->bind(src, QStringLiteral("ClientSource"));
    // The total, the total cost and some of the fields above are made read-only by ApplyRights,
    // not here.
    edtTotalMoney = edit(pnlContent, src, "TotalMoney", "edtTotalMoney");
    edtPaidMoney = edit(pnlContent, src, "PaidMoney", "edtPaidMoney");
    lblCost = caption(QStringLiteral("总成本："), pnlContent);
    lblCost->setObjectName(QStringLiteral("lblCost"));
    edtTotalCost = edit(pnlContent, src, "TotalCost", "edtTotalCost");
    memMemo = new dbctrls::DBMemo(pnlContent);
    memMemo->setObjectName(QStringLiteral("memMemo"));
    memMemo->bind(src, QStringLiteral("Memo"));
    FitMemoLines(memMemo, 2);
}

// The bill's fields on the content grid, row by row, with their captions.
void TfrmSettleBill_Edit::LayBillFields() {
    QGridLayout* g = ContentLayout;
    // The rows go below whatever rows the base's content grid already has.
    int row = g->rowCount();
    auto box = [&](QWidget* a, QWidget* b) {
        auto* w = new QWidget(pnlContent);
        auto* l = new QHBoxLayout(w);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(a, 1);
        l->addWidget(b);
        return w;
    };
    // Each cell takes two grid columns: the caption at 2×column and the control at 2×column+1. For
    // example, cell 3 puts its caption in grid column 6 and its control in column 7.
    auto cell = [&](const QString& text, QWidget* control, int column) {
        g->addWidget(caption(text, pnlContent), row, column * 2);
        g->addWidget(control, row, column * 2 + 1);
    };
    cell(QStringLiteral("销售门店(*)："), cbxSellDeptID, 0);
    cell(QStringLiteral("收款门店(*)："), cbxSettleDeptID, 1);
    cell(QStringLiteral("销售顾问(*)："), box(edtPersonName, btnPerson), 2);
    cell(QStringLiteral("结算方式："), chkBillStyle, 3);
    ++row;
    // The plate row uses lblVehicleNumber as its own caption, because that label is the
    // quick-registration link.
    g->addWidget(lblVehicleNumber, row, 0);
    g->addWidget(box(edtVehicleNumber, btnVehicleNumber), row, 1);
    cell(QStringLiteral("品牌："), edtVehicleBrand, 1);
    cell(QStringLiteral("车型："), edtVehicleStyle, 2);
    cell(QStringLiteral("客户来源(*)："), cbxClientSource, 3);
    ++row;
    cell(QStringLiteral("客户名称："), edtClientName, 0);
    cell(QStringLiteral("手机号码："), edtMobilePhone, 1);
    cell(QStringLiteral("应收金额："), edtTotalMoney, 2);
    cell(QStringLiteral("实收金额："), edtPaidMoney, 3);
    ++row;
    g->addWidget(lblCost, row, 0);
    g->addWidget(edtTotalCost, row, 1);
    g->addWidget(caption(QStringLiteral("备注："), pnlContent), row, 2);
    // The memo spans five grid columns starting at column 3, so it reaches column 7, the last one
    // used above.
    g->addWidget(memMemo, row, 3, 1, 5);
}

// The service lines: the detail page's columns and its dispatch and requisition buttons.
void TfrmSettleBill_Edit::BuildServicePage() {
    pgc->setTabText(pgc->indexOf(pagDetail), QStringLiteral("项目明细"));
    // The base's detail grid is reused, and its columns are cleared before the service columns go
    // in.
    grdDetail->columns()->clear();
    // The footer row reads 记录数： next to the line count, then 合计： next to the sums of money, paid
    // amount, bonus and cost.
    const std::vector<Col> serviceCols{{"ServiceID", "项目编码", grid::FooterKind::None, "记录数："},
                                       {"ServiceName", "项目名称", grid::FooterKind::Count},
                                       {"Price", "价格"},
                                       {"Agio", "折扣", grid::FooterKind::None, "合计："},
                                       {"iMoney", "金额", grid::FooterKind::Sum},
                                       {"SettleType", "结算类型"},
                                       {"iPaidMoney", "实收金额", grid::FooterKind::Sum},
                                       {"Bonus", "奖金", grid::FooterKind::Sum},
                                       {"IsRequisitioned", "已领料"},
                                       {"IsComplete", "已完工"},
                                       {"IsDispatching", "派工"},
                                       {"Cost", "成本", grid::FooterKind::Sum},
                                       {"Memo", "备注"}};
    grdDetail->setFooterRowCount(1);
    for (const Col& c : serviceCols)
        addLineColumn(grdDetail, c);
    // These columns are filled from the picker, by rules or by other documents, so they cannot be
    // typed into.
    for (const char* f : {"ServiceName", "IsRequisitioned", "IsComplete", "IsDispatching", "Cost"})
        grdDetail->columns()->find(QString::fromLatin1(f))->setReadOnly(true);
    for (const char* f : {"IsRequisitioned", "IsComplete", "IsDispatching"})
        grdDetail->columns()->find(QString::fromLatin1(f))->setCheckBoxes(true);
    // The base's row buttons are relabelled. BindLineButtons binds only the two new buttons.
    btnNewRow->setText(QStringLiteral("增加项目"));
    btnDeleteRow->setText(QStringLiteral("删除项目"));
    btnDispatching = new QPushButton(QStringLiteral("派工"), pnlDetailToolbar);
    btnDispatching->setObjectName(QStringLiteral("btnDispatching"));
    btnLL = new QPushButton(QStringLiteral("领料"), pnlDetailToolbar);
    btnLL->setObjectName(QStringLiteral("btnLL"));
    // The dispatch and requisition buttons are added only when the toolbar has a box layout. The
    // buttons exist either way, because BindLineButtons and AddDocumentCommand need them.
    if (auto* l = qobject_cast<QBoxLayout*>(pnlDetailToolbar->layout())) {
        l->addWidget(btnLL);
        l->addWidget(btnDispatching);
        l->addWidget(new QLabel(QStringLiteral("折扣应在【0~1】之间"), pnlDetailToolbar));
    }
}

// A page of lines: its add and delete buttons over the grid.
QWidget* TfrmSettleBill_Edit::AddLinesPage(const char* name, const QString& title, grid::DBGrid* lines,
                                           QPushButton** add, QPushButton** del, const char* addName,
                                           const char* delName, const QString& addText,
                                           const QString& delText) {
    // add and del are out-parameters that receive the new buttons. The bar goes in as the first
    // layout item, which BuildBarCodePanel depends on.
    auto* p = new QWidget(pgc);
    p->setObjectName(QString::fromLatin1(name));
    auto* v = new QVBoxLayout(p);
    v->setContentsMargins(0, 0, 0, 0);
    auto* bar = new QHBoxLayout;
    *add = new QPushButton(addText, p);
    (*add)->setObjectName(QString::fromLatin1(addName));
    *del = new QPushButton(delText, p);
    (*del)->setObjectName(QString::fromLatin1(delName));
    bar->addWidget(*add);
    bar->addWidget(*del);
    bar->addWidget(new QLabel(QStringLiteral("折扣应在【0~1】之间"), p));
    bar->addStretch();
    v->addLayout(bar);
    // The grid was created with pgc as parent and is moved into the page here.
    lines->setParent(p);
    v->addWidget(lines, 1);
    // The page is appended as a tab after the service page, so the order is services, goods, then
    // extra charges.
    pgc->addTab(p, title);
    return p;
}

// The goods lines, with the bar-code entry under them.
void TfrmSettleBill_Edit::BuildGoodsPage() {
    grdInv = lineGrid(pgc, "grdInv", m_dm->dsInv,
                      {{"InvCode", "商品编码", grid::FooterKind::None, "记录数："},
                       {"InvName", "商品名称", grid::FooterKind::Count},
                       {"InvBarCode", "条形码"},
                       {"IsComplete", "已出库"},
                       {"InvUnit", "单位", grid::FooterKind::None, "合计："},
                       {"AMount", "数量", grid::FooterKind::Sum},
                       {"InvPrice", "单价"},
                       {"Agio", "折扣"},
                       {"iMoney", "金额", grid::FooterKind::Sum},
                       {"SettleType", "结算类型"},
                       {"iPaidMoney", "实收金额", grid::FooterKind::Sum},
                       {"iCostPrice", "单位成本"},
                       {"iCost", "总成本", grid::FooterKind::Sum},
                       {"Bonus", "奖金", grid::FooterKind::Sum},
                       {"CostObject", "成本对象"},
                       {"Memo", "备注"}});
    // These goods columns come from the picker or the posting and are not typed.
    for (const char* f : {"InvName", "InvBarCode", "IsComplete", "InvUnit", "CostObject"})
        grdInv->columns()->find(QString::fromLatin1(f))->setReadOnly(true);
    // pagInv has to be set before BuildBarCodePanel, which reads its layout.
    pagInv =
        AddLinesPage("pagInv", QStringLiteral("商品明细"), grdInv, &btnAddInv, &btnDeleteInv, "btnAddInv",
                     "btnDeleteInv", QStringLiteral("增加商品"), QStringLiteral("删除商品"));
    BuildBarCodePanel();
}

// The extra charges.
void TfrmSettleBill_Edit::BuildOtherPage() {
    grdOther = lineGrid(pgc, "grdOther", m_dm->dsOtherService,
                        {{"OtherService", "项目名称"},
                         {"AMount", "数量"},
                         {"Price", "单价", grid::FooterKind::None, "合计："},
                         {"Agio", "折扣"},
                         {"iMoney", "应收金额", grid::FooterKind::Sum},
                         {"SettleType", "结算类型"},
                         {"iPaidMoney", "实收金额", grid::FooterKind::Sum},
                         {"iCostPrice", "单位成本"},
                         {"iCost", "总成本", grid::FooterKind::Sum},
                         {"Bonus", "奖金", grid::FooterKind::Sum},
                         {"Memo", "备注"}});
    // The extra-charge page has no picker or bar code. btnAddOtherClick just appends a row.
    pagOther =
        AddLinesPage("pagOther", QStringLiteral("附加费用"), grdOther, &btnAddOther, &btnDeleteOther,
                     "btnAddOther", "btnDeleteOther", QStringLiteral("增加项目"), QStringLiteral("删除项目"));
}

// The footer: who wrote, paid and audited the bill.
void TfrmSettleBill_Edit::BuildFooterPanel(db::DataSource* src) {
    auto* footer = new QHBoxLayout(pnlFooter);
    // Each stamp is a field and its caption. The edits are named "edt" plus the field, such as
    // edtCreator.
    const std::pair<const char*, const char*> stamps[] = {
        {"Creator", "制单人："},       {"CreateTime", "制单时间："}, {"Accounter", "入帐人："},
        {"AccountDate", "入帐时间："}, {"Censor", "审核人："},       {"CheckOutDate", "审核时间："}};
    for (const auto& [field, text] : stamps) {
        footer->addWidget(caption(QString::fromUtf8(text), pnlFooter));
        // The temporary std::string lives until edit() returns, and edit() copies the name into a
        // QString.
        auto* e = edit(pnlFooter, src, field, (std::string("edt") + field).c_str());
        // FooterEdits lets ApplyRights make every stamp read-only.
        FooterEdits << e;
        footer->addWidget(e);
    }
}

// The buttons of the pages and fields answer their clicks.
void TfrmSettleBill_Edit::BindLineButtons() {
    BindButton(btnAddInv, &TfrmSettleBill_Edit::btnAddInvClick);
    BindButton(btnDeleteInv, &TfrmSettleBill_Edit::btnDeleteInvClick);
    BindButton(btnAddOther, &TfrmSettleBill_Edit::btnAddOtherClick);
    BindButton(btnDeleteOther, &TfrmSettleBill_Edit::btnDeleteOtherClick);
    BindButton(btnDispatching, &TfrmSettleBill_Edit::btnDispatchingClick);
    BindButton(btnLL, &TfrmSettleBill_Edit::btnLLClick);
    BindButton(btnPerson, &TfrmSettleBill_Edit::btnPersonClick);
    // The scanner switch and the × on the panel share one handler that toggles the panel.
    BindButton(btnBarCode, &TfrmSettleBill_Edit::btnBarCodeClick);
    BindButton(btnCloseCodeBar, &TfrmSettleBill_Edit::btnBarCodeClick);
    BindButton(btnVehicleNumber, &TfrmSettleBill_Edit::btnVehicleNumberClick);
}

void TfrmSettleBill_Edit::BuildBarCodePanel() {
    // Item 0 of the goods page's layout is the button bar made by AddLinesPage; the switch goes
    // first in it.
    auto* v = qobject_cast<QVBoxLayout*>(pagInv->layout());
    btnBarCode = new QPushButton(QStringLiteral("扫描枪录入"), pagInv);
    btnBarCode->setObjectName(QStringLiteral("btnBarCode"));
    btnBarCode->setCheckable(true);
    btnBarCode->setFocusPolicy(Qt::NoFocus);
    if (auto* bar = qobject_cast<QHBoxLayout*>(v->itemAt(0)->layout()))
        bar->insertWidget(0, btnBarCode);
    pnlBarCode = new QFrame(pagInv);
    pnlBarCode->setObjectName(QStringLiteral("pnlBarCode"));
    pnlBarCode->setStyleSheet(QStringLiteral("#pnlBarCode { background: #e8f0fb; }"));
    auto* g = new QGridLayout(pnlBarCode);
    edtBarCode = new QLineEdit(pnlBarCode);
    edtBarCode->setObjectName(QStringLiteral("edtBarCode"));
    // The filter catches Enter and focus-out on the bar-code edit. eventFilter handles both.
    edtBarCode->installEventFilter(this);
    g->addWidget(caption(QStringLiteral("商品条形码："), pnlBarCode), 0, 0);
    g->addWidget(edtBarCode, 0, 1, 1, 3);
    btnCloseCodeBar = new QPushButton(QStringLiteral("×"), pnlBarCode);
    btnCloseCodeBar->setObjectName(QStringLiteral("btnCloseCodeBar"));
    btnCloseCodeBar->setFlat(true);
    btnCloseCodeBar->setFocusPolicy(Qt::NoFocus);
    g->addWidget(btnCloseCodeBar, 0, 5, Qt::AlignRight);
    // There are five labels: i/3 gives the row below the bar-code line and (i%3)*2 the column.
    // Code, name and unit fill row 1; price and stock fill row 2. For example, i=4 puts the stock
    // caption at column 2 and its value at column 3.
    const std::pair<QLabel**, const char*> shown[] = {{&lblInvCode, "商品编码："},
                                                      {&lblInvName, "商品名称："},
                                                      {&lblInvUnit, "单位："},
                                                      {&lblInvPrice, "单价："},
                                                      {&lblStockAmount, "库存数量："}};
    const char* names[] = {"lblInvCode", "lblInvName", "lblInvUnit", "lblInvPrice", "lblStockAmount"};
    for (int i = 0; i < 5; ++i) {
        *shown[i].first = new QLabel(pnlBarCode);
        (*shown[i].first)->setObjectName(QString::fromLatin1(names[i]));
        g->addWidget(caption(QString::fromUtf8(shown[i].second), pnlBarCode), 1 + i / 3, (i % 3) * 2);
        g->addWidget(*shown[i].first, 1 + i / 3, (i % 3) * 2 + 1);
    }
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    g->setColumnStretch(5, 1);
    // Index 1 places the panel between the button bar and the grid.
    v->insertWidget(1, pnlBarCode);
    // The panel starts hidden until scanning is switched on.
    pnlBarCode->hide();
}

void TfrmSettleBill_Edit::SetBarCodeEntry(bool on) {
    // Before BuildBarCodePanel has run there is no panel, so this does nothing.
    if (!pnlBarCode)
        return;
    btnBarCode->setChecked(on);
    pnlBarCode->setVisible(on);
    // Switching on moves to the goods page and selects the edit's text, so the next scan replaces
    // it.
    if (on) {
        pgc->setCurrentWidget(pagInv);
        edtBarCode->setFocus();
        edtBarCode->selectAll();
    }
}

void TfrmSettleBill_Edit::btnBarCodeClick() {
    // The close button and the switch itself: the panel goes when it is shown.
    SetBarCodeEntry(pnlBarCode->isHidden() && btnBarCode->isEnabled());
}

void TfrmSettleBill_Edit::edtBarCodeKeyPress() {
    // The text is selected first, so the next scan overwrites it even when this one is ignored.
    edtBarCode->selectAll();
    // A scan counts only while the bill's header is being edited.
    if (!m_dm || !m_dm->qryClientData->isEditing())
        return;
    // The module turns the scanned text into goods; the labels below show what it found. When
    // nothing matches, the labels keep the previous goods.
    const std::optional<TScannedGoods> goods = m_dm->ScanBarCode(edtBarCode->text());
    if (!goods)
        return; // the scanned text stays selected for the next scan
    lblInvCode->setText(goods->InvCode);
    lblInvName->setText(goods->InvName);
    lblInvUnit->setText(goods->InvUnit);
    // The price reads as ￥, the number text, then 元.
    lblInvPrice->setText(
        QStringLiteral("%1%2%3").arg(QStringLiteral("￥"), NumberText(goods->Price), QStringLiteral("元")));
    lblStockAmount->setText(NumberText(goods->StockAmount));
}

bool TfrmSettleBill_Edit::eventFilter(QObject* watched, QEvent* event) {
    if (watched == edtBarCode) {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            // Enter and keypad Enter both run a scan. Returning true keeps the key from any
            // further handling.
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                Guarded([this] { edtBarCodeKeyPress(); });
                // The scan runs through Guarded like the other handlers.
                return true;
            }
        } else if (event->type() == QEvent::FocusOut &&
                   static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason &&
                   static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason) {
            // Leaving the edit for another control of the editor ends the scanning.
            SetBarCodeEntry(false);
        }
    }
    // Every event, watched or not, that is not consumed above goes on to the base's filter.
    return TfrmBaseBDOEdit::eventFilter(watched, event);
}

void TfrmSettleBill_Edit::LoadShopCombos() {
    if (!cbxSellDeptID)
        return;
    FillShopCombo(cbxSellDeptID);
    // The settle shop list is copied from the sell shop list, so both offer the same shops.
    CopyComboItems(cbxSellDeptID, cbxSettleDeptID);
}

void TfrmSettleBill_Edit::btnPrintClick(QPushButton* button) {
    // PopupMenu is a replaceable hook; without it the menu opens below the button's lower left
    // corner.
    if (PopupMenu)
        PopupMenu(mnuPreview, button);
    else
        mnuPreview->popup(button->mapToGlobal(QPoint(0, button->height())));
}

bool TfrmSettleBill_Edit::LoadPrintTemplate(report::ReportEngine& engine, const QString& name,
                                            const QString& caption) {
    // The template file is found by name and loaded under the caption. On failure the engine's
    // error text is shown and false comes back.
    if (engine.loadFile(report::ReportEngine::templatePath(name), caption))
        return true;
    ShowInfoBox(engine.errorText());
    return false;
}

void TfrmSettleBill_Edit::BindBillData(report::ReportEngine& engine) {
    // The header is bound as dbMasterData, the service lines as dsDetail and the goods lines as
    // dsInv. The extra charges are not bound.
    BindBillHeader(engine, QStringLiteral("dbMasterData"), *m_dm->qryClientData);
    engine.bindDataSource(QStringLiteral("dsDetail"),
                          std::make_shared<report::ClientDataSetSource>(m_dm->qryClientDetail));
    engine.bindDataSource(QStringLiteral("dsInv"),
                          std::make_shared<report::ClientDataSetSource>(m_dm->cdsInv));
}

void TfrmSettleBill_Edit::MenuItem1Click() {
    // With no bill shown there is nothing to print, so the menu item does nothing.
    if (!HeaderOpen())
        return;
    // The receipt layout is read from the Qt resource, not from the template folder used by the A4
    // sheet.
    QFile layout(QStringLiteral(":/workshop/WalkInReceipt.fr3"));
    report::ReportEngine engine;
    if (!layout.open(QIODevice::ReadOnly) || !engine.loadXml(layout.readAll(), MenuItem1->text())) {
        ShowInfoBox(engine.errorText());
        return;
    }
    BindBillData(engine);
    // Cross1 gets one row source made from the service and goods lines in the walk-in receipt
    // style.
    engine.bindDataSource(
        QStringLiteral("Cross1"),
        ReceiptRowSource(ReceiptLineRows(*m_dm->qryClientDetail, *m_dm->cdsInv, TReceiptStyle::WalkIn)));
    // The texts are filled after binding and just before the report is presented.
    frxReportBeforePrint(engine);
    PresentReport(engine);
}

void TfrmSettleBill_Edit::A421Click() {
    // The action's text is both the template name and the caption.
    PrintA4Sheet(A421->text());
}

void TfrmSettleBill_Edit::PrintA4Sheet(const QString& caption) {
    if (!HeaderOpen())
        return;
    report::ReportEngine engine;
    // A missing or broken template has already been reported by LoadPrintTemplate, so the sheet is
    // not printed.
    if (!LoadPrintTemplate(engine, caption, caption))
        return;
    BindBillData(engine);
    frxReportA4BeforePrint(engine);
    PresentReport(engine);
}

void TfrmSettleBill_Edit::frxReportBeforePrint(report::ReportEngine& engine) {
    const db::ClientDataSet& h = *m_dm->qryClientData;
    // The receipt heading has no title text and no logo-fit callback, unlike the A4 sheet.
    FillBillHeading(engine, QString(), QString(), LogoPath, nullptr);
    // Each named text object of the receipt gets one value from the header row or the print
    // parameters. The money values are passed through NumberText.
    const std::pair<const char*, QString> memos[] = {
        {"MEMORDERNUMBER", h.value(QStringLiteral("BillNumber")).toString()},
        {"MEMDATE", ReceiptDateText(h.value(QStringLiteral("BillDate")).toDateTime())},
        {"MEMTITLE", PrintTitle},
        {"MEMFOOTER", PrintFoot},
        {"MEMTOTALMONEY", NumberText(h.value(QStringLiteral("TotalMoney")).toDouble())},
        {"MEMPAIDMONEY", NumberText(h.value(QStringLiteral("PaidMoney")).toDouble())},
        {"MEMTEL", h.value(QStringLiteral("Tel")).toString()}};
    for (const auto& [name, text] : memos)
        engine.setObjectText(QString::fromLatin1(name), text);
}

void TfrmSettleBill_Edit::frxReportA4BeforePrint(report::ReportEngine& engine) {
    // The A4 sheet is titled 消费结算单, with the print title as its subtitle, and its logo is fitted
    // by FitA4LogoBox.
    FillBillHeading(engine, QStringLiteral("消费结算单"), PrintTitle, LogoPath, FitA4LogoBox);
}

bool TfrmSettleBill_Edit::HeaderOpen() const {
    // A bill counts as shown only when the module exists and its header query is open with a row.
    return m_dm && m_dm->qryClientData->active() && !m_dm->qryClientData->isEmpty();
}

qint64 TfrmSettleBill_Edit::BillID() const {
    // 0 stands for no bill. ListedNeighbour and LoadBill both rely on it.
    return HeaderOpen() ? m_dm->qryClientData->fieldByName(QStringLiteral("BillID")).asLargeInt() : 0;
}

void TfrmSettleBill_Edit::ApplyRights() {
    // The base applies its rights first. If the controls were never built the method stops there,
    // because everything below uses them.
    TfrmBaseBDOEdit::ApplyRights();
    if (!edtBillNumber)
        return;
    const bool editing = EditMode != emBrowse;
    // These edits are read-only in every mode. They show values that pickers, rules or postings
    // write.
    for (dbctrls::DBEdit* e : {edtBillNumber, edtVehicleBrand, edtVehicleStyle, edtClientName, edtMobilePhone,
                               edtTotalMoney, edtTotalCost})
        e->setReadOnly(true);
    for (dbctrls::DBEdit* e : std::as_const(FooterEdits))
        e->setReadOnly(true);
    btnPerson->setEnabled(editing);
    btnVehicleNumber->setEnabled(editing);
    lnkVehicleNumber->SetEditing(editing);
    // The caption follows the edit mode, such as 装饰结算单 followed by the mode name in brackets.
    lblCaption->setText(QStringLiteral("装饰结算单(%1)").arg(EditModeName(EditMode)));
    // 修改单据信息 is available exactly when 编辑 is.
    btnXGXX->setEnabled(btnEdit->isEnabled());
    // The state label, the audit stamp and the cancel mark all come from the header row. With no
    // bill shown they are all hidden.
    if (HeaderOpen()) {
        const db::ClientDataSet& h = *m_dm->qryClientData;
        lblBillState->setText(h.value(QStringLiteral("BillState")).toString());
        lblBillState->show();
        ShowStamp(h.value(QStringLiteral("IsCensor")).toString() == QLatin1String("Y")
                      ? QStringLiteral("已审核")
                      : QStringLiteral("未审核"));
        chkCancel->setVisible(h.value(QStringLiteral("IsCancel")).toString() == QLatin1String("Y"));
    } else {
        lblBillState->hide();
        HideStamp();
        chkCancel->hide();
    }
    // The goods and extra-charge buttons and the scanner switch work only while editing.
    for (QPushButton* b : {btnAddInv, btnDeleteInv, btnAddOther, btnDeleteOther, btnBarCode})
        b->setEnabled(editing);
    // Leaving edit mode also closes the bar-code panel.
    if (!editing)
        SetBarCodeEntry(false);
    lblCost->setVisible(CanSeeCost);
    edtTotalCost->setVisible(CanSeeCost);
    // The cost columns are looked up and skipped when missing. The cost caption and edit are
    // hidden together with them for users who may not see cost.
    for (auto [g, f] : {std::pair{grdDetail, "Cost"},
                        {grdInv, "iCostPrice"},
                        {grdInv, "iCost"},
                        {grdOther, "iCostPrice"},
                        {grdOther, "iCost"}})
        if (grid::DBGridColumn* c = g->columns()->find(QString::fromLatin1(f)))
            c->setVisible(CanSeeCost);
    // 修改单据信息 of a bill that is no longer being written: only who, where and what for.
    if (ModifyInfoMode && editing) {
        for (dbctrls::DBDateEdit* e : {edtBillDate, datPaidDate})
            e->setReadOnly(true);
        // In info mode the dates, the paid amount, the settle style and every line stay fixed.
        edtPaidMoney->setReadOnly(true);
        chkBillStyle->setReadOnly(true);
        // The sell shop is locked only when the bill has goods lines.
        cbxSellDeptID->setReadOnly(m_dm->cdsInv->active() && !m_dm->cdsInv->isEmpty());
        for (grid::DBGrid* g : {grdDetail, grdInv, grdOther})
            g->setReadOnly(true);
        for (QPushButton* b :
             {btnNewRow, btnDeleteRow, btnAddInv, btnDeleteInv, btnAddOther, btnDeleteOther, btnBarCode})
            b->setEnabled(false);
        SetBarCodeEntry(false);
    } else if (editing) {
        // A normal edit frees again what an earlier info-mode edit locked.
        chkBillStyle->setReadOnly(false);
        cbxSellDeptID->setReadOnly(false);
        for (grid::DBGrid* g : {grdDetail, grdInv, grdOther})
            g->setReadOnly(false);
    }
}

void TfrmSettleBill_Edit::LineAfterPost(db::ClientDataSet&) {
    // This runs after any line of the three datasets is posted, through the wrappers made in
    // SetDataModule.
    RecalcTotals();
}

void TfrmSettleBill_Edit::RecalcTotals() {
    // The module does the arithmetic. Without a module there is nothing to total.
    if (m_dm)
        m_dm->RecalcTotals();
}

void TfrmSettleBill_Edit::btnEditClick() {
    // With no bill shown there is nothing to edit.
    if (!HeaderOpen())
        return;
    // Info mode skips the change rules. Otherwise ShowOutcome judges the rule's outcome for an
    // edit, and a refusal stops here.
    if (!ModifyInfoMode &&
        !ShowOutcome(SettleBillChangeRefusal(*m_dm->qryClientData, TSettleBillChange::Edit)))
        return;
    TfrmBaseBDOEdit::btnEditClick();
}

void TfrmSettleBill_Edit::btnSaveClick() {
    const bool info = ModifyInfoMode;
    // The ledger restamp flag is on only during this one save, and is switched off on both the
    // throwing and the normal path. That way a later ordinary save never restamps.
    m_dm->RestampLedgerOnSave = info;
    try {
        TfrmBaseBDOEdit::btnSaveClick();
    } catch (...) {
        m_dm->RestampLedgerOnSave = false;
        throw;
    }
    m_dm->RestampLedgerOnSave = false;
    // A header still in edit means the save did not finish, so the mode and Changed stay as they
    // were.
    if (!m_dm->qryClientData->isEditing()) {
        Changed = true;
        ModifyInfoMode = false;
        ApplyRights();
    }
}

void TfrmSettleBill_Edit::btnCancelClick() {
    TfrmBaseBDOEdit::btnCancelClick();
    // Cancelling also leaves info mode, so the next edit is a normal one.
    ModifyInfoMode = false;
    ApplyRights();
}

void TfrmSettleBill_Edit::btnDeleteClick() {
    TfrmBaseBDOEdit::btnDeleteClick();
    // The caller sees Changed after the editor closes.
    Changed = true;
}

void TfrmSettleBill_Edit::btnXGXXClick() {
    if (!HeaderOpen())
        return;
    const db::ClientDataSet& h = *m_dm->qryClientData;
    // A written-off bill is refused outright.
    if (h.value(QStringLiteral("IsCancel")).toString() == QLatin1String("Y")) {
        ShowInfoBox(QStringLiteral("已经冲销不允许修改记录！"));
        return;
    }
    // Only a bill still in the in-work state gets a normal edit. Any other state goes into info
    // mode. For example, a paid bill opens with only the shop, person and client fields writable.
    ModifyInfoMode = h.value(QStringLiteral("BillState")).toString() != kInWork;
    // A normal edit also needs 编辑 to be enabled. Info mode goes ahead even when 编辑 is disabled.
    if (!ModifyInfoMode && !btnEdit->isEnabled())
        return;
    // btnEditClick skips the change rules because ModifyInfoMode is already set. ApplyRights then
    // applies the info-mode locks.
    btnEditClick();
    ApplyRights();
}

void TfrmSettleBill_Edit::btnNewRowClick() {
    NewRowThroughPicker([this] {
        // In info mode the grid is read-only, so no service can be added.
        if (!grdDetail->isReadOnly())
            FillServices(SelectServices(QString(), true, false));
    });
}

void TfrmSettleBill_Edit::FillServices(const QString& resultJson) {
    const QJsonArray records =
        QJsonDocument::fromJson(resultJson.toUtf8()).object().value(QStringLiteral("Records")).toArray();
    // A cancelled or empty pick leaves the lines as they were.
    if (records.isEmpty())
        return;
    db::ClientDataSet& ds = *m_dm->qryClientDetail;
    // The ServiceID rule is off while the picked values are written.
    TdmlSettleBill_D::RuleOff off(*m_dm, {QStringLiteral("ServiceID")});
    // The first record fills the current row, and each further record goes into a new row. Rows
    // are posted one by one only when several were picked. With three records, row one is edited,
    // then row two and row three are appended, and all three are posted. A single pick stays
    // unposted so the user can go on typing in it.
    for (int i = 0; i < records.size(); ++i) {
        const QJsonObject r = records[i].toObject();
        if (i > 0)
            ds.append();
        else if (!ds.isEditing())
            ds.edit();
        auto text = [&](const char* key) { return r.value(QString::fromLatin1(key)).toString(); };
        auto num = [&](const char* key) { return text(key).toDouble(); };
        ds.setValue(QStringLiteral("ServiceID"), text("ServiceID"));
        ds.setValue(QStringLiteral("ServiceName"), text("ServiceName"));
        // The bonus kind and bonus number of the service are copied as they come from the picker.
        ds.setValue(QStringLiteral("BonusType"), text("BonusType"));
        ds.setValue(QStringLiteral("BonusNumber"), num("BonusNumber"));
        // The line's rules make its money (price times discount, to the cent), paid amount and
        // commission from the price.
        ds.setValue(QStringLiteral("Price"), num("ServicePrice"));
        ds.setValue(QStringLiteral("Cost"), num("ServiceCost"));
        if (records.size() > 1)
            ds.post();
    }
}

void TfrmSettleBill_Edit::btnAddInvClick() {
    // A closed goods dataset takes no lines.
    if (!m_dm->cdsInv->active())
        return;
    // AppendLineThroughPicker chooses between the two actions. The first appends an empty line and
    // focuses the first column. The second opens the goods picker limited to the bill's depot.
    AppendLineThroughPicker(
        *m_dm->cdsInv,
        [this] {
            m_dm->cdsInv->append();
            grdInv->focusColumn(QString(), true);
        },
        [this] {
            FillGoods(SelectInventory(QString(), true, false, true,
                                      m_dm->qryClientData->value(QStringLiteral("DepotID")).toString(),
                                      m_dm->qryClientData->value(QStringLiteral("DepotName")).toString()));
        });
}

void TfrmSettleBill_Edit::FillGoods(const QString& picked) {
    const QJsonArray records =
        QJsonDocument::fromJson(picked.toUtf8()).object().value(QStringLiteral("Records")).toArray();
    db::ClientDataSet& ds = *m_dm->cdsInv;
    // Both InvCode and InvBarCode rules are off while the picked goods are written. An empty pick
    // runs no pass of the loop.
    TdmlSettleBill_D::RuleOff off(*m_dm, {QStringLiteral("InvCode"), QStringLiteral("InvBarCode")});
    for (int i = 0; i < records.size(); ++i) {
        const QJsonObject r = records[i].toObject();
        if (i > 0)
            ds.append();
        else if (!ds.isEditing())
            ds.edit();
        auto text = [&](const char* key) { return r.value(QString::fromLatin1(key)).toString(); };
        for (const char* f : {"InvCode", "InvBarCode", "InvName", "InvUnit", "BonusType", "CostObject"})
            ds.setValue(QString::fromLatin1(f), text(f));
        ds.setValue(QStringLiteral("BonusNumber"), text("BonusNumber").toDouble());
        // The stock price becomes the line's unit cost. The sell price is written last, after all
        // other fields are in place.
        ds.setValue(QStringLiteral("iCostPrice"), text("StockPrice").toDouble());
        // The line's rules make its money, paid amount and commission from the price.
        ds.setValue(QStringLiteral("InvPrice"), text("SellPrice").toDouble());
        // Rows are posted the same way as in FillServices: only when several were picked.
        if (records.size() > 1)
            ds.post();
    }
}

void TfrmSettleBill_Edit::btnDeleteInvClick() {
    if (m_dm->cdsInv->active() && !m_dm->cdsInv->isEmpty())
        m_dm->cdsInv->remove();
    // A removal posts nothing, so the afterPost wrappers do not run. The totals are recalculated
    // here instead.
    RecalcTotals();
}

void TfrmSettleBill_Edit::btnAddOtherClick() {
    if (!m_dm->qryClientOther->active())
        return;
    // Extra charges are typed straight into a new row, starting at the first column.
    m_dm->qryClientOther->append();
    grdOther->focusColumn(QString(), true);
}

void TfrmSettleBill_Edit::btnDeleteOtherClick() {
    if (m_dm->qryClientOther->active() && !m_dm->qryClientOther->isEmpty())
        m_dm->qryClientOther->remove();
    // As with goods, a removal needs its own recalculation.
    RecalcTotals();
}

void TfrmSettleBill_Edit::btnPersonClick() {
    const QJsonArray records = QJsonDocument::fromJson(SelectPersons(false, false).toUtf8())
                                   .object()
                                   .value(QStringLiteral("Records"))
                                   .toArray();
    // Nothing picked leaves the salesperson unchanged.
    if (records.isEmpty())
        return;
    // The picker is opened for a single choice, so only the first record is used. The person's id
    // and name go into the header.
    const QJsonObject r = records.first().toObject();
    m_dm->qryClientData->setValue(QStringLiteral("PersonID"),
                                  r.value(QStringLiteral("PERSON_ID")).toString());
    m_dm->qryClientData->setValue(QStringLiteral("PERSON_NAME"),
                                  r.value(QStringLiteral("PERSON_NAME")).toString());
}

// The typed plate, trimmed, is passed to the vehicle picker.
void TfrmSettleBill_Edit::btnVehicleNumberClick() {
    const QJsonArray records =
        QJsonDocument::fromJson(SelectVehicles(edtVehicleNumber->text().trimmed(), false, true).toUtf8())
            .object()
            .value(QStringLiteral("Records"))
            .toArray();
    if (records.isEmpty())
        return;
    const QJsonObject r = records.first().toObject();
    db::ClientDataSet& h = *m_dm->qryClientData;
    auto text = [&](const char* key) { return r.value(QString::fromLatin1(key)).toString(); };
    h.setValue(QStringLiteral("VehicleNumber"), text("VehicleNumber"));
    // The vehicle id is stored as a double and the client id as a 64-bit integer, both parsed from
    // the picker's text.
    h.setValue(QStringLiteral("VehicleID"), text("VehicleID").toDouble());
    h.setValue(QStringLiteral("ClientID"), text("ClientID").toLongLong());
    // These header fields are copied from the vehicle's record under the same names.
    for (const char* f : {"VehicleBrand", "VehicleStyle", "ClientName", "MobilePhone", "ClientSource"})
        h.setValue(QString::fromLatin1(f), text(f));
}

void TfrmSettleBill_Edit::TakeRegisteredVehicle(const TRegisteredVehicle& vehicle) {
    // A registration arriving while the bill is only being browsed is dropped.
    if (!m_dm || !m_dm->qryClientData->isEditing())
        return;
    // The VehicleNumber rule is off while the registered vehicle's fields are written.
    TdmlSettleBill_D::RuleOff off(*m_dm, {QStringLiteral("VehicleNumber")});
    WriteRegisteredVehicle(*m_dm->qryClientData, vehicle);
}

bool TfrmSettleBill_Edit::CheckStockShortage() {
    db::Connection* conn = GetConnection();
    // The stock shortages are those of this bill, by its BillID. AskOverStock lets a caller answer
    // instead of the dialog. The result tells Pay whether to go on.
    return TdlgSuperStock::ConfirmShortages(
        this, *conn, GetCompID(), SettleBillStockShortages(*conn, GetCompID(), BillID()), AskOverStock);
}

void TfrmSettleBill_Edit::ReloadBill() {
    if (!HeaderOpen())
        return;
    const qint64 id = BillID();
    // The module reloads and then returns to the row with the same BillID.
    m_dm->ReloadKeepingPlace(QStringLiteral("BillID"));
    // A bill created in this editor is not in the query it was opened with: reopened by its key.
    if (!HeaderOpen() || BillID() != id)
        ShowBill(id);
    else
        ApplyRights();
}

void TfrmSettleBill_Edit::ShowBill(qint64 billId) {
    m_dm->OpenBill(billId);
    // The module's after-scroll work is called by hand so the opened bill is handled as if it had
    // been scrolled to.
    m_dm->qryClientDataAfterScroll(*m_dm->qryClientData);
    // The navigation buttons are recomputed for the bill now shown.
    UpdateButtons(NavLink);
}

void TfrmSettleBill_Edit::StepThrough(const QVector<TListedSettleBill>& listed) {
    m_listed = listed;
    // An empty list hides 上一条 and 下一条, and navigation then falls back to the base's rows.
    pnlBtnPrior->setVisible(!m_listed.isEmpty());
    UpdateButtons(NavLink);
}

bool TfrmSettleBill_Edit::ShowsStyle(const QString& billStyle) const {
    // Only walk-in bills are shown by this editor. Stepping skips bills of any other style.
    return billStyle == kWalkIn;
}

qint64 TfrmSettleBill_Edit::ListedNeighbour(int step) const {
    const qint64 shown = BillID();
    // The shown bill is looked up in the list. When it is not there, or no bill is shown, there is
    // no neighbour and the method returns 0.
    int at = -1;
    for (int i = 0; i < m_listed.size() && at < 0; ++i)
        if (m_listed[i].BillID == shown)
            at = i;
    if (at < 0)
        return 0;
    // The search walks from the shown bill in the direction of step and stops at the first walk-in
    // bill. For example, with the list [A walk-in, B other, C walk-in] and C shown, step −1 skips
    // B and returns A's id.
    for (int i = at + step; i >= 0 && i < m_listed.size(); i += step)
        if (ShowsStyle(m_listed[i].BillStyle))
            return m_listed[i].BillID;
    return 0;
}

void TfrmSettleBill_Edit::StepListed(int step) {
    // A step is taken only while browsing. During an edit nothing moves.
    const qint64 next = EditMode == emBrowse ? ListedNeighbour(step) : 0;
    if (next != 0)
        ShowBill(next);
}

void TfrmSettleBill_Edit::btnPriorClick() {
    // Without a list the base's own previous row is used.
    if (m_listed.isEmpty())
        TfrmBaseBDOEdit::btnPriorClick();
    else
        StepListed(-1);
}

void TfrmSettleBill_Edit::btnNextClick() {
    // Without a list the base's own next row is used.
    if (m_listed.isEmpty())
        TfrmBaseBDOEdit::btnNextClick();
    else
        StepListed(1);
}

void TfrmSettleBill_Edit::UpdateButtons(TNavDataLink* link) {
    // The base sets its enablement first, and the list's rule below overrides it.
    TfrmBaseBDOEdit::UpdateButtons(link);
    if (m_listed.isEmpty() || !btnPrior)
        return;
    // The list's bills, not the editor's one row: a step is there while browsing a listed bill.
    btnPrior->setEnabled(EditMode == emBrowse && ListedNeighbour(-1) != 0);
    btnNext->setEnabled(EditMode == emBrowse && ListedNeighbour(1) != 0);
}

void TfrmSettleBill_Edit::Report(const TPostingOutcome& outcome) {
    // The callback marks the bill changed and reloads it, so the header and the buttons show the
    // posting's result.
    ShowPostingOutcome(outcome, [this] {
        Changed = true;
        ReloadBill();
    });
}

std::optional<TSettleBillHead> TfrmSettleBill_Edit::LoadBill() {
    // The head is read from the database by BillID, not from the editor's fields, so every posting
    // checks the stored bill.
    return LoadSettleBillHead(*GetConnection(), GetCompID(), BillID());
}

QString TfrmSettleBill_Edit::PaymentCheck(db::Connection&, const TSettleBillHead& bill, bool prePayment) {
    // The connection is not used here; the refusal depends only on the bill head and whether this
    // is a prepayment.
    return PaymentRefusal(bill, prePayment);
}

TPaymentInfo TfrmSettleBill_Edit::AskForPayment(const TSettleBillHead& bill, bool prePayment) {
    // AskPayment lets a caller answer in place of the dialog. The dialog is opened as a non-card
    // bill with no card deduction.
    return AskPayment ? AskPayment(bill.SettleStyle, prePayment, bill.TotalMoney, bill.PaidMoney)
                      : ConfirmSettleBillPayment(bill.SettleStyle, prePayment, false, bill.TotalMoney,
                                                 bill.PaidMoney, false, 0);
}

TPostingOutcome TfrmSettleBill_Edit::PostPayment(db::Connection& conn, const TSettleBillUser& user,
                                                 const TSettleBillHead& bill, bool prePayment) {
    // The payment is posted with the PaymentInfo that Pay stored from the dialog.
    return PaySettleBill(conn, user, bill.BillID, PaymentInfo, prePayment);
}

TPostingOutcome TfrmSettleBill_Edit::PostReversal(db::Connection& conn, const TSettleBillUser& user,
                                                  const TSettleBillHead& bill, bool refund) {
    // A refund uses the choices stored by btnRPayMentClick; a write-off needs only the bill.
    return refund ? RefundSettleBill(conn, user, bill.BillID, RefundPrePayment, ReturnGoods)
                  : WriteOffSettleBill(conn, user, bill.BillID);
}

void TfrmSettleBill_Edit::Pay(bool prePayment) {
    if (!HeaderOpen())
        return;
    db::Connection* conn = GetConnection();
    // A bill that can no longer be loaded stops the payment silently.
    const auto bill = LoadBill();
    if (!bill)
        return;
    // The payment check runs first, then the line check. The first non-empty refusal is shown and
    // stops the payment.
    for (const QString& refusal :
         {PaymentCheck(*conn, *bill, prePayment), SettleBillLinesRefusal(*conn, GetCompID(), bill->BillID)})
        if (!refusal.isEmpty()) {
            ShowInfoBox(refusal);
            return;
        }
    // The stock check runs only for a bill with goods lines. Declining it ends the payment before
    // the dialog.
    if (bill->GoodsLines > 0 && !CheckStockShortage())
        return;
    PaymentInfo = AskForPayment(*bill, prePayment);
    // Cancelling the dialog posts nothing.
    if (!PaymentInfo.Confirmed)
        return;
    // The user is read fresh from the login at the moment of posting.
    const TPostingOutcome outcome = PostPayment(*conn, LoggedInSettleBillUser(), *bill, prePayment);
    Report(outcome);
    // AfterPayment runs only when the posting was done, after the outcome has been reported.
    if (outcome.Done)
        AfterPayment(prePayment);
}

void TfrmSettleBill_Edit::btnPaymentClick() {
    Pay(false);
}

void TfrmSettleBill_Edit::btnPayPartClick() {
    Pay(true);
}

void TfrmSettleBill_Edit::btnRPayMentClick() {
    if (!HeaderOpen())
        return;
    // Both choices are reset each time, so earlier choices cannot carry over into this reversal.
    RefundPrePayment = false;
    ReturnGoods = false;
    db::Connection* conn = GetConnection();
    const TSettleBillUser user = LoggedInSettleBillUser();
    const auto bill = LoadBill();
    if (!bill)
        return;
    // The reversal rules, checked against the user and the stored bill, are applied before any
    // question is asked.
    if (const QString refusal = ReversalRefusal(user, *bill); !refusal.isEmpty()) {
        ShowInfoBox(refusal);
        return;
    }
    // The bill counts as cross-month when its date and the server's today are judged so by
    // IsCrossMonth. The dialog is told this together with the goods and prepayment facts.
    const bool crossMonth = IsCrossMonth(bill->BillDate.date(), GetServerToday());
    const bool hasGoods = bill->GoodsLines > 0;
    const bool hasPre = HasPrePayment(*conn, GetCompID(), bill->BillID);
    bool refund = true;
    // AskReversal lets a caller answer in place of the dialog. Returning false gives up.
    if (AskReversal) {
        if (!AskReversal(hasGoods, hasPre, crossMonth, &refund, &RefundPrePayment, &ReturnGoods))
            return;
    } else {
        TdlgReturnPayMent dialog(this);
        dialog.HasGoods = hasGoods;
        dialog.HasPrePayment = hasPre;
        dialog.CrossMonth = crossMonth;
        if (dialog.exec() != QDialog::Accepted)
            return;
        // The dialog's answers fill refund and the two stored choices that PostReversal reads.
        refund = dialog.RefundChosen();
        RefundPrePayment = dialog.chkRPayPart->isChecked();
        ReturnGoods = dialog.chkRInv->isChecked();
    }
    // The confirmation names the chosen action, 退款 for a refund and 冲销 for a write-off.
    if (!ShowYesNoBox(refund ? QStringLiteral("确认【退款】本单据吗？")
                             : QStringLiteral("确认【冲销】本单据吗？")))
        return;
    const TPostingOutcome out = PostReversal(*conn, user, *bill, refund);
    // Only a successful write-off keeps the number the posting returned.
    if (out.Done && !refund)
        WriteOffBillNumber = out.Number;
    Report(out);
}

void TfrmSettleBill_Edit::btnCheckOutClick() {
    if (!HeaderOpen())
        return;
    db::Connection* conn = GetConnection();
    const TSettleBillUser user = LoggedInSettleBillUser();
    const auto bill = LoadBill();
    if (!bill)
        return;
    // The same audit window goes to the rule check and to the posting.
    if (const QString refusal = AuditRefusal(user, *bill, AuditWindow()); !refusal.isEmpty()) {
        ShowInfoBox(refusal);
        return;
    }
    if (!ShowYesNoBox(QStringLiteral("是否确定\"审核\"?")))
        return;
    Report(AuditSettleBill(*conn, user, bill->BillID, AuditWindow()));
}

void TfrmSettleBill_Edit::btnRCheckOutClick() {
    if (!HeaderOpen())
        return;
    db::Connection* conn = GetConnection();
    const TSettleBillUser user = LoggedInSettleBillUser();
    const auto bill = LoadBill();
    if (!bill)
        return;
    if (const QString refusal = ReverseAuditRefusal(user, *bill); !refusal.isEmpty()) {
        ShowInfoBox(refusal);
        return;
    }
    if (!ShowYesNoBox(QStringLiteral("是否确定\"反审\"?")))
        return;
    // Reverse audit has no window; it needs only the user and the bill.
    Report(ReverseAuditSettleBill(*conn, user, bill->BillID));
}

namespace {

// The values 派工 and 领料 hand over: the bill's header and its current service line.
std::optional<TSourceLine> currentLine(TdmlBaseDataModule* dataModule) {
    auto* dm = qobject_cast<TdmlBaseBDODataModule*>(dataModule);
    // Both the header and a current service line are needed. Otherwise the handlers below do
    // nothing.
    if (!dm || !dm->qryClientData->active() || dm->qryClientData->isEmpty() ||
        !dm->qryClientDetail->active() || dm->qryClientDetail->isEmpty())
        return std::nullopt;
    const db::ClientDataSet& h = *dm->qryClientData;
    const db::ClientDataSet& l = *dm->qryClientDetail;
    auto text = [](const db::ClientDataSet& ds, const char* f) {
        return ds.value(QString::fromLatin1(f)).toString();
    };
    TSourceLine v;
    // The handed-over document is marked as coming from a settle bill. The line's BillItemID ties
    // it to the current service row.
    v.OrderSource = workorder::kFromSettleBill;
    v.BillID = h.fieldByName(QStringLiteral("BillID")).asLargeInt();
    v.BillItemID = l.fieldByName(QStringLiteral("BillItemID")).asLargeInt();
    v.BillNumber = text(h, "BillNumber");
    v.VehicleNumber = text(h, "VehicleNumber");
    v.DeptID = text(h, "SellDeptID");
    v.DeptName = text(h, "SellDeptName");
    v.PersonID = text(h, "PersonID");
    v.PersonName = text(h, "PERSON_NAME");
    v.ClientSource = text(h, "ClientSource");
    v.BillDate = h.value(QStringLiteral("BillDate")).toDateTime();
    v.ServiceID = text(l, "ServiceID");
    v.ServiceName = text(l, "ServiceName");
    return v;
}

// The parameter text of the two history lists.
QString billNumberParams(const QString& billNumber) {
    // For example, bill number X gives the compact text {"SettleBillNumber":"X"}.
    return QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("SettleBillNumber"), billNumber}})
                                 .toJson(QJsonDocument::Compact));
}

} // namespace

void TfrmSettleBill_Edit::btnDispatchingClick() {
    LineDocumentsClick(true);
}

void TfrmSettleBill_Edit::btnLLClick() {
    LineDocumentsClick(false);
}

void TfrmSettleBill_Edit::mnuWorkClick() {
    NewLineDocument(true);
}

void TfrmSettleBill_Edit::mnuLLClick() {
    NewLineDocument(false);
}

void TfrmSettleBill_Edit::mnuWorkListClick() {
    // The function id opens the work-order history; OpenLineHistory closes the editor after
    // opening it.
    OpenLineHistory(40004);
}

void TfrmSettleBill_Edit::mnuLLlistClick() {
    // The function id opens the requisition history, in the same way as mnuWorkListClick.
    OpenLineHistory(70013);
}

void TfrmSettleBill_Edit::LineDocumentsClick(bool workOrder) {
    const auto line = currentLine(DataModule);
    if (!line)
        return;
    db::Connection& conn = *GetConnection();
    // Work orders are counted for the whole bill, requisitions for the current line only.
    const bool written = workOrder ? BillHasWorkOrders(conn, GetCompID(), line->BillID)
                                   : LineHasRequisitions(conn, GetCompID(), line->BillID, line->BillItemID);
    // With nothing written yet the new document opens at once. Otherwise a menu offers a new one
    // or the history.
    if (!written)
        NewLineDocument(workOrder);
    else if (workOrder)
        PopupLineMenu(mnuDispatching, btnDispatching);
    else
        PopupLineMenu(mnuDispactRequisition, btnLL);
}

void TfrmSettleBill_Edit::PopupLineMenu(QMenu* menu, QPushButton* button) {
    // This uses the same PopupMenu hook and fallback position as the print menu.
    if (PopupMenu)
        PopupMenu(menu, button);
    else
        menu->popup(button->mapToGlobal(QPoint(0, button->height())));
}

void TfrmSettleBill_Edit::NewLineDocument(bool workOrder) {
    const auto line = currentLine(DataModule);
    if (!line)
        return;
    // OpenLineEditor lets a caller open the document in place of the built-in editors.
    if (OpenLineEditor)
        OpenLineEditor(workOrder);
    else if (workOrder)
        NewWorkOrderForLine(*line);
    else
        NewRequisitionForLine(*line);
}

void TfrmSettleBill_Edit::OpenLineHistory(int functionId) {
    const auto line = currentLine(DataModule);
    if (!line)
        return;
    // The history list is filtered by the bill number.
    OpenFunctionWithRight(functionId, billNumberParams(line->BillNumber));
    // The editor closes after handing over to the history list.
    close();
}

bool RunSettleBillEditor(TfrmSettleBill_Edit* editor, const QString& rights, const QString& params, int mode,
                         qint64 billId,
                         const std::function<TdmlSettleBill_D*(TfrmSettleBill_Edit*)>& makeModule,
                         const TSettleBillBrowse& steps) {
    editor->SetRightsAndParams(rights, params);
    TdmlSettleBill_D* dm = makeModule(editor);
    // The salesperson fields are required only when the logged-in parameter reads "Y".
    const bool required = LoggedInParam(QStringLiteral("20007")) == QLatin1String("Y");
    dm->qryClientData->fieldByName(QStringLiteral("PersonID")).setRequired(required);
    dm->qryClientData->fieldByName(QStringLiteral("PERSON_NAME")).setRequired(required);
    // New bills take their type from the editor's SettleBillType parameter.
    dm->NewSettleBillType = editor->GetParam(QStringLiteral("SettleBillType"));
    // SetDataModule comes before any bill is opened, so the controls exist when the first row
    // arrives.
    editor->SetDataModule(dm);
    // Mode 3 opens no bill and then starts a new one. Mode 2 opens billId and starts editing it.
    // Any other mode opens billId for browsing.
    if (mode == 3)
        dm->OpenNone();
    else
        dm->OpenBill(billId);
    editor->Initialise();
    // The list is set after Initialise, so its 上一条 and 下一条 rule is applied last.
    editor->StepThrough(steps.Listed);
    if (mode == 3)
        editor->btnNewClick();
    else if (mode == 2)
        editor->btnEditClick();
    editor->ShowModal();
    const bool changed = editor->Changed;
    // Shown receives the bill on screen at close, or 0 when there is none.
    if (steps.Shown)
        *steps.Shown = editor->BillID();
    // Deleting the editor also deletes its module through the destructor.
    delete editor;
    return changed;
}

bool EditSettleBill(const QString& rights, const QString& params, int mode, qint64 billId,
                    const TSettleBillBrowse& steps) {
    return RunSettleBillEditor(
        new TfrmSettleBill_Edit, rights, params, mode, billId,
        [](TfrmSettleBill_Edit* editor) {
            auto* dm = new TdmlSettleBill_D(editor);
            // New bills start with the plate from the editor's VehicleNumber parameter.
            dm->NewVehicleNumber = editor->GetParam(QStringLiteral("VehicleNumber"));
            return dm;
        },
        steps);
}

#include "moc_TfrmSettleBill_Edit.cpp"
