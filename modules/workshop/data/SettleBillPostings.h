#pragma once

#include "PostingOutcome.h"
#include "TPaymentInfo.h"
#include "TStockShortage.h"
#include "UserRights.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <functional>
#include <optional>
#include <vector>

namespace db {
class Connection;
}

// The postings of walk-in settle bills: payment and pre-payment, refund and write-off, audit,
// reverse audit, suspension. Each is a plain function over the shared connection that runs as one
// database transaction: it reads the bill as the database holds it, writes its vouchers, ledger
// lines, stock documents and counters, and changes the bill's own columns as its last statement,
// guarded by the state the bill must have. When that guard finds the bill changed (a second desktop
// got there first) the whole posting is refused with the operation's failure text and nothing is
// written. Windows only ask, confirm and show the outcome's message.

// The user who posts, with the rights the windows compute (a manager holds every switch).
struct TSettleBillUser : TBillRights {
    int CompID = 0;
    QString UserName;
};

// --- Shared by the workshop's postings -------------------------------------------------------

// Inside a posting that has just issued the stock document's lines from the depot: when issuing
// beyond stock is forbidden (setting 20002), a line whose goods now stand below zero there adds the
// refusal "不允许超库存出库！" to errors. The database's stock rows are locked by the issue itself, so
// two desktops cannot both take the last pieces.
void RefuseOverStock(db::Connection& conn, int compId, qint64 stockOrderId, qint64 depotId,
                     QStringList& errors);

// A settle bill's header as the database holds it, with the values the postings need.
struct TSettleBillHead {
    qint64 BillID = 0;
    QString BillNumber;
    QDateTime BillDate;
    QString SellDeptID;
    qint64 DepotID = 0;
    QString BillStyle;
    QString SettleStyle;
    QString BillState;
    QString IsCensor;
    QString IsCancel;
    double TotalMoney = 0;
    double PaidMoney = 0;
    qint64 VehicleID = 0;
    QString VehicleNumber;
    qint64 ClientID = 0;
    QString PersonName; // the sales adviser's name
    QString PersonID;
    QDateTime PaidDate;
    QString SettleDeptName;
    // Card bills: the card, its kind, the part of PaidMoney drawn from a stored-value card and the
    // card type's points switch.
    qint64 VipCardID = 0;
    QString CardType;
    double JEKPaidMoney = 0;
    QString SCIntegral;
    int ServiceLines = 0;
    int GoodsLines = 0;
    int OtherLines = 0;

    bool Audited() const { return IsCensor == QLatin1String("Y"); }
    bool Cancelled() const { return IsCancel == QLatin1String("Y"); }
    bool IsCardBill() const;
    // The document type of its vouchers and stock documents: "装饰结算" or "消费结算".
    QString DocumentType() const;
};

// Which bills an operation accepts: walk-in bills, card bills, or both (the card workbench's
// audit, reverse audit and suspension).
enum class TBillFamily { WalkIn, Card, Any };

// The walk-in bill of the company; none when there is no such bill.
std::optional<TSettleBillHead> LoadSettleBillHead(db::Connection& conn, int compId, qint64 billId);
// The company's bill of that family, with its card's columns.
std::optional<TSettleBillHead> LoadSettleBillHead(db::Connection& conn, int compId, qint64 billId,
                                                  TBillFamily family);

// --- Payment and pre-payment -----------------------------------------------------------------

// The refusal of 收款 (prePayment false) or 预收款 before the receipt dialog; empty when allowed.
QString PaymentRefusal(const TSettleBillHead& bill, bool prePayment);
// The refusal of paying the bill for its stored lines; empty when they may be paid. A bill is paid
// with goods and extra-charge quantities above zero (LineQuantities.h), with no line's money below
// zero and each discount within 0 to 1 (SettleLineRules.h); the negative lines of a refund or
// write-off are its copies, written there. Asked before the receipt dialog and again inside the
// payment.
QString SettleBillLinesRefusal(db::Connection& conn, int compId, qint64 billId);
// Takes the money of the receipt dialog's answer: the voucher, its ledger lines, the stock issue
// of the goods not yet issued, and the bill's new state ("收讫" for cash, "入帐" on account) with
// its payer and dates. now is the server time of the posting (read from the server when invalid).
TPostingOutcome PaySettleBill(db::Connection& conn, const TSettleBillUser& user, qint64 billId,
                              const TPaymentInfo& payment, bool prePayment, QDateTime now = {});

// Goods the bill has still to issue that its depot does not hold enough of: the bill's demand
// against the stock on hand, by depot and goods. Empty when the stock covers the bill.
std::vector<TStockShortage> SettleBillStockShortages(db::Connection& conn, int compId, qint64 billId);
// The rows of a demand query (DepotID, InvCode, Demand; bound :CompID and :<idName>) that the
// depots' stock on hand does not cover, with the names of depot and goods.
std::vector<TStockShortage> StockShortages(db::Connection& conn, int compId, const QString& demand,
                                           const QString& idName, qint64 id);

