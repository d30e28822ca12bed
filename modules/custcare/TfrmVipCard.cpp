#include "TfrmVipCard.h"

#include "AssemblyUtils.h"
#include "CardControls.h"
#include "ClientDataSet.h"
#include "DBGrid.h"
#include "DBGridColumn.h"
#include "DBGridColumns.h"
#include "MessageBoxes.h"
#include "TPeriodBox.h"
#include "TSearchEdit.h"
#include "TdlgDeptSelector.h"
#include "TdlgUpdIntegral.h"
#include "TdlgVipCardTypeSelect.h"
#include "TdlgVipCard_Activation.h"
#include "TdlgVipCard_FillCard.h"
#include "TdlgVipCard_OptionMenu.h"
#include "TdlgVipCard_SelectClient.h"
#include "TdlgVipCard_VehicleList.h"
#include "TdmlVipCard_D.h"
#include "TfrmVipCard_Edit.h"
#include "VipCardEditing.h"
#include "WeChatNotices.h"
#include "WeChatUtils.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDateEdit>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableView>

TfrmVipCard::TfrmVipCard(QWidget* owner) : TfrmBaseGrid(owner) {
    setObjectName(QStringLiteral("frmVipCard"));
    setWindowTitle(QStringLiteral("会员发卡"));
    btnCopy->hide();
    dml = new TdmlVipCard_D(this);
    SetDataModule(dml);

    grpCardType =
        AddConditionRadios(ConditionLayout, pnlConditionBody,
                           {QStringLiteral("项目卡"), QStringLiteral("金额卡"), QStringLiteral("所有类型")},
                           2, QStringLiteral("rbCardType"));
    connect(grpCardType, &QButtonGroup::idClicked, this, [this] { Guarded([this] { Query(0); }); });
    prdCardDate = AddPeriodBox(QStringLiteral("办卡日期："));
    edtCondition = AddSearchBox(QStringLiteral("请输入卡号、客户名称(或拼音)、车牌号、手机号码，然后敲回车"));
    btnQuery2 = AddSearchButton(ConditionLayout, edtCondition);
    connect(btnQuery2, &QPushButton::clicked, this, [this] { Guarded([this] { Query(0); }); });

    grid::DBGridColumns* columns = grdEdit->columns();
    columns->clear();
    for (const auto& [text, tag] : {std::pair{QStringLiteral("操作"), kMenuColumnTag},
                                    std::pair{QStringLiteral("充值"), kTopUpColumnTag}}) {
        grid::DBGridColumn* c = columns->add(QStringLiteral("CardID"), QStringLiteral(" "), 46);
        c->setPickList({text}, {});
        c->setAlignment(Qt::AlignCenter);
        c->setReadOnly(true);
        c->setAction(true);
        c->setTag(tag);
    }
    const std::pair<const char*, int> visible[] = {
        {"CardNumber", 100},    {"CardName", 100},    {"CardType", 60},       {"ClientName", 90},
        {"VehicleNumber", 90},  {"VehicleStyle", 90}, {"ClientSource", 80},   {"CardDate", 90},
        {"TotalSum", 80},       {"CardSum", 80},      {"RemainTotalSum", 80}, {"Activation", 50},
        {"ActivationDate", 90}, {"EndDate", 90},      {"IsMulti", 40},        {"IsErase", 40},
        {"VehicleList", 120},   {"IsStop", 40},       {"DeptName", 80},       {"PERSON_NAME", 70},
        {"CardState", 60},      {"Memo", 160}};
    for (const auto& [field, width] : visible) {
        grid::DBGridColumn* c =
            columns->add(QLatin1String(field),
                         dml->qryClientData->fieldByName(QLatin1String(field)).displayLabel(), width);
        const QString f = QLatin1String(field);
        if (f == QLatin1String("Activation") || f == QLatin1String("IsMulti") ||
            f == QLatin1String("IsErase") || f == QLatin1String("IsStop"))
            c->setCheckBoxes(true);
        // A card's dates are days: shown whole in their column, without the time of day.
        if (f.endsWith(QLatin1String("Date")))
            c->setDisplayFormat(QStringLiteral("yyyy-mm-dd"));
    }
    frmCardEdit = new TfrmVipCard_Edit(this);
    frmCardEdit->hide();
    connect(frmCardEdit, &TfrmVipCard_Edit::OperationRequested, this,
            [this](int code) { Guarded([this, code] { RunCommand(code, frmCardEdit->Card.CardID); }); });
    for (QTableView* view : {grdEdit->view(), grdEdit->frozenView()}) {
        if (!view)
            continue;
        connect(view, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
            const grid::DBGridColumn* column = grdEdit->columns()->at(index.column());
            if (column && column->tag() >= 0)
                Guarded([this] { ShowEditor(dml->CurrentCardID(), false, false); });
        });
        connect(view, &QTableView::clicked, this, [this](const QModelIndex& index) {
            const grid::DBGridColumn* column = grdEdit->columns()->at(index.column());
            if (!column)
                return;
            if (column->tag() == kMenuColumnTag)
                Guarded([this] { ShowRowMenu(); });
            else if (column->tag() == kTopUpColumnTag)
                Guarded([this] { RowMenuCommand(3); });
        });
    }
}

