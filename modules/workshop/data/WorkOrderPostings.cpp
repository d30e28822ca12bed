/*
 * Posts the completion of work orders and its cancellation, and answers the questions other
 * postings ask about a settle bill's follow-up orders and requisitions. ConfirmWorkOrder and
 * CancelWorkOrderCompletion first read the order head and check the refusal rules before
 * RunPosting. Inside the posting they update the order under a guard on its current IsCensor. The
 * new state then goes to the source line, either SettleService or RedeemOrder as sourceLineOf
 * picks by OrderSource. For settle-bill orders it also goes to the bill's Completed flag through
 * followLines. The work order's SettleBillItemID holds the line's ID for both sources.
 */
#include "WorkOrderPostings.h"

#include "Connection.h"
#include "DbError.h"
#include "LineQuantities.h"
#include "PublicUtils.h"
#include "Query.h"

using namespace workorder;

namespace {

// This is the refusal for an order that is already confirmed. It is also the error when the
// guarded confirm finds no row to change.
const QString kConfirmedTwice = QStringLiteral("该施工单已确认完工，不能重复确认！");
// This is the refusal for cancelling an order that is not confirmed. It is also the error when the
// guarded cancel changes no row.
const QString kNotComplete = QStringLiteral("该施工单未完工，不允许取消完工！");
const QString kNoOrder = QStringLiteral("施工单不存在，或已经被其他用户删除，请刷新数据后重试！");

// The table and key column of the source line of an order source; none for other sources.
struct SourceLine {
    QString table;
    QString key;
};
// Only the two named sources map to a line; any other source gets nullopt. Callers read nullopt as
// "nothing to flag", and lineRequisitioned reads it as already requisitioned.
std::optional<SourceLine> sourceLineOf(const QString& orderSource) {
    if (orderSource == kFromSettleBill)
        return SourceLine{QStringLiteral("SettleService"), QStringLiteral("BillItemID")};
    if (orderSource == kFromRedemption)
        return SourceLine{QStringLiteral("RedeemOrder"), QStringLiteral("RedeemOrderID")};
    return std::nullopt;
}

// Sets one flag of the source line; with unlessOrders, only when no work order of the same source
// that meets the condition remains for the line.
void setLineFlag(db::Connection& conn, int compId, const QString& orderSource, qint64 lineId,
                 const QString& flag, const QString& value, const QString& unlessOrders = {}) {
    const auto line = sourceLineOf(orderSource);
    if (!line)
        return;
    // Table, flag and key are put into the SQL as text, so flag must be a column of whichever
    // table the source selects.
    QString sql = QStringLiteral("UPDATE %1 SET %2 = :Value WHERE CompID = :CompID AND %3 = :LineID")
                      .arg(line->table, flag, line->key);
    // A null unlessOrders (the default) leaves the update unconditional. An empty but non-null
    // string, as UnmarkSourceDispatched passes, still adds the NOT EXISTS, with no extra
    // condition. The subquery matches orders on SettleBillItemID and OrderSource, so a
    // redemption's RedeemOrderID is compared against SettleBillItemID.
    if (!unlessOrders.isNull())
        sql += QStringLiteral(R"( AND NOT EXISTS (SELECT 1
                FROM WorkOrder w
                WHERE w.CompID = :CompID AND w.SettleBillItemID = :LineID AND w.OrderSource = :Source%1))")
                   .arg(unlessOrders);
    db::Query q(conn, sql);
    q.bind(QStringLiteral("Value"), value)
        .bind(QStringLiteral("CompID"), compId)
        .bind(QStringLiteral("LineID"), lineId);
    // Source is bound only when the subquery that names it is in the statement.
    if (!unlessOrders.isNull())
        q.bind(QStringLiteral("Source"), orderSource);
    q.exec();
}

