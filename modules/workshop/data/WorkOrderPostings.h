#pragma once

#include "SettleBillPostings.h"
#include "TRuleOutcome.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <optional>

namespace db {
class Connection;
}

// Work orders and material requisitions carry one service line of a source document through the
// workshop: a settle bill's service line (source "结算单", SettleService) or a redeemed service of a
// points redemption ("积分兑换", RedeemOrder). The flags they keep on that line (dispatched,
// complete, requisitioned, and the bill's Completed and Requisitioned) change in the same database
// transaction as the save, delete, completion or issue that causes them, so a failure leaves the
// order and its source line as they were.
namespace workorder {

// OrderSource
inline const QString kFromSettleBill = QStringLiteral("结算单");
inline const QString kFromRedemption = QStringLiteral("积分兑换");
inline const QString kDirect = QStringLiteral("直接维护");

// Counters and number prefixes
inline const QString kOrderCounter = QStringLiteral("WorkOrder");
inline const QString kOrderLineCounter = QStringLiteral("WorkOrderItem");
inline const QString kOrderPrefix = QStringLiteral("SG-");

} // namespace workorder

// The service line of a source document that a new work order or requisition is made for: the
// document (settle bill or points redemption), the line, and what the new order takes over from them.
struct TSourceLine {
    QString OrderSource; // workorder::kFromSettleBill or workorder::kFromRedemption
    qint64 BillID = 0;
    qint64 BillItemID = 0;
    QString BillNumber;
    QDateTime BillDate;
    QString VehicleNumber;
    QString DeptID; // the selling shop
    QString DeptName;
    QString PersonID; // the sales adviser
    QString PersonName;
    QString ServiceID;
    QString ServiceName;
    QString ClientSource; // work orders only
};

// --- Flags of the source line ----------------------------------------------------------------

// A work order for the line was saved: its IsDispatching becomes 'Y'. Sources other than a settle
// bill or a redemption touch nothing.
void MarkSourceDispatched(db::Connection& conn, int compId, const QString& orderSource, qint64 lineId);
// A work order for the line was deleted: IsDispatching returns to 'N' when no work order of the same
// source remains for it.
void UnmarkSourceDispatched(db::Connection& conn, int compId, const QString& orderSource, qint64 lineId);

// The settle bill has a work order (派工 then offers the history), and the service line has a
// requisition (领料 likewise).
bool BillHasWorkOrders(db::Connection& conn, int compId, qint64 billId);
bool LineHasRequisitions(db::Connection& conn, int compId, qint64 billId, qint64 lineId);

// A settle bill in work is not deleted while a work order or requisition made from it or from one of
// its service lines stands, nor a service line while one made from that line stands (the database
// refuses both too, as rows in use): the refusal in words, or none.
TRuleOutcome SettleBillFollowUpRefusal(db::Connection& conn, int compId, qint64 billId);
TRuleOutcome SettleLineFollowUpRefusal(db::Connection& conn, int compId, qint64 lineId);

// What a work order's print shows of its source settle bill: the client source, the sales adviser,
// the payments of its receipt vouchers ("现金:100.00;微信:20.00", refunds left out) and its service
// names joined with "+". Empty for an order without a settle bill.
struct TWorkOrderPrintValues {
    QString ClientSource;
    QString Salesman;
    QString Payment;
    QString Services;
};
TWorkOrderPrintValues LoadWorkOrderPrintValues(db::Connection& conn, int compId, qint64 settleBillId);

// --- Completion --------------------------------------------------------------------------------

// A work order's header as the database holds it.
struct TWorkOrderHead {
    qint64 OrderID = 0;
    QString OrderNumber;
    QString OrderSource;
    qint64 SettleBillID = 0;
    QString BillNumber;
    qint64 SettleBillItemID = 0;
    QString IsCensor;
    QVariant WorkDate; // as stored

    bool Confirmed() const { return IsCensor == QLatin1String("Y"); }
    bool HasSource() const { return !BillNumber.trimmed().isEmpty(); }
};
std::optional<TWorkOrderHead> LoadWorkOrderHead(db::Connection& conn, int compId, qint64 orderId);

// May the order be confirmed complete: not confirmed yet and, with requisitionFirst, the source line
// of its own source kind requisitioned (orders entered directly always count as requisitioned)? The
// refusal, or none; the posting asks the same again.
TRuleOutcome ConfirmWorkOrderRefusal(db::Connection& conn, int compId, const TWorkOrderHead& order,
                                     bool requisitionFirst);
// May the order's completion be cancelled: it is confirmed? The refusal, or none.
TRuleOutcome CancelCompletionRefusal(const TWorkOrderHead& order);

// Work items of the order's lines that name no worker, in line order (the question before a
// confirmation lists them).
QStringList WorkOrderLinesWithoutWorker(db::Connection& conn, int compId, qint64 orderId);

// 确认完工: the order becomes confirmed with the user and the time, and its source line complete (the
// bill too when every service line is complete). With requisitionFirst (company setting 20012
// "Requisitioned") an order whose source line has not been requisitioned is refused; the line
// checked is the one of the order's own source.
TPostingOutcome ConfirmWorkOrder(db::Connection& conn, const TSettleBillUser& user, qint64 orderId,
                                 bool requisitionFirst, QDateTime now = {});
// 取消完工: the order is open again; its source line stays complete while another confirmed order
// of the same source covers it, and the bill is no longer complete when a line is not.
TPostingOutcome CancelWorkOrderCompletion(db::Connection& conn, const TSettleBillUser& user, qint64 orderId,
                                          QDateTime now = {});
// Company setting 20012: a work order may be confirmed only once its line was requisitioned.
bool IsRequisitionFirst(db::Connection& conn, int compId);
