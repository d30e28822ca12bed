/*
 * Provides the card editor for one redemption: header fields laid out in a grid, a line grid, and
 * buttons for the redemption's states. Each state command reads the head through Head(), which
 * refuses while the header is being edited. It then checks the refusal text from the rule helpers,
 * asks for confirmation, and calls a posting function with the connection and the current user;
 * Finish then reloads the data and reapplies rights. The line commands 领料 and 派工 act only on a
 * service line ("S"). They either open a new document directly or, when documents already exist,
 * offer a menu that also leads to the history list. The dialogs are reached through AskReturn,
 * AskOverStock and AskGoods, which the constructor assigns. BuildControls builds the layout only
 * once, on the first of SetDataModule, Initialise or ApplyRights that finds a data module.
 */
#include "TfrmRedeemOrder_Edit.h"

#include "AssemblyUtils.h"
#include "CardControls.h"
#include "ClientDataSet.h"
#include "DBCheckBox.h"
#include "DBComboBox.h"
#include "DBDateEdit.h"
#include "DBEdit.h"
#include "DBGrid.h"
#include "DBGridColumn.h"
#include "DBGridColumns.h"
#include "DataFillers.h"
#include "DeptUtils.h"
#include "DraftBills.h"
#include "ListWindowParts.h"
#include "MessageBoxes.h"
#include "Pickers.h"
#include "RuleOutcomes.h"
#include "StockUtils.h"
#include "TdlgRedeemGoodsSelector.h"
#include "TdlgReturnRedeem.h"
#include "TdlgSuperStock.h"
#include "TdmlRedeemOrder_D.h"
#include "TfrmStoreRequisition_Edit.h"
#include "TfrmWorkOrder_Edit.h"
#include "WorkOrderPostings.h"
#include "WorkshopUtils.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>

namespace {

const QString kRedeemOrderEditNumbers = QStringLiteral(",0.00");

// The parameter text of the two history lists.
QString numberParams(const QString& number) {
    // Builds the parameter text for the history lists. For example, the number "X1" gives
    // {"SettleBillNumber":"X1"}.
    return QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("SettleBillNumber"), number}})
                                 .toJson(QJsonDocument::Compact));
}

} // namespace

