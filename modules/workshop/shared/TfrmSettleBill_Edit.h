#pragma once

#include "ClientDataSet.h"
#include "SettleBillPostings.h"
#include "TPaymentInfo.h"
#include "TfrmBaseBDOEdit.h"

#include <QVector>
#include <functional>
#include <optional>

class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class TdmlSettleBill_D;
class TdlgSuperStock;
class TNavDataLink;
class TVehicleLink;
struct TRegisteredVehicle;
namespace dbctrls {
class DBComboBox;
class DBDateEdit;
class DBEdit;
class DBMemo;
} // namespace dbctrls
namespace grid {
class DBGrid;
}
namespace report {
class ReportEngine;
}

// One bill of the list a bill editor was opened from: its key, and its style, which says the editor
// that shows it.
struct TListedSettleBill {
    qint64 BillID = 0;
    QString BillStyle;
};

// "消费结算": the editor of one walk-in settle bill with its service, goods and extra-charge lines,
// and the bill's posting buttons (收款, 预收款, 退款, 审核, 反审). The walk-in list embeds one on its
// own data module; other windows open a bill modally through EditSettleBill.
class TfrmSettleBill_Edit : public TfrmBaseBDOEdit {
    Q_OBJECT
public:
    explicit TfrmSettleBill_Edit(QWidget* owner = nullptr);
    ~TfrmSettleBill_Edit() override;

    void ApplyRights() override;
    void SetDataModule(TdmlBaseDataModule* dataModule) override;
    void UpdateButtons(TNavDataLink* link) override;

    // A bill opened on its own steps with 上一条/下一条 through the list it was opened from: the bills
    // of that list this editor shows, in the list's order. Without a list the two buttons are hidden;
    // an editor on a list's own data module (listed empty, never set) steps through its rows.
    void StepThrough(const QVector<TListedSettleBill>& listed);
    void btnPriorClick() override;
    void btnNextClick() override;
    // The bills of the editor's kind: walk-in bills here, card bills in the card editor.
    virtual bool ShowsStyle(const QString& billStyle) const;
    // The bill shown (0 when none).
    qint64 BillID() const;

    TPaymentInfo PaymentInfo;
    bool CanCheckOut = false;
    bool CanRPayMent = false;
    bool CanRCheckOut = false;
    bool CanSeeCost = false;
    bool ModifyInfoMode = false;
    bool Changed = false;
    bool RefundPrePayment = false;
    bool ReturnGoods = false;
    QString WriteOffBillNumber;
    QString PrintTitle, PrintFoot, LogoPath;

    TdmlSettleBill_D* SettleBill() const { return m_dm; }
    // The bill's shops: the visible ones (switch 10002), or the login shop for a non-manager.
    void LoadShopCombos();
    // Header totals from the three kinds of lines, while the header is being edited.
    virtual void RecalcTotals();
    // Stock shortage of the bill's goods not yet issued; true when there is none or the user
    // accepts it where over-stock is allowed.
    bool CheckStockShortage();

    void btnEditClick() override;
    void btnSaveClick() override;
    void btnCancelClick() override;
    void btnDeleteClick() override;
    void btnXGXXClick();
    void btnNewRowClick() override;
    void btnAddInvClick();
    void btnDeleteInvClick();
    void btnAddOtherClick();
    void btnDeleteOtherClick();
    // 扫描枪录入: shows the bar-code panel with the focus in its edit, or hides it.
    void btnBarCodeClick();
    // Enter in the bar-code edit: the scanned goods onto the bill and into the panel's labels.
    void edtBarCodeKeyPress();
    void SetBarCodeEntry(bool on);
    void btnPersonClick();
    void btnVehicleNumberClick();
    // The plate label's quick registration: the new vehicle and client into the bill, the plate's
    // look-up switched off while they are written.
    void TakeRegisteredVehicle(const TRegisteredVehicle& vehicle);
    // Fills the current service line (and further lines) from a picker's answer.
    void FillServices(const QString& resultJson);
    // Fills the current goods line (and further lines) from the goods picker's answer.
    void FillGoods(const QString& resultJson);

    // The postings; each shows its refusal, failure or completion text.
    void btnPaymentClick();
    void btnPayPartClick();
    void btnRPayMentClick();
    void btnCheckOutClick();
    void btnRCheckOutClick();