TfrmVipCard::~TfrmVipCard() {
    if (dml)
        dml->qryClientData->close();
}

void TfrmVipCard::ApplyRights() {
    TfrmBaseGrid::ApplyRights();
    if (!grdEdit)
        return; // during construction
    grdEdit->setReadOnly(true);
    btnCopy->setEnabled(false);
    btnNew->setEnabled(CanInsert);
    btnEdit->setEnabled(CanEdit);
    btnDelete->setEnabled(CanDelete);
}

TCardPaymentSettings TfrmVipCard::PaymentSettings() {
    TCardPaymentSettings s;
    s.GrantPointsOnPayment = GetParam(QStringLiteral("20003")) == QStringLiteral("充值");
    const QString rate = GetParam(QStringLiteral("20004")).trimmed();
    s.GrantPointsRate = rate.isEmpty() ? 1.0 : rate.toDouble();
    s.ActivateNewCards = GetParam(QStringLiteral("20006")) != QLatin1String("N");
    return s;
}

void TfrmVipCard::ShowEditor(qint64 cardId, bool viewOnly, bool edit) {
    frmCardEdit->User = CardUser();
    frmCardEdit->CanPrint = CanPrint;
    frmCardEdit->PrintSettings = TCardPrintSettings::Load();
    frmCardEdit->Settings = PaymentSettings();
    frmCardEdit->SalerRequired = dml->SalerRequired;
    frmCardEdit->ViewOnly = viewOnly;
    if (cardId == 0) {
        TdlgVipCardTypeSelect types(this);
        if (ExecDialog(&types) != QDialog::Accepted || types.TypeID.isEmpty())
            return;
        if (!frmCardEdit->NewCard(types.TypeID))
            return;
    } else {
        if (!frmCardEdit->LoadCard(cardId))
            return;
        if (edit)
            frmCardEdit->btnEditClick();
    }
    ExecDialog(frmCardEdit);
    const qint64 shown = frmCardEdit->Card.CardID;
    dml->Reload();
    if (shown != 0)
        dml->qryClientData->locate(QStringLiteral("CardID"), shown);
}

void TfrmVipCard::btnNewClick() {
    if (CanInsert)
        ShowEditor(0, false, false);
}

void TfrmVipCard::btnEditClick() {
    const std::optional<TVipCard> card = CurrentCard();
    if (!CanEdit || !card || !MayRun(TCardOperation::Edit, *card))
        return;
    ShowEditor(card->CardID, false, true);
}

void TfrmVipCard::btnDeleteClick() {
    const std::optional<TVipCard> card = CurrentCard();
    if (!CanDelete || !card || !MayRun(TCardOperation::Delete, *card))
        return;
    if (!ShowYesNoBox(QStringLiteral("记录删除后不可恢复，您确定要删除当前记录？")))
        return;
    Finish(DeleteVipCard(*dml->Connection, CardUser(), card->CardID), false);
}

void TfrmVipCard::Initialise() {
    TfrmBaseGrid::Initialise();
    grdEdit->setReadOnly(true);
    dml->SalerRequired = GetParam(QStringLiteral("20007")) == QLatin1String("Y");
    prdCardDate->SetPreset(QStringLiteral("今天"));
    ApplyCardParams();
    Query(0);
}

void TfrmVipCard::SetParams(const QString& params) {
    TfrmBaseGrid::SetParams(params);
    if (!GetParam(QStringLiteral("CardNumber")).trimmed().isEmpty()) {
        ApplyCardParams();
        Query(0);
    }
}

