#pragma once

#include "TfrmSettleBill_Edit.h"
#include "VipCardSettleBillPostings.h"

class QLineEdit;
class TdmlVipCardSettleBill_D;

// "消费卡结算": the editor of one card settle bill. It is the walk-in editor on a card bill data
// module: the vehicle and client come from the card typed or picked, the paid amount is read-only,
// the columns of the amount drawn from a stored-value card show only for such a card, and its
// postings draw from and give back to the card.
class TfrmVipCardSettleBill_Edit : public TfrmSettleBill_Edit {
    Q_OBJECT
public:
    explicit TfrmVipCardSettleBill_Edit(QWidget* owner = nullptr);

    void ApplyRights() override;
    void SetDataModule(TdmlBaseDataModule* dataModule) override;
    void ShowMessage(quint8 kind, const QString& text) override;
    void RecalcTotals() override;
    bool ShowsStyle(const QString& billStyle) const override;

    TdmlVipCardSettleBill_D* CardBill() const;
    void btnSelectVipCardClick();

    // The print menu of a card bill: 按小票格式打印 (report/项目卡消费.fr3 for an item card,
    // report/金额卡消费.fr3 otherwise) and 消费卡结算-A4三分页.
    void mnuXPDYClick();
    void mnuXFKJSClick();
    QAction* mnuXPDY = nullptr;
    QAction* mnuXFKJS = nullptr;

    // The window whose checks and texts the postings use: the card list runs this editor too.
    TCardWindow Window = TCardWindow::Editor;
    // The card picker (tests answer it): the picker's result text.
    std::function<QString(const QString& searchText)> AskCard;

    dbctrls::DBEdit* edtCardNumber = nullptr;
    QPushButton* btnSelectVipCard = nullptr;
    dbctrls::DBEdit* edtCardName = nullptr;
    dbctrls::DBEdit* edtCardType = nullptr;
    QLineEdit* edtCardInfo = nullptr;

protected:
    std::optional<TSettleBillHead> LoadBill() override;
    QString PaymentCheck(db::Connection& conn, const TSettleBillHead& bill, bool prePayment) override;
    TPaymentInfo AskForPayment(const TSettleBillHead& bill, bool prePayment) override;
    TPostingOutcome PostPayment(db::Connection& conn, const TSettleBillUser& user,
                                const TSettleBillHead& bill, bool prePayment) override;
    TPostingOutcome PostReversal(db::Connection& conn, const TSettleBillUser& user,
                                 const TSettleBillHead& bill, bool refund) override;
    TAuditWindow AuditWindow() const override { return TAuditWindow::CardWindow; }
    // The card bill's A4 sheet ("消费卡结算单").
    void frxReportA4BeforePrint(report::ReportEngine& engine) override;
    // 收款 (not 预收款) sends the consumption reminder.
    void AfterPayment(bool prePayment) override;

public:
    // The WeChat notice "消费提醒" to the follower of the bill's vehicle: the amount paid, the points
    // the bill earned, the payment's date and the shop that took it.
    void SendConsumptionReminder();

private:
    void BuildCardControls();
    // What the card receipts and the A4 sheet get before printing.
    void FillCardReceipt(report::ReportEngine& engine, bool itemCard);
    void frxReportXMKBeforePrint(report::ReportEngine& engine);
    void frxReportJEKBeforePrint(report::ReportEngine& engine);
    void frxReportXFKBeforePrint(report::ReportEngine& engine);
    // The card-paid columns show only for a stored-value card.
    void ShowCardColumns();
    // 消费情况: what the bill's card holds.
    void ShowCardInfo();
};

// Opens the editor modally on one card bill (mode 1 show, 2 edit, 3 new) and answers whether the bill
// was saved or posted while it was open.
bool EditVipCardSettleBill(const QString& rights, const QString& params, int mode, qint64 billId,
                           const TSettleBillBrowse& steps = {});
