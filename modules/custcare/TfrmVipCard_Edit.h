#pragma once

#include "CardPrinting.h"
#include "TPaymentInfo.h"
#include "TfrmBaseDialog.h"
#include "VipCardPayments.h"
#include "VipCardRules.h"

#include <QVector>
#include <functional>

class QBoxLayout;
class QButtonGroup;
class QCheckBox;
class QComboBox;
namespace db {
class ClientDataSet;
class Field;
} // namespace db
namespace dbctrls {
class DateBox;
class NumberBox;
} // namespace dbctrls
namespace grid {
class DBGrid;
}
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;
class TDictLink;
class TVehicleLink;
struct TRegisteredVehicle;

// The card editor "会员发卡": a card issued from a card type, its vehicle, salesperson, amounts and
// items; saving, deleting, taking the money (收款, through the workshop's receipt dialog) and paying
// it back (退款). The footer's card operations are run by the card list (OperationRequested with
// the row menu's codes). The editor only asks, collects and shows: every write is a card posting.
class TfrmVipCard_Edit : public TfrmBaseDialog {
    Q_OBJECT
public:
    explicit TfrmVipCard_Edit(QWidget* owner = nullptr);

    // Who works in the editor and the company settings it runs with (set by the card list).
    TCardUser User;
    TCardPaymentSettings Settings;
    bool SalerRequired = false;
    // Shown for viewing only: no new, edit, delete, payment or refund.
    bool ViewOnly = false;
    // The print right of the card list, and the company's print settings.
    bool CanPrint = true;
    TCardPrintSettings PrintSettings;

    // 0 browsing, 1 a new card, 3 editing.
    int EditMode = 0;
    TVipCard Card;
    QVector<TVipCardItem> Items;

    // Shows the company's card; false when it does not exist.
    bool LoadCard(qint64 cardId);
    // A new card of the card type typeId (its items copied); false when the type is not offered.
    bool NewCard(const QString& typeId);

    void btnNewClick();
    void btnEditClick();
    void btnDeleteClick();
    void btnSaveClick();
    void btnCancelClick();
    void btnPaymentClick();
    void btnRPaymentClick();
    void btnNewRowClick();
    void btnDeleteRowClick();
    void btnVehicleNumberClick();
    // The plate label's quick registration: the new vehicle and client on the card, without the
    // plate's look-up.
    void TakeRegisteredVehicle(const TRegisteredVehicle& vehicle);
    void btnBusinessManClick();
    // 打印 and 预览 both open the print menu under the pressed button; each entry previews the template
    // its caption names ("会员发卡-A4三分页", "会员发卡(小票)") over the card and its items.
    void btnPrintClick(QPushButton* button);
    void MenuItem1Click(const QString& caption);
    // After a cash payment: the WeChat notice "办卡提醒" to the follower of the card's vehicle.
    void SendIssueNotice();
    // Writes the chosen sales items (a picker's answer) into the current item and appended ones.
    // The items a picker chose: into the current line first (intoCurrentLine: its code was
    // double-clicked), the others into new lines.
    void FillServices(const QString& resultJson, bool intoCurrentLine);

    // Seams of the modal steps (tests answer them): the card-type choice, the receipt dialog
    // (style, amount due, amount received) and the sales-item picker.
    std::function<QString()> AskCardType;
    std::function<TPaymentInfo(const QString&, double, double)> AskPayment;
    std::function<QString()> AskServices;

    QLabel* lblStamp = nullptr;
    QLabel* lblVehicleNumber = nullptr;
    TVehicleLink* lnkVehicleNumber = nullptr;
    // 发票类型: the dictionary link of its label; the list refills when it drops down.
    QLabel* lblInvoiceType = nullptr;
    TDictLink* lnkInvoiceType = nullptr;
    QLabel* lblCardState = nullptr;
    QLineEdit* edtCardNumber = nullptr;
    QLineEdit* edtCardName = nullptr;
    QButtonGroup* grpCardType = nullptr;
    QButtonGroup* grpCardStyle = nullptr;
    QCheckBox* chkActivation = nullptr;
    QLineEdit* edtVehicleNumber = nullptr;
    QPushButton* btnVehicleNumber = nullptr;
    QLineEdit* edtVehicleBrand = nullptr;
    QLineEdit* edtVehicleStyle = nullptr;
    QLineEdit* edtClientName = nullptr;
    QLineEdit* edtMobilePhone = nullptr;
    QLineEdit* edtPersonName = nullptr;
    QPushButton* btnBusinessMan = nullptr;
    dbctrls::DateBox* datCardDate = nullptr;
    dbctrls::NumberBox* edtTotalSum = nullptr;
    dbctrls::NumberBox* edtCardSum = nullptr;
    dbctrls::NumberBox* edtCardAgio = nullptr;
    dbctrls::NumberBox* edtBonus = nullptr;
    QLineEdit* edtActivationDate = nullptr;
    QComboBox* cbxInvoiceType = nullptr;
    QLineEdit* edtInvoiceNumber = nullptr;
    dbctrls::DateBox* datEndDate = nullptr;
    QPlainTextEdit* memMemo = nullptr;
    QLabel* lblBalanceSum = nullptr;
    QLabel* lblRemainBlanceSum = nullptr;
    QLabel* lblDeptName = nullptr;
    QLabel* lblAccounter = nullptr;
    QLabel* lblCreator = nullptr;
    // The items as the clerk types them, over an in-memory data set that the save reads back.
    db::ClientDataSet* cdsItems = nullptr;
    grid::DBGrid* grdDetail = nullptr;

    QPushButton* btnNew = nullptr;
    QPushButton* btnEdit = nullptr;
    QPushButton* btnDelete = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnPayment = nullptr;
    QPushButton* btnRPayment = nullptr;
    QPushButton* btnPrint = nullptr;
    QPushButton* btnPreview = nullptr;
    QMenu* mnuPrint = nullptr;
    // The print menu under its button (tests answer it).
    std::function<void(QMenu* menu, QPushButton* button)> PopupMenu;
    QPushButton* btnNewRow = nullptr;
    QPushButton* btnDeleteRow = nullptr;
    // Footer operations, by their row-menu code.
    QPushButton* btnStop = nullptr;
    QList<QPushButton*> OperationButtons;

signals:
    // A footer operation (the row menu's code) on the card shown; the list runs it.
    void OperationRequested(int code);
    // A card was saved, paid, refunded or deleted.
    void CardChanged();

protected:
    virtual int ExecDialog(QDialog* dialog);
    void reject() override;

private:
    QPushButton* AddButton(QBoxLayout* layout, const QString& text, const char* name);
    void BuildToolbar(QVBoxLayout* body);
    void BuildCardPanel(QVBoxLayout* body);
    void LayCardGrid(QVBoxLayout* body, QWidget* cardTypes, QWidget* cardStyles);
    void BuildItemsPage(QVBoxLayout* body);
    void BuildFooter(QVBoxLayout* body);
    void ConnectButtons();
    void ConnectFieldRules();
    void ApplyRights() override;
    void ShowCard();
    void ShowItems();
    // Items as the grid holds them, its open cell written first; false when a cell holds a text its
    // column cannot take, refused in words with the cell left open on it.
    bool ReadItems();
    // The item of the grid's current row: Items' own with what the row shows.
    TVipCardItem RowItem() const;
    void ShowRowItem(const TVipCardItem& item);
    void ReadCard();
    void ItemChanged(db::Field* field);
    bool Confirmed(const QString& refusal);
    QString AskType();
    bool showing_ = false;
    bool showingItems_ = false;
    qint64 lastCardId_ = 0;
};
