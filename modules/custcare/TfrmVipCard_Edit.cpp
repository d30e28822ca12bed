/*
 * The VIP card editor dialog: it shows one card with its service items, lets the user create,
 * change, delete, collect or refund payment for it, print it, and ask for the row-menu operations.
 * The card lives in Card and its items in Items. LoadCard or NewCard fills them, ShowCard writes
 * them to the widgets, and ShowItems rebuilds the grid's in-memory dataset cdsItems from Items.
 * ReadCard and ReadItems copy typed values back before any recalculation or save. EditMode (0
 * browsing, 1 new card, 3 editing) decides what ApplyRights enables, and the showing_ and
 * showingItems_ flags keep field rules quiet while widgets are filled from code. The hooks
 * AskCardType, AskServices, AskPayment and PopupMenu, when set, replace the built-in dialogs and
 * menu.
 */
#include "TfrmVipCard_Edit.h"

#include "AssemblyUtils.h"
#include "CardPrintData.h"
#include "CardTypeRules.h"
#include "ClientDataSet.h"
#include "CustCareValues.h"
#include "DBGrid.h"
#include "DBGridColumn.h"
#include "DBGridColumns.h"
#include "DataFillers.h"
#include "DatabaseFailures.h"
#include "DateBox.h"
#include "DbError.h"
#include "DictLinks.h"
#include "DisplayFormat.h"
#include "FieldBuilders.h"
#include "MessageBoxes.h"
#include "NumberBox.h"
#include "PickedServices.h"
#include "Pickers.h"
#include "ReportEngine.h"
#include "RuleOutcomes.h"
#include "TDictLink.h"
#include "TVehicleLink.h"
#include "TdlgServiceSelector.h"
#include "TdlgSettleBill_Payment.h"
#include "TdlgVipCardTypeSelect.h"
#include "TextLimit.h"
#include "TopUpPostings.h"
#include "VipCardEditing.h"
#include "WeChatNotices.h"
#include "WeChatUtils.h"
#include "WorkshopUtils.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

namespace {

// The item grid's fields; Row is the item's place in Items.
QVector<db::FieldDef> itemFields() {
    using namespace fielddefs;
    // Row is hidden in the grid. RowItem and ReadItems read it to find which element of Items an
    // edited record writes back to.
    return {hidden(integer("Row")),
            text("ServiceID", 10, QStringLiteral("项目编码")),
            text("ServiceName", 60, QStringLiteral("项目名称")),
            text("ConsumeType", 8, QStringLiteral("类型")),
            number("ConsumeCount", QStringLiteral("允许消费次数")),
            date("BeginDate", QStringLiteral("开始日期")),
            date("EndDate", QStringLiteral("失效日期")),
            number("HaveConsumeCount", QStringLiteral("已消费次数")),
            number("RemainConsumeCount", QStringLiteral("剩余次数")),
            text("IsErase", 1, QStringLiteral("失效"))};
}

// Used only for the read-only activation date text; the date boxes format their own values.
const QString kVipCardEditDateFormat = QStringLiteral("yyyy-MM-dd");

dbctrls::DateBox* newDateBox(QWidget* parent, const char* name) {
    auto* box = new dbctrls::DateBox(parent);
    box->setObjectName(QLatin1String(name));
    return box;
}
// An amount box limited to ±1e9 with two decimals by default; the discount box asks for four, so a
// value shows as 0.8500.
dbctrls::NumberBox* newAmount(QWidget* parent, const char* name, int decimals = 2) {
    auto* e = new dbctrls::NumberBox(parent);
    e->setObjectName(QLatin1String(name));
    e->setRange(-1e9, 1e9);
    e->setDecimals(decimals);
    e->setGroupSeparatorShown(true);
    return e;
}

} // namespace

// Build order matters: ConnectButtons and ConnectFieldRules connect to widgets the Build steps
// create, and ApplyRights touches every button and link, so it runs last.
TfrmVipCard_Edit::TfrmVipCard_Edit(QWidget* owner) : TfrmBaseDialog(owner) {
    setObjectName(QStringLiteral("frmVipCard_Edit"));
    setWindowTitle(QStringLiteral("会员发卡"));
    lblCaption->setText(QStringLiteral("会员发卡"));
    RoundRegion = false;
    resize(900, 640);
    auto* body = new QVBoxLayout(pnlClient);
    body->setContentsMargins(10, 6, 10, 8);

    BuildToolbar(body);
    BuildCardPanel(body);
    BuildItemsPage(body);
    BuildFooter(body);
    ConnectButtons();
    ConnectFieldRules();
    // Made editable so a typed invoice type is kept; ReadCard takes it with currentText.
    cbxInvoiceType->setEditable(true);
    // The typed texts the card's save writes take no more than their columns.
    for (auto [box, column] : {std::pair<QWidget*, const char*>{edtCardNumber, "CardNumber"},
                               {cbxInvoiceType, "InvoiceType"},
                               {edtInvoiceNumber, "InvoiceNumber"},
                               {memMemo, "Memo"}})
        dbctrls::LimitToColumn(box, GetConnection(), QStringLiteral("VipCard"), QLatin1String(column));
    // Loads the invoice types into the combo's list through the dictionary link made in
    // LayCardGrid.
    lnkInvoiceType->FillCombo();
    ApplyRights();
}

// autoDefault is off so pressing Enter in a field does not click whichever button last had focus
// in the dialog.
QPushButton* TfrmVipCard_Edit::AddButton(QBoxLayout* layout, const QString& text, const char* name) {
    auto* b = new QPushButton(text, pnlClient);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    layout->addWidget(b);
    return b;
}

