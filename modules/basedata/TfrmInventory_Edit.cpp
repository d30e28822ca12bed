/*
 * Builds the goods card editor: data-bound controls laid out in two caption/box columns,
 * dictionary-linked combos, and footer buttons for stock in, stock out and the stock ledger.
 * Controls are created in the constructor but bound only when SetDataModule runs, through a list
 * of stored binder closures. Editing helpers act through EditedGoods, which requires edit mode and
 * an editing data set. Stock actions use SavedGoods, which requires a saved current row.
 * ApplyRights, UpdateButtons and showEvent keep buttons, links, the cost field and the percent
 * sign in step with the mode and record, and showEvent refills the dictionary combos each time the
 * card appears.
 */
#include "TfrmInventory_Edit.h"

#include "AssemblyUtils.h"
#include "BasisUtils.h"
#include "CardControls.h"
#include "ClientDataSet.h"
#include "DBCheckBox.h"
#include "DBComboBox.h"
#include "DBEdit.h"
#include "DBMemo.h"
#include "DBText.h"
#include "DataFillers.h"
#include "DeptUtils.h"
#include "DictLinks.h"
#include "DictUtils.h"
#include "MessageBoxes.h"
#include "Pickers.h"
#include "PublicUtils.h"
#include "TDictLink.h"
#include "TNavDataLink.h"
#include "TdlgCX_StockOrderTZ.h"
#include "TdlgStockConfirm.h"
#include "TdmlInventory_D.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>

namespace {

// Returns a right-aligned caption label; the object name is set only when one is given.
QLabel* caption(const QString& text, QWidget* parent, const QString& name = {}) {
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    if (!name.isEmpty())
        label->setObjectName(name);
    return label;
}

} // namespace