TfrmRedeemOrder_Edit::TfrmRedeemOrder_Edit(QWidget* owner) : TfrmBaseBDOEdit(owner) {
    setObjectName(QStringLiteral("frmRedeemOrder_Edit"));
    setWindowTitle(QStringLiteral("积分兑换"));
    lblModuleCaption->setText(QStringLiteral("积分兑换"));
    pnlHeader->hide();
    btnCopy->hide();
    btnNew->setFixedWidth(64);
    pnlBtnNew->setFixedWidth(78);
    btnNewRow->setText(QStringLiteral("新增明细"));
    btnDeleteRow->setText(QStringLiteral("删除明细"));
    btnVetting = MakeButton(QStringLiteral("btnVetting"), QStringLiteral("兑换"));
    btnCheckOut = MakeButton(QStringLiteral("btnCheckOut"), QStringLiteral("审核"));
    btnRVetting = MakeButton(QStringLiteral("btnRVetting"), QStringLiteral("反兑"));
    btnRCheckOut = MakeButton(QStringLiteral("btnRCheckOut"), QStringLiteral("反审"));
    AddButtonPanel(QStringLiteral("pnlBtnState"), {btnVetting, btnCheckOut, btnRVetting, btnRCheckOut});
    BindButton(btnVetting, &TfrmRedeemOrder_Edit::btnVettingClick);
    BindButton(btnCheckOut, &TfrmRedeemOrder_Edit::btnCheckOutClick);
    BindButton(btnRVetting, &TfrmRedeemOrder_Edit::btnRVettingClick);
    BindButton(btnRCheckOut, &TfrmRedeemOrder_Edit::btnRCheckOutClick);

    // 领料 and 派工 beside the line buttons, each with its drop-down menu.
    btnLL = new QPushButton(QStringLiteral("领料"), pnlDetailToolbar);
    btnLL->setObjectName(QStringLiteral("btnLL"));
    btnDispatching = new QPushButton(QStringLiteral("派工"), pnlDetailToolbar);
    btnDispatching->setObjectName(QStringLiteral("btnDispatching"));
    // Both inserts go right after btnDeleteRow, so the second one ends up in front: delete, 领料,
    // 派工. If the toolbar does not use a QHBoxLayout, the two buttons are not placed.
    if (auto* l = qobject_cast<QHBoxLayout*>(pnlDetailToolbar->layout())) {
        l->insertWidget(l->indexOf(btnDeleteRow) + 1, btnDispatching);
        l->insertWidget(l->indexOf(btnDeleteRow) + 1, btnLL);
    }
    mnuDispatching = new QMenu(this);
    QAction* work = mnuDispatching->addAction(QStringLiteral("开施工单"));
    work->setObjectName(QStringLiteral("mnuWork"));
    QAction* workList = mnuDispatching->addAction(QStringLiteral("查看历史派工记录"));
    workList->setObjectName(QStringLiteral("mnuWorkList"));
    mnuRequisition = new QMenu(this);
    QAction* ll = mnuRequisition->addAction(QStringLiteral("开领料单"));
    ll->setObjectName(QStringLiteral("mnuLL"));
    QAction* llList = mnuRequisition->addAction(QStringLiteral("查看历史领料记录"));
    llList->setObjectName(QStringLiteral("mnuLLlist"));
    connect(work, &QAction::triggered, this, [this] { Guarded([this] { mnuWorkClick(); }); });
    connect(workList, &QAction::triggered, this, [this] { Guarded([this] { mnuWorkListClick(); }); });
    connect(ll, &QAction::triggered, this, [this] { Guarded([this] { mnuLLClick(); }); });
    connect(llList, &QAction::triggered, this, [this] { Guarded([this] { mnuLLlistClick(); }); });
    BindButton(btnDispatching, &TfrmRedeemOrder_Edit::btnDispatchingClick);
    BindButton(btnLL, &TfrmRedeemOrder_Edit::btnLLClick);
    // The postings and the line documents act on the redemption shown.
    for (QPushButton* b : {btnVetting, btnCheckOut, btnRVetting, btnRCheckOut, btnLL, btnDispatching})
        AddDocumentCommand(b);

    // Shows the return dialog modally and goes ahead only when it is accepted.
    AskReturn = [](TdlgReturnRedeem& dialog) { return dialog.exec() == QDialog::Accepted; };
    // Lists the shortages for the company. forbidden comes from the settings, and accepting the
    // dialog lets the redemption go ahead.
    AskOverStock = [this](const std::vector<TStockShortage>& shortages, bool forbidden) {
        TdlgSuperStock dialog(this);
        dialog.AddLines(GetCompID(), shortages);
        dialog.Forbidden = forbidden;
        return dialog.exec() == QDialog::Accepted;
    };
    // Opens the goods picker for the header's depot, using the points rate.
    AskGoods = [](qint64 depotId, double rate) {
        return SelectRedeemGoods(QString(), true, false, depotId, rate);
    };
    resize(960, 620);
}

TdmlRedeemOrder_D* TfrmRedeemOrder_Edit::Dml() const {
    // Returns null when there is no data module or when the module is of another type.
    return qobject_cast<TdmlRedeemOrder_D*>(DataModule);
}

// Collects the login details that every posting call receives.
TCardUser TfrmRedeemOrder_Edit::User() const {
    TCardUser u;
    u.CompID = GetCompID();
    u.UserID = GetUserID();
    u.UserName = GetUserName();
    u.DeptID = GetLoginDeptID();
    u.Rights.IsManager = IsUserManager();
    return u;
}

void TfrmRedeemOrder_Edit::SetDataModule(TdmlBaseDataModule* dataModule) {
    // BuildControls needs Dml(), so it runs only after the base class has stored the module.
    TfrmBaseBDOEdit::SetDataModule(dataModule);
    BuildControls();
}