// The toolbar: the card actions, the print menu, the card state and stamp.
void TfrmVipCard_Edit::BuildToolbar(QVBoxLayout* body) {
    auto* toolbar = new QHBoxLayout;
    btnNew = AddButton(toolbar, QStringLiteral("新增"), "btnNew");
    btnEdit = AddButton(toolbar, QStringLiteral("修改"), "btnEdit");
    btnDelete = AddButton(toolbar, QStringLiteral("删除"), "btnDelete");
    btnSave = AddButton(toolbar, QStringLiteral("保存"), "btnSave");
    btnCancel = AddButton(toolbar, QStringLiteral("取消"), "btnCancel");
    btnPayment = AddButton(toolbar, QStringLiteral("收款"), "btnPayment");
    btnRPayment = AddButton(toolbar, QStringLiteral("退款"), "btnRPayment");
    btnPrint = AddButton(toolbar, QStringLiteral("打印"), "btnPrint");
    btnPreview = AddButton(toolbar, QStringLiteral("预览"), "btnPreview");
    mnuPrint = new QMenu(this);
    mnuPrint->setObjectName(QStringLiteral("mnuPrint"));
    // Both captions go to MenuItem1Click, which hands the chosen caption to PrepareCardReport to
    // pick the report.
    for (const char* name : {"会员发卡-A4三分页", "会员发卡(小票)"}) {
        const QString caption = QString::fromUtf8(name);
        mnuPrint->addAction(caption, this, [this, caption] { MenuItem1Click(caption); });
    }
    toolbar->addStretch();
    lblCardState = new QLabel(pnlClient);
    lblCardState->setObjectName(QStringLiteral("lblCardState"));
    lblStamp = new QLabel(pnlClient);
    lblStamp->setObjectName(QStringLiteral("lblStamp"));
    // The stamp shows the raw CardState in red; lblCardState next to it shows the state worked out
    // in ShowCard.
    lblStamp->setStyleSheet(QStringLiteral("color: #c00000; font-weight: bold; font-size: 16px;"));
    toolbar->addWidget(lblCardState);
    toolbar->addSpacing(12);
    toolbar->addWidget(lblStamp);
    body->addLayout(toolbar);
}

// The card: number, type, vehicle, client, salesperson, dates, amounts, invoice and memo.
void TfrmVipCard_Edit::BuildCardPanel(QVBoxLayout* body) {
    auto line = [this](const char* name, bool readOnly = false) {
        auto* e = new QLineEdit(pnlClient);
        e->setObjectName(QLatin1String(name));
        e->setReadOnly(readOnly);
        return e;
    };
    // Radio ids start at 0 in text order, but ShowCard and ReadCard match buttons by their text.
    // Each text must equal the value held in CardType or CardStyle.
    auto radios = [this](QButtonGroup*& group, const QStringList& texts, const char* name) {
        group = new QButtonGroup(this);
        auto* box = new QWidget(pnlClient);
        box->setObjectName(QLatin1String(name));
        auto* h = new QHBoxLayout(box);
        h->setContentsMargins(0, 0, 0, 0);
        int id = 0;
        for (const QString& t : texts) {
            auto* r = new QRadioButton(t, box);
            group->addButton(r, id++);
            h->addWidget(r);
        }
        h->addStretch();
        return box;
    };
    edtCardNumber = line("edtCardNumber");
    edtCardName = line("edtCardName", true);
    QWidget* cardTypes =
        radios(grpCardType, {QStringLiteral("项目卡"), QStringLiteral("金额卡")}, "rgpCardType");
    // The card type comes from the type chosen when the card is created, and nothing in this
    // dialog enables these buttons again.
    for (QAbstractButton* b : grpCardType->buttons())
        b->setEnabled(false);
    QWidget* cardStyles =
        radios(grpCardStyle, {QStringLiteral("现款结算"), QStringLiteral("挂帐结算")}, "rgpCardStyle");
    chkActivation = new QCheckBox(QStringLiteral("已开卡"), pnlClient);
    chkActivation->setObjectName(QStringLiteral("chkActivation"));
    // Shows Card.Opened() only; the card is opened by the 开卡 operation, not by this box.
    chkActivation->setEnabled(false);
    edtVehicleNumber = line("edtVehicleNumber");
    btnVehicleNumber = new QPushButton(QStringLiteral("选择"), pnlClient);
    btnVehicleNumber->setObjectName(QStringLiteral("btnVehicleNumber"));
    btnVehicleNumber->setAutoDefault(false);
    edtVehicleBrand = line("edtVehicleBrand", true);
    edtVehicleStyle = line("edtVehicleStyle", true);
    edtClientName = line("edtClientName", true);
    edtMobilePhone = line("edtMobilePhone", true);
    edtPersonName = line("edtPersonName");
    btnBusinessMan = new QPushButton(QStringLiteral("选择"), pnlClient);
    btnBusinessMan->setObjectName(QStringLiteral("btnBusinessMan"));
    btnBusinessMan->setAutoDefault(false);
    datCardDate = newDateBox(pnlClient, "datCardDate");
    edtTotalSum = newAmount(pnlClient, "edtTotalSum");
    edtCardSum = newAmount(pnlClient, "edtCardSum");
    // Kept between 0 and 1 as the tooltip says, where 1 means no discount.
    edtCardAgio = newAmount(pnlClient, "edtCardAgio", 4);
    edtCardAgio->setToolTip(QStringLiteral("折扣在【0～1】之间，1表示不打折"));
    edtBonus = newAmount(pnlClient, "edtBonus");
    edtActivationDate = line("edtActivationDate", true);
    cbxInvoiceType = new QComboBox(pnlClient);
    cbxInvoiceType->setObjectName(QStringLiteral("cbxInvoiceType"));
    edtInvoiceNumber = line("edtInvoiceNumber");
    datEndDate = newDateBox(pnlClient, "datEndDate");
    memMemo = new QPlainTextEdit(pnlClient);
    memMemo->setObjectName(QStringLiteral("memMemo"));
    memMemo->setFixedHeight(48);

    // The two radio boxes exist only as locals here, so they are passed on to be placed.
    LayCardGrid(body, cardTypes, cardStyles);
}