// The settle bill's flag follows its service lines: 'Y' when none of them is open, 'N' when one is.
void followLines(db::Connection& conn, int compId, qint64 billId, const QString& billFlag,
                 const QString& lineFlag) {
    // A line is open when its flag is NULL or 'N', and one open line makes the bill 'N'. With line
    // flags Y, Y, NULL the bill gets 'N'; once the third line is 'Y' the bill gets 'Y'. A bill
    // with no service lines also gets 'Y'.
    const QString open = QStringLiteral(R"(EXISTS (SELECT 1
            FROM SettleService l
            WHERE l.CompID = :CompID AND l.BillID = :BillID AND COALESCE(l.%1, 'N') = 'N'))")
                             .arg(lineFlag);
    // The last condition skips the row when the flag already has the computed value, so an
    // unchanged bill is not written.
    db::Query q(conn, QStringLiteral(R"(UPDATE SettleBill SET %1 = CASE WHEN %2 THEN 'N' ELSE 'Y' END
        WHERE CompID = :CompID AND BillID = :BillID
            AND COALESCE(%1, 'N') <> CASE WHEN %2 THEN 'N' ELSE 'Y' END)")
                          .arg(billFlag, open));
    q.bind(QStringLiteral("CompID"), compId).bind(QStringLiteral("BillID"), billId).exec();
}

// The result is true when the order has no mapped source line. It is also true when the line row
// is missing, because the query then returns no row.
bool lineRequisitioned(db::Connection& conn, int compId, const TWorkOrderHead& order) {
    const auto line = sourceLineOf(order.OrderSource);
    if (!line)
        return true;
    db::Query q(conn, QStringLiteral(R"(SELECT 1
        FROM %1
        WHERE CompID = :CompID AND %2 = :LineID AND COALESCE(IsRequisitioned, 'N') <> 'Y')")
                          .arg(line->table, line->key));
    q.bind(QStringLiteral("CompID"), compId).bind(QStringLiteral("LineID"), order.SettleBillItemID);
    // An invalid scalar means no row has IsRequisitioned other than 'Y'.
    return !q.scalar().isValid();
}

// Changes the order's confirmation, guarded by the state it must have; no row changed means another
// desktop changed it first.
void guardedOrderUpdate(db::Connection& conn, int compId, const TWorkOrderHead& order, bool confirm,
                        const QString& user, const QDateTime& now, QStringList& errors) {
    // Confirm matches any IsCensor except 'Y' (NULL included); cancel matches only 'Y', and it
    // also clears Censor and CheckOutDate. The check and the change are one statement, so when two
    // desktops race, the second one updates no row.
    db::Query q(conn, confirm ? QStringLiteral(R"(UPDATE WorkOrder SET IsCensor = 'Y', Censor = :User,
            CheckOutDate = :Now, Updater = :User, UpdateTime = :Now
        WHERE CompID = :CompID AND OrderID = :OrderID AND COALESCE(IsCensor, 'N') <> 'Y')")
                              : QStringLiteral(R"(UPDATE WorkOrder SET IsCensor = 'N', Censor = '',
                                      CheckOutDate = NULL, Updater = :User, UpdateTime = :Now
                                  WHERE CompID = :CompID AND OrderID = :OrderID AND IsCensor = 'Y')"));
    q.bind(QStringLiteral("User"), user)
        .bind(QStringLiteral("Now"), now)
        .bind(QStringLiteral("CompID"), compId)
        .bind(QStringLiteral("OrderID"), order.OrderID);
    q.exec();
    // The count also differs from 1 when the order was deleted after it was read.
    if (q.numRowsAffected() != 1)
        errors.append(confirm ? kConfirmedTwice : kNotComplete);
}

} // namespace

// Sets IsDispatching to 'Y' with no condition. For a source with no line it does nothing.
void MarkSourceDispatched(db::Connection& conn, int compId, const QString& orderSource, qint64 lineId) {
    setLineFlag(conn, compId, orderSource, lineId, QStringLiteral("IsDispatching"), QStringLiteral("Y"));
}

// The flag goes back to 'N' only when no work order of this source still names the line. An order
// that has not yet been deleted keeps the flag 'Y'.
void UnmarkSourceDispatched(db::Connection& conn, int compId, const QString& orderSource, qint64 lineId) {
    setLineFlag(conn, compId, orderSource, lineId, QStringLiteral("IsDispatching"), QStringLiteral("N"),
                QStringLiteral(""));
}