void TfrmVipCard::ApplyCardParams() {
    const QString number = GetParam(QStringLiteral("CardNumber")).trimmed();
    if (number.isEmpty())
        return;
    edtCondition->setText(number);
    const QDate date = QDateTime::fromString(GetParam(QStringLiteral("CardDate")), Qt::ISODate).date();
    prdCardDate->SetCustom(date, date);
}

void TfrmVipCard::Query(int) {
    if (!dml->Connection)
        return;
    const int kind = grpCardType->checkedId();
    const QString type = kind == 0   ? QStringLiteral("项目卡")
                         : kind == 1 ? QStringLiteral("金额卡")
                                     : QString();
    dml->Open(prdCardDate->From(), prdCardDate->To(), type, edtCondition->SearchText());
}

TCardUser TfrmVipCard::CardUser() {
    TCardUser u;
    u.CompID = GetCompID();
    u.UserID = GetUserID();
    u.UserName = GetUserName();
    u.DeptID = GetLoginDeptID();
    u.Rights.IsManager = IsUserManager();
    auto on = [this](const char* code) { return GetParam(QLatin1String(code)) == QLatin1String("Y"); };
    u.Rights.CanStopCard = on("10004");
    u.Rights.CanEraseCard = on("10005");
    u.Rights.CanTransferCard = on("10006");
    u.Rights.CanShareCar = on("10007");
    u.Rights.CanRPayMent = on("10009");
    return u;
}

TdlgVipCard_OptionMenu* TfrmVipCard::ShowRowMenu() {
    if (dml->CurrentCardID() == 0)
        return nullptr;
    auto* menu = new TdlgVipCard_OptionMenu(this);
    connect(menu, &TdlgVipCard_OptionMenu::CommandChosen, this,
            [this](int code) { Guarded([this, code] { RowMenuCommand(code); }); });
    QTableView* view = grdEdit->view();
    const QModelIndex index = view->currentIndex();
    const QRect cell = view->visualRect(index.isValid() ? index : view->model()->index(0, 0));
    const int columnWidth = cell.width();
    QPoint anchor = view->viewport()->mapToGlobal(cell.bottomLeft());
    if (columnWidth < menu->width()) {
        menu->SetLeftLineWidth(columnWidth);
    } else {
        anchor.rx() += (columnWidth - menu->width()) / 2;
        menu->SetLeftLineWidth(menu->width());
    }
    menu->move(anchor - QPoint(1, 1));
    menu->show();
    return menu;
}

std::optional<TVipCard> TfrmVipCard::CurrentCard() {
    const qint64 id = dml->CurrentCardID();
    if (id == 0 || !dml->Connection)
        return std::nullopt;
    return LoadVipCard(*dml->Connection, GetCompID(), id);
}

bool TfrmVipCard::MayRun(TCardOperation op, const TVipCard& card) {
    const TCardOperationCheck check = CheckCardOperation(op, card, CardUser().Rights, true);
    if (!check.Allowed && !check.Message.isEmpty())
        ShowInfoBox(check.Message);
    return check.Allowed;
}

void TfrmVipCard::Finish(const TCardOutcome& outcome, bool messageOnSuccess) {
    if ((!outcome.Done || messageOnSuccess) && !outcome.Message.isEmpty())
        ShowInfoBox(outcome.Message);
    if (outcome.Done)
        dml->Reload();
}

void TfrmVipCard::RowMenuCommand(int code) {
    RunCommand(code, dml->CurrentCardID());
}

void TfrmVipCard::RunCommand(int code, qint64 cardId) {
    if (cardId == 0 || !dml->Connection)
        return;
    if (code == 1) {
        ShowEditor(cardId, true, false);
        return;
    }
    const std::optional<TVipCard> card = LoadVipCard(*dml->Connection, GetCompID(), cardId);
    if (!card)
        return;
    switch (code) {
    case 2:
        Activate(*card);
        break;
    case 3:
        TopUp(*card);
        break;
    case 4:
    case 5:
        StopOrResume(*card);
        break;
    case 6:
        Erase(*card);
        break;
    case 7:
        Transfer(*card);
        break;
    case 8:
        AdjustPoints(*card);
        break;
    case 9:
        ShareVehicles(*card);
        break;
    case 10:
        LimitShops(*card);
        break;
    default:
        break;
    }
}