// The card fields on the grid, row by row, with their captions.
void TfrmVipCard_Edit::LayCardGrid(QVBoxLayout* body, QWidget* cardTypes, QWidget* cardStyles) {
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    auto caption = [this](const QString& text) {
        auto* l = new QLabel(text, pnlClient);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };
    auto withButton = [this](QWidget* control, QPushButton* b) {
        auto* box = new QWidget(pnlClient);
        auto* h = new QHBoxLayout(box);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(2);
        h->addWidget(control, 1);
        h->addWidget(b);
        return box;
    };
    // Six columns: captions in 0, 2 and 4, fields in 1, 3 and 5. Only the field columns stretch.
    int row = 0;
    grid->addWidget(caption(QStringLiteral("卡号(*)：")), row, 0);
    grid->addWidget(edtCardNumber, row, 1);
    grid->addWidget(caption(QStringLiteral("卡名称(*)：")), row, 2);
    grid->addWidget(edtCardName, row, 3);
    grid->addWidget(cardTypes, row, 4, 1, 2);
    ++row;
    grid->addWidget(caption(QStringLiteral("结算类型：")), row, 0);
    grid->addWidget(cardStyles, row, 1);
    grid->addWidget(chkActivation, row, 3);
    ++row;
    lblVehicleNumber = caption(QStringLiteral("车牌号(*)："));
    lblVehicleNumber->setObjectName(QStringLiteral("lblVehicleNumber"));
    // Choosing a vehicle through the label's link calls TakeRegisteredVehicle. ApplyRights
    // switches the link on only while editing.
    lnkVehicleNumber = new TVehicleLink(lblVehicleNumber, this,
                                        [this](const TRegisteredVehicle& v) { TakeRegisteredVehicle(v); });
    grid->addWidget(lblVehicleNumber, row, 0);
    grid->addWidget(withButton(edtVehicleNumber, btnVehicleNumber), row, 1);
    grid->addWidget(caption(QStringLiteral("品牌：")), row, 2);
    grid->addWidget(edtVehicleBrand, row, 3);
    grid->addWidget(caption(QStringLiteral("车型：")), row, 4);
    grid->addWidget(edtVehicleStyle, row, 5);
    ++row;
    grid->addWidget(caption(QStringLiteral("客户名称：")), row, 0);
    grid->addWidget(edtClientName, row, 1);
    grid->addWidget(caption(QStringLiteral("手机号码：")), row, 2);
    grid->addWidget(edtMobilePhone, row, 3);
    grid->addWidget(caption(QStringLiteral("导购员：")), row, 4);
    grid->addWidget(withButton(edtPersonName, btnBusinessMan), row, 5);
    ++row;
    grid->addWidget(caption(QStringLiteral("办卡日期(*)：")), row, 0);
    grid->addWidget(datCardDate, row, 1);
    grid->addWidget(caption(QStringLiteral("办卡金额：")), row, 2);
    grid->addWidget(edtTotalSum, row, 3);
    grid->addWidget(caption(QStringLiteral("实收金额：")), row, 4);
    grid->addWidget(edtCardSum, row, 5);
    ++row;
    grid->addWidget(caption(QStringLiteral("折扣：")), row, 0);
    grid->addWidget(edtCardAgio, row, 1);
    grid->addWidget(caption(QStringLiteral("奖金：")), row, 2);
    grid->addWidget(edtBonus, row, 3);
    grid->addWidget(caption(QStringLiteral("开卡日期：")), row, 4);
    grid->addWidget(edtActivationDate, row, 5);
    ++row;
    lblInvoiceType = caption(QStringLiteral("发票类型："));
    lblInvoiceType->setObjectName(QStringLiteral("lblInvoiceType"));
    // Ties the caption and combo to the 发票类型 dictionary; the parameters describe its maintenance
    // dialog.
    lnkInvoiceType =
        new TDictLink(lblInvoiceType, cbxInvoiceType, QStringLiteral("发票类型"),
                      DictDialogParams(QStringLiteral("发票类型维护"), QStringLiteral("发票类型"),
                                       QStringLiteral("发票类型名称"), QStringLiteral("类型值")),
                      this);
    grid->addWidget(lblInvoiceType, row, 0);
    grid->addWidget(cbxInvoiceType, row, 1);
    grid->addWidget(caption(QStringLiteral("发票号码：")), row, 2);
    grid->addWidget(edtInvoiceNumber, row, 3);
    grid->addWidget(caption(QStringLiteral("失效日期：")), row, 4);
    grid->addWidget(datEndDate, row, 5);
    ++row;
    grid->addWidget(caption(QStringLiteral("备注：")), row, 0, Qt::AlignRight | Qt::AlignTop);
    grid->addWidget(memMemo, row, 1, 1, 5);
    for (int c : {1, 3, 5})
        grid->setColumnStretch(c, 1);
    body->addLayout(grid);
}

// The items page: its toolbar and the item grid.
void TfrmVipCard_Edit::BuildItemsPage(QVBoxLayout* body) {
    auto* pages = new QTabWidget(pnlClient);
    auto* page = new QWidget(pages);
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(4, 4, 4, 4);
    auto* itemBar = new QHBoxLayout;
    btnNewRow = AddButton(itemBar, QStringLiteral("新增项目"), "btnNewRow");
    btnDeleteRow = AddButton(itemBar, QStringLiteral("删除项目"), "btnDeleteRow");
    itemBar->addStretch();
    pageLayout->addLayout(itemBar);
    // cdsItems is only a view of Items for the grid. ShowItems rebuilds it, and ReadItems copies
    // its records back into Items.
    cdsItems = new db::ClientDataSet(this);
    cdsItems->setObjectName(QStringLiteral("cdsItems"));
    cdsItems->setFieldDefs(itemFields());
    cdsItems->createDataSet();
    grdDetail = new grid::DBGrid(page);
    grdDetail->setObjectName(QStringLiteral("grdDetail"));
    grdDetail->setDataSource(new db::DataSource(this, cdsItems));
    // These columns are derived: the name is looked up from ServiceID in ItemChanged, and the
    // counts and erase flag come from the database.
    for (const char* field : {"ServiceName", "HaveConsumeCount", "RemainConsumeCount", "IsErase"})
        grdDetail->columns()->find(QLatin1String(field))->setReadOnly(true);
    grdDetail->columns()->find(QStringLiteral("ServiceName"))->setWidth(150);
    grdDetail->columns()->find(QStringLiteral("IsErase"))->setCheckBoxes(true);
    pageLayout->addWidget(grdDetail);
    pages->addTab(page, QStringLiteral("项目明细"));
    body->addWidget(pages, 1);
}