// Any WorkOrder row with this SettleBillID counts, whatever its OrderSource; LIMIT 1 stops at the
// first row found.
bool BillHasWorkOrders(db::Connection& conn, int compId, qint64 billId) {
    return RecordExists(conn, QStringLiteral(R"(SELECT 1
            FROM WorkOrder
            WHERE CompID = :CompID AND SettleBillID = :BillID
            LIMIT 1)"),
                        {{QStringLiteral("CompID"), compId}, {QStringLiteral("BillID"), billId}});
}

// Requisitions must match both the bill and the line.
bool LineHasRequisitions(db::Connection& conn, int compId, qint64 billId, qint64 lineId) {
    return RecordExists(conn, QStringLiteral(R"(SELECT 1
            FROM StockOrder
            WHERE CompID = :CompID AND BillID = :BillID AND BillItemID = :LineID
            LIMIT 1)"),
                        {{QStringLiteral("CompID"), compId},
                         {QStringLiteral("BillID"), billId},
                         {QStringLiteral("LineID"), lineId}});
}

namespace {

// Whether a work order or requisition made from a settle bill stands that meets the condition over
// the line (LineID) and the bill (BillID) it names.
bool followUpStands(db::Connection& conn, int compId, const QString& condition, QVariantMap params) {
    // params is a copy, so adding CompID and Source leaves the caller's map unchanged.
    params.insert(QStringLiteral("CompID"), compId);
    params.insert(QStringLiteral("Source"), kFromSettleBill);
    // The UNION ALL gives work orders and requisitions one column shape, so the condition is
    // written once over f.LineID and f.BillID. Both branches keep only rows whose source is a
    // settle bill.
    return RecordExists(conn,
                        QStringLiteral(R"(SELECT 1
            FROM (SELECT SettleBillItemID AS LineID, SettleBillID AS BillID
                    FROM WorkOrder
                    WHERE CompID = :CompID AND OrderSource = :Source
                UNION ALL
                SELECT BillItemID, BillID
                    FROM StockOrder
                    WHERE CompID = :CompID AND OrderSource = :Source) f
            WHERE %1
            LIMIT 1)")
                            .arg(condition),
                        params);
}

} // namespace

TRuleOutcome SettleBillFollowUpRefusal(db::Connection& conn, int compId, qint64 billId) {
    // A follow-up counts when it names the bill, or when it names any of the bill's service lines
    // even with a different BillID.
    const bool stands =
        followUpStands(conn, compId, QStringLiteral(R"(f.BillID = :BillID OR f.LineID IN (SELECT BillItemID
                FROM SettleService
                WHERE CompID = :CompID AND BillID = :BillID))"),
                       {{QStringLiteral("BillID"), billId}});
    // The text stays empty when nothing stands.
    return TRuleOutcome::Refusal(
        stands ? QStringLiteral("该结算单已有派工单或领料单，请先删除它们，再删除结算单！") : QString());
}

// Only the line is tested here, not the bill.
TRuleOutcome SettleLineFollowUpRefusal(db::Connection& conn, int compId, qint64 lineId) {
    const bool stands = followUpStands(conn, compId, QStringLiteral("f.LineID = :LineID"),
                                       {{QStringLiteral("LineID"), lineId}});
    return TRuleOutcome::Refusal(
        stands ? QStringLiteral("该项目已有派工单或领料单，请先删除它们，再删除该项目！") : QString());
}