    // 派工 and 领料 of the current service line: a work order or requisition for it, or, when the
    // bill already has work orders (the line requisitions), the menu that also offers their history
    // (the work-order list, the requisition list, filtered by the bill number; the editor closes).
    // Read from the data module by field name, so that every settle-bill editor derived from this
    // one carries them.
    void btnDispatchingClick();
    void mnuWorkClick();
    void mnuWorkListClick();
    void btnLLClick();
    void mnuLLClick();
    void mnuLLlistClick();
    QMenu* mnuDispatching = nullptr;
    QAction* mnuWork = nullptr;
    QAction* mnuWorkList = nullptr;
    QMenu* mnuDispactRequisition = nullptr;
    QAction* mnuLL = nullptr;
    QAction* mnuLLlist = nullptr;
    // Seams of 派工 and 领料 (tests answer them): the menu shown under its button, and the editor
    // opened for the line (true: work order, false: requisition).
    std::function<void(QMenu* menu, QPushButton* button)> PopupMenu;
    std::function<void(bool workOrder)> OpenLineEditor;

    // 打印 and 预览 both open the print menu under the pressed button (PopupMenu answers it in tests).
    void btnPrintClick(QPushButton* button);
    // 按小票格式打印: the 58 mm receipt, laid out by the editor itself.
    void MenuItem1Click();
    // 消费结算-A4三分页: the A4 sheet of report/<caption>.fr3.
    void A421Click();
    QMenu* mnuPreview = nullptr;
    QAction* MenuItem1 = nullptr;
    QAction* A421 = nullptr;

    // Seams of the modal steps (tests answer them).
    std::function<TPaymentInfo(const QString&, bool, double, double)> AskPayment;
    // The over-stock dialog, filled (its answer: confirmed).
    std::function<bool(TdlgSuperStock& dialog)> AskOverStock;
    std::function<bool(bool hasGoods, bool hasPrePayment, bool crossMonth, bool* refund, bool* prePayment,
                       bool* goods)>
        AskReversal;