// The footer: amounts collected, shop, stamps, and the card operations.
void TfrmVipCard_Edit::BuildFooter(QVBoxLayout* body) {
    auto* footer = new QHBoxLayout;
    // Adds a caption and an empty value label to the footer and returns the value label, which
    // ShowCard fills.
    auto stamp = [this, footer](const QString& text, const char* name) {
        footer->addWidget(new QLabel(text, pnlClient));
        auto* l = new QLabel(pnlClient);
        l->setObjectName(QLatin1String(name));
        l->setMinimumWidth(70);
        footer->addWidget(l);
        return l;
    };
    lblBalanceSum = stamp(QStringLiteral("已结："), "lblBalanceSum");
    lblRemainBlanceSum = stamp(QStringLiteral("未结："), "lblRemainBlanceSum");
    lblDeptName = stamp(QStringLiteral("门店："), "lblDeptName");
    lblAccounter = stamp(QStringLiteral("入帐："), "lblAccounter");
    lblCreator = stamp(QStringLiteral("制单："), "lblCreator");
    footer->addStretch();
    body->addLayout(footer);
    auto* operations = new QHBoxLayout;
    // The codes are the row-menu command codes, so the receiver of OperationRequested can treat a
    // footer button like the menu entry.
    const std::pair<const char*, int> ops[] = {{"开卡", 2},     {"发卡充值", 3},   {"挂失停用", 4},
                                               {"作废", 6},     {"会员卡转让", 7}, {"调整积分", 8},
                                               {"共享车辆", 9}, {"限定门店", 10}};
    for (const auto& [text, code] : ops) {
        auto* b = new QPushButton(QString::fromUtf8(text), pnlClient);
        b->setObjectName(QStringLiteral("btnOperation%1").arg(code));
        b->setAutoDefault(false);
        operations->addWidget(b);
        OperationButtons << b;
        // btnStop is kept so ApplyRights can switch its text between 挂失停用 and 取消挂失 to match the
        // card's state.
        if (code == 4)
            btnStop = b;
        // Works only while browsing a saved card. After the signal, the card is read again from
        // the database so the dialog shows what the operation changed.
        connect(b, &QPushButton::clicked, this, [this, c = code] {
            if (EditMode == 0 && Card.CardID != 0) {
                emit OperationRequested(c);
                LoadCard(Card.CardID);
            }
        });
    }
    operations->addStretch();
    body->addLayout(operations);
}

// The buttons and the item grid answer their clicks.
void TfrmVipCard_Edit::ConnectButtons() {
    connect(btnNew, &QPushButton::clicked, this, [this] { btnNewClick(); });
    connect(btnEdit, &QPushButton::clicked, this, [this] { btnEditClick(); });
    connect(btnDelete, &QPushButton::clicked, this, [this] { btnDeleteClick(); });
    connect(btnSave, &QPushButton::clicked, this, [this] { btnSaveClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });
    connect(btnPayment, &QPushButton::clicked, this, [this] { btnPaymentClick(); });
    connect(btnRPayment, &QPushButton::clicked, this, [this] { btnRPaymentClick(); });
    for (QPushButton* b : {btnPrint, btnPreview})
        connect(b, &QPushButton::clicked, this, [this, b] { btnPrintClick(b); });
    connect(btnNewRow, &QPushButton::clicked, this, [this] { btnNewRowClick(); });
    connect(btnDeleteRow, &QPushButton::clicked, this, [this] { btnDeleteRowClick(); });
    connect(btnVehicleNumber, &QPushButton::clicked, this, [this] { btnVehicleNumberClick(); });
    connect(btnBusinessMan, &QPushButton::clicked, this, [this] { btnBusinessManClick(); });
    // Each edited item field goes to ItemChanged, which applies that field's rule to the row.
    connect(cdsItems, &db::ClientDataSet::fieldChanged, this, &TfrmVipCard_Edit::ItemChanged);
    connect(grdDetail, &grid::DBGrid::errorOccurred, this,
            [](const QString& message) { ReportDatabaseErrorText(message, GetConnection()); });
    // Double-clicking the service code while editing a card whose type allows item edits opens the
    // service picker. Its choice fills the current line instead of adding lines.
    connect(grdDetail, &grid::DBGrid::cellDoubleClicked, this, [this](int, int column) {
        const grid::DBGridColumn* c = grdDetail->columns()->at(column);
        if (c && c->fieldName() == QLatin1String("ServiceID") && EditMode != 0 &&
            Card.CanEdit == QLatin1String("Y"))
            FillServices(AskServices ? AskServices() : SelectServices(QString(), true, false), true);
    });
}

// Field rules as the user types.
void TfrmVipCard_Edit::ConnectFieldRules() {
    // Every rule here skips changes made by ShowCard (showing_), changes while browsing, and
    // unchanged values. ReadCard comes first so other typed fields are not lost when ShowCard
    // rewrites all widgets from Card.
    connect(edtVehicleNumber, &QLineEdit::editingFinished, this, [this] {
        if (showing_ || EditMode == 0 || edtVehicleNumber->text() == Card.VehicleNumber)
            return;
        ReadCard();
        if (db::Connection* conn = GetConnection())
            SetCardVehicle(*conn, User.CompID, Card, edtVehicleNumber->text().trimmed().toUpper());
        ShowCard();
    });
    connect(edtPersonName, &QLineEdit::editingFinished, this, [this] {
        if (showing_ || EditMode == 0 || edtPersonName->text() == Card.PersonName)
            return;
        ReadCard();
        if (db::Connection* conn = GetConnection())
            SetCardPersonName(*conn, User.CompID, Card, edtPersonName->text());
        ShowCard();
    });
    // The card number is only stored and checked for duplicates, with the card's own id excluded.
    // A duplicate only draws a warning; nothing is refreshed and nothing is blocked here.
    connect(edtCardNumber, &QLineEdit::editingFinished, this, [this] {
        if (showing_ || EditMode == 0 || edtCardNumber->text().trimmed() == Card.CardNumber)
            return;
        Card.CardNumber = edtCardNumber->text().trimmed();
        db::Connection* conn = GetConnection();
        if (conn && CardNumberExists(*conn, User.CompID, Card.CardNumber, Card.CardID))
            ShowInfoBox(QStringLiteral("卡号【%1】已存在，请输入其它卡号！").arg(Card.CardNumber));
    });
    // SetCardTotalSum may change other amounts of the card, so the whole card is shown again.
    connect(edtTotalSum, &dbctrls::NumberBox::editingFinished, this, [this] {
        if (showing_ || EditMode == 0 || edtTotalSum->value() == Card.TotalSum)
            return;
        ReadCard();
        SetCardTotalSum(Card, edtTotalSum->value());
        ShowCard();
    });
    connect(edtCardSum, &dbctrls::NumberBox::editingFinished, this, [this] {
        if (showing_ || EditMode == 0 || edtCardSum->value() == Card.CardSum)
            return;
        ReadCard();
        SetCardSum(Card, edtCardSum->value());
        ShowCard();
    });
}