void TfrmRedeemOrder_Edit::BuildControls() {
    TdmlRedeemOrder_D* dml = Dml();
    // Once edtCardNumber is set, the controls are already built. Without a module nothing is
    // built, and a later call tries again.
    if (edtCardNumber || !dml)
        return;
    db::DataSource* src = dml->dsData;
    // Each field marked read-only is collected in m_readOnly. ApplyRights sets those fields
    // read-only again after the base class's rights have been applied.
    const auto edit = [&](const char* field, bool readOnly = false) {
        dbctrls::DBEdit* e = NewCardEdit(pnlContent, src, field);
        if (readOnly)
            m_readOnly << e;
        return e;
    };
    QGridLayout* g = ContentLayout;
    int row = g->rowCount();
    // A caption goes to grid column column*2 and its control to column*2+1, so logical column 2
    // uses grid columns 4 and 5. row is captured by reference, so each ++row moves the later cells
    // down one row, starting below any rows the layout already holds.
    const auto cell = [&](const QString& caption, QWidget* control, int column, int span = 1) {
        g->addWidget(NewCardCaption(caption, pnlContent), row, column * 2);
        g->addWidget(control, row, column * 2 + 1, 1, span);
    };
    edtCardNumber = edit("CardNumber");
    btnSelectVipCard = NewPickerButton(pnlContent, "btnSelectVipCard");
    BindButton(btnSelectVipCard, &TfrmRedeemOrder_Edit::btnSelectVipCardClick);
    cell(QStringLiteral("卡号(*)："), NewEditBox(pnlContent, edtCardNumber, btnSelectVipCard), 0);
    cell(QStringLiteral("卡名称："), edit("CardName", true), 1);
    cell(QStringLiteral("兑换单号："), edit("IntegralBH", true), 2);
    ++row;
    cell(QStringLiteral("兑换日期(*)："),
         dbctrls::DBDateEdit::Bound(pnlContent, src, QStringLiteral("OrderDate"),
                                    QStringLiteral("edtOrderDate"), dbctrls::DateBox::Kind::DateTime),
         0);
    cbxDeptID = new dbctrls::DBComboBox(pnlContent);
    cbxDeptID->setObjectName(QStringLiteral("cbxDeptID"));
    cbxDeptID->bind(src, QStringLiteral("DeptID"));
    cell(QStringLiteral("门店(*)："), cbxDeptID, 1);
    cell(QStringLiteral("车牌号："), edit("VehicleNumber", true), 2);
    ++row;
    cell(QStringLiteral("客户名称："), edit("ClientName", true), 0);
    cell(QStringLiteral("剩余积分："), edit("RemainIntegral", true), 1);
    cell(QStringLiteral("兑换积分："), edit("IntegralSum", true), 2);
    ++row;
    btnPerson = new QPushButton(QStringLiteral("选择"), pnlContent);
    btnPerson->setObjectName(QStringLiteral("btnPerson"));
    BindButton(btnPerson, &TfrmRedeemOrder_Edit::btnPersonClick);
    cell(QStringLiteral("业务员："), NewEditBox(pnlContent, edit("PERSON_NAME"), btnPerson), 0);
    cell(QStringLiteral("备注："), edit("Memo"), 1);
    chkCancel = new dbctrls::DBCheckBox(pnlContent);
    chkCancel->setObjectName(QStringLiteral("chkCancel"));
    chkCancel->setText(QStringLiteral("已冲销"));
    chkCancel->setValues(QStringLiteral("Y"), QStringLiteral("N"));
    chkCancel->bind(src, QStringLiteral("IsCancel"));
    chkCancel->setEnabled(false);
    lblCensor = new QLabel(pnlContent);
    lblCensor->setObjectName(QStringLiteral("lblCensor"));
    lblCensor->setStyleSheet(
        QStringLiteral("color: #c00; border: 2px solid #c00; font-size: 14px; padding: 2px;"));
    auto* flags = new QWidget(pnlContent);
    auto* flagRow = new QHBoxLayout(flags);
    flagRow->setContentsMargins(0, 0, 0, 0);
    flagRow->addWidget(chkCancel);
    flagRow->addWidget(lblCensor);
    flagRow->addStretch();
    // Grid column 5 is the control slot of logical column 2 on the salesperson row.
    g->addWidget(flags, row, 5);
    m_readOnly << AddStampRow(pnlFooter, src,
                              {{"Creator", "制单人："},
                               {"CreateTime", "制单时间："},
                               {"Accounter", "入帐人："},
                               {"AccountDate", "入帐时间："},
                               {"Censor", "审核人："},
                               {"CheckoutDate", "审核时间："}});

    SetDetailSource(dml->dsDetail);
    pgc->setTabText(pgc->indexOf(pagDetail), QStringLiteral("兑换明细"));
    using grid::FooterKind;
    // The footer shows "记录数：" under the goods code, the line count under the name, and sums under
    // quantity, points and total cost.
    const QList<grid::DBGridColumn*> shown =
        ShowFooterColumns(grdDetail, {{"GoodsID", "商品编码", 90, FooterKind::None, "记录数："},
                                      {"GoodsName", "商品名称", 150, FooterKind::Count},
                                      {"GoodsTypeName", "类型", 50},
                                      {"Amount", "数量", 70, FooterKind::Sum},
                                      {"GoodsUnit", "单位", 50},
                                      {"Integral", "扣减积分", 80, FooterKind::Sum},
                                      {"IsDispatching", "已派工", 50},
                                      {"IsRequisitioned", "已领料", 50},
                                      {"IsComplete", "已完工", 50},
                                      {"IsStockOut", "已出库", 50},
                                      {"iCostPrice", "单位成本", 80},
                                      {"iCost", "总成本", 80, FooterKind::Sum},
                                      {"Memo", "备注", 160}});
    // Is* columns become read-only check boxes. Numbers get the shared format, and the type column
    // picks 项目 or 商品. Name and unit are read-only; the goods code is left editable.
    for (grid::DBGridColumn* column : shown) {
        const QString f = column->fieldName();
        if (f.startsWith(QLatin1String("Is"))) {
            column->setCheckBoxes(true);
            column->setReadOnly(true);
        } else if (f == QLatin1String("Amount") || f == QLatin1String("Integral") ||
                   f.startsWith(QLatin1String("iCost"))) {
            column->setDisplayFormat(kRedeemOrderEditNumbers);
        } else if (f == QLatin1String("GoodsTypeName")) {
            column->setPickList({QStringLiteral("项目"), QStringLiteral("商品")});
        } else if (f == QLatin1String("GoodsName") || f == QLatin1String("GoodsUnit")) {
            column->setReadOnly(true);
        }
    }
    grid::DBGridColumns* columns = grdDetail->columns();
    // The costs only for a manager or a user who may see costs.
    const bool seesCost = UserSeesCost();
    // Both cost columns are in the list built above, so find returns them.
    columns->find(QStringLiteral("iCostPrice"))->setVisible(seesCost);
    columns->find(QStringLiteral("iCost"))->setVisible(seesCost);
    // A double click on the goods code while editing opens the goods picker.
    connect(grdDetail, &grid::DBGrid::cellDoubleClicked, this, [this](int, int column) {
        const grid::DBGridColumn* c = grdDetail->columns()->at(column);
        if (c && c->fieldName() == QLatin1String("GoodsID") && EditMode != emBrowse)
            Guarded([this] { PickGoods(); });
    });
}