TfrmInventory_Edit::TfrmInventory_Edit(QWidget* owner) : TfrmBaseCardEdit(owner) {
    setObjectName(QStringLiteral("frmInventory_Edit"));
    setWindowTitle(QStringLiteral("商品信息维护"));
    lblModuleCaption->setText(windowTitle());
    resize(860, 600);

    QWidget* p = pnlContent;
    // Every control is bound to its field once the editor gets its data source.
    auto bound = [&](auto* control, const char* name, const char* field) {
        control->setObjectName(QString::fromLatin1(name));
        const QString f = QString::fromLatin1(field);
        binders_.push_back([control, f](db::DataSource* s) { control->bind(s, f); });
        return control;
    };
    auto edit = [&](const char* name, const char* field) {
        return bound(new dbctrls::DBEdit(p), name, field);
    };
    auto combo = [&](const char* name, const char* field) {
        return bound(new dbctrls::DBComboBox(p), name, field);
    };
    auto text = [&](const char* name, const char* field) {
        return bound(new dbctrls::DBText(p), name, field);
    };
    auto check = [&](const char* name, const char* field, const QString& caption) {
        return bound(new dbctrls::DBCheckBox(caption, p), name, field);
    };

    edtInvCode = edit("edtInvCode", "InvCode");
    btnAutoCode = new QPushButton(QStringLiteral("自动编号"), p);
    btnAutoCode->setObjectName(QStringLiteral("btnAutoCode"));
    edtInvName = edit("edtInvName", "InvName");
    edtInvStd = edit("edtInvStd", "InvStd");
    edtInvBarCode = edit("edtInvBarCode", "InvBarCode");
    cbxInvClass = combo("cbxInvClass", "InvClass");
    cbxInvstyle = combo("cbxInvstyle", "Invstyle");
    cbxInvunit = combo("cbxInvunit", "Invunit");
    cbxInvOrigin = combo("cbxInvOrigin", "InvOrigin");
    cbxCostobject = combo("cbxCostobject", "Costobject");
    lblInvClass = caption(QStringLiteral("商品分类："), p, QStringLiteral("lblInvClass"));
    lblInvstyle = caption(QStringLiteral("商品类型："), p, QStringLiteral("lblInvstyle"));
    lblInvunit = caption(QStringLiteral("计量单位："), p, QStringLiteral("lblInvunit"));
    lblInvOrigin = caption(QStringLiteral("产地："), p, QStringLiteral("lblInvOrigin"));
    lblCostobject = caption(QStringLiteral("成本对象："), p, QStringLiteral("lblCostobject"));
    edtPackUnit = edit("edtPackUnit", "PackUnit");
    edtPackAmount = edit("edtPackAmount", "PackAmount");
    lblStockprice = caption(QStringLiteral("进价："), p, QStringLiteral("lblStockprice"));
    edtStockprice = edit("edtStockprice", "Stockprice");
    edtSellPrice = edit("edtSellPrice", "SellPrice");
    edtSellPrice1 = edit("edtSellPrice1", "SellPrice1");
    edtSellPrice2 = edit("edtSellPrice2", "SellPrice2");
    edtSellPrice3 = edit("edtSellPrice3", "SellPrice3");
    edtMinSellPrice = edit("edtMinSellPrice", "MinSellPrice");
    edtMaxStorage = edit("edtMaxStorage", "MaxStorage");
    edtMinStorage = edit("edtMinStorage", "MinStorage");
    chkStockwarning = check("chkStockwarning", "Stockwarning", QStringLiteral("库存预警"));
    edtWarningDays = edit("edtWarningDays", "WarningDays");
    chkWarranty = check("chkWarranty", "Warranty", QStringLiteral("质保商品"));
    edtWarrantyDays = edit("edtWarrantyDays", "WarrantyDays");
    edtFactory = edit("edtFactory", "Factory");
    edtInvLocation = edit("edtInvLocation", "InvLocation");
    edtUseTimes = edit("edtUseTimes", "UseTimes");
    cbxBonusType = combo("cbxBonusType", "BonusType");
    // The blank first entry lets the bonus type stay unset; choosing the ratio entry is what makes
    // the percent label appear.
    cbxBonusType->addItem(QString());
    cbxBonusType->addItem(QStringLiteral("金额"));
    cbxBonusType->addItem(QStringLiteral("比例"));
    edtBonusNumber = edit("edtBonusNumber", "BonusNumber");
    lblPercent = new QLabel(QStringLiteral("%"), p);
    lblPercent->setObjectName(QStringLiteral("lblPercent"));
    edtVcodes = edit("edtVcodes", "Vcodes");
    btnSelectVehicle = new QPushButton(QStringLiteral("选择车型"), p);
    btnSelectVehicle->setObjectName(QStringLiteral("btnSelectVehicle"));
    memMemo = new dbctrls::DBMemo(p);
    memMemo->setObjectName(QStringLiteral("memMemo"));
    memMemo->setFixedHeight(48);
    // The memo is created outside the helpers, so it gets its own binder closure.
    binders_.push_back([this](db::DataSource* s) { memMemo->bind(s, QStringLiteral("Memo")); });
    txtDisabledTime = text("txtDisabledTime", "DisabledTime");
    txtCreator = text("txtCreator", "Creator");
    txtCreateTime = text("txtCreateTime", "CreateTime");
    txtUpdater = text("txtUpdater", "Updater");
    txtUpdateTime = text("txtUpdateTime", "UpdateTime");

    // Two columns of caption and box, filled row by row; a row of its own ends early.
    QGridLayout* g = ContentLayout;
    // Pairs start on the first free row of the content grid, below whatever the base form placed
    // there.
    int row = g->rowCount();
    int col = 0;
    // Wraps a stretching control and a fixed companion in one widget so that both fit in a single
    // box slot.
    auto boxWith = [&](QWidget* a, QWidget* b) {
        auto* w = new QWidget(p);
        auto* h = new QHBoxLayout(w);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(a, 1);
        h->addWidget(b);
        return w;
    };
    const std::pair<QWidget*, QWidget*> pairs[] = {
        {caption(QStringLiteral("商品编码(*)："), p), boxWith(edtInvCode, btnAutoCode)},
        {caption(QStringLiteral("商品名称(*)："), p), edtInvName},
        {caption(QStringLiteral("规格型号："), p), edtInvStd},
        {caption(QStringLiteral("条形码："), p), edtInvBarCode},
        {lblInvClass, cbxInvClass},
        {lblInvstyle, cbxInvstyle},
        {lblInvunit, cbxInvunit},
        {lblInvOrigin, cbxInvOrigin},
        {lblCostobject, cbxCostobject},
        {caption(QStringLiteral("生产厂家："), p), edtFactory},
        {caption(QStringLiteral("包装单位："), p), edtPackUnit},
        {caption(QStringLiteral("包装数量："), p), edtPackAmount},
        {lblStockprice, edtStockprice},
        {caption(QStringLiteral("零售价："), p), edtSellPrice},
        {caption(QStringLiteral("销售价格1："), p), edtSellPrice1},
        {caption(QStringLiteral("销售价格2："), p), edtSellPrice2},
        {caption(QStringLiteral("销售价格3："), p), edtSellPrice3},
        {caption(QStringLiteral("最低限价："), p), edtMinSellPrice},
        {caption(QStringLiteral("最高库存："), p), edtMaxStorage},
        {caption(QStringLiteral("最低库存："), p), edtMinStorage},
        {chkStockwarning, edtWarningDays},
        {chkWarranty, edtWarrantyDays},
        {caption(QStringLiteral("默认货位："), p), edtInvLocation},
        {caption(QStringLiteral("使用次数："), p), edtUseTimes},
        {caption(QStringLiteral("奖金计提方式："), p), cbxBonusType},
        {caption(QStringLiteral("奖金金额比例："), p), boxWith(edtBonusNumber, lblPercent)},
        {caption(QStringLiteral("适用车型："), p), boxWith(edtVcodes, btnSelectVehicle)},
        {caption(QStringLiteral("停用时间："), p), txtDisabledTime},
        {caption(QStringLiteral("备注："), p), memMemo},
        {nullptr, nullptr}, // the memo's row
        {caption(QStringLiteral("登记人："), p), txtCreator},
        {caption(QStringLiteral("登记时间："), p), txtCreateTime},
        {caption(QStringLiteral("变更人："), p), txtUpdater},
        {caption(QStringLiteral("变更时间："), p), txtUpdateTime},
    };
    // A real pair is placed by PutCardPair at the current row and column. The null entry places
    // nothing; it resets to column 0 and moves one row down.
    for (const auto& [label, box] : pairs) {
        if (label) {
            PutCardPair(g, row, col, label, box);
        } else {
            col = 0;
            ++row;
        }
    }
    // Grid columns 1 and 3 hold the boxes, so they take the spare width.
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    g->setRowStretch(row, 1); // the row after the last pair

    // Stock buttons in the footer, at its end; a footer without a layout gets one.
    auto footerButton = [&](const QString& text, const char* name) {
        auto* b = new QPushButton(text, pnlFooterToolBar);
        b->setObjectName(QString::fromLatin1(name));
        return b;
    };
    btnStockIn = footerButton(QStringLiteral("入库"), "btnStockIn");
    btnStockOut = footerButton(QStringLiteral("出库"), "btnStockOut");
    btnStockLedger = footerButton(QStringLiteral("入出库记录"), "btnStockLedger");
    // When the footer has no box layout, a horizontal one is created here, and after the buttons a
    // stretch keeps them packed at its start. An existing box layout just has the buttons
    // appended.
    auto* footer = qobject_cast<QBoxLayout*>(pnlFooterToolBar->layout());
    const bool ownFooter = !footer;
    if (ownFooter)
        footer = new QHBoxLayout(pnlFooterToolBar);
    for (QPushButton* b : {btnStockIn, btnStockOut, btnStockLedger}) {
        footer->addWidget(b);
        AddDocumentCommand(b); // they act on the goods shown
    }
    if (ownFooter)
        footer->addStretch(1);

    struct LinkDef {
        QLabel* label;
        QComboBox* combo;
        const char* sort;
        const char* module;
        const char* content;
    };
    // Each entry gives the label, combo, dictionary sort, dialog title and content caption for one
    // link. links_ keeps the links in this order, keyed by sort.
    const LinkDef defs[] = {
        {lblInvClass, cbxInvClass, "商品分类", "商品分类维护", "商品分类名称"},
        {lblInvstyle, cbxInvstyle, "商品类型", "商品类型维护", "商品类型名称"},
        {lblInvunit, cbxInvunit, "计量单位", "计量单位维护", "计量单位名称"},
        {lblInvOrigin, cbxInvOrigin, "产地", "产地维护", "产地名称"},
        {lblCostobject, cbxCostobject, "成本对象", "成本对象维护", "成本对象名称"},
    };
    for (const LinkDef& d : defs) {
        const QString sort = QString::fromUtf8(d.sort);
        auto* link = new TDictLink(d.label, d.combo, sort,
                                   DictDialogParams(QString::fromUtf8(d.module), sort,
                                                    QString::fromUtf8(d.content), QStringLiteral("类型值")),
                                   this);
        // The sort is captured by value. Clicking the class link sets ClassDictOpened so the list
        // refreshes its tree afterwards. Every link then opens the dictionary with the params
        // stored for its sort.
        link->OnClick = [this, sort] {
            if (sort == QStringLiteral("商品分类"))
                ClassDictOpened = true;
            Guarded([this, sort] { OpenDict(DictParams(sort)); });
        };
        links_.emplace_back(sort, link);
    }

    connect(btnAutoCode, &QPushButton::clicked, this, [this] { Guarded([this] { btnAutoCodeClick(); }); });
    connect(btnSelectVehicle, &QPushButton::clicked, this,
            [this] { Guarded([this] { btnSelectVehicleClick(); }); });
    connect(btnStockIn, &QPushButton::clicked, this, [this] { Guarded([this] { btnStockInClick(); }); });
    connect(btnStockOut, &QPushButton::clicked, this, [this] { Guarded([this] { btnStockOutClick(); }); });
    connect(btnStockLedger, &QPushButton::clicked, this,
            [this] { Guarded([this] { btnStockLedgerClick(); }); });
    // The percent sign follows the bonus type text; the call below sets it once for the initial
    // state.
    connect(cbxBonusType, &QComboBox::currentTextChanged, this, [this] { UpdateBonusPercent(); });
    UpdateBonusPercent();
}