// AskType runs its type dialog through here.
int TfrmVipCard_Edit::ExecDialog(QDialog* dialog) {
    return dialog->exec();
}

// Closing or Escape while editing asks first. EditMode is reset so nothing later treats the closed
// dialog as still editing.
void TfrmVipCard_Edit::reject() {
    if (EditMode != 0 && !ShowYesNoBox(QStringLiteral("数据正在编辑状态，您确定放弃正在编辑的内容吗？")))
        return;
    EditMode = 0;
    TfrmBaseDialog::reject();
}

// EditMode returns to 0 on both paths, so loading ends any edit. A missing connection or card
// clears the dialog and returns false. lastCardId_ changes only on success, which lets
// btnCancelClick go back to it.
bool TfrmVipCard_Edit::LoadCard(qint64 cardId) {
    db::Connection* conn = GetConnection();
    const std::optional<TVipCard> card = conn ? LoadVipCard(*conn, User.CompID, cardId) : std::nullopt;
    EditMode = 0;
    if (!card) {
        Card = TVipCard();
        Items.clear();
        ShowCard();
        ApplyRights();
        return false;
    }
    Card = *card;
    lastCardId_ = cardId;
    Items = LoadVipCardItems(*conn, User.CompID, cardId);
    ShowCard();
    ApplyRights();
    return true;
}

// Needs a connection and a type id. The new card takes its defaults and the server date, then
// ApplyCardType copies the type's settings into Card and returns the type's items. EditMode 1
// later makes SaveVipCard insert.
bool TfrmVipCard_Edit::NewCard(const QString& typeId) {
    db::Connection* conn = GetConnection();
    if (!conn || typeId.isEmpty())
        return false;
    Card = NewVipCard(*conn, User, GetServerDate());
    Items = ApplyCardType(*conn, User.CompID, typeId, Card);
    EditMode = 1;
    ShowCard();
    ApplyRights();
    edtCardNumber->setFocus();
    return true;
}

// An empty id means the user cancelled; btnNewClick then does nothing.
QString TfrmVipCard_Edit::AskType() {
    if (AskCardType)
        return AskCardType();
    TdlgVipCardTypeSelect dlg(this);
    return ExecDialog(&dlg) == QDialog::Accepted ? dlg.TypeID : QString();
}

void TfrmVipCard_Edit::btnNewClick() {
    if (ViewOnly || EditMode != 0)
        return;
    const QString typeId = AskType();
    if (!typeId.isEmpty())
        NewCard(typeId);
}

// An empty refusal text means the operation may go on.
bool TfrmVipCard_Edit::Confirmed(const QString& refusal) {
    if (refusal.isEmpty())
        return true;
    ShowInfoBox(refusal);
    return false;
}

// Only the items need redrawing, because ShowItems then calls ApplyRights to unlock the fields for
// mode 3.
void TfrmVipCard_Edit::btnEditClick() {
    if (ViewOnly || EditMode != 0 || Card.CardID == 0)
        return;
    if (!Confirmed(CheckCardOperation(TCardOperation::Edit, Card, User.Rights).Message))
        return;
    EditMode = 3;
    ShowItems();
}

// On success the list is told, the dialog is cleared, and then it closes with accept.
void TfrmVipCard_Edit::btnDeleteClick() {
    if (ViewOnly || EditMode != 0 || Card.CardID == 0)
        return;
    if (!Confirmed(CheckCardOperation(TCardOperation::Delete, Card, User.Rights).Message))
        return;
    if (!ShowYesNoBox(QStringLiteral("记录删除后不可恢复，您确定要删除当前记录？")))
        return;
    const TPostingOutcome out = DeleteVipCard(*GetConnection(), User, Card.CardID);
    if (!out.Done) {
        ShowInfoBox(out.Message);
        return;
    }
    emit CardChanged();
    Card = TVipCard();
    Items.clear();
    ShowCard();
    ApplyRights();
    accept();
}

// ReadItems first posts the grid's pending edit; if that fails nothing is saved. A failed save
// leaves the dialog in edit mode with the user's input. A good one reloads the card, which ends
// editing.
void TfrmVipCard_Edit::btnSaveClick() {
    if (EditMode == 0 || !ReadItems())
        return;
    ReadCard();
    const TPostingOutcome out =
        SaveVipCard(*GetConnection(), User, Card, Items, EditMode == 1, SalerRequired);
    if (!out.Done) {
        ShowInfoBox(out.Message);
        return;
    }
    emit CardChanged();
    LoadCard(Card.CardID);
}

// Cancelling a new card goes back to the card shown before it (lastCardId_), or to a blank dialog
// if none was loaded. For example, with card 42 shown, 新增 then 取消 reloads 42. Cancelling an edit
// reloads the same card, dropping the changes.
void TfrmVipCard_Edit::btnCancelClick() {
    if (EditMode == 0)
        return;
    const int mode = EditMode;
    EditMode = 0;
    if (mode == 1 && lastCardId_ == 0) {
        Card = TVipCard();
        Items.clear();
        ShowCard();
        ApplyRights();
        return;
    }
    LoadCard(mode == 1 ? lastCardId_ : Card.CardID);
}