void TfrmRedeemOrder_Edit::Initialise() {
    BuildControls();
    TfrmBaseBDOEdit::Initialise();
    // The shop combo lists only the visible shops. readField runs after the fill so that the
    // record's DeptID can be matched against the new items.
    if (Connection) {
        QVariantMap params;
        FillCombo(cbxDeptID, *Connection, VisibleShopsSql(GetCompID(), VisibleShops, params), true, {}, {},
                  params);
        cbxDeptID->readField();
    }
    ApplyRights();
}

void TfrmRedeemOrder_Edit::ApplyRights() {
    BuildControls();
    TfrmBaseBDOEdit::ApplyRights();
    if (!edtCardNumber)
        return;
    for (dbctrls::DBEdit* e : m_readOnly)
        e->setReadOnly(true);
    // The salesperson and card pickers are enabled only while editing.
    const bool browsing = EditMode == emBrowse;
    btnPerson->setEnabled(!browsing);
    btnSelectVipCard->setEnabled(!browsing);
    ShowState();
}

void TfrmRedeemOrder_Edit::ShowState() {
    const db::ClientDataSet* h = Dml() ? Dml()->qryClientData : nullptr;
    const bool shown = ShowBillState(*this, h, lblCensor);
    // h is dereferenced only when ShowBillState returns true, because && short-circuits. 已冲销 shows
    // only when IsCancel is "Y".
    chkCancel->setVisible(shown && h->value(QStringLiteral("IsCancel")).toString() == QStringLiteral("Y"));
}

std::optional<TRedemptionHead> TfrmRedeemOrder_Edit::Head() {
    TdmlRedeemOrder_D* dml = Dml();
    // With no module, or while the header has unsaved edits, there is no head, so every state
    // command returns without acting.
    if (!dml || dml->qryClientData->isEditing())
        return std::nullopt;
    return dml->CurrentHead();
}