    QPushButton* btnPayment = nullptr;
    QPushButton* btnPayPart = nullptr;
    QPushButton* btnRPayMent = nullptr;
    QPushButton* btnCheckOut = nullptr;
    QPushButton* btnRCheckOut = nullptr;
    QPushButton* btnXGXX = nullptr;
    QPushButton* btnAddInv = nullptr;
    QPushButton* btnDeleteInv = nullptr;
    QPushButton* btnAddOther = nullptr;
    QPushButton* btnDeleteOther = nullptr;
    QPushButton* btnPerson = nullptr;
    QPushButton* btnVehicleNumber = nullptr;
    QPushButton* btnDispatching = nullptr;
    QPushButton* btnLL = nullptr;
    dbctrls::DBEdit* edtBillNumber = nullptr;
    dbctrls::DBDateEdit* edtBillDate = nullptr;
    dbctrls::DBDateEdit* datPaidDate = nullptr;
    dbctrls::DBComboBox* cbxSellDeptID = nullptr;
    dbctrls::DBComboBox* cbxSettleDeptID = nullptr;
    dbctrls::DBEdit* edtPersonName = nullptr;
    dbctrls::DBComboBox* chkBillStyle = nullptr;
    QLabel* lblVehicleNumber = nullptr;
    TVehicleLink* lnkVehicleNumber = nullptr;
    dbctrls::DBEdit* edtVehicleNumber = nullptr;
    dbctrls::DBEdit* edtVehicleBrand = nullptr;
    dbctrls::DBEdit* edtVehicleStyle = nullptr;
    dbctrls::DBEdit* edtClientName = nullptr;
    dbctrls::DBEdit* edtMobilePhone = nullptr;
    dbctrls::DBComboBox* cbxClientSource = nullptr;
    dbctrls::DBEdit* edtTotalMoney = nullptr;
    dbctrls::DBEdit* edtPaidMoney = nullptr;
    QLabel* lblCost = nullptr;
    dbctrls::DBEdit* edtTotalCost = nullptr;
    dbctrls::DBMemo* memMemo = nullptr;
    QLabel* lblBillState = nullptr;
    QLabel* chkCancel = nullptr;
    QWidget* pagInv = nullptr;
    QPushButton* btnBarCode = nullptr;
    QWidget* pnlBarCode = nullptr;
    QLineEdit* edtBarCode = nullptr;
    QLabel* lblInvCode = nullptr;
    QLabel* lblInvName = nullptr;
    QLabel* lblInvUnit = nullptr;
    QLabel* lblInvPrice = nullptr;
    QLabel* lblStockAmount = nullptr;
    QPushButton* btnCloseCodeBar = nullptr;
    QWidget* pagOther = nullptr;
    grid::DBGrid* grdInv = nullptr;
    grid::DBGrid* grdOther = nullptr;
    QList<dbctrls::DBEdit*> FooterEdits;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // What the card editor does differently: the bills it opens, the checks and receipt dialog of
    // its payments, and its postings.
    virtual std::optional<TSettleBillHead> LoadBill();
    virtual QString PaymentCheck(db::Connection& conn, const TSettleBillHead& bill, bool prePayment);
    virtual TPaymentInfo AskForPayment(const TSettleBillHead& bill, bool prePayment);
    virtual TPostingOutcome PostPayment(db::Connection& conn, const TSettleBillUser& user,
                                        const TSettleBillHead& bill, bool prePayment);
    virtual TPostingOutcome PostReversal(db::Connection& conn, const TSettleBillUser& user,
                                         const TSettleBillHead& bill, bool refund);
    virtual TAuditWindow AuditWindow() const { return TAuditWindow::WalkInEditor; }
    // After a payment was posted, its message shown and the bill reloaded.
    virtual void AfterPayment(bool prePayment) { Q_UNUSED(prePayment); }
    bool HeaderOpen() const;
    // The settle types the grids' SettleType lists offer: builtIn, then the company's further types.
    void SetSettleTypes(std::initializer_list<grid::DBGrid*> grids, const QStringList& builtIn);
    void Report(const TPostingOutcome& outcome);
    // Loads the template of an A4 entry (its caption names the file); false after saying why not.
    bool LoadPrintTemplate(report::ReportEngine& engine, const QString& name, const QString& caption);
    // The bill for a template: the header as dbMasterData (and its fields as variables), the service
    // lines as dsDetail, the goods lines as dsInv.
    void BindBillData(report::ReportEngine& engine);
    // What the printouts' named objects get before printing.
    void frxReportBeforePrint(report::ReportEngine& engine);
    virtual void frxReportA4BeforePrint(report::ReportEngine& engine);
    // The A4 sheet of the template the entry's caption names, filled by frxReportA4BeforePrint.
    void PrintA4Sheet(const QString& caption);

private:
    void BuildControls();
    void BuildHeaderPanel(db::DataSource* src);
    void BuildBillFields(db::DataSource* src);
    void LayBillFields();
    void BuildServicePage();
    QWidget* AddLinesPage(const char* name, const QString& title, grid::DBGrid* lines, QPushButton** add,
                          QPushButton** del, const char* addName, const char* delName, const QString& addText,
                          const QString& delText);
    void BuildGoodsPage();
    void BuildOtherPage();
    void BuildFooterPanel(db::DataSource* src);
    void BindLineButtons();
    void BuildBarCodePanel();
    // 派工 (workOrder) or 领料 on the current service line: with none written yet straight to a new one,
    // else the menu of a new one or the history.
    void LineDocumentsClick(bool workOrder);
    // A line's menu under its button (PopupMenu answers it in tests).
    void PopupLineMenu(QMenu* menu, QPushButton* button);
    // A new work order (or requisition) for the current service line.
    void NewLineDocument(bool workOrder);
    // The list of the bill's work orders or requisitions (the function's number), in place of the editor.
    void OpenLineHistory(int functionId);
    void LineAfterPost(db::ClientDataSet& lines);
    // After a posting: the bill as the database now holds it.
    void ReloadBill();
    // Opens the bill by its key, with its lines, and sets the toolbar for it.
    void ShowBill(qint64 billId);
    // The bill step places away from the shown one among the listed bills of this editor's kind
    // (0 when there is none).
    qint64 ListedNeighbour(int step) const;
    void StepListed(int step);
    void Pay(bool prePayment);

    TdmlSettleBill_D* m_dm = nullptr;
    db::ClientDataSet::Event m_savedAfterPost[3];
    QVector<TListedSettleBill> m_listed;
};

// What an editor opened on one bill steps through: the bills of the list it was opened from (none:
// 上一条/下一条 hidden), and where it tells the bill it showed last (when set).
struct TSettleBillBrowse {
    QVector<TListedSettleBill> Listed;
    qint64* Shown = nullptr;
};

// Opens the editor modally on one walk-in bill (mode 1 show, 2 edit, 3 new) and answers whether the
// bill was saved or posted while it was open.
bool EditSettleBill(const QString& rights, const QString& params, int mode, qint64 billId,
                    const TSettleBillBrowse& steps = {});
// The opening every settle-bill editor shares: rights and parameters, the data module makeModule
// gives (owned by the editor), the bill or a new one, the list to step through, the modal run. Frees
// the editor.
bool RunSettleBillEditor(TfrmSettleBill_Edit* editor, const QString& rights, const QString& params, int mode,
                         qint64 billId,
                         const std::function<TdmlSettleBill_D*(TfrmSettleBill_Edit*)>& makeModule,
                         const TSettleBillBrowse& steps = {});