// The check is told whether the dialog is browsing. A refusal with no message stops silently. The
// cash test uses the card as it was before posting, and the issue notice follows only a cash
// payment and only after the reload.
void TfrmVipCard_Edit::btnPaymentClick() {
    if (ViewOnly || Card.CardID == 0)
        return;
    const TCardOperationCheck check =
        CheckCardOperation(TCardOperation::Payment, Card, User.Rights, EditMode == 0);
    if (!check.Allowed) {
        if (!check.Message.isEmpty())
            ShowInfoBox(check.Message);
        return;
    }
    const TPaymentInfo payment = AskPayment ? AskPayment(Card.CardStyle, Card.TotalSum, Card.CardSum)
                                            : ConfirmSettleBillPayment(Card.CardStyle, false, false,
                                                                       Card.TotalSum, Card.CardSum, false, 0);
    if (!payment.Confirmed)
        return;
    const bool cash = Card.CardStyle == QString::fromUtf8(kCashStyle);
    const TPostingOutcome out = PostCardPayment(*GetConnection(), User, Settings, Card.CardID, payment);
    ShowInfoBox(out.Message);
    if (out.Done) {
        emit CardChanged();
        LoadCard(Card.CardID);
        if (cash)
            SendIssueNotice();
    }
}

// The vehicle and card numbers are captured by value; the notice is built for each follower's
// openId that NotifyVehicleFollower supplies.
void TfrmVipCard_Edit::SendIssueNotice() {
    NotifyVehicleFollower(Card.VehicleID, &SendCardIssuedMessage,
                          [vehicle = Card.VehicleNumber, card = Card.CardNumber](const QString& openId) {
                              return CardIssuedNotice(openId, vehicle, card);
                          });
}

// Without a PopupMenu hook the print menu drops just below the clicked button.
void TfrmVipCard_Edit::btnPrintClick(QPushButton* button) {
    if (PopupMenu)
        PopupMenu(mnuPrint, button);
    else
        mnuPrint->popup(button->mapToGlobal(QPoint(0, button->height())));
}

// Prints only a saved card while browsing, from the Card and Items in memory. A report that cannot
// be prepared shows the engine's error text.
void TfrmVipCard_Edit::MenuItem1Click(const QString& caption) {
    if (Card.CardID == 0 || EditMode != 0)
        return;
    report::ReportEngine engine;
    if (!PrepareCardReport(engine, caption, CardPrintRow(Card), CardItemPrintRows(Items), PrintSettings)) {
        ShowInfoBox(engine.errorText());
        return;
    }
    PresentReport(engine);
}

// After the rights check, CardRefundQuestion may refuse or ask a question, and ShowOutcome decides
// whether to go on. Whether it was a question is passed on to PostCardRefund.
void TfrmVipCard_Edit::btnRPaymentClick() {
    if (ViewOnly || Card.CardID == 0)
        return;
    const TCardOperationCheck check =
        CheckCardOperation(TCardOperation::Refund, Card, User.Rights, EditMode == 0);
    if (!check.Allowed) {
        if (!check.Message.isEmpty())
            ShowInfoBox(check.Message);
        return;
    }
    db::Connection& conn = *GetConnection();
    const TRuleOutcome used = CardRefundQuestion(conn, User.CompID, Card.CardID);
    if (!ShowOutcome(used))
        return;
    if (!ShowYesNoBox(QStringLiteral("是否确定需要退款？")))
        return;
    const TPostingOutcome out = PostCardRefund(conn, User, Card.CardID, used.isQuestion());
    ShowInfoBox(out.Message);
    if (out.Done) {
        emit CardChanged();
        LoadCard(Card.CardID);
    }
}

// TopUpAddLineRefusal gives the refusal text for the card's CanEdit value, and ShowOutcome shows
// it and stops when there is one.
void TfrmVipCard_Edit::btnNewRowClick() {
    if (EditMode == 0)
        return;
    if (!ShowOutcome(TRuleOutcome::Refusal(TopUpAddLineRefusal(Card.CanEdit))))
        return;
    // New lines come with the items chosen: a picker closed without a choice adds none.
    FillServices(AskServices ? AskServices() : SelectServices(QString(), true, false), false);
}

// ReadItems runs before the removal so edits in other rows survive the rebuild. The dataset's row
// equals the index in Items because ShowItems appends the items in order.
void TfrmVipCard_Edit::btnDeleteRowClick() {
    if (EditMode == 0)
        return;
    if (Card.CanEdit != QLatin1String("Y")) {
        ShowInfoBox(QStringLiteral("该类型的卡不允许编辑，不允许删除明细项目！"));
        return;
    }
    if (!ReadItems())
        return;
    const int row = cdsItems->row();
    if (row < 0 || row >= Items.size())
        return;
    Items.removeAt(row);
    ShowItems();
}

// A row of -1 tells PutPickedServices to append. It returns the row it filled, or a negative value
// when nothing was placed, and the lambda makes each new line with the server date. After the
// rebuild the cursor moves to that row's service code.
void TfrmVipCard_Edit::FillServices(const QString& resultJson, bool intoCurrentLine) {
    if (EditMode == 0 || !ReadItems())
        return;
    const int row =
        PutPickedServices(Items, intoCurrentLine ? cdsItems->row() : -1, PickerRecords(resultJson), [this] {
            return NewVipCardItem(*GetConnection(), User.CompID, Card.CardID, GetServerDate());
        });
    if (row < 0)
        return;
    ShowItems();
    cdsItems->moveTo(row);
    grdDetail->focusColumn(QStringLiteral("ServiceID"));
}

// The picker is filtered by the typed number; only the first record chosen is used, through
// SetCardVehicle as for a typed number.
void TfrmVipCard_Edit::btnVehicleNumberClick() {
    if (EditMode == 0)
        return;
    const QJsonArray records = PickerRecords(SelectVehicles(edtVehicleNumber->text().trimmed(), false, true));
    if (records.isEmpty())
        return;
    ReadCard();
    SetCardVehicle(*GetConnection(), User.CompID, Card,
                   records.first().toObject().value(QLatin1String("VehicleNumber")).toString());
    ShowCard();
}

