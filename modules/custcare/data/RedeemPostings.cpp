/*
 * Posts points redemptions: redeeming an order, reversing it, charging it off with a negated copy,
 * and auditing or un-auditing it. Redeeming issues the order's goods, spends its card's points and
 * marks it on account. Each posting runs inside RunPosting with an error list, and the steps
 * append refusal texts to that list without stopping the steps after them; a vanished order or a
 * changed line count throws. guardedUpdate is the last step and changes the header only while it
 * still has the state that was checked, so a concurrent change by another desktop becomes a
 * refusal. Goods go out and come back through stock documents whose IndentNumber is a redemption
 * number, which is how issuedLines finds them again.
 */
#include "RedeemPostings.h"

#include "Connection.h"
#include "DbError.h"
#include "IntegralUtils.h"
#include "LineQuantities.h"
#include "PublicUtils.h"
#include "Query.h"
#include "StateWords.h"
#include "StockUtils.h"

#include <QHash>
#include <QVariantMap>

namespace {

const QString kNoRedemption = QStringLiteral("兑换单不存在，或已经被其他用户删除，请刷新数据后重试！");
const QString kRedemptionChanged = QStringLiteral("该兑换单已经被其他用户修改，请刷新数据后重试！");
const QString kNoCard = QStringLiteral("该卡不存在，无法进行兑换！");
const QString kTooFewPoints = QStringLiteral("剩余积分不足，不允许兑换！");
const QString kChargeOffMemo = QStringLiteral("冲销单据");
// Tolerance for comparing point amounts held as doubles: an amount 1e-12 over the balance still
// counts as enough.
constexpr double kEpsilon = 1e-9;

// A blank or NULL flag reads as "N", which matches the COALESCE(..., 'N') used in the SQL guards.
QString flag(const QVariant& v) {
    const QString s = v.toString().trimmed();
    return s.isEmpty() ? QStringLiteral("N") : s;
}

// The head inside a posting: refused when it is gone.
TRedemptionHead headOf(db::Connection& conn, int compId, qint64 orderId) {
    const auto head = LoadRedemptionHead(conn, compId, orderId);
    if (!head)
        throw db::Error(kNoRedemption);
    return *head;
}

// The last statement of a posting: the redemption's own change, guarded by the state it must have.
// No row changed: another desktop changed it first; the refusal the redemption as it now stands
// gives, else the changed text.
void guardedUpdate(db::Connection& conn, const TCardUser& user, qint64 orderId, const QString& set,
                   const QString& guard, const QVariantMap& params,
                   const std::function<QString(const TRedemptionHead&)>& reason, QStringList& errors) {
    // set and guard are spliced into the text, so their placeholders must come in params. Company,
    // order, redemption type and updater are bound here, and params are bound after them.
    db::Query q(conn,
                QStringLiteral(R"(UPDATE IntegralOrder SET %1, Updater = :Updater, UpdateTime = :UpdateTime
                    WHERE CompID = :CompID AND OrderID = :OrderID AND OrderType = :Type AND %2)")
                    .arg(set, guard));
    q.bind(QStringLiteral("CompID"), user.CompID)
        .bind(QStringLiteral("OrderID"), orderId)
        .bind(QStringLiteral("Type"), kRedemptionType)
        .bind(QStringLiteral("Updater"), user.UserName);
    q.bindAll(params);
    // A caller that passes its own posting time keeps UpdateTime equal to it; otherwise the
    // server's clock is used.
    if (!params.contains(QStringLiteral("UpdateTime")))
        q.bind(QStringLiteral("UpdateTime"), conn.serverNow());
    q.exec();
    // One changed row means the guard held. With zero rows the order is reloaded and reason
    // explains its present state. An order that is gone gives the not-found text, and an empty
    // reason gives the generic changed text. For example, auditing an order that another user
    // audited a moment before fails the IsCensor guard, and the reload gives the already-audited
    // text.
    if (q.numRowsAffected() == 1)
        return;
    const auto now = LoadRedemptionHead(conn, user.CompID, orderId);
    const QString text = now ? reason(*now) : kNoRedemption;
    errors.append(text.isEmpty() ? kRedemptionChanged : text);
}

// The card's points spent (negative: given back); spending never takes them below zero.
void movePoints(db::Connection& conn, const TCardUser& user, qint64 cardId, double spent,
                QStringList& errors) {
    // Spending adds to RedeemIntegral and takes the same amount from RemainIntegral; a negative
    // amount does the reverse, as reversal and charge-off use it. COALESCE treats a NULL balance
    // as 0.
    QString sql = QStringLiteral(R"(UPDATE VipCard SET RedeemIntegral = COALESCE(RedeemIntegral, 0) + :Spent,
                RemainIntegral = COALESCE(RemainIntegral, 0) - :Spent
            WHERE CompID = :CompID AND CardID = :CardID)");
    // Only spending gets the floor, so giving points back is never refused for the balance. The
    // floor is -kEpsilon so a spend that exactly empties the card passes despite rounding. With 50
    // remaining, spending 50 leaves 0 and passes; spending 50.5 leaves -0.5 and changes no row.
    if (spent > 0)
        sql += QStringLiteral(" AND COALESCE(RemainIntegral, 0) - :Spent >= :Floor");
    db::Query q(conn, sql);
    q.bind(QStringLiteral("Spent"), spent)
        .bind(QStringLiteral("CompID"), user.CompID)
        .bind(QStringLiteral("CardID"), cardId);
    if (spent > 0)
        q.bind(QStringLiteral("Floor"), -kEpsilon);
    q.exec();
    // No changed row means either the card is missing or, when spending, the floor failed. The
    // existence check picks which text to report.
    if (q.numRowsAffected() == 1)
        return;
    const bool exists = RecordExists(
        conn, QStringLiteral("SELECT 1 FROM VipCard WHERE CompID = :CompID AND CardID = :CardID"),
        {{QStringLiteral("CompID"), user.CompID}, {QStringLiteral("CardID"), cardId}});
    errors.append(exists ? kTooFewPoints : kNoCard);
}

// The stock document's header, its sums from its lines.
void insertStockHead(db::Connection& conn, const TCardUser& user, const TRedemptionHead& head,
                     qint64 stockOrderId, const QString& stockNumber, const QDateTime& date,
                     const QString& indentNumber, const QDateTime& now) {
    // Sums the lines already inserted under this document, so the lines must be written before the
    // header. The one total fills the no-tax, tax, total and settle sums.
    db::Query sum(conn, QStringLiteral(R"(SELECT SUM(CKNoTaxTotalSum)
                      FROM StockOrderItem
                      WHERE CompID = :CompID AND StockOrderID = :StockOrderID)"));
    sum.bind(QStringLiteral("CompID"), user.CompID).bind(QStringLiteral("StockOrderID"), stockOrderId);
    const double total = NumberOf(sum.scalar());
    InsertStockOrder(conn, {.CompID = user.CompID,
                            .StockOrderID = stockOrderId,
                            .StockOrderNumber = stockNumber,
                            .StockOrderDate = date,
                            .DeptID = head.DeptID,
                            .DepotID = head.DepotID,
                            .StockOrderType = kRedemptionType,
                            .Style = QStringLiteral(" "),
                            .State = billstate::kOnAccount,
                            .ClientID = head.ClientID,
                            .IndentNumber = indentNumber,
                            .NoTaxTotalSum = total,
                            .TaxTotalSum = total,
                            .TotalSum = total,
                            .SettleDate = DayOf(now),
                            .SettleSum = total,
                            .Returned = QStringLiteral("N"),
                            .BusinessMan = head.PersonName,
                            .OrderSource = kRedemptionType,
                            .Creator = user.UserName,
                            .CreateTime = now});
}

// Issues the goods lines not issued yet at the depot's current cost; all goods lines end issued.
void issueGoods(db::Connection& conn, const TCardUser& user, const TRedemptionHead& head,
                const QDateTime& now, QStringList& errors) {
    // Selects the goods lines ('I') not yet stocked out, with their goods' cost object and the
    // depot's actual cost. The inner join needs an Inventory row for the goods code. The LEFT JOIN
    // to StockSum gives a cost of 0 when the depot has no stock row for the goods.
    db::Query lines(
        conn,
        QStringLiteral(R"(SELECT r.RedeemOrderID, r.GoodsID, r.GoodsUnit, r.Amount, r.Memo, i.CostObject,
                COALESCE(s.ActualCost, 0)
            FROM RedeemOrder r
            JOIN Inventory i ON i.CompID = r.CompID AND i.InvCode = r.GoodsID
            LEFT JOIN StockSum s ON s.CompID = r.CompID AND s.DepotID = :DepotID AND s.InvCode = r.GoodsID
            WHERE r.CompID = :CompID AND r.OrderID = :OrderID AND r.GoodsType = 'I'
                AND COALESCE(r.IsStockOut, 'N') <> 'Y'
            ORDER BY r.RedeemOrderID)"));
    lines.bind(QStringLiteral("CompID"), user.CompID)
        .bind(QStringLiteral("OrderID"), head.OrderID)
        .bind(QStringLiteral("DepotID"), head.DepotID)
        .exec();
    QVector<StockOrderItemRow> items;
    while (lines.next()) {
        // Column 3 is the quantity and column 6 the depot's cost. The stock line is tied back to
        // the redemption by its number and the line's RedeemOrderID.
        items.push_back(IssueAtCost(NumberOf(lines.value(3)), NumberOf(lines.value(6)),
                                    {.CompID = user.CompID,
                                     .InvCode = lines.value(1).toString(),
                                     .InvUnit = lines.value(2).toString(),
                                     .IndentNumber = head.IntegralBH,
                                     .IndentItemID = lines.value(0).toLongLong(),
                                     .BusinessMan = head.PersonName,
                                     .CostObject = lines.value(5).toString(),
                                     .Memo = lines.value(4).toString()}));
    }
    // A document is written only when some line is to be issued. Line ids run on from the first id
    // that NextID returns for items.size() ids. The lines go in first because insertStockHead sums
    // them, and RefuseOverStock runs once the document is complete.
    if (!items.isEmpty()) {
        const qint64 stockOrderId = NextID(conn, user.CompID, QStringLiteral("StockOrder"));
        const QString stockNumber = NewBillNumber(conn, user.CompID, kRedemptionStockPrefix, now.date());
        qint64 id = NextID(conn, user.CompID, QStringLiteral("StockOrderItem"), int(items.size()));
        for (StockOrderItemRow& item : items) {
            item.StockOrderItemID = id++;
            item.StockOrderID = stockOrderId;
            InsertStockOrderItem(conn, item);
        }
        // The issue document carries the redemption's date and number; issuedLines later finds it
        // by that number.
        insertStockHead(conn, user, head, stockOrderId, stockNumber, head.OrderDate, head.IntegralBH, now);
        RefuseOverStock(conn, user.CompID, stockOrderId, head.DepotID, errors);
    }
    // Marks every goods line of the order as stocked out, also when this call wrote no document.
    db::Query done(conn, QStringLiteral(R"(UPDATE RedeemOrder SET IsStockOut = 'Y'
        WHERE CompID = :CompID AND OrderID = :OrderID AND GoodsType = 'I')"));
    done.bind(QStringLiteral("CompID"), user.CompID).bind(QStringLiteral("OrderID"), head.OrderID).exec();
}

// What is still issued to each line of the redemption, per goods, over all its stock documents.
std::vector<IssuedLine> issuedLines(db::Connection& conn, int compId, const QString& indentNumber) {
    // Adds up the stock lines of every redemption-type document that carries this number, issue
    // and return documents alike, per redemption line and goods. Unit, prices and the other
    // attributes come from the newest stock line of each group (the MAX StockOrderItemID). The
    // number is trimmed before binding.
    db::Query q(conn,
                QStringLiteral(
                    R"(SELECT n.LineID, n.Qty, n.NoTax, n.Tax, n.Cost, l.InvCode, l.InvUnit, l.BusinessMan,
                            l.CostObject, l.Memo, l.NoTaxPrice, l.TaxPrice, l.CostPrice, l.RefrencePrice,
                            l.Agio
                        FROM (SELECT i.IndentItemID AS LineID, i.InvCode,
                            SUM(COALESCE(i.CKAmount, 0)) AS Qty,
                            SUM(COALESCE(i.CKNoTaxTotalSum, 0)) AS NoTax,
                            SUM(COALESCE(i.CKTaxTotalSum, 0)) AS Tax, SUM(COALESCE(i.CostSum, 0)) AS Cost,
                            MAX(i.StockOrderItemID) AS LastID
                            FROM StockOrderItem i
                            JOIN StockOrder o ON o.CompID = i.CompID AND o.StockOrderID = i.StockOrderID
                            WHERE i.CompID = :CompID AND o.StockOrderType = :Type
                                AND o.IndentNumber = :Number
                            GROUP BY i.IndentItemID, i.InvCode) n
                        JOIN StockOrderItem l ON l.CompID = :CompID AND l.StockOrderItemID = n.LastID
                        ORDER BY n.LineID, n.InvCode)"));
    q.bind(QStringLiteral("CompID"), compId)
        .bind(QStringLiteral("Type"), kRedemptionType)
        .bind(QStringLiteral("Number"), indentNumber.trimmed())
        .exec();
    return ReadIssuedLines(q);
}

// A stock document giving back what is still issued to the redemption; indentFor names the line the
// return refers to (the redemption's own, or the charge-off copy's). Returns the lines given back.
QList<qint64> returnGoods(db::Connection& conn, const TCardUser& user, const TRedemptionHead& head,
                          const QString& indentNumber, const std::function<qint64(qint64)>& indentFor,
                          const QDateTime& now) {
    // Always looks up what was issued under the redemption's own number, even when the return is
    // booked under the charge-off copy's number given in indentNumber. When nothing was issued, no
    // document is written and the returned list is empty.
    const std::vector<IssuedLine> lines = issuedLines(conn, user.CompID, head.IntegralBH);
    QList<qint64> returned;
    if (lines.empty())
        return returned;
    const qint64 stockOrderId = NextID(conn, user.CompID, QStringLiteral("StockOrder"));
    const QString stockNumber = NewBillNumber(conn, user.CompID, kRedemptionStockPrefix, now.date());
    qint64 id = NextID(conn, user.CompID, QStringLiteral("StockOrderItem"), int(lines.size()));
    // Writes one stock line per group. A redemption line can hold several goods, and so several
    // groups, so returned lists each line once.
    for (const IssuedLine& l : lines) {
        InsertStockOrderItem(
            conn, ReturnItem(l, user.CompID, stockOrderId, id++, indentNumber, indentFor(l.LineID)));
        if (!returned.contains(l.LineID))
            returned.append(l.LineID);
    }
    // Unlike an issue document, a return document is dated the posting day.
    insertStockHead(conn, user, head, stockOrderId, stockNumber, DayOf(now), indentNumber, now);
    return returned;
}

} // namespace

// Reads the header of a redemption-type order, with its card's remaining points and two counts of
// goods lines: all of them, and those already stocked out; their difference is OpenGoodsLines. A
// missing order, or one of another type, gives nullopt. The LEFT JOINs keep the row when the
// person or the card is gone.
std::optional<TRedemptionHead> LoadRedemptionHead(db::Connection& conn, int compId, qint64 orderId) {
    db::Query q(conn, QStringLiteral(
                          R"(SELECT h.OrderID, h.IntegralBH, h.CardID, h.ClientID, h.DeptID, h.DepotID,
                            h.PersonID, p.PERSON_NAME, h.OrderDate, h.OrderState, h.IsCensor, h.IsCancel,
                            h.IntegralSum, c.RemainIntegral, (SELECT COUNT(*)
                            FROM RedeemOrder r
                            WHERE r.CompID = h.CompID AND r.OrderID = h.OrderID
                                AND r.GoodsType = 'I'), (SELECT COUNT(*)
                            FROM RedeemOrder r
                            WHERE r.CompID = h.CompID AND r.OrderID = h.OrderID AND r.GoodsType = 'I'
                                AND COALESCE(r.IsStockOut, 'N') = 'Y')
                        FROM IntegralOrder h
                        LEFT JOIN PERSON p ON p.CompID = h.CompID AND p.PERSON_ID = h.PersonID
                        LEFT JOIN VipCard c ON c.CompID = h.CompID AND c.CardID = h.CardID
                        WHERE h.CompID = :CompID AND h.OrderID = :OrderID AND h.OrderType = :Type)"));
    q.bind(QStringLiteral("CompID"), compId)
        .bind(QStringLiteral("OrderID"), orderId)
        .bind(QStringLiteral("Type"), kRedemptionType)
        .exec();
    if (!q.next())
        return std::nullopt;
    TRedemptionHead h;
    h.OrderID = q.value(0).toLongLong();
    h.IntegralBH = q.value(1).toString();
    h.CardID = q.value(2).toLongLong();
    h.ClientID = q.value(3).toLongLong();
    h.DeptID = q.value(4).toString();
    h.DepotID = q.value(5).toLongLong();
    h.PersonID = q.value(6).toString();
    h.PersonName = q.value(7).toString();
    h.OrderDate = q.value(8).toDateTime();
    // The state is trimmed so padding blanks do not upset later comparisons.
    h.OrderState = q.value(9).toString().trimmed();
    h.IsCensor = flag(q.value(10));
    h.IsCancel = flag(q.value(11));
    h.IntegralSum = NumberOf(q.value(12));
    h.RemainIntegral = NumberOf(q.value(13));
    h.GoodsLines = q.value(14).toInt();
    h.IssuedGoodsLines = q.value(15).toInt();
    h.OpenGoodsLines = h.GoodsLines - h.IssuedGoodsLines;
    return h;
}

// Checks in order: already redeemed, charged off, then points. The points check allows the
// tolerance, so IntegralSum 100 against 100 points passes and 120 against 100 gives the too-few
// text. An empty text means allowed.
QString RedeemRefusal(const TRedemptionHead& head, double points) {
    if (head.Redeemed())
        return QStringLiteral("该兑换单已兑换，不允许重复兑换！");
    if (head.Cancelled())
        return QStringLiteral("单据已经冲销，不允许兑换！");
    if (head.IntegralSum > points + kEpsilon)
        return kTooFewPoints;
    return {};
}

// Audited is checked first, so an order that is both audited and charged off reports the audit. An
// order that was never redeemed is refused last.
QString ReverseRedemptionRefusal(const TRedemptionHead& head) {
    if (head.Audited())
        return QStringLiteral("已经审核，不允许反兑换，若需要反兑换，请首先反审,再进行反兑换！");
    if (head.Cancelled())
        return QStringLiteral("单据已经冲销，不允许反兑换！");
    if (!head.Redeemed())
        return QStringLiteral("单据没有兑换，不允许反兑换！");
    return {};
}

// An order that has not been redeemed is refused; the already-audited case is told apart by
// AuditRedemption's own reason.
QString AuditRedemptionRefusal(const TRedemptionHead& head) {
    if (!head.Redeemed())
        return QStringLiteral("该兑换单不是\"入帐\"状态，不允许审核操作！");
    return {};
}

// The demand is the un-issued goods quantity per depot of the order and goods code. The order id
// reaches the query through the OrderID placeholder.
std::vector<TStockShortage> RedemptionStockShortages(db::Connection& conn, int compId, qint64 orderId) {
    return StockShortages(
        conn, compId,
        QStringLiteral(R"(SELECT h.DepotID, r.GoodsID AS InvCode, SUM(COALESCE(r.Amount, 0)) AS Demand
            FROM RedeemOrder r
            JOIN IntegralOrder h ON h.CompID = r.CompID AND h.OrderID = r.OrderID
            WHERE r.CompID = :CompID AND r.OrderID = :OrderID AND r.GoodsType = 'I'
                AND COALESCE(r.IsStockOut, 'N') <> 'Y'
            GROUP BY h.DepotID, r.GoodsID)"),
        QStringLiteral("OrderID"), orderId);
}

TPostingOutcome PostRedemption(db::Connection& conn, const TCardUser& user, qint64 orderId, QDateTime now) {
    return PostingFailSafe(kRedeemFailed, [&] {
        return RunPosting(conn, kRedeemFailed, QStringLiteral("兑换已完成！"), [&](QStringList& errors) {
            // The time is settled once, so every row the posting writes carries the same time.
            if (!now.isValid())
                now = conn.serverNow();
            const TRedemptionHead head = headOf(conn, user.CompID, orderId);
            // Only the two state refusals can come from here. The balance is enforced later by the
            // floor in movePoints, because the points spent are the line sum, not the header's
            // IntegralSum.
            if (head.Redeemed() || head.Cancelled()) {
                errors.append(RedeemRefusal(head, head.RemainIntegral));
                return;
            }
            if (const QString r = RequiredDateRefusal(head.OrderDate, QStringLiteral("兑换日期"));
                !r.isEmpty()) {
                errors.append(r);
                return;
            }
            // What a redemption hands out is above zero; the charge-off copy alone is negative.
            if (const QString refusal = StoredQuantityRefusal(
                    conn, user.CompID, orderId,
                    {QStringLiteral("RedeemOrder"), QStringLiteral("OrderID"), QStringLiteral("Amount")});
                !refusal.isEmpty()) {
                errors.append(refusal);
                return;
            }
            // Points spent are summed from all lines, goods and services alike, and written back
            // as the header's IntegralSum, which reversal later gives back. Lines of 30 and 20
            // spend 50; with 40 remaining, movePoints reports too few points.
            db::Query sum(conn, QStringLiteral(R"(SELECT SUM(Integral)
                FROM RedeemOrder
                WHERE CompID = :CompID AND OrderID = :OrderID)"));
            sum.bind(QStringLiteral("CompID"), user.CompID).bind(QStringLiteral("OrderID"), orderId);
            const double points = NumberOf(sum.scalar());
            // Goods are issued only while some goods line is still open, so lines already out are
            // not issued again.
            if (head.OpenGoodsLines > 0)
                issueGoods(conn, user, head, now, errors);
            movePoints(conn, user, head.CardID, points, errors);
            // The header moves to on account only from the draft state (kInWork) and only if it is
            // not charged off. If the guard fails, the reload reuses RedeemRefusal against the
            // card's balance at that moment.
            guardedUpdate(
                conn, user, orderId,
                QStringLiteral("OrderState = :OnAccount, IntegralSum = :Points, Accounter = :User, "
                               "AccountDate = :Now"),
                QStringLiteral("OrderState = :Draft AND COALESCE(IsCancel, 'N') <> 'Y'"),
                {{QStringLiteral("OnAccount"), billstate::kOnAccount},
                 {QStringLiteral("Points"), points},
                 {QStringLiteral("User"), user.UserName},
                 {QStringLiteral("Now"), now},
                 {QStringLiteral("UpdateTime"), now},
                 {QStringLiteral("Draft"), billstate::kInWork}},
                [](const TRedemptionHead& h) { return RedeemRefusal(h, h.RemainIntegral); }, errors);
        });
    });
}

TPostingOutcome PostReverseRedemption(db::Connection& conn, const TCardUser& user, qint64 orderId,
                                      bool returnGoodsToStock, QDateTime now) {
    return PostingFailSafe(kReverseRedeemFailed, [&] {
        return RunPosting(
            conn, kReverseRedeemFailed, QStringLiteral("该积分兑换单，反兑换完成"), [&](QStringList& errors) {
                if (!now.isValid())
                    now = conn.serverNow();
                const TRedemptionHead head = headOf(conn, user.CompID, orderId);
                if (const QString refusal = ReverseRedemptionRefusal(head); !refusal.isEmpty()) {
                    errors.append(refusal);
                    return;
                }
                // Returning goods is optional. Each returned line is marked not stocked out again,
                // so a later redemption issues it anew; each return refers to the same line of the
                // redemption.
                if (returnGoodsToStock) {
                    const QList<qint64> back = returnGoods(
                        conn, user, head, head.IntegralBH, [](qint64 line) { return line; }, now);
                    for (qint64 line : back) {
                        db::Query clear(conn, QStringLiteral(R"(UPDATE RedeemOrder SET IsStockOut = 'N'
                            WHERE CompID = :CompID AND OrderID = :OrderID AND RedeemOrderID = :LineID)"));
                        clear.bind(QStringLiteral("CompID"), user.CompID)
                            .bind(QStringLiteral("OrderID"), orderId)
                            .bind(QStringLiteral("LineID"), line)
                            .exec();
                    }
                }
                // Gives back the header's IntegralSum, the amount posted when the order was
                // redeemed.
                movePoints(conn, user, head.CardID, -head.IntegralSum, errors);
                // Returns the order to draft and clears the account fields, but only while it is
                // on account, not charged off and not audited.
                guardedUpdate(conn, user, orderId,
                              QStringLiteral("OrderState = :Draft, Accounter = NULL, AccountDate = NULL"),
                              QStringLiteral("OrderState = :OnAccount AND COALESCE(IsCancel, 'N') <> 'Y' AND "
                                             "COALESCE(IsCensor, 'N') <> 'Y'"),
                              {{QStringLiteral("Draft"), billstate::kInWork},
                               {QStringLiteral("OnAccount"), billstate::kOnAccount},
                               {QStringLiteral("UpdateTime"), now}},
                              ReverseRedemptionRefusal, errors);
            });
    });
}

TPostingOutcome PostChargeOff(db::Connection& conn, const TCardUser& user, qint64 orderId, QDateTime now) {
    // Set inside the posting and handed out as the outcome's Number only when the posting is Done.
    QString copyNumber;
    TPostingOutcome out = PostingFailSafe(kChargeOffRedeemFailed, [&] {
        return RunPosting(
            conn, kChargeOffRedeemFailed, QStringLiteral("该积分兑换单，冲销完成"), [&](QStringList& errors) {
                if (!now.isValid())
                    now = conn.serverNow();
                const TRedemptionHead head = headOf(conn, user.CompID, orderId);
                if (const QString refusal = ReverseRedemptionRefusal(head); !refusal.isEmpty()) {
                    errors.append(refusal);
                    return;
                }
                // The negated copy: its header, then its lines.
                IntegralOrderRow copy;
                // The copy mirrors the original with negated points and is dated the posting day.
                // It is marked charged off itself and points back to the original through
                // OldOrderID. It keeps the original's state and CodeID.
                copy.CompID = user.CompID;
                copy.OrderID = NextID(conn, user.CompID, QStringLiteral("IntegralOrder"));
                copy.IntegralBH = NewBillNumber(conn, user.CompID, kRedemptionPrefix, now.date());
                copy.CardID = head.CardID;
                copy.ClientID = head.ClientID;
                copy.DeptID = head.DeptID;
                copy.DepotID = head.DepotID;
                copy.IntegralSum = -head.IntegralSum;
                copy.OrderDate = DayOf(now);
                copy.OrderType = kRedemptionType;
                copy.PersonID = head.PersonID;
                copy.OrderState = head.OrderState;
                copy.IsCensor = QStringLiteral("N");
                copy.IsCancel = QStringLiteral("Y");
                copy.OldOrderID = head.OrderID;
                copy.Memo = kChargeOffMemo;
                copy.Creator = user.UserName;
                copy.CreateTime = now;
                copy.Updater = user.UserName;
                copy.UpdateTime = now;
                copy.Accounter = user.UserName;
                copy.AccountDate = now;
                // CodeID is read straight from the original order row, because the loaded head
                // does not carry it.
                db::Query code(conn, QStringLiteral(R"(SELECT CodeID
                                   FROM IntegralOrder
                                   WHERE CompID = :CompID AND OrderID = :OrderID)"));
                code.bind(QStringLiteral("CompID"), user.CompID).bind(QStringLiteral("OrderID"), orderId);
                copy.CodeID = code.scalar().toLongLong();
                InsertIntegralOrder(conn, copy);
                copyNumber = copy.IntegralBH;

                // The line count fixes how many RedeemOrder ids to reserve. An order without lines
                // gets none, and its line map stays empty.
                db::Query count(conn, QStringLiteral(R"(SELECT COUNT(*)
                                    FROM RedeemOrder
                                    WHERE CompID = :CompID AND OrderID = :OrderID)"));
                count.bind(QStringLiteral("CompID"), user.CompID).bind(QStringLiteral("OrderID"), orderId);
                const int n = count.scalar().toInt();
                QHash<qint64, qint64> copiedLine;
                if (n > 0) {
                    const qint64 first = NextID(conn, user.CompID, QStringLiteral("RedeemOrder"), n);
                    db::Query lines(conn, QStringLiteral(R"(INSERT INTO RedeemOrder (CompID, RedeemOrderID,
                            OrderID, CardID, ClientID, OrderDate, Memo, GoodsID, GoodsType, GoodsUnit,
                            DepotID, IsComplete, Integral, Amount, Creator, CreateTime, OldOrderID,
                            OldRedeemOrderID, OldIntegralBH)
                        SELECT CompID, :First - 1 + ROW_NUMBER() OVER (ORDER BY RedeemOrderID), :CopyID,
                            CardID, ClientID, OrderDate, Memo, GoodsID, GoodsType, GoodsUnit, DepotID,
                            IsComplete, -Integral, -Amount, :User, :Now, OrderID, RedeemOrderID, :Number
                        FROM RedeemOrder
                        WHERE CompID = :CompID AND OrderID = :OrderID)"));
                    lines.bind(QStringLiteral("First"), first)
                        .bind(QStringLiteral("CopyID"), copy.OrderID)
                        .bind(QStringLiteral("User"), user.UserName)
                        .bind(QStringLiteral("Now"), now)
                        .bind(QStringLiteral("Number"), head.IntegralBH)
                        .bind(QStringLiteral("CompID"), user.CompID)
                        .bind(QStringLiteral("OrderID"), orderId)
                        .exec();
                    // A different number of copied lines means the lines changed after they were
                    // counted, and throwing stops the posting.
                    if (lines.numRowsAffected() != n)
                        throw db::Error(kRedemptionChanged);
                    // Maps each old line id to its copy's line id, for the references in the
                    // return document.
                    db::Query map(conn, QStringLiteral(R"(SELECT OldRedeemOrderID, RedeemOrderID
                                      FROM RedeemOrder
                                      WHERE CompID = :CompID AND OrderID = :CopyID)"));
                    map.bind(QStringLiteral("CompID"), user.CompID)
                        .bind(QStringLiteral("CopyID"), copy.OrderID)
                        .exec();
                    while (map.next())
                        copiedLine.insert(map.value(0).toLongLong(), map.value(1).toLongLong());
                }
                // Goods always go back on a charge-off. They are booked under the copy's number
                // and refer to the copy's line; a line without a copy maps to 0.
                returnGoods(
                    conn, user, head, copy.IntegralBH, [&](qint64 line) { return copiedLine.value(line, 0); },
                    now);
                // Points go back as on reversal. The original is then marked charged off, but only
                // while it is still on account, not charged off and not audited.
                movePoints(conn, user, head.CardID, -head.IntegralSum, errors);
                guardedUpdate(conn, user, orderId, QStringLiteral("IsCancel = 'Y'"),
                              QStringLiteral("OrderState = :OnAccount AND COALESCE(IsCancel, 'N') <> 'Y' AND "
                                             "COALESCE(IsCensor, 'N') <> 'Y'"),
                              {{QStringLiteral("OnAccount"), billstate::kOnAccount},
                               {QStringLiteral("UpdateTime"), now}},
                              ReverseRedemptionRefusal, errors);
            });
    });
    if (out.Done)
        out.Number = copyNumber;
    return out;
}

// Audit sets the censor and check-out date only on an order that is on account and not yet
// audited. The reload tells an already-audited order apart from one that is not on account.
TPostingOutcome AuditRedemption(db::Connection& conn, const TCardUser& user, qint64 orderId, QDateTime now) {
    return PostingFailSafe(QStringLiteral("审核失败，原因："), [&] {
        return RunPosting(
            conn, QStringLiteral("审核失败，原因："), QStringLiteral("该兑换单审核成功！"),
            [&](QStringList& errors) {
                if (!now.isValid())
                    now = conn.serverNow();
                guardedUpdate(
                    conn, user, orderId,
                    QStringLiteral("IsCensor = 'Y', Censor = :User, CheckoutDate = :Now"),
                    QStringLiteral("OrderState = :OnAccount AND COALESCE(IsCensor, 'N') <> 'Y'"),
                    {{QStringLiteral("User"), user.UserName},
                     {QStringLiteral("Now"), now},
                     {QStringLiteral("UpdateTime"), now},
                     {QStringLiteral("OnAccount"), billstate::kOnAccount}},
                    [](const TRedemptionHead& h) {
                        return h.Audited() ? QStringLiteral("该兑换单已审核！") : AuditRedemptionRefusal(h);
                    },
                    errors);
            });
    });
}

// There is no time parameter, so guardedUpdate stamps UpdateTime with the server clock. The guard
// accepts any audited order whatever its state, and the censor is reset to a blank.
TPostingOutcome ReverseAuditRedemption(db::Connection& conn, const TCardUser& user, qint64 orderId) {
    return PostingFailSafe(QStringLiteral("反审失败，原因："), [&] {
        return RunPosting(conn, QStringLiteral("反审失败，原因："), QStringLiteral("该兑换单反审成功！"),
                          [&](QStringList& errors) {
                              guardedUpdate(
                                  conn, user, orderId,
                                  QStringLiteral("IsCensor = 'N', Censor = ' ', CheckoutDate = NULL"),
                                  QStringLiteral("IsCensor = 'Y'"), {},
                                  [](const TRedemptionHead& h) {
                                      return h.Audited() ? QString() : QStringLiteral("该兑换单未审核！");
                                  },
                                  errors);
                          });
    });
}

// True when a work order refers to this redemption by both its id and its number.
bool RedemptionHasWorkOrders(db::Connection& conn, int compId, qint64 orderId, const QString& number) {
    return RecordExists(conn, QStringLiteral(R"(SELECT 1
            FROM WorkOrder
            WHERE CompID = :CompID AND SettleBillID = :OrderID AND BillNumber = :Number)"),
                        {{QStringLiteral("CompID"), compId},
                         {QStringLiteral("OrderID"), orderId},
                         {QStringLiteral("Number"), number}});
}

// True when a stock document refers to this redemption line by order id, line id and number.
bool RedeemLineHasRequisitions(db::Connection& conn, int compId, qint64 orderId, qint64 lineId,
                               const QString& number) {
    return RecordExists(conn, QStringLiteral(R"(SELECT 1
            FROM StockOrder
            WHERE CompID = :CompID AND BillID = :OrderID AND BillItemID = :LineID AND BillNumber = :Number)"),
                        {{QStringLiteral("CompID"), compId},
                         {QStringLiteral("OrderID"), orderId},
                         {QStringLiteral("LineID"), lineId},
                         {QStringLiteral("Number"), number}});
}