// Runs every stored binder with the new module's dsData, or with null when no module is given,
// then reapplies rights.
void TfrmInventory_Edit::SetDataModule(TdmlBaseDataModule* dataModule) {
    TfrmBaseCardEdit::SetDataModule(dataModule);
    db::DataSource* source = dataModule ? dataModule->dsData : nullptr;
    for (const auto& bind : binders_)
        bind(source);
    ApplyRights();
}

void TfrmInventory_Edit::ApplyRights() {
    TfrmBaseCardEdit::ApplyRights();
    if (!btnStockOut)
        return; // still being created
    // Buttons and links are enabled in every mode except browse. The purchase price caption and
    // box are shown only when ShowCost is true; the list window sets that flag from the user's
    // cost right.
    const bool editing = EditMode != emBrowse;
    btnAutoCode->setEnabled(editing);
    btnSelectVehicle->setEnabled(editing);
    for (const auto& [sort, link] : links_)
        link->SetEditing(editing);
    lblStockprice->setVisible(ShowCost);
    edtStockprice->setVisible(ShowCost);
}

void TfrmInventory_Edit::UpdateButtons(TNavDataLink* link) {
    // Moving to another record can change the bonus type shown, so the percent sign is refreshed
    // after the base update.
    TfrmBaseCardEdit::UpdateButtons(link);
    UpdateBonusPercent();
}