void TfrmVipCard::Activate(const TVipCard& card) {
    if (!MayRun(TCardOperation::Activate, card))
        return;
    TdlgVipCard_Activation dlg(this);
    dlg.DefineCardID = card.DefineCardID;
    dlg.LoadItems(card.CardID);
    if (ExecDialog(&dlg) != QDialog::Accepted)
        return;
    const TCardOutcome outcome =
        ActivateCard(*dml->Connection, CardUser(), card.CardID, dlg.ActivationDate(), dlg.Items);
    if (outcome.Done)
        NotifyVehicleFollower(card.VehicleID, &SendCardOpenedMessage, [&](const QString& openId) {
            return CardOpenedNotice(openId, card.CardNumber, card.CardType, GetServerDateTime());
        });
    Finish(outcome);
}

void TfrmVipCard::TopUp(const TVipCard& card) {
    if (!MayRun(TCardOperation::TopUp, card))
        return;
    TdlgVipCard_FillCard dlg(this);
    dlg.User = CardUser();
    dlg.Settings = PaymentSettings();
    dlg.SalerRequired = dml->SalerRequired;
    dlg.CanEdit = card.CanEdit;
    dlg.DefineCardID = card.DefineCardID;
    dlg.PrintSettings = TCardPrintSettings::Load();
    dlg.Prepare(card.CardID);
    if (ExecDialog(&dlg) != QDialog::Accepted)
        return;
    const double fillSum = dlg.TopUp.FillSum;
    NotifyVehicleFollower(card.VehicleID, &SendTopUpMessage, [&](const QString& openId) {
        return TopUpNotice(openId, GetServerDateTime(), fillSum);
    });
    Finish(dlg.Outcome);
}

void TfrmVipCard::StopOrResume(const TVipCard& card) {
    if (!MayRun(TCardOperation::StopOrResume, card))
        return;
    if (!ShowYesNoBox(card.Stopped() ? QStringLiteral("是否确定“取消挂失”?")
                                     : QStringLiteral("是否确定“挂失停用”?")))
        return;
    Finish(StopOrResumeCard(*dml->Connection, CardUser(), card.CardID));
}

void TfrmVipCard::Erase(const TVipCard& card) {
    if (!MayRun(TCardOperation::Erase, card))
        return;
    if (!ShowYesNoBox(QStringLiteral("是否确定“作废”?")))
        return;
    Finish(EraseCard(*dml->Connection, CardUser(), card.CardID));
}

void TfrmVipCard::Transfer(const TVipCard& card) {
    if (!MayRun(TCardOperation::Transfer, card))
        return;
    TdlgVipCard_SelectClient dlg(this);
    dlg.OldVehicleID = card.VehicleID;
    dlg.OldClientID = card.ClientID;
    if (ExecDialog(&dlg) != QDialog::Accepted)
        return;
    Finish(TransferCard(*dml->Connection, CardUser(), card.CardID, dlg.NewVehicleID, dlg.edtMemo->text()),
           false);
}

void TfrmVipCard::AdjustPoints(const TVipCard& card) {
    if (!MayRun(TCardOperation::AdjustPoints, card))
        return;
    TdlgUpdIntegral dlg(this);
    if (ExecDialog(&dlg) != QDialog::Accepted)
        return;
    Finish(AdjustCardPoints(*dml->Connection, CardUser(), card.CardID, dlg.edtIntegral->value(),
                            dlg.edtMemo->toPlainText()),
           false);
}

void TfrmVipCard::ShareVehicles(const TVipCard& card) {
    if (!MayRun(TCardOperation::ShareVehicles, card))
        return;
    TdlgVipCard_VehicleList dlg(this);
    dlg.SetCard(card.IsMulti == QLatin1String("Y"), card.VehicleList);
    if (ExecDialog(&dlg) != QDialog::Accepted)
        return;
    Finish(SetCardSharing(*dml->Connection, CardUser(), card.CardID, dlg.chkIsMulti->isChecked(),
                          dlg.memVehicleList->toPlainText()),
           false);
}

void TfrmVipCard::LimitShops(const TVipCard& card) {
    if (!MayRun(TCardOperation::LimitShops, card))
        return;
    TdlgDeptSelector dlg(this);
    dlg.setWindowTitle(QStringLiteral("限定门店"));
    dlg.MultiSelect = true;
    dlg.SetSelectedDeptIDs(card.LimitDept);
    dlg.LoadShops();
    if (ExecDialog(&dlg) != QDialog::Accepted)
        return;
    Finish(SetCardLimitDept(*dml->Connection, CardUser(), card.CardID, dlg.SelectedDeptIDs), false);
}