bool TfrmRedeemOrder_Edit::Draft(const QString& action) {
    TdmlRedeemOrder_D* dml = Dml();
    // With no module the base command always runs. Otherwise it runs only when ShowOutcome returns
    // true for the refusal given for this action on the current header.
    return !dml || ShowOutcome(DraftChangeRefusal(*dml->qryClientData, QStringLiteral("兑换单"), action));
}

void TfrmRedeemOrder_Edit::btnEditClick() {
    if (Draft(QStringLiteral("编辑")))
        TfrmBaseBDOEdit::btnEditClick();
}

void TfrmRedeemOrder_Edit::btnDeleteClick() {
    if (Draft(QStringLiteral("删除")))
        TfrmBaseBDOEdit::btnDeleteClick();
}

void TfrmRedeemOrder_Edit::btnNewRowClick() {
    NewRowThroughPicker([this] { PickGoods(); });
}

void TfrmRedeemOrder_Edit::PickGoods() {
    TdmlRedeemOrder_D* dml = Dml();
    // Goods can be picked only while the header is being edited. If the picker returns nothing, no
    // line is touched.
    if (!dml || !dml->qryClientData->isEditing())
        return;
    const QJsonArray records = PickerRecords(
        AskGoods(dml->qryClientData->value(QStringLiteral("DepotID")).toLongLong(), PointsRate));
    if (records.isEmpty())
        return;
    FillLinesFromRecords(*dml->qryClientDetail, records, [dml](const QJsonObject& r) {
        db::ClientDataSet& l = *dml->qryClientDetail;
        l.setValue(QStringLiteral("CompID"), dml->GetCompID());
        // GoodsType "I" shows 商品. Any other value, including an empty one, shows 项目.
        l.setValue(QStringLiteral("GoodsTypeName"), RecordText(r, "GoodsType") == QStringLiteral("I")
                                                        ? QStringLiteral("商品")
                                                        : QStringLiteral("项目"));
        l.setValue(QStringLiteral("GoodsID"), RecordText(r, "GoodsID"));
        l.setValue(QStringLiteral("GoodsName"), RecordText(r, "GoodsName"));
        bool ok = false;
        const double price = RecordText(r, "GoodsPrice").toDouble(&ok);
        l.setValue(QStringLiteral("GoodsPrice"), ok ? price : 0.0);
        l.setValue(QStringLiteral("GoodsUnit"), RecordText(r, "GoodsUnit"));
        // Each picked line starts with a quantity of 1.
        l.setValue(QStringLiteral("Amount"), 1.0);
        l.setValue(QStringLiteral("Integral"), RecordText(r, "Integral").toDouble());
        l.setValue(QStringLiteral("iCostPrice"), RecordText(r, "StockPrice").toDouble());
    });
}

void TfrmRedeemOrder_Edit::btnSelectVipCardClick() {
    TdmlRedeemOrder_D* dml = Dml();
    if (!dml || !dml->qryClientData->isEditing())
        return;
    const QJsonArray records =
        PickerRecords(SelectVipCards(edtCardNumber->text().trimmed(), false, true, false));
    if (!records.isEmpty())
        dml->qryClientData->setValue(QStringLiteral("CardNumber"),
                                     RecordText(records.first().toObject(), "CardNumber"));
}

void TfrmRedeemOrder_Edit::btnPersonClick() {
    TdmlRedeemOrder_D* dml = Dml();
    if (!dml || !dml->qryClientData->isEditing())
        return;
    const QJsonArray records = PickerRecords(SelectPersons(false, false));
    if (records.isEmpty())
        return;
    const QJsonObject r = records.first().toObject();
    db::ClientDataSet& h = *dml->qryClientData;
    h.setValue(QStringLiteral("PERSON_NAME"), RecordText(r, "PERSON_NAME"));
    h.setValue(QStringLiteral("PersonID"), RecordText(r, "PERSON_ID"));
    // Choosing a salesperson also sets the shop, taken from the person's PERSON_RZBM.
    h.setValue(QStringLiteral("DeptID"), RecordText(r, "PERSON_RZBM"));
}

void TfrmRedeemOrder_Edit::Finish(const TPostingOutcome& outcome) {
    // After the outcome is shown, the callback reloads the module and reapplies rights, so the
    // buttons and the state label follow the new state.
    ShowPostingOutcome(outcome, [this] {
        Dml()->Reload();
        ApplyRights();
    });
}