// Copies the vehicle and its client onto the card without a database lookup, since the link
// already supplies them.
void TfrmVipCard_Edit::TakeRegisteredVehicle(const TRegisteredVehicle& vehicle) {
    if (EditMode == 0)
        return;
    ReadCard();
    Card.VehicleID = vehicle.VehicleID;
    Card.VehicleNumber = vehicle.VehicleNumber;
    Card.VehicleBrand = vehicle.VehicleBrand;
    Card.VehicleStyle = vehicle.VehicleStyle;
    Card.ClientID = vehicle.ClientID;
    Card.ClientName = vehicle.ClientName;
    Card.MobilePhone = vehicle.MobilePhone;
    ShowCard();
}

// Only the first picked person is used; PERSON_ID becomes the card's BusinessMan and PERSON_NAME
// its shown name.
void TfrmVipCard_Edit::btnBusinessManClick() {
    if (EditMode == 0)
        return;
    const QJsonArray records = PickerRecords(SelectPersons(false, false));
    if (records.isEmpty())
        return;
    ReadCard();
    const QJsonObject r = records.first().toObject();
    Card.BusinessMan = r.value(QLatin1String("PERSON_ID")).toString();
    Card.PersonName = r.value(QLatin1String("PERSON_NAME")).toString();
    ShowCard();
}

// Reads only the fields the user can type. EndDate is skipped for item cards, whose end date box
// is read-only. Amounts go through their setters only when changed, so derived amounts are worked
// out again just once.
void TfrmVipCard_Edit::ReadCard() {
    Card.CardNumber = edtCardNumber->text().trimmed();
    Card.CardStyle = grpCardStyle->checkedButton() ? grpCardStyle->checkedButton()->text() : QString();
    Card.CardDate = datCardDate->acceptedDate();
    Card.CardAgio = edtCardAgio->value();
    Card.Bonus = edtBonus->value();
    Card.InvoiceType = cbxInvoiceType->currentText();
    Card.InvoiceNumber = edtInvoiceNumber->text();
    if (!Card.IsItemCard())
        Card.EndDate = datEndDate->acceptedDate();
    Card.Memo = memMemo->toPlainText();
    if (edtTotalSum->value() != Card.TotalSum)
        SetCardTotalSum(Card, edtTotalSum->value());
    if (edtCardSum->value() != Card.CardSum)
        SetCardSum(Card, edtCardSum->value());
}

// showing_ stays set while widgets are filled so the editingFinished rules ignore these writes.
// The state label checks erased first, then stopped, then opened, and is blank for a card not yet
// saved. ShowItems at the end also reapplies rights.
void TfrmVipCard_Edit::ShowCard() {
    showing_ = true;
    edtCardNumber->setText(Card.CardNumber);
    edtCardName->setText(Card.CardName);
    for (QAbstractButton* b : grpCardType->buttons())
        b->setChecked(b->text() == Card.CardType);
    for (QAbstractButton* b : grpCardStyle->buttons())
        b->setChecked(b->text() == Card.CardStyle);
    chkActivation->setChecked(Card.Opened());
    edtVehicleNumber->setText(Card.VehicleNumber);
    edtVehicleBrand->setText(Card.VehicleBrand);
    edtVehicleStyle->setText(Card.VehicleStyle);
    edtClientName->setText(Card.ClientName);
    edtMobilePhone->setText(Card.MobilePhone);
    edtPersonName->setText(Card.PersonName);
    datCardDate->setDate(Card.CardDate);
    edtTotalSum->setValue(Card.TotalSum);
    edtCardSum->setValue(Card.CardSum);
    edtCardAgio->setValue(Card.CardAgio);
    edtBonus->setValue(Card.Bonus);
    edtActivationDate->setText(Card.ActivationDate.toString(kVipCardEditDateFormat));
    cbxInvoiceType->setCurrentText(Card.InvoiceType);
    edtInvoiceNumber->setText(Card.InvoiceNumber);
    datEndDate->setDate(Card.EndDate);
    memMemo->setPlainText(Card.Memo);
    lblBalanceSum->setText(db::DisplayFormat::number(Card.BalanceSum, db::kMoneyFormat));
    lblRemainBlanceSum->setText(db::DisplayFormat::number(Card.RemainBlanceSum, db::kMoneyFormat));
    lblDeptName->setText(Card.DeptName);
    lblAccounter->setText(Card.Accounter);
    lblCreator->setText(Card.Creator);
    lblStamp->setText(Card.CardID == 0 ? QString() : Card.CardState);
    lblCardState->setText(Card.CardID == 0 ? QString()
                          : Card.Erased()  ? QStringLiteral("作废")
                          : Card.Stopped() ? QStringLiteral("停用")
                          : Card.Opened()  ? QStringLiteral("已开卡")
                                           : QStringLiteral("未开卡"));
    showing_ = false;
    ShowItems();
}

// The dataset is rebuilt from Items, and showingItems_ keeps ItemChanged from firing on these
// writes. The cursor row is kept when it still exists: row 3 with two items left falls back to the
// first record.
void TfrmVipCard_Edit::ShowItems() {
    showingItems_ = true;
    const int row = cdsItems->row();
    cdsItems->close();
    cdsItems->createDataSet();
    for (int r = 0; r < Items.size(); ++r) {
        cdsItems->append();
        cdsItems->setValue(QStringLiteral("Row"), r);
        ShowRowItem(Items[r]);
        cdsItems->post();
    }
    if (row >= 0 && row < cdsItems->recordCount())
        cdsItems->moveTo(row);
    else
        cdsItems->first();
    showingItems_ = false;
    ApplyRights();
}

// Saves and restores the flag instead of clearing it, so it works inside ShowItems and also when
// ItemChanged writes back a recalculated row.
void TfrmVipCard_Edit::ShowRowItem(const TVipCardItem& it) {
    const bool showing = showingItems_;
    showingItems_ = true;
    db::ClientDataSet& ds = *cdsItems;
    ds.setValue(QStringLiteral("ServiceID"), it.ServiceID);
    ds.setValue(QStringLiteral("ServiceName"), it.ServiceName);
    ds.setValue(QStringLiteral("ConsumeType"), it.ConsumeType);
    ds.setValue(QStringLiteral("ConsumeCount"), it.ConsumeCount);
    ds.setValue(QStringLiteral("BeginDate"), DateValue(it.BeginDate));
    ds.setValue(QStringLiteral("EndDate"), DateValue(it.EndDate));
    ds.setValue(QStringLiteral("HaveConsumeCount"), it.HaveConsumeCount);
    ds.setValue(QStringLiteral("RemainConsumeCount"), it.RemainConsumeCount);
    ds.setValue(QStringLiteral("IsErase"), it.IsErase);
    showingItems_ = showing;
}