// --- Refund and write-off --------------------------------------------------------------------

// The refusal of 退款 (both ways) before its dialog; empty when allowed.
QString ReversalRefusal(const TSettleBillUser& user, const TSettleBillHead& bill);
// A "预收款" voucher exists for the bill.
bool HasPrePayment(db::Connection& conn, int compId, qint64 billId);
// The bill's date and today lie in different calendar months.
bool IsCrossMonth(const QDate& billDate, const QDate& today);
// Pays back the money still taken for the bill (the pre-payments too with refundPrePayment), gives
// the issued goods back to stock with returnGoods, and returns the bill to "在制".
TPostingOutcome RefundSettleBill(db::Connection& conn, const TSettleBillUser& user, qint64 billId,
                                 bool refundPrePayment, bool returnGoods, QDateTime now = {});
// Writes the red bill with every amount negated, pays back all money taken, gives the issued goods
// back and marks the bill written off; the bill keeps its state.
TPostingOutcome WriteOffSettleBill(db::Connection& conn, const TSettleBillUser& user, qint64 billId,
                                   QDateTime now = {});

// --- Audit, reverse audit, suspension --------------------------------------------------------

// The refusals of 审核 differ between the walk-in editor and the card windows.
enum class TAuditWindow { WalkInEditor, CardWindow };
TPostingOutcome AuditSettleBill(db::Connection& conn, const TSettleBillUser& user, qint64 billId,
                                TAuditWindow window = TAuditWindow::WalkInEditor, QDateTime now = {});
TPostingOutcome ReverseAuditSettleBill(db::Connection& conn, const TSettleBillUser& user, qint64 billId);
TPostingOutcome SuspendSettleBill(db::Connection& conn, const TSettleBillUser& user, qint64 billId);
TPostingOutcome ResumeSettleBill(db::Connection& conn, const TSettleBillUser& user, qint64 billId);

// The refusal text of the audit question step (no right, audited, not paid); empty when allowed.
QString AuditRefusal(const TSettleBillUser& user, const TSettleBillHead& bill, TAuditWindow window);
QString ReverseAuditRefusal(const TSettleBillUser& user, const TSettleBillHead& bill);

// --- What a family of bills adds to these postings -----------------------------------------------

struct AccountOrderRow;
struct AccountOrderItemRow;

// What a posting hands the card step: the receipt kind of a payment ("预收款" or "应收收款"; empty
// for a reversal), the money a reversal paid back (cash and card part together; 0 for a payment)
// and the posting's server time.
struct TCardMovement {
    QString AccountType;
    double Reversed = 0;
    QDateTime Now;
};

// The walk-in postings above are these flows with the walk-in steps; the card postings
// (VipCardSettleBillPostings) run the same flows with the card's. Every hook runs inside the
// posting's transaction; a text added to errors refuses the posting and rolls it back.
struct TSettleBillSteps {
    TBillFamily Family = TBillFamily::WalkIn;
    QString Name; // in the messages: "该<Name>结算单，退款完成" ("装饰" or "消费")
    // The refusal of a payment: made on the bill before the posting and again inside it, after Lock.
    std::function<QString(db::Connection&, const TSettleBillHead&)> Refusal;
    // First inside every posting: locks what the checks read (the card) or refuses.
    std::function<void(db::Connection&, const TSettleBillHead&, QStringList&)> Lock;
    // The payment's voucher and item, before they are written.
    std::function<void(const TSettleBillHead&, AccountOrderRow&, AccountOrderItemRow&)> Voucher;
    // After the vouchers and goods: what the posting takes from or gives back to the card.
    std::function<void(db::Connection&, const TSettleBillHead&, const TCardMovement&, QStringList&)> Card;
};
TSettleBillSteps WalkInSteps();

TPostingOutcome PaySettleBillWith(db::Connection& conn, const TSettleBillUser& user, qint64 billId,
                                  const TPaymentInfo& payment, bool prePayment, QDateTime now,
                                  const TSettleBillSteps& steps);
TPostingOutcome RefundSettleBillWith(db::Connection& conn, const TSettleBillUser& user, qint64 billId,
                                     bool refundPrePayment, bool returnGoods, QDateTime now,
                                     const TSettleBillSteps& steps);
TPostingOutcome WriteOffSettleBillWith(db::Connection& conn, const TSettleBillUser& user, qint64 billId,
                                       QDateTime now, const TSettleBillSteps& steps);

// --- Bill information --------------------------------------------------------------------------

// After "修改单据信息": the ledger lines of the bill (same BillID and BillNumber) take the shops,
// depot, vehicle, client source, adviser and memo the saved header now has.
void RestampAccountMX(db::Connection& conn, int compId, qint64 billId);