// When the bill does not exist, every value comes back empty.
TWorkOrderPrintValues LoadWorkOrderPrintValues(db::Connection& conn, int compId, qint64 settleBillId) {
    TWorkOrderPrintValues v;
    // The joins can give one row per receipt of the bill. Only the first row, the lowest OrderID,
    // is read, and receipts with the memo 结算退款 are left out. A bill with no receipt gives NULL pay
    // types, so Payment stays empty.
    db::Query q(conn, QStringLiteral(R"(SELECT b.ClientSource, p.PERSON_NAME, a.PayType1, a.PayNumber1,
            a.PayType2, a.PayNumber2, a.PayType3, a.PayNumber3
        FROM SettleBill b
        LEFT JOIN PERSON p ON p.CompID = b.CompID AND p.PERSON_ID = b.PersonID
        LEFT JOIN AccountOrderItem i ON i.CompID = b.CompID AND i.BillID = b.BillID
            AND i.BillType IN ('装饰结算', '消费结算') AND COALESCE(i.Memo, '') <> '结算退款'
        LEFT JOIN AccountOrder a ON a.CompID = i.CompID AND a.OrderID = i.OrderID
        WHERE b.CompID = :CompID AND b.BillID = :BillID
        ORDER BY a.OrderID)"));
    q.bind(QStringLiteral("CompID"), compId).bind(QStringLiteral("BillID"), settleBillId);
    q.exec();
    if (!q.next())
        return v;
    v.ClientSource = q.value(0).toString();
    v.Salesman = q.value(1).toString();
    // Slot i has its type in column 2+2i and its amount in column 3+2i; for i = 1 that is columns
    // 4 and 5. A slot with an empty type is skipped.
    for (int i = 0; i < 3; ++i) {
        const QString type = q.value(2 + 2 * i).toString();
        if (type.isEmpty())
            continue;
        // A type T with amount 120.5 gives "T:120.50". Two slots are joined with ';', giving
        // "T:100.00;U:20.50".
        const QString paid = QStringLiteral("%1:%2").arg(type).arg(q.value(3 + 2 * i).toDouble(), 0, 'f', 2);
        v.Payment = v.Payment.isEmpty() ? paid : v.Payment + QLatin1Char(';') + paid;
    }
    // Names come in line order and are joined with '+'. A line whose Service row is missing adds
    // an empty name, as in "a++b".
    db::Query names(conn, QStringLiteral(R"(SELECT s.ServiceName
        FROM SettleService l
        LEFT JOIN Service s ON s.CompID = l.CompID AND s.ServiceID = l.ServiceID
        WHERE l.CompID = :CompID AND l.BillID = :BillID
        ORDER BY l.BillItemID)"));
    names.bind(QStringLiteral("CompID"), compId).bind(QStringLiteral("BillID"), settleBillId);
    names.exec();
    QStringList services;
    while (names.next())
        services << names.value(0).toString();
    v.Services = services.join(QLatin1Char('+'));
    return v;
}

// The checks run in this order: already confirmed, then the work date, then the requisition. The
// requisition check needs a query and runs only when requisitionFirst is set and the order has a
// source.
TRuleOutcome ConfirmWorkOrderRefusal(db::Connection& conn, int compId, const TWorkOrderHead& order,
                                     bool requisitionFirst) {
    if (order.Confirmed())
        return TRuleOutcome::Refusal(kConfirmedTwice);
    if (const QString r = RequiredDateRefusal(order.WorkDate, QStringLiteral("施工日期")); !r.isEmpty())
        return TRuleOutcome::Refusal(r);
    if (requisitionFirst && order.HasSource() && !lineRequisitioned(conn, compId, order))
        return TRuleOutcome::Refusal(QStringLiteral("对应的项目没有领料，不允许确认完工！"));
    return {};
}

// Only the confirmation state is checked; cancelling has no date or requisition rule.
TRuleOutcome CancelCompletionRefusal(const TWorkOrderHead& order) {
    return TRuleOutcome::Refusal(order.Confirmed() ? QString() : kNotComplete);
}

std::optional<TWorkOrderHead> LoadWorkOrderHead(db::Connection& conn, int compId, qint64 orderId) {
    // IsCensor is wrapped in COALESCE, so a NULL state reads as 'N'.
    db::Query q(conn, QStringLiteral(R"(SELECT OrderID, OrderNumber, OrderSource, SettleBillID, BillNumber,
            SettleBillItemID, COALESCE(IsCensor, 'N'), WorkDate
        FROM WorkOrder
        WHERE CompID = :CompID AND OrderID = :OrderID)"));
    q.bind(QStringLiteral("CompID"), compId).bind(QStringLiteral("OrderID"), orderId);
    q.exec();
    if (!q.next())
        return std::nullopt;
    TWorkOrderHead h;
    h.OrderID = q.value(0).toLongLong();
    h.OrderNumber = q.value(1).toString();
    h.OrderSource = q.value(2).toString();
    h.SettleBillID = q.value(3).toLongLong();
    h.BillNumber = q.value(4).toString();
    h.SettleBillItemID = q.value(5).toLongLong();
    h.IsCensor = q.value(6).toString();
    h.WorkDate = q.value(7);
    return h;
}

// A worker counts as missing when PersonID is NULL or only spaces. A missing WorkService row shows
// the WorkServiceID in place of the name.
QStringList WorkOrderLinesWithoutWorker(db::Connection& conn, int compId, qint64 orderId) {
    db::Query q(conn, QStringLiteral(R"(SELECT COALESCE(s.ServiceName, l.WorkServiceID)
        FROM WorkOrderItem l
        LEFT JOIN WorkService s ON s.CompID = l.CompID AND s.ServiceID = l.WorkServiceID
        WHERE l.CompID = :CompID AND l.OrderID = :OrderID AND TRIM(COALESCE(l.PersonID, '')) = ''
        ORDER BY l.WorkServiceID, l.OrderItemID)"));
    q.bind(QStringLiteral("CompID"), compId).bind(QStringLiteral("OrderID"), orderId);
    q.exec();
    QStringList names;
    while (q.next())
        names << q.value(0).toString().trimmed();
    return names;
}

// The result is true only for a SystemParam row holding exactly 'Y'. With no row the scalar is
// invalid and converts to an empty string, which gives false.
bool IsRequisitionFirst(db::Connection& conn, int compId) {
    db::Query q(conn, QStringLiteral("SELECT Requisitioned FROM SystemParam WHERE CompID = :CompID"));
    q.bind(QStringLiteral("CompID"), compId);
    return q.scalar().toString() == QLatin1String("Y");
}

TPostingOutcome ConfirmWorkOrder(db::Connection& conn, const TSettleBillUser& user, qint64 orderId,
                                 bool requisitionFirst, QDateTime now) {
    std::optional<TWorkOrderHead> order;
    // The head is read under its own fail-safe, so a read failure returns with a general message
    // before the order number is known.
    const TPostingOutcome unread = PostingFailSafe(QStringLiteral("施工单确认失败！"), [&] {
        order = LoadWorkOrderHead(conn, user.CompID, orderId);
        return TPostingOutcome{};
    });
    if (!unread.Errors.isEmpty())
        return unread;
    // The order number is empty in the message when the order was not found.
    const QString failure =
        QStringLiteral("施工单【%1】确认失败！").arg(order ? order->OrderNumber : QString());
    // A missing order or a refused rule returns before RunPosting, so nothing is written.
    return PostingFailSafe(failure + QLatin1Char('\n'), [&]() -> TPostingOutcome {
        if (!order)
            return PostingRefused(kNoOrder);
        if (const TRuleOutcome r = ConfirmWorkOrderRefusal(conn, user.CompID, *order, requisitionFirst);
            !r.isNone())
            return PostingRefused(r.text);
        // The default now is invalid, so the time stamp comes from conn.serverNow().
        const QDateTime at = now.isValid() ? now : conn.serverNow();
        TPostingOutcome out =
            RunPosting(conn, failure, QStringLiteral("施工单【%1】确认完成！").arg(order->OrderNumber),
                       [&](QStringList& errors) {
                           // The line may have lost its requisition since the check above.
                           if (const TRuleOutcome r =
                                   ConfirmWorkOrderRefusal(conn, user.CompID, *order, requisitionFirst);
                               !r.isNone()) {
                               errors.append(r.text);
                               return;
                           }
                           // The quantity check runs before any write in the posting. It is given
                           // the WorkOrderItem lines of this order and their WorkNumber column.
                           if (const QString refusal = StoredQuantityRefusal(conn, user.CompID, orderId,
                                                                             {QStringLiteral("WorkOrderItem"),
                                                                              QStringLiteral("OrderID"),
                                                                              QStringLiteral("WorkNumber")});
                               !refusal.isEmpty()) {
                               errors.append(refusal);
                               return;
                           }
                           // The guarded update is the last place a racing confirm is caught;
                           // after an error, or for an order with no source, nothing more is
                           // written.
                           guardedOrderUpdate(conn, user.CompID, *order, true, user.UserName, at, errors);
                           if (!errors.isEmpty() || !order->HasSource())
                               return;
                           // The line's IsComplete is set to 'Y' with no condition. Then only a
                           // settle-bill order refreshes its bill's Completed flag, because a
                           // redemption has no bill.
                           setLineFlag(conn, user.CompID, order->OrderSource, order->SettleBillItemID,
                                       QStringLiteral("IsComplete"), QStringLiteral("Y"));
                           if (order->OrderSource == kFromSettleBill)
                               followLines(conn, user.CompID, order->SettleBillID,
                                           QStringLiteral("Completed"), QStringLiteral("IsComplete"));
                       });
        // The failure message keeps the order's header and then each error on its own line.
        if (!out.Done)
            out.Message = failure + QLatin1Char('\n') + out.Errors.join(QLatin1Char('\n'));
        return out;
    });
}

TPostingOutcome CancelWorkOrderCompletion(db::Connection& conn, const TSettleBillUser& user, qint64 orderId,
                                          QDateTime now) {
    std::optional<TWorkOrderHead> order;
    // As in ConfirmWorkOrder, the head is read first under its own fail-safe.
    const TPostingOutcome unread = PostingFailSafe(QStringLiteral("施工单取消完工失败！"), [&] {
        order = LoadWorkOrderHead(conn, user.CompID, orderId);
        return TPostingOutcome{};
    });
    if (!unread.Errors.isEmpty())
        return unread;
    const QString failure =
        QStringLiteral("施工单【%1】取消完工失败！").arg(order ? order->OrderNumber : QString());
    return PostingFailSafe(failure + QLatin1Char('\n'), [&]() -> TPostingOutcome {
        if (!order)
            return PostingRefused(kNoOrder);
        if (const TRuleOutcome r = CancelCompletionRefusal(*order); !r.isNone())
            return PostingRefused(r.text);
        const QDateTime at = now.isValid() ? now : conn.serverNow();
        TPostingOutcome out =
            RunPosting(conn, failure, QStringLiteral("施工单【%1】取消完工！").arg(order->OrderNumber),
                       [&](QStringList& errors) {
                           // There is no rule re-check here; the update's IsCensor = 'Y' guard
                           // does that job.
                           guardedOrderUpdate(conn, user.CompID, *order, false, user.UserName, at, errors);
                           if (!errors.isEmpty() || !order->HasSource())
                               return;
                           // The line goes back to 'N' only when no other confirmed order of this
                           // source remains on it; this order no longer counts, since it was set
                           // to 'N' just above. With two confirmed orders on one line, cancelling
                           // the first leaves the line 'Y', and cancelling the second sets it to
                           // 'N'.
                           setLineFlag(conn, user.CompID, order->OrderSource, order->SettleBillItemID,
                                       QStringLiteral("IsComplete"), QStringLiteral("N"),
                                       QStringLiteral(" AND COALESCE(w.IsCensor, 'N') = 'Y'"));
                           // The bill's Completed is recomputed, and it turns 'N' as soon as this
                           // line is open again.
                           if (order->OrderSource == kFromSettleBill)
                               followLines(conn, user.CompID, order->SettleBillID,
                                           QStringLiteral("Completed"), QStringLiteral("IsComplete"));
                       });
        if (!out.Done)
            out.Message = failure + QLatin1Char('\n') + out.Errors.join(QLatin1Char('\n'));
        return out;
    });
}