bool TfrmRedeemOrder_Edit::CheckRedeemStock() {
    // The shortages are computed for the current order. No shortage means the check passes without
    // asking the user.
    const std::vector<TStockShortage> shortages =
        RedemptionStockShortages(*Connection, GetCompID(), Dml()->CurrentOrderID());
    if (shortages.empty())
        return true;
    return AskOverStock(shortages, IsSuperStockForbidden(*Connection, GetCompID()));
}

void TfrmRedeemOrder_Edit::btnVettingClick() {
    const auto head = Head();
    if (!head)
        return;
    if (head->Redeemed()) {
        ShowWarningBox(QStringLiteral("该兑换单已兑换，不允许重复兑换！"));
        return;
    }
    // The card's points as they are now: the list may have been loaded before a top-up, an
    // adjustment or another desktop's redemption changed them.
    if (const QString refusal = RedeemRefusal(*head, head->RemainIntegral); !refusal.isEmpty()) {
        ShowInfoBox(refusal);
        return;
    }
    // The stock check runs only when the head reports open goods lines.
    if (head->OpenGoodsLines > 0 && !CheckRedeemStock())
        return;
    if (!ShowYesNoBox(QStringLiteral("是否确定\"兑换\"?")))
        return;
    Finish(PostRedemption(*Connection, User(), head->OrderID));
}

void TfrmRedeemOrder_Edit::btnCheckOutClick() {
    const auto head = Head();
    // Auditing an order that is already audited returns silently. A refusal from the rules is
    // shown as a warning.
    if (!head || head->Audited())
        return;
    if (const QString refusal = AuditRedemptionRefusal(*head); !refusal.isEmpty()) {
        ShowWarningBox(refusal);
        return;
    }
    if (!ShowYesNoBox(QStringLiteral("是否确定\"审核\"?")))
        return;
    Finish(AuditRedemption(*Connection, User(), head->OrderID));
}

void TfrmRedeemOrder_Edit::btnRCheckOutClick() {
    const auto head = Head();
    // Reversing the audit applies only to an audited order, and only after the user confirms.
    if (!head || !head->Audited() || !ShowYesNoBox(QStringLiteral("是否确定\"反审\"？")))
        return;
    Finish(ReverseAuditRedemption(*Connection, User(), head->OrderID));
}

void TfrmRedeemOrder_Edit::btnRVettingClick() {
    const auto head = Head();
    if (!head)
        return;
    if (const QString refusal = ReverseRedemptionRefusal(*head); !refusal.isEmpty()) {
        ShowInfoBox(refusal);
        return;
    }
    const QDate today = Connection->serverNow().date();
    // The dialog is told whether the order's month differs from the server's current date, which
    // is used instead of the local clock. It is also told whether any goods lines have been
    // issued.
    TdlgReturnRedeem dialog(IsCrossMonth(head->OrderDate.date(), today), head->IssuedGoodsLines > 0, this);
    if (!AskReturn(dialog))
        return;
    // Reverse() chooses between 反兑换 and 冲销. ReturnGoods is stored on the editor but is passed only
    // to the reverse posting.
    const bool reverse = dialog.Reverse();
    ReturnGoods = dialog.ReturnGoods();
    if (!ShowYesNoBox(reverse ? QStringLiteral("确认【反兑换】本单据吗？")
                              : QStringLiteral("确认【冲销】本单据吗？")))
        return;
    Finish(reverse ? PostReverseRedemption(*Connection, User(), head->OrderID, ReturnGoods)
                   : PostChargeOff(*Connection, User(), head->OrderID));
}

bool TfrmRedeemOrder_Edit::ServiceLine(const QString& refusal) {
    TdmlRedeemOrder_D* dml = Dml();
    // Returns false without a message when there is no head or no lines. It shows the refusal only
    // when the current line's GoodsType is not "S".
    if (!dml || !Head() || !dml->qryClientDetail->active() || dml->qryClientDetail->isEmpty())
        return false;
    if (dml->qryClientDetail->value(QStringLiteral("GoodsType")).toString() != QStringLiteral("S")) {
        ShowInfoBox(refusal);
        return false;
    }
    return true;
}