void TfrmInventory_Edit::UpdateBonusPercent() {
    if (lblPercent)
        lblPercent->setVisible(cbxBonusType->currentText() == QStringLiteral("比例"));
}

void TfrmInventory_Edit::showEvent(QShowEvent* event) {
    // Reset on every show so that ClassDictOpened reflects only clicks made while this card is
    // open. The combos are refilled so dictionary entries added elsewhere appear.
    ClassDictOpened = false;
    FillDictCombos();
    ApplyRights();
    TfrmBaseCardEdit::showEvent(event);
}

void TfrmInventory_Edit::FillDictCombos() {
    for (const auto& [sort, link] : links_)
        link->FillCombo();
}

// Scans links_ linearly by sort; an unknown sort returns an empty string.
QString TfrmInventory_Edit::DictParams(const QString& sortName) const {
    for (const auto& [sort, link] : links_)
        if (sort == sortName)
            return link->Params();
    return {};
}

void TfrmInventory_Edit::OpenDict(const QString& params) {
    OpenFunctionWithRight(30002, params);
}

// Returns null when the data module is not a TdmlInventory_D.
TdmlInventory_D* TfrmInventory_Edit::Goods() const {
    return qobject_cast<TdmlInventory_D*>(DataModule);
}

db::ClientDataSet* TfrmInventory_Edit::EditedGoods() const {
    // Returns the data set only outside browse mode and while it is in edit state. Every other
    // case gives null, so edit-only commands do nothing.
    if (EditMode == emBrowse || !DataModule)
        return nullptr;
    TdmlInventory_D* dml = Goods();
    db::ClientDataSet* ds = dml ? dml->qryClientData : nullptr;
    return ds && ds->isEditing() ? ds : nullptr;
}