// Starts from the stored item so fields absent from the grid are kept. The read-only
// HaveConsumeCount and IsErase are not read back. A Row out of range gives a default item.
TVipCardItem TfrmVipCard_Edit::RowItem() const {
    const db::ClientDataSet& ds = *cdsItems;
    const int r = ds.value(QStringLiteral("Row")).toInt();
    TVipCardItem it = r >= 0 && r < Items.size() ? Items[r] : TVipCardItem();
    it.ServiceID = ds.value(QStringLiteral("ServiceID")).toString();
    it.ServiceName = ds.value(QStringLiteral("ServiceName")).toString();
    it.ConsumeType = ds.value(QStringLiteral("ConsumeType")).toString();
    it.ConsumeCount = ds.value(QStringLiteral("ConsumeCount")).toDouble();
    it.BeginDate = ds.value(QStringLiteral("BeginDate")).toDate();
    it.EndDate = ds.value(QStringLiteral("EndDate")).toDate();
    it.RemainConsumeCount = ds.value(QStringLiteral("RemainConsumeCount")).toDouble();
    return it;
}

// checkBrowseMode posts any edit in progress; a database error there is reported and stops the
// caller. Every record is then copied back into Items, and the cursor returns to its row.
bool TfrmVipCard_Edit::ReadItems() {
    try {
        cdsItems->checkBrowseMode();
    } catch (const db::Error& e) {
        ReportDatabaseError(e, GetConnection());
        return false;
    }
    const int row = cdsItems->row();
    for (cdsItems->first(); !cdsItems->eof(); cdsItems->next()) {
        const int r = cdsItems->value(QStringLiteral("Row")).toInt();
        if (r >= 0 && r < Items.size())
            Items[r] = RowItem();
    }
    if (row >= 0)
        cdsItems->moveTo(row);
    return true;
}

// Runs only for user edits while editing. The service code is trimmed and its name looked up, with
// any message shown. Type, count and begin date go through their setters, the begin date with the
// card type's days for that service (0 without a connection). Other fields change nothing, and the
// result is written back into the same record.
void TfrmVipCard_Edit::ItemChanged(db::Field* field) {
    if (showingItems_ || !field || EditMode == 0)
        return;
    TVipCardItem it = RowItem();
    db::Connection* conn = GetConnection();
    if (field->isNamed("ServiceID")) {
        it.ServiceID = it.ServiceID.trimmed();
        QString message;
        it.ServiceName = conn ? LookupServiceName(*conn, User.CompID, it.ServiceID, &message) : QString();
        if (!message.isEmpty())
            ShowInfoBox(message);
    } else if (field->isNamed("ConsumeType")) {
        SetItemConsumeType(it, it.ConsumeType.trimmed());
    } else if (field->isNamed("ConsumeCount")) {
        SetItemConsumeCount(it, it.ConsumeCount);
    } else if (field->isNamed("BeginDate")) {
        SetItemBeginDate(it, it.BeginDate,
                         conn ? GetTypeItemDays(*conn, User.CompID, Card.DefineCardID, it.ServiceID.trimmed())
                              : 0);
    } else {
        return;
    }
    ShowRowItem(it);
}

// Browsing allows new, edit, delete, payment, print and operations for a saved card, subject to
// ViewOnly, CanPrint and the refund right. Editing opens the fields. Items can be edited only when
// the card's CanEdit is "Y", and item cards keep CardSum and EndDate read-only.
void TfrmVipCard_Edit::ApplyRights() {
    const bool browsing = EditMode == 0;
    const bool hasCard = Card.CardID != 0;
    btnNew->setEnabled(browsing && !ViewOnly);
    btnEdit->setEnabled(browsing && hasCard && !ViewOnly);
    btnDelete->setEnabled(browsing && hasCard && !ViewOnly);
    btnSave->setEnabled(!browsing);
    btnCancel->setEnabled(!browsing);
    btnPayment->setEnabled(browsing && hasCard && !ViewOnly);
    btnRPayment->setEnabled(browsing && hasCard && !ViewOnly && User.Rights.AllowRefund());
    btnPrint->setEnabled(browsing && hasCard && CanPrint);
    btnPreview->setEnabled(browsing && hasCard && CanPrint);
    for (QPushButton* b : std::as_const(OperationButtons))
        b->setEnabled(browsing && hasCard && !ViewOnly);
    btnStop->setText(Card.Stopped() ? QStringLiteral("取消挂失") : QStringLiteral("挂失停用"));
    const bool itemsEditable = !browsing && Card.CanEdit == QLatin1String("Y");
    btnNewRow->setEnabled(itemsEditable);
    btnDeleteRow->setEnabled(itemsEditable);
    btnVehicleNumber->setEnabled(!browsing);
    lnkVehicleNumber->SetEditing(!browsing);
    lnkInvoiceType->SetEditing(!browsing);
    btnBusinessMan->setEnabled(!browsing);
    for (QLineEdit* e : {edtCardNumber, edtVehicleNumber, edtPersonName, edtInvoiceNumber})
        e->setReadOnly(browsing);
    for (QAbstractButton* b : grpCardStyle->buttons())
        b->setEnabled(!browsing);
    datCardDate->setReadOnly(browsing);
    edtTotalSum->setReadOnly(browsing);
    edtCardSum->setReadOnly(browsing || Card.IsItemCard());
    edtCardAgio->setReadOnly(browsing);
    edtBonus->setReadOnly(browsing);
    cbxInvoiceType->setEnabled(!browsing);
    datEndDate->setReadOnly(browsing || Card.IsItemCard());
    memMemo->setReadOnly(browsing);
    grdDetail->setReadOnly(!itemsEditable);
}

#include "moc_TfrmVipCard_Edit.cpp"