void TfrmRedeemOrder_Edit::Popup(QMenu* menu, QPushButton* button) {
    // A PopupMenu hook takes over when it is set. Otherwise the menu opens at the button's lower
    // left corner.
    if (PopupMenu)
        PopupMenu(menu, button);
    else
        menu->popup(button->mapToGlobal(QPoint(0, button->height())));
}

void TfrmRedeemOrder_Edit::btnDispatchingClick() {
    if (!ServiceLine(QStringLiteral("请选择项目记录进行派工！")))
        return;
    const db::ClientDataSet& h = *Dml()->qryClientData;
    // When the redemption already has work orders, the menu is shown so the history can be
    // reached. Otherwise a new work order opens at once.
    if (RedemptionHasWorkOrders(*Connection, GetCompID(), Dml()->CurrentOrderID(),
                                h.value(QStringLiteral("IntegralBH")).toString()))
        Popup(mnuDispatching, btnDispatching);
    else
        mnuWorkClick();
}

// Describes the current service line to the work-order and requisition editors. The header
// supplies the bill fields and the current line supplies the service and its item id
// (RedeemOrderID).
TSourceLine TfrmRedeemOrder_Edit::CurrentSourceLine() const {
    const db::ClientDataSet& h = *Dml()->qryClientData;
    const db::ClientDataSet& l = *Dml()->qryClientDetail;
    const auto text = [](const db::ClientDataSet& ds, const char* f) {
        return ds.value(QLatin1String(f)).toString();
    };
    TSourceLine line;
    line.OrderSource = workorder::kFromRedemption;
    line.BillID = h.value(QStringLiteral("OrderID")).toLongLong();
    line.BillItemID = l.value(QStringLiteral("RedeemOrderID")).toLongLong();
    line.BillNumber = text(h, "IntegralBH");
    line.BillDate = h.value(QStringLiteral("OrderDate")).toDateTime();
    line.VehicleNumber = text(h, "VehicleNumber");
    line.DeptID = text(h, "DeptID");
    line.DeptName = text(h, "DeptName");
    line.PersonID = text(h, "PersonID");
    line.PersonName = text(h, "PERSON_NAME");
    line.ServiceID = text(l, "GoodsID");
    line.ServiceName = text(l, "GoodsName");
    line.ClientSource = text(h, "ClientSource");
    return line;
}

void TfrmRedeemOrder_Edit::mnuWorkClick() {
    // The check runs again because the menu action can also be reached without going through
    // btnDispatchingClick. The data module is reloaded after the new work order.
    if (!ServiceLine(QStringLiteral("请选择项目记录进行派工！")))
        return;
    NewWorkOrderForLine(CurrentSourceLine());
    Dml()->Reload();
}

void TfrmRedeemOrder_Edit::mnuWorkListClick() {
    // The list opened receives the redemption number as SettleBillNumber. The editor then closes.
    OpenFunctionWithRight(40004,
                          numberParams(Dml()->qryClientData->value(QStringLiteral("IntegralBH")).toString()));
    close();
}

void TfrmRedeemOrder_Edit::btnLLClick() {
    if (!ServiceLine(QStringLiteral("请选择项目记录进行开领料单！")))
        return;
    const db::ClientDataSet& h = *Dml()->qryClientData;
    const db::ClientDataSet& l = *Dml()->qryClientDetail;
    // Unlike dispatching, which checks the whole order, requisitions are checked for the current
    // line's RedeemOrderID.
    if (RedeemLineHasRequisitions(*Connection, GetCompID(), Dml()->CurrentOrderID(),
                                  l.value(QStringLiteral("RedeemOrderID")).toLongLong(),
                                  h.value(QStringLiteral("IntegralBH")).toString()))
        Popup(mnuRequisition, btnLL);
    else
        mnuLLClick();
}

void TfrmRedeemOrder_Edit::mnuLLClick() {
    // Checks again for a service line, opens a new requisition for it, then reloads the data
    // module.
    if (!ServiceLine(QStringLiteral("请选择项目记录进行开领料单！")))
        return;
    NewRequisitionForLine(CurrentSourceLine());
    Dml()->Reload();
}

void TfrmRedeemOrder_Edit::mnuLLlistClick() {
    // The requisition history receives the redemption number in the same way, and the editor then
    // closes.
    OpenFunctionWithRight(70013,
                          numberParams(Dml()->qryClientData->value(QStringLiteral("IntegralBH")).toString()));
    close();
}

#include "moc_TfrmRedeemOrder_Edit.cpp"