db::ClientDataSet* TfrmInventory_Edit::SavedGoods() const {
    TdmlInventory_D* dml = Goods();
    db::ClientDataSet* ds = dml ? dml->qryClientData : nullptr;
    // Requires an open, non-empty data set that is not in edit state, so stock commands act only
    // on a saved row.
    return ds && ds->active() && !ds->isEmpty() && !ds->isEditing() ? ds : nullptr;
}

void TfrmInventory_Edit::btnAutoCodeClick() {
    db::ClientDataSet* ds = EditedGoods();
    // Assigns a code only while editing and only when the code field is blank after trimming, so a
    // typed code is never overwritten.
    if (!ds || !ds->value(QStringLiteral("InvCode")).toString().trimmed().isEmpty())
        return;
    ds->setValue(QStringLiteral("InvCode"), Goods()->NextInvCode());
}

// Reads the "Records" array from the picker's JSON and appends each record's VehicleStyle,
// comma-separated, to the current text. Example: current text "A" and records with styles "B" and
// "C" give "A,B,C"; with empty current text the result is "B,C". Input that yields no records
// returns the current text unchanged.
QString TfrmInventory_Edit::AppendVehicleStyles(const QString& current, const QString& pickerResult) {
    QString result = current;
    const QJsonArray records =
        QJsonDocument::fromJson(pickerResult.toUtf8()).object().value(QStringLiteral("Records")).toArray();
    for (const QJsonValue& record : records) {
        const QString style = record.toObject().value(QStringLiteral("VehicleStyle")).toString();
        result = result.isEmpty() ? style : result + QLatin1Char(',') + style;
    }
    return result;
}

// Seam for the vehicle picker; the caller treats an empty result as no choice.
QString TfrmInventory_Edit::PickVehicleTypes() {
    return SelectVehicleTypes(QString(), true);
}

void TfrmInventory_Edit::btnSelectVehicleClick() {
    db::ClientDataSet* ds = EditedGoods();
    if (!ds)
        return;
    const QString chosen = PickVehicleTypes();
    if (chosen.isEmpty())
        return;
    ds->setValue(QStringLiteral("Vcodes"),
                 AppendVehicleStyles(ds->value(QStringLiteral("Vcodes")).toString(), chosen));
}

void TfrmInventory_Edit::ExecStockDialog(TdlgStockConfirm* dialog) {
    dialog->exec();
}

void TfrmInventory_Edit::RunStockDialog(bool stockIn) {
    db::ClientDataSet* ds = SavedGoods();
    if (!ds || !GetConnection())
        return;
    // The unique_ptr owns the dialog. Turning off delete-on-close stops Qt from deleting it on
    // close, so only the unique_ptr frees it.
    std::unique_ptr<TdlgStockConfirm> dialog = std::make_unique<TdlgStockConfirm>(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    // The dialog receives the row's code, unit, name, cost object and purchase price, the
    // direction, and a flag that is true only when parameter "20002" reads "N".
    dialog->Prepare(
        {ds->value(QStringLiteral("InvCode")).toString(), ds->value(QStringLiteral("Invunit")).toString(),
         ds->value(QStringLiteral("InvName")).toString(), ds->value(QStringLiteral("Costobject")).toString(),
         ds->value(QStringLiteral("Stockprice")).toDouble()},
        stockIn, GetParam(QStringLiteral("20002")) == QLatin1String("N"));
    // Seam so the modal run can be replaced; the dialog is destroyed when this method returns.
    ExecStockDialog(dialog.get());
}

void TfrmInventory_Edit::ShowMovements(const QString& invCode, const QString& invName,
                                       const QString& invStd) {
    // Seam for the stock movement window, fed from the saved row's code, name and specification.
    ShowStockMovements(this, invCode, invName, invStd);
}

void TfrmInventory_Edit::btnStockLedgerClick() {
    db::ClientDataSet* ds = SavedGoods();
    if (!ds)
        return;
    ShowMovements(ds->value(QStringLiteral("InvCode")).toString(),
                  ds->value(QStringLiteral("InvName")).toString(),
                  ds->value(QStringLiteral("InvStd")).toString());
}

void TfrmInventory_Edit::btnStockInClick() {
    // Stock in and stock out share RunStockDialog and differ only in the direction flag.
    RunStockDialog(true);
}

void TfrmInventory_Edit::btnStockOutClick() {
    RunStockDialog(false);
}

#include "moc_TfrmInventory_Edit.cpp"
